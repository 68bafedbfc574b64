#include "platform/volume/RawVolume.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>

namespace platform {
namespace {

// A file descriptor closed on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; false when the close reports a failed write-back.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Direct reads of a file are aligned to its file system's block size, but
// never to less than a page: every logical block size of the drives in use
// divides it. Larger block sizes are taken up to a bound, so that one
// answer never costs a big read.
constexpr std::size_t kSmallestLogicalBlockBytes = 512;
constexpr std::size_t kFileAlignmentBytes = 4096;
constexpr std::size_t kLargestFileAlignmentBytes = 64 * 1024;

bool IsPowerOfTwo(std::size_t value) {
  return value != 0 && (value & (value - 1)) == 0;
}

// The alignment of offsets, lengths and memory that O_DIRECT needs on the
// open file or device.
std::size_t DirectReadAlignment(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return kFileAlignmentBytes;
  if (S_ISBLK(info.st_mode)) {
    int logical = 0;
    if (::ioctl(fd, BLKSSZGET, &logical) == 0 && logical > 0) {
      const auto bytes = static_cast<std::size_t>(logical);
      if (bytes >= kSmallestLogicalBlockBytes && IsPowerOfTwo(bytes)) return bytes;
    }
    return kFileAlignmentBytes;
  }
  const auto preferred = static_cast<std::size_t>(info.st_blksize > 0 ? info.st_blksize : 0);
  if (IsPowerOfTwo(preferred) && preferred > kFileAlignmentBytes && preferred <= kLargestFileAlignmentBytes) {
    return preferred;
  }
  return kFileAlignmentBytes;
}

// Memory aligned for a direct read, freed on every path.
class AlignedBuffer {
 public:
  AlignedBuffer(std::size_t alignment, std::size_t size) {
    if (::posix_memalign(&data_, alignment, size) != 0) data_ = nullptr;
  }
  ~AlignedBuffer() { std::free(data_); }
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  std::uint8_t* data() const { return static_cast<std::uint8_t*>(data_); }

 private:
  void* data_ = nullptr;
};

// A plain read where direct reads are refused, noted once per path: a
// device's answers may then come from the cache.
PositionedRead ReadThroughCache(const std::string& path, std::uint64_t offset, std::size_t length) {
  static std::mutex mutex;
  static std::set<std::string> noted;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (noted.insert(path).second) {
      std::fprintf(stderr,
                   "%s refuses direct reads: it is read through the system's cache, which may not show what a "
                   "device wrote to it behind the system's back.\n",
                   path.c_str());
      std::fflush(stderr);
    }
  }
  return ReadAt(path, offset, length);
}

bool WriteAll(int fd, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool PositionedRead::IsAccessDenied() const {
  return !opened && (open_error == EACCES || open_error == EPERM);
}

AlignedRange AlignToBlocks(std::uint64_t offset, std::size_t length, std::size_t block) {
  const std::uint64_t mask = static_cast<std::uint64_t>(block) - 1;
  AlignedRange range;
  range.start = offset & ~mask;
  const std::uint64_t end = (offset + length + mask) & ~mask;
  range.length = static_cast<std::size_t>(end - range.start);
  range.skip = static_cast<std::size_t>(offset - range.start);
  return range;
}

PositionedRead ReadAt(const std::string& path, std::uint64_t offset, std::size_t length) {
  PositionedRead result;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    result.open_error = errno;
    return result;
  }
  result.opened = true;
  result.bytes.resize(length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd.get(), result.bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.failed = true;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  result.bytes.resize(done);
  return result;
}

PositionedRead ReadAtUncached(const std::string& path, std::uint64_t offset, std::size_t length) {
  const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECT);
  const int open_error = errno;
  Descriptor fd(opened);
  if (!fd.valid()) {
    if (open_error == EINVAL) return ReadThroughCache(path, offset, length);
    PositionedRead refused;
    refused.open_error = open_error;
    return refused;
  }
  PositionedRead result;
  result.opened = true;
  if (length == 0) return result;
  const std::size_t block = DirectReadAlignment(fd.get());
  const AlignedRange range = AlignToBlocks(offset, length, block);
  const AlignedBuffer buffer(block, range.length);
  if (!buffer.data()) {
    result.failed = true;
    return result;
  }
  std::size_t done = 0;
  while (done < range.length) {
    const ssize_t n =
        ::pread(fd.get(), buffer.data() + done, range.length - done, static_cast<off_t>(range.start + done));
    if (n < 0 && errno == EINTR) continue;
    // The file system takes O_DIRECT at the open but not this read (an
    // alignment it wants larger than the one found).
    if (n < 0 && errno == EINVAL) return ReadThroughCache(path, offset, length);
    if (n < 0) {
      result.failed = true;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    // A short read ends at the end of the file or device; a further read
    // from a place off the block boundary would be refused.
    if (done % block != 0) break;
  }
  if (done > range.skip) {
    const std::size_t available = std::min(length, done - range.skip);
    result.bytes.assign(buffer.data() + range.skip, buffer.data() + range.skip + available);
  }
  return result;
}

bool WriteAtSynced(const std::string& path, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
  // Existing file only: a mailbox that is not there is never made.
  Descriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.valid()) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (!WriteAll(fd.get(), offset, bytes)) return false;
  if (::fsync(fd.get()) != 0) return false;
  return fd.Close();
}

bool WriteWholeFileSynced(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".part";
  bool ok = false;
  {
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.valid()) ok = WriteAll(fd.get(), 0, bytes) && ::fsync(fd.get()) == 0 && fd.Close();
  }
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename is only in the system's memory until the folder is flushed.
  return SyncFolderOf(path);
}

bool SyncFolderOf(const std::string& path, int* error) {
  const std::string::size_type slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int failure = fd.valid() ? 0 : errno;
  if (failure == 0 && ::fsync(fd.get()) != 0) {
    failure = errno;
    // EINVAL: this file system has no flush for a folder.
    if (failure == EINVAL) failure = ::syncfs(fd.get()) == 0 ? 0 : errno;
  }
  if (error) *error = failure;
  return failure == 0;
}

std::optional<LocalDateTime> FileModificationTime(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  std::tm local{};
  if (!::localtime_r(&info.st_mtime, &local)) return std::nullopt;
  LocalDateTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
  return time;
}

bool RegularFileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace platform
