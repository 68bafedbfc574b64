#pragma once

#include <functional>
#include <vector>

#include "core/autocalibration/Instrukcja_v2.h"
#include "core/foundation/DynamicAnsiString.h"

class TLibPunktNaLinii;

namespace vexo::calibration {

// The axes of the engine-speed correction map around the calibrated idle
// point: the knee at index 3, a power curve of exponent 1.3 on both sides.
inline constexpr int kAxisKnee = 3;
inline constexpr double kAxisExponent = 1.3;
inline constexpr int kInjectionTimeAxisEntries = 26;
inline constexpr double kInjectionTimeAxisEndMs = 25.0;
inline constexpr int kRpmAxisEntries = 13;
inline constexpr double kRpmAxisEnd = 6000.0;
std::vector<double> InjectionTimeAxis(double calibrated_ms);
std::vector<double> RpmAxis(double idle_rpm);

}  // namespace vexo::calibration

// The last step of every autocalibration program: records the gas
// conditions, marks the controller calibrated and ends calibration in it,
// clears the correction maps, rebuilds the engine-speed correction axes
// (generation 4 on) and shapes the multiplier curve, from the gas injector's
// built-in characteristic where there is one (generation 8 on), else as a
// generic curve flat up to the calibrated time and falling beyond it.
//
// The calibration is finished only once the controller has acknowledged
// every one of these writes: until then the step waits, and a link lost
// meanwhile (a failed write ends the connection) is told as a calibration
// that did not finish, never as one that did.
class TIKZakonczenieKalibracji : public TInstrukcja_v2 {
 public:
  // The multiplier above which the user is told it came out high.
  static constexpr double kHighMultiplier = 1.8;
  static constexpr double kLowMultiplier = 1.0;
  // The falling part of the generic curve would reach 0 here (ms).
  static constexpr double kGenericZeroMs = 100.0;
  static constexpr double kLineEndMs = 25.5;

  // `points`: the twelve handles of the multiplier line in the map chart's
  // order (two end points, then the ten free points); not owned.
  // `hand_over_curve`, when given, has the curve's owner write the shaped
  // curve to the controller at once, so that its writes are among those
  // the step waits for.
  explicit TIKZakonczenieKalibracji(std::vector<TLibPunktNaLinii*> points, std::function<void()> hand_over_curve = {})
      : points_(std::move(points)), hand_over_curve_(std::move(hand_over_curve)) {}
  void Start() override;
  void Process() override;
  void Stop() override;

  // Every finishing write was acknowledged and the installer told so.
  bool HasSucceeded() const { return succeeded_; }

 private:
  void ClearCorrectionMaps();
  void RebuildRpmAxes();
  bool PlaceInjectorCurve(double multiplier, double calibrated_ms);
  void PlaceGenericCurve(double multiplier, double calibrated_ms);
  TLibPunktNaLinii* Point(std::size_t index) const { return index < points_.size() ? points_[index] : nullptr; }
  // Writes of the finishing still queued or on their way.
  bool AreWritesPending() const;
  void TellNotFinished();

  TDynamicAnsiString first_text_;
  TDynamicAnsiString second_text_;
  TAVirtualVexoScalarParam* gas_temperature_ = nullptr;
  TAVirtualVexoScalarParam* gas_pressure_ = nullptr;
  TAVirtualVexoScalarParam* manifold_ = nullptr;
  TAVirtualVexoScalarParam* rpm_now_ = nullptr;
  TAVirtualVexoScalarParam* minimum_pressure_ = nullptr;
  TAVirtualVexoScalarParam* working_pressure_ = nullptr;
  TAVirtualVexoScalarParam* calibrated_ = nullptr;
  TAVirtualVexoScalarParam* injection_time_ = nullptr;
  TAVirtualVexoScalarParam* multiplier_ = nullptr;
  TAVirtualVexoScalarParam* calibration_temperature_ = nullptr;
  TAVirtualVexoScalarParam* calibration_manifold_ = nullptr;
  std::vector<TLibPunktNaLinii*> points_;
  std::function<void()> hand_over_curve_;
  bool checked_ = false;
  bool succeeded_ = false;
  TAVirtualVexoScalarParam* rpm_map_ = nullptr;
  TAVirtualVexoScalarParam* temperature_map_ = nullptr;
  TAVirtualVexoScalarParam* temperature_anchors_ = nullptr;
  TAVirtualVexoScalarParam* pressure_map_ = nullptr;
  TAVirtualVexoScalarParam* pressure_anchors_ = nullptr;
  TAVirtualVexoScalarParam* time_axis_table_ = nullptr;
  TAVirtualVexoScalarParam* rpm_axis_table_ = nullptr;
};
