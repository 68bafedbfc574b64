#include "core/foundation/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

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

BoundedRead ReadWholeFileUpTo(const std::string& path, std::size_t longest_bytes, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  // Without waiting: a pipe would hold the open until a writer comes.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? BoundedRead::kMissing : BoundedRead::kUnreadable;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<std::uint64_t>(info.st_size) > longest_bytes) {
    return BoundedRead::kUnreadable;
  }
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // One byte past the bound shows a file that grew past it meanwhile; what
  // it grew by up to the bound is read.
  std::uint8_t past = 0;
  for (;;) {
    if (done == bytes.size() && bytes.size() < longest_bytes) {
      bytes.resize(std::min(longest_bytes, bytes.size() + 4096));
    }
    std::uint8_t* into = done < bytes.size() ? bytes.data() + done : &past;
    const std::size_t room = done < bytes.size() ? bytes.size() - done : 1;
    const ssize_t got = ::read(fd.get(), into, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || (got > 0 && into == &past)) {
      bytes.clear();
      return BoundedRead::kUnreadable;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return BoundedRead::kRead;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  return ReadWholeFileUpTo(path, std::numeric_limits<std::size_t>::max(), bytes) == BoundedRead::kRead;
}

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  WholeFileWriter file(path);
  file.Write(data, size);
  file.Commit();
}

// The replacement is a member: when the constructor throws, it is still
// discarded, its descriptor closed and its temporary file removed.
WholeFileWriter::WholeFileWriter(std::string path) : path_(path), file_(std::move(path)) {
  if (file_.error() != 0) Fail();
}

void WholeFileWriter::Write(const std::uint8_t* data, std::size_t size) {
  if (!file_.Write(data, size)) Fail();
}

void WholeFileWriter::Commit() {
  if (!file_.Commit()) Fail();
}

void WholeFileWriter::Fail() {
  ThrowCannotCreate(path_, file_.error());
}

}  // namespace vexo
