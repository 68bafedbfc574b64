#include "core/oscilloscope/SerializacjaDanychNaPliku.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/foundation/Exceptions.h"
#include "core/foundation/WholeFile.h"
#include "platform/volume/RawVolume.h"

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

// Never waits: a pipe under the name is refused, not waited on.
std::shared_ptr<OpenFile> OpenRegularFile(const std::string& fileName) {
  int error = 0;
  const int descriptor = platform::OpenForReading(fileName, platform::ReadableKind::kRegularFile, 0, error);
  if (descriptor < 0) return nullptr;
  return std::make_shared<OpenFile>(descriptor);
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

}  // namespace

bool TSerializacjaDanychNaPliku::SaveToFile(const std::string& fileName) {
  if (platform::IsReadOnlyFile(fileName) || !stream_) return false;
  // The whole file as it is now, also when it grew since it was opened; a
  // block at a time, as a recording may be longer than memory holds.
  // Written through a temporary file, so a copy onto the held file's own
  // name still reads the held file.
  vexo::WholeFileWriter copy(fileName);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(kCopyBlockBytes));
  std::int64_t copied = 0;
  for (;;) {
    const std::int64_t got = ReadAt(stream_->Descriptor(), block.data(), kCopyBlockBytes, copied);
    copy.Write(block.data(), static_cast<std::size_t>(got));
    copied += got;
    if (got < kCopyBlockBytes) break;
  }
  copy.Commit();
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
