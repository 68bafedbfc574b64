#include "core/oscilloscope/SerializacjaDanychNaPliku.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/foundation/Exceptions.h"
#include "core/foundation/WholeFile.h"

namespace vexo::oscilloscope {

OpenFile::~OpenFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace vexo::oscilloscope

namespace {

using vexo::oscilloscope::OpenFile;

constexpr std::int64_t kReadAheadBytes = 64 * 1024;
// A copy moves this much at a time, whatever the file's length.
constexpr std::int64_t kCopyBlockBytes = 1024 * 1024;

std::int64_t SizeOf(const OpenFile& file) {
  struct stat info {};
  if (::fstat(file.Descriptor(), &info) != 0) return 0;
  return static_cast<std::int64_t>(info.st_size);
}

std::shared_ptr<OpenFile> OpenRegularFile(const std::string& fileName) {
  const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  auto file = std::make_shared<OpenFile>(descriptor);
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  return file;
}

// Reads exactly `count` bytes at `offset`, or fewer at the file's end; the
// number read.
std::int64_t ReadAt(int descriptor, void* destination, std::int64_t count, std::int64_t offset) {
  auto* bytes = static_cast<std::uint8_t*>(destination);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t got =
        ::pread(descriptor, bytes + done, static_cast<std::size_t>(count - done), static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EReadError();
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
  throw std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(error));
}

// A file written under a temporary name beside `path` and put in its place
// only once whole, as whole-file writes are: no half copy is ever left under
// the name, and a copy onto the name of the file it copies still reads that
// file. The temporary file goes away with the object unless put in place.
// Failures throw the whole-file writes' "Cannot create file" error.
class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path) : path_(std::move(path)) {
    const std::filesystem::path target(path_);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
      // ".<name>.<process>.<count>.tmp", hidden beside the file it replaces.
      temp_ = (folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                         std::to_string(counter.fetch_add(1)) + ".tmp"))
                  .string();
      descriptor_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (descriptor_ < 0 && errno != EEXIST) ThrowCannotCreate(path_, errno);
    }
    if (descriptor_ < 0) ThrowCannotCreate(path_, EEXIST);
    // A replaced file keeps its permission bits.
    struct stat existing {};
    if (::stat(path_.c_str(), &existing) == 0 && ::fchmod(descriptor_, existing.st_mode & 07777) != 0) Fail();
  }
  ~ReplacingFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void Write(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t put = ::write(descriptor_, data + done, size - done);
      if (put < 0) {
        if (errno == EINTR) continue;
        Fail();
      }
      done += static_cast<std::size_t>(put);
    }
  }
  // Flushes the content and renames the file over the target.
  void PutInPlace() {
    if (::fsync(descriptor_) != 0) Fail();
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) Fail();
    if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail();
    temp_.clear();
  }

 private:
  [[noreturn]] void Fail() { ThrowCannotCreate(path_, errno); }

  std::string path_;
  std::string temp_;
  int descriptor_ = -1;
};

}  // namespace

bool TSerializacjaDanychNaPliku::SaveToFile(const std::string& fileName) {
  if (vexo::IsReadOnlyFile(fileName) || !stream_) return false;
  // The whole file as it is now, also when it grew since it was opened; a
  // block at a time, as a recording may be longer than memory holds.
  ReplacingFile copy(fileName);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(kCopyBlockBytes));
  std::int64_t copied = 0;
  for (;;) {
    const std::int64_t got = ReadAt(stream_->Descriptor(), block.data(), kCopyBlockBytes, copied);
    copy.Write(block.data(), static_cast<std::size_t>(got));
    copied += got;
    if (got < kCopyBlockBytes) break;
  }
  copy.PutInPlace();
  position_ = copied;
  return true;
}

bool TSerializacjaDanychNaPliku::LoadFromFile(const std::string& fileName) {
  std::shared_ptr<OpenFile> opened = OpenRegularFile(fileName);
  if (!opened) return false;
  stream_ = std::move(opened);
  fileName_ = fileName;
  position_ = 0;
  size_ = SizeOf(*stream_);
  block_.clear();
  return true;
}

void TSerializacjaDanychNaPliku::Clear() {
  Close();
  if (fileName_.empty()) return;
  std::remove(fileName_.c_str());
  vexo::WriteWholeFile(fileName_, nullptr, 0);
  stream_ = OpenRegularFile(fileName_);
}

void TSerializacjaDanychNaPliku::Close() {
  stream_.reset();
  position_ = 0;
  size_ = 0;
  block_.clear();
}

bool TSerializacjaDanychNaPliku::IsCutShort() const {
  if (!stream_) return false;
  struct stat info {};
  if (::fstat(stream_->Descriptor(), &info) != 0) return true;
  return static_cast<std::int64_t>(info.st_size) < size_;
}

std::int64_t TSerializacjaDanychNaPliku::GetSize() {
  return stream_ ? size_ : 0;
}

std::uint32_t TSerializacjaDanychNaPliku::GetRemaining() {
  const std::int64_t size = GetSize();
  if (position_ > size) throw std::runtime_error("Stream position > size");
  return static_cast<std::uint32_t>(
      std::min<std::int64_t>(size - position_, std::numeric_limits<std::uint32_t>::max()));
}

std::int64_t TSerializacjaDanychNaPliku::GetPosition() {
  return position_;
}

void TSerializacjaDanychNaPliku::SetPosition(int offset) {
  Seek(static_cast<std::uint32_t>(offset));
}

void TSerializacjaDanychNaPliku::Seek(std::int64_t position) {
  position_ = position;
}

void TSerializacjaDanychNaPliku::Skip(int count) {
  position_ += count;
}

void TSerializacjaDanychNaPliku::ReadBuffer(void* destination, int count) {
  if (count == 0) return;
  if (count < 0 || position_ < 0 || !stream_) throw EReadError();
  const std::int64_t blockEnd = blockStart_ + static_cast<std::int64_t>(block_.size());
  if (position_ < blockStart_ || position_ + count > blockEnd) {
    // Refill the block from the position; a read larger than the block
    // goes straight to the file.
    block_.clear();
    if (count > kReadAheadBytes) {
      const std::int64_t taken = ReadAt(stream_->Descriptor(), destination, count, position_);
      position_ += taken;
      if (taken < count) throw EReadError();
      return;
    }
    const std::int64_t wanted = std::min(kReadAheadBytes, std::max<std::int64_t>(size_ - position_, count));
    block_.resize(static_cast<std::size_t>(wanted));
    block_.resize(static_cast<std::size_t>(ReadAt(stream_->Descriptor(), block_.data(), wanted, position_)));
    blockStart_ = position_;
  }
  const std::int64_t available =
      std::max<std::int64_t>(blockStart_ + static_cast<std::int64_t>(block_.size()) - position_, 0);
  const std::int64_t taken = std::min<std::int64_t>(available, count);
  if (taken > 0) std::memcpy(destination, block_.data() + (position_ - blockStart_), static_cast<std::size_t>(taken));
  position_ += taken;
  if (taken < count) throw EReadError();
}

void TSerializacjaDanychNaPliku::WriteBuffer(const void*, int) {
  throw EWriteError();
}
