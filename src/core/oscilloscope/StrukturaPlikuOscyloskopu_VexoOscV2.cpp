/*
 * Loads, records and saves the second file family, whose versions form a chain of classes sharing
 * one record layout. Each constructor adds its fields to those of its base, so the same loop
 * handles records of every length. Loading reads a header and then whole records into the
 * channels. Live recording goes the other way: a sample placed in the channels is encoded behind
 * the header in `buffer`, the channels are emptied, and Save writes the buffer out and starts a
 * new one. A header must stand in the buffer before the first record does.
 */
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"

#include "core/foundation/ScopeExit.h"
#include "core/oscilloscope/HeaderFields.h"

namespace {

using V2 = TStrukturaPlikuOscyloskopu_VexoOscV2_v2;
using V4 = TStrukturaPlikuOscyloskopu_VexoOscV2_v4;
using V5 = TStrukturaPlikuOscyloskopu_VexoOscV2_v5;
using V6 = TStrukturaPlikuOscyloskopu_VexoOscV2_v6;
using V7 = TStrukturaPlikuOscyloskopu_VexoOscV2_v7;
using V8 = TStrukturaPlikuOscyloskopu_VexoOscV2_v8;
using V9 = TStrukturaPlikuOscyloskopu_VexoOscV2_v9;
using V10 = TStrukturaPlikuOscyloskopu_VexoOscV2_v10;
using V11 = TStrukturaPlikuOscyloskopu_VexoOscV2_v11;
using V12 = TStrukturaPlikuOscyloskopu_VexoOscV2_v12;
using V13 = TStrukturaPlikuOscyloskopu_VexoOscV2_v13;
using V14 = TStrukturaPlikuOscyloskopu_VexoOscV2_v14;

using vexo::oscilloscope::FieldsFollowEachOther;
using vexo::oscilloscope::FieldSpec;
using vexo::oscilloscope::Rounding;
using enum vexo::oscilloscope::FieldCoding;

// Each version's table holds the fields it appends to its predecessor's
// record, at their offsets from the start of the record. Scaled fields hold
// stored × scale in their channel.

constexpr FieldSpec<V2> kFieldsV2[] = {
    {0, kUnsigned8, 1, &V2::onGas},           {1, kUnsigned16, 1, &V2::rpm},
    {3, kUnsigned16, 0.01, &V2::gasPressure}, {5, kUnsigned16, 0.01, &V2::mapPressure},
    {7, kUnsigned16, 0.01, &V2::lambda1},     {9, kUnsigned16, 0.01, &V2::supplyVoltage},
    {11, kUnsigned16, 0.1, &V2::petrolTime1}, {13, kUnsigned16, 0.1, &V2::petrolTime2},
    {15, kUnsigned16, 0.1, &V2::petrolTime3}, {17, kUnsigned16, 0.1, &V2::petrolTime4},
    {19, kUnsigned16, 0.1, &V2::petrolTime5}, {21, kUnsigned16, 0.1, &V2::petrolTime6},
    {23, kUnsigned16, 0.1, &V2::petrolTime7}, {25, kUnsigned16, 0.1, &V2::petrolTime8},
    {27, kUnsigned32, 0.1, &V2::gasTime1},    {31, kUnsigned32, 0.1, &V2::gasTime2},
    {35, kUnsigned32, 0.1, &V2::gasTime3},    {39, kUnsigned32, 0.1, &V2::gasTime4},
    {43, kUnsigned32, 0.1, &V2::gasTime5},    {47, kUnsigned32, 0.1, &V2::gasTime6},
    {51, kUnsigned32, 0.1, &V2::gasTime7},    {55, kUnsigned32, 0.1, &V2::gasTime8},
    {59, kSigned8, 1, &V2::gasTemperature},   {60, kSigned8, 1, &V2::reducerTemperature},
    {61, kUnsigned16, 0.01, &V2::lambda2},    {63, kUnsigned8, 1, &V2::heatingOn},
};
// The last field starts at 63 and takes one byte, so this record is 64 bytes long and the next
// table starts at 64. A changed offset or coding that leaves a gap or overlap stops the build
// here.
static_assert(FieldsFollowEachOther(kFieldsV2, 0, V2::kRecordBytes));

constexpr FieldSpec<V4> kFieldsV4[] = {
    {64, kUnsigned8, 1, &V4::engineLoad},
};
static_assert(FieldsFollowEachOther(kFieldsV4, V2::kRecordBytes, V4::kRecordBytes));

constexpr FieldSpec<V5> kFieldsV5[] = {
    {65, kDouble, 1, &V5::obdErrorCount}, {73, kDouble, 1, &V5::obdStftB1}, {81, kDouble, 1, &V5::obdLtftB1},
    {89, kDouble, 1, &V5::obdRpm},        {97, kDouble, 1, &V5::stftB1},    {105, kDouble, 1, &V5::ltftB1},
};
// Six doubles from offset 65 end at 65 + 6 × 8 = 113.
static_assert(FieldsFollowEachOther(kFieldsV5, V4::kRecordBytes, V5::kRecordBytes));

// A byte channel goes in the fifth place of a row, so the place for a double channel before it is
// nullptr. The flag also leaves the doubles after it at unaligned offsets, which is fine because
// the layout assembles them byte by byte.
constexpr FieldSpec<V6> kFieldsV6[] = {
    {113, kByte, 1, nullptr, &V6::obdActive}, {114, kDouble, 1, &V6::obdStftB2}, {122, kDouble, 1, &V6::obdLtftB2},
    {130, kDouble, 1, &V6::stftB2},           {138, kDouble, 1, &V6::ltftB2},
};
static_assert(FieldsFollowEachOther(kFieldsV6, V5::kRecordBytes, V6::kRecordBytes));

// The closed-loop state is written truncated, not rounded.
constexpr FieldSpec<V7> kFieldsV7[] = {
    {146, kUnsigned8, 1, &V7::obdClosedLoop, nullptr, Rounding::kTowardZero},
};
static_assert(FieldsFollowEachOther(kFieldsV7, V6::kRecordBytes, V7::kRecordBytes));

constexpr FieldSpec<V8> kFieldsV8[] = {
    {147, kDouble, 1, &V8::obdTotalCorrectionB1},
    {155, kDouble, 1, &V8::obdTotalCorrectionB2},
};
static_assert(FieldsFollowEachOther(kFieldsV8, V7::kRecordBytes, V8::kRecordBytes));

constexpr FieldSpec<V9> kFieldsV9[] = {
    {163, kByte, 1, nullptr, &V9::ndr4Active},
    {164, kDouble, 1, &V9::ndr4Stft},
    {172, kByte, 1, nullptr, &V9::reducerEmptyingOn},
};
// Flags and doubles mix here: 163 + 1 = 164, 164 + 8 = 172, 172 + 1 = 173.
static_assert(FieldsFollowEachOther(kFieldsV9, V8::kRecordBytes, V9::kRecordBytes));

constexpr FieldSpec<V10> kFieldsV10[] = {
    {173, kDouble, 1, &V10::ndr4Deviation},
};
static_assert(FieldsFollowEachOther(kFieldsV10, V9::kRecordBytes, V10::kRecordBytes));

constexpr FieldSpec<V11> kFieldsV11[] = {
    {181, kByte, 1, nullptr, &V11::ndr4ForcedPetrol},
};
static_assert(FieldsFollowEachOther(kFieldsV11, V10::kRecordBytes, V11::kRecordBytes));

constexpr FieldSpec<V12> kFieldsV12[] = {
    {182, kByte, 1, nullptr, &V12::ndr4DeviationCorrect},
};
static_assert(FieldsFollowEachOther(kFieldsV12, V11::kRecordBytes, V12::kRecordBytes));

constexpr FieldSpec<V13> kFieldsV13[] = {
    {183, kByte, 1, nullptr, &V13::ndr4OpenLoop},
};
static_assert(FieldsFollowEachOther(kFieldsV13, V12::kRecordBytes, V13::kRecordBytes));

constexpr FieldSpec<V14> kFieldsV14[] = {
    {184, kByte, 1, nullptr, &V14::ndr4WaitingForWarmUp},
};
// The complete version 14 record is 184 + 1 = 185 bytes long.
static_assert(FieldsFollowEachOther(kFieldsV14, V13::kRecordBytes, V14::kRecordBytes));

}  // namespace

// The curves start with their full number of points, all absent, so a header can be written before
// any curve is set; empty vectors would throw CurveSizeError.
V2::TStrukturaPlikuOscyloskopu_VexoOscV2_v2()
    : petrolMapX(vexo::oscilloscope::kMapPoints, 0.0),
      petrolMapY(vexo::oscilloscope::kMapPoints, 0.0),
      gasMapX(vexo::oscilloscope::kMapPoints, 0.0),
      gasMapY(vexo::oscilloscope::kMapPoints, 0.0) {
  magic = vexo::oscilloscope::kSecondFamilyMagic;
  formatVersion = 2.0;
  // Base constructors run first, so the fields are bound from the oldest version to the newest,
  // and the last constructor to run decides `formatVersion`.
  layout_.Add(*this, kFieldsV2);
}

void V2::Load(TSerializacjaDanych& source) {
  ReadHeader(source);
  // Integer division counts whole records only: with 64-byte records, 200 remaining bytes reserve
  // room for 3, and the last 8 bytes are left unread.
  layout_.Reserve(source.GetRemaining() / static_cast<std::uint32_t>(layout_.RecordBytes()));
  while (ReadRecord(source)) {
  }
}

// The recording is given up only after a successful save. When SaveToFile returns false or throws,
// Reset is not reached and the records stay in the buffer.
bool V2::Save(std::string fileName) {
  {
    // The header is rewritten in place; whatever happens, recording goes on
    // after the last record.
    const vexo::ScopeExit backToTheEnd([this] { buffer.SetPosition(static_cast<int>(buffer.GetSize())); });
    // Overwriting works because the header length does not depend on the curves: 11 + 2 + 2 bytes,
    // then 4096 for tables of doubles or 512 for tables of bytes. The new header therefore ends
    // exactly where the first record begins.
    buffer.SetPosition(0);
    WriteHeader(buffer);
  }
  if (!buffer.SaveToFile(fileName)) return false;
  Reset();
  return true;
}

// Later calls must return early, since they would write the header again in the middle of a
// recording.
void V2::Open(std::string name) {
  if (opened) return;
  TStrukturaPlikuOscyloskopu::Open(name);
  buffer.SetPosition(0);
  WriteHeader(buffer);
  buffer.SetPosition(static_cast<int>(buffer.GetSize()));
}

// Expects the current sample at index 0 of every channel. That holds from one call to the next
// because WriteRecord empties the channels after each record. Without a sample in `onGas` no
// record is added.
void V2::AppendRecord() {
  try {
    // A recording always begins with its header, even when a sample comes
    // before the structure was opened.
    if (buffer.GetSize() == 0) WriteHeader(buffer);
    WriteRecord(buffer, 0);
  } catch (...) {
    // A failure, such as one channel left without a sample, discards the records so far and starts
    // again from a header. The channels are emptied too, or the leftover values would sit at index
    // 0 and be recorded in place of the next sample.
    layout_.ClearChannels();
    buffer.Clear();
    try {
      WriteHeader(buffer);
    } catch (...) {
      // Curves that cannot make a header: the buffer stays empty and the
      // next sample tries the header again.
      buffer.Clear();
    }
  }
}

void V2::Reset() {
  buffer.Clear();
  try {
    WriteHeader(buffer);
  } catch (...) {
    // No part of a header stays for records to follow: the next sample
    // tries the whole header again.
    buffer.Clear();
    // Unlike AppendRecord, which swallows the failure, this passes it on to the caller.
    throw;
  }
}

void V2::ReadHeaderPrefix(TSerializacjaDanych& source) {
  // The reader chose this class by the magic; its text is not examined here.
  source.ReadShortString(vexo::oscilloscope::kMagicFieldWidth);
  // Both numbers are only stored here. The reads must keep this order, which WriteHeaderPrefix
  // mirrors, because the map tables follow directly.
  fileVersion = vexo::oscilloscope::ReadUInt16(source);
  programVersion = vexo::oscilloscope::ReadUInt16(source);
}

void V2::WriteHeaderPrefix(TSerializacjaDanych& target) {
  target.WriteShortString(magic, vexo::oscilloscope::kMagicFieldWidth);
  vexo::oscilloscope::WriteUInt16(target, vexo::oscilloscope::LowBits16(formatVersion));
  vexo::oscilloscope::WriteUInt16(target, static_cast<std::uint16_t>(vexo::GetRecordingProgramVersion()));
}

// Hands out references, so the table readers fill this structure's own vectors.
vexo::oscilloscope::MapCurves V2::Curves() {
  return {petrolMapX, petrolMapY, gasMapX, gasMapY};
}

void V2::ReadHeader(TSerializacjaDanych& source) {
  ReadHeaderPrefix(source);
  vexo::oscilloscope::ReadDoubleMapTables(source, Curves());
}

void V2::WriteHeader(TSerializacjaDanych& target) {
  // Made whole before any byte of it reaches the target: curves that cannot
  // make a header leave the target as it was.
  TSerializacjaDanych header;
  WriteHeaderPrefix(header);
  vexo::oscilloscope::WriteDoubleMapTables(header, Curves());
  target.Append(header);
}

// Takes its length from the layout, so the fields added by derived versions are read as well. The
// remaining size is checked first because ReadBuffer would throw on a cut last record, whereas
// false simply ends the load.
bool V2::ReadRecord(TSerializacjaDanych& source) {
  const int bytes = layout_.RecordBytes();
  if (source.GetRemaining() < static_cast<std::uint32_t>(bytes)) return false;
  record_.resize(static_cast<std::size_t>(bytes));
  source.ReadBuffer(record_.data(), bytes);
  layout_.Decode(record_.data());
  return true;
}

// `onGas` alone decides whether a sample exists; if another channel is shorter, Encode throws
// before the target is touched.
bool V2::WriteRecord(TSerializacjaDanych& target, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= onGas.size()) return false;
  const int bytes = layout_.RecordBytes();
  record_.assign(static_cast<std::size_t>(bytes), 0);
  layout_.Encode(static_cast<std::size_t>(index), record_.data());
  target.WriteBuffer(record_.data(), bytes);
  // Empties the channels completely, not just the sample at `index`, so several held samples
  // cannot be written by counting the index up.
  layout_.ClearChannels();
  return true;
}

V4::TStrukturaPlikuOscyloskopu_VexoOscV2_v4() {
  formatVersion = 4.0;
  layout_.Add(*this, kFieldsV4);
}

// Same prefix as version 2, but the curves take 2 × 256 bytes instead of 2 × 2048, so records
// begin at byte 527 rather than 4111.
void V4::ReadHeader(TSerializacjaDanych& source) {
  ReadHeaderPrefix(source);
  vexo::oscilloscope::ReadByteMapTables(source, Curves());
}

void V4::WriteHeader(TSerializacjaDanych& target) {
  // Made whole first, as in version 2.
  TSerializacjaDanych header;
  WriteHeaderPrefix(header);
  vexo::oscilloscope::WriteByteMapTables(header, Curves());
  target.Append(header);
}

V5::TStrukturaPlikuOscyloskopu_VexoOscV2_v5() {
  formatVersion = 5.0;
  layout_.Add(*this, kFieldsV5);
}

V6::TStrukturaPlikuOscyloskopu_VexoOscV2_v6() {
  formatVersion = 6.0;
  layout_.Add(*this, kFieldsV6);
}

bool V6::ReadRecord(TSerializacjaDanych& source) {
  if (!V5::ReadRecord(source)) return false;
  // The record just decoded has appended a flag, so back() is valid. One record with the value 1
  // is enough, and later zeros do not clear `obdActiveSeen`.
  if (obdActive.back() == 1) obdActiveSeen = true;
  return true;
}

V7::TStrukturaPlikuOscyloskopu_VexoOscV2_v7() {
  formatVersion = 7.0;
  // From here on the constructors only raise the version and extend the record; the two must
  // change together, as the version in the header tells which fields a record holds.
  layout_.Add(*this, kFieldsV7);
}

V8::TStrukturaPlikuOscyloskopu_VexoOscV2_v8() {
  formatVersion = 8.0;
  layout_.Add(*this, kFieldsV8);
}

V9::TStrukturaPlikuOscyloskopu_VexoOscV2_v9() {
  formatVersion = 9.0;
  layout_.Add(*this, kFieldsV9);
}

V10::TStrukturaPlikuOscyloskopu_VexoOscV2_v10() {
  formatVersion = 10.0;
  layout_.Add(*this, kFieldsV10);
}

V11::TStrukturaPlikuOscyloskopu_VexoOscV2_v11() {
  formatVersion = 11.0;
  layout_.Add(*this, kFieldsV11);
}

V12::TStrukturaPlikuOscyloskopu_VexoOscV2_v12() {
  formatVersion = 12.0;
  layout_.Add(*this, kFieldsV12);
}

V13::TStrukturaPlikuOscyloskopu_VexoOscV2_v13() {
  formatVersion = 13.0;
  layout_.Add(*this, kFieldsV13);
}

V14::TStrukturaPlikuOscyloskopu_VexoOscV2_v14() {
  formatVersion = 14.0;
  layout_.Add(*this, kFieldsV14);
}
