/*
 * Carries a number list through local edits and decodes. An edit goes from SetValue to ValueSet,
 * which requests the write or commits it locally. A decode goes from RequestDecode through
 * DecodeRaw to DecodeDone, and both paths end by firing an event.
 */
#include "core/params/VirtualVexoScalarParam.h"

#include "core/params/ParamRounding.h"

TVirtualVexoScalarParam::TVirtualVexoScalarParam(TVirtualVexoTransmissionPacket* ownerPacket)
    : TVirtualVexoHardParameter(ownerPacket) {}

bool TVirtualVexoScalarParam::CopyValuesFrom(TAVirtualVexoParamHandler* other) {
  auto* scalar = dynamic_cast<TAVirtualVexoScalarParam*>(other);
  if (scalar == nullptr || scalar->GetValueCount() != GetValueCount()) return false;
  const unsigned count = scalar->GetValueCount();
  for (unsigned i = 0; i < count; ++i) SetValue(i, scalar->GetValue(i));
  return true;
}

void TVirtualVexoScalarParam::SetValue(unsigned index, double value) {
  // A bad index throws here, before anything is changed.
  double& slot = values_.at(index);
  std::uint8_t& raw = raw_bytes_.at(0);
  BeginEdit();
  slot = value;
  // The byte follows the first value whichever index was set, and keeps only the low eight bits:
  // 300 is stored as 44.
  raw = static_cast<std::uint8_t>(vexo::LowBits32(vexo::Truncate(values_[0])));
  ValueSet();
}

void TVirtualVexoScalarParam::RefreshChangedFlag() {
  changed_ = value_was_set_;
  value_was_set_ = false;
}

void TVirtualVexoScalarParam::SetVirtualVexo(TVirtualVexoBase* model) {
  TVirtualVexoHardParameter::SetVirtualVexo(model);
  changed_ = true;
}

void TVirtualVexoScalarParam::ValueSet() {
  value_was_set_ = true;
  if (suppress_write_) {
    suppress_write_ = false;
    OnPacketDone();
  } else {
    // Named with its class because a plain call would reach this class's override, which calls
    // ValueSet again without end.
    TVirtualVexoHardParameter::RequestWrite();
  }
  ValueSetEvent.Notify();
}

void TVirtualVexoScalarParam::DecodeRaw() {
  if (!decode_pending_) return;
  // Cleared first, so a RequestDecode made while ChangeEvent fires stays pending for the next
  // pass.
  decode_pending_ = false;
  DecodeDone();
}

void TVirtualVexoScalarParam::RequestDecode() {
  decode_pending_ = true;
  changed_ = true;
}

double TVirtualVexoScalarParam::Clamp(double value) const {
  return vexo::ClampToLimits(value, min_, max_);
}

void TVirtualVexoScalarParam::DecodeDone() {
  changed_ = true;
  ChangeEvent.Notify();
}
