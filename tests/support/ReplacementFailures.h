#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

namespace testing_support {

// One way replacing a whole file fails on a small drive: the folder gone,
// the old file's mode not copied, the drive full, a folder holding a file
// in the way, a symbolic link that leads back to itself or to a pipe.
struct ReplacementFailure {
  const char* what;
  // The errors a writer may report it with.
  std::set<int> errors;
};

// What a test makes of one failure: writes `content` to `path` through its
// writer, expecting the writer to report the failure.
using ReplacementAttempt = std::function<void(
    const std::filesystem::path& path, const std::vector<std::uint8_t>& content, const ReplacementFailure& failure)>;

// Runs `attempt` once for each way of failing, each on a fresh 128 KiB
// tmpfs holding an old "car.ust", and checks that the folder (every entry,
// its kind, content and link text), the old file and the process's open
// descriptors are as they were before. Skips the test where no tmpfs can be
// mounted.
void ExpectEachFailureLeavesNothingBehind(const ReplacementAttempt& attempt);

}  // namespace testing_support
