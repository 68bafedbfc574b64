#pragma once

namespace testing_support {

// Rules the system itself holds this process to, from the call on for the
// rest of its life: they cannot be lifted, so only a child process the test
// forks takes them (see RunInChild). The program meets them as it would meet
// the drive or the crash they stand for.
struct SystemCallRules {
  // Opening an unnamed temporary file fails with EOPNOTSUPP, as on a file
  // system that has none (a mounted share, a FAT drive).
  bool no_unnamed_temporary_files = false;
  // The process is killed at its first flush of a file to the drive (fsync),
  // as a crash or a power cut ends a program in the middle of a save.
  bool killed_at_first_flush = false;
};

// False when the system refused the rules (the process then runs as before).
bool HoldThisProcessTo(const SystemCallRules& rules);

}  // namespace testing_support
