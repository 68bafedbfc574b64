#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Placement.h"
#include "core/vexo/gen5/Tables.h"

// What a generation-6 controller adds to generation 5, as data: the
// lambda-probe emulation (switch and threshold, command 88), the target
// resulting OBD correction of each bank (command 89, also answered by the
// calibration-result request, command 2), the accepted correction range of
// each bank worked out on the PC, the no-loop-information flag of the live
// frame, four injector types and the three settings bytes and one bit that
// make the image 1350 bytes long.
namespace vexo::gen6 {

inline constexpr double kModelVersion = 6.0;

inline constexpr int kParNoLoopInformation = 687;
inline constexpr int kParEmulationOn = 900;
inline constexpr int kParEmulationThreshold = 901;
inline constexpr int kParTargetCorrectionBank1 = 910;
inline constexpr int kParTargetCorrectionBank2 = 911;
inline constexpr int kParAcceptedMinBank1 = 914;
inline constexpr int kParAcceptedMaxBank1 = 915;
inline constexpr int kParAcceptedMinBank2 = 916;
inline constexpr int kParAcceptedMaxBank2 = 917;

enum class Packet : std::uint8_t {
  kEmulation,         // 88
  kTargetCorrection,  // 89
  kNone,              // no owner packet
};
inline constexpr std::size_t kPacketCount = static_cast<std::size_t>(Packet::kNone);

enum class Kind : std::uint8_t {
  kBit,              // -
  kSwitch,           // -: "ParCustom2_No" for 0, "ParCustom3_Yes" for 1
  kByteWithOffset,   // min, max, resolution, offset
  kLambdaThreshold,  // min, max, resolution: the saturating threshold kind
};

struct ParamRow {
  int number;
  const char* name;
  Kind kind;
  std::array<double, 4> args;
  Packet owner;
};
// In registration order.
std::span<const ParamRow> ParamTable();

// The injector types generation 6 adds (codes, then texts).
std::span<const gen5::ListEntry> ListEntries();

// Requests after the address byte, command included.
std::span<const gen2::Item> EmulationItems();
std::span<const gen2::Item> TargetCorrectionItems();

// The settings block of generation 6 (1011 bytes): generation 5's, with the
// emulation switch in bit 7 of byte 291 (a constant 0 before) and 901, 910
// and 911 after 730.
inline constexpr std::size_t kSettingsBytes = 1011;
inline constexpr std::size_t kImageBytes = 1350;
std::span<const gen2::Item> SettingsBlockItems();
// What generation 6 reads from the image beyond generation 5.
std::span<const gen2::Placement> ImageTable();
// Live-frame byte 69, mask 0x80: no loop information.
std::span<const gen2::Placement> LiveFrameTable();

// The calibration-result request (command 2) answers the two target
// corrections.
inline constexpr int kCalibrationResultBytes = 2;

}  // namespace vexo::gen6
