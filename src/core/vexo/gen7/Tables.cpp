/*
 * Holds the generation-7 request, parameter and live-frame data as compile-time arrays and hands
 * them out as spans over static storage, so a caller may keep a view for the life of the program.
 * Request items stand in wire order without the address byte and refer to parameters by number.
 * Packet rows join those items to an answer length and a handler, and parameter rows name their
 * owner packet by enumerator. Placements map offsets of the 80-byte live frame to raw positions of
 * parameters. The order of the packet rows also matters, because it doubles as the index of the
 * request.
 */
#include "core/vexo/gen7/Tables.h"

#include <iterator>

namespace vexo::gen7 {

namespace {

using gen2::Item;
using namespace gen2::item_builders;

namespace items {

// A bracketed request byte: seven constant 0 bits, then the parameter's bit
// as bit 0.
constexpr Item kReadPetrolMap[] = {C(0x5A), C(0x01)};
// Both map reads share command 0x5A (90) and differ in the second byte, 1 for petrol and 2 for
// gas. The writes below have a command of their own for each fuel, so they carry no selector.
constexpr Item kReadGasMap[] = {C(0x5A), C(0x02)};
constexpr Item kWritePetrolMap[] = {C(0x5B), All(kParPetrolMap3D)};
constexpr Item kWriteGasMap[] = {C(0x5C), All(kParGasMap3D)};
constexpr Item kReadRpmCorrectionMap[] = {C(0x5D)};
constexpr Item kReadLockMap[] = {C(0x5E)};
// The lock map has 338 bits, which need 43 bytes: 42 bytes hold 336 bits and the last two spill
// into one more.
constexpr Item kWriteLockMap[] = {C(0x5F), All(kParAdaptationLocks)};
constexpr Item kReducerEmptyingPressure[] = {C(0x61), B(kParReducerEmptyingPressure)};
// The byte counts steps of 100, as the parameter row sets it, so 2500 goes out as 25.
constexpr Item kObdAdaptationRpm[] = {C(0x62), B(kParObdAdaptationRpm)};
// The item count must stay at eight after the command: seven O items and one Bit fill exactly one
// byte, 0x01 when the raw bit is set. One item fewer would leave the byte incomplete.
constexpr Item kWankelEngine[] = {C(0x63), O, O, O, O, O, O, O, Bit(kParWankelEngine)};
// One step is 0.78125 with no offset, so a raw byte of 8 stands for 6.25.
constexpr Item kMinDeviationFor3D[] = {C(0x64), B(kParMinDeviationFor3D)};
constexpr Item kReducerEmptyingIntensity[] = {C(0x65), B(kParReducerEmptyingIntensity)};
constexpr Item kCamshaftPulses[] = {C(0x66), O, O, O, O, O, O, O, Bit(kParCamshaftPulses)};
constexpr Item kCamshaftPulsesPerRev[] = {C(0x67), B(kParCamshaftPulsesPerRevolution)};
constexpr Item kInverseObdCorrection[] = {C(0x68), O, O, O, O, O, O, O, Bit(kParInverseObdCorrection)};
constexpr Item kReadAdaptationPressures[] = {C(0x69), C(0x00)};
constexpr Item kMaxFailureStarts[] = {C(0x6A), C(0x00), B(kParMaxFailureStarts)};
// Differs from kMaxFailureStarts in the sub-byte alone. The limit parameter travels in both, so
// clearing the counter also writes the current limit again.
constexpr Item kResetFailureStarts[] = {C(0x6A), C(0x01), B(kParMaxFailureStarts)};
constexpr Item kReadFailureStarts[] = {C(0x6B), C(0x00)};
constexpr Item kObdAdaptationInOpenLoop[] = {C(0x6C), O, O, O, O, O, O, O, Bit(kParObdAdaptationInOpenLoop)};
constexpr Item kAdaptationLedOff[] = {C(0x6D), O, O, O, O, O, O, O, Bit(kParAdaptationAssistantLedOff)};
constexpr Item kReadLevelSensor[] = {C(0x6E), C(0x00)};

// Bit 2 the assistant (inverted), bit 1 the 3-D adaptation, bit 0 the
// generation-4 adaptation.
constexpr Item kAdaptationSwitch[] = {C(77),   O, O, O, O, O, Bit(kParAdaptationAssistantOn), Bit(kParAdaptation3DOn),
                                      Bit(720)};

// Image offsets 1350 to 1428. The flag byte 1393: 0x80 a constant 0, then
// 815, 813, 1357, 1336, 1333, 1326 and 1232 in bit 0.
// clang-format off
constexpr Item kSettingsTail[] = {
    All(kParAdaptationLocks),
    O, Bit(kParAdaptationAssistantLedOff), Bit(kParAdaptationAssistantOn), Bit(kParObdAdaptationInOpenLoop),
    Bit(kParInverseObdCorrection), Bit(kParCamshaftPulses), Bit(kParWankelEngine), Bit(kParAdaptation3DOn),
    B(kParSpare), B(kParReducerEmptyingPressure), B(kParObdAdaptationRpm), B(kParMinDeviationFor3D),
    B(kParReducerEmptyingIntensity), B(kParCamshaftPulsesPerRevolution),
    B(kParSpare0), B(kParSpare1), B(kParSpare2), B(kParSpare3),
    B(kParMaxFailureStarts),
    All(kParMinManifoldPressure), All(kParMaxManifoldPressure),
};
// clang-format on

}  // namespace items

using enum Packet;
using enum AnswerHandler;

// Zero is a marker rather than a length: TVexo_v7::ComposePackets skips SetDataLength for it, and
// the packet keeps the length it was created with.
constexpr int kWrite = 0;
constexpr int kMapBytes = static_cast<int>(kMapImageBytes);

// clang-format off
constexpr PacketSpec kPackets[] = {
//  packet,                     settings, answer data,                                     handler,             items
    {kReadPetrolMap,            false, kMapBytes,                                          kPetrolMap3D,        items::kReadPetrolMap},
    {kReadGasMap,               false, kMapBytes,                                          kGasMap3D,           items::kReadGasMap},
    {kWritePetrolMap,           true,  kWrite,                                             kNoHandler,          items::kWritePetrolMap},
    {kWriteGasMap,              true,  kWrite,                                             kNoHandler,          items::kWriteGasMap},
    {kReadRpmCorrectionMap,     false, static_cast<int>(kRpmCorrectionMapBytes),           kRpmCorrectionMap,   items::kReadRpmCorrectionMap},
    {kReadLockMap,              false, static_cast<int>(kLockMapBytes),                    kAdaptationLockMap,  items::kReadLockMap},
    {kWriteLockMap,             true,  kWrite,                                             kNoHandler,          items::kWriteLockMap},
    {kReducerEmptyingPressure,  true,  kWrite,                                             kNoHandler,          items::kReducerEmptyingPressure},
    {kObdAdaptationRpm,         true,  kWrite,                                             kNoHandler,          items::kObdAdaptationRpm},
    {kWankelEngine,             true,  kWrite,                                             kNoHandler,          items::kWankelEngine},
    {kMinDeviationFor3D,        true,  kWrite,                                             kNoHandler,          items::kMinDeviationFor3D},
    {kReducerEmptyingIntensity, true,  kWrite,                                             kNoHandler,          items::kReducerEmptyingIntensity},
    {kCamshaftPulses,           true,  kWrite,                                             kNoHandler,          items::kCamshaftPulses},
    {kCamshaftPulsesPerRev,     true,  kWrite,                                             kNoHandler,          items::kCamshaftPulsesPerRev},
    {kInverseObdCorrection,     true,  kWrite,                                             kNoHandler,          items::kInverseObdCorrection},
    {kReadAdaptationPressures,  false, static_cast<int>(kAdaptationPressureBytes),         kAdaptationPressure, items::kReadAdaptationPressures},
    {kMaxFailureStarts,         true,  kWrite,                                             kNoHandler,          items::kMaxFailureStarts},
    {kResetFailureStarts,       true,  kWrite,                                             kNoHandler,          items::kResetFailureStarts},
    {kReadFailureStarts,        false, static_cast<int>(kFailureStartsBytes),              kFailureStarts,      items::kReadFailureStarts},
    {kObdAdaptationInOpenLoop,  true,  kWrite,                                             kNoHandler,          items::kObdAdaptationInOpenLoop},
    {kAdaptationLedOff,         true,  kWrite,                                             kNoHandler,          items::kAdaptationLedOff},
    {kReadLevelSensor,          false, static_cast<int>(kLevelSensorBytes),                kLevelSensor,        items::kReadLevelSensor},
};
// clang-format on

constexpr bool PacketsFollowEnumOrder() {
  // Catches swapped, repeated or misplaced rows, since the row at index i must carry the
  // enumerator whose value is i.
  for (std::size_t i = 0; i < std::size(kPackets); ++i) {
    if (static_cast<std::size_t>(kPackets[i].id) != i) return false;
  }
  // The loop alone accepts a table that is cut short or runs on. Without the last row, indices 0
  // to 20 would still match, and it is this comparison of 21 with 22 that fails.
  return std::size(kPackets) == kPacketCount;
}
// TVexo_v7 creates its packets in row order and looks them up by enumerator value. With two rows
// swapped, a lookup would return the other row's packet, created with that row's settings flag.
static_assert(PacketsFollowEnumOrder(), "one row per packet, in Packet order");
// kPacketCount is the value of Packet::kAdaptationSwitch, so the enumerators from there on are not
// counted. A new request goes before it in the enumeration, gets a row at the same place here, and
// raises this number.
static_assert(kPacketCount == 22, "generation 7 adds 22 requests");

using enum Kind;
using enum Texts;

// The trim scale shared with the OBD trims: 0.7812 per step, raw 128 is 0 %.
constexpr std::array<double, 5> kTrim = {-100.0, 100.0, 0.7812, -99.9936};
// Minimum, maximum, resolution and offset: the raw byte is shown unchanged, 0 to 255. The fifth
// element is zero-filled and not read for kByteWithOffset.
constexpr std::array<double, 5> kWholeByte = {0.0, 255.0, 1.0, 0.0};
// The order differs from the byte kinds: count, offset, resolution, minimum, maximum. The leading
// 12 is therefore the number of bytes, not a lower limit. Both orders share one array type, so the
// compiler cannot tell them apart.
constexpr std::array<double, 5> kTwelveBytes = {12, 0.0, 1.0, 0.0, 255.0};
// For kBit just the first element is read, and any nonzero value there means inverted.
constexpr std::array<double, 5> kNotInverted = {0};
constexpr std::array<double, 5> kInverted = {1};

// clang-format off
constexpr ParamRow kParams[] = {
    {kParNdr4ShortTermTrim, "Par_NDR4_STFT", kByteWithOffset, kTrim, kNone, kNoTexts},
    {kParNdr4Deviation, "Par_NDR4_Odchylka", kByteWithOffset, {-100.0, 100.0, 1.0, -128.0}, kNone, kNoTexts},
    {kParNdr4DeviationValid, "Par_NDR4_Odchylka_Poprawna", kBit, kNotInverted, kNone, kNoTexts},
    {kParForcedPetrol, "Par_NDR4_WymuszonaPracaNaBenzynie", kBit, kNotInverted, kNone, kNoYes},
    {kParAdaptationAssistantOn, "Par_NDR4_AsystentAdaptacji_Wlaczony", kBit, kInverted, kAdaptationSwitch, kNoYes},
    {kParAdaptationAssistantLedOff, "Par_NDR4_LEDAsystentaAdaptacji_Off", kBit, kNotInverted, kAdaptationLedOff, kNoYes},
    {kParPetrolMap3D, "Par_Mapa_Benz3D", kMap3D, {}, kNone, kNoTexts},
    {kParGasMap3D, "Par_Mapa_Gaz3D", kMap3D, {}, kNone, kNoTexts},
    {kParAdaptationLocks, "Par_Mapa_BlokadyAutoAdaptacji", kBits, {kLockBits, 0.0, 1.0, 0.0, 1.0}, kWriteLockMap, kNoTexts},
    {kParAdaptation3DOn, "Par_Mapa_Adaptacja3dWlaczona", kBit, kNotInverted, kAdaptationSwitch, kNoYes},
    {kParReducerEmptyingPressure, "Par_Reduktor_CisnienieOprozniania", kByteWithDisable, {1.6, 2.5, 0.01, 1.5},
     kReducerEmptyingPressure, kNoTexts},
    {kParSpare, "Par_UnUsed00", kByteWithOffset, kWholeByte, kNone, kNoTexts},
    {kParObdAdaptationRpm, "Par_OBD_ProgRpmWlaczeniaAdaptacjiOBD", kByteWithOffset, {0.0, 2500.0, 100.0, 0.0},
     kObdAdaptationRpm, kNoTexts},
    {kParWankelEngine, "Par_Silnik_SilnikWankla", kBit, kNotInverted, kWankelEngine, kNoYes},
    {kParMinDeviationFor3D, "Par_Sterownik_MinOdchylkaDoWlaczeniaAdaptacji3d", kByteWithOffset,
     {0.0, 15.0, 0.78125, 0.0}, kMinDeviationFor3D, kNoTexts},
    {kParReducerEmptyingIntensity, "Par_Reduktor_IntensywnoscOprozniania", kInverseByte, {1.0, 10.0, 100.0, 0.0, 0.01},
     kReducerEmptyingIntensity, kNoTexts},
    {kParCamshaftPulses, "Par_Silnik_ImpulsyZWalkaRozrzadu", kBit, kNotInverted, kCamshaftPulses, kNoYes},
    {kParCamshaftPulsesPerRevolution, "Par_Silnik_IloscImpulsowZWalkaNaObrot", kByteWithOffset, {1.0, 16.0, 1.0, 0.0},
     kCamshaftPulsesPerRev, kNoTexts},
    {kParInverseObdCorrection, "Par_OBD_OdwrotnaKorekcjaOBD", kBit, kNotInverted, kInverseObdCorrection, kNoYes},
    {kParReducerEmptying, "Par_Reduktor_TrwaOproznianieCisnieniaGazu", kBit, kNotInverted, kNone, kNoYes},
    {kParSpare0, "Par_UnUsed01_0", kByteWithOffset, kWholeByte, kNone, kNoTexts},
    {kParSpare1, "Par_UnUsed01_1", kByteWithOffset, kWholeByte, kNone, kNoTexts},
    {kParSpare2, "Par_UnUsed01_2", kByteWithOffset, kWholeByte, kNone, kNoTexts},
    {kParSpare3, "Par_UnUsed01_3", kByteWithOffset, kWholeByte, kNone, kNoTexts},
    {kParMaxFailureStarts, "Par_Sterownik_MaxNofStartsInAwaria", kByteWithDisable, {1.0, 255.0, 1.0, 0.0},
     kMaxFailureStarts, kNoTexts},
    {kParFailureStarts, "Par_Sterownik_NofStartsInAwaria", kByteWithOffset, kWholeByte, kNone, kNoTexts},
    {kParObdAdaptationInOpenLoop, "Par_OBD_AdaptationOBDInOpenLoop", kBit, kNotInverted, kObdAdaptationInOpenLoop,
     kNoYes},
    {kParMinAdaptationPressure, "Par_Mapa_MinCisnienieDlaMapyAutoAdaptacji", kBytes, kTwelveBytes, kNone, kNoTexts},
    {kParMaxAdaptationPressure, "Par_Mapa_MaxCisnienieDlaMapyAutoAdaptacji", kBytes, kTwelveBytes, kNone, kNoTexts},
    {kParFillConditionRow, "Par_Mapa_NumerWieszaWMapieDoSpelnieniaWarunkuWypelnienia", kByteWithOffset, kWholeByte,
     kNone, kNoTexts},
    {kParMinManifoldPressure, "Par_Sterownik_MinCisKolMapa", kBytes, kTwelveBytes, kNone, kNoTexts},
    {kParMaxManifoldPressure, "Par_Sterownik_MaxCisKolMapa", kBytes, kTwelveBytes, kNone, kNoTexts},
    {kParStartedInFailureMode, "Par_Bledy_SamochUruchomionyWTrybieAwaryjnym", kBit, kNotInverted, kClearErrors,
     kFailureMode},
};
// clang-format on
static_assert(std::size(kParams) == 33, "generation 7 adds 33 parameters");

// The constructor disables these before it creates the generation-7 parameters, so the numbers
// must belong to parameters that earlier generations created.
constexpr int kSwitchedOff[] = {1200, 1201, 1202, 1203};

// The first column picks the list to extend: two rows go to 112 and one to 162. The second and
// third columns repeat one number, as an integer and as a floating-point value, and must be kept
// equal when a row is added.
constexpr gen5::ListEntry kListEntries[] = {
    {112, 21, 21.0, "REG-RAIL-SL (Fast REG)"},
    {112, 22, 22.0, "HANA 2000 RED"},
    {162, 10, 10.0, "REG RAIL SL"},
};

using gen2::ImageBlock;
using gen2::Placement;
using gen2::PlaceOp;

// Copies one frame byte to raw byte `position` of the parameter. The offset counts from the start
// of the frame data, so entries do not depend on their neighbours. A value sent high byte first
// needs two of these with the positions swapped, as 1030 has.
constexpr Placement Byte(std::uint16_t offset, std::uint16_t number, std::uint16_t position = 0) {
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBytes, position, 1, 0};
}
// A 16-bit value low byte first: raw positions 0 and 1 in order.
constexpr Placement LowFirst(std::uint16_t offset, std::uint16_t number) {
  // One entry covers two offsets: LowFirst(6, 1001) takes byte 6 to raw position 0 and byte 7 to
  // raw position 1. The next entry must therefore start two further on.
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBytes, 0, 2, 0};
}
// `mask` selects the bit in the frame byte and `position` the raw position in the parameter. The
// default 0 suits single-bit parameters; 651 gathers seven bits and has to give each its own
// position.
constexpr Placement BitAt(std::uint16_t offset, std::uint16_t number, std::uint8_t mask, std::uint16_t position = 0) {
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBit, position, 1, mask};
}

// The reported bits (ignition 1300, gas valve 1310, injector activity) keep
// what the controller reports through their kinds' own bit store.
// clang-format off
constexpr Placement kHead[] = {
    Byte(0, 20),
    BitAt(1, 1301, 0x04), BitAt(1, 1300, 0x01),
    BitAt(2, 1311, 0x20), BitAt(2, kParStartedInFailureMode, 0x08), BitAt(2, 1312, 0x02), BitAt(2, 1310, 0x01),
    BitAt(3, 225, 0x01), BitAt(3, kParReducerEmptying, 0x10), BitAt(3, kParForcedPetrol, 0x40),
    BitAt(4, 1068, 0x80), BitAt(4, 1067, 0x40), BitAt(4, 1066, 0x20), BitAt(4, 1065, 0x10),
    BitAt(4, 1064, 0x08), BitAt(4, 1063, 0x04), BitAt(4, 1062, 0x02), BitAt(4, 1061, 0x01),
    LowFirst(6, 1001), LowFirst(8, 1002), LowFirst(10, 1003), LowFirst(12, 1004),
    LowFirst(14, 1005), LowFirst(16, 1006), LowFirst(18, 1007), LowFirst(20, 1008),
    LowFirst(22, 1021), LowFirst(24, 1022), LowFirst(26, 1023), LowFirst(28, 1024),
    LowFirst(30, 1025), LowFirst(32, 1026), LowFirst(34, 1027), LowFirst(36, 1028),
    // Engine speed (hundreds, then units) and the pressures, high byte first.
    Byte(38, 1030, 1), Byte(39, 1030, 0),
    Byte(40, 1050, 1), Byte(41, 1050, 0),
    Byte(42, 1051, 1), Byte(43, 1051, 0),
    Byte(44, 1110), Byte(45, 1111),
    BitAt(46, 1507, 0x80), BitAt(46, 1506, 0x40), BitAt(46, 1505, 0x20), BitAt(46, 1504, 0x10),
    BitAt(46, 1503, 0x08), BitAt(46, 1502, 0x04), BitAt(46, 1501, 0x02), BitAt(46, 1500, 0x01),
    BitAt(47, 1511, 0x08), BitAt(47, 1510, 0x04), BitAt(47, 1509, 0x02), BitAt(47, 1508, 0x01),
    BitAt(48, 1528, 0x80), BitAt(48, 1527, 0x40), BitAt(48, 1526, 0x20), BitAt(48, 1525, 0x10),
    BitAt(48, 1524, 0x08), BitAt(48, 1523, 0x04), BitAt(48, 1522, 0x02), BitAt(48, 1521, 0x01),
    Byte(50, 1080), Byte(51, 1090), Byte(52, 1100), Byte(53, 1040), Byte(54, 1041), Byte(55, 1070),
};
// The bits follow no formula: mask 0x04 has no entry and the number 685 is passed over, so each
// pair is spelled out. kParObdActive sits in this group rather than the next because it tells
// whether offsets 68 to 74 are to be read at all.
constexpr Placement kObdState[] = {
    Byte(66, 719),
    BitAt(67, 687, 0x80), BitAt(67, 686, 0x40), BitAt(67, 684, 0x20), BitAt(67, 683, 0x10),
    BitAt(67, 682, 0x08), BitAt(67, 681, 0x02), BitAt(67, kParObdActive, 0x01),
};
// Byte 68 serves two parameters: its top bit is 650 and its lower seven bits are 651. A byte of
// 0x83 sets 650 and raw positions 1 and 0 of 651, which makes 3. Bytes 73 and 74 fill 655 low byte
// first.
constexpr Placement kObdValues[] = {
    BitAt(68, 650, 0x80),
    BitAt(68, 651, 0x40, 6), BitAt(68, 651, 0x20, 5), BitAt(68, 651, 0x10, 4), BitAt(68, 651, 0x08, 3),
    BitAt(68, 651, 0x04, 2), BitAt(68, 651, 0x02, 1), BitAt(68, 651, 0x01, 0),
    Byte(69, 653), Byte(70, 654), Byte(71, 660), Byte(72, 661),
    Byte(73, 655, 0), Byte(74, 655, 1),
};
// The offsets run without a gap up to 79, the last byte of the frame, while the parameter numbers
// skip 802 and 805.
constexpr Placement kTrims[] = {
    Byte(75, 800), Byte(76, 801), Byte(77, 803), Byte(78, 804), Byte(79, kParNdr4ShortTermTrim),
};
// clang-format on

}  // namespace

// Read twice by TVexo_v7, first to create the packets and later to compose them, with the row's
// enumerator linking the two passes.
std::span<const PacketSpec> PacketTable() {
  return kPackets;
}

// Each number may appear once: the model keeps one object per number in its lookup map, and a
// repeated number would replace the earlier entry there.
std::span<const ParamRow> ParamTable() {
  return kParams;
}

std::span<const int> SwitchedOffParams() {
  return kSwitchedOff;
}

std::span<const gen5::ListEntry> ListEntries() {
  return kListEntries;
}

// The address byte is not included, so the caller must put it in front. With all three functions
// switched on the data byte is 0x03, because the inverted assistant bit is 0 when the assistant is
// on.
std::span<const gen2::Item> AdaptationSwitchItems() {
  return items::kAdaptationSwitch;
}

// Offsets are not stored, so item order alone fixes them, and an insertion moves everything behind
// it. The sizes add up as 43 + 1 + 6 + 4 + 1 + 24 = 79 bytes, and 1350 + 79 gives the image length
// of 1429. The flag byte follows the lock map at 1350 + 43 = 1393.
std::span<const gen2::Item> SettingsBlockTail() {
  return items::kSettingsTail;
}

// Offsets 5 and 49 have no entry and are left unread. For an engine speed of 1250, byte 38 holds
// 12 and goes to raw position 1, and byte 39 holds 50 and goes to raw position 0.
std::span<const gen2::Placement> LiveFrameHead() {
  return kHead;
}

std::span<const gen2::Placement> LiveFrameObdState() {
  return kObdState;
}

// Kept apart from LiveFrameObdState so that the reader can leave these parameters untouched while
// the link is inactive.
std::span<const gen2::Placement> LiveFrameObdValues() {
  return kObdValues;
}

std::span<const gen2::Placement> LiveFrameTrims() {
  return kTrims;
}

}  // namespace vexo::gen7
