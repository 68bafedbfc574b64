#pragma once

#include <vector>

#include "platform/volume/VolumeList.h"

namespace vexo {

// The mounted volumes as the system's storage information lists them: each
// with its mount folder (ending in "/"), its label and its block device.
// Removable drives appear under /media or /run/media.
class StorageVolumeList final : public platform::IVolumeList {
 public:
  std::vector<platform::MountedVolume> List() const override;
};

}  // namespace vexo
