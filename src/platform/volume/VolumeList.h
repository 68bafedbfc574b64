#pragma once

#include <string>
#include <vector>

namespace platform {

// One mounted volume as the system lists it: where it is mounted (the
// folder its files are under), its label (empty when it has none or it
// cannot be read) and the block device it is mounted from (read for the
// recorder's raw answer place).
struct MountedVolume {
  std::string root;
  std::string label;
  std::string device;
};

// The mounted volumes of the system, in a stable order. The program lists
// them through the system's storage information; tests hand in folders and
// image files of their own.
class IVolumeList {
 public:
  virtual ~IVolumeList() = default;
  virtual std::vector<MountedVolume> List() const = 0;
};

}  // namespace platform
