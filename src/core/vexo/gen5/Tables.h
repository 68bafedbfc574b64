#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Placement.h"
#include "core/vexo/gen4/Tables.h"

// What a generation-5 controller adds to generation 4, as data: the OBD
// adaptation switch-on threshold with its write (command 85) and the
// substitute shown in its place on later firmware, the OBD open-loop flag of
// the live frame, one more settings byte and the new entries of three choice
// lists.
namespace vexo::gen5 {

inline constexpr double kModelVersion = 5.0;
inline constexpr std::uint8_t kThresholdCommand = 85;

inline constexpr int kParAdaptationThreshold = 730;
inline constexpr int kParAdaptationThresholdSubstitute = 731;
inline constexpr int kParObdOpenLoop = 686;

// The parameters generation 5 adds, in registration order. `written` says
// whether the command-85 request owns the parameter.
struct ParamRow {
  int number;
  const char* name;
  gen4::Kind kind;
  std::array<double, 5> args;
  bool written;
};
std::span<const ParamRow> ParamTable();

// An entry added to a choice list: raw code, value, the text shown as it is.
struct ListEntry {
  int number;
  std::uint8_t code;
  double value;
  const char* text;
};
// In the order they are added; a list's codes come before its texts.
std::span<const ListEntry> ListEntries();

// The settings block (command 26, and the image from offset 339) grows by
// the raw byte of 730 at its end.
inline constexpr std::size_t kSettingsBytes = 1008;
inline constexpr std::size_t kImageBytes = 1347;
std::span<const gen2::Item> SettingsBlockTail();
// Command 85 after the address byte.
std::span<const gen2::Item> ThresholdItems();
// Live-frame byte 69, mask 0x40: the open-loop flag.
std::span<const gen2::Placement> LiveFrameTable();

}  // namespace vexo::gen5
