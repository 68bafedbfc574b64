#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"

#include "core/oscilloscope/HeaderFields.h"

namespace {

using V1_10 = TStrukturaPlikuOscyloskopu_v1_10;
using V1_11 = TStrukturaPlikuOscyloskopu_v1_11;
using V1_13 = TStrukturaPlikuOscyloskopu_v1_13;
using V1_15 = TStrukturaPlikuOscyloskopu_v1_15;

using vexo::oscilloscope::FieldsFollowEachOther;
using vexo::oscilloscope::FieldSpec;
using enum vexo::oscilloscope::FieldCoding;

// Each version's table holds the fields it appends to its predecessor's
// record; a channel's value is the stored integer × scale. The family
// records one petrol and one gas injection time (cylinder 1), the gas time
// in thousandths.
constexpr FieldSpec<V1_10> kFieldsV1_10[] = {
    {0, kUnsigned8, 1, &V1_10::onGas},           {1, kUnsigned16, 100, &V1_10::rpm},
    {3, kUnsigned16, 0.01, &V1_10::gasPressure}, {5, kUnsigned16, 0.01, &V1_10::mapPressure},
    {7, kUnsigned16, 0.01, &V1_10::lambda1},     {9, kUnsigned16, 0.01, &V1_10::supplyVoltage},
    {11, kUnsigned16, 0.1, &V1_10::petrolTime1}, {13, kUnsigned32, 0.001, &V1_10::gasTime1},
    {17, kSigned8, 1, &V1_10::gasTemperature},   {18, kSigned8, 1, &V1_10::reducerTemperature},
};
static_assert(FieldsFollowEachOther(kFieldsV1_10, 0, V1_10::kRecordBytes));

constexpr FieldSpec<V1_11> kFieldsV1_11[] = {
    {19, kUnsigned16, 0.01, &V1_11::lambda2},
};
static_assert(FieldsFollowEachOther(kFieldsV1_11, V1_10::kRecordBytes, V1_11::kRecordBytes));

constexpr FieldSpec<V1_15> kFieldsV1_15[] = {
    {21, kUnsigned8, 1, &V1_15::heatingOn},
};
static_assert(FieldsFollowEachOther(kFieldsV1_15, V1_11::kRecordBytes, V1_15::kRecordBytes));

// Version 15 stores the engine speed in RPM where the older ones store it in
// hundreds: the field replaces the older binding of its channel.
constexpr FieldSpec<V1_15> kChangedFieldsV15[] = {
    {1, kUnsigned16, 1, &V1_15::rpm},
};

}  // namespace

V1_10::TStrukturaPlikuOscyloskopu_v1_10() {
  magic = vexo::oscilloscope::kFirstFamilyMagic;
  layout_.Add(*this, kFieldsV1_10);
}

void V1_10::Load(TSerializacjaDanych& source) {
  ReadHeader(source);
  layout_.Reserve(source.GetRemaining() / static_cast<std::uint32_t>(layout_.RecordBytes()));
  while (ReadRecord(source)) {
  }
}

bool V1_10::Save(std::string) {
  return false;
}

void V1_10::ReadHeader(TSerializacjaDanych& source) {
  // The reader chose this class by the magic; its text is not examined here.
  source.ReadShortString(vexo::oscilloscope::kMagicFieldWidth);
  fileVersion = vexo::oscilloscope::ReadUInt16(source);
}

bool V1_10::ReadRecord(TSerializacjaDanych& source) {
  const int bytes = layout_.RecordBytes();
  if (source.GetRemaining() < static_cast<std::uint32_t>(bytes)) return false;
  record_.resize(static_cast<std::size_t>(bytes));
  source.ReadBuffer(record_.data(), bytes);
  layout_.Decode(record_.data());
  return true;
}

V1_11::TStrukturaPlikuOscyloskopu_v1_11() {
  layout_.Add(*this, kFieldsV1_11);
}

void V1_11::ReadHeader(TSerializacjaDanych& source) {
  V1_10::ReadHeader(source);
  programVersion = vexo::oscilloscope::ReadUInt16(source);
}

V1_13::TStrukturaPlikuOscyloskopu_v1_13()
    : petrolMapX(vexo::oscilloscope::kMapPoints, 0.0),
      petrolMapY(vexo::oscilloscope::kMapPoints, 0.0),
      gasMapX(vexo::oscilloscope::kMapPoints, 0.0),
      gasMapY(vexo::oscilloscope::kMapPoints, 0.0) {}

void V1_13::ReadHeader(TSerializacjaDanych& source) {
  V1_11::ReadHeader(source);
  vexo::oscilloscope::ReadDoubleMapTables(source, {petrolMapX, petrolMapY, gasMapX, gasMapY});
}

V1_15::TStrukturaPlikuOscyloskopu_v1_15() {
  layout_.Add(*this, kFieldsV1_15);
  layout_.Add(*this, kChangedFieldsV15);
}
