#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/autocalibration/IKUstawCylindryNaGaz.h"
#include "core/autocalibration/Instrukcja_v2.h"
#include "core/foundation/DynamicAnsiString.h"

// Finds the gas multiplier at idle: switches the chosen cylinders to gas and
// watches, while the controller adjusts its multiplier, until the petrol
// injection time of cylinder 1 has stayed inside a band around the measured
// reference for the settle time, or the time limit ran out. When it stops it
// copies the controller's multiplier and the gas conditions into the
// calibration parameters without sending them.
class TIKDobranieMnoznikaNaWolnychObrotach : public TInstrukcja_v2 {
 public:
  static constexpr double kBandMarginMs = 0.01;

  explicit TIKDobranieMnoznikaNaWolnychObrotach(std::uint8_t mask)
      : selection_(vexo::calibration::CylinderSelection(mask)) {}
  void Start() override;
  void Process() override;
  void Stop() override;

  virtual void EnableBandFactor() { band_factor_on_ = true; }
  virtual void SetBandFactor(double factor) { band_factor_ = factor; }
  virtual void SetSettleTime(double seconds) { settle_seconds_ = seconds; }
  virtual void SetTimeLimit(double seconds) { limit_seconds_ = seconds; }
  virtual std::string Describe() const;

  double GetBandLow() const { return band_low_; }
  double GetBandHigh() const { return band_high_; }
  double GetSettleTime() const { return settle_seconds_; }
  double GetTimeLimit() const { return limit_seconds_; }
  bool IsBandFactorOn() const { return band_factor_on_; }
  double GetBandFactor() const { return band_factor_; }
  const std::vector<bool>& GetSelection() const { return selection_; }

 private:
  TDynamicAnsiString first_text_;
  TDynamicAnsiString second_text_;
  TTimeCounter limit_counter_;
  TTimeCounter pressure_counter_;
  TTimeCounter settle_counter_;
  std::vector<bool> selection_;
  double settle_seconds_ = 5.0;
  double limit_seconds_ = 40.0;
  double lpg_pressure_low_ = 0.5;
  double lpg_pressure_high_ = 1.6;
  double cng_pressure_low_ = 0.5;
  double cng_pressure_high_ = 999.0;
  double pressure_low_ = 0.0;
  double pressure_high_ = 0.0;
  bool band_factor_on_ = false;
  double band_factor_ = 1.0;
  double band_low_ = 0.0;
  double band_high_ = 0.0;
  TAVirtualVexoScalarParam* cylinder_count_ = nullptr;
  std::array<TAVirtualVexoScalarParam*, vexo::calibration::kCylinders> injectors_{};
  TAVirtualVexoScalarParam* gas_valve_ = nullptr;
  TAVirtualVexoScalarParam* cng_ = nullptr;
  TAVirtualVexoScalarParam* gas_pressure_ = nullptr;
  TAVirtualVexoScalarParam* gas_temperature_ = nullptr;
  TAVirtualVexoScalarParam* manifold_ = nullptr;
  TAVirtualVexoScalarParam* petrol_time_ = nullptr;
  TAVirtualVexoScalarParam* reference_ = nullptr;
  TAVirtualVexoScalarParam* reference_hysteresis_ = nullptr;
  TAVirtualVexoScalarParam* current_multiplier_ = nullptr;
  TAVirtualVexoScalarParam* multiplier_ = nullptr;
  TAVirtualVexoScalarParam* working_pressure_ = nullptr;
  TAVirtualVexoScalarParam* calibration_temperature_ = nullptr;
  TAVirtualVexoScalarParam* calibration_manifold_ = nullptr;
};
