#pragma once

#include <cstddef>
#include <span>

#include "core/vexo/gen2/Placement.h"

// The memory image of a generation-2 controller (1021 bytes): an information
// part (firmware and bootloader identity, serial number, information area,
// start connection code, reset counter, error list) and a settings part laid
// out byte for byte as the data of the settings-block write, so an image's
// settings and a settings write are interchangeable.
namespace vexo::gen2 {

inline constexpr std::size_t kImageBytes = 1021;
inline constexpr std::size_t kSettingsBytes = 682;

// The block lengths; each block starts where the one before it ends, except
// the error list, which follows the start connection code by two bytes.
inline constexpr int kFirmwareBlockBytes = 12;
inline constexpr int kBootloaderBlockBytes = 14;
inline constexpr int kSerialNumberBytes = 16;
inline constexpr int kInformationAreaBytes = 255;
inline constexpr int kErrorListBytes = 40;

// The offsets every generation-2 decode sets before it reads a byte.
ImageBlockOffsets Gen2ImageBlockOffsets();

// Every placement of the image, in decoding order.
std::span<const Placement> MemoryImageTable();

// The bootloader block as the bootloader-information answer (command 8,
// sub-byte 8) carries it: offsets count from the answer data's first byte.
std::span<const Placement> BootloaderInfoTable();
inline constexpr std::size_t kBootloaderInfoBytes = 15;

}  // namespace vexo::gen2
