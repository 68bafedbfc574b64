#include "core/vexo/gen2/ParamKinds.h"

#include "core/params/ParamRounding.h"
#include "core/link/VirtualVexoBase.h"
#include "core/vexo/gen2/Vexo_v2.h"

namespace {

// The reciprocal of 0.787 as the controller's tables carry it.
constexpr double kCountsPerPercent = 1.2706480304955527;

}  // namespace

// ---- per-injector gas correction ------------------------------------------

TVXPar_NwKorekcjaWtryskiwaczaGazowego::TVXPar_NwKorekcjaWtryskiwaczaGazowego(
    TVirtualVexoTransmissionPacket* ownerPacket)
    : vexo::ScalarKind(ownerPacket) {
  values_.assign(1, 0.0);
  raw_bytes_.assign(1, 0);
}

void TVXPar_NwKorekcjaWtryskiwaczaGazowego::SetValue(unsigned index, double value) {
  // Without a packet a local change could never reach the controller.
  if (GetOwnerPacket() == nullptr || index != 0) return;
  values_[0] = vexo::ClampToLimits(value, -kWriteLimit, kWriteLimit);
  BeginEdit();
  EncodeValue();
  ValueSet();
}

void TVXPar_NwKorekcjaWtryskiwaczaGazowego::StepUp() {
  SetFirstValue(values_.at(0) + kPercentPerCount);
}

void TVXPar_NwKorekcjaWtryskiwaczaGazowego::StepDown() {
  SetFirstValue(values_.at(0) - kPercentPerCount);
}

void TVXPar_NwKorekcjaWtryskiwaczaGazowego::DecodeValues() {
  const double value = (static_cast<int>(raw_bytes_.at(0)) - kZeroCode) * kPercentPerCount;
  values_.at(0) = vexo::ClampToLimits(value, decode_min_, decode_max_);
}

void TVXPar_NwKorekcjaWtryskiwaczaGazowego::SetLimits(double min, double max) {
  decode_min_ = min;
  decode_max_ = max;
}

void TVXPar_NwKorekcjaWtryskiwaczaGazowego::EncodeValue() {
  // Wider decode limits could hold a value beyond the byte; the code is
  // capped rather than wrapped into the opposite correction.
  const double code = vexo::Truncate(values_.at(0) * kCountsPerPercent + kZeroCode + 0.5);
  raw_bytes_.at(0) = static_cast<std::uint8_t>(vexo::CapCode(code, 0, 255));
}

// ---- controller model -------------------------------------------------------

TVXPar_ModelSterownika::TVXPar_ModelSterownika(TVirtualVexoTransmissionPacket* ownerPacket,
                                               TVirtVexoLangTranslator* translator, int boardVersionNumber)
    : TVXPar_template1ByteCustomStringParam(ownerPacket, translator), board_version_number_(boardVersionNumber) {}

void TVXPar_ModelSterownika::SetVirtualVexo(TVirtualVexoBase* model) {
  TVXPar_template1ByteCustomParam::SetVirtualVexo(model);
  if (model == nullptr) return;
  TAVirtualVexoScalarParam* boardVersion = nullptr;
  if (!model->GetScalarParam(board_version_number_, boardVersion)) return;
  board_version_ = boardVersion;
  // An equal second subscription is ignored, so a repeated hand-over is safe.
  board_version_->ChangeEvent.AddEvent(this, &TVXPar_ModelSterownika::OnBoardVersionChanged);
}

void TVXPar_ModelSterownika::OnBoardVersionChanged() {
  auto* model = dynamic_cast<TVexo_v2*>(model_);
  if (model == nullptr) return;
  TVXPar_template1ByteCustomParam::DecodeRaw();
  ClearValueTexts();
  AddValueLiteral(model->GetModelName(), GetFirstValue());
}

// ---- injector activity ------------------------------------------------------

void TVXPar_AktywnoscWtrGazowego::SetVirtualVexo(TVirtualVexoBase* model) {
  TVXPar_template1BitParamWithRemoteSetValue::SetVirtualVexo(model);
  vexo_ = dynamic_cast<TVexo_v2*>(model);
  TAVirtualVexoScalarParam* valve = nullptr;
  if (vexo_ == nullptr || !vexo_->GetScalarParam(kGasValveNumber, valve)) return;
  valve_ = valve;
  valve_->ChangeEvent.AddEvent(this, &TVXPar_AktywnoscWtrGazowego::OnValveChanged);
}

bool TVXPar_AktywnoscWtrGazowego::IsValveOpen() const {
  return valve_ != nullptr && valve_->GetFirstValue() == 1.0;
}

bool TVXPar_AktywnoscWtrGazowego::IsLinkUp() const {
  return vexo_ != nullptr && vexo_->IsConnected();
}

void TVXPar_AktywnoscWtrGazowego::OnValveChanged() {
  MarkReportChanged();
}

void TVXPar_AktywnoscWtrGazowego::PutReceivedBit(unsigned position, std::uint8_t answerByte, std::uint8_t mask) {
  TVXPar_template1BitParamWithRemoteSetValue::PutReceivedBit(position, answerByte, mask);
  // The controller's first report is shown whatever the valve does.
  if (first_report_) {
    first_report_ = false;
    force_decode_ = true;
  }
}

void TVXPar_AktywnoscWtrGazowego::DecodeRaw() {
  if (IsValveOpen() || !IsLinkUp() || force_decode_) {
    force_decode_ = false;
    TVXPar_template1BitParamWithRemoteSetValue::DecodeRaw();
  }
  if (change_notify_pending_) {
    change_notify_pending_ = false;
    changed_ = true;
    ChangeEvent.Fire();
  }
}

void TVXPar_AktywnoscWtrGazowego::ValueSet() {
  if (IsValveOpen() || !IsLinkUp()) {
    TVXPar_template1BitParamWithRemoteSetValue::ValueSet();
    return;
  }
  // On petrol the controller switches the injectors itself: the change is
  // kept locally and shown at the next decode pass.
  change_notify_pending_ = true;
  OnPacketDone();
  MarkReportChanged();
  TVXPar_template1BitParamWithRemoteSetValue::DecodeRaw();
}
