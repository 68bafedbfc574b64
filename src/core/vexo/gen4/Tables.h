#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Placement.h"

// What a generation-4 controller adds to generation 3, as data: the write
// packets of the new settings, the OBD adapter requests, the fifty
// parameters, the settings block of the settings write and of the memory
// image, and the new part of the live frame. The model walks each table with
// one loop.
namespace vexo::gen4 {

// Adaptation on (0 or 1), registered from generation 4 on.
inline constexpr int kParAdaptation = 720;

// The protocol-2 packets generation 4 adds, in the order the model creates
// them; the comment names the command.
enum class Packet : std::uint8_t {
  kExtraInjectionCutOff,    // 70
  kLeaningAfterStart,       // 71
  kInjectionTimeAddresses,  // 72
  kMaxLoadOnGas,            // 73
  kLeaningAtHalfSequence,   // 74
  kRpmAddresses,            // 75
  kRpmFilter,               // 76
  kAdaptation,              // 77
  kLeaningOnPowerDrop,      // 78
  kClearAdaptation,         // 79
  kReducerTemperatureMap,   // 80
  kInjectorBanks,           // 81
  kPowerDropDuration,       // 83
  kNone,                    // no owner packet
};
inline constexpr std::size_t kPacketCount = static_cast<std::size_t>(Packet::kNone);

struct PacketSpec {
  Packet id;
  std::uint8_t command;
  // The generation-2 queue checks the packet's parameters before sending.
  bool modifies_settings;
  // Request items after the address byte (command included).
  std::span<const gen2::Item> items;
};
std::span<const PacketSpec> PacketTable();

// The requests relayed to the OBD adapter, in the order the model creates
// them.
enum class AdapterPacket : std::uint8_t {
  kClearCodes,     // 4
  kStoredCodes,    // 3
  kPendingCodes,   // 7
  kFreezeFrame,    // 49
  kOpening,        // 64, header flag 1
  kClosing,        // 64, header flag 0
  kIdentity,       // 125, 3 attempts
  kIdentityProbe,  // 125, 12 attempts of 250 ms: the sequences' default probe
  kProbe,          // 126, 1 attempt: the adapter search
  kSecondProbe,    // 126, 12 attempts of 250 ms: the update start's probe
  kUpdateRequest,  // 127 with the PC's date
};
inline constexpr std::size_t kAdapterPacketCount = 11;

struct AdapterPacketSpec {
  AdapterPacket id;
  bool trouble_codes;  // created as a trouble-code packet
  std::uint8_t sub_command;
  int data_length;   // -1: the answer carries its length
  int max_attempts;  // -1: the default
  int timeout_ms;    // -1: the default
  std::int8_t header_flag;
  bool allow_duplicates;
};
std::span<const AdapterPacketSpec> AdapterPacketTable();

// The parameter kinds generation 4 uses, with the meaning of `args`.
enum class Kind : std::uint8_t {
  kBit,             // -
  kBitCount,        // bit count, min, max, step, offset
  kByte,            // min, max, resolution
  kByteWithOffset,  // min, max, resolution, offset
  kWord,            // min, max, resolution (raw byte 1 the high byte)
  kBytes,           // count, offset, resolution, min, max
  kSwitch,          // -: "ParCustom2_No" for 0, "ParCustom3_Yes" for 1
  kAdapterType,     // -: raw 0 is 0.0, "VEXO-OBD Adapter"
};

struct ParamRow {
  int number;
  const char* name;
  Kind kind;
  std::array<double, 5> args;
  Packet owner;
};
// In registration order.
std::span<const ParamRow> ParamTable();

// The settings block: the data of the settings write (command 26) and the
// memory image from offset 339 on, item by item.
inline constexpr std::size_t kSettingsBytes = 1007;
std::span<const gen2::Item> SettingsBlockItems();

inline constexpr std::size_t kImageBytes = 1346;
inline constexpr std::size_t kLiveFrameBytes = 81;
// What the information part of the image needs before it can be decoded.
inline constexpr std::size_t kInformationBytes = 299;

// Live frame bytes 68 to 80 that are read whatever the adapter reports.
std::span<const gen2::Placement> LiveFrameTable();
// Bytes 70 to 76, read only while the OBD link is active.
std::span<const gen2::Placement> ObdLiveFrameTable();

}  // namespace vexo::gen4
