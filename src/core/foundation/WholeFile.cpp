#include "core/foundation/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/volume/RawVolume.h"

namespace vexo {

namespace {

// Closes a descriptor on every path.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
  throw std::runtime_error("Cannot create file \"" + path + "\". " + std::strerror(error));
}

}  // namespace

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof(chunk));
    if (got < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return true;
}

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // A new file gets the usual 0666 less the umask; a replaced one keeps its bits.
  struct stat existing {};
  const bool replacing = ::stat(path.c_str(), &existing) == 0;
  std::string temp;
  FileDescriptor fd(-1);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    // ".<name>.<process>.<count>.tmp", hidden beside the file it replaces.
    const std::string name = std::string(".")
                                 .append(target.filename().string())
                                 .append(".")
                                 .append(std::to_string(::getpid()))
                                 .append(".")
                                 .append(std::to_string(counter.fetch_add(1)))
                                 .append(".tmp");
    temp = (folder / name).string();
    FileDescriptor opened(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (opened.get() < 0 && errno != EEXIST) ThrowCannotCreate(path, errno);
    fd = std::move(opened);
  }
  if (fd.get() < 0) ThrowCannotCreate(path, EEXIST);
  auto fail = [&](int error) {
    ::unlink(temp.c_str());
    ThrowCannotCreate(path, error);
  };
  if (replacing && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) fail(errno);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd.get(), data + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<std::size_t>(put);
  }
  if (::fsync(fd.get()) != 0) fail(errno);
  if (::close(fd.release()) != 0) fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno);
  // Until its folder is flushed the rename is only in the system's memory: a
  // power cut could bring the old file back after the write was reported.
  int error = 0;
  if (!platform::SyncFolderOf(path, &error)) ThrowCannotCreate(path, error);
}

}  // namespace vexo
