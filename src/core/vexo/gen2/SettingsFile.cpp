/*
 * Describes the body of a settings file as tables and checks that a stream can hold such a body.
 * BodyGen2 lists the records in stream order, while OlderFormat maps fixed byte offsets to
 * parameters. IsWellFormedBody walks the identity records and then the blocks for the given
 * family, asking EndBefore at each entry whether the block stops there. It measures records
 * without applying any value and puts the stream back where it was.
 */
#include "core/vexo/gen2/SettingsFile.h"

#include <array>
#include <iterator>

#include "core/foundation/SerializacjaDanych.h"

namespace vexo::settings {

namespace {

constexpr RecordKind R = RecordKind::kRaw;
constexpr LoadWhen A = LoadWhen::kAlways;

// Order matters: a raw record holds two counts and its payload but no parameter number, so its
// place in the sequence identifies it. Don't sort the rows; 222 stands between 164 and 171 on
// purpose of position, not value. The load condition plays no part in IsWellFormedBody, which
// steps over the record of 1210 like the others.
constexpr BodyEntry kBodyGen2[] = {
    {101, R, A},
    {102, R, A},
    {103, R, A},
    {104, R, A},
    {150, R, A},
    {151, R, A},
    {152, R, A},
    {153, R, A},
    {160, RecordKind::kGasLevelSensor, A},
    {161, R, A},
    {162, R, A},
    {163, R, A},
    {164, R, A},
    {222, R, A},
    {171, R, A},
    {172, R, A},
    {173, R, A},
    {174, R, A},
    {175, R, A},
    {176, R, A},
    {177, R, A},
    {105, R, A},
    {106, R, A},
    {180, R, A},
    {181, R, A},
    {182, R, A},
    {107, R, A},
    {108, R, A},
    {115, R, A},
    {110, R, A},
    {111, R, A},
    {112, R, A},
    {450, R, A},
    {451, R, A},
    {452, R, A},
    {453, R, A},
    {454, R, A},
    {455, R, A},
    {456, R, A},
    {457, R, A},
    {458, R, A},
    {459, R, A},
    {405, R, A},
    {220, R, A},
    {221, R, A},
    {170, R, A},
    {224, R, A},
    {116, R, A},
    {109, R, A},
    {300, R, A},
    {301, R, A},
    {302, R, A},
    {303, R, A},
    {304, R, A},
    {305, R, A},
    {306, R, A},
    {307, R, A},
    {117, R, A},
    {118, R, A},
    {119, R, A},
    {120, R, A},
    {121, R, A},
    {1210, R, LoadWhen::kRpmCorrection},
    {1211, R, LoadWhen::kTemperatureCorrection},
    {1215, R, LoadWhen::kTemperatureCorrection},
    {223, R, A},
    {226, R, A},
};

// The last column depends on the operation: for a byte it is the raw byte index, for a bit the
// mask within the file byte. So {14, B, 103, 1} fills byte 1 of parameter 103, and {26, T, 171,
// 0x02} takes bit 1 of offset 26.
constexpr OlderOp B = OlderOp::kByte;
constexpr OlderOp T = OlderOp::kBit;

// Offsets 12 to 41.
constexpr OlderField kOlderHead[] = {
    {12, B, 101, 0},    {13, B, 102, 0},    {14, B, 103, 1},
    {15, B, 104, 1},    {17, B, 150, 0},    {18, B, 151, 0},
    {19, B, 152, 0},    {20, B, 153, 0},    {21, OlderOp::kGasLevel, 160, 0},
    {22, B, 161, 0},    {23, B, 162, 0},    {24, B, 163, 0},
    {25, B, 164, 0},    {26, T, 222, 0x01}, {26, T, 171, 0x02},
    {26, T, 172, 0x04}, {26, T, 173, 0x08}, {26, T, 174, 0x10},
    {26, T, 175, 0x20}, {26, T, 176, 0x40}, {26, T, 177, 0x80},
    {27, B, 105, 0},    {28, B, 106, 0},    {30, B, 180, 0},
    {32, B, 181, 0},    {34, B, 182, 0},    {35, B, 107, 0},
    {37, B, 108, 0},    {38, B, 115, 0},    {39, B, 110, 0},
    {40, B, 111, 0},    {41, B, 112, 0},
};

// Offsets 42 to 51: byte 0 of the multiplier points 450 to 459; 52 to 307:
// the 256 bytes of the multiplier map 405.
constexpr int kMultiplierPointsOffset = 42;
constexpr int kMultiplierPointCount = 10;
constexpr int kMultiplierPointFirst = 450;
// Follows from the points before it: 42 + 10 = 52, and 52 + 256 = 308 is where the tail begins.
// Changing a count means moving the later offsets too.
constexpr int kMultiplierMapOffset = 52;
constexpr int kMultiplierMapBytes = 256;
constexpr int kMultiplierMap = 405;

// Offsets 308 to 699. Offsets 326 to 694 (three blocks the size of
// parameters 1210, 1211 and 1215) are not applied: the correction maps keep
// their reset values. Offsets 38 and 309 both go to parameter 115; 309 comes
// later and prevails.
constexpr OlderField kOlderTail[] = {
    {308, T, 220, 0x01}, {308, T, 221, 0x02}, {308, T, 170, 0x04}, {308, T, 224, 0x08}, {309, B, 115, 0},
    {310, B, 116, 0},    {311, B, 109, 0},    {312, B, 109, 1},    {313, B, 300, 0},    {314, B, 301, 0},
    {315, B, 302, 0},    {316, B, 303, 0},    {317, B, 304, 0},    {318, B, 305, 0},    {319, B, 306, 0},
    {320, B, 307, 0},    {321, B, 117, 1},    {322, B, 118, 0},    {323, B, 119, 0},    {324, B, 120, 0},
    {325, B, 121, 0},    {695, B, 103, 0},    {696, B, 104, 0},    {697, B, 117, 0},    {698, B, 223, 0},
    {699, B, 226, 0},
};

// 32 + 10 + 256 + 26 = 324 fields.
constexpr std::size_t kOlderFieldCount =
    std::size(kOlderHead) + kMultiplierPointCount + kMultiplierMapBytes + std::size(kOlderTail);

// Joined at compile time in ascending file offset, which keeps offset 38 ahead of 309 for
// parameter 115. A count too small for the fields would fail to compile, as the write past the
// array is not a constant expression.
constexpr std::array<OlderField, kOlderFieldCount> kOlderFormat = [] {
  std::array<OlderField, kOlderFieldCount> fields{};
  std::size_t n = 0;
  for (const OlderField& field : kOlderHead) fields[n++] = field;
  for (int i = 0; i < kMultiplierPointCount; ++i)
    fields[n++] = {kMultiplierPointsOffset + i, B, kMultiplierPointFirst + i, 0};
  // The index runs to 255, so it just fits the 8-bit column; i = 255 gives offset 307, byte 255.
  for (int i = 0; i < kMultiplierMapBytes; ++i)
    fields[n++] = {kMultiplierMapOffset + i, B, kMultiplierMap, static_cast<std::uint8_t>(i)};
  for (const OlderField& field : kOlderTail) fields[n++] = field;
  return fields;
}();

// A record's counts: not negative, and its bits and bytes still in the
// stream. Moves past the record.
bool SkipRecord(TSerializacjaDanych& stream) {
  if (stream.GetRemaining() < 8) return false;
  // Held in 64 bits so that adding two large 32-bit counts below cannot overflow and slip past the
  // length test.
  const std::int64_t bits = stream.ReadInt();
  const std::int64_t bytes = stream.ReadInt();
  // Each bit takes a whole byte in the file: counts 2 and 0 make a record of 8 + 2 = 10 bytes. On
  // failure the stream stays behind the counts, and the caller restores it.
  if (bits < 0 || bytes < 0 || bits + bytes > static_cast<std::int64_t>(stream.GetRemaining())) return false;
  stream.Skip(static_cast<int>(bits));
  stream.Skip(static_cast<int>(bytes));
  return true;
}

// int32 2, two bit bytes, int32 0.
constexpr std::uint32_t kGasLevelRecordBytes = 10;
// A parameter record holds at least its two counts.
constexpr std::uint32_t kRecordCountBytes = 8;

// The file bytes an entry takes at least.
std::uint32_t LeastBytes(const BodyEntry& entry) {
  // Exact for the fixed-size kinds, but a lower bound for a raw record, whose payload length is
  // known only once its counts are read.
  switch (entry.kind) {
    case RecordKind::kGasLevelSensor:
      return kGasLevelRecordBytes;
    case RecordKind::kBits:
    case RecordKind::kBytes:
    case RecordKind::kPadding:
      return entry.count;
    case RecordKind::kRaw:
      break;
  }
  return kRecordCountBytes;
}

}  // namespace

std::span<const BodyEntry> BodyGen2() {
  return kBodyGen2;
}

std::span<const OlderField> OlderFormat() {
  return kOlderFormat;
}

// Returns the reason the block ends before this entry, or kNever to go on. A group start ends it
// only when nothing remains, so a few stray bytes still lead into the group and fail there.
BlockEnd EndBefore(std::span<const BodyEntry> block, std::size_t index, std::uint64_t remaining) {
  const BodyEntry& entry = block[index];
  switch (entry.end) {
    case BlockEnd::kNever:
      break;
    case BlockEnd::kGroupStart:
      if (remaining == 0) return BlockEnd::kGroupStart;
      break;
    case BlockEnd::kOptional: {
      std::uint64_t part = LeastBytes(entry);
      // The optional part reaches up to the next entry with an end mark. Three raw entries need at
      // least 3 * 8 = 24 bytes: with 23 left the block ends, with 24 it is read.
      for (std::size_t i = index + 1; i < block.size() && block[i].end == BlockEnd::kNever; ++i)
        part += LeastBytes(block[i]);
      if (remaining < part) return BlockEnd::kOptional;
      break;
    }
  }
  return BlockEnd::kNever;
}

bool IsWellFormedBody(TSerializacjaDanych& stream, int family, std::span<const BodyBlock> blocks) {
  const std::int64_t start = stream.GetPosition();
  bool ok = stream.GetSize() >= start;
  for (std::size_t i = 0; ok && i < std::size(kIdentityRecords); ++i) ok = SkipRecord(stream);
  for (const BodyBlock& block : blocks) {
    // Stops at the first block above the family, so blocks must come in ascending family order.
    if (!ok || family < block.family) break;
    for (std::size_t i = 0; ok && i < block.entries.size(); ++i) {
      // The block may end before this entry: the rest of it is not read.
      if (EndBefore(block.entries, i, stream.GetRemaining()) != BlockEnd::kNever) break;
      const BodyEntry& entry = block.entries[i];
      if (entry.kind == RecordKind::kRaw) {
        ok = SkipRecord(stream);
      } else {
        // These kinds are stepped over by size alone; their content is not examined.
        const std::uint32_t bytes = LeastBytes(entry);
        ok = stream.GetRemaining() >= bytes;
        if (ok) stream.Skip(static_cast<int>(bytes));
      }
    }
  }
  // Restored on failure as well, so the caller can read the body from the same place. Bytes left
  // after the last block do not make the body malformed.
  stream.SetPosition(static_cast<int>(start));
  return ok;
}

}  // namespace vexo::settings
