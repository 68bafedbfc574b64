/*
 * Holds the constant tables that describe what generation 8 adds to generation 7, with no logic
 * beyond compile-time checks. Item lists spell out the bytes of each request, and each row of the
 * packet table joins one list to its answer length, time-out and answer handler. The parameter
 * rows point back at those packets by naming the one that owns each value. Everything is
 * constexpr, so there is no state and no set-up order, and the functions at the end only hand out
 * views of the arrays. The order of rows and items carries meaning and must be kept.
 */
#include "core/vexo/gen8/Tables.h"

#include <iterator>

#include "core/vexo/gen7/Tables.h"

namespace vexo::gen8 {

namespace {

using gen2::Item;
using namespace gen2::item_builders;

namespace items {

// A switch request byte: seven constant 0 bits, then the parameter's bit as
// bit 0.
constexpr Item kReadOpenLoopCorrectionMap[] = {C(0x6F), C(0x00)};
// One raw byte follows the command. At 0.019607 a step, raw 51 stands for 0.999957.
constexpr Item kLambdaThreshold[] = {C(0x70), All(kParLambdaThreshold)};
// The one answer byte goes to the handler named in kPackets, not back through the write request
// above.
constexpr Item kReadLambdaThreshold[] = {C(0x71), C(0x00)};
// Parameter 182 belongs to an earlier generation, so kParams has no row for it and no row here
// names this packet as owner.
constexpr Item kGasTemperatureCalibration[] = {C(0x72), B(kParGasTemperatureCalibration)};
// The map and its anchors travel together, 126 + 10 = 136 bytes after the command, map first. Both
// parameters name this packet as owner, so writing either one through it also sends the current
// bytes of the other.
constexpr Item kPressureCorrectionMap[] = {C(0x73), All(kParPressureCorrectionMap), All(kParPressureCorrectionAnchors)};
// With 825 set the request is 74 01, with it clear 74 00. The eight bit items fill exactly one
// byte, so none may be dropped alone.
constexpr Item kAutoStop[] = {C(0x74), O, O, O, O, O, O, O, Bit(kParAutoStop)};
// Carries only the switch. The minimum reducer temperature (1402) has no owner packet and reaches
// the controller in the settings tail.
constexpr Item kHotStart[] = {C(0x75), O, O, O, O, O, O, O, Bit(kParHotStart)};
// The answer's five bytes are the five masks, eight characteristics each, which gives the 40
// indexes 0 to 39.
constexpr Item kReadInjectorCharacteristics[] = {C(0x76), C(0x00)};
constexpr Item kObdCorrectionReduction[] = {C(0x77), O, O, O, O, O, O, O, Bit(kParObdCorrectionReduction)};
// Sends the whole map of 96 bytes, the same count the read with command 0x6F asks for.
constexpr Item kOpenLoopCorrectionMap[] = {C(0x78), All(kParOpenLoopCorrectionMap)};
constexpr Item kCommand121[] = {C(0x79), C(0x01)};
// The answer is one byte of flags, laid out like the last byte of kSettingsTail; kOptionFlags maps
// its bits to parameters.
constexpr Item kReadOptionFlags[] = {C(0x7A), C(0x00)};
// Only the command until the logic knows the firmware: 2200 and 2201 follow
// from firmware 8.6 on, 2202 too from 8.7 on.
constexpr Item kGasInjectionTimeLimit[] = {C(kCmdGasInjectionTimeLimit)};
// The same parameter sits at bit 0 here but at bit 4 (0x10) in the last settings byte, so the two
// layouts are not interchangeable.
constexpr Item kValveOffWhilePetrolSilent[] = {C(0x7C), O, O, O, O, O, O, O, Bit(kParValveOffWhilePetrolSilent)};

constexpr Item kMemoryImage[] = {C(0x0C), C(0x01)};
// Parameter 194 has no owner packet; this byte and the one in the settings tail are the places
// where it is sent.
constexpr Item kEndCalibrationTail[] = {B(kParCalibrationManifoldPressure)};

// Image bytes 1350 to 1566 (settings bytes 1011 to 1227). Generation 8
// fills what generation 7 kept spare: bit 7 of the flag byte carries 1405,
// settings byte 1055 the lambda threshold, bytes 1061 to 1064 the hot start
// and the gas injection-time limit.
// clang-format off
constexpr Item kSettingsTail[] = {
    All(gen7::kParAdaptationLocks),
    Bit(kParObdMapInSharedMemory), Bit(gen7::kParAdaptationAssistantLedOff), Bit(gen7::kParAdaptationAssistantOn),
    Bit(gen7::kParObdAdaptationInOpenLoop), Bit(gen7::kParInverseObdCorrection), Bit(gen7::kParCamshaftPulses),
    Bit(gen7::kParWankelEngine), Bit(gen7::kParAdaptation3DOn),
    B(kParLambdaThreshold), B(gen7::kParReducerEmptyingPressure), B(gen7::kParObdAdaptationRpm),
    B(gen7::kParMinDeviationFor3D), B(gen7::kParReducerEmptyingIntensity), B(gen7::kParCamshaftPulsesPerRevolution),
    B(kParHotStartMinReducerTemperature), B(kParGasInjectionTimeLimit), B(kParGasInjectionTimeLimitTemperature),
    B(kParGasInjectionTimeLimitRpm),
    B(gen7::kParMaxFailureStarts),
    All(gen7::kParMinManifoldPressure), All(gen7::kParMaxManifoldPressure),
    All(kParPressureCorrectionMap), All(kParPressureCorrectionAnchors),
    B(kParCalibrationManifoldPressure),
    O, O, O, Bit(kParValveOffWhilePetrolSilent), Bit(kParPetrolMapInvalid), Bit(kParObdCorrectionReduction),
    Bit(kParHotStart), Bit(kParAutoStop),
};
// clang-format on

}  // namespace items

using enum Packet;
using enum AnswerHandler;

// Used as the answer length. Rows that carry it have no handler, because an acknowledgement brings
// no data to process.
constexpr int kWrite = 0;
constexpr int kDefaultTimeout = -1;
// The controller stores the pressure-correction map before it answers.
constexpr int kPressureMapTimeoutMs = 500;

// clang-format off
constexpr PacketSpec kPackets[] = {
//  packet,                        settings, answer data,                                      time-out,              handler,                  items
    {kReadOpenLoopCorrectionMap,   false, static_cast<int>(kOpenLoopCorrectionMapBytes), kDefaultTimeout,       kOnOpenLoopCorrectionMap, items::kReadOpenLoopCorrectionMap},
    {kLambdaThreshold,             true,  kWrite,                                        kDefaultTimeout,       kNoHandler,               items::kLambdaThreshold},
    {kReadLambdaThreshold,         false, static_cast<int>(kLambdaThresholdBytes),       kDefaultTimeout,       kOnLambdaThreshold,       items::kReadLambdaThreshold},
    {kGasTemperatureCalibration,   true,  kWrite,                                        kDefaultTimeout,       kNoHandler,               items::kGasTemperatureCalibration},
    {kPressureCorrectionMap,       true,  kWrite,                                        kPressureMapTimeoutMs, kNoHandler,               items::kPressureCorrectionMap},
    {kAutoStop,                    true,  kWrite,                                        kDefaultTimeout,       kNoHandler,               items::kAutoStop},
    {kHotStart,                    true,  kWrite,                                        kDefaultTimeout,       kNoHandler,               items::kHotStart},
    {kReadInjectorCharacteristics, false, static_cast<int>(kCharacteristicBytes),        kDefaultTimeout,       kOnInjectorCharacteristics, items::kReadInjectorCharacteristics},
    {kObdCorrectionReduction,      true,  kWrite,                                        kDefaultTimeout,       kNoHandler,               items::kObdCorrectionReduction},
    {kOpenLoopCorrectionMap,       true,  kWrite,                                        kDefaultTimeout,       kNoHandler,               items::kOpenLoopCorrectionMap},
    {kCommand121,                  false, static_cast<int>(kCommand121Bytes),            kDefaultTimeout,       kNoHandler,               items::kCommand121},
    {kReadOptionFlags,             false, static_cast<int>(kOptionFlagBytes),            kDefaultTimeout,       kOnOptionFlags,           items::kReadOptionFlags},
    {kGasInjectionTimeLimit,       true,  kWrite,                                        kDefaultTimeout,       kNoHandler,               items::kGasInjectionTimeLimit},
    {kValveOffWhilePetrolSilent,   true,  kWrite,                                        kDefaultTimeout,       kNoHandler,               items::kValveOffWhilePetrolSilent},
};
// clang-format on

constexpr bool PacketsFollowEnumOrder() {
  // Compares each row's id with its index, so that a Packet value can serve as the row number. If
  // kAutoStop (5) and kHotStart (6) were swapped, row 5 would hold 6 and the build would stop.
  for (std::size_t i = 0; i < std::size(kPackets); ++i) {
    if (static_cast<std::size_t>(kPackets[i].id) != i) return false;
  }
  // A row missing at the end passes the loop, since the rows before it still match; only this
  // count catches it. kClearErrors and kNone lie outside the count and need no row.
  return std::size(kPackets) == kPacketCount;
}
static_assert(PacketsFollowEnumOrder(), "one row per packet, in Packet order");
// The count comes from the position of kClearErrors in the enum. A new request must go before it,
// get its own row and raise this number.
static_assert(kPacketCount == 14, "generation 8 adds 14 requests");

using enum Kind;
using enum Texts;

// The first element is the switch's inversion flag; the rest are filled with zeros.
constexpr std::array<double, 5> kNotInverted = {0};
// With inversion a raw 0 reads as 1, which is how a cleared error bit comes to show the error
// text.
constexpr std::array<double, 5> kInverted = {1};
// Equal in content to kNotInverted, but meant for kinds that take no arguments.
constexpr std::array<double, 5> kNoArgs = {};

// clang-format off
constexpr ParamRow kParams[] = {
    {kParOpenLoop, "Par_NDR4_PracujeWTrybieOpenLoop", kSwitch, kNotInverted, kNone, kNoYes},
    // 0.019607 a step, not 5/255: raw 255 reads 4.999785.
    {kParLambdaThreshold, "Par_NDR4_ProgNapieciowySondyLambda", kByteWithOffset, {0.0, 5.0, 0.019607, 0.0},
     kLambdaThreshold, kNoTexts},
    {kParWaitingForWarmUp, "Par_NDR4_OczekiwanieNaRozgrzanieSilnika", kSwitch, kNotInverted, kNone, kNoYes},
    {kParPetrolMapInvalid, "Par_NDR4_MapaBenzynowaInvalid", kSwitch, kNotInverted, kNone, kNoTexts},
    {kParMemoriesInSync, "Par_Sterownik_PamiecEEandSramInSync", kSwitch, kNotInverted, kNone, kNoTexts},
    // raw x 0.78125 - 100: raw 128 is 0 %.
    {kParPressureCorrectionMap, "Par_MapaKorekcjiOdCisnienia", kBytes,
     {static_cast<double>(kPressureCorrectionMapBytes), -100.0, 0.78125, -100.0, 100.0}, kPressureCorrectionMap, kNoTexts},
    {kParPressureCorrectionAnchors, "Par_MapaKorekcjiOdCisnienia_PunktyZaczepienia", kBytes,
     {static_cast<double>(kPressureCorrectionAnchorBytes), 0.0, 0.02, 0.0, 3.0}, kPressureCorrectionMap, kNoTexts},
    {kParCalibrationManifoldPressure, "Par_Kalibracja_CisnienieWKolektorze", kByte, {0.0, 2.55, 0.01}, kNone,
     kNoTexts},
    {kParAutoStop, "Par_NDR4_AutoStop", kSwitch, kNotInverted, kAutoStop, kNoYes},
    // The trim scale of the OBD trims: raw x 0.7812 - 99.9936, raw 128 is 0 %.
    {kParOpenLoopCorrectionMap, "Par_NDR4_MapeKorekcji_OL", kBytes,
     {static_cast<double>(kOpenLoopCorrectionMapBytes), -99.9936, 0.7812, -100.0, 100.0}, kOpenLoopCorrectionMap,
     kNoTexts},
    {kParHotStart, "Par_Sterownik_HotStart", kSwitch, kNotInverted, kHotStart, kNoYes},
    {kParObdCorrectionReduction, "Par_OBD_RedukcjaKorekcji", kSwitch, kNotInverted, kObdCorrectionReduction, kNoYes},
    {kParHotStartMinReducerTemperature, "Par_Sterownik_MinTempRed4HotStart", kSignedByte, {50.0, 127.0, 1.0}, kNone,
     kNoTexts},
    {kParObdMapInSharedMemory, "Par_Sterownik_MapaOBDInSharedMem", kBit, kNoArgs, kNone, kNoTexts},
    // An error flag reads "error" while its raw bit is 0.
    {kParGasPressureSensorError, "Par_Bledy_BladCzujnikaCisnieniaGazu", kSwitch, kInverted, kClearErrors,
     kPressureSensorError},
    {kParFirstCharacteristicMask, "Par_Wtrysk_DostepneCharakterystykiWtr_0_7", kCharacteristicMask, kNoArgs, kNone,
     kNoTexts},
    {kParFirstCharacteristicMask + 1, "Par_Wtrysk_DostepneCharakterystykiWtr_8_15", kCharacteristicMask, kNoArgs, kNone,
     kNoTexts},
    {kParFirstCharacteristicMask + 2, "Par_Wtrysk_DostepneCharakterystykiWtr_16_23", kCharacteristicMask, kNoArgs,
     kNone, kNoTexts},
    {kParFirstCharacteristicMask + 3, "Par_Wtrysk_DostepneCharakterystykiWtr_24_31", kCharacteristicMask, kNoArgs,
     kNone, kNoTexts},
    {kParFirstCharacteristicMask + 4, "Par_Wtrysk_DostepneCharakterystykiWtr_32_39", kCharacteristicMask, kNoArgs,
     kNone, kNoTexts},
    // Raw 0 switches the limit off; raw 125 the temperature.
    {kParGasInjectionTimeLimit, "Par_Sterownik_GasInjTimeLimit", kByteWithDisable, {5.0, 50.0, 0.2, 0.0, 0},
     kGasInjectionTimeLimit, kNoTexts},
    {kParGasInjectionTimeLimitTemperature, "Par_Sterownik_TempRed4GasInjTimeLimit", kSignedByteWithDisable,
     {15.0, 80.0, 1.0, 125}, kGasInjectionTimeLimit, kNoTexts},
    {kParGasInjectionTimeLimitRpm, "Par_Sterownik_Rpm4GasInjTimeLimit", kByteWithOffset, {0.0, 20000.0, 100.0, 0.0},
     kGasInjectionTimeLimit, kNoTexts},
    {kParValveOffWhilePetrolSilent, "Par_ZaworLPG_WylZaworGdyBenzCicha", kSwitch, kNotInverted,
     kValveOffWhilePetrolSilent, kNoYes},
};
// clang-format on
static_assert(std::size(kParams) == 24, "generation 8 adds 24 parameters");

// Each row gives its code twice, as an integer and as a double, and the two must agree. Code 27
// must stay: dropped codes 4, 5, 10 and 14 are shown as it, and kTranslatedInjectorTypes lists it
// for a text from the language file.
constexpr gen5::ListEntry kListEntries[] = {
    {kParInjectorType, 23, 23.0, "HANA 2000 GREEN"},
    {kParInjectorType, 24, 24.0, "IG5 RAIL (3 Ohm)"},
    {kParInjectorType, 25, 25.0, "VALTEK TYPE 30 (3 Ohm)"},
    {kParInjectorType, 26, 26.0, "IG1 RAIL (3 Ohm)"},
    // Shown until the language file names it.
    {kParInjectorType, 27, 27.0, "???"},
    {kParInjectorType, 28, 28.0, "Matrix HD344 (3ohm)"},
    {kParInjectorType, 29, 29.0, "Matrix HD544 (2ohm)"},
    {kParInjectorType, 30, 30.0, "HANA 2000 BLUE"},
};

using gen2::ImageBlock;
using gen2::Placement;
using gen2::PlaceOp;

// Places a single bit: the mask selects it within the byte at the given offset, so 0x80 is bit 7.
constexpr Placement BitAt(std::uint16_t offset, std::uint16_t number, std::uint8_t mask) {
  return {ImageBlock::kAbsolute, offset, number, PlaceOp::kBit, 0, 1, mask};
}

// Two parameters share byte 3: a value of 0x88 sets both, 0x08 only the warm-up wait. The
// sensor-error bit is placed raw and inverted later by its parameter row, so a clear 0x10 in byte
// 47 means an error.
constexpr Placement kLiveAdditions[] = {
    BitAt(2, kParOpenLoop, 0x10),
    BitAt(3, kParWaitingForWarmUp, 0x08),
    BitAt(3, kParMemoriesInSync, 0x80),
    BitAt(47, kParGasPressureSensorError, 0x10),
};

}  // namespace

// The view covers an array that lives as long as the program, so callers may keep it; the same
// holds for the functions below.
std::span<const PacketSpec> PacketTable() {
  return kPackets;
}

std::span<const ParamRow> ParamTable() {
  return kParams;
}

std::span<const gen5::ListEntry> ListEntries() {
  return kListEntries;
}

// Item order is the byte layout, so adding or removing an item shifts every later byte. Counted
// back from settings byte 1227, the flags, the calibration pressure is at 1226, the anchors at
// 1216 to 1225 and the pressure map at 1090 to 1215.
std::span<const gen2::Item> SettingsBlockTail() {
  return items::kSettingsTail;
}

std::span<const gen2::Item> MemoryImageItems() {
  return items::kMemoryImage;
}

std::span<const gen2::Item> EndCalibrationTail() {
  return items::kEndCalibrationTail;
}

std::span<const gen2::Placement> LiveFrameAdditions() {
  return kLiveAdditions;
}

}  // namespace vexo::gen8
