/*
 * Puts a test's writer through a table of replacements that must fail and checks that each leaves
 * no trace. Every case gets its own small tmpfs with an old file in it, and its arrange step sets
 * up the obstacle and returns the path to write. The folder is described and the descriptors are
 * counted after that step and again after the attempt, so the obstacle itself belongs to the
 * expected state.
 */
#include "support/ReplacementFailures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "support/FileBytes.h"
#include "support/ModeChangeFault.h"
#include "support/MountedVolume.h"
#include "support/ProcessFiles.h"
#include "support/ReplacementFolders.h"

namespace testing_support {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void ExpectEachFailureLeavesNothingBehind(const ReplacementAttempt& attempt) {
  const struct {
    ReplacementFailure failure;
    // Makes the step fail; the path written.
    std::function<fs::path(const MountedVolume&)> arrange;
    // The errno a mode change is made to fail with; 0 installs no fault.
    int mode_change_error;
    std::size_t bytes;
  } cases[] = {
      {{"the folder is gone", {ENOENT}}, [](const MountedVolume& v) { return v.Root() / "gone" / "car.ust"; }, 0, 10},
      {{"the mode cannot be copied", {EIO}}, [](const MountedVolume& v) { return v.Root() / "car.ust"; }, EIO, 10},
      // Twice the drive's size.
      {{"the drive fills", {ENOSPC}}, [](const MountedVolume& v) { return v.Root() / "car.ust"; }, 0, 256 * 1024},
      {{"a folder holding a file is in the way", {EISDIR, ENOTEMPTY, EEXIST}},
       [](const MountedVolume& v) {
         fs::create_directories(v.Root() / "folder");
         WriteBytes(v.Root() / "folder" / "inside", Bytes{1});
         return v.Root() / "folder";
       },
       0,
       10},
      {{"a link leads back to itself", {ELOOP}},
       [](const MountedVolume& v) {
         fs::create_symlink("loop-b.ust", v.Root() / "loop-a.ust");
         fs::create_symlink("loop-a.ust", v.Root() / "loop-b.ust");
         return v.Root() / "loop-a.ust";
       },
       0,
       10},
      {{"a link names a pipe", {EINVAL}},
       [](const MountedVolume& v) {
         EXPECT_EQ(::mkfifo((v.Root() / "pipe").c_str(), 0600), 0);
         fs::create_symlink("pipe", v.Root() / "pipe.ust");
         return v.Root() / "pipe.ust";
       },
       0,
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.what);
    const auto volume = MountedVolume::Tmpfs(128 * 1024);
    // GTEST_SKIP returns from this function only, so steps a caller has after it still run.
    if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
    const Bytes old_content{'o', 'l', 'd'};
    WriteBytes(volume->Root() / "car.ust", old_content);
    const fs::path path = c.arrange(*volume);
    const std::map<std::string, std::string> before = DescribeFolder(volume->Root());
    const std::size_t descriptors = OpenDescriptorCount();
    {
      // Lives in this inner block so that the fault is gone before the checks below; a pointer,
      // because most cases must not create one.
      std::unique_ptr<ScopedModeChangeFault> fault;
      if (c.mode_change_error != 0) fault = std::make_unique<ScopedModeChangeFault>(c.mode_change_error);
      attempt(path, Bytes(c.bytes, 'n'), c.failure);
    }
    EXPECT_EQ(DescribeFolder(volume->Root()), before);
    EXPECT_EQ(ReadBytes(volume->Root() / "car.ust"), old_content);
    // The count includes the descriptor that listing /proc/self/fd itself opens; it is in both
    // counts and cancels out.
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
  }
}

}  // namespace testing_support
