/*
 * Adds an on/off state to a one-byte numeric kind. A pending decode takes the state from the
 * received byte, and SetEnabled changes it locally. Reads, writes and steps check that state first
 * and, while on, remember the current value for the next switch-on.
 */
#include "core/params/DisableValueParams.h"

#include <algorithm>

namespace vexo {

template <class Kind>
bool WithDisableValue<Kind>::IsDisabledRaw(std::uint8_t raw) const {
  return std::find(disabled_raw_values_.begin(), disabled_raw_values_.end(), raw) != disabled_raw_values_.end();
}

template <class Kind>
double WithDisableValue<Kind>::GetValue(unsigned index) const {
  const double value = Kind::GetValue(index);  // checks the index in both states
  // Gives the switch-off byte, not the received one: with 255 and then 254 added as off bytes, a
  // received 254 reads as 255.
  if (!enabled_) return disabled_raw_;
  last_enabled_value_ = this->values_.at(0);
  return value;
}

template <class Kind>
void WithDisableValue<Kind>::SetValue(unsigned index, double value) {
  if (!enabled_) return;
  Kind::SetValue(index, value);
  // Copied from the stored value, not the argument, so it is what the kind made of the write.
  last_enabled_value_ = this->values_.at(0);
}

template <class Kind>
void WithDisableValue<Kind>::SetFirstValue(double value) {
  if (!enabled_) return;
  SetValue(0, value);
  last_enabled_value_ = this->values_.at(0);
}

template <class Kind>
void WithDisableValue<Kind>::StepUp() {
  if (!enabled_) return;
  Kind::StepUp();
  last_enabled_value_ = this->values_.at(0);
}

template <class Kind>
void WithDisableValue<Kind>::StepDown() {
  if (!enabled_) return;
  Kind::StepDown();
  last_enabled_value_ = this->values_.at(0);
}

template <class Kind>
void WithDisableValue<Kind>::DecodeRaw() {
  // Without new bytes the state must stay, or a repeated decode could undo a local switch.
  if (!this->decode_pending_) return;
  // The value keeps being decoded as a number while the setting is off.
  enabled_ = !IsDisabledRaw(this->raw_bytes_.at(0));
  Kind::DecodeRaw();
}

template <class Kind>
void WithDisableValue<Kind>::EncodeRaw() {
  if (!this->encode_pending_) return;
  if (enabled_) {
    Kind::EncodeRaw();
  } else {
    // Encoding stays pending, so the number is encoded once switched on.
    this->raw_bytes_.at(0) = disabled_raw_;
  }
}

template <class Kind>
void WithDisableValue<Kind>::SetDisabledValue(std::uint8_t raw) {
  disabled_raw_ = raw;
  disabled_raw_values_.push_back(raw);
}

template <class Kind>
void WithDisableValue<Kind>::AddDisabledValue(std::uint8_t raw) {
  disabled_raw_values_.push_back(raw);
  // Also overrides an earlier SetDisabledValue unless its byte is the first in the list.
  disabled_raw_ = disabled_raw_values_.front();
}

template <class Kind>
void WithDisableValue<Kind>::SetEnabled(bool on) {
  if (on == enabled_) return;
  // Must precede SetFirstValue, which ignores writes while the state is off.
  enabled_ = on;
  if (on) {
    SetFirstValue(last_enabled_value_);
  } else {
    this->BeginEdit();
    this->raw_bytes_.at(0) = disabled_raw_;
    this->ValueSet();
  }
}

// The member bodies are visible only here, so another kind needs its own instantiation line.
template class WithDisableValue<TVXPar_template1ByteWithOffsetParam>;
template class WithDisableValue<TVXPar_template1ByteZnakParam>;

}  // namespace vexo
