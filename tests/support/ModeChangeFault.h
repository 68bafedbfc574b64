#pragma once

namespace testing_support {

// While it lives, every change of a file's mode through a descriptor fails
// with `error`, as on a mounted share that refuses mode changes (EPERM) or
// a drive that fails (EIO). The program's own call is answered by the
// test's: the test program defines the call it makes.
class ScopedModeChangeFault {
 public:
  explicit ScopedModeChangeFault(int error);
  ~ScopedModeChangeFault();
  ScopedModeChangeFault(const ScopedModeChangeFault&) = delete;
  ScopedModeChangeFault& operator=(const ScopedModeChangeFault&) = delete;
};

}  // namespace testing_support
