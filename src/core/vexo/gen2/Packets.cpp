/*
 * Describes the requests for a generation-2 controller as data. Item arrays say which bytes a
 * request carries, and one table row per Packet joins such an array to its command byte, queue,
 * timing, expected answer length and answer handler. SpecOf finds a row by using the enumerator as
 * the index, and a compile-time check keeps row order and enum order equal so that this works.
 * Many item arrays repeat pieces of the settings layout of the memory image, so a change to a
 * parameter's byte layout has to be made in both places.
 */
#include "core/vexo/gen2/Packets.h"

#include <stdexcept>

namespace vexo::gen2 {

namespace {
namespace packet_rows {

using namespace item_builders;

namespace items {

// The request items after the address byte; the checksum is added by the
// packet. Eight bit items make one byte, the first in bit 7.
constexpr Item kLiveFrame[] = {C(0x01), C(0x01)};
// The five values stand in the same order as at settings offsets 15 to 19. Their being sent
// together means this one request replaces several stored settings, which is why its row is marked
// as modifying settings.
constexpr Item kEndCalibration[] = {C(0x02), B(106), B(180), B(181), B(182), B(107)};
// Two flag bytes follow the command. The first has 172 in bit 1 and 1310 in bit 0; the second
// holds 1068 in bit 7 down to 1061 in bit 0, the same arrangement as byte 4 of the live frame.
// Removing or adding a single bit item would shift all flags after it.
constexpr Item kInjectorActivity[] = {C(0x03),   O,         O,         O,         O,         O,
                                      O,         Bit(172),  Bit(1310), Bit(1068), Bit(1067), Bit(1066),
                                      Bit(1065), Bit(1064), Bit(1063), Bit(1062), Bit(1061)};
// Answered with a complete 1021-byte memory image, for which the table names a handler of its own,
// kOnCommand5Image.
constexpr Item kAbortCalibration[] = {C(0x05), C(0x00)};
// The first byte is the command and the second a sub-byte that happens to have the same value. The
// 15-byte answer has the layout given by BootloaderInfoTable.
constexpr Item kBootloaderInfo[] = {C(0x08), C(0x08)};
constexpr Item kCylindersPerCoil[] = {C(0x0A), B(101)};
// Sends the whole map at once: 256 raw bytes, so 257 item bytes with the command. There is no
// request here for a single cell.
constexpr Item kMultiplierMap[] = {C(0x0B), All(405)};
// Differs from the next request in the sub-byte alone. Both expect the full image, but their rows
// name different handlers, so the Packet value and not the command byte tells which one was sent.
constexpr Item kMemoryImage[] = {C(0x0C), C(0x00)};
constexpr Item kMemoryImageKeepResets[] = {C(0x0C), C(0x01)};
// Carries the sensor kind along with the four thresholds, matching settings offsets 4 to 8. The
// kind is written as all eight raw bits, 7 down to 0, which together form its full byte; in
// decoding, the upper six are forced to 0.
constexpr Item kLedThresholds[] = {C(0x0D),     B(150),      B(151),      B(152),      B(153),
                                   Bit(160, 7), Bit(160, 6), Bit(160, 5), Bit(160, 4), Bit(160, 3),
                                   Bit(160, 2), Bit(160, 1), Bit(160, 0)};
constexpr Item kInjectorType[] = {C(0x0E), B(112)};
constexpr Item kReducerTemperatureThreshold[] = {C(0x0F), B(105)};
// Expects no answer data, so the table gives it no handler to refresh the error list in parameter
// 80.
constexpr Item kClearErrors[] = {C(0x10), C(0x00)};
constexpr Item kGasPressureSensorKind[] = {C(0x12), B(163)};
constexpr Item kReducerSensorKind[] = {C(0x13), B(161)};
// The flag travels alone in bit 0 of its byte, since the eighth bit item is the lowest. In the
// settings block the same flag is bit 1 of a byte shared with seven others, so the two forms are
// not interchangeable.
constexpr Item kStrongRpmSignal[] = {C(0x17), O, O, O, O, O, O, O, Bit(171)};
constexpr Item kGasTemperatureSensorKind[] = {C(0x18), B(162)};
// Parameter 183 has no row in the memory image table, so reading an image does not fill it, unlike
// its neighbours 180 and 181.
constexpr Item kCalibrationValues[] = {C(0x19), B(180), B(183), B(181)};
// The whole settings part of the memory image (image offsets 339 to 1020),
// byte for byte in image order.
constexpr Item kSettingsBlock[] = {
    C(0x1A),     B(101),      B(102),      B(103, 1),   B(104, 1),   B(150),      B(151),      B(152),      B(153),
    Bit(160, 7), Bit(160, 6), Bit(160, 5), Bit(160, 4), Bit(160, 3), Bit(160, 2), Bit(160, 1), Bit(160, 0), B(161),
    B(162),      B(163),      B(164),      Bit(177),    Bit(176),    Bit(175),    Bit(174),    Bit(173),    Bit(172),
    Bit(171),    Bit(222),    B(105),      B(106),      B(180),      B(181),      B(182),      B(107),      B(108),
    B(109, 0),   B(110),      B(111),      B(112),      B(450),      B(451),      B(452),      B(453),      B(454),
    B(455),      B(456),      B(457),      B(458),      B(459),      All(405),    O,           O,           O,
    O,           Bit(224),    Bit(170),    Bit(221),    Bit(220),    B(115),      B(116),      B(109, 1),   B(300),
    B(301),      B(302),      B(303),      B(304),      B(305),      B(306),      B(307),      B(117, 1),   B(118),
    B(119),      B(120),      B(121),      All(1210),   All(1211),   All(1215),   B(103, 0),   B(104, 0),   B(117, 0),
    B(223),      B(226)};
// Changes settings offset 1 alone. The cylinders-per-coil byte before it has a separate request,
// so changing both takes two packets, or one settings block.
constexpr Item kCylinderCount[] = {C(0x1B), B(102)};
// Parameter 107 is also part of kEndCalibration, so a finished calibration writes this value too.
constexpr Item kMinimumPressure[] = {C(0x1E), B(107)};
constexpr Item kPressureErrorOffTime[] = {C(0x1F), B(108)};
// The ten points go out together in parameter order, as at settings offsets 25 to 34. The cells of
// the map, parameter 405, are not included and need kMultiplierMap.
constexpr Item kMultiplierMapPoints[] = {C(0x20), B(450), B(451), B(452), B(453), B(454),
                                         B(455),  B(456), B(457), B(458), B(459)};
constexpr Item kTurboEngine[] = {C(0x21), O, O, O, O, O, O, O, Bit(173)};
// High byte first and side by side. The settings block stores the two halves apart and the other
// way round, raw byte 0 at offset 21 and raw byte 1 at offset 294.
constexpr Item kSwitchToGasDelay[] = {C(0x22), B(109, 1), B(109, 0)};
constexpr Item kInjectorSwitchInterval[] = {C(0x23), B(110)};
constexpr Item kInjectorOpenCloseTime[] = {C(0x24), B(111)};
// The command byte is the whole request. Ending a calibration sends values with it, and aborting
// one sends a sub-byte.
constexpr Item kStartCalibration[] = {C(0x25)};
// Has no data of its own; the new settings come back as a full memory image, handled by
// kOnFactorySettingsImage. The row uses the longer time-out for that answer.
constexpr Item kFactorySettings[] = {C(0x26)};
constexpr Item kManifoldSensorKind[] = {C(0x27), B(164)};
constexpr Item kContinuousErrorSignal[] = {C(0x28), O, O, O, O, O, O, O, Bit(175)};
// Parameter 176 is bit 6 of the shared flag byte at settings offset 13, yet the table marks this
// request as not modifying settings.
constexpr Item kLockMap[] = {C(0x29), O, O, O, O, O, O, O, Bit(176)};
// Shares command 0x2A with the petrol map request and differs from it only in the flag byte. The
// seventh bit item is bit 1, so the byte is 0x02 here and 0x01 for the petrol map; swapping the
// last two items would erase the wrong map.
constexpr Item kEraseGasMap[] = {C(0x2A), O, O, O, O, O, O, I, O};
constexpr Item kErasePetrolMap[] = {C(0x2A), O, O, O, O, O, O, O, I};
// The same value is the first one sent by kEndCalibration. On the model side it is kept at or
// above the minimum pressure of parameter 107, which has a request of its own.
constexpr Item kWorkingPressure[] = {C(0x2B), B(106)};
constexpr Item kPetrolInjectorsByPlus[] = {C(0x2D), O, O, O, O, O, O, O, Bit(177)};
constexpr Item kOffAtFirstPressureError[] = {C(0x2E), O, O, O, O, O, O, O, Bit(220)};
constexpr Item kSuccessiveInjectorsOffDelay[] = {C(0x2F), B(115)};
constexpr Item kLimitationStartTime[] = {C(0x30), B(116)};
// Parameter 1091 has no row in the image table or the live-frame table, so neither decode reports
// the state set here.
constexpr Item kFastGasLevelReading[] = {C(0x31), O, O, O, O, O, O, O, Bit(1091)};
constexpr Item kCngFuel[] = {C(0x33), O, O, O, O, O, O, O, Bit(221)};
// Named after its command byte in decimal, 0x34 being 52. It sends no data, expects none and is
// not marked as modifying settings.
constexpr Item kCommand52[] = {C(0x34)};
// All eight corrections are sent even when one has changed, so the model must hold valid values
// for 300 to 307 first. They match settings offsets 295 to 302.
constexpr Item kInjectorCorrections[] = {C(0x35), B(300), B(301), B(302), B(303), B(304), B(305), B(306), B(307)};
constexpr Item kMinGasTemperature[] = {C(0x37), B(118)};
constexpr Item kLimitationDuty[] = {C(0x38), B(119)};
constexpr Item kLambdaKind[] = {C(0x39), B(120)};
constexpr Item kRpmDetectionThreshold[] = {C(0x3A), B(121)};
constexpr Item kCommand60[] = {C(0x3C)};
constexpr Item kRenixInjectors[] = {C(0x3D), O, O, O, O, O, O, O, Bit(170)};
// The map has 338 raw bytes in the image layout, which makes this the longest request for a single
// parameter: 339 item bytes with the command.
constexpr Item kRpmCorrectionMap[] = {C(0x3E), All(1210)};
// Two parameters in one request, 26 bytes of 1211 and then 5 of 1215, in the order of settings
// offsets 646 to 676. Its row allows the slow-answer time, although the longer map of the request
// above uses the default.
constexpr Item kTemperatureCorrectionMap[] = {C(0x3F), All(1211), All(1215)};
// This request and the two below send raw byte 1 before raw byte 0. The settings block keeps those
// halves far apart, with the low bytes of 103, 104 and 117 gathered at offsets 677 to 679, so the
// pairs cannot be copied from it as they stand.
constexpr Item kGasRpmThreshold[] = {C(0x40), B(103, 1), B(103, 0)};
constexpr Item kMaxGasRpm[] = {C(0x41), B(104, 1), B(104, 0)};
constexpr Item kMinGasRpm[] = {C(0x42), B(117, 1), B(117, 0)};
constexpr Item kInjectorControlType[] = {C(0x43), B(223)};
constexpr Item kHeaterTime[] = {C(0x44), B(226)};
// Switches the heater flag, bit 3 of settings offset 291, without touching the heating time, which
// kHeaterTime sends.
constexpr Item kHeaterOn[] = {C(0x45), O, O, O, O, O, O, O, Bit(224)};
// The information area as the memory image holds it from offset 42 on: the
// 143 bytes the tool keeps values for, then zero padding to 257 item bytes
// (258 with the checksum).
constexpr Item kInformationArea[] = {C(0x3B),
                                     Counter(600),
                                     Counter(601),
                                     Counter(602),
                                     Counter(603),
                                     Counter(604),
                                     All(610),
                                     All(611),
                                     All(612),
                                     All(613),
                                     All(614),
                                     All(615),
                                     All(620),
                                     All(621),
                                     All(622),
                                     All(623),
                                     All(624),
                                     O,
                                     O,
                                     O,
                                     O,
                                     O,
                                     O,
                                     Bit(631),
                                     Bit(630),
                                     B(640),
                                     PadUpTo(256)};

}  // namespace items

// Stands in for an item array in the kSpare row, which has command 0x00 and nothing to send. Code
// that walks the items gets an empty range there.
constexpr std::span<const Item> kNoItems;

using enum Packet;
using enum QueueKind;
using enum AnswerHandler;

// Marks a time-out, attempt count or pause that the row leaves open. It is negative so that 0
// stays usable as a real figure: kLiveFrameFast sets its attempts and both pauses to 0 and means
// it.
constexpr int kDefault = -1;
// This length and the two below repeat the figures from the image and live-frame headers as int.
// They are separate constants, so a changed length must be entered here as well.
constexpr int kImageBytes = 1021;
constexpr int kLiveFrameBytes = 68;
constexpr int kBootloaderInfoBytes = 15;
// The length of the whole information-area block, though the tool keeps values for the first 143
// bytes only.
constexpr int kInformationAreaBytes = 255;
// Given to the bootloader information, settings block, factory settings, temperature correction
// map and information area requests. The fast live frame sets its own 200 ms instead.
constexpr int kSlowAnswerMs = 500;

// clang-format off
constexpr PacketSpec kPackets[] = {
//  packet, command, queue, modifies settings, answer data, time-out, attempts, fail pause, ok pause, handler, items
    {kLiveFrameFast,               0x01, kFast, false, kLiveFrameBytes,       200,           0,        0,        0,        kOnLiveFrameFast,         items::kLiveFrame},
    {kLiveFrame,                   0x01, kMain, false, kLiveFrameBytes,       kDefault,      kDefault, kDefault, kDefault, kOnLiveFrame,             items::kLiveFrame},
    {kEndCalibration,              0x02, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kEndCalibration},
    {kInjectorActivity,            0x03, kMain, false, 0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kInjectorActivity},
    {kAbortCalibration,            0x05, kMain, true,  kImageBytes,           kDefault,      kDefault, kDefault, kDefault, kOnCommand5Image,         items::kAbortCalibration},
    {kBootloaderInfo,              0x08, kMain, true,  kBootloaderInfoBytes,  kSlowAnswerMs, kDefault, kDefault, kDefault, kOnBootloaderInfo,        items::kBootloaderInfo},
    {kCylindersPerCoil,            0x0A, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kCylindersPerCoil},
    {kMultiplierMap,               0x0B, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kMultiplierMap},
    {kMemoryImage,                 0x0C, kMain, false, kImageBytes,           kDefault,      kDefault, kDefault, kDefault, kOnMemoryImage,           items::kMemoryImage},
    {kMemoryImageKeepResets,       0x0C, kMain, false, kImageBytes,           kDefault,      kDefault, kDefault, kDefault, kOnMemoryImageKeepResets, items::kMemoryImageKeepResets},
    {kLedThresholds,               0x0D, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kLedThresholds},
    {kInjectorType,                0x0E, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kInjectorType},
    {kReducerTemperatureThreshold, 0x0F, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kReducerTemperatureThreshold},
    {kClearErrors,                 0x10, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kClearErrors},
    {kGasPressureSensorKind,       0x12, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kGasPressureSensorKind},
    {kReducerSensorKind,           0x13, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kReducerSensorKind},
    {kStrongRpmSignal,             0x17, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kStrongRpmSignal},
    {kGasTemperatureSensorKind,    0x18, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kGasTemperatureSensorKind},
    {kCalibrationValues,           0x19, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kCalibrationValues},
    {kSettingsBlock,               0x1A, kMain, true,  0,                     kSlowAnswerMs, kDefault, kDefault, kDefault, kNoHandler,               items::kSettingsBlock},
    {kCylinderCount,               0x1B, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kCylinderCount},
    {kMinimumPressure,             0x1E, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kMinimumPressure},
    {kPressureErrorOffTime,        0x1F, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kPressureErrorOffTime},
    {kMultiplierMapPoints,         0x20, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kMultiplierMapPoints},
    {kTurboEngine,                 0x21, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kTurboEngine},
    {kSwitchToGasDelay,            0x22, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kSwitchToGasDelay},
    {kInjectorSwitchInterval,      0x23, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kInjectorSwitchInterval},
    {kInjectorOpenCloseTime,       0x24, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kInjectorOpenCloseTime},
    {kStartCalibration,            0x25, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kStartCalibration},
    {kFactorySettings,             0x26, kMain, true,  kImageBytes,           kSlowAnswerMs, kDefault, kDefault, kDefault, kOnFactorySettingsImage,  items::kFactorySettings},
    {kManifoldSensorKind,          0x27, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kManifoldSensorKind},
    {kContinuousErrorSignal,       0x28, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kContinuousErrorSignal},
    {kLockMap,                     0x29, kMain, false, 0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kLockMap},
    {kEraseGasMap,                 0x2A, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kEraseGasMap},
    {kErasePetrolMap,              0x2A, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kErasePetrolMap},
    {kWorkingPressure,             0x2B, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kWorkingPressure},
    {kPetrolInjectorsByPlus,       0x2D, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kPetrolInjectorsByPlus},
    {kOffAtFirstPressureError,     0x2E, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kOffAtFirstPressureError},
    {kSuccessiveInjectorsOffDelay, 0x2F, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kSuccessiveInjectorsOffDelay},
    {kLimitationStartTime,         0x30, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kLimitationStartTime},
    {kFastGasLevelReading,         0x31, kMain, false, 0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kFastGasLevelReading},
    {kCngFuel,                     0x33, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kCngFuel},
    {kCommand52,                   0x34, kMain, false, 0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kCommand52},
    {kInjectorCorrections,         0x35, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kInjectorCorrections},
    {kMinGasTemperature,           0x37, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kMinGasTemperature},
    {kLimitationDuty,              0x38, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kLimitationDuty},
    {kLambdaKind,                  0x39, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kLambdaKind},
    {kRpmDetectionThreshold,       0x3A, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kRpmDetectionThreshold},
    {kCommand60,                   0x3C, kMain, false, 0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kCommand60},
    {kRenixInjectors,              0x3D, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kRenixInjectors},
    {kRpmCorrectionMap,            0x3E, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kRpmCorrectionMap},
    {kTemperatureCorrectionMap,    0x3F, kMain, true,  0,                     kSlowAnswerMs, kDefault, kDefault, kDefault, kNoHandler,               items::kTemperatureCorrectionMap},
    {kGasRpmThreshold,             0x40, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kGasRpmThreshold},
    {kMaxGasRpm,                   0x41, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kMaxGasRpm},
    {kMinGasRpm,                   0x42, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kMinGasRpm},
    {kInjectorControlType,         0x43, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kInjectorControlType},
    {kHeaterTime,                  0x44, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kHeaterTime},
    {kHeaterOn,                    0x45, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               items::kHeaterOn},
    {kSpare,                       0x00, kMain, true,  0,                     kDefault,      kDefault, kDefault, kDefault, kNoHandler,               kNoItems},
    {kInformationArea,             0x3B, kMain, false, kInformationAreaBytes, kSlowAnswerMs, kDefault, kDefault, kDefault, kNoHandler,               items::kInformationArea},
};
// clang-format on

constexpr bool TableFollowsEnumOrder() {
  // Compares each row's packet with its index. The command byte could not serve as a key, because
  // 0x01, 0x0C and 0x2A each occur in two rows.
  for (std::size_t i = 0; i < std::size(kPackets); ++i) {
    // A row inserted in the wrong place or two swapped rows end here, and the build stops at the
    // static_assert instead of SpecOf returning another packet's row.
    if (static_cast<std::size_t>(kPackets[i].id) != i) return false;
  }
  // Needed besides the loop: if the last enumerator had no row, all existing rows would still
  // match their index, and only the count would show the gap.
  return std::size(kPackets) == kPacketCount;
}
static_assert(TableFollowsEnumOrder(), "one row per packet, in Packet order");

}  // namespace packet_rows
}  // namespace

// The view refers to a constant array with static storage, so it stays valid for the whole run and
// may be kept.
std::span<const PacketSpec> PacketTable() {
  return packet_rows::kPackets;
}

// Returns a reference into the table, not a copy, and it never goes stale. kLiveFrameFast gives
// index 0 and so the first row, kLiveFrame index 1 and the second.
const PacketSpec& SpecOf(Packet packet) {
  // A Packet can hold a number with no enumerator, for example after a cast from an integer. As
  // the index is unsigned, a negative number would become a huge one, so the single upper-bound
  // test below covers both ends.
  const auto index = static_cast<std::size_t>(packet);
  // Throws rather than returning some default row, so callers that pass unchecked numbers have to
  // expect std::out_of_range.
  if (index >= std::size(packet_rows::kPackets)) throw std::out_of_range("vexo::gen2::SpecOf: no such packet");
  return packet_rows::kPackets[index];
}

}  // namespace vexo::gen2
