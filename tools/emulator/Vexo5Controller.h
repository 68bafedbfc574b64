#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "emulator/Vexo4Controller.h"

namespace emulator {

// What a generation-5 controller adds to generation 4: a 1347-byte image
// whose last byte (settings byte 1007) is the OBD adaptation switch-on
// threshold, written alone by command 85 and with the settings block
// (1008 bytes), and the open-loop flag in live-frame byte 69.
namespace vexo5 {

inline constexpr std::size_t kImageBytes = 1347;
inline constexpr std::size_t kSettingsBytes = 1008;
inline constexpr std::uint8_t kCmdAdaptationThreshold = 85;
inline constexpr std::size_t kAdaptationThresholdOffset = 1346;
inline constexpr std::size_t kLiveObdLoopOffset = 69;
inline constexpr std::uint8_t kLiveOpenLoopMask = 0x40;

std::optional<std::size_t> RequestPayloadLength(std::uint8_t command);

}  // namespace vexo5

// A generation-5 controller. Which controller it is (its model code and
// board version) and its firmware decide what the tool offers: the
// threshold only on a controller with the OBD adapter (model 6) and on
// firmware before 5.4.
class Vexo5Controller : public Vexo4Controller {
 public:
  // `options.generation` is taken as 5.
  explicit Vexo5Controller(Vexo2ControllerOptions options = {});

  // The controller model code and board version, in the firmware's and the
  // bootloader's identification alike.
  void SetIdentity(std::uint8_t controller_model, std::uint8_t board_version);
  // Live-frame byte 69: bit 6 the open loop, bit 7 no loop information.
  void SetObdLoopFlags(bool open_loop, bool no_loop_information);

 protected:
  Vexo5Controller(Vexo2ControllerOptions options, int generation, protocol2::PayloadLengthFunction payload_length);

  std::optional<Bytes> Handle(const protocol2::Request& request) override;
};

}  // namespace emulator
