/*
 * Describes generation 7 as data: the payload length of each request, the image bytes and bits a
 * setting is written to, and the starting live frame and pressures. A length lookup tries the
 * table here first and then falls back to generation 6, so an entry here overrides the earlier
 * length of the same command.
 */
#include "emulator/Vexo7Layout.h"

#include <algorithm>
#include <iterator>

#include "emulator/Vexo6Controller.h"

namespace emulator::vexo7 {

namespace {

struct Layout {
  std::uint8_t command;
  std::size_t payload_bytes;
};

// The requests generation 7 adds or changes.
constexpr Layout kLayouts[] = {
    {vexo2::kCmdSettingsBlock, kSettingsBytes},
    {kCmdReadMap, 1},
    {kCmdWritePetrolMap, kMapBytes},
    {kCmdWriteGasMap, kMapBytes},
    {kCmdReadRpmCorrectionMap, 0},
    {kCmdReadLockMap, 0},
    {kCmdWriteLockMap, kLockMapBytes},
    {0x61, 1},
    {0x62, 1},
    {0x63, 1},
    {0x64, 1},
    {0x65, 1},
    {0x66, 1},
    {0x67, 1},
    {0x68, 1},
    {kCmdReadAdaptationPressures, 1},
    {kCmdFailureStartLimit, 2},
    {kCmdReadFailureStarts, 1},
    {0x6C, 1},
    {kCmdAdaptationLedOff, 1},
    {kCmdReadLevelSensor, 1},
};

// The failure-start limit comes from payload byte 1, because byte 0 of that request is its
// sub-byte.
constexpr vexo2::ByteWrite kByteWrites[] = {
    {kCmdWriteLockMap, 0, kLockMapOffset, kLockMapBytes},
    {0x61, 0, kReducerEmptyingPressureOffset, 1},
    {0x62, 0, kObdAdaptationRpmOffset, 1},
    {0x64, 0, kMinDeviationFor3DOffset, 1},
    {0x65, 0, kReducerEmptyingIntensityOffset, 1},
    {0x67, 0, kCamshaftPulsesPerRevOffset, 1},
    {kCmdFailureStartLimit, 1, kFailureStartLimitOffset, 1},
};
// Command 77 has two entries for one image byte: payload bit 0x04 goes with image bit 0x20, and
// 0x02 with 0x01. Its length is not in kLayouts and so comes from generation 6.
constexpr vexo2::BitWrite kBitWrites[] = {
    {0x63, 0, 0x01, kFlagsOffset, kFlagWankel},
    {0x66, 0, 0x01, kFlagsOffset, kFlagCamshaftPulses},
    {0x68, 0, 0x01, kFlagsOffset, kFlagInverseObdCorrection},
    {0x6C, 0, 0x01, kFlagsOffset, kFlagObdAdaptationInOpenLoop},
    {kCmdAdaptationLedOff, 0, 0x01, kFlagsOffset, kFlagAssistantLedOff},
    {kCmdAdaptationSwitch, 0, 0x04, kFlagsOffset, kFlagAssistantOff},
    {kCmdAdaptationSwitch, 0, 0x02, kFlagsOffset, kFlag3DAdaptation},
};

constexpr std::uint8_t kNeutralTrim = 0x80;

}  // namespace

std::optional<std::size_t> RequestPayloadLength(std::uint8_t command) {
  const auto found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                  [command](const Layout& layout) { return layout.command == command; });
  if (found != std::end(kLayouts)) return found->payload_bytes;
  return vexo6::RequestPayloadLength(command);
}

Bytes DefaultLiveFrame() {
  Bytes frame = vexo2::DefaultLiveFrame();
  frame.resize(kLiveFrameBytes, 0x00);
  // resize fills only the bytes it appends, so bytes 56 to 67 are zeroed here in case the
  // generation-2 frame already had values there.
  std::fill(frame.begin() + kLiveMapStatusOffset, frame.begin() + kLiveObdCodesOffset, 0x00);
  std::fill_n(frame.begin() + kLiveObdTrimsOffset, 4, kNeutralTrim);
  std::fill_n(frame.begin() + kLiveControllerTrimsOffset, 5, kNeutralTrim);
  return frame;
}

// Row 0 gets the limits 20 and 40, row 11 gets 75 and 95; the last byte brings the answer to 25
// bytes.
Bytes DefaultAdaptationPressures() {
  Bytes pressures;
  for (std::uint8_t row = 0; row < 12; ++row) pressures.push_back(static_cast<std::uint8_t>(20 + 5 * row));
  for (std::uint8_t row = 0; row < 12; ++row) pressures.push_back(static_cast<std::uint8_t>(40 + 5 * row));
  pressures.push_back(3);
  return pressures;
}

std::span<const vexo2::ByteWrite> SettingByteWrites() {
  return kByteWrites;
}

std::span<const vexo2::BitWrite> SettingBitWrites() {
  return kBitWrites;
}

}  // namespace emulator::vexo7
