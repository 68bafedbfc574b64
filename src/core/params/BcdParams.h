#pragma once

#include <string>

#include "core/params/ScalarKind.h"

// One value held in two separately weighted bytes, typically a number split
// into decimal digit pairs: with weights 1 and 100, 1234 is byte 1 = 12 and
// byte 0 = 34. Byte 1 is encoded first (the value over the high weight,
// truncated), byte 0 takes what remains over the low weight. Each byte is
// capped to 0..255, so a value beyond what the pair holds is written as the
// largest pair instead of wrapping. EncodeRaw clamps the value in place
// before encoding it.
class TVXPar_template2ByteBCDParam : public vexo::SingleValueKind {
 public:
  TVXPar_template2ByteBCDParam(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max, double lowWeight,
                               double highWeight);

  std::string GetClassName() const override { return "TVXPar_template2ByteBCDParam"; }

 protected:
  // Not clamped: the controller's bytes are shown as they are.
  void DecodeValues() override;
  void EncodeValues() override;
  // Steps by the low weight (GetResolution stays 1.0).
  double StepSize() const override { return low_weight_; }

 private:
  double low_weight_;
  double high_weight_;
};
