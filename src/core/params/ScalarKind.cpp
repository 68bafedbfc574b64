/*
 * Runs the mark-driven decode and encode of scalar parameters and the local write path with
 * limits. values_decoded_ ties the two together: a decode sets it, a local write clears it, and
 * the encode clamps only while it is clear.
 */
#include "core/params/ScalarKind.h"

namespace vexo {

// ---- frame ------------------------------------------------------------------

void ScalarKind::DecodeRaw() {
  if (!decode_pending_) return;
  decode_pending_ = false;
  DecodeValues();
  // Set before DecodeDone announces the change, so a listener that writes a value at once leaves
  // the flag cleared.
  values_decoded_ = true;
  DecodeDone();
}

void ScalarKind::EncodeRaw() {
  if (!encode_pending_) return;
  encode_pending_ = false;
  EncodeForRequest();
}

// ---- limited values ---------------------------------------------------------

LimitedScalarKind::LimitedScalarKind(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max)
    : ScalarKind(ownerPacket) {
  min_ = min;
  max_ = max;
}

void LimitedScalarKind::SetValue(unsigned index, double value) {
  values_.at(index) = Admit(value);  // the index is checked before the edit opens
  values_decoded_ = false;
  // The backup must be taken before EncodeValues overwrites the image, or a failed write would
  // have nothing old to restore.
  BeginEdit();
  EncodeValues();
  ValueSet();
}

void LimitedScalarKind::EncodeForRequest() {
  // For example, 80 is written, then the maximum drops to 50: an encode that comes before the next
  // decode sends 50.
  if (ClampsBeforeEncode() && !values_decoded_) values_.at(0) = Clamp(values_.at(0));
  EncodeValues();
}

void LimitedScalarKind::SetMinMax(double min, double max) {
  min_ = min;
  max_ = max;
  decode_pending_ = true;
}

void LimitedScalarKind::CopyMinMaxFrom(const LimitedScalarKind& other) {
  min_ = other.min_;
  max_ = other.max_;
  decode_pending_ = true;
}

// ---- one value --------------------------------------------------------------

SingleValueKind::SingleValueKind(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max,
                                 std::size_t byteCount, std::size_t bitCount)
    : LimitedScalarKind(ownerPacket, min, max) {
  values_.assign(1, 0.0);
  raw_bytes_.assign(byteCount, 0);
  raw_bits_.assign(bitCount, 0);
}

}  // namespace vexo
