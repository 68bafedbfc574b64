#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Placement.h"
#include "core/vexo/gen5/Tables.h"

// What a generation-8 controller adds to generation 7, as data: more of the
// NDR4 adaptation (open-loop operation and its correction map, waiting for
// the engine to warm up, the lambda-probe voltage threshold, automatic stop,
// the petrol map marked invalid), the correction map by gas pressure with
// its anchor points, the manifold pressure recorded at calibration, hot
// start, the gas injection-time limit on a cold engine, closing the gas
// valve while the petrol injectors are silent, the gas-pressure-sensor
// error, the five masks of built-in injector characteristics, their 14
// requests (commands 111 to 124), the settings part of 1228 bytes that makes
// the image 1567 bytes long, and the reshaped list of injector types.
namespace vexo::gen8 {

inline constexpr double kModelVersion = 8.0;

inline constexpr int kParCalibrationManifoldPressure = 194;
inline constexpr int kParOpenLoop = 821;
inline constexpr int kParLambdaThreshold = 823;
inline constexpr int kParAutoStop = 825;
inline constexpr int kParWaitingForWarmUp = 827;
inline constexpr int kParOpenLoopCorrectionMap = 828;
inline constexpr int kParPetrolMapInvalid = 831;
inline constexpr int kParPressureCorrectionMap = 1216;
inline constexpr int kParPressureCorrectionAnchors = 1217;
inline constexpr int kParMemoriesInSync = 1385;
inline constexpr int kParHotStart = 1400;
inline constexpr int kParHotStartMinReducerTemperature = 1402;
inline constexpr int kParObdMapInSharedMemory = 1405;
inline constexpr int kParGasPressureSensorError = 1513;
// 2101 + j holds characteristics 8 j to 8 j + 7, one raw bit each.
inline constexpr int kParFirstCharacteristicMask = 2101;
inline constexpr int kCharacteristicMasks = 5;
inline constexpr int kParObdCorrectionReduction = 2120;
inline constexpr int kParGasInjectionTimeLimit = 2200;
inline constexpr int kParGasInjectionTimeLimitTemperature = 2201;
inline constexpr int kParGasInjectionTimeLimitRpm = 2202;
inline constexpr int kParValveOffWhilePetrolSilent = 2205;

// Parameters of earlier generations the new requests carry.
inline constexpr int kParInjectorType = 112;
inline constexpr int kParGasTemperatureCalibration = 182;

// The requests generation 8 adds, in the order the model creates them; the
// comment names the command and its constant data byte.
enum class Packet : std::uint8_t {
  kReadOpenLoopCorrectionMap,    // 111 0
  kLambdaThreshold,              // 112
  kReadLambdaThreshold,          // 113 0
  kGasTemperatureCalibration,    // 114 (composed; nothing sends it)
  kPressureCorrectionMap,        // 115
  kAutoStop,                     // 116
  kHotStart,                     // 117
  kReadInjectorCharacteristics,  // 118 0
  kObdCorrectionReduction,       // 119
  kOpenLoopCorrectionMap,        // 120
  kCommand121,                   // 121 1: its one answer byte is not used
  kReadOptionFlags,              // 122 0
  kGasInjectionTimeLimit,        // 123: the logic composes its data by firmware
  kValveOffWhilePetrolSilent,    // 124
  // Owners of generation-8 parameters among the older requests.
  kClearErrors,  // generation 2's F0 10 00, which owns the error flags
  kNone,         // no owner packet
};
// The command of the gas injection-time limit, whose data the logic
// composes by firmware.
inline constexpr std::uint8_t kCmdGasInjectionTimeLimit = 0x7B;
inline constexpr std::size_t kPacketCount = static_cast<std::size_t>(Packet::kClearErrors);

// The model operation bound to a read request's done event.
enum class AnswerHandler : std::uint8_t {
  kNoHandler,
  kOnOpenLoopCorrectionMap,
  kOnLambdaThreshold,
  kOnInjectorCharacteristics,
  kOnOptionFlags,
};

struct PacketSpec {
  Packet id;
  // 1 on every request that carries settings; the generation-2 queue holds
  // such requests back until this PC may write.
  bool modifies_settings;
  // The answer's data length; 0 for a write, answered by the 5-byte
  // acknowledgement.
  int data_length;
  // The answer time-out; -1 keeps the packet's default.
  int timeout_ms;
  AnswerHandler handler;
  // Request items after the address byte (command included).
  std::span<const gen2::Item> items;
};
std::span<const PacketSpec> PacketTable();

// The answer data of the read requests.
inline constexpr std::size_t kOpenLoopCorrectionMapBytes = 96;
inline constexpr std::size_t kLambdaThresholdBytes = 1;
inline constexpr std::size_t kCharacteristicBytes = 5;
inline constexpr std::size_t kCommand121Bytes = 1;
inline constexpr std::size_t kOptionFlagBytes = 1;
// The pressure-correction map and its anchors.
inline constexpr std::size_t kPressureCorrectionMapBytes = 126;
inline constexpr std::size_t kPressureCorrectionAnchorBytes = 10;

// The option flags of the command-122 answer (and of settings byte 1227):
// which parameter each bit sets. Bits 5 to 7 are not used.
struct FlagBit {
  std::uint8_t mask;
  int number;
};
inline constexpr FlagBit kOptionFlags[] = {
    {0x01, kParAutoStop},
    {0x02, kParHotStart},
    {0x04, kParObdCorrectionReduction},
    {0x08, kParPetrolMapInvalid},
    {0x10, kParValveOffWhilePetrolSilent},
};

// The parameter kinds generation 8 uses, with the meaning of `args`.
enum class Kind : std::uint8_t {
  kSwitch,                 // inverted (1) or not (0): one raw bit with value texts
  kBit,                    // -: one raw bit, not inverted
  kByte,                   // min, max, resolution
  kByteWithOffset,         // min, max, resolution, offset
  kSignedByte,             // min, max, resolution
  kByteWithDisable,        // min, max, resolution, offset, the raw byte meaning off
  kSignedByteWithDisable,  // min, max, resolution, the raw byte meaning off
  kBytes,                  // count, offset, resolution, min, max
  kCharacteristicMask,     // -: eight raw bits read as bits, no values
};

// The value texts of a switch.
enum class Texts : std::uint8_t {
  kNoTexts,
  kNoYes,                // "ParCustom2_No" for 0, "ParCustom3_Yes" for 1
  kPressureSensorError,  // "Par1513_V1" for 1 only
};

struct ParamRow {
  int number;
  const char* name;
  Kind kind;
  std::array<double, 5> args;
  Packet owner;
  Texts texts;
};
// In registration order.
std::span<const ParamRow> ParamTable();

// The injector-type list (112): the codes generation 8 removes, in the
// order it removes them; the code whose text it renames; the codes it
// appends. The texts of code 0 and code 27 follow the language file.
inline constexpr std::uint8_t kRemovedInjectorTypes[] = {2, 10, 14, 4, 5};
inline constexpr std::uint8_t kRenamedInjectorType = 3;
inline constexpr const char* kRenamedInjectorText = "QZ DELMO 01 (3 Ohm)";
std::span<const gen5::ListEntry> ListEntries();
inline constexpr std::uint8_t kTranslatedInjectorTypes[] = {0, 27};
inline constexpr const char* kInjectorTypeKeys[] = {"Par112_V0", "Par112_V27"};

// The memory image: generation 7's information part and settings up to
// settings byte 1010, then, from image byte 1350, the part generation 8
// lays out anew (settings bytes 1011 to 1227). The settings block of command
// 26 carries the same 1228 settings bytes in the same order.
inline constexpr std::size_t kSettingsOffset = 339;
inline constexpr std::size_t kSettingsBytes = 1228;
inline constexpr std::size_t kImageBytes = kSettingsOffset + kSettingsBytes;  // 1567
inline constexpr std::size_t kSettingsTailOffset = 1350;                      // in the image
std::span<const gen2::Item> SettingsBlockTail();

// The memory-image request reads the image with sub-byte 1.
std::span<const gen2::Item> MemoryImageItems();
// The command-2 request ends with the manifold pressure of the calibration.
std::span<const gen2::Item> EndCalibrationTail();

// The live frame keeps generation 7's 80 bytes; generation 8 reads four more
// bits of its first 56 bytes.
std::span<const gen2::Placement> LiveFrameAdditions();
// Byte 56, the 3-D maps' status: bits 1 and 0 say what bits 7 and 6 carry.
// Both clear: the maps' enabled states; bit 0 alone: their second flags;
// bit 1 alone: bit 7 is the adaptation assistant (813); both: nothing.
inline constexpr std::uint8_t kLiveStatusSelectMask = 0x03;
inline constexpr std::uint8_t kLiveSelectsEnabled = 0x00;
inline constexpr std::uint8_t kLiveSelectsSecondFlags = 0x01;
inline constexpr std::uint8_t kLiveSelectsAssistant = 0x02;
inline constexpr std::uint8_t kLiveAssistantMask = 0x80;

}  // namespace vexo::gen8
