#include "emulator/UpdatableController.h"

#include "emulator/Vexo2Layout.h"

namespace emulator {

UpdatableController::UpdatableController(const Vexo2ControllerOptions& options) : firmware_(options) {}

void UpdatableController::PlanRestartAfter(std::size_t segments, std::uint8_t major, std::uint8_t minor) {
  new_major_ = major;
  new_minor_ = minor;
  restart_after_ = segments;
}

void UpdatableController::OnLineBaud(std::uint32_t baud) {
  firmware_.OnLineBaud(baud);
  bootloader_.OnLineBaud(baud);
}

void UpdatableController::OnReceived(const Bytes& in, Bytes& out) {
  if (in_bootloader_) {
    bootloader_.OnReceived(in, out);
    const std::size_t planned = restart_after_.load();
    if (planned > 0 && bootloader_.CountStoredFrames() >= planned) {
      // The new firmware starts with its factory settings.
      const Bytes factory = firmware_.GetFactorySettings();
      for (std::size_t i = 0; i < factory.size(); ++i) firmware_.SetImageByte(vexo2::kSettingsOffset + i, factory[i]);
      firmware_.SetImageByte(vexo2::kFirmwareMajorOffset, new_major_);
      firmware_.SetImageByte(vexo2::kFirmwareMinorOffset, new_minor_);
      restart_after_ = 0;
      ++restarts_;
      in_bootloader_ = false;
    }
    return;
  }
  const std::size_t before = firmware_.CountRequests(vexo2::kCmdBootloaderInfo);
  firmware_.OnReceived(in, out);
  if (firmware_.CountRequests(vexo2::kCmdBootloaderInfo) > before) {
    // The firmware answered the information request and jumps to its
    // bootloader.
    in_bootloader_ = true;
    bootloader_.OpenUpdate();
  }
}

void UpdatableController::OnIdle(Bytes& out) {
  firmware_.OnIdle(out);
  bootloader_.OnIdle(out);
}

}  // namespace emulator
