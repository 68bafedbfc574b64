#pragma once

#include <string>

#include "core/link/VirtualVexoScalarParam.h"

// One value held in two separately weighted bytes, typically a number split
// into decimal digit pairs: with weights 1 and 100, 1234 is byte 1 = 12 and
// byte 0 = 34. Byte 1 is encoded first (the value over the high weight,
// truncated), byte 0 takes what remains over the low weight. Each byte is
// capped to 0..255, so a value beyond what the pair holds is written as the
// largest pair instead of wrapping.
class TVXPar_template2ByteBCDParam : public TVirtualVexoScalarParam {
 public:
  TVXPar_template2ByteBCDParam(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max, double lowWeight,
                               double highWeight);

  void SetValue(unsigned index, double value) override;
  // Steps by the low weight.
  void StepUp() override;
  void StepDown() override;
  std::string GetClassName() const override { return "TVXPar_template2ByteBCDParam"; }
  // Not clamped: the controller's bytes are shown as they are.
  void DecodeRaw() override;
  // Clamps the value in place, then encodes it.
  void EncodeRaw() override;

  virtual void SetMinMax(double min, double max);

 private:
  void Encode();

  double low_weight_;
  double high_weight_;
};
