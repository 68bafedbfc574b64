#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "emulator/Vexo5Controller.h"

namespace emulator {

// What a generation-6 controller adds to generation 5: a 1350-byte image
// whose settings end with the lambda-emulation threshold and the target
// corrections of both banks (settings bytes 1008 to 1010) and whose
// settings byte 291 carries the emulation switch in bit 7; command 88
// writes the emulation, command 89 the target corrections, and the
// calibration-result request (command 2) answers the two target
// corrections.
namespace vexo6 {

inline constexpr std::size_t kImageBytes = 1350;
inline constexpr std::size_t kSettingsBytes = 1011;
inline constexpr std::uint8_t kCmdCalibrationResult = 0x02;
inline constexpr std::uint8_t kCmdEmulation = 88;
inline constexpr std::uint8_t kCmdTargetCorrection = 89;
inline constexpr std::size_t kEmulationSwitchOffset = 339 + 291;
inline constexpr std::uint8_t kEmulationSwitchMask = 0x80;
inline constexpr std::size_t kEmulationThresholdOffset = 339 + 1008;
inline constexpr std::size_t kTargetCorrectionOffset = 339 + 1009;  // bank 1, bank 2 after it

std::optional<std::size_t> RequestPayloadLength(std::uint8_t command);

}  // namespace vexo6

// A generation-6 controller. Its model code and board version decide
// whether the tool offers the lambda-probe emulation (models 3, 5 and 6 on
// board 1).
class Vexo6Controller : public Vexo5Controller {
 public:
  // `options.generation` is taken as 6.
  explicit Vexo6Controller(Vexo2ControllerOptions options = {});

 protected:
  // A later generation's controller: its image length and the requests it
  // knows.
  Vexo6Controller(Vexo2ControllerOptions options, int generation, protocol2::PayloadLengthFunction payload_length);

  std::optional<Bytes> Handle(const protocol2::Request& request) override;
};

}  // namespace emulator
