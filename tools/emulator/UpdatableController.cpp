#include "emulator/UpdatableController.h"

#include "emulator/Vexo2Layout.h"

namespace emulator {

UpdatableController::UpdatableController(const Vexo2ControllerOptions& options) : firmware_(options) {}

void UpdatableController::OnLineBaud(std::uint32_t baud) {
  firmware_.OnLineBaud(baud);
  bootloader_.OnLineBaud(baud);
}

void UpdatableController::OnReceived(const Bytes& in, Bytes& out) {
  if (in_bootloader_) {
    bootloader_.OnReceived(in, out);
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
