/*
 * Converts raw bytes to calendar fields and back, and a seconds count to hours, minutes and
 * seconds and back. In the date and time kinds a decode fills the values from the bytes, while an
 * accepted local write stores the value and re-encodes the bytes between BeginEdit and ValueSet.
 * The time area handles its four single bytes itself and leaves the rest to its base. The
 * converter holds no bytes: it splits the seconds read from its source, hands a local change to
 * that source and then splits whatever the source holds.
 */
#include "core/params/DateTimeParams.h"

#include <cmath>
#include <cstdint>

#include "core/params/ParamRounding.h"

namespace {

// (x + 0.5) toward zero, as a 32-bit two's-complement number.
std::uint32_t Rounded(double x) {
  // Halves go up, so 2.5 gives 3. A negative result wraps: -2 gives -1, which a caller keeping one
  // byte stores as 255.
  return vexo::LowBits32(vexo::Truncate(x + 0.5));
}

bool Within(double value, double low, double high) {
  return value >= low && value <= high;  // false for a NaN
}

constexpr double kLargestSeconds = 4294967295.0;
constexpr double kLargestHours = 1193046.0;  // 1193046 h 28 min 15 s is the largest total
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerMinute = 60.0;

}  // namespace

// ---- date and time ----------------------------------------------------------

TVXPar_DataCzas::TVXPar_DataCzas(TVirtualVexoTransmissionPacket* ownerPacket)
    : TVXPar_DataCzas(ownerPacket, kDateTimeBytes, kFieldCount) {}

TVXPar_DataCzas::TVXPar_DataCzas(TVirtualVexoTransmissionPacket* ownerPacket, int byteCount, int valueCount)
    : ScalarKind(ownerPacket) {
  raw_bytes_.assign(static_cast<std::size_t>(byteCount), 0);
  values_.assign(static_cast<std::size_t>(valueCount), 0.0);
}

int TVXPar_DataCzas::FieldOf(unsigned index) const {
  return static_cast<int>(vexo::ToInt64(vexo::Truncate(GetValue(index))));
}

void TVXPar_DataCzas::DecodeValues() {
  // Byte 1 is the high byte: 232 and 7 give 7 * 256 + 232 = 2024.
  values_.at(kYear) = raw_bytes_.at(1) * 256 + raw_bytes_.at(0);
  // The year takes two bytes, so field k sits in byte k + 1: the month, value 1, is byte 2.
  for (unsigned k = kMonth; k < kFieldCount; ++k) values_.at(k) = raw_bytes_.at(k + 1);
}

void TVXPar_DataCzas::EncodeDateTime() {
  const std::uint32_t year = Rounded(values_.at(kYear));
  raw_bytes_.at(0) = static_cast<std::uint8_t>(year);
  raw_bytes_.at(1) = static_cast<std::uint8_t>(year >> 8);
  for (unsigned k = kMonth; k < kFieldCount; ++k) raw_bytes_.at(k + 1) = static_cast<std::uint8_t>(Rounded(values_[k]));
}

void TVXPar_DataCzas::SetValue(unsigned index, double value) {
  if (index >= kFieldCount) return;
  const double old = values_.at(index);
  values_[index] = value;
  const bool accepted = Within(values_[kYear], 0, 10000) || Within(values_[kMonth], 1, 12) ||
                        Within(values_[kDay], 0, 23) || Within(values_[kHour], 0, 59) ||
                        Within(values_[kMinute], 0, 59) || Within(values_[kSecond], 0, 59);
  // A refused value is taken back before any byte changes, so values and bytes still agree.
  if (!accepted) {
    values_[index] = old;
    return;
  }
  BeginEdit();
  EncodeDateTime();
  ValueSet();
}

// ---- time area --------------------------------------------------------------

TVXPar_ObszarCzas::TVXPar_ObszarCzas(TVirtualVexoTransmissionPacket* ownerPacket)
    : TVXPar_DataCzas(ownerPacket, kDateTimeBytes + kSingleCount, kFieldCount + kSingleCount) {}

void TVXPar_ObszarCzas::EncodeSingles() {
  for (unsigned k = 0; k < kSingleCount; ++k) {
    // Only the low 8 bits are kept: 300 is stored as 44.
    raw_bytes_.at(kDateTimeBytes + k) = static_cast<std::uint8_t>(Rounded(values_.at(kFirstSingle + k)));
  }
}

void TVXPar_ObszarCzas::SetValue(unsigned index, double value) {
  if (index >= kFirstSingle && index < kFirstSingle + kSingleCount) {
    values_.at(index) = value;
    BeginEdit();
    EncodeSingles();
    ValueSet();
  }
  // Values 6 to 9 are finished by now; the base ignores their indexes, so they are not written
  // twice.
  TVXPar_DataCzas::SetValue(index, value);
}

void TVXPar_ObszarCzas::DecodeValues() {
  for (unsigned k = 0; k < kSingleCount; ++k) values_.at(kFirstSingle + k) = raw_bytes_.at(kDateTimeBytes + k);
  TVXPar_DataCzas::DecodeValues();
}

// The year goes first, and a year of 0 is in range, so the base accepts the zeros that follow,
// even for month and day.
void TVXPar_ObszarCzas::Clear() {
  // Index 10 is past the area and does nothing.
  for (unsigned i = 0; i <= kFirstSingle + kSingleCount; ++i) SetValue(i, 0.0);
}

// ---- write-locked time area -------------------------------------------------

void TVXPar_ObszarCzasDataZBlokadaZapisu::PutReceivedByte(unsigned position, std::uint8_t value) {
  // Counts calls, not positions: a byte received twice counts twice towards the full image.
  if (received_byte_count_ >= GetByteCount()) return;
  // Counted even when a pending local edit makes the base drop it.
  ++received_byte_count_;
  TVXPar_ObszarCzas::PutReceivedByte(position, value);
}

// ---- seconds as hours, minutes and seconds ---------------------------------

TVXParConv_SekNaHHMMSS::TVXParConv_SekNaHHMMSS(TVirtualVexoScalarParam* source, int sourceIndex)
    : TVirtualVexoScalarParam(nullptr), source_(source), source_index_(sourceIndex) {
  values_.assign(4, 0.0);
  source_->ChangeEvent.AddEvent(this, &TVXParConv_SekNaHHMMSS::DecodeRaw);
}

TVXParConv_SekNaHHMMSS::~TVXParConv_SekNaHHMMSS() {
  // The source would otherwise keep a handler into a destroyed converter. This call needs the
  // source to be still alive.
  source_->ChangeEvent.RemoveEvent(this, &TVXParConv_SekNaHHMMSS::DecodeRaw);
}

void TVXParConv_SekNaHHMMSS::SplitSourceSeconds() {
  // 3725 s gives 1 h, leaving 125 s, which gives 2 min and 5 s. A double holds each 32-bit total
  // exactly, so no second is lost.
  const double seconds =
      static_cast<double>(vexo::CapToUint32(vexo::Truncate(source_->GetValue(static_cast<unsigned>(source_index_)))));
  const double hours = std::floor(seconds / kSecondsPerHour);
  const double rest = seconds - hours * kSecondsPerHour;
  const double minutes = std::floor(rest / kSecondsPerMinute);
  values_.at(0) = seconds;
  values_.at(3) = hours;
  values_.at(2) = minutes;
  values_.at(1) = rest - minutes * kSecondsPerMinute;
}

void TVXParConv_SekNaHHMMSS::DecodeRaw() {
  // The source's own decode fires its change event, which lands here again.
  if (decoding_) return;
  decoding_ = true;
  source_->DecodeRaw();
  decoding_ = false;
  // Without a change in the source the values stay as they are and no event fires.
  if (!source_->IsChanged()) return;
  SplitSourceSeconds();
  // Set before the event, so that listeners already see the converter as changed.
  changed_ = true;
  ChangeEvent.Notify();
}

void TVXParConv_SekNaHHMMSS::SetValue(unsigned index, double value) {
  double upper = 0.0;
  switch (index) {
    case 0:
      upper = kLargestSeconds;
      break;
    case 1:
    case 2:
      upper = kSecondsPerMinute;
      break;
    case 3:
      upper = kLargestHours;
      break;
    // at() throws for an index above 3, before anything is stored or sent to the source.
    default:
      (void)values_.at(index);  // only four values
  }
  if (value > upper) value = upper;
  // The negated test also turns a NaN into 0.
  if (!(value >= 0.0)) value = 0.0;
  if (index == 0) {
    values_[0] = value;
  } else {
    values_.at(index) = value;
    // 1193046 h 60 min 60 s would pass 2^32 - 1: held at the largest total.
    values_[0] = std::fmin(values_[3] * kSecondsPerHour + values_[2] * kSecondsPerMinute + values_[1], kLargestSeconds);
  }
  source_->SetValue(static_cast<unsigned>(source_index_), values_[0]);
  // Reads back what the source kept, which also carries full units: 1 h 60 min is sent as 7200 s
  // and, if accepted, shows as 2 h 0 min.
  SplitSourceSeconds();
}

void TVXParConv_SekNaHHMMSS::RefreshChangedFlag() {
  changed_ = value_was_set_;
  value_was_set_ = false;
  source_->RefreshChangedFlag();
}

void TVXParConv_SekNaHHMMSS::SetVirtualVexo(TVirtualVexoBase* model) {
  changed_ = true;
  source_->SetVirtualVexo(model);
}

void TVXParConv_SekNaHHMMSS::ValueSet() {
  source_->ValueSet();
}

void TVXParConv_SekNaHHMMSS::EncodeRaw() {
  source_->EncodeRaw();
}

void TVXParConv_SekNaHHMMSS::SaveRaw(TSerializacjaDanych& stream) {
  source_->SaveRaw(stream);
}

void TVXParConv_SekNaHHMMSS::LoadRaw(TSerializacjaDanych& stream) {
  source_->LoadRaw(stream);
}
