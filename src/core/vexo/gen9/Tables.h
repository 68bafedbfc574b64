#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/vexo/gen5/Tables.h"

// What a generation-9 controller adds to generation 8, as data: four
// injector types, three more masks of built-in injector characteristics
// (40 to 63) in a longer answer of command 118, and the highest injector-type
// code the firmware supports, read with command 125.
namespace vexo::gen9 {

inline constexpr double kModelVersion = 9.0;

// 2106 + j holds characteristics 40 + 8 j to 47 + 8 j, one raw bit each.
inline constexpr int kParFirstCharacteristicMask = 2106;
inline constexpr int kCharacteristicMasks = 3;
inline constexpr int kFirstCharacteristic = 40;
inline constexpr int kParMaxInjectorIndex = 2301;

// The answer of command 118 grows from 5 to 8 bytes.
inline constexpr int kCharacteristicBytes = 8;
// The request of the highest injector-type code: F0 7D 00.
inline constexpr std::uint8_t kCmdReadMaxInjectorIndex = 0x7D;
inline constexpr std::uint8_t kReadSubByte = 0x00;
inline constexpr int kMaxInjectorIndexBytes = 1;

// An injector-type byte the list does not hold reads -1.
inline constexpr double kUnknownInjectorType = -1.0;

// The four injector types generation 9 appends.
std::span<const gen5::ListEntry> ListEntries();

}  // namespace vexo::gen9
