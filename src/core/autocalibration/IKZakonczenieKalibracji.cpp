/*
 * Closes a calibration: records the conditions it was made under, ends it on the controller,
 * resets the corrections and draws the multiplier line through the measured point. Start does all
 * of this in one go and leaves the writes queued. Process then checks the engine once and waits
 * until the main queue is idle, and only then reports success; an abort or a lost connection leads
 * to the unfinished warning instead. Stop requests further packets from the models that have them.
 */
#include "core/autocalibration/IKZakonczenieKalibracji.h"

#include <cmath>

#include "core/autocalibration/CalibrationDialogs.h"
#include "core/autocalibration/CalibrationKeys.h"
#include "core/autocalibration/CalibrationLabel.h"
#include "core/autocalibration/CalibrationParams.h"
#include "core/foundation/LibLinia.h"
#include "core/injectors/CharakterystykiKalibracyjneWtryskiwaczy.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Tables.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using namespace vexo::calibration_params;
namespace keys = vexo::calibration_keys;

namespace {

// The minimum gas pressure is this share of the working pressure.
constexpr double kMinimumPressureShare = 0.6;
// An anchor outside the temperature correction's axis: no anchor.
constexpr double kNoTemperatureAnchor = -128.0;
// The generic curve's handles after the calibration point, as multiples of
// the calibrated time: the first close to it, the rest evenly further on.
constexpr double kFirstHandleStep = 0.33;
constexpr double kNextHandleStep = 0.66;
// These take points 3 to 6; point 2 is the calibration point itself.
constexpr int kGenericHandles = 4;

// Writes one value to all elements of a table parameter; a parameter that was not bound is
// skipped.
void FillAll(TAVirtualVexoScalarParam* param, double value) {
  if (!param) return;
  for (unsigned i = 0; i < param->GetValueCount(); ++i) param->SetValue(i, value);
}

// One side of an axis: the knee value times a power curve from 0 up to it,
// then from it to the end value.
std::vector<double> KneeAxis(double knee_value, double end_value, int entries) {
  using namespace vexo::calibration;
  std::vector<double> axis(static_cast<std::size_t>(entries), 0.0);
  // Entry 0 stays at 0 and the knee entry gets exactly the knee value, since the power term is 0
  // there. With an exponent above 1 the entries crowd together towards the knee.
  for (int i = kAxisKnee; i >= 1; --i) {
    axis[static_cast<std::size_t>(i)] =
        knee_value * (1.0 - std::pow(static_cast<double>(kAxisKnee - i) / kAxisKnee, kAxisExponent));
  }
  // The number of steps from the knee to the last entry. It must be above 0, so an axis needs at
  // least one entry beyond the knee; the last entry then gets exactly the end value.
  const int above = entries - 1 - kAxisKnee;
  for (int i = kAxisKnee; i < entries; ++i) {
    axis[static_cast<std::size_t>(i)] =
        knee_value + std::pow(static_cast<double>(i - kAxisKnee) / above, kAxisExponent) * (end_value - knee_value);
  }
  return axis;
}

}  // namespace

namespace vexo::calibration {

// The knee sits at the calibrated time. The axis rises throughout only if that time lies between 0
// and the end value; the same holds for the engine speed below.
std::vector<double> InjectionTimeAxis(double calibrated_ms) {
  return KneeAxis(calibrated_ms, kInjectionTimeAxisEndMs, kInjectionTimeAxisEntries);
}

std::vector<double> RpmAxis(double idle_rpm) {
  return KneeAxis(idle_rpm, kRpmAxisEnd, kRpmAxisEntries);
}

}  // namespace vexo::calibration

void TIKZakonczenieKalibracji::Start() {
  TInstrukcja_v2::Start();
  gas_temperature_ = Bind(kParGasTemperature);
  gas_pressure_ = Bind(kParGasPressure);
  manifold_ = Bind(kParManifoldPressure);
  rpm_now_ = Bind(kParRpm);
  minimum_pressure_ = Bind(kParMinimumPressure);
  working_pressure_ = Bind(kParWorkingPressure);
  calibrated_ = Bind(kParCalibrated);
  injection_time_ = Bind(kParInjectionTime);
  multiplier_ = Bind(kParMultiplier);
  calibration_temperature_ = Bind(kParCalibrationTemperature);
  calibration_manifold_ = Bind(kParCalibrationManifold);
  rpm_map_ = Bind(kParRpmCorrectionMap);
  temperature_map_ = Bind(kParTemperatureMap);
  temperature_anchors_ = Bind(kParTemperatureAnchors);
  pressure_map_ = Bind(kParPressureMap);
  pressure_anchors_ = Bind(kParPressureAnchors);
  time_axis_table_ = Bind(kParTimeAxisTable);
  rpm_axis_table_ = Bind(kParRpmAxisTable);

  SetSecondColor(vexo::calibration_colors::kLime);
  first_text_ = Translate(keys::kKeyFinishing);
  second_text_ = Translate(keys::kKeySettingMultiplierCurve);
  SetFirstCaption(first_text_.GetText());
  SetSecondCaption(second_text_.GetText());

  // The conditions are taken as they are now, at the end of the calibration, replacing those the
  // final search stored. A gas pressure of 1.0 gives a minimum pressure of 0.6.
  SetLocally(working_pressure_, Value(gas_pressure_));
  SetLocally(minimum_pressure_, Value(gas_pressure_) * kMinimumPressureShare);
  SetLocally(calibration_temperature_, Value(gas_temperature_));
  SetLocally(calibrated_, 1.0);
  SetLocally(calibration_manifold_, Value(manifold_));

  // Sent after the local writes above, so that the conditions and the calibrated mark are already
  // in place when the request goes out.
  if (vexo2_) {
    if (TVXTransmissionCombinedPacket_v2* packet = vexo2_->GetPacket(vexo::gen2::Packet::kEndCalibration)) {
      packet->Send();
    }
  }
  ClearCorrectionMaps();
  RebuildRpmAxes();

  const double multiplier = Value(multiplier_);
  const double calibrated_ms = Value(injection_time_);
  // The curve of the known injector type comes first; the generic one steps in when that returns
  // false, which it does before touching a point.
  if (!PlaceInjectorCurve(multiplier, calibrated_ms)) PlaceGenericCurve(multiplier, calibrated_ms);
  // Called here and not in Stop, so that the line's writes are under way before Process looks at
  // the queue.
  if (hand_over_curve_) hand_over_curve_();
}

// Corrections learned with the former multiplier line would distort the new one, so the maps go
// back to 0. The temperature anchors need a value off their axis instead, because 0 would be a
// place on it.
void TIKZakonczenieKalibracji::ClearCorrectionMaps() {
  FillAll(rpm_map_, 0.0);
  FillAll(temperature_map_, 0.0);
  FillAll(temperature_anchors_, kNoTemperatureAnchor);
  FillAll(pressure_map_, 0.0);
  FillAll(pressure_anchors_, 0.0);
}

// Does nothing unless both axis tables are bound and the model is a generation-4 one with its
// logic present. The knees lie at the calibrated time and the present engine speed, so the engine
// has to be idling still.
void TIKZakonczenieKalibracji::RebuildRpmAxes() {
  if (!time_axis_table_ || !rpm_axis_table_) return;
  auto* model4 = dynamic_cast<TVexo_v4*>(model_.get());
  TKontrolerVexo_v4* logic = model4 ? model4->GetKontroler4() : nullptr;
  if (!logic) return;
  logic->SetInjectionTimeAxis(vexo::calibration::InjectionTimeAxis(Value(injection_time_)));
  logic->SetRpmAxis(vexo::calibration::RpmAxis(Value(rpm_now_)));
}

// Lays the built-in characteristic of the fitted injector onto the line's points and scales it to
// the measurement. Points 0 and 1 are the two ends, so the inner values are shifted by one: with
// five values, 0 and 4 go to points 0 and 1, and 1 to 3 go to points 2 to 4.
bool TIKZakonczenieKalibracji::PlaceInjectorCurve(double multiplier, double calibrated_ms) {
  auto* model8 = dynamic_cast<TVexo_v8*>(model_.get());
  if (!model8) return false;
  const TAVirtualVexoScalarParam* type = Bind(kParInjectorType);
  if (!type) return false;
  const auto code = static_cast<std::int32_t>(std::trunc(type->GetFirstValue()));
  const TCharakterystykiKalibracyjneWtryskiwaczy curves;
  if (!curves.IsDefined(code)) return false;
  const std::vector<double> x = curves.GetX(code);
  const std::vector<double> y = curves.GetY(code);
  const std::size_t n = x.size();
  // The last of the checks that may return false; from here on points are changed, so a later
  // failure could no longer hand a clean line to the generic curve.
  if (n < 2 || y.size() != n || !Point(0) || !Point(1)) return false;

  // Handles of the former curve are taken off first, so that none is left over where the new curve
  // has fewer points.
  for (std::size_t i = 2; i < points_.size(); ++i) {
    if (points_[i]) points_[i]->Deactivate();
  }
  Point(0)->PlaceOnLine(x[0]);
  Point(0)->SetY(y[0]);
  Point(1)->PlaceOnLine(x[n - 1]);
  Point(1)->SetY(y[n - 1]);
  for (std::size_t i = 0; i + 2 < n; ++i) {
    if (TLibPunktNaLinii* point = Point(i + 2)) {
      point->PlaceOnLine(x[i + 1]);
      point->SetY(y[i + 1]);
    }
  }
  // Scaled so that the curve passes through the measured multiplier at the
  // calibrated time; a curve that is 0 there cannot be scaled and keeps its
  // built-in values.
  TLibLinia* line = Point(0)->GetLineSource();
  if (line) {
    // Read from the line after the built-in values are placed, since it is their curve that has to
    // be measured here. A calibrated time outside the line counts as 0 and so leaves the curve
    // unscaled.
    const int index = line->GetIndexOfX(calibrated_ms);
    const double at_calibration =
        (index >= 0 && static_cast<unsigned>(index) < line->GetResolutionX()) ? line->GetValue(index) : 0.0;
    if (at_calibration != 0.0) {
      // Where the built-in curve gives 1.2 and 1.5 was measured, the ratio is 1.25 and a built-in
      // value of 0.8 becomes 1.0. The heights are scaled from the table, not from the points.
      const double ratio = multiplier / at_calibration;
      Point(0)->SetY(y[0] * ratio);
      Point(1)->SetY(y[n - 1] * ratio);
      for (std::size_t i = 0; i + 2 < n; ++i) {
        if (TLibPunktNaLinii* point = Point(i + 2)) point->SetY(y[i + 1] * ratio);
      }
    }
  }
  // One more handle at the calibrated time, placed after the scaling; a line with too few points
  // goes without it.
  if (TLibPunktNaLinii* point = Point(n)) point->PlaceOnLine(calibrated_ms);
  return true;
}

// Draws a line that is level up to the calibrated time and then falls steadily, aimed at 0 at
// kGenericZeroMs. Without both end points nothing is changed.
void TIKZakonczenieKalibracji::PlaceGenericCurve(double multiplier, double calibrated_ms) {
  if (!Point(0) || !Point(1)) return;
  // The calibrated time must differ from kGenericZeroMs, or this divides by zero. With a
  // multiplier of 1.2 and 20 ms between the two, the slope is 0.06 per ms, so 10 ms after the
  // calibration point the line stands at 0.6.
  const double slope = multiplier / (kGenericZeroMs - calibrated_ms);
  Point(0)->SetY(multiplier);
  Point(1)->SetY(multiplier - (kLineEndMs - calibrated_ms) * slope);
  for (std::size_t i = 2; i < points_.size(); ++i) {
    if (points_[i]) points_[i]->Deactivate();
  }
  TLibPunktNaLinii* knee = Point(2);
  if (!knee) return;
  knee->PlaceOnLine(calibrated_ms);
  knee->SetY(multiplier);
  // Read back from the point, here and in the loop, so each step starts from where the last handle
  // really lies. For 4.0 ms the handles are asked for at about 5.32, 7.96, 10.60 and 13.24 ms.
  double x = knee->GetX();
  for (int handle = 0; handle < kGenericHandles; ++handle) {
    TLibPunktNaLinii* point = Point(static_cast<std::size_t>(3 + handle));
    if (!point) break;
    point->PlaceOnLine(x + (handle == 0 ? kFirstHandleStep : kNextHandleStep) * calibrated_ms);
    x = point->GetX();
  }
}

// Called repeatedly until the step is done. The lost connection is tested before the queue,
// because a queue that stopped with the connection would otherwise look like finished writes.
void TIKZakonczenieKalibracji::Process() {
  if (!checked_) {
    // The checks of every step, once, on the engine as the calibration
    // ended: repeated while the writes travel, they would abort a
    // calibration the controller has already taken.
    checked_ = true;
    TInstrukcja_v2::Process();
    if (IsDone()) {
      // Aborted: the abort follows the end request, whatever of the
      // writes got through.
      TellNotFinished();
      return;
    }
  }
  if (!model_ || !model_->IsConnected()) {
    // A write that failed ended the connection: the controller holds only
    // what had been acknowledged before.
    TellNotFinished();
    Abort();
    return;
  }
  if (AreWritesPending()) return;
  // The result is fixed before the notices appear, so it does not depend on how long they stay
  // open.
  succeeded_ = true;
  SetDone();
  const double multiplier = Value(multiplier_);
  if (multiplier > kHighMultiplier) vexo::calibration_dialogs::ShowInformation(keys::kKeyMultiplierHigh);
  // Written as a negated comparison so that an undefined multiplier (NaN), which fails any
  // comparison, also brings up this notice.
  if (!(multiplier >= kLowMultiplier)) vexo::calibration_dialogs::ShowInformation(keys::kKeyMultiplierBelowOne);
  vexo::calibration_dialogs::ShowInformation(keys::kKeyCalibrationFinished);
}

bool TIKZakonczenieKalibracji::AreWritesPending() const {
  // Every write of the finishing goes through the main queue; the live
  // frames have a queue of their own.
  return vexo2_ && vexo2_->GetMainQueue() && vexo2_->GetMainQueue()->IsWorking();
}

void TIKZakonczenieKalibracji::TellNotFinished() {
  vexo::calibration_dialogs::ShowWarning(keys::kKeyCalibrationNotFinished);
}

// Does not look at succeeded_, so the requests do not depend on the outcome. The two casts are
// tested separately: a model that passes both sends both packets, and one that passes neither
// sends nothing.
void TIKZakonczenieKalibracji::Stop() {
  if (auto* model8 = dynamic_cast<TVexo_v8*>(model_.get())) {
    if (TVXTransmissionCombinedPacket_v2* packet = model8->GetPacket8(vexo::gen8::Packet::kReadLambdaThreshold)) {
      packet->Send();
    }
  }
  if (auto* model7 = dynamic_cast<TVexo_v7*>(model_.get())) {
    if (TVXTransmissionCombinedPacket_v2* packet = model7->GetPacket7(vexo::gen7::Packet::kReadLockMap)) {
      packet->Send();
    }
  }
}
