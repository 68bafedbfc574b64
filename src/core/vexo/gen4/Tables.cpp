/*
 * Describes the generation-4 protocol as constant tables and hands each one out as a span. An item
 * list spells out bytes in wire order: constant bytes, parameter bytes and single bits, addressed
 * by parameter number. The model creates one object per packet row and later finds it by enum
 * value, so row order is part of the contract. Each parameter row names its owner packet or kNone.
 * The settings list serves both directions, building the write request and decoding the memory
 * image, while the frame tables map received bytes and bits to parameters.
 */
#include "core/vexo/gen4/Tables.h"

#include <iterator>

namespace vexo::gen4 {

namespace {

using gen2::Item;
using namespace gen2::item_builders;

namespace items {

// C is a constant byte, here the command, and B one raw byte of a parameter. The address byte is
// not listed, since ComposePackets puts it in front. A value of 1.5 in parameter 700, at 0.1 a
// count, goes out as address, 70, 15.
constexpr Item k70[] = {C(70), B(700)};
constexpr Item k71[] = {C(71), B(701)};
// All takes the parameter's whole raw image, so the request length follows the byte count in
// kParams: 256 bytes for 705 here, 61 for 706 in k75.
constexpr Item k72[] = {C(72), All(705)};
constexpr Item k73[] = {C(73), B(710)};
constexpr Item k74[] = {C(74), B(702)};
constexpr Item k75[] = {C(75), All(706)};
// Bits are laid from bit 7 down, so the seven constant bits push the switch into bit 0; with fewer
// of them it would land higher. k77 and k80 are built the same way.
constexpr Item k76[] = {C(76), O, O, O, O, O, O, O, Bit(715)};
constexpr Item k77[] = {C(77), O, O, O, O, O, O, O, Bit(720)};
constexpr Item k78[] = {C(78), B(723)};
// A command with a fixed argument: no parameter is read, and its row in kPackets is the one with
// modifies_settings false.
constexpr Item k79[] = {C(79), C(0xFF)};
constexpr Item k80[] = {C(80), O, O, O, O, O, O, O, Bit(725)};
// The highest number comes first, so 2018 takes bit 7 and 2011 bit 0: with 2011 and 2012 on, the
// byte is 0x03. kSettings uses the same order for its copy of this byte.
constexpr Item k81[] = {C(81), Bit(2018), Bit(2017), Bit(2016), Bit(2015), Bit(2014), Bit(2013), Bit(2012), Bit(2011)};
// Low byte first, since raw byte 1 is the high one. A value of 5000 at 10 a count is raw 500,
// 0x01F4, and goes out as 0xF4, 0x01.
constexpr Item k83[] = {C(83), B(721, 0), B(721, 1)};

// Offsets 0 to 681 are the generation-2 block, except bits 6 to 4 of
// offset 291; generation 4 appends offsets 682 to 1006.
// clang-format off
constexpr Item kSettings[] = {
    B(101),      B(102),      B(103, 1),   B(104, 1),   B(150),      B(151),      B(152),      B(153),
    Bit(160, 7), Bit(160, 6), Bit(160, 5), Bit(160, 4), Bit(160, 3), Bit(160, 2), Bit(160, 1), Bit(160, 0),
    B(161),      B(162),      B(163),      B(164),
    Bit(177),    Bit(176),    Bit(175),    Bit(174),    Bit(173),    Bit(172),    Bit(171),    Bit(222),
    B(105),      B(106),      B(180),      B(181),      B(182),      B(107),      B(108),      B(109, 0),
    B(110),      B(111),      B(112),
    B(450),      B(451),      B(452),      B(453),      B(454),      B(455),      B(456),      B(457),
    B(458),      B(459),      All(405),
    O,           Bit(725),    Bit(720),    Bit(715),    Bit(224),    Bit(170),    Bit(221),    Bit(220),
    B(115),      B(116),      B(109, 1),
    B(300),      B(301),      B(302),      B(303),      B(304),      B(305),      B(306),      B(307),
    B(117, 1),   B(118),      B(119),      B(120),      B(121),
    All(1210),   All(1211),   All(1215),   B(103, 0),   B(104, 0),   B(117, 0),   B(223),      B(226),
    // Generation 4.
    B(700),      B(701),      All(705),    B(710),      B(702),      All(706),    B(723),
    Bit(2018),   Bit(2017),   Bit(2016),   Bit(2015),   Bit(2014),   Bit(2013),   Bit(2012),   Bit(2011),
    B(721, 0),   B(721, 1),
};
// clang-format on

}  // namespace items

using enum Packet;

// ComposePackets takes the command byte from the item list, not from the second column, so the two
// must change together. There is no command 82, so a row's index cannot be derived from its
// command.
constexpr PacketSpec kPackets[] = {
    {kExtraInjectionCutOff, 70, true, items::k70},
    {kLeaningAfterStart, 71, true, items::k71},
    {kInjectionTimeAddresses, 72, true, items::k72},
    {kMaxLoadOnGas, 73, true, items::k73},
    {kLeaningAtHalfSequence, 74, true, items::k74},
    {kRpmAddresses, 75, true, items::k75},
    {kRpmFilter, 76, true, items::k76},
    {kAdaptation, 77, true, items::k77},
    {kLeaningOnPowerDrop, 78, true, items::k78},
    {kClearAdaptation, 79, false, items::k79},
    {kReducerTemperatureMap, 80, true, items::k80},
    {kInjectorBanks, 81, true, items::k81},
    {kPowerDropDuration, 83, true, items::k83},
};

// Guards GetPacket4, which uses the enum value as an index into the packets built from these rows.
// With two rows swapped, a parameter would be tied to the packet of another command.
constexpr bool PacketsFollowEnumOrder() {
  for (std::size_t i = 0; i < std::size(kPackets); ++i) {
    if (static_cast<std::size_t>(kPackets[i].id) != i) return false;
  }
  // The loop alone would accept a table that stops early. kPacketCount is the value of kNone, 13,
  // so thirteen rows are required.
  return std::size(kPackets) == kPacketCount;
}
static_assert(PacketsFollowEnumOrder(), "one row per packet, in Packet order");

// ComposePackets sets attempts and time-out when the value is 0 or more, so -1 leaves the packet's
// own default in place.
constexpr int kKeep = -1;
// In the length column a negative value makes the packet take its length from the answer. 0 is
// therefore a real length, used by kClearCodes.
constexpr int kLengthInAnswer = -1;
// Paired with 12 attempts in the probe rows, which adds up to 3 s of time-outs when the adapter
// stays silent.
constexpr int kProbeTimeoutMs = 250;
// The update request gets one attempt, so this single wait has to cover the adapter's whole answer
// time.
constexpr int kUpdateTimeoutMs = 30000;

// clang-format off
constexpr AdapterPacketSpec kAdapterPackets[] = {
//  packet,                         codes, sub,  data length,     attempts, time-out,         flag, duplicates
    {AdapterPacket::kClearCodes,    false, 4,    0,               kKeep,    kKeep,            0,    false},
    {AdapterPacket::kStoredCodes,   true,  3,    kLengthInAnswer, 3,        kKeep,            0,    false},
    {AdapterPacket::kPendingCodes,  true,  7,    kLengthInAnswer, 3,        kKeep,            0,    false},
    {AdapterPacket::kFreezeFrame,   false, 49,   kLengthInAnswer, 3,        kKeep,            0,    false},
    {AdapterPacket::kOpening,       true,  64,   kLengthInAnswer, kKeep,    kKeep,            1,    true},
    {AdapterPacket::kClosing,       true,  64,   kLengthInAnswer, kKeep,    kKeep,            0,    true},
    {AdapterPacket::kIdentity,      false, 125,  3,               3,        kKeep,            0,    false},
    {AdapterPacket::kIdentityProbe, false, 125,  3,               12,       kProbeTimeoutMs,  0,    false},
    {AdapterPacket::kProbe,         false, 126,  kLengthInAnswer, 1,        kKeep,            0,    false},
    {AdapterPacket::kSecondProbe,   false, 126,  kLengthInAnswer, 12,       kProbeTimeoutMs,  0,    false},
    {AdapterPacket::kUpdateRequest, false, 127,  1,               1,        kUpdateTimeoutMs, 0,    false},
};
// clang-format on
static_assert(std::size(kAdapterPackets) == kAdapterPacketCount);

using enum Kind;

// The fuel trims: raw 128 is 0 %; 0.7812 exactly, not 0.78125.
constexpr std::array<double, 5> kTrim = {-100, 100, 0.7812, -99.9936};
// Leaning: raw 0 is 100 %, each count 0.7812 % less.
constexpr std::array<double, 5> kLeaning = {0, 100, -0.7812, 100};

// clang-format off
constexpr ParamRow kParams[] = {
    {650, "Par_OBD_NTC_MILStatus", kBit, {}, kNone},
    {651, "Par_OBD_NTC_IloscBledow", kBitCount, {7, 0, 128, 1, 0}, kNone},
    {653, "Par_OBD_SFTB1", kByteWithOffset, kTrim, kNone},
    {654, "Par_OBD_LFTB1", kByteWithOffset, kTrim, kNone},
    {655, "Par_OBD_Obroty", kWord, {0, 20000, 0.25}, kNone},
    {660, "Par_OBD_SFTB2", kByteWithOffset, kTrim, kNone},
    {661, "Par_OBD_LFTB2", kByteWithOffset, kTrim, kNone},
    {665, "Par_OBD_KorekcjaWypadkowaB1", kByteWithOffset, kTrim, kNone},
    {666, "Par_OBD_KorekcjaWypadkowaB2", kByteWithOffset, kTrim, kNone},
    {680, "Par_OBD_Aktywne", kBit, {}, kNone},
    {681, "Par_OBD_NowaRamka", kBit, {}, kNone},
    {682, "Par_OBD_BrakMozliwosciPolaczenia", kBit, {}, kNone},
    {683, "Par_OBD_wTrakcieLaczenia", kBit, {}, kNone},
    {684, "Par_OBD_WymaganaAktualizacjaFirmwareAdaptera", kBit, {}, kNone},
    {700, "Par_ProgObcinaniaDotryskow", kByte, {0, 5.0, 0.1}, kExtraInjectionCutOff},
    {701, "Par_ZubozeniePoRozruchu", kByteWithOffset, kLeaning, kLeaningAfterStart},
    {702, "Par_ZubozeniePrzyPolsekwencji", kByteWithOffset, {0, 50, -0.7812, 100}, kLeaningAtHalfSequence},
    {705, "Par_TabAdrMapyKorekcjiWtr", kBytes, {256, 0, 1.0, 0, 25}, kInjectionTimeAddresses},
    {706, "Par_TabAdrMapyKorekcjiObr", kBytes, {61, 0, 1.0 / 13, 0, 12}, kRpmAddresses},
    {710, "Par_MaxObciazenieNaGazie", kByteWithOffset, {0, 100, 1.0, 0}, kMaxLoadOnGas},
    {715, "Par_StanFiltruObrotow_Wlaczony", kSwitch, {}, kRpmFilter},
    {719, "Par_Silnik_WskaznikObciazeniaSilnika", kByte, {0, 255, 1}, kNone},
    {720, "Par_Sterownik_StanAdaptacji_Wlaczony", kSwitch, {}, kAdaptation},
    {721, "Par_CzasTrwaniaZubozeniaOdNaglegoSpadkuMocy", kWord, {0, 650000, 10}, kPowerDropDuration},
    {723, "Par_ZubozenieOdNaglegoSpadkuMocy", kByteWithOffset, kLeaning, kLeaningOnPowerDrop},
    {725, "Par_MapaKorekcjaOdTempRedWlaczona", kSwitch, {}, kReducerTemperatureMap},
    {740, "Par_MapaKorekcjiOBD_MinObroty", kByte, {0, 6000, 100}, kNone},
    {741, "Par_MapaKorekcjiOBD_MaxObroty", kByte, {0, 6000, 100}, kNone},
    {742, "Par_MapaKorekcjiOBD_KrokObrotow", kByte, {0, 6000, 100}, kNone},
    {745, "Par_MapaKorekcjiOBD_MinCisnienie", kByte, {0, 255, 1}, kNone},
    {746, "Par_MapaKorekcjiOBD_MaxCisnienie", kByte, {0, 255, 1}, kNone},
    {747, "Par_MapaKorekcjiOBD_KrokCisnienia", kByte, {0, 255, 1}, kNone},
    {750, "Par_MapaKorekcjiOBD_Bank1", kBytes, {240, -99.9936, 0.7812, -100, 100}, kNone},
    {751, "Par_MapaKorekcjiOBD_Bank2", kBytes, {240, -99.9936, 0.7812, -100, 100}, kNone},
    {800, "Par_Sterownik_SFTB1", kByteWithOffset, kTrim, kNone},
    {801, "Par_Sterownik_LFTB1", kByteWithOffset, kTrim, kNone},
    {803, "Par_Sterownik_SFTB2", kByteWithOffset, kTrim, kNone},
    {804, "Par_Sterownik_LFTB2", kByteWithOffset, kTrim, kNone},
    {2011, "Par_Wtrysk_WtryskiwaczeGazoweBank1", kBit, {}, kInjectorBanks},
    {2012, "Par_Wtrysk_WtryskiwaczeGazoweBank2", kBit, {}, kInjectorBanks},
    {2013, "Par_Wtrysk_WtryskiwaczeGazoweBank3", kBit, {}, kInjectorBanks},
    {2014, "Par_Wtrysk_WtryskiwaczeGazoweBank4", kBit, {}, kInjectorBanks},
    {2015, "Par_Wtrysk_WtryskiwaczeGazoweBank5", kBit, {}, kInjectorBanks},
    {2016, "Par_Wtrysk_WtryskiwaczeGazoweBank6", kBit, {}, kInjectorBanks},
    {2017, "Par_Wtrysk_WtryskiwaczeGazoweBank7", kBit, {}, kInjectorBanks},
    {2018, "Par_Wtrysk_WtryskiwaczeGazoweBank8", kBit, {}, kInjectorBanks},
    {2100, "Par_AdapterOBD_TypUrzadzenia", kAdapterType, {}, kNone},
    {2110, "Par_AdapterOBD_WersjaMajor", kByte, {0, 255, 1}, kNone},
    {2111, "Par_AdapterOBD_WersjaMinor", kByte, {0, 255, 1}, kNone},
    {2112, "Par_AdapterOBD_WersjaPCB", kByte, {0, 255, 1}, kNone},
};
// clang-format on
static_assert(std::size(kParams) == 50, "generation 4 adds fifty parameters");

using gen2::ImageBlock;
using gen2::Placement;
using gen2::PlaceOp;

// Maps one frame byte to raw byte `position` of a parameter. With kAbsolute the offset counts from
// the start of the frame.
constexpr Placement Byte(std::uint16_t offset, std::uint16_t number, std::uint16_t position = 0) {
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBytes, position, 1, 0};
}
// `mask` selects the bit in the frame byte, `position` the bit in the parameter's raw value. They
// need not match: mask 0x20 in byte 69 feeds bit 0 of parameter 684.
constexpr Placement BitAt(std::uint16_t offset, std::uint16_t number, std::uint8_t mask, std::uint16_t position = 0) {
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBit, position, 1, mask};
}

// clang-format off
constexpr Placement kFrame[] = {
    Byte(68, 719),
    BitAt(69, 684, 0x20), BitAt(69, 683, 0x10), BitAt(69, 682, 0x08), BitAt(69, 681, 0x02), BitAt(69, 680, 0x01),
    Byte(77, 800), Byte(78, 801), Byte(79, 803), Byte(80, 804),
};
// Byte 70 holds a flag in bit 7 and a count in the other seven: 0x83 sets 650 and gives 651 the
// value 3. Parameter 655 arrives low byte first: 0x80 at 75 and 0x0C at 76 make 0x0C80, 3200
// counts of 0.25, or 800.
constexpr Placement kObdFrame[] = {
    BitAt(70, 650, 0x80),
    BitAt(70, 651, 0x40, 6), BitAt(70, 651, 0x20, 5), BitAt(70, 651, 0x10, 4), BitAt(70, 651, 0x08, 3),
    BitAt(70, 651, 0x04, 2), BitAt(70, 651, 0x02, 1), BitAt(70, 651, 0x01, 0),
    Byte(71, 653), Byte(72, 654), Byte(73, 660), Byte(74, 661),
    Byte(75, 655, 0), Byte(76, 655, 1),
};
// clang-format on

}  // namespace

// The arrays behind these spans have static storage, so a span stays valid for the life of the
// program.
std::span<const PacketSpec> PacketTable() {
  return kPackets;
}

// Rows must stay in AdapterPacket order, because GetAdapterPacketPtr indexes by enum value; the
// assertion on this table compares the row count alone.
std::span<const AdapterPacketSpec> AdapterPacketTable() {
  return kAdapterPackets;
}

// Row order becomes the creation order in TVexo_v4 and, reversed, the order of destruction.
std::span<const ParamRow> ParamTable() {
  return kParams;
}

// Inserting or resizing an item moves everything behind it in both the write request and the
// image. The sizes in the header must follow: 339 bytes before the block plus its 1007 give the
// 1346 of kImageBytes.
std::span<const gen2::Item> SettingsBlockItems() {
  return items::kSettings;
}

// Mask 0x04 of byte 69 is mapped to no parameter, and bytes 70 to 76 are left to
// ObdLiveFrameTable.
std::span<const gen2::Placement> LiveFrameTable() {
  return kFrame;
}

// Kept apart from kFrame so that a caller can leave these rows out and still read the adapter
// status in byte 69.
std::span<const gen2::Placement> ObdLiveFrameTable() {
  return kObdFrame;
}

}  // namespace vexo::gen4
