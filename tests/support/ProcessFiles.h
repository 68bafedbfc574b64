#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

// How many descriptors this process holds open now.
inline std::size_t OpenDescriptorCount() {
  std::error_code error;
  std::size_t count = 0;
  for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
       entry.increment(error)) {
    ++count;
  }
  return count;
}

// How many descriptors of this process are open on the file at `path`
// (the file the name leads to now).
inline std::size_t DescriptorsOpenOn(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
  if (error) return 0;
  std::size_t count = 0;
  for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry->path(), unreadable) == file) ++count;
  }
  return count;
}

// How many bytes this process has read from files so far (the system's
// count of every read call's bytes); nothing where the system does not
// count them.
inline std::optional<std::uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  for (std::string key; io >> key;) {
    std::uint64_t value = 0;
    if (!(io >> value)) break;
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

// Runs `work` in a child process and kills that process (SIGKILL, as a
// crash or a power cut ends a program) right after `work` returned, while
// whatever it left open is still open. False when `work` did not get
// through.
template <class Work>
bool KillAfter(const Work& work) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    try {
      work();
    } catch (...) {
      ::_exit(1);
    }
    const char done = 1;
    if (::write(ready[1], &done, 1) == 1) {
      for (;;) ::pause();
    }
    ::_exit(1);
  }
  ::close(ready[1]);
  char done = 0;
  const bool got = child > 0 && ::read(ready[0], &done, 1) == 1;
  ::close(ready[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  return got;
}

// How a child process ended: killed by a signal, or exited with a code.
struct ChildEnd {
  bool killed = false;
  int exit_code = -1;
};

// Runs `work` in a child process and waits until it ends. The child exits
// with 0 when `work` returns true, with 1 when it returns false or throws;
// a child killed before (see SystemCallRules) ends killed.
template <class Work>
ChildEnd RunInChild(const Work& work) {
  ChildEnd end;
  const pid_t child = ::fork();
  if (child == 0) {
    bool done = false;
    try {
      done = work();
    } catch (...) {
    }
    ::_exit(done ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return end;
  end.killed = WIFSIGNALED(status);
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  return end;
}

// A file held open and locked by another process until the object goes:
// a write lock on the open file (an open-file-description lock, the one a
// writer of a temporary file holds), kept by a child process that does
// nothing else. `held` is false when the lock could not be taken.
class FileLockedByAnotherProcess {
 public:
  explicit FileLockedByAnotherProcess(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int release[2] = {-1, -1};
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0 || ::pipe(release) != 0) {
      if (fd >= 0) ::close(fd);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      // The child's copy of the descriptor keeps the lock, which belongs to
      // the open file, until the parent lets it end.
      ::close(release[1]);
      char byte = 0;
      while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(release[0]);
    ::close(fd);
    release_ = release[1];
    held = child_ > 0;
  }
  ~FileLockedByAnotherProcess() {
    if (release_ >= 0) ::close(release_);
    if (child_ > 0) {
      int status = 0;
      ::waitpid(child_, &status, 0);
    }
  }
  FileLockedByAnotherProcess(const FileLockedByAnotherProcess&) = delete;
  FileLockedByAnotherProcess& operator=(const FileLockedByAnotherProcess&) = delete;

  bool held = false;

 private:
  pid_t child_ = -1;
  int release_ = -1;
};

// The number of a process that has ended (and was reaped).
inline pid_t GoneProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace testing_support
