/*
 * Samples the petrol time of cylinder 1 on each Process call and keeps just the extremes, from
 * which average and hysteresis are worked out afresh every time. Start resets the extremes and the
 * clock, so a step can measure again from the beginning. Stop stores the last figures locally,
 * picks the multiplier by the mode set beforehand and the fuel in use, and sends the packet after
 * that.
 */
#include "core/autocalibration/IKWyliczenieCzasuWtrysku.h"

#include <cmath>

#include "core/autocalibration/CalibrationKeys.h"
#include "core/autocalibration/CalibrationParams.h"
#include "core/foundation/FormatFloat.h"
#include "core/params/NumericParams.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

using namespace vexo::calibration_params;
namespace keys = vexo::calibration_keys;

namespace {

// The raw injection time counts tenths of a millisecond.
constexpr double kRawMs = 0.1;
// The smallest raw time a measurement starts from (one byte's range).
constexpr int kRawStartMinimum = 255;
// A hysteresis below this counts as none, and one tenth is used instead.
constexpr double kNoHysteresisMs = 0.001;
constexpr double kSmallestHysteresisMs = 0.1;

}  // namespace

// One of two ways for Stop to choose the multiplier. Each setter turns the other mode off, so the
// last call wins; with neither called, Stop leaves the multiplier as it is.
void TIKWyliczenieCzasuWtrysku::SetTargetTimes(double cng_ms, double lpg_ms) {
  cng_target_ms_ = cng_ms;
  lpg_target_ms_ = lpg_ms;
  target_time_mode_ = true;
  fixed_multiplier_mode_ = false;
}

void TIKWyliczenieCzasuWtrysku::SetFixedMultipliers(double cng, double lpg) {
  cng_multiplier_ = cng;
  lpg_multiplier_ = lpg;
  fixed_multiplier_mode_ = true;
  target_time_mode_ = false;
}

std::string TIKWyliczenieCzasuWtrysku::Describe() const {
  return "minWtr.=" + vexo::FormatFloat(minimum_ * kRawMs, "0.0") + "[ms] " +
         "maxWtr.=" + vexo::FormatFloat(maximum_ * kRawMs, "0.0") + "[ms] " +
         "hist.=" + vexo::FormatFloat(hysteresis_, "0.0") + "[ms] " +
         "sredniCzasWtr.=" + vexo::FormatFloat(average_, "0.0") + "[ms]";
}

void TIKWyliczenieCzasuWtrysku::Start() {
  TInstrukcja_v2::Start();
  open_close_time_ = Bind(kParInjectorOpenCloseTime);
  cng_ = Bind(kParCng);
  petrol_time_ = Bind(kParPetrolTimeCylinder1);
  // Null if the parameter is of another type; Process then works the raw figure back from
  // milliseconds.
  petrol_time_raw_ = dynamic_cast<TVXPar_template2ByteParam*>(petrol_time_);
  injection_time_ = Bind(kParInjectionTime);
  multiplier_ = Bind(kParMultiplier);
  hysteresis_param_ = Bind(kParHysteresis);
  first_text_ = Translate(keys::kKeyMeasuringPetrolTime);
  second_text_ = Translate(keys::kKeyMeasuringPetrolTimeHint);
  // With the minimum starting high and the maximum at 0, a first raw sample of up to 255 becomes
  // both extremes.
  minimum_ = kRawStartMinimum;
  maximum_ = 0;
  average_ = 0.0;
  counter_.SetInterval(kMeasuringSeconds);
  counter_.Start();
}

void TIKWyliczenieCzasuWtrysku::Process() {
  TInstrukcja_v2::Process();
  SetFirstCaption(first_text_.GetText());
  SetSecondCaption(second_text_.GetText());
  int raw = 0;
  if (petrol_time_raw_) {
    raw = petrol_time_raw_->GetRawWord();
  } else if (petrol_time_) {
    // Rounded rather than cut, since a division by 0.1 may land just below the whole number and
    // lose a tenth.
    raw = static_cast<int>(std::lround(petrol_time_->GetFirstValue() / kRawMs));
  }
  if (raw < minimum_) minimum_ = raw;
  if (raw > maximum_) maximum_ = raw;
  // Half the spread in whole milliseconds: the tenths are dropped.
  int spread = (maximum_ - minimum_) / 2;
  spread /= 10;
  // With an offset of 0, raw times of 30 to 60 give 15, then 1, so 1.0 ms; 42 to 48 give 3, then
  // 0, which the next line raises to 0.1 ms.
  hysteresis_ = static_cast<double>(spread) + hysteresis_offset_;
  if (hysteresis_ < kNoHysteresisMs) hysteresis_ = kSmallestHysteresisMs;
  // The midpoint of the extremes, not the mean of the samples, so a single outlier shifts it by
  // half its distance. Raw 42 and 48 give 45, or 4.5 ms at a factor of 1.
  const int middle = (maximum_ + minimum_) / 2;
  average_ = middle * kRawMs * average_factor_;
  if (counter_.IsTimeOut()) SetDone();
}

void TIKWyliczenieCzasuWtrysku::Stop() {
  SetLocally(injection_time_, average_);
  SetLocally(hysteresis_param_, hysteresis_);
  const bool cng = Value(cng_) == 1.0;
  if (target_time_mode_) {
    const double target = cng ? cng_target_ms_ : lpg_target_ms_;
    // Read back after the write above, so the division uses the time as the parameter holds it. A
    // target of 5.0 ms, an open-close time of 1.0 ms and 4.0 ms measured give a multiplier of 1.0.
    const double measured = Value(injection_time_);
    // Every sample at 0: no multiplier can be derived, and 181 keeps what it
    // holds rather than an infinite or undefined value.
    if (measured != 0.0) SetLocally(multiplier_, (target - Value(open_close_time_)) / measured);
  } else if (fixed_multiplier_mode_) {
    SetLocally(multiplier_, cng ? cng_multiplier_ : lpg_multiplier_);
  }
  // Comes last, so that the new time, hysteresis and multiplier are already stored when the
  // request goes out.
  if (vexo2_) {
    if (TVXTransmissionCombinedPacket_v2* packet = vexo2_->GetPacket(vexo::gen2::Packet::kCalibrationValues)) {
      packet->Send();
    }
  }
}
