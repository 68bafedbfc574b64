/*
 * Describes the recording formats of both families as tables and builds test files from them.
 * Versions() ties each version to its sizes and structure type, and FieldsOf() selects the rows of
 * a family's field table that apply to it. Record() puts the StoredValue() of each selected field
 * at its offset, and File() joins such records behind a Header(). A test walks the same FieldsOf()
 * list and gets the expected number from ChannelValue(). The position in that list feeds
 * StoredValue(), so writer and test must index the same list.
 */
#include "core/oscilloscope/OscFormats.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"

namespace osc_test {

namespace {

using S2 = TStrukturaPlikuOscyloskopu_VexoOscV2_v2;
using S4 = TStrukturaPlikuOscyloskopu_VexoOscV2_v4;
using S5 = TStrukturaPlikuOscyloskopu_VexoOscV2_v5;
using S6 = TStrukturaPlikuOscyloskopu_VexoOscV2_v6;
using S7 = TStrukturaPlikuOscyloskopu_VexoOscV2_v7;
using S8 = TStrukturaPlikuOscyloskopu_VexoOscV2_v8;
using S9 = TStrukturaPlikuOscyloskopu_VexoOscV2_v9;
using S10 = TStrukturaPlikuOscyloskopu_VexoOscV2_v10;
using S11 = TStrukturaPlikuOscyloskopu_VexoOscV2_v11;
using S12 = TStrukturaPlikuOscyloskopu_VexoOscV2_v12;
using S13 = TStrukturaPlikuOscyloskopu_VexoOscV2_v13;
using S14 = TStrukturaPlikuOscyloskopu_VexoOscV2_v14;
using F10 = TStrukturaPlikuOscyloskopu_v1_10;
using F11 = TStrukturaPlikuOscyloskopu_v1_11;
using F13 = TStrukturaPlikuOscyloskopu_v1_13;
using F14 = TStrukturaPlikuOscyloskopu_v1_14;
using F15 = TStrukturaPlikuOscyloskopu_v1_15;

// Upper bound for fields that no listed version drops; it has to stay at or above the highest
// version number in Versions().
constexpr int kLast = 99;
using enum Stored;

// Uses the structure type C twice: its type_info for the exact type check and a factory for a
// fresh instance. The type_info object lives until the program ends, so keeping its address is
// fine. `header` and `record` are byte counts and both plain ints, so swapping them would compile.
template <class C>
Version Make(Family family, int version, int header, int record, bool curves, bool doubleTables) {
  return Version{family, version,     header, record, &typeid(C), [] { return std::make_unique<C>(); },
                 curves, doubleTables};
}

// The record of the second family: version 2's 64 bytes, then what each
// version appends.
std::vector<Field> SecondFamily() {
  // Each row gives the first and last version with the field, its offset in the record, how it is
  // stored, its scale, a name and the channel it loads into. Rows follow one another without gaps:
  // gasTime1 at 27 takes 4 bytes, so gasTime2 is at 31. The last row of a version therefore fixes
  // its record size, as in version 14, where 184 + 1 = 185.
  std::vector<Field> fields = {
      {2, kLast, 0, kU8, 1, "onGas", Of(&S2::onGas)},
      {2, kLast, 1, kU16, 1, "rpm", Of(&S2::rpm)},
      {2, kLast, 3, kU16, 0.01, "gasPressure", Of(&S2::gasPressure)},
      {2, kLast, 5, kU16, 0.01, "mapPressure", Of(&S2::mapPressure)},
      {2, kLast, 7, kU16, 0.01, "lambda1", Of(&S2::lambda1)},
      {2, kLast, 9, kU16, 0.01, "supplyVoltage", Of(&S2::supplyVoltage)},
      {2, kLast, 11, kU16, 0.1, "petrolTime1", Of(&S2::petrolTime1)},
      {2, kLast, 13, kU16, 0.1, "petrolTime2", Of(&S2::petrolTime2)},
      {2, kLast, 15, kU16, 0.1, "petrolTime3", Of(&S2::petrolTime3)},
      {2, kLast, 17, kU16, 0.1, "petrolTime4", Of(&S2::petrolTime4)},
      {2, kLast, 19, kU16, 0.1, "petrolTime5", Of(&S2::petrolTime5)},
      {2, kLast, 21, kU16, 0.1, "petrolTime6", Of(&S2::petrolTime6)},
      {2, kLast, 23, kU16, 0.1, "petrolTime7", Of(&S2::petrolTime7)},
      {2, kLast, 25, kU16, 0.1, "petrolTime8", Of(&S2::petrolTime8)},
      {2, kLast, 27, kU32, 0.1, "gasTime1", Of(&S2::gasTime1)},
      {2, kLast, 31, kU32, 0.1, "gasTime2", Of(&S2::gasTime2)},
      {2, kLast, 35, kU32, 0.1, "gasTime3", Of(&S2::gasTime3)},
      {2, kLast, 39, kU32, 0.1, "gasTime4", Of(&S2::gasTime4)},
      {2, kLast, 43, kU32, 0.1, "gasTime5", Of(&S2::gasTime5)},
      {2, kLast, 47, kU32, 0.1, "gasTime6", Of(&S2::gasTime6)},
      {2, kLast, 51, kU32, 0.1, "gasTime7", Of(&S2::gasTime7)},
      {2, kLast, 55, kU32, 0.1, "gasTime8", Of(&S2::gasTime8)},
      {2, kLast, 59, kS8, 1, "gasTemperature", Of(&S2::gasTemperature)},
      {2, kLast, 60, kS8, 1, "reducerTemperature", Of(&S2::reducerTemperature)},
      {2, kLast, 61, kU16, 0.01, "lambda2", Of(&S2::lambda2)},
      {2, kLast, 63, kU8, 1, "heatingOn", Of(&S2::heatingOn)},
      {4, kLast, 64, kU8, 1, "engineLoad", Of(&S4::engineLoad)},
      {5, kLast, 65, kDouble, 1, "obdErrorCount", Of(&S5::obdErrorCount)},
      {5, kLast, 73, kDouble, 1, "obdStftB1", Of(&S5::obdStftB1)},
      {5, kLast, 81, kDouble, 1, "obdLtftB1", Of(&S5::obdLtftB1)},
      {5, kLast, 89, kDouble, 1, "obdRpm", Of(&S5::obdRpm)},
      {5, kLast, 97, kDouble, 1, "stftB1", Of(&S5::stftB1)},
      {5, kLast, 105, kDouble, 1, "ltftB1", Of(&S5::ltftB1)},
      {6, kLast, 113, kByte, 1, "obdActive", Of(&S6::obdActive)},
      {6, kLast, 114, kDouble, 1, "obdStftB2", Of(&S6::obdStftB2)},
      {6, kLast, 122, kDouble, 1, "obdLtftB2", Of(&S6::obdLtftB2)},
      {6, kLast, 130, kDouble, 1, "stftB2", Of(&S6::stftB2)},
      {6, kLast, 138, kDouble, 1, "ltftB2", Of(&S6::ltftB2)},
      {7, kLast, 146, kU8, 1, "obdClosedLoop", Of(&S7::obdClosedLoop)},
      {8, kLast, 147, kDouble, 1, "obdTotalCorrectionB1", Of(&S8::obdTotalCorrectionB1)},
      {8, kLast, 155, kDouble, 1, "obdTotalCorrectionB2", Of(&S8::obdTotalCorrectionB2)},
      {9, kLast, 163, kByte, 1, "ndr4Active", Of(&S9::ndr4Active)},
      {9, kLast, 164, kDouble, 1, "ndr4Stft", Of(&S9::ndr4Stft)},
      {9, kLast, 172, kByte, 1, "reducerEmptyingOn", Of(&S9::reducerEmptyingOn)},
      {10, kLast, 173, kDouble, 1, "ndr4Deviation", Of(&S10::ndr4Deviation)},
      {11, kLast, 181, kByte, 1, "ndr4ForcedPetrol", Of(&S11::ndr4ForcedPetrol)},
      {12, kLast, 182, kByte, 1, "ndr4DeviationCorrect", Of(&S12::ndr4DeviationCorrect)},
      {13, kLast, 183, kByte, 1, "ndr4OpenLoop", Of(&S13::ndr4OpenLoop)},
      {14, kLast, 184, kByte, 1, "ndr4WaitingForWarmUp", Of(&S14::ndr4WaitingForWarmUp)},
  };
  return fields;
}

// The record of the first family: one petrol and one gas injection time, the
// gas time in thousandths, the engine speed in hundreds until version 15.
std::vector<Field> FirstFamily() {
  // The two rpm rows share offset 1 and differ in scale. Their version ranges must not overlap, or
  // a version would list the field twice and shift the index of every field after it. As it
  // stands, rpm has index 1 in each version.
  return {
      {10, kLast, 0, kU8, 1, "onGas", Of(&F10::onGas)},
      {10, 14, 1, kU16, 100, "rpm", Of(&F10::rpm)},
      {15, kLast, 1, kU16, 1, "rpm", Of(&F10::rpm)},
      {10, kLast, 3, kU16, 0.01, "gasPressure", Of(&F10::gasPressure)},
      {10, kLast, 5, kU16, 0.01, "mapPressure", Of(&F10::mapPressure)},
      {10, kLast, 7, kU16, 0.01, "lambda1", Of(&F10::lambda1)},
      {10, kLast, 9, kU16, 0.01, "supplyVoltage", Of(&F10::supplyVoltage)},
      {10, kLast, 11, kU16, 0.1, "petrolTime1", Of(&F10::petrolTime1)},
      {10, kLast, 13, kU32, 0.001, "gasTime1", Of(&F10::gasTime1)},
      {10, kLast, 17, kS8, 1, "gasTemperature", Of(&F10::gasTemperature)},
      {10, kLast, 18, kS8, 1, "reducerTemperature", Of(&F10::reducerTemperature)},
      {11, kLast, 19, kU16, 0.01, "lambda2", Of(&F11::lambda2)},
      {15, kLast, 21, kU8, 1, "heatingOn", Of(&F15::heatingOn)},
  };
}

}  // namespace

// Number of bytes PutLittleEndian() writes for a field. kByte and kU8 take the same space but get
// different sample values in StoredValue().
int Width(Stored stored) {
  switch (stored) {
    case kU8:
    case kS8:
    case kByte:
      return 1;
    case kU16:
      return 2;
    case kU32:
      return 4;
    case kDouble:
      return 8;
  }
  return 0;
}

// Built on the first call and kept until the program ends, so the references VersionOf() returns
// stay valid.
const std::vector<Version>& Versions() {
  // The two numbers after the version are header and record bytes. A header is 13 bytes up to the
  // version number and 15 with the program version. Two curves of 256 bytes make 15 + 512 = 527;
  // two of 256 doubles make 15 + 4096 = 4111.
  static const std::vector<Version> versions = {
      Make<S2>(Family::kSecond, 2, 4111, 64, true, true),    Make<S4>(Family::kSecond, 4, 527, 65, true, false),
      Make<S5>(Family::kSecond, 5, 527, 113, true, false),   Make<S6>(Family::kSecond, 6, 527, 146, true, false),
      Make<S7>(Family::kSecond, 7, 527, 147, true, false),   Make<S8>(Family::kSecond, 8, 527, 163, true, false),
      Make<S9>(Family::kSecond, 9, 527, 173, true, false),   Make<S10>(Family::kSecond, 10, 527, 181, true, false),
      Make<S11>(Family::kSecond, 11, 527, 182, true, false), Make<S12>(Family::kSecond, 12, 527, 183, true, false),
      Make<S13>(Family::kSecond, 13, 527, 184, true, false), Make<S14>(Family::kSecond, 14, 527, 185, true, false),
      Make<F10>(Family::kFirst, 10, 13, 19, false, false),   Make<F11>(Family::kFirst, 11, 15, 21, false, false),
      Make<F13>(Family::kFirst, 13, 4111, 21, true, true),   Make<F14>(Family::kFirst, 14, 4111, 21, true, true),
      Make<F15>(Family::kFirst, 15, 4111, 22, true, true),
  };
  return versions;
}

// Needs the family as well, because numbers such as 10 and 14 occur in both. An unlisted pair,
// such as version 12 of the first family, throws instead of returning some other layout.
const Version& VersionOf(Family family, int version) {
  for (const Version& v : Versions()) {
    if (v.family == family && v.version == version) return v;
  }
  throw std::logic_error("no such version");
}

std::vector<Field> FieldsOf(const Version& version) {
  std::vector<Field> all = version.family == Family::kSecond ? SecondFamily() : FirstFamily();
  std::vector<Field> fields;
  for (Field& field : all) {
    // Both bounds are inclusive: version 14 of the first family takes the rpm row with scale 100,
    // version 15 the one with scale 1. Moving out of `all` is fine because it is a local copy.
    if (field.since <= version.version && version.version <= field.until) fields.push_back(std::move(field));
  }
  return fields;
}

// The prefix keeps names unique where both families have the same version number.
std::string Name(const Version& version) {
  return std::string(version.family == Family::kSecond ? "VexoOscV2_v" : "V614Osc_v") + std::to_string(version.version);
}

// Makes a value that depends on field and record, so that reading a wrong offset or record tends
// to show. Each result must fit the field's width, since Record() cuts off higher bytes.
double StoredValue(const Field& field, std::size_t index, int record) {
  const auto f = static_cast<int>(index);
  switch (field.stored) {
    case kU8:
      return (37 + 13 * f + 7 * record) % 256;
    case kU16:
      // Both bytes matter, so a swapped byte order shows: index 1 in record 0 gives 516, which is
      // 0x0204.
      return 0x0102 * (f % 50 + 1) + 3 * record;
    case kU32:
      return 0x01020304 + f * 0x00010101 + record;
    case kS8:
      // Negative, to prove the sign is kept. Index 22 in record 0 gives -32; the sum must not pass
      // 128 if fields or records are added.
      return -(10 + f + record);
    case kDouble:
      // Multiples of a quarter, which a double holds exactly. Index 27 in record 1 gives 33.75 -
      // 0.5 - 3 = 30.25.
      return f * 1.25 - record * 0.5 - 3.0;
    case kByte:
      // Cycles through 0, 1 and 2, so flag bytes also get a value other than 0 and 1.
      return (f + record) % 3;
  }
  return 0;
}

// A stored 774 with scale 0.01 is expected as 7.74. Scales such as 0.01 have no exact binary form,
// which is why the test compares with EXPECT_DOUBLE_EQ.
double ChannelValue(const Field& field, double stored) {
  return stored * field.scale;
}

// Fills both kinds of table; Header() writes the kind the version uses, or neither. The curve test
// repeats these numbers as literals, so a change here needs one there.
MapTables SampleTables() {
  MapTables tables;
  // Present points and absent ones (0.01 and less) in the tables of doubles.
  tables.petrolDoubles[5] = 0.01;
  tables.petrolDoubles[37] = 0.02;
  tables.petrolDoubles[100] = 55.5;
  tables.petrolDoubles[255] = 7.25;
  tables.gasDoubles[1] = 3.0;
  tables.gasDoubles[200] = 1.5;
  tables.gasDoubles[201] = -4.0;
  // X × 10 at the entry of the point's Y in the tables of bytes.
  tables.petrolBytes[37] = 25;
  // 255 and 1 are the largest and smallest X a present point can have, 25.5 and 0.1.
  tables.petrolBytes[255] = 255;
  tables.petrolBytes[100] = 1;
  tables.gasBytes[10] = 1;
  tables.gasBytes[0] = 7;
  return tables;
}

// Grows the buffer if the value would not fit but does not shrink it. Shifting makes the result
// independent of the host's byte order, and a negative number arrives as its two's complement: -10
// with width 1 writes 0xF6. The width must not exceed 8.
void PutLittleEndian(Bytes& bytes, std::size_t offset, std::uint64_t value, int width) {
  if (bytes.size() < offset + static_cast<std::size_t>(width)) bytes.resize(offset + static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i)
    bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes Header(const Version& version, int programVersion, const MapTables& tables) {
  // Zero-filled, so the bytes between the end of the magic and the version at offset 11 are 0.
  Bytes bytes(static_cast<std::size_t>(version.headerBytes), 0);
  const std::string magic = version.family == Family::kSecond ? "VexoOscV2" : "V614Osc";
  // The magic is stored as a length byte followed by its characters, with no terminator.
  bytes[0] = static_cast<std::uint8_t>(magic.size());
  std::memcpy(bytes.data() + 1, magic.data(), magic.size());
  PutLittleEndian(bytes, 11, static_cast<std::uint64_t>(version.version), 2);
  // The check is needed because PutLittleEndian() would otherwise stretch a 13-byte header to 15
  // and shift every record after it.
  if (version.headerBytes >= 15) PutLittleEndian(bytes, 13, static_cast<std::uint64_t>(programVersion), 2);
  if (version.curves && version.doubleTables) {
    for (std::size_t k = 0; k < 256; ++k) {
      // The petrol table ends at 15 + 8 × 256 = 2063, where the gas table starts.
      PutLittleEndian(bytes, 15 + 8 * k, std::bit_cast<std::uint64_t>(tables.petrolDoubles[k]), 8);
      PutLittleEndian(bytes, 2063 + 8 * k, std::bit_cast<std::uint64_t>(tables.gasDoubles[k]), 8);
    }
  } else if (version.curves) {
    for (std::size_t y = 0; y < 256; ++y) {
      bytes[15 + y] = tables.petrolBytes[y];
      // The gas table follows the 256 petrol bytes: 15 + 256 = 271.
      bytes[271 + y] = tables.gasBytes[y];
    }
  }
  return bytes;
}

Bytes Record(const Version& version, int record) {
  Bytes bytes(static_cast<std::size_t>(version.recordBytes), 0);
  const std::vector<Field> fields = FieldsOf(version);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    const double stored = StoredValue(field, i, record);
    // A double keeps its bit pattern. Other values pass through a signed integer first, because
    // converting a negative double straight to an unsigned type is undefined.
    const std::uint64_t raw = field.stored == kDouble ? std::bit_cast<std::uint64_t>(stored)
                                                      : static_cast<std::uint64_t>(static_cast<std::int64_t>(stored));
    PutLittleEndian(bytes, static_cast<std::size_t>(field.offset), raw, Width(field.stored));
  }
  return bytes;
}

// `tail` is the number of leading bytes taken from the record that would come next, so a cut-off
// record carries real field values. It must lie between 0 and recordBytes, since the copy below
// does not check it.
Bytes File(const Version& version, int programVersion, const MapTables& tables, int records, int tail) {
  Bytes bytes = Header(version, programVersion, tables);
  for (int r = 0; r < records; ++r) {
    const Bytes record = Record(version, r);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  const Bytes extra = Record(version, records);
  bytes.insert(bytes.end(), extra.begin(), extra.begin() + tail);
  return bytes;
}

}  // namespace osc_test
