#pragma once

#include <string>

#include "core/link/StringParams.h"
#include "core/link/VirtualVexoScalarParam.h"

// The parameter kinds that only the generation-2 model creates (later
// generations inherit the instances): small specialisations of the general
// kinds of the link framework.

// The gas correction of one injector in percent: the raw byte is an offset-128
// count of 0.787 % steps. What the controller reports is shown within the
// decode limits (+-100 % unless changed); what the installer sets is held to
// +-25 %, the range the controller applies.
class TVXPar_NwKorekcjaWtryskiwaczaGazowego : public TVirtualVexoScalarParam {
 public:
  static constexpr double kPercentPerCount = 0.787;
  static constexpr int kZeroCode = 128;
  static constexpr double kWriteLimit = 25.0;

  explicit TVXPar_NwKorekcjaWtryskiwaczaGazowego(TVirtualVexoTransmissionPacket* ownerPacket);

  // Index 0 only, and only with an owner packet: anything else is ignored.
  void SetValue(unsigned index, double value) override;
  void SetFirstValue(double value) override { SetValue(0, value); }
  void StepUp() override;
  void StepDown() override;
  std::string GetClassName() const override { return "TVXPar_NwKorekcjaWtryskiwaczaGazowego"; }
  void DecodeRaw() override;
  void EncodeRaw() override;

  // The limits a decoded value is held to; GetMin and GetMax stay those of
  // the scalar base.
  virtual void SetLimits(double min, double max);

 private:
  void EncodeValue();

  double decode_min_ = -100.0;
  double decode_max_ = 100.0;
};

// The kind of the gas-level sensor (a code of eight raw bits, raw bit 7 the
// most significant). Rising sensors give a higher voltage for more gas.
class TVXPar_CzujnikPoziomuGazu_Rodzaj : public TVXPar_templateMultiBitStringParam {
 public:
  TVXPar_CzujnikPoziomuGazu_Rodzaj(TVirtualVexoTransmissionPacket* ownerPacket, int bitCount,
                                   TVirtVexoLangTranslator* translator)
      : TVXPar_templateMultiBitStringParam(ownerPacket, bitCount, translator) {}

  // True when raw bit 1 (as it would be sent) is 0: codes 0 and 1 of the
  // generation-2 table. The LED threshold dialog labels its fields ">" then,
  // "<" otherwise.
  bool IsRising() const { return GetBitToSend(1) == 0; }
};
