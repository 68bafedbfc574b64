#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "emulator/Bytes.h"

// Where a generation-2 controller keeps what: its memory image (which later
// generations extend at the end), its live frame and its bootloader record,
// the commands it answers, and where each settings write lands in the image.
namespace emulator::vexo2 {

// Commands.
inline constexpr std::uint8_t kCmdLiveFrame = 0x01;
inline constexpr std::uint8_t kCmdInjectorActivity = 0x03;
inline constexpr std::uint8_t kCmdAbortCalibration = 0x05;
inline constexpr std::uint8_t kCmdBootloaderInfo = 0x08;
inline constexpr std::uint8_t kCmdMemoryImage = 0x0C;
inline constexpr std::uint8_t kCmdClearErrors = 0x10;
inline constexpr std::uint8_t kCmdSettingsBlock = 0x1A;
inline constexpr std::uint8_t kCmdFactorySettings = 0x26;
inline constexpr std::uint8_t kCmdInformationArea = 0x3B;
// Calibration: end (with the results), values (reference time, hysteresis,
// multiplier), start.
inline constexpr std::uint8_t kCmdEndCalibration = 0x02;
inline constexpr std::uint8_t kCmdCalibrationValues = 0x19;
inline constexpr std::uint8_t kCmdStartCalibration = 0x25;

// Sub-bytes.
inline constexpr std::uint8_t kSubLiveFrame = 0x01;
inline constexpr std::uint8_t kSubImage = 0x00;            // memory image, abort calibration
inline constexpr std::uint8_t kSubImageKeepResets = 0x01;  // memory image read again during a connection
inline constexpr std::uint8_t kSubBootloaderInfo = 0x08;
inline constexpr std::uint8_t kSubClearErrors = 0x00;

// The memory image of generation 2.
inline constexpr std::size_t kImageBytes = 1021;
inline constexpr std::size_t kFirmwareMajorOffset = 0;
inline constexpr std::size_t kFirmwareMinorOffset = 1;
inline constexpr std::size_t kFirmwareModelOffset = 9;
inline constexpr std::size_t kFirmwareTypeOffset = 10;
inline constexpr std::size_t kFirmwareBoardOffset = 11;
inline constexpr std::size_t kBootloaderBlockOffset = 12;
inline constexpr std::size_t kBootloaderBlockBytes = 14;
inline constexpr std::size_t kSerialNumberOffset = 26;
inline constexpr std::size_t kSerialNumberBytes = 16;
inline constexpr std::size_t kInformationAreaOffset = 42;
inline constexpr std::size_t kInformationAreaBytes = 255;
// The part of the information area that the tool holds values for and
// writes back with every information-area request: counters, time records,
// the service bits and the brand code. The rest of its request is padding.
inline constexpr std::size_t kInformationDataBytes = 143;
inline constexpr std::size_t kStartConnectionCodeOffset = 297;
inline constexpr std::size_t kResetCounterOffset = 298;
inline constexpr std::size_t kErrorListOffset = 299;
inline constexpr std::size_t kErrorListBytes = 40;
inline constexpr std::uint8_t kErrorListEnd = 0xFF;  // at position 0: no error recorded
inline constexpr std::size_t kSettingsOffset = 339;
inline constexpr std::size_t kSettingsBytes = 682;

// The live frame.
inline constexpr std::size_t kLiveFrameBytes = 68;
inline constexpr std::size_t kLiveConnectionCodeOffset = 0;
inline constexpr std::size_t kLiveValveOffset = 2;
inline constexpr std::uint8_t kLiveValveMask = 0x01;
inline constexpr std::size_t kLiveInjectorActivityOffset = 4;
// The error flags read "no error" when their bit is set.
struct LiveErrorByte {
  std::size_t offset;
  std::uint8_t mask;
};
inline constexpr LiveErrorByte kLiveErrorBytes[] = {{46, 0xFF}, {47, 0x0F}, {48, 0xFF}};

// The bootloader's record (command 8, sub-byte 8): the image's bootloader
// block and one spare byte.
inline constexpr std::size_t kBootloaderInfoBytes = 15;

// Memory image length of each generation's identification answer; throws
// std::invalid_argument outside 2..9.
std::size_t ImageBytes(int generation);

// A plausible controller of the generation: firmware `major`.`minor`, a
// VEXO-614 on board 5, empty time records and error list, 4 cylinders,
// multiplier 1.00 everywhere, no corrections; later generations' own part of
// the image is zero.
Bytes DefaultImage(int generation, std::uint8_t major, std::uint8_t minor);
// Engine idling on petrol with ignition on, no errors; byte 0 (the connection
// code) is always answered from the image's start connection code.
Bytes DefaultLiveFrame();
// The bootloader record of a default image.
Bytes DefaultBootloaderInfo();

// A single-setting write: payload bytes [payload_offset, +bytes) land at
// image offset `image_offset`.
struct ByteWrite {
  std::uint8_t command;
  std::uint8_t payload_offset;
  std::uint16_t image_offset;
  std::uint16_t bytes;
};
// A single-bit write: bit `payload_mask` of payload byte `payload_byte` sets
// or clears bit `image_mask` of the image byte.
struct BitWrite {
  std::uint8_t command;
  std::uint8_t payload_byte;
  std::uint8_t payload_mask;
  std::uint16_t image_offset;
  std::uint8_t image_mask;
};
std::span<const ByteWrite> SettingByteWrites();
std::span<const BitWrite> SettingBitWrites();

}  // namespace emulator::vexo2
