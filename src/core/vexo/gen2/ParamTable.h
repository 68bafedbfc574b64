#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/vexo/gen2/Packets.h"

// The parameters and commands of a generation-2 controller as data, one row
// per object in the order the model creates them (ascending number). The
// model walks the table once: it creates each object with its owner packet
// and arguments, registers it and applies its set-up steps.
namespace vexo::gen2 {

// The parameter kinds, with the meaning of `ParamRow::args` after the owner
// packet.
enum class ParamKind : std::uint8_t {
  kOneByte,              // min, max, resolution
  kTwoByte,              // min, max, resolution
  kFourByte,             // min, max, resolution
  kSignedByte,           // min, max, resolution
  kWeightedBytePair,     // min, max, weight of raw byte 0, weight of raw byte 1
  kByteArray,            // count, resolution, min, max
  kByteArrayWithOffset,  // count, offset, resolution, min, max
  kBit,                  // inverted
  kBitWithTexts,         // inverted
  kBitWithReportedCopy,  // inverted
  kMultiBit,             // bit count
  kMultiBitWithTexts,    // bit count
  kByteTable,            // -
  kByteTableWithTexts,   // -
  kTimeArea,             // -
  kWriteLockedTimeArea,  // -
  kSecondsAsHhmmss,      // source value index; the source is the counter created just before
  kErrorListWithTexts,   // raw byte count; no owner packet
  kCommand,              // -; the owner column is the packet the command sends
  kMultiPointMap,        // point count, x step, y step
  kInjectorCorrection,   // -
  kControllerModel,      // board-version parameter number
  kInjectorActivity,     // inverted
  kGasLevelSensorKind,   // bit count
};

enum class SetupOp : std::uint8_t {
  kCode,                   // AddCode(code, value)
  kCodeRange,              // AddCode(c, c) for every c from `code` to `value`
  kDefault,                // SetDefaultValue(value)
  kWriteDefaultOnInvalid,  // SetWriteDefaultOnInvalid(true)
  kKey,                    // AddValueText(text, value): a translation key
  kLiteral,                // AddValueLiteral(text, value)
  kForcedValue,            // SetForcedValue(true, value)
  kValue,                  // SetFirstValue(value)
  kDisable,                // the number stays registered but is not found
};

struct SetupStep {
  SetupOp op;
  int code;
  double value;
  const char* text;
};

struct ParamRow {
  // 0 for the working-time counters, which are not registered.
  int number;
  const char* name;
  ParamKind kind;
  std::array<double, 5> args;
  Packet owner;
  std::span<const SetupStep> setup;
};

// Every object in creation order: 184 parameters and 5 commands registered
// under their numbers, and the 5 unregistered working-time counters, each
// right before the HHMMSS parameter that shows it.
std::span<const ParamRow> ParamTable();

}  // namespace vexo::gen2
