/*
 * Hands the bytes of one line either to a running firmware or to a bootloader, and switches
 * between the two. A bootloader-information request gives the line to the bootloader;
 * in_bootloader_ records that. Once the bootloader has stored as many frames as restart_after_
 * asks for, Restart puts a firmware back in charge and clears the plan. Idle calls and baud
 * changes go to both sides whichever is answering.
 */
#include "emulator/UpdatableController.h"

#include "emulator/Vexo2Layout.h"

namespace emulator {

UpdatableController::UpdatableController(const Vexo2ControllerOptions& options)
    : own_firmware_(std::make_unique<Vexo2Controller>(options)), firmware_(own_firmware_.get()) {}

UpdatableController::UpdatableController(Vexo2Controller& firmware) : firmware_(&firmware) {}

void UpdatableController::PlanRestartAfter(std::size_t segments, std::uint8_t major, std::uint8_t minor) {
  new_major_ = major;
  new_minor_ = minor;
  next_firmware_ = nullptr;
  // Written last because a count above zero arms the restart: OnReceived must not see it before
  // the version is in place.
  restart_after_ = segments;
}

void UpdatableController::PlanRestartInto(Vexo2Controller& next, std::size_t segments) {
  next_firmware_ = &next;
  restart_after_ = segments;
}

void UpdatableController::OnLineBaud(std::uint32_t baud) {
  firmware_.load()->OnLineBaud(baud);
  if (Vexo2Controller* next = next_firmware_.load()) next->OnLineBaud(baud);
  bootloader_.OnLineBaud(baud);
}

void UpdatableController::Restart() {
  Vexo2Controller& firmware = *firmware_.load();
  // The exchange also clears the pointer, so a planned controller is started once.
  if (Vexo2Controller* next = next_firmware_.exchange(nullptr)) {
    // The same controller: its bootloader and serial number stay.
    for (std::size_t offset = vexo2::kBootloaderBlockOffset;
         offset < vexo2::kSerialNumberOffset + vexo2::kSerialNumberBytes; ++offset) {
      next->SetImageByte(offset, firmware.GetImageByte(offset));
    }
    firmware_ = next;
  } else {
    // The new firmware starts with its factory settings.
    const Bytes factory = firmware.GetFactorySettings();
    for (std::size_t i = 0; i < factory.size(); ++i) firmware.SetImageByte(vexo2::kSettingsOffset + i, factory[i]);
    firmware.SetImageByte(vexo2::kFirmwareMajorOffset, new_major_);
    firmware.SetImageByte(vexo2::kFirmwareMinorOffset, new_minor_);
  }
  restart_after_ = 0;
  ++restarts_;
  in_bootloader_ = false;
}

void UpdatableController::OnReceived(const Bytes& in, Bytes& out) {
  if (in_bootloader_) {
    bootloader_.OnReceived(in, out);
    const std::size_t planned = restart_after_.load();
    // The bootloader handles the input first, so the frame that completes the plan is still its to
    // answer; the new firmware hears only later input.
    if (planned > 0 && bootloader_.CountStoredFrames() >= planned) Restart();
    return;
  }
  Vexo2Controller& firmware = *firmware_.load();
  // OnReceived does not report which requests it took, so the logged count before and after shows
  // whether this one arrived.
  const std::size_t before = firmware.CountRequests(vexo2::kCmdBootloaderInfo);
  firmware.OnReceived(in, out);
  if (firmware.CountRequests(vexo2::kCmdBootloaderInfo) > before) {
    // The firmware answered the information request and jumps to its
    // bootloader.
    in_bootloader_ = true;
    bootloader_.OpenUpdate();
  }
}

void UpdatableController::OnIdle(Bytes& out) {
  firmware_.load()->OnIdle(out);
  bootloader_.OnIdle(out);
}

}  // namespace emulator
