#include "platform/volume/RawVolume.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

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
  // Hands the descriptor over, to be closed by the taker.
  int Release() { return std::exchange(fd_, -1); }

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
  PositionedRead read = ReadAt(path, offset, length);
  // A pipe or a folder also refuses direct reads, and is no file to read.
  if (!read.opened) return read;
  const std::lock_guard<std::mutex> lock(mutex);
  if (noted.insert(path).second) {
    std::fprintf(stderr,
                 "%s refuses direct reads: it is read through the system's cache, which may not show what a "
                 "device wrote to it behind the system's back.\n",
                 path.c_str());
    std::fflush(stderr);
  }
  return read;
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

// The longest file name, in bytes, of the file systems the tool writes to.
constexpr std::size_t kLongestFileNameBytes = 255;
// Ends the name of every temporary file a replacement makes: no other
// program names its files so, and only files ending so are ever taken for
// a leftover of ours.
constexpr char kTemporaryMark[] = ".vexo-partial.tmp";
// Tries at a free temporary name before a replacement gives up.
constexpr int kTemporaryNameTries = 100;
// Links followed from a target's name before it is taken for a loop; the
// system's own limit.
constexpr int kMostLinksFollowed = 40;

std::atomic<unsigned> temporary_count{0};

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// `name` in the folder of `path`.
std::string Beside(const std::string& path, const std::string& name) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// Whether the system's rule for links in a shared folder lets the link be
// followed: in a folder that is sticky and writable by everybody (/tmp),
// only a link of the user following it or of the folder's owner is, so that
// nobody can plant a link there that leads another user's save onto a file
// of their choice. Links here are followed by hand, past the system's own
// check, so the rule is applied whatever the machine's setting.
bool MayFollowLink(const std::string& link, const struct stat& info) {
  if (info.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return folder.st_uid == info.st_uid;
}

// The file a save to `path` replaces: the file a symbolic link (or a chain
// of them) names, the path itself where it is no link. The file named last
// need not be there: a save through a dangling link makes it. A relative
// link is read from the link's own folder; the path's text is joined, never
// tidied, so that a ".." is taken from whatever folder a linked folder
// leads to, as the system takes it. False, with the system's error number,
// for a loop of links, a link that cannot be read, or one the system would
// not follow (EACCES).
bool FollowLinks(std::string& path, int& error) {
  for (int followed = 0;; ++followed) {
    struct stat info {};
    // A path that cannot be looked at is reported by the step that uses it.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    if (followed == kMostLinksFollowed) {
      error = ELOOP;
      return false;
    }
    if (!MayFollowLink(path, info)) {
      error = EACCES;
      return false;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 && errno == EINVAL) return true;  // no longer a link
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
      error = length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
      return false;
    }
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : Beside(path, target);
  }
}

// ".<name>.<process>.<count>.vexo-partial.tmp", hidden beside the file it
// replaces. A name too long for that is cut, at the start of a UTF-8
// character, as a file system that keeps names in UTF-16 refuses half a
// character.
std::string TemporaryName(const std::string& path, unsigned count) {
  const std::string::size_type slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tail(".");
  tail.append(std::to_string(::getpid())).append(".").append(std::to_string(count)).append(kTemporaryMark);
  std::size_t kept = std::min(name.size(), kLongestFileNameBytes - 1 - tail.size());
  while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  std::string temporary(".");
  temporary.append(name, 0, kept).append(tail);
  return Beside(path, temporary);
}

// Takes the number after the last dot off `text`; nothing when the text
// does not end in one.
std::optional<long long> TakeTrailingNumber(std::string& text) {
  const std::string::size_type dot = text.rfind('.');
  if (dot == std::string::npos || dot + 1 == text.size() || text.size() - dot - 1 > 10) return std::nullopt;
  long long value = 0;
  for (std::size_t i = dot + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  text.erase(dot);
  return value;
}

// The process that made a file named as the temporary files are; nothing
// for any other name.
std::optional<pid_t> WriterOfTemporaryFile(const std::string& name) {
  const std::string mark = kTemporaryMark;
  if (name.size() <= mark.size() || name[0] != '.' || name.compare(name.size() - mark.size(), mark.size(), mark) != 0) {
    return std::nullopt;
  }
  std::string rest = name.substr(0, name.size() - mark.size());
  const std::optional<long long> count = TakeTrailingNumber(rest);
  const std::optional<long long> process = count ? TakeTrailingNumber(rest) : std::nullopt;
  // What is left is ".<name>".
  if (!process || *process <= 0 || *process > INT_MAX || rest.size() < 2) return std::nullopt;
  return static_cast<pid_t>(*process);
}

// Takes a lock on the open file: a write lock for the writer of a
// temporary file, held for as long as a descriptor of it is open; a read
// lock for the clean-up, which only a file nobody writes gets. The lock
// belongs to the open file, not to the process, so a writer in another
// process namespace (a container, a Flatpak) or on another host sharing
// the folder shows it where its process number tells nothing. False only
// when another holds a lock in the way; a file system without such locks
// gives true, and its files go by their process numbers alone.
bool LockOpenFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  // From the first byte to the end, however long the file grows.
  lock.l_start = 0;
  lock.l_len = 0;
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return errno != EAGAIN && errno != EACCES;
  }
  return true;
}

// The entry of the folder opened, when it is a leftover to remove: a
// regular file of this user that no writer holds locked; -1 otherwise. The
// read lock it is opened with keeps a writer that starts on the same name
// meanwhile from writing into a file that goes.
int OpenUnheldLeftover(int folder_fd, const char* name, uid_t user) {
  // Looked at before it is opened: opening a device may do something.
  struct stat named {};
  if (::fstatat(folder_fd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) || named.st_uid != user) {
    return -1;
  }
  Descriptor file(::openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0 || info.st_dev != named.st_dev || info.st_ino != named.st_ino ||
      !LockOpenFile(file.get(), F_RDLCK)) {
    return -1;
  }
  return file.Release();
}

// Removes the temporary files that writers killed midway (or a power cut)
// left in the folder: regular files of this user, named as ours are, whose
// process is gone and which nobody holds locked. Nothing else would ever
// remove them, and on a small drive the space is missed. Whatever another
// program or another user made is left alone, whatever its name, and so is
// the file of a writer whose process this one cannot see.
void RemoveLeftovers(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  const int folder_fd = ::dirfd(listing);
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<pid_t> writer = WriterOfTemporaryFile(entry->d_name);
    if (!writer || ::kill(*writer, 0) == 0 || errno != ESRCH) continue;
    const Descriptor leftover(OpenUnheldLeftover(folder_fd, entry->d_name, user));
    if (leftover.valid()) ::unlinkat(folder_fd, entry->d_name, 0);
  }
  ::closedir(listing);
}

bool SyncFolder(const std::string& folder, int* error) {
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

int OpenForReading(const std::string& path, ReadableKind kind, int extra_flags, int& error) {
  // Without waiting: a pipe would hold the open until a writer comes.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extra_flags));
  if (!fd.valid()) {
    error = errno;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    error = errno;
    return -1;
  }
  const bool taken =
      S_ISREG(info.st_mode) || (kind == ReadableKind::kRegularFileOrBlockDevice && S_ISBLK(info.st_mode));
  if (!taken) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  // Reads of what was taken wait for the drive as usual.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = errno;
    return -1;
  }
  error = 0;
  return fd.Release();
}

PositionedRead ReadAt(const std::string& path, std::uint64_t offset, std::size_t length) {
  PositionedRead result;
  Descriptor fd(OpenForReading(path, ReadableKind::kRegularFileOrBlockDevice, 0, result.open_error));
  if (!fd.valid()) return result;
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
  int open_error = 0;
  Descriptor fd(OpenForReading(path, ReadableKind::kRegularFileOrBlockDevice, O_DIRECT, open_error));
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

FileReplacement::FileReplacement(std::string path, Temporary temporary, Link link) : path_(std::move(path)) {
  // Resolved once: the content goes beside the file the link names and
  // replaces it there, and the link stays.
  int error = 0;
  if (link == Link::kFollowed && !FollowLinks(path_, error)) {
    Fail(error);
    return;
  }
  folder_ = FolderOf(path_);
  // A pipe or a device under the name is not a file to replace with one.
  struct stat target {};
  const bool named = ::lstat(path_.c_str(), &target) == 0;
  const bool absent_link = named && link == Link::kTakenAsAbsent && S_ISLNK(target.st_mode);
  if (named && !absent_link && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    Fail(EINVAL);
    return;
  }
  RemoveLeftovers(folder_);
  if (temporary == Temporary::kUnnamedWherePossible) {
    // Refused where the file system has no unnamed files; a folder that
    // takes no file at all refuses the named one too, with its own reason.
    // Locked from the start: it gets a name before it is put in place.
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) LockOpenFile(fd_, F_WRLCK);
  }
  for (int attempt = 0; fd_ < 0 && attempt < kTemporaryNameTries; ++attempt) {
    const std::string name = TemporaryName(path_, temporary_count.fetch_add(1));
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0 && !LockOpenFile(fd_, F_WRLCK)) {
      // A clean-up took the name for a leftover in the instant before the
      // lock, and removes it: another name.
      ::close(std::exchange(fd_, -1));
    } else if (fd_ >= 0) {
      temporary_ = name;
    } else if (errno != EEXIST) {
      Fail(errno);
      return;
    }
  }
  if (fd_ < 0) {
    Fail(EEXIST);
    return;
  }
  // A new file gets the usual 0666 less the umask; a replaced one keeps its
  // bits where the file system lets them be set. A link taken for no file
  // gives none of what it names.
  struct stat existing {};
  const bool replaced = !absent_link && ::stat(path_.c_str(), &existing) == 0;
  if (replaced && ::fchmod(fd_, existing.st_mode & 07777) != 0 && errno != EPERM && errno != EOPNOTSUPP) {
    Fail(errno);
  }
}

FileReplacement::~FileReplacement() {
  Discard();
}

bool FileReplacement::Write(const std::uint8_t* data, std::size_t size) {
  if (error_ != 0) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd_, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Fail(errno);
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool FileReplacement::Commit() {
  if (error_ != 0) return false;
  if (fd_ < 0) return Fail(EBADF);
  if (::fsync(fd_) != 0) return Fail(errno);
  // A link cannot replace a file, a rename can: the unnamed file gets a
  // temporary name first.
  for (int attempt = 0; temporary_.empty() && attempt < kTemporaryNameTries; ++attempt) {
    const std::string name = TemporaryName(path_, temporary_count.fetch_add(1));
    const std::string open_file = "/proc/self/fd/" + std::to_string(fd_);
    int linked = ::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    // No /proc mounted: the descriptor itself, where this process may.
    if (linked != 0 && errno == ENOENT) linked = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      temporary_ = name;
    } else if (errno != EEXIST) {
      return Fail(errno);
    }
  }
  if (temporary_.empty()) return Fail(EEXIST);
  // The lock goes with the file's last open descriptor: a copy keeps the
  // file marked as being written until it is in place, while the close
  // still reports a write-back that failed.
  const Descriptor marked(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
  if (!marked.valid()) return Fail(errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return Fail(errno);
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return Fail(errno);
  temporary_.clear();
  // Until its folder is flushed the rename is only in the system's memory:
  // a power cut could bring the old file back after the write was reported.
  int error = 0;
  if (!SyncFolder(folder_, &error)) return Fail(error);
  return true;
}

bool FileReplacement::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  Discard();
  return false;
}

void FileReplacement::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(std::exchange(temporary_, std::string()).c_str());
}

bool WriteWholeFileSynced(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  FileReplacement file(path);
  return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool RemoveFilesSynced(const std::vector<std::string>& paths, int* error) {
  int failure = 0;
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    if (::unlink(path.c_str()) != 0) {
      if (errno != ENOENT && failure == 0) failure = errno;
      continue;
    }
    const std::string folder = FolderOf(path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) {
    int flush_error = 0;
    if (!SyncFolder(folder, &flush_error) && failure == 0) failure = flush_error;
  }
  if (error) *error = failure;
  return failure == 0;
}

bool SyncFolderOf(const std::string& path, int* error) {
  return SyncFolder(FolderOf(path), error);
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

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

}  // namespace platform
