#include "core/vexo/Vexo2SpecialParams.h"

#include "core/link/ParamRounding.h"

namespace {

// The reciprocal of 0.787 as the controller's tables carry it.
constexpr double kCountsPerPercent = 1.2706480304955527;

}  // namespace

// ---- per-injector gas correction ------------------------------------------

TVXPar_NwKorekcjaWtryskiwaczaGazowego::TVXPar_NwKorekcjaWtryskiwaczaGazowego(
    TVirtualVexoTransmissionPacket* ownerPacket)
    : TVirtualVexoScalarParam(ownerPacket) {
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

void TVXPar_NwKorekcjaWtryskiwaczaGazowego::DecodeRaw() {
  if (!decode_pending_) return;
  decode_pending_ = false;
  const double value = (static_cast<int>(raw_bytes_.at(0)) - kZeroCode) * kPercentPerCount;
  values_.at(0) = vexo::ClampToLimits(value, decode_min_, decode_max_);
  DecodeDone();
}

void TVXPar_NwKorekcjaWtryskiwaczaGazowego::EncodeRaw() {
  if (!encode_pending_) return;
  encode_pending_ = false;
  EncodeValue();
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
