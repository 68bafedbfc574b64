#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The request packets of a generation-2 controller as data: for every packet
// its queue, its transmission settings, the model operation bound to its done
// event and the items its request is composed of. The model walks this table
// once to create the packets and once more, after its parameters exist, to
// compose them.
namespace vexo::gen2 {

// Every packet of the model, in the order the model creates them. The
// comment names the command byte (and sub-byte) that starts the request.
enum class Packet : std::uint8_t {
  kLiveFrameFast,                // 0x01 0x01, fast queue
  kLiveFrame,                    // 0x01 0x01
  kEndCalibration,               // 0x02
  kInjectorActivity,             // 0x03
  kAbortCalibration,             // 0x05 0x00
  kBootloaderInfo,               // 0x08 0x08
  kCylindersPerCoil,             // 0x0A
  kMultiplierMap,                // 0x0B
  kMemoryImage,                  // 0x0C 0x00
  kMemoryImageKeepResets,        // 0x0C 0x01
  kLedThresholds,                // 0x0D
  kInjectorType,                 // 0x0E
  kReducerTemperatureThreshold,  // 0x0F
  kClearErrors,                  // 0x10 0x00
  kGasPressureSensorKind,        // 0x12
  kReducerSensorKind,            // 0x13
  kStrongRpmSignal,              // 0x17
  kGasTemperatureSensorKind,     // 0x18
  kCalibrationValues,            // 0x19
  kSettingsBlock,                // 0x1A
  kCylinderCount,                // 0x1B
  kMinimumPressure,              // 0x1E
  kPressureErrorOffTime,         // 0x1F
  kMultiplierMapPoints,          // 0x20
  kTurboEngine,                  // 0x21
  kSwitchToGasDelay,             // 0x22
  kInjectorSwitchInterval,       // 0x23
  kInjectorOpenCloseTime,        // 0x24
  kStartCalibration,             // 0x25
  kFactorySettings,              // 0x26
  kManifoldSensorKind,           // 0x27
  kContinuousErrorSignal,        // 0x28
  kLockMap,                      // 0x29
  kEraseGasMap,                  // 0x2A 0x02
  kErasePetrolMap,               // 0x2A 0x01
  kWorkingPressure,              // 0x2B
  kPetrolInjectorsByPlus,        // 0x2D
  kOffAtFirstPressureError,      // 0x2E
  kSuccessiveInjectorsOffDelay,  // 0x2F
  kLimitationStartTime,          // 0x30
  kFastGasLevelReading,          // 0x31
  kCngFuel,                      // 0x33
  kCommand52,                    // 0x34
  kInjectorCorrections,          // 0x35
  kMinGasTemperature,            // 0x37
  kLimitationDuty,               // 0x38
  kLambdaKind,                   // 0x39
  kRpmDetectionThreshold,        // 0x3A
  kCommand60,                    // 0x3C
  kRenixInjectors,               // 0x3D
  kRpmCorrectionMap,             // 0x3E
  kTemperatureCorrectionMap,     // 0x3F
  kGasRpmThreshold,              // 0x40
  kMaxGasRpm,                    // 0x41
  kMinGasRpm,                    // 0x42
  kInjectorControlType,          // 0x43
  kHeaterTime,                   // 0x44
  kHeaterOn,                     // 0x45
  kSpare,                        // created without items; nothing sends it
  kInformationArea,              // 0x3B, the information-area instruction
  kNone,                         // no owner packet
};

inline constexpr std::size_t kPacketCount = static_cast<std::size_t>(Packet::kNone);
// The 59 plain protocol-2 packets come first; the information-area
// instruction is the last packet created.
inline constexpr std::size_t kCombinedPacketCount = kPacketCount - 1;

enum class QueueKind : std::uint8_t { kMain, kFast };

// The model operation bound to a packet's done event.
enum class AnswerHandler : std::uint8_t {
  kNoHandler,
  kOnLiveFrameFast,
  kOnLiveFrame,
  kOnCommand5Image,
  kOnBootloaderInfo,
  kOnMemoryImage,
  kOnMemoryImageKeepResets,
  kOnFactorySettingsImage,
};

// One item of a request.
enum class ItemOp : std::uint8_t {
  kConstByte,  // value
  kConstBit,   // value 0 or 1
  kByte,       // raw byte `position` of parameter `number`
  kAllBytes,   // every raw byte of parameter `number`
  kBit,        // raw bit `position` of parameter `number`
  kCounter,    // every raw byte of the working-time counter shown by parameter `number`
  kPadUpTo,    // constant zero bytes while the item byte count is at most `number`
};

struct Item {
  ItemOp op;
  std::uint16_t number;  // parameter number, constant value or padding bound
  std::uint16_t position;
};

// The short builders every generation's item tables are written with, so
// that a table reads like the frame it builds.
namespace item_builders {

constexpr Item C(std::uint16_t value) {
  return {ItemOp::kConstByte, value, 0};
}
// Constant bits 0 and 1.
inline constexpr Item O = {ItemOp::kConstBit, 0, 0};
inline constexpr Item I = {ItemOp::kConstBit, 1, 0};
// Raw byte `position` of a parameter (the single byte of a one-byte kind).
constexpr Item B(std::uint16_t number, std::uint16_t position = 0) {
  return {ItemOp::kByte, number, position};
}
constexpr Item All(std::uint16_t number) {
  return {ItemOp::kAllBytes, number, 0};
}
// Raw bit `position` of a parameter (the single bit of a bit kind).
constexpr Item Bit(std::uint16_t number, std::uint16_t position = 0) {
  return {ItemOp::kBit, number, position};
}
constexpr Item Counter(std::uint16_t number) {
  return {ItemOp::kCounter, number, 0};
}
constexpr Item PadUpTo(std::uint16_t bytes) {
  return {ItemOp::kPadUpTo, bytes, 0};
}

}  // namespace item_builders

// A value of -1 keeps the packet's default.
struct PacketSpec {
  Packet id;
  std::uint8_t command;
  QueueKind queue;
  bool modifies_settings;
  int data_length;
  int timeout_ms;
  int max_attempts;
  int fail_pause_ms;
  int ok_pause_ms;
  AnswerHandler handler;
  std::span<const Item> items;  // empty: the packet is left without items
};

// Priority of every packet of the model (the information-area instruction
// has its own).
inline constexpr unsigned kPacketPriority = 10;
// The request address byte of every generation-2 request.
inline constexpr std::uint8_t kRequestAddress = 0xF0;

// Every packet, in `Packet` order.
std::span<const PacketSpec> PacketTable();
const PacketSpec& SpecOf(Packet packet);

}  // namespace vexo::gen2
