/*
 * Holds the generation-8 request lengths, write tables and default values. Lengths are looked up
 * here first, then in generation 7, except for command 123, whose length depends on the firmware.
 * RequestPayloadLengthFor therefore returns one of three lookup functions that differ only in that
 * length.
 */
#include "emulator/Vexo8Layout.h"

#include <algorithm>
#include <iterator>

#include "emulator/Vexo7Layout.h"

namespace emulator::vexo8 {

namespace {

struct Layout {
  std::uint8_t command;
  std::size_t payload_bytes;
};

// The requests generation 8 adds or changes, besides command 123.
constexpr Layout kLayouts[] = {
    {vexo2::kCmdSettingsBlock, kSettingsBytes},
    {kCmdCalibrationResult, 6},
    {kCmdReadOpenLoopMap, 1},
    {kCmdLambdaThreshold, 1},
    {kCmdReadLambdaThreshold, 1},
    {kCmdGasTemperatureCalibration, 1},
    {kCmdPressureCorrectionMap, kPressureCorrectionMapBytes + kPressureCorrectionAnchorBytes},
    {kCmdAutoStop, 1},
    {kCmdHotStart, 1},
    {kCmdReadCharacteristics, 1},
    {kCmdObdCorrectionReduction, 1},
    {kCmdWriteOpenLoopMap, kOpenLoopMapBytes},
    {kCmd121, 1},
    {kCmdReadOptionFlags, 1},
    {kCmdValveOffWhilePetrolSilent, 1},
};

// Command 123 by firmware: the time and the reducer temperature from 8.6
// on, the engine speed too from 8.7 on.
constexpr std::size_t kLimitBytesBefore86 = 0;
constexpr std::size_t kLimitBytes86 = 2;
constexpr std::size_t kLimitBytesFrom87 = 3;

std::optional<std::size_t> Common(std::uint8_t command) {
  const auto found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                  [command](const Layout& layout) { return layout.command == command; });
  if (found != std::end(kLayouts)) return found->payload_bytes;
  return vexo7::RequestPayloadLength(command);
}

// The limit is a template argument because the lookup receives only the command; each
// instantiation thus carries its firmware's length without any stored state.
template <std::size_t kLimitBytes>
std::optional<std::size_t> WithLimitBytes(std::uint8_t command) {
  if (command == kCmdGasInjectionTimeLimit) return kLimitBytes;
  return Common(command);
}

// The correction map and its anchors are written as one run of 136 bytes, 1429 to 1564, ending
// just before the manifold pressure at 1565.
constexpr vexo2::ByteWrite kByteWrites[] = {
    {kCmdCalibrationResult, 5, kCalibrationManifoldPressureOffset, 1},
    {kCmdLambdaThreshold, 0, kLambdaThresholdOffset, 1},
    {kCmdGasTemperatureCalibration, 0, kGasTemperatureCalibrationOffset, 1},
    {kCmdPressureCorrectionMap, 0, kPressureCorrectionMapOffset,
     kPressureCorrectionMapBytes + kPressureCorrectionAnchorBytes},
};
// Each option has a command of its own but shares image byte 1566, so a write must change just the
// one bit.
constexpr vexo2::BitWrite kBitWrites[] = {
    {kCmdAutoStop, 0, 0x01, kOptionFlagsOffset, kOptionAutoStop},
    {kCmdHotStart, 0, 0x01, kOptionFlagsOffset, kOptionHotStart},
    {kCmdObdCorrectionReduction, 0, 0x01, kOptionFlagsOffset, kOptionObdCorrectionReduction},
    {kCmdValveOffWhilePetrolSilent, 0, 0x01, kOptionFlagsOffset, kOptionValveOffWhilePetrolSilent},
};

constexpr std::uint8_t kNeutralCorrection = 0x80;

}  // namespace

// Firmware 8.5 gives 0, 8.6 gives 2, and 8.7 or 9.0 gives 3; a major version below 8 counts as
// before 8.6.
std::size_t GasInjectionTimeLimitBytes(std::uint8_t major, std::uint8_t minor) {
  if (major < 8 || (major == 8 && minor < 6)) return kLimitBytesBefore86;
  if (major == 8 && minor == 6) return kLimitBytes86;
  return kLimitBytesFrom87;
}

protocol2::PayloadLengthFunction RequestPayloadLengthFor(std::uint8_t major, std::uint8_t minor) {
  switch (GasInjectionTimeLimitBytes(major, minor)) {
    case kLimitBytesBefore86:
      return &WithLimitBytes<kLimitBytesBefore86>;
    case kLimitBytes86:
      return &WithLimitBytes<kLimitBytes86>;
    default:
      return &WithLimitBytes<kLimitBytesFrom87>;
  }
}

// The image must already have its full 1567 bytes, since the indexing is unchecked and the last
// write goes to byte 1566. Bytes that generation 8 does not add keep their values.
void PutDefaultSettings(Bytes& image) {
  image[kLambdaThresholdOffset] = 23;      // 23 x 0.019607 = 0.45 V
  image[kHotStartTemperatureOffset] = 60;  // C
  const Bytes limit = {0, 40, 40};         // off; 40 C; 40 x 100 rpm
  std::copy(limit.begin(), limit.end(), image.begin() + kGasInjectionTimeLimitOffset);
  std::fill_n(image.begin() + kPressureCorrectionMapOffset, kPressureCorrectionMapBytes, kNeutralCorrection);
  // Anchor 0 is 30 (30 x 0.02 = 0.6 bar) and anchor 9 is 120 (2.4 bar), so the values fit a byte.
  for (std::size_t i = 0; i < kPressureCorrectionAnchorBytes; ++i) {
    // 0.6 bar on in steps of 0.2 bar, 0.02 bar a step.
    image[kPressureCorrectionMapOffset + kPressureCorrectionMapBytes + i] = static_cast<std::uint8_t>(30 + 10 * i);
  }
  image[kCalibrationManifoldPressureOffset] = 50;  // 0.50 bar
  image[kOptionFlagsOffset] = 0x00;
}

Bytes DefaultOpenLoopMap() {
  return Bytes(kOpenLoopMapBytes, kNeutralCorrection);
}

// For example, 0xA8 in byte 1 has bits 3, 5 and 7 set, which gives characteristics 11, 13 and 15.
Bytes DefaultCharacteristics() {
  // Characteristic 8 j + k in bit k of byte j.
  return Bytes{0x00, 0xA8, 0xEC, 0x77, 0x00};
}

// The span refers to a table with static storage, so callers may keep it for as long as the
// program runs.
std::span<const vexo2::ByteWrite> SettingByteWrites() {
  return kByteWrites;
}

std::span<const vexo2::BitWrite> SettingBitWrites() {
  return kBitWrites;
}

}  // namespace emulator::vexo8
