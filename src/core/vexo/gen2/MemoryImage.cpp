/*
 * Lays out the 1021-byte memory image as a table of placements, each relative to the start of its
 * block. Gen2ImageBlockOffsets supplies the block starts, so a row's place in the image is its
 * block start plus its own offset: the sensor-kind byte, settings offset 8, sits at 339 + 8 = 347.
 * MemoryImageTable returns all rows, and BootloaderInfoTable returns a slice of the same array, so
 * the bootloader layout is written down once. The slice depends on the firmware rows coming first
 * and the bootloader rows directly after them.
 */
#include "core/vexo/gen2/MemoryImage.h"

namespace vexo::gen2 {

namespace {
namespace memory_image_rows {

using enum ImageBlock;

// The position matters for parameters with two raw bytes, whose halves need not be neighbours.
// Parameter 103 has raw byte 1 at settings offset 2 and raw byte 0 at offset 677, so both rows
// must be decoded before its value is complete.
constexpr Placement Byte(ImageBlock block, std::uint16_t offset, std::uint16_t number, std::uint16_t position = 0) {
  return {block, offset, number, PlaceOp::kBytes, position, 1, 0};
}
// `count` bytes to raw positions 0 on, in order.
constexpr Placement Run(ImageBlock block, std::uint16_t offset, std::uint16_t number, std::uint16_t count) {
  // The run covers offset to offset + count - 1, and the next row has to start after that: 256
  // bytes of parameter 405 from offset 35 end at 290, and the flag byte follows at 291.
  return {block, offset, number, PlaceOp::kBytes, 0, count, 0};
}
// Here the position is a bit number in the raw value, not a byte index as in Byte and Run. The
// mask selects the source bit independently of it: mask 0x02 with position 1 keeps the bit in
// place, while mask 0x80 with position 0 turns the top bit into a plain 0 or 1 flag.
constexpr Placement Bit(ImageBlock block, std::uint16_t offset, std::uint16_t number, std::uint8_t mask,
                        std::uint16_t position = 0) {
  return {block, offset, number, PlaceOp::kBit, position, 1, mask};
}
// The mask is 0 because the source byte has no say in the result. With the sensor-kind byte at
// 0xFE, six of these rows clear raw bits 7 to 2 and the two Bit rows add 1 and 0, giving kind 2.
constexpr Placement ZeroBit(ImageBlock block, std::uint16_t offset, std::uint16_t number, std::uint16_t position) {
  return {block, offset, number, PlaceOp::kZeroBit, position, 1, 0};
}
// The four little-endian bytes of the working-time counter behind `number`.
constexpr Placement Counter(std::uint16_t offset, std::uint16_t number) {
  // The block is fixed because all five counters sit at the head of the information area. They
  // fill offsets 0 to 19, so the first time record starts at 20.
  return {kInformationArea, offset, number, PlaceOp::kCounter, 0, 4, 0};
}

// These two count table rows, not bytes. They equal the block lengths because each row of the two
// blocks places a single byte; a row added to either block has to be counted here, or the
// static_assert below fails to compile.
constexpr std::size_t kFirmwareRows = 12;
constexpr std::size_t kBootloaderRows = 14;

// clang-format off
constexpr Placement kImage[] = {
    // Firmware identity; the build year is stored high byte first.
    Byte(kFirmware, 0, 41), Byte(kFirmware, 1, 42), Byte(kFirmware, 2, 37), Byte(kFirmware, 3, 36),
    Byte(kFirmware, 4, 35, 1), Byte(kFirmware, 5, 35, 0), Byte(kFirmware, 6, 38), Byte(kFirmware, 7, 39),
    Byte(kFirmware, 8, 40), Byte(kFirmware, 9, 30), Byte(kFirmware, 10, 31), Byte(kFirmware, 11, 32),
    // Bootloader identity, the same way, then the cylinder variant and the
    // lowest PC-program version the firmware needs.
    Byte(kBootloader, 0, 56), Byte(kBootloader, 1, 57), Byte(kBootloader, 2, 52), Byte(kBootloader, 3, 51),
    Byte(kBootloader, 4, 50, 1), Byte(kBootloader, 5, 50, 0), Byte(kBootloader, 6, 53), Byte(kBootloader, 7, 54),
    Byte(kBootloader, 8, 55), Byte(kBootloader, 9, 45), Byte(kBootloader, 10, 46), Byte(kBootloader, 11, 47),
    Byte(kBootloader, 12, 48), Byte(kBootloader, 13, 58),
    Run(kSerialNumber, 0, 13, 16),
    // The information area, as the information-area request carries it.
    Counter(0, 600), Counter(4, 601), Counter(8, 602), Counter(12, 603), Counter(16, 604),
    Run(kInformationArea, 20, 610, 11), Run(kInformationArea, 31, 611, 11), Run(kInformationArea, 42, 612, 11),
    Run(kInformationArea, 53, 613, 11), Run(kInformationArea, 64, 614, 11), Run(kInformationArea, 75, 615, 11),
    Run(kInformationArea, 86, 620, 11), Run(kInformationArea, 97, 621, 11), Run(kInformationArea, 108, 622, 11),
    Run(kInformationArea, 119, 623, 11), Run(kInformationArea, 130, 624, 11),
    Bit(kInformationArea, 141, 631, 0x02), Bit(kInformationArea, 141, 630, 0x01),
    Byte(kInformationArea, 142, 640),
    Byte(kStartConnectionCode, 0, 21),
    Byte(kResetCounter, 0, 15),
    Run(kErrorList, 0, 80, 40),
    // The settings part, in the order of the settings-block write.
    Byte(kSettings, 0, 101), Byte(kSettings, 1, 102), Byte(kSettings, 2, 103, 1), Byte(kSettings, 3, 104, 1),
    Byte(kSettings, 4, 150), Byte(kSettings, 5, 151), Byte(kSettings, 6, 152), Byte(kSettings, 7, 153),
    // The gas-level sensor kind uses two bits of its byte; the upper six are
    // taken as 0 whatever the controller holds there.
    ZeroBit(kSettings, 8, 160, 7), ZeroBit(kSettings, 8, 160, 6), ZeroBit(kSettings, 8, 160, 5),
    ZeroBit(kSettings, 8, 160, 4), ZeroBit(kSettings, 8, 160, 3), ZeroBit(kSettings, 8, 160, 2),
    Bit(kSettings, 8, 160, 0x02, 1), Bit(kSettings, 8, 160, 0x01, 0),
    Byte(kSettings, 9, 161), Byte(kSettings, 10, 162), Byte(kSettings, 11, 163), Byte(kSettings, 12, 164),
    Bit(kSettings, 13, 177, 0x80), Bit(kSettings, 13, 176, 0x40), Bit(kSettings, 13, 175, 0x20),
    Bit(kSettings, 13, 174, 0x10), Bit(kSettings, 13, 173, 0x08), Bit(kSettings, 13, 172, 0x04),
    Bit(kSettings, 13, 171, 0x02), Bit(kSettings, 13, 222, 0x01),
    Byte(kSettings, 14, 105), Byte(kSettings, 15, 106), Byte(kSettings, 16, 180), Byte(kSettings, 17, 181),
    Byte(kSettings, 18, 182), Byte(kSettings, 19, 107), Byte(kSettings, 20, 108), Byte(kSettings, 21, 109, 0),
    Byte(kSettings, 22, 110), Byte(kSettings, 23, 111), Byte(kSettings, 24, 112),
    Byte(kSettings, 25, 450), Byte(kSettings, 26, 451), Byte(kSettings, 27, 452), Byte(kSettings, 28, 453),
    Byte(kSettings, 29, 454), Byte(kSettings, 30, 455), Byte(kSettings, 31, 456), Byte(kSettings, 32, 457),
    Byte(kSettings, 33, 458), Byte(kSettings, 34, 459),
    Run(kSettings, 35, 405, 256),
    Bit(kSettings, 291, 224, 0x08), Bit(kSettings, 291, 170, 0x04), Bit(kSettings, 291, 221, 0x02),
    Bit(kSettings, 291, 220, 0x01),
    Byte(kSettings, 292, 115), Byte(kSettings, 293, 116), Byte(kSettings, 294, 109, 1),
    Byte(kSettings, 295, 300), Byte(kSettings, 296, 301), Byte(kSettings, 297, 302), Byte(kSettings, 298, 303),
    Byte(kSettings, 299, 304), Byte(kSettings, 300, 305), Byte(kSettings, 301, 306), Byte(kSettings, 302, 307),
    Byte(kSettings, 303, 117, 1), Byte(kSettings, 304, 118), Byte(kSettings, 305, 119), Byte(kSettings, 306, 120),
    Byte(kSettings, 307, 121),
    Run(kSettings, 308, 1210, 338), Run(kSettings, 646, 1211, 26), Run(kSettings, 672, 1215, 5),
    // The second bytes of the split engine speeds.
    Byte(kSettings, 677, 103, 0), Byte(kSettings, 678, 104, 0), Byte(kSettings, 679, 117, 0),
    Byte(kSettings, 680, 223), Byte(kSettings, 681, 226),
};
// clang-format on

static_assert(kImage[kFirmwareRows].number == 56 && kImage[kFirmwareRows + kBootloaderRows].number == 13,
              "the bootloader rows follow the firmware rows");

}  // namespace memory_image_rows
}  // namespace

// Each start is built from the one before, so changing a block length moves all later blocks. The
// results are 0, 12, 26, 42, 297, 298, 299 and 339.
ImageBlockOffsets Gen2ImageBlockOffsets() {
  ImageBlockOffsets offsets;
  offsets.firmware = 0;
  offsets.bootloader = offsets.firmware + kFirmwareBlockBytes;
  offsets.serial_number = offsets.bootloader + kBootloaderBlockBytes;
  offsets.information_area = offsets.serial_number + kSerialNumberBytes;
  offsets.start_connection_code = offsets.information_area + kInformationAreaBytes;
  offsets.reset_counter = offsets.start_connection_code + 1;
  // Skips two single bytes, the start connection code and the reset counter, which have no length
  // constants of their own.
  offsets.error_list = offsets.start_connection_code + 2;
  // Comes to 299 + 40 = 339; the 682 settings bytes from there end exactly at the image length of
  // 1021.
  offsets.settings = offsets.error_list + kErrorListBytes;
  return offsets;
}

std::span<const Placement> MemoryImageTable() {
  return memory_image_rows::kImage;
}

// The rows keep their kBootloader tag and block-relative offsets 0 to 13. In the whole image the
// same rows land at 12 to 25. The answer is 15 bytes long, so its last byte has no row.
std::span<const Placement> BootloaderInfoTable() {
  return std::span<const Placement>(memory_image_rows::kImage)
      .subspan(memory_image_rows::kFirmwareRows, memory_image_rows::kBootloaderRows);
}

}  // namespace vexo::gen2
