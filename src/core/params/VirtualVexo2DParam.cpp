/*
 * Copies point lists between parameters and keeps their change flags. DecodeRaw converts nothing
 * here; it only turns a pending mark into a change announcement.
 */
#include "core/params/VirtualVexo2DParam.h"

TVirtualVexo2DParam::TVirtualVexo2DParam(TVirtualVexoTransmissionPacket* ownerPacket)
    : TVirtualVexoHardParameter(ownerPacket) {}

bool TVirtualVexo2DParam::CopyValuesFrom(TAVirtualVexoParamHandler* other) {
  // The cast gives null for null or another kind, and sizes are compared before any write, so a
  // refused copy changes nothing.
  auto* points = dynamic_cast<TVirtualVexo2DParam*>(other);
  if (points == nullptr || points->x_values_.size() != x_values_.size() ||
      points->y_values_.size() != y_values_.size()) {
    return false;
  }
  for (unsigned i = 0; i < x_values_.size(); ++i) SetX(i, points->GetX(i));
  for (unsigned i = 0; i < y_values_.size(); ++i) SetY(i, points->GetY(i));
  return true;
}

void TVirtualVexo2DParam::RefreshChangedFlag() {
  // A set value shows as changed for one refresh: the first call moves the flag over, the next one
  // clears it.
  changed_ = value_was_set_;
  value_was_set_ = false;
}

void TVirtualVexo2DParam::SetVirtualVexo(TVirtualVexoBase* model) {
  TVirtualVexoHardParameter::SetVirtualVexo(model);
  changed_ = true;
}

void TVirtualVexo2DParam::DecodeRaw() {
  if (!decode_pending_) return;
  decode_pending_ = false;
  changed_ = true;
  ChangeEvent.Notify();
}
