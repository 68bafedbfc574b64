/*
 * Maps the 68 bytes of a live-frame answer to model parameters, purely as data. The builders fill
 * in the Placement fields that are the same for all rows of their kind, and LiveFrameTable hands
 * out the finished table as a read-only view. Offsets 5 and 49 have no row, so the table takes
 * nothing from them.
 */
#include "core/vexo/gen2/LiveFrame.h"

namespace vexo::gen2 {

namespace {
namespace live_frame_rows {

// The position is the raw byte index within the parameter, 0 being the low byte. For parameter
// 1050 the frame bytes 0x01, 0x2C at offsets 40 and 41 go to raw positions 1 and 0, which is why
// its two rows carry descending positions.
constexpr Placement Byte(std::uint16_t offset, std::uint16_t number, std::uint16_t position = 0) {
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBytes, position, 1, 0};
}
// A 16-bit value low byte first: raw positions 0 and 1 in order.
constexpr Placement LowFirst(std::uint16_t offset, std::uint16_t number) {
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBytes, 0, 2, 0};
}
// The mask picks the source bit within the frame byte; the target position stays 0. Eight rows can
// therefore share one offset, as at byte 4, where mask 0x80 feeds 1068 and 0x01 feeds 1061.
constexpr Placement Bit(std::uint16_t offset, std::uint16_t number, std::uint8_t mask) {
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBit, 0, 1, mask};
}

// clang-format off
constexpr Placement kFrame[] = {
    Byte(0, 20),
    Bit(1, 1301, 0x04), Bit(1, 1300, 0x01),
    Bit(2, 1311, 0x20), Bit(2, 1312, 0x02), Bit(2, 1310, 0x01),
    Bit(3, 225, 0x01),
    Bit(4, 1068, 0x80), Bit(4, 1067, 0x40), Bit(4, 1066, 0x20), Bit(4, 1065, 0x10),
    Bit(4, 1064, 0x08), Bit(4, 1063, 0x04), Bit(4, 1062, 0x02), Bit(4, 1061, 0x01),
    LowFirst(6, 1001), LowFirst(8, 1002), LowFirst(10, 1003), LowFirst(12, 1004),
    LowFirst(14, 1005), LowFirst(16, 1006), LowFirst(18, 1007), LowFirst(20, 1008),
    LowFirst(22, 1021), LowFirst(24, 1022), LowFirst(26, 1023), LowFirst(28, 1024),
    LowFirst(30, 1025), LowFirst(32, 1026), LowFirst(34, 1027), LowFirst(36, 1028),
    // Engine speed (hundreds, then units) and the pressures, high byte first.
    Byte(38, 1030, 1), Byte(39, 1030, 0),
    Byte(40, 1050, 1), Byte(41, 1050, 0),
    Byte(42, 1051, 1), Byte(43, 1051, 0),
    Byte(44, 1110), Byte(45, 1111),
    Bit(46, 1507, 0x80), Bit(46, 1506, 0x40), Bit(46, 1505, 0x20), Bit(46, 1504, 0x10),
    Bit(46, 1503, 0x08), Bit(46, 1502, 0x04), Bit(46, 1501, 0x02), Bit(46, 1500, 0x01),
    Bit(47, 1511, 0x08), Bit(47, 1510, 0x04), Bit(47, 1509, 0x02), Bit(47, 1508, 0x01),
    Bit(48, 1528, 0x80), Bit(48, 1527, 0x40), Bit(48, 1526, 0x20), Bit(48, 1525, 0x10),
    Bit(48, 1524, 0x08), Bit(48, 1523, 0x04), Bit(48, 1522, 0x02), Bit(48, 1521, 0x01),
    Byte(50, 1080), Byte(51, 1090), Byte(52, 1100), Byte(53, 1040), Byte(54, 1041), Byte(55, 1070),
    // The two map-update records share their first byte.
    Byte(56, 1200, 0), Byte(56, 1202, 0),
    Byte(57, 1200, 1), Byte(58, 1200, 2), Byte(59, 1200, 3), Byte(60, 1200, 4), Byte(61, 1200, 5),
    Byte(62, 1202, 1), Byte(63, 1202, 2), Byte(64, 1202, 3), Byte(65, 1202, 4), Byte(66, 1202, 5),
    Bit(67, 1203, 0x02), Bit(67, 1201, 0x01),
};
// clang-format on

}  // namespace live_frame_rows
}  // namespace

std::span<const Placement> LiveFrameTable() {
  return live_frame_rows::kFrame;
}

}  // namespace vexo::gen2
