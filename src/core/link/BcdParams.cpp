/*
 * Holds a number as two weighted bytes and converts between that number and the bytes. Setting or
 * stepping a value clamps it and encodes it at once through Encode, while DecodeRaw and EncodeRaw
 * act only when their pending flag is set and clear it first. Byte 1 carries the high weight, byte
 * 0 the low weight.
 */
#include "core/link/BcdParams.h"

#include "core/link/ParamRounding.h"

TVXPar_template2ByteBCDParam::TVXPar_template2ByteBCDParam(TVirtualVexoTransmissionPacket* ownerPacket, double min,
                                                           double max, double lowWeight, double highWeight)
    : TVirtualVexoScalarParam(ownerPacket), low_weight_(lowWeight), high_weight_(highWeight) {
  min_ = min;
  max_ = max;
  values_.assign(1, 0.0);
  raw_bytes_.assign(2, 0);
}

void TVXPar_template2ByteBCDParam::Encode() {
  const double v = values_.at(0);
  // With weights 1 and 100, 30000 gives 300, capped to 255, and the remainder 4500 is capped to
  // 255 too.
  raw_bytes_.at(1) = vexo::CapToByte(vexo::Truncate(v / high_weight_));
  // The low byte takes what the high byte as written leaves.
  raw_bytes_.at(0) = vexo::CapToByte(vexo::Truncate((v - raw_bytes_[1] * high_weight_) / low_weight_));
}

void TVXPar_template2ByteBCDParam::SetValue(unsigned index, double value) {
  // The list holds one value, so an index other than 0 throws here, before the edit begins.
  values_.at(index) = Clamp(value);
  BeginEdit();
  Encode();
  ValueSet();
}

void TVXPar_template2ByteBCDParam::StepUp() {
  SetFirstValue(values_.at(0) + low_weight_);
}

void TVXPar_template2ByteBCDParam::StepDown() {
  SetFirstValue(values_.at(0) - low_weight_);
}

void TVXPar_template2ByteBCDParam::DecodeRaw() {
  if (!decode_pending_) return;
  decode_pending_ = false;
  values_.at(0) = raw_bytes_.at(1) * high_weight_ + raw_bytes_.at(0) * low_weight_;
  DecodeDone();
}

void TVXPar_template2ByteBCDParam::EncodeRaw() {
  if (!encode_pending_) return;
  encode_pending_ = false;
  values_.at(0) = Clamp(values_.at(0));
  Encode();
}

void TVXPar_template2ByteBCDParam::SetMinMax(double min, double max) {
  min_ = min;
  max_ = max;
  // The value is not clamped here; the next DecodeRaw computes it again from the bytes.
  decode_pending_ = true;
}
