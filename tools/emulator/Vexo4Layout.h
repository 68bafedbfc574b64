#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "emulator/Vexo2Layout.h"

// What a generation-4 controller adds to the generation-2 layout: a
// 1346-byte image whose settings part (1007 bytes) grows at its end, an
// 81-byte live frame with the OBD adapter's values, the new settings writes
// and the requests relayed to the OBD adapter.
namespace emulator::vexo4 {

inline constexpr std::size_t kImageBytes = 1346;
inline constexpr std::size_t kSettingsBytes = 1007;
inline constexpr std::size_t kLiveFrameBytes = 81;
// The relayed adapter request, 'R'.
inline constexpr std::uint8_t kCmdAdapter = 0x52;
inline constexpr std::uint8_t kCmdClearAdaptation = 0x4F;

// Request header of a relayed adapter request after the length field:
// command, 1, time-out (2 bytes), header flag, sub-command.
inline constexpr std::size_t kAdapterCommandOffset = 2;     // in the payload
inline constexpr std::size_t kAdapterFlagOffset = 6;        // in the payload
inline constexpr std::size_t kAdapterSubCommandOffset = 7;  // in the payload
inline constexpr std::size_t kAdapterHeaderPayloadBytes = 8;

// Live frame offsets of the OBD values.
inline constexpr std::size_t kLiveEngineLoadOffset = 68;
inline constexpr std::size_t kLiveObdStatusOffset = 69;
inline constexpr std::size_t kLiveObdCodesOffset = 70;
inline constexpr std::size_t kLiveTrimsOffset = 71;
inline constexpr std::size_t kLiveObdRpmOffset = 75;
inline constexpr std::size_t kLiveControllerTrimsOffset = 77;

// Payload lengths of every request a generation-4 controller knows.
std::optional<std::size_t> RequestPayloadLength(std::uint8_t command);

// A generation-4 image of firmware `major`.`minor`: the generation-2
// default, the generation-4 settings all zero (the same image the
// recognition scripts answer with).
Bytes DefaultImage(std::uint8_t major, std::uint8_t minor);
// The generation-2 default frame, then no OBD link, neutral trims.
Bytes DefaultLiveFrame();

std::span<const vexo2::ByteWrite> SettingByteWrites();
std::span<const vexo2::BitWrite> SettingBitWrites();

}  // namespace emulator::vexo4
