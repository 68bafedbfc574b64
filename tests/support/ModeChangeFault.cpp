#include "support/ModeChangeFault.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// 0: no fault, the call goes to the system.
std::atomic<int> fault{0};

}  // namespace

// Defined in the test program, this takes the place of the C library's
// call for the whole program; with no fault set it is the system call.
extern "C" int fchmod(int fd, mode_t mode) noexcept {
  if (const int error = fault.load(); error != 0) {
    errno = error;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

namespace testing_support {

ScopedModeChangeFault::ScopedModeChangeFault(int error) {
  fault.store(error);
}

ScopedModeChangeFault::~ScopedModeChangeFault() {
  fault.store(0);
}

}  // namespace testing_support
