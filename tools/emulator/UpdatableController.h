#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "emulator/EmulatorLoop.h"
#include "emulator/FirmwareBootloader.h"
#include "emulator/Vexo2Controller.h"

namespace emulator {

// A controller running its firmware that a firmware update takes into its
// bootloader. It answers as its firmware (a Vexo2Controller, or a later
// generation's) until the bootloader-information request (command 8
// sub-byte 8), which the firmware answers; from then on its bootloader
// (FirmwareBootloader) takes the firmware frames. Thread-safe like the
// devices it is made of.
class UpdatableController final : public IEmulatedController {
 public:
  explicit UpdatableController(const Vexo2ControllerOptions& options = {});
  // Runs `firmware`, a controller of any generation that must outlive this
  // one.
  explicit UpdatableController(Vexo2Controller& firmware);

  void OnLineBaud(std::uint32_t baud) override;
  void OnReceived(const Bytes& in, Bytes& out) override;
  void OnIdle(Bytes& out) override;

  // The new firmware that an update brings: once its bootloader has stored
  // `segments` frames, the controller starts it, as a controller does after
  // the last segment, with its factory settings and version major.minor
  // (image bytes 0 and 1). Without a plan it stays in its bootloader.
  void PlanRestartAfter(std::size_t segments, std::uint8_t major, std::uint8_t minor);
  // The same for new firmware of another generation: the controller then
  // runs `next` as it stands (its version and factory settings), which
  // takes over this controller's bootloader block and serial number. `next`
  // must outlive this controller.
  void PlanRestartInto(Vexo2Controller& next, std::size_t segments);
  // How often it has started new firmware.
  std::size_t CountRestarts() const { return restarts_.load(); }

  // The firmware running now (or last, while the bootloader answers).
  Vexo2Controller& firmware() { return *firmware_.load(); }
  FirmwareBootloader& bootloader() { return bootloader_; }
  bool IsInBootloader() const { return in_bootloader_.load(); }

 private:
  void Restart();

  std::unique_ptr<Vexo2Controller> own_firmware_;
  std::atomic<Vexo2Controller*> firmware_;
  std::atomic<Vexo2Controller*> next_firmware_{nullptr};
  FirmwareBootloader bootloader_;
  std::atomic<bool> in_bootloader_{false};
  std::atomic<std::size_t> restart_after_{0};
  std::uint8_t new_major_ = 0;
  std::uint8_t new_minor_ = 0;
  std::atomic<std::size_t> restarts_{0};
};

}  // namespace emulator
