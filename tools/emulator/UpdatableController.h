#pragma once

#include <atomic>
#include <cstddef>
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

  // The new firmware that an update brings: once its bootloader has stored
  // `segments` frames, the controller starts it, as a controller does after
  // the last segment, with its factory settings and version major.minor
  // (image bytes 0 and 1). Without a plan it stays in its bootloader.
  void PlanRestartAfter(std::size_t segments, std::uint8_t major, std::uint8_t minor);
  // How often it has started new firmware.
  std::size_t CountRestarts() const { return restarts_.load(); }

  Vexo2Controller& firmware() { return firmware_; }
  FirmwareBootloader& bootloader() { return bootloader_; }
  bool IsInBootloader() const { return in_bootloader_.load(); }

 private:
  Vexo2Controller firmware_;
  FirmwareBootloader bootloader_;
  std::atomic<bool> in_bootloader_{false};
  std::atomic<std::size_t> restart_after_{0};
  std::uint8_t new_major_ = 0;
  std::uint8_t new_minor_ = 0;
  std::atomic<std::size_t> restarts_{0};
};

}  // namespace emulator
