/*
 * Shows a switch from the controller's report while the model is connected, and from the local
 * values otherwise. Received bytes and bits go to the base image and are also compared with a
 * separate copy of the last report; a difference raises reported_changed_, which lets the next
 * connected DecodeRaw run once and copy the values.
 */
#include "core/params/RemoteSetBitParam.h"

#include "core/link/VirtualVexoBase.h"

// The base class is built first, so its vectors already have their sizes when the three report
// copies are sized from them.
TVXPar_template1BitParamWithRemoteSetValue::TVXPar_template1BitParamWithRemoteSetValue(
    TVirtualVexoTransmissionPacket* ownerPacket, bool inverted)
    : TVXPar_template1BitParam(ownerPacket, inverted),
      reported_values_(values_.size(), 0.0),
      reported_bytes_(raw_bytes_.size(), 0),
      reported_bits_(raw_bits_.size(), 0) {}

bool TVXPar_template1BitParamWithRemoteSetValue::IsModelConnected() const {
  return model_ != nullptr && model_->IsConnected();
}

double TVXPar_template1BitParamWithRemoteSetValue::GetValue(unsigned index) const {
  return IsModelConnected() ? reported_values_.at(index) : values_.at(index);
}

void TVXPar_template1BitParamWithRemoteSetValue::SetVirtualVexo(TVirtualVexoBase* model) {
  TVXPar_template1BitParam::SetVirtualVexo(model);
  // A new model's first report must be taken even when it equals the old one byte for byte.
  reported_changed_ = true;
}

void TVXPar_template1BitParamWithRemoteSetValue::DecodeRaw() {
  if (!IsModelConnected()) {
    TVXPar_template1BitParam::DecodeRaw();
    // Keeping the copy equal while disconnected means GetValue does not jump when a connection
    // appears.
    reported_values_ = values_;
    return;
  }
  if (!reported_changed_) return;
  // One change notification for the new report, after the copy is taken.
  // The event is enabled afterwards whatever it was before: a new report is
  // always announced.
  ChangeEvent.Disable();
  TVXPar_template1BitParam::DecodeRaw();
  reported_values_ = values_;
  reported_changed_ = false;
  ChangeEvent.Enable();
  changed_ = true;
  ChangeEvent.Notify();
}

void TVXPar_template1BitParamWithRemoteSetValue::PutReceivedByte(unsigned position, std::uint8_t value) {
  TVXPar_template1BitParam::PutReceivedByte(position, value);
  // Compared even when the base dropped the byte because of a pending edit.
  std::uint8_t& reported = reported_bytes_.at(position);
  if (reported != value) {
    reported = value;
    reported_changed_ = true;
  }
}

void TVXPar_template1BitParamWithRemoteSetValue::PutReceivedBit(unsigned position, std::uint8_t answerByte,
                                                                std::uint8_t mask) {
  TVXPar_template1BitParam::PutReceivedBit(position, answerByte, mask);
  const std::uint8_t bit = TestBit(answerByte, mask);
  std::uint8_t& reported = reported_bits_.at(position);
  if (reported != bit) {
    reported = bit;
    reported_changed_ = true;
  }
}
