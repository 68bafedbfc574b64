/*
 * Waits at idle until the petrol time of cylinder 1 has settled near the measured reference, then
 * takes over the multiplier the controller has reached. Start binds the parameters, puts the
 * chosen cylinders on gas and starts three clocks; Process recomputes the band and watches the
 * clocks; Stop stores the result. The flags for the questions on gas pressure and gas temperature
 * live in the list, so the searches of one program share them.
 */
#include "core/autocalibration/IKDobranieMnoznikaNaWolnychObrotach.h"

#include "core/autocalibration/CalibrationDialogs.h"
#include "core/autocalibration/CalibrationKeys.h"
#include "core/autocalibration/CalibrationParams.h"
#include "core/foundation/FormatFloat.h"
#include "core/params/AVirtualVexoParams.h"

using namespace vexo::calibration_params;
namespace keys = vexo::calibration_keys;

std::string TIKDobranieMnoznikaNaWolnychObrotach::Describe() const {
  const auto left = [](const TTimeCounter& counter) {
    return vexo::FormatFloat(counter.GetInterval() - counter.GetElapsedTime(), "0");
  };
  // Both clocks are labelled T1: the first figure is what is left of the settle time, the second
  // what is left of the time limit.
  return "min=" + vexo::FormatFloat(band_low_, "0.0") + "[ms] " + "max=" + vexo::FormatFloat(band_high_, "0.0") +
         "[ms] " + "T1=" + left(settle_counter_) + "[s] " + "T1=" + left(limit_counter_) + "[s]";
}

void TIKDobranieMnoznikaNaWolnychObrotach::Start() {
  using namespace vexo::calibration;
  TInstrukcja_v2::Start();
  cylinder_count_ = Bind(kParCylinderCount);
  for (int i = 0; i < kCylinders; ++i) injectors_[static_cast<std::size_t>(i)] = Bind(kParFirstGasInjector + i);
  gas_valve_ = Bind(kParGasValveOpen);
  cng_ = Bind(kParCng);
  gas_pressure_ = Bind(kParGasPressure);
  gas_temperature_ = Bind(kParGasTemperature);
  manifold_ = Bind(kParManifoldPressure);
  petrol_time_ = Bind(kParPetrolTimeCylinder1);
  reference_ = Bind(kParInjectionTime);
  reference_hysteresis_ = Bind(kParHysteresis);
  current_multiplier_ = Bind(kParCurrentMultiplier);
  multiplier_ = Bind(kParMultiplier);
  working_pressure_ = Bind(kParWorkingPressure);
  calibration_temperature_ = Bind(kParCalibrationTemperature);
  calibration_manifold_ = Bind(kParCalibrationManifold);

  first_text_ = Translate(keys::kKeyFindingMultiplier);
  second_text_ = Translate(keys::kKeyFindingMultiplierHint);
  SetFirstCaption(first_text_.GetText());
  SetSecondCaption(second_text_.GetText());

  // The injector switches are written before the gas valve below, so the selection is already made
  // when the valve is set.
  SwitchGasInjectors(cylinder_count_, injectors_, selection_);
  const bool cng = Value(cng_) == 1.0;
  pressure_low_ = cng ? cng_pressure_low_ : lpg_pressure_low_;
  pressure_high_ = cng ? cng_pressure_high_ : lpg_pressure_high_;
  if (gas_valve_) gas_valve_->SetFirstValue(1.0);

  limit_counter_.SetInterval(limit_seconds_);
  limit_counter_.Start();
  settle_counter_.SetInterval(settle_seconds_);
  settle_counter_.Start();
  // Half the settle time, 2.5 s for the default 5 s, so the pressure is judged before the step can
  // end by settling.
  pressure_counter_.SetInterval(settle_seconds_ / 2.0);
  pressure_counter_.Start();
}

void TIKDobranieMnoznikaNaWolnychObrotach::Process() {
  TInstrukcja_v2::Process();
  // This clock is not restarted: once it has run out, each further call checks the pressure until
  // the question has been put.
  if (pressure_counter_.IsTimeOut() && list_ && !list_->GasPressureWarningShown) {
    const double pressure = Value(gas_pressure_);
    if (pressure < pressure_low_ || pressure > pressure_high_) {
      // Set before the box opens, so a call arriving while it is open would not ask a second time.
      list_->GasPressureWarningShown = true;
      if (!vexo::calibration_dialogs::AskWithFloat(keys::kKeyGasPressureOutOfRange, pressure)) {
        Abort();
        return;
      }
    }
  }
  const double factor = band_factor_on_ ? band_factor_ : 1.0;
  const double time = Value(petrol_time_);
  const double reference = Value(reference_);
  const double hysteresis = Value(reference_hysteresis_);
  band_low_ = reference - hysteresis * factor - kBandMarginMs;
  band_high_ = reference + hysteresis * factor + kBandMarginMs;
  // One sample outside the band discards the time gathered so far; the petrol time must stay
  // inside for the whole settle time without a break.
  if (time < band_low_ || time > band_high_) settle_counter_.Restart();
  // Reaching the time limit also counts as done, not as an abort, and Stop then takes the
  // multiplier as it stands.
  if (settle_counter_.IsTimeOut() || limit_counter_.IsTimeOut()) SetDone();
}

void TIKDobranieMnoznikaNaWolnychObrotach::Stop() {
  if (list_ && !list_->GasTemperatureWarningShown && Value(gas_temperature_) < 0.0) {
    list_->GasTemperatureWarningShown = true;
    // A No leaves before the writes below, so the calibration parameters keep what they held.
    if (!vexo::calibration_dialogs::AskWithFloat(keys::kKeyGasTemperatureBelowZero, Value(gas_temperature_))) {
      Abort();
      return;
    }
  }
  SetLocally(reference_, Value(reference_));
  SetLocally(multiplier_, Value(current_multiplier_));
  SetLocally(working_pressure_, Value(gas_pressure_));
  SetLocally(calibration_temperature_, Value(gas_temperature_));
  SetLocally(calibration_manifold_, Value(manifold_));
}
