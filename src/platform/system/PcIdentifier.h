#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A stable 32-bit number that identifies this PC to the controller: it is
// stamped into the controller's records when settings change and compared
// before the next write, so an installer is warned when another PC changed
// the controller. It must stay the same across restarts of the tool.
class IPcIdentifier {
 public:
  virtual ~IPcIdentifier() = default;
  // 0 when no identifier can be found.
  virtual std::uint32_t Get() const = 0;
};

// Derived from the machine id (systemd's /etc/machine-id, else D-Bus's), which
// is fixed at installation like a system volume's serial number; when neither
// exists, from the id of the root filesystem.
class SystemPcIdentifier final : public IPcIdentifier {
 public:
  std::uint32_t Get() const override;
};

// The identifier the process uses; tests replace it, nullptr restores the
// system one.
void SetPcIdentifier(const IPcIdentifier* identifier);
std::uint32_t GetPcIdentifier();

// The identifier derived from the text of a machine id (32 hex digits): its
// first eight hex digits as a number; 0 for text that is not a machine id.
std::uint32_t PcIdentifierFromMachineId(const std::string& machine_id);

}  // namespace platform
