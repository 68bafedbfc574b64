/*
 * Reaches files and folders beneath an open folder by walking a path one name at a time, each
 * opened relative to the descriptor of the one before. PathNames splits the path and refuses "..",
 * and OpenName turns links away, so the walk cannot leave the folder. Folders and found files own
 * the resulting descriptor, which grants no reading by itself; callers get a /proc/self/fd path
 * made from it. Listing opens the folder anew, while writing and removing pass such paths on to
 * the raw volume functions. Errors are kept as errno values.
 */
#include "platform/volume/DriveFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/volume/RawVolume.h"

namespace platform {
namespace {

// Good only while `fd` stays open: once it is closed the number can be given to another file, and
// the same text would then name that one.
std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

void CloseIfOpen(int fd) {
  if (fd >= 0) ::close(fd);
}

// `name` in the folder `at`, opened without following a link as a
// descriptor that only names it. A link, which such an open gives itself,
// counts as not there; so does anything but a folder where one is wanted,
// and anything but a regular file where a file is.
int OpenName(int at, const std::string& name, bool folder, int& error) {
  const int fd = ::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISLNK(info.st_mode)) {
    error = ENOENT;
  } else if (folder && !S_ISDIR(info.st_mode)) {
    error = ENOTDIR;
  } else if (!folder && !S_ISREG(info.st_mode)) {
    // A folder where a file is wanted is told apart with EISDIR; a device, pipe or socket reads as
    // nothing there.
    error = S_ISDIR(info.st_mode) ? EISDIR : ENOENT;
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

// The descriptor of what `relative` names beneath the folder `at`, reached
// one name at a time; -1 with the system's error number when there is
// nothing of the kind wanted. An empty path is the folder itself.
int OpenBeneath(int at, const std::string& relative, bool folder, int& error) {
  const std::optional<std::vector<std::string>> path = PathNames(relative);
  if (!path) {
    error = ENOENT;
    return -1;
  }
  const std::vector<std::string>& names = *path;
  if (names.empty()) {
    if (!folder) {
      error = EISDIR;
      return -1;
    }
    // A duplicate, because the caller closes what it gets and `at` stays with its owner.
    const int fd = ::fcntl(at, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) error = errno;
    return fd;
  }
  int current = -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    // For "a/b.txt", "a" must be a folder and is opened from `at`; "b.txt" is then opened from the
    // descriptor of "a" and must be of the kind asked for.
    const int next = OpenName(current >= 0 ? current : at, names[i], !last || folder, error);
    // Closed only now, as the open above started from it. On the first round this is -1, so `at`
    // itself is never closed.
    CloseIfOpen(current);
    if (next < 0) return -1;
    current = next;
  }
  return current;
}

FolderEntry::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FolderEntry::Kind::kFile;
  if (S_ISDIR(mode)) return FolderEntry::Kind::kFolder;
  return FolderEntry::Kind::kOther;
}

FolderEntry::Kind KindOf(DIR* listing, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG:
      return FolderEntry::Kind::kFile;
    case DT_DIR:
      return FolderEntry::Kind::kFolder;
    case DT_UNKNOWN:
      break;
    default:
      return FolderEntry::Kind::kOther;
  }
  // A file system that does not say in its listing.
  struct stat info {};
  // Without following, so that a link is reported as kOther and not as the kind of what it names.
  if (::fstatat(::dirfd(listing), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return FolderEntry::Kind::kOther;
  return KindOf(info.st_mode);
}

// A plain name of a folder's own: no separator, no "." or "..".
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::optional<std::vector<std::string>> PathNames(const std::string& relative) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // For "a//b/" the pieces are "a", "", "b" and "", which leaves a and b. The last piece starts at
  // the very end of the text, hence <=.
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string name = relative.substr(start, end - start);
    if (name == "..") return std::nullopt;
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

FoundFile::~FoundFile() {
  CloseIfOpen(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
FoundFile::FoundFile(FoundFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)) {}

FoundFile& FoundFile::operator=(FoundFile&& other) noexcept {
  if (this != &other) {
    CloseIfOpen(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::exchange(other.error_, 0);
  }
  return *this;
}

std::string FoundFile::Path() const {
  return fd_ >= 0 ? DescriptorPath(fd_) : std::string();
}

DriveFolder::DriveFolder(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) error_ = errno;
}

DriveFolder::DriveFolder(const DriveFolder& parent, const std::string& relative) : path_(parent.path_ + relative) {
  if (!parent.IsOpen()) {
    // A moved-from parent has neither a descriptor nor an error, so EBADF keeps the failure from
    // looking like success.
    error_ = parent.error_ != 0 ? parent.error_ : EBADF;
    return;
  }
  fd_ = OpenBeneath(parent.fd_, relative, true, error_);
}

DriveFolder::~DriveFolder() {
  CloseIfOpen(fd_);
}

DriveFolder::DriveFolder(DriveFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)), path_(std::move(other.path_)) {}

DriveFolder& DriveFolder::operator=(DriveFolder&& other) noexcept {
  if (this != &other) {
    CloseIfOpen(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::exchange(other.error_, 0);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool DriveFolder::List(std::vector<FolderEntry>& entries, int* error) const {
  entries.clear();
  int failure = IsOpen() ? 0 : (error_ != 0 ? error_ : EBADF);
  // The held descriptor is O_PATH and cannot be read, so "." is opened from it for reading. Each
  // call thereby also gets its own position and lists from the start. Once fdopendir succeeds,
  // closedir closes this descriptor.
  const int fd = failure == 0 ? ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (failure == 0 && fd < 0) failure = errno;
  DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (fd >= 0 && !listing) {
    failure = errno;
    ::close(fd);
  }
  while (listing) {
    // readdir gives null both at the end and on failure, and only errno tells them apart. It is
    // cleared each round because KindOf may have set it.
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (!entry) {
      failure = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back(FolderEntry{name, KindOf(listing, *entry)});
  }
  if (listing) ::closedir(listing);
  // A listing that broke off midway is dropped whole, so a caller never takes part of a folder for
  // all of it.
  if (failure != 0) entries.clear();
  if (error) *error = failure;
  return failure == 0;
}

FoundFile DriveFolder::Find(const std::string& relative) const {
  if (!IsOpen()) return FoundFile(-1, error_ != 0 ? error_ : EBADF);
  int error = 0;
  const int fd = OpenBeneath(fd_, relative, false, error);
  return FoundFile(fd, fd >= 0 ? 0 : error);
}

std::string DriveFolder::PathOf(const std::string& name) const {
  if (!IsOpen() || !IsPlainName(name)) return std::string();
  return DescriptorPath(fd_) + "/" + name;
}

bool DriveFolder::WriteWholeFileSynced(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                       int* error) const {
  const std::string target = PathOf(name);
  if (target.empty()) {
    if (error) *error = IsOpen() ? EINVAL : (error_ != 0 ? error_ : EBADF);
    return false;
  }
  // Following a link here would let the write land outside the folder. When the constructor fails,
  // Write returns false, so the one expression below covers every step.
  FileReplacement file(target, FileReplacement::Temporary::kUnnamedWherePossible,
                       FileReplacement::Link::kTakenAsAbsent);
  const bool written = file.Write(bytes.data(), bytes.size()) && file.Commit();
  if (error) *error = file.error();
  return written;
}

bool DriveFolder::RemoveFilesSynced(const std::vector<std::string>& names, int* error) const {
  if (!IsOpen()) {
    if (error) *error = error_ != 0 ? error_ : EBADF;
    return false;
  }
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    // A name that is no plain name names nothing here: nothing to remove.
    if (IsPlainName(name)) paths.push_back(PathOf(name));
  }
  // The qualification is needed: the bare name would find this method again and recurse without
  // end.
  return platform::RemoveFilesSynced(paths, error);
}

}  // namespace platform
