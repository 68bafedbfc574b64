#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A loop device attached from the test to an image file, held open as a
// mount holds its drive, and detached again on every path. Needs root and
// loop devices; `why_not` says why it could not be attached.
class LoopDevice {
 public:
  // Why the device could not be attached; empty once it is.
  std::string why_not;

  // `node_folder`: where to make the device's node when /dev has none (a
  // container).
  LoopDevice(const std::string& image, unsigned block_bytes, const std::filesystem::path& node_folder);
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  const std::string& Device() const { return device_; }
  // A read through the descriptor held open, as the mounted file system's
  // readers fill the cache.
  std::vector<std::uint8_t> ReadHeld(std::uint64_t offset, std::size_t length) const;

 private:
  std::string device_;
  int image_ = -1;
  int loop_ = -1;
  int held_ = -1;
};

}  // namespace testing_support
