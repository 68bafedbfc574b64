#pragma once

#include <string>

#include "core/autocalibration/Instrukcja_v2.h"
#include "core/foundation/DynamicAnsiString.h"

class TVXPar_template2ByteParam;

// Measures the idle petrol injection time of cylinder 1 for 10 s: the
// smallest and largest raw time give the average and the hysteresis that the
// multiplier search holds the engine to. When it stops it stores both, with
// a multiplier chosen by fuel, and sends them in one request.
class TIKWyliczenieCzasuWtrysku : public TInstrukcja_v2 {
 public:
  static constexpr double kMeasuringSeconds = 10.0;

  TIKWyliczenieCzasuWtrysku() = default;
  void Start() override;
  void Process() override;
  void Stop() override;

  virtual void SetTargetTimes(double cng_ms, double lpg_ms);
  virtual void SetFixedMultipliers(double cng, double lpg);
  virtual void SetAverageFactor(double factor) { average_factor_ = factor; }
  virtual void SetHysteresisOffset(double offset_ms) { hysteresis_offset_ = offset_ms; }
  virtual std::string Describe() const;

  int GetMinimumRaw() const { return minimum_; }
  int GetMaximumRaw() const { return maximum_; }
  double GetAverage() const { return average_; }
  double GetHysteresis() const { return hysteresis_; }

 private:
  TDynamicAnsiString first_text_;
  TDynamicAnsiString second_text_;
  TTimeCounter counter_;
  int minimum_ = 0;
  int maximum_ = 0;
  double average_factor_ = 1.0;
  double average_ = 0.0;
  double hysteresis_ = 0.0;
  bool target_time_mode_ = false;
  double cng_target_ms_ = 0.0;
  double lpg_target_ms_ = 0.0;
  bool fixed_multiplier_mode_ = false;
  double cng_multiplier_ = 1.28;
  double lpg_multiplier_ = 1.28;
  double hysteresis_offset_ = 0.1;
  TAVirtualVexoScalarParam* open_close_time_ = nullptr;
  TAVirtualVexoScalarParam* cng_ = nullptr;
  TAVirtualVexoScalarParam* petrol_time_ = nullptr;
  TVXPar_template2ByteParam* petrol_time_raw_ = nullptr;
  TAVirtualVexoScalarParam* injection_time_ = nullptr;
  TAVirtualVexoScalarParam* multiplier_ = nullptr;
  TAVirtualVexoScalarParam* hysteresis_param_ = nullptr;
};
