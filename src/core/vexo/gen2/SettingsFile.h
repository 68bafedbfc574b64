#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class TSerializacjaDanych;

// The layout of the settings files (.ust) that carry a controller's
// installer-adjustable settings, as data: the controller logic writes and
// reads them by walking these tables.
//
// Current format ("NoweUstV2"), little-endian throughout:
//   header      short string of width 10 (11 bytes) "NoweUstV2"
//   class tag   short string of width 50 (51 bytes) "VexoUst_TKontrolerVexo_v2"
//   family      1 byte: the model's generation, 3 written as 2
//   reserved    1 byte: 1
//   identity    13 parameter records (kIdentityRecords)
//   body        the blocks of every generation, oldest first (BodyGen2 for
//               generation 2); a reader takes a block only when the file's
//               family reaches the block's generation.
// A parameter record is the parameter's raw image: int32 bit count B, int32
// byte count N, B bytes of one bit each, N raw bytes. Parameter 160 (the
// gas-level sensor kind) is stored in a record of its own, 10 bytes long:
// int32 2, raw bit 0, raw bit 1, int32 0.
//
// Older format ("VexoUstV2"): exactly 700 bytes at fixed offsets, read only
// (OlderFormat).
namespace vexo::settings {

inline constexpr const char* kCurrentHeader = "NoweUstV2";
inline constexpr const char* kOlderHeader = "VexoUstV2";
inline constexpr unsigned char kHeaderWidth = 10;
inline constexpr const char* kClassTag = "VexoUst_TKontrolerVexo_v2";
inline constexpr unsigned char kClassTagWidth = 50;
inline constexpr std::uint8_t kReservedByte = 1;
// The copy of the settings the firmware update keeps while the controller is
// rewritten, in the current format, in the settings folder.
inline constexpr const char* kBackupFileName = "settingsBackup.ust";

// A settings file of any generation holds a few kilobytes: a file larger
// than this is none, and is refused as one before it is read.
inline constexpr std::uint64_t kLargestFileBytes = 4 * 1024 * 1024;

// Older format.
inline constexpr std::int64_t kOlderFileBytes = 700;
inline constexpr std::uint8_t kOlderFormatVersion = 2;
// Offset of the first setting, after the header and the version byte.
inline constexpr int kOlderFirstSettingOffset = 12;

// Fields of the identity record a load hands back, in order.
inline constexpr int kIdModel = 0;
inline constexpr int kIdType = 1;
inline constexpr int kIdBoard = 2;
inline constexpr int kIdCylinderVariant = 3;
inline constexpr int kIdFirmwareMajor = 4;
inline constexpr int kIdFirmwareMinor = 5;
inline constexpr int kIdBuildYear = 6;
inline constexpr int kIdBuildMonth = 7;
inline constexpr int kIdBuildDay = 8;
inline constexpr int kIdBuildHour = 9;
inline constexpr int kIdBuildMinute = 10;
inline constexpr int kIdBuildSecond = 11;
inline constexpr std::size_t kIdentityFieldCount = 12;

// One identity record of the file: written from `written`, read through a
// scratch copy of `decoded_as` (the bootloader's identification for the
// controller description) into `field`; -1: skipped.
struct IdentityEntry {
  int written;
  int decoded_as;
  int field;
};

inline constexpr IdentityEntry kIdentityRecords[] = {
    {41, 41, kIdFirmwareMajor},
    {42, 42, kIdFirmwareMinor},
    {37, 37, kIdBuildDay},
    {36, 36, kIdBuildMonth},
    {35, 35, kIdBuildYear},
    {38, 38, kIdBuildHour},
    {39, 39, kIdBuildMinute},
    {40, 40, kIdBuildSecond},
    {30, 45, kIdModel},
    {31, 46, kIdType},
    {32, 47, kIdBoard},
    {48, 48, kIdCylinderVariant},
    {58, 58, -1},
};

// How a body entry is stored.
enum class RecordKind : std::uint8_t {
  kRaw,             // the parameter's raw image record
  kGasLevelSensor,  // the 10-byte record of parameter 160
  kBits,            // raw bits `first` .. `first + count - 1`, one byte (0 or 1) each
  kBytes,           // raw bytes `first` .. `first + count - 1`, one byte each
  kPadding,         // `count` bytes of no parameter: written as 0, read and dropped
};

// When a body entry is applied on reading (otherwise its record is skipped).
enum class LoadWhen : std::uint8_t {
  kAlways,
  // The brand offers the correction, or the file was written for this very
  // controller type.
  kRpmCorrection,
  kTemperatureCorrection,
  // The brand offers the 3-D adaptation (no controller before generation 7
  // has it).
  kAdaptation3D,
  // The brand offers the correction by gas pressure (no controller before
  // generation 8 has it).
  kPressureCorrection,
};

// Whether a block may end before a body entry. Files of some generations
// were written by programs whose block was shorter: such a block ends
// between two of its groups, never inside one. A block that ends early ends
// alone: the blocks of later generations are still read from where it
// stopped (and, the file being over, end at their first group too).
enum class BlockEnd : std::uint8_t {
  // The entry's bytes must be there.
  kNever,
  // The entry starts a group: a file that ends here is read up to here, the
  // rest of the block keeps its values, and the user is told that the file
  // ended early.
  kGroupStart,
  // The entry starts a last part of its block that older files lack (the
  // entry and the kNever entries after it): when the file holds less than
  // all of that part, the block ends here without a word, and what is left
  // of the file is not read for it.
  kOptional,
};

struct BodyEntry {
  int number;
  RecordKind kind;
  LoadWhen when;
  // The bits or bytes a kBits or kBytes entry carries; unused otherwise.
  std::uint16_t first = 0;
  std::uint16_t count = 1;
  BlockEnd end = BlockEnd::kNever;
};

// The body entries of one generation, appended after those of the
// generations before it.
struct BodyBlock {
  // The lowest file family that carries the block.
  int family;
  std::span<const BodyEntry> entries;
};

// Generation 2's body, in file order.
std::span<const BodyEntry> BodyGen2();

// What the older format puts at one file offset.
enum class OlderOp : std::uint8_t {
  kByte,      // raw byte `arg` of `number`
  kBit,       // raw bit 0 of `number` from the file byte under mask `arg`
  kGasLevel,  // parameter 160: raw bits 0 and 1 from masks 0x01 and 0x02, bits 2-7 cleared
};

struct OlderField {
  int offset;
  OlderOp op;
  int number;
  std::uint8_t arg;
};

// Every applied file byte of the older format, by ascending offset (one
// offset may feed several bit parameters). Offsets not listed are read and
// dropped.
std::span<const OlderField> OlderFormat();

// How the entries of `block` from `index` on fit the `remaining` bytes of a
// file: kNever when the entry is read (the file may still end inside it),
// kGroupStart or kOptional when the block ends before it.
BlockEnd EndBefore(std::span<const BodyEntry> block, std::size_t index, std::uint64_t remaining);

// Checks, without changing anything, that `stream` holds from its position
// the thirteen identity records and then, for a file of `family`, every body
// record of `blocks` that a reader takes: each record's two counts not
// negative, its bits and bytes within the stream, the gas-level record and
// the single bits and bytes whole. A block may end early only where an entry
// allows it (BlockEnd); one that ends anywhere else, inside a group of single
// bytes included, is not well formed.
// The position is left where it was. Trailing bytes (blocks of newer
// generations) are allowed.
bool IsWellFormedBody(TSerializacjaDanych& stream, int family, std::span<const BodyBlock> blocks);

}  // namespace vexo::settings
