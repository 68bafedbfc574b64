#pragma once

#include <atomic>
#include <cstdint>

#include "emulator/EmulatorLoop.h"
#include "emulator/FirmwareBootloader.h"
#include "emulator/Vexo2Controller.h"

namespace emulator {

// A controller running its firmware that a firmware update takes into its
// bootloader. It answers as its firmware (Vexo2Controller) until the
// bootloader-information request (command 8 sub-byte 8), which the firmware
// answers; from then on its bootloader (FirmwareBootloader) takes the
// firmware frames. Thread-safe like the two devices it is made of.
class UpdatableController final : public IEmulatedController {
 public:
  explicit UpdatableController(const Vexo2ControllerOptions& options = {});

  void OnLineBaud(std::uint32_t baud) override;
  void OnReceived(const Bytes& in, Bytes& out) override;
  void OnIdle(Bytes& out) override;

  Vexo2Controller& firmware() { return firmware_; }
  FirmwareBootloader& bootloader() { return bootloader_; }
  bool IsInBootloader() const { return in_bootloader_.load(); }

 private:
  Vexo2Controller firmware_;
  FirmwareBootloader bootloader_;
  std::atomic<bool> in_bootloader_{false};
};

}  // namespace emulator
