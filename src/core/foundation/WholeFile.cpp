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
  int get() const { return fd_; }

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
  WholeFileWriter file(path);
  file.Write(data, size);
  file.Commit();
}

WholeFileWriter::WholeFileWriter(std::string path) : path_(std::move(path)) {
  const std::filesystem::path target(path_);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    // ".<name>.<process>.<count>.tmp", hidden beside the file it replaces.
    const std::string name = std::string(".")
                                 .append(target.filename().string())
                                 .append(".")
                                 .append(std::to_string(::getpid()))
                                 .append(".")
                                 .append(std::to_string(counter.fetch_add(1)))
                                 .append(".tmp");
    temp_ = (folder / name).string();
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) {
      const int error = errno;
      temp_.clear();
      ThrowCannotCreate(path_, error);
    }
  }
  if (fd_ < 0) {
    temp_.clear();
    ThrowCannotCreate(path_, EEXIST);
  }
  // A new file gets the usual 0666 less the umask; a replaced one keeps its bits.
  struct stat existing {};
  if (::stat(path_.c_str(), &existing) == 0 && ::fchmod(fd_, existing.st_mode & 07777) != 0) Fail(errno);
}

WholeFileWriter::~WholeFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void WholeFileWriter::Write(const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd_, data + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<std::size_t>(put);
  }
}

void WholeFileWriter::Commit() {
  if (::fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
  temp_.clear();
  // Until its folder is flushed the rename is only in the system's memory: a
  // power cut could bring the old file back after the write was reported.
  int error = 0;
  if (!platform::SyncFolderOf(path_, &error)) ThrowCannotCreate(path_, error);
}

// The temporary file is removed by the destructor as the error leaves.
void WholeFileWriter::Fail(int error) {
  ThrowCannotCreate(path_, error);
}

}  // namespace vexo
