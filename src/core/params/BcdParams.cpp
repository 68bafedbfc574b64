/*
 * Converts one value to and from two weighted raw bytes, splitting off the high byte first when
 * encoding.
 */
#include "core/params/BcdParams.h"

#include "core/params/ParamRounding.h"

TVXPar_template2ByteBCDParam::TVXPar_template2ByteBCDParam(TVirtualVexoTransmissionPacket* ownerPacket, double min,
                                                           double max, double lowWeight, double highWeight)
    : SingleValueKind(ownerPacket, min, max, 2, 0), low_weight_(lowWeight), high_weight_(highWeight) {}

void TVXPar_template2ByteBCDParam::DecodeValues() {
  values_.at(0) = raw_bytes_.at(1) * high_weight_ + raw_bytes_.at(0) * low_weight_;
}

void TVXPar_template2ByteBCDParam::EncodeValues() {
  const double v = values_.at(0);
  // With weights 1 and 100, 30000 gives 300, capped to 255; the remaining 4500 caps the low byte
  // to 255 too.
  raw_bytes_.at(1) = vexo::CapToByte(vexo::Truncate(v / high_weight_));
  // The low byte takes what the high byte as written leaves.
  raw_bytes_.at(0) = vexo::CapToByte(vexo::Truncate((v - raw_bytes_[1] * high_weight_) / low_weight_));
}
