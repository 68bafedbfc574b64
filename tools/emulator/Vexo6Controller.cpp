/*
 * Adds the emulation and target-correction writes to generation 5 and changes the answer to the
 * calibration-result request. Values go straight into image_, so the image must have the
 * generation-6 length, and other commands fall through to Vexo5Controller::Handle.
 */
#include "emulator/Vexo6Controller.h"

#include "emulator/Vexo2Layout.h"

namespace emulator {

namespace vexo6 {

std::optional<std::size_t> RequestPayloadLength(std::uint8_t command) {
  if (command == vexo2::kCmdSettingsBlock) return kSettingsBytes;
  // Handle reads payload[0] and payload[1] of these commands unchecked and relies on this length.
  if (command == kCmdEmulation || command == kCmdTargetCorrection) return 2;
  return vexo5::RequestPayloadLength(command);
}

}  // namespace vexo6

Vexo6Controller::Vexo6Controller(Vexo2ControllerOptions options)
    : Vexo6Controller(options, 6, &vexo6::RequestPayloadLength) {}

Vexo6Controller::Vexo6Controller(Vexo2ControllerOptions options, int generation,
                                 protocol2::PayloadLengthFunction payload_length)
    : Vexo5Controller(options, generation, payload_length) {}

std::optional<Bytes> Vexo6Controller::Handle(const protocol2::Request& request) {
  const Bytes& payload = request.payload;
  switch (request.command) {
    case vexo6::kCmdEmulation: {
      image_[vexo6::kEmulationThresholdOffset] = payload[0];
      std::uint8_t& switches = image_[vexo6::kEmulationSwitchOffset];
      const bool on = (payload[1] & vexo6::kEmulationSwitchMask) != 0;
      // Bits 4 to 6 of this byte belong to the generation-4 switches and must be kept. Payload 14
      // 80 (hex) stores 0x14 at image byte 1347 and turns a switch byte of 0x30 into 0xB0.
      switches = static_cast<std::uint8_t>(on ? (switches | vexo6::kEmulationSwitchMask)
                                              : (switches & ~vexo6::kEmulationSwitchMask));
      return Bytes{};
    }
    case vexo6::kCmdTargetCorrection:
      image_[vexo6::kTargetCorrectionOffset] = payload[0];
      image_[vexo6::kTargetCorrectionOffset + 1] = payload[1];
      return Bytes{};
    case vexo6::kCmdCalibrationResult:
      // The calibration results are kept as in generation 2; the answer
      // reports the target corrections.
      ApplySettingWrite(request);
      // The corrections are read from image bytes 1348 and 1349, where the target-correction
      // command puts them, so the answer shows the last values written.
      return Bytes{image_[vexo6::kTargetCorrectionOffset], image_[vexo6::kTargetCorrectionOffset + 1]};
    default:
      return Vexo5Controller::Handle(request);
  }
}

}  // namespace emulator
