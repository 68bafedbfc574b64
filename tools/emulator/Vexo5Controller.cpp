/*
 * Adds the adaptation threshold, the identity bytes and the OBD loop flags to the generation-4
 * emulation. RequestPayloadLength and Handle each treat the new command first and pass the others
 * to generation 4, so a new command needs an entry in both.
 */
#include "emulator/Vexo5Controller.h"

#include "emulator/Vexo2Layout.h"
#include "emulator/Vexo4Layout.h"

namespace emulator {

namespace vexo5 {

std::optional<std::size_t> RequestPayloadLength(std::uint8_t command) {
  // Must precede the generation-4 lookup, which would answer 1007 bytes for this command instead
  // of 1008.
  if (command == vexo2::kCmdSettingsBlock) return kSettingsBytes;
  if (command == kCmdAdaptationThreshold) return 1;
  return vexo4::RequestPayloadLength(command);
}

}  // namespace vexo5

namespace {

// The identification's model and board, after its major, minor version and
// build time.
constexpr std::size_t kModelInBlock = 9;
constexpr std::size_t kBoardInBlock = 11;
constexpr std::uint8_t kLiveNoLoopInformationMask = 0x80;

}  // namespace

Vexo5Controller::Vexo5Controller(Vexo2ControllerOptions options)
    : Vexo5Controller(options, 5, &vexo5::RequestPayloadLength) {}

Vexo5Controller::Vexo5Controller(Vexo2ControllerOptions options, int generation,
                                 protocol2::PayloadLengthFunction payload_length)
    : Vexo4Controller(options, generation, payload_length) {}

void Vexo5Controller::SetIdentity(std::uint8_t controller_model, std::uint8_t board_version) {
  // The two identification blocks start at 0 and 12, so the model goes to image bytes 9 and 21 and
  // the board to 11 and 23.
  for (const std::size_t block : {std::size_t{0}, vexo2::kBootloaderBlockOffset}) {
    SetImageByte(block + kModelInBlock, controller_model);
    SetImageByte(block + kBoardInBlock, board_version);
  }
}

void Vexo5Controller::SetObdLoopFlags(bool open_loop, bool no_loop_information) {
  std::uint8_t byte = GetLiveFrame()[vexo5::kLiveObdLoopOffset];
  // Both flags are cleared first so that a false argument switches its bit off, while bits 0 to 5
  // survive: 0x85 with only open_loop set becomes 0x45.
  byte = static_cast<std::uint8_t>(byte & ~(vexo5::kLiveOpenLoopMask | kLiveNoLoopInformationMask));
  if (open_loop) byte |= vexo5::kLiveOpenLoopMask;
  if (no_loop_information) byte |= kLiveNoLoopInformationMask;
  SetLiveFrameByte(vexo5::kLiveObdLoopOffset, byte);
}

std::optional<Bytes> Vexo5Controller::Handle(const protocol2::Request& request) {
  if (request.command == vexo5::kCmdAdaptationThreshold) {
    image_[vexo5::kAdaptationThresholdOffset] = request.payload[0];
    return Bytes{};
  }
  return Vexo4Controller::Handle(request);
}

}  // namespace emulator
