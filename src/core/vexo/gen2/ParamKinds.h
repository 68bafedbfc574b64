#pragma once

#include <string>

#include "core/params/RemoteSetBitParam.h"
#include "core/params/ScalarKind.h"
#include "core/params/StringParams.h"
#include "core/params/VirtualVexoScalarParam.h"

class TVexo_v2;

// The parameter kinds that only the generation-2 model creates (later
// generations inherit the instances): small specialisations of the general
// kinds of the link framework.

// The gas correction of one injector in percent: the raw byte is an offset-128
// count of 0.787 % steps. What the controller reports is shown within the
// decode limits (+-100 % unless changed); what the installer sets is held to
// +-25 %, the range the controller applies.
class TVXPar_NwKorekcjaWtryskiwaczaGazowego : public vexo::ScalarKind {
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

  // The limits a decoded value is held to; GetMin and GetMax stay those of
  // the scalar base.
  virtual void SetLimits(double min, double max);

 protected:
  void DecodeValues() override;
  void EncodeForRequest() override { EncodeValue(); }

 private:
  void EncodeValue();

  double decode_min_ = -100.0;
  double decode_max_ = 100.0;
};

// The controller model of the firmware (30) or of the bootloader (45): a
// byte-table choice whose one text is the model name the controller logic
// gives the connected controller's type, renewed whenever the board version
// (32 or 47) changes.
class TVXPar_ModelSterownika : public TVXPar_template1ByteCustomStringParam {
 public:
  TVXPar_ModelSterownika(TVirtualVexoTransmissionPacket* ownerPacket, TVirtVexoLangTranslator* translator,
                         int boardVersionNumber);

  // Also finds the board-version parameter of the model and follows its
  // changes. A model without that parameter leaves the text alone.
  void SetVirtualVexo(TVirtualVexoBase* model) override;
  std::string GetClassName() const override { return "TVXPar_ModelSterownika"; }

  // The board version changed: the current value's text becomes the model
  // name. Does nothing on a model that is not a generation-2 model.
  void OnBoardVersionChanged();

 private:
  int board_version_number_;
  TAVirtualVexoScalarParam* board_version_ = nullptr;
};

// Gas injector n active (1061-1068). While the gas valve (1310) is closed
// and the link is up, the controller keeps the injectors to itself: a local
// change is not sent but committed at once, and what the controller reports
// is not decoded (except its very first report). With the valve open, or
// without a link, the kind is a plain reported switch.
class TVXPar_AktywnoscWtrGazowego : public TVXPar_template1BitParamWithRemoteSetValue {
 public:
  static constexpr int kGasValveNumber = 1310;

  TVXPar_AktywnoscWtrGazowego(TVirtualVexoTransmissionPacket* ownerPacket, bool inverted)
      : TVXPar_template1BitParamWithRemoteSetValue(ownerPacket, inverted) {}

  // Also follows the gas valve of a generation-2 model.
  void SetVirtualVexo(TVirtualVexoBase* model) override;
  std::string GetClassName() const override { return "TVXPar_AktywnoscWtrGazowego"; }
  void ValueSet() override;
  void DecodeRaw() override;
  void PutReceivedBit(unsigned position, std::uint8_t answerByte, std::uint8_t mask) override;
  void PutReceivedBitValue(unsigned position, std::uint8_t value) override { PutReceivedBit(position, value, 1); }

  void OnValveChanged();

 private:
  bool IsValveOpen() const;
  bool IsLinkUp() const;

  TVexo_v2* vexo_ = nullptr;
  TAVirtualVexoScalarParam* valve_ = nullptr;
  bool first_report_ = true;
  bool force_decode_ = false;
  bool change_notify_pending_ = false;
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
