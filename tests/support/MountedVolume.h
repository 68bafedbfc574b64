#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/LoopDevice.h"
#include "support/TestPaths.h"

namespace testing_support {

// A small file system of the test's own, mounted in a temporary folder and
// unmounted (its loop device detached, its folder removed) on every path.
// Needs root; `why_not` says why it could not be mounted, for the test to
// skip with.
class MountedVolume {
 public:
  // An ext2 file system of `bytes` in an image file, on a loop device. What
  // reaches the drive can be read back from the image file, past the
  // mounted file system and its cache.
  static std::unique_ptr<MountedVolume> Ext2(std::uint64_t bytes);
  // A memory file system that holds at most `bytes`: a drive that fills.
  static std::unique_ptr<MountedVolume> Tmpfs(std::uint64_t bytes);

  ~MountedVolume();
  MountedVolume(const MountedVolume&) = delete;
  MountedVolume& operator=(const MountedVolume&) = delete;

  // Why the volume could not be mounted; empty once it is.
  std::string why_not;

  // The mounted volume's root folder.
  const std::filesystem::path& Root() const { return root_; }

  // Fills the volume with a file of its own until it takes no more byte;
  // false when it would not fill.
  bool FillUp() const;

  // A file as the drive holds it: read from the image file by debugfs, not
  // through the mounted file system, so a change that is only in the
  // system's memory does not show. `name` is a path from the volume's
  // root. Empty when the drive holds no such file. Ext2 volumes only.
  std::vector<std::uint8_t> ReadFromDrive(const std::string& name) const;
  // The names a folder holds on the drive (without "." and ".."), read from
  // the image file by debugfs as ReadFromDrive reads a file. `folder` is a
  // path from the volume's root, empty for the root. Ext2 volumes only.
  std::vector<std::string> ListFromDrive(const std::string& folder) const;

 private:
  MountedVolume();

  TempDir dir_;
  std::filesystem::path root_;
  std::string image_;
  std::unique_ptr<LoopDevice> loop_;
  bool mounted_ = false;
};

}  // namespace testing_support
