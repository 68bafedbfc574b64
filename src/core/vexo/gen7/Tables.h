#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Placement.h"
#include "core/vexo/gen5/Tables.h"

// What a generation-7 controller adds to generation 6, as data: the NDR4
// adaptation (its short-term trim, the assistant and its LED), the petrol and
// gas 3-D maps that the controller learns by itself, the lock map of the
// auto-adaptation, the pressure windows of map collection, reducer emptying,
// the Wankel-engine and camshaft-pulse options, the OBD adaptation options,
// the counter of starts in failure mode, their 22 requests (commands 90 to
// 110), the 79 settings bytes that make the image 1429 bytes long, and the
// live frame of 80 bytes with its own layout.
namespace vexo::gen7 {

inline constexpr double kModelVersion = 7.0;

inline constexpr int kParNdr4ShortTermTrim = 806;
inline constexpr int kParNdr4Deviation = 807;
inline constexpr int kParNdr4DeviationValid = 808;
inline constexpr int kParForcedPetrol = 811;
inline constexpr int kParAdaptationAssistantOn = 813;
inline constexpr int kParAdaptationAssistantLedOff = 815;
inline constexpr int kParPetrolMap3D = 1220;
inline constexpr int kParGasMap3D = 1221;
inline constexpr int kParAdaptationLocks = 1230;
inline constexpr int kParAdaptation3DOn = 1232;
inline constexpr int kParReducerEmptyingPressure = 1320;
inline constexpr int kParSpare = 1322;
inline constexpr int kParObdAdaptationRpm = 1324;
inline constexpr int kParWankelEngine = 1326;
inline constexpr int kParMinDeviationFor3D = 1328;
inline constexpr int kParReducerEmptyingIntensity = 1330;
inline constexpr int kParCamshaftPulses = 1333;
inline constexpr int kParCamshaftPulsesPerRevolution = 1334;
inline constexpr int kParInverseObdCorrection = 1336;
inline constexpr int kParReducerEmptying = 1340;
inline constexpr int kParSpare0 = 1350;
inline constexpr int kParSpare1 = 1351;
inline constexpr int kParSpare2 = 1352;
inline constexpr int kParSpare3 = 1353;
inline constexpr int kParMaxFailureStarts = 1355;
inline constexpr int kParFailureStarts = 1356;
inline constexpr int kParObdAdaptationInOpenLoop = 1357;
inline constexpr int kParMinAdaptationPressure = 1360;
inline constexpr int kParMaxAdaptationPressure = 1361;
inline constexpr int kParFillConditionRow = 1362;
inline constexpr int kParMinManifoldPressure = 1380;
inline constexpr int kParMaxManifoldPressure = 1381;
inline constexpr int kParStartedInFailureMode = 1512;

// Parameters of earlier generations the answers and the live frame fill.
using gen4::kParAdaptation;
using logic2::kParGasLevelSensorKind;
using logic2::kParGasRpmMin;
using logic2::kParManifoldPressure;
using logic2::kParRpm;
using logic2::kParRpmCorrectionMap;
using logic2::kParTurbo;
inline constexpr int kParLedThresholds[] = {150, 151, 152, 153};
inline constexpr int kParObdActive = 680;

// The requests generation 7 adds, in the order the model creates them; the
// comment names the command and its sub-byte.
enum class Packet : std::uint8_t {
  kReadPetrolMap,             // 90 1
  kReadGasMap,                // 90 2
  kWritePetrolMap,            // 91
  kWriteGasMap,               // 92
  kReadRpmCorrectionMap,      // 93
  kReadLockMap,               // 94
  kWriteLockMap,              // 95
  kReducerEmptyingPressure,   // 97
  kObdAdaptationRpm,          // 98
  kWankelEngine,              // 99
  kMinDeviationFor3D,         // 100
  kReducerEmptyingIntensity,  // 101
  kCamshaftPulses,            // 102
  kCamshaftPulsesPerRev,      // 103
  kInverseObdCorrection,      // 104
  kReadAdaptationPressures,   // 105 0
  kMaxFailureStarts,          // 106 0
  kResetFailureStarts,        // 106 1: the limit again, and the counter cleared
  kReadFailureStarts,         // 107 0
  kObdAdaptationInOpenLoop,   // 108
  kAdaptationLedOff,          // 109 (firmware 7.5 on)
  kReadLevelSensor,           // 110 0
  // Owners of generation-7 parameters among the older requests.
  kAdaptationSwitch,  // generation 4's command 77, which generation 7 widens
  kClearErrors,       // generation 2's F0 10 00, which owns the error flags
  kNone,              // no owner packet
};
inline constexpr std::size_t kPacketCount = static_cast<std::size_t>(Packet::kAdaptationSwitch);

// The model operation bound to a read request's done event.
enum class AnswerHandler : std::uint8_t {
  kNoHandler,
  kPetrolMap3D,
  kGasMap3D,
  kRpmCorrectionMap,
  kAdaptationLockMap,
  kAdaptationPressure,
  kFailureStarts,
  kLevelSensor,
};

struct PacketSpec {
  Packet id;
  // 1 on every request that carries settings; the generation-2 queue holds
  // such requests back until this PC may write.
  bool modifies_settings;
  // The answer's data length; 0 for a write, answered by the 5-byte
  // acknowledgement.
  int data_length;
  AnswerHandler handler;
  // Request items after the address byte (command included).
  std::span<const gen2::Item> items;
};
std::span<const PacketSpec> PacketTable();

// The answer data of the read requests.
inline constexpr std::size_t kMapImageBytes = 257;
inline constexpr std::size_t kRpmCorrectionMapBytes = 338;
inline constexpr std::size_t kLockMapBytes = 43;
inline constexpr int kLockBits = 338;
inline constexpr std::size_t kAdaptationPressureBytes = 25;
inline constexpr std::size_t kFailureStartsBytes = 1;
inline constexpr std::size_t kLevelSensorBytes = 5;
// The answer of F0 69 00: twelve minimum pressures, twelve maximum
// pressures, the row that must be filled.
inline constexpr std::size_t kPressureRowBytes = 12;

// The two 3-D maps: 19 columns of manifold pressure by 12 rows of engine
// speed, four cells a live chunk; a cell is its byte x 0.1 within
// 0.0 ... 25.5. The live chunk of the frame is 4 cells.
struct Map3DShape {
  int chunk_cells;
  int columns;
  int rows;
  double offset;
  double factor;
  double origin_x;
  double step_x;
  double origin_y;
  double step_y;
  double min;
  double max;
};
inline constexpr Map3DShape kMap3D = {4, 19, 12, 0.0, 0.1, 10.0, 5.0, 500.0, 500.0, 0.0, 25.5};

// The parameter kinds generation 7 uses, with the meaning of `args`.
enum class Kind : std::uint8_t {
  kByteWithOffset,   // min, max, resolution, offset
  kByteWithDisable,  // min, max, resolution, offset; raw 0 means switched off
  kInverseByte,      // min, max, factor, offset, rounding step: factor / raw + offset
  kBytes,            // count, offset, resolution, min, max
  kBits,             // count, offset, resolution, min, max
  kBit,              // inverted (1) or not (0): one raw bit with texts
  kMap3D,            // -: the shape of kMap3D
};

// The value texts of a bit.
enum class Texts : std::uint8_t {
  kNoTexts,
  kNoYes,        // "ParCustom2_No" for 0, "ParCustom3_Yes" for 1
  kFailureMode,  // "Par1512_V1" for 1 only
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

// The update and can-approximate flags of the two-dimensional maps of
// earlier generations, which the 3-D maps replace.
std::span<const int> SwitchedOffParams();

// The entries generation 7 adds to the injector types (112) and to the gas
// temperature sensor types (162).
std::span<const gen5::ListEntry> ListEntries();

// Command 77 rebuilt: one byte [0, 0, 0, 0, 0, 813, 1232, 720].
std::span<const gen2::Item> AdaptationSwitchItems();

// The settings block grows by 79 bytes at its end, in image order: the 43
// lock-map bytes, one byte of flags, 1322, 1320, 1324, 1328, 1330, 1334,
// 1350 to 1353, 1355, and the twelve bytes of 1380 and of 1381.
inline constexpr std::size_t kSettingsBytes = 1090;
inline constexpr std::size_t kImageBytes = 1429;
inline constexpr std::size_t kSettingsTailOffset = 1350;  // in the image
std::span<const gen2::Item> SettingsBlockTail();

// The live frame: 80 data bytes with a layout of its own.
inline constexpr std::size_t kLiveFrameBytes = 80;
// Offsets 0 to 55.
std::span<const gen2::Placement> LiveFrameHead();
// Offsets 56 to 65: the 3-D map status, the live bytes of both maps and the
// filled flags of the four live cells.
inline constexpr std::size_t kLiveMapStatusOffset = 56;
inline constexpr std::uint8_t kLiveChunkMask = 0x3F;
inline constexpr std::uint8_t kLiveSecondFlagSelect = 0x01;
inline constexpr std::uint8_t kLiveGasStatusMask = 0x80;
inline constexpr std::uint8_t kLivePetrolStatusMask = 0x40;
inline constexpr std::size_t kLivePetrolBytesOffset = 57;
inline constexpr std::size_t kLiveGasBytesOffset = 61;
inline constexpr std::size_t kLiveCellFlagsOffset = 65;
// Offsets 66 and 67: the engine load and the OBD state bits.
std::span<const gen2::Placement> LiveFrameObdState();
// Offsets 68 to 74, read only while the OBD link is active.
std::span<const gen2::Placement> LiveFrameObdValues();
// Offsets 75 to 79: the controller's own trims and the NDR4 short-term trim.
std::span<const gen2::Placement> LiveFrameTrims();

// The resulting correction of a bank with the inverse OBD correction: the
// short-term trim taken from the other side of neutral. In the trims' raw
// scale 128 is the factor 1; a product beyond the byte shows the highest
// value, as the direct rule does.
constexpr std::uint8_t InverseResultingCorrectionRaw(std::uint8_t shortTermRaw, std::uint8_t longTermRaw) {
  constexpr unsigned kNeutral = 128;
  constexpr unsigned kHighest = 255;
  const unsigned product = (256u - shortTermRaw) * longTermRaw / kNeutral;
  return static_cast<std::uint8_t>(product < kHighest ? product : kHighest);
}

}  // namespace vexo::gen7
