/*
 * Gives the calibration steps their surroundings and the checks that run on each pass. The list
 * hands the model, the translator and the labels to a step when it is added, and again to its
 * steps when they are replaced. Start binds parameters from that model, so the model has to be set
 * before it; Process then checks speed, ignition, link, pressure and injector errors in a fixed
 * order. A failed check ends in Abort, which notifies the list's listeners and marks the step
 * done.
 */
#include "core/autocalibration/Instrukcja_v2.h"

#include "core/autocalibration/CalibrationDialogs.h"
#include "core/autocalibration/CalibrationKeys.h"
#include "core/autocalibration/CalibrationLabel.h"
#include "core/autocalibration/CalibrationParams.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/gen2/Vexo_v2.h"

using namespace vexo::calibration_params;
namespace keys = vexo::calibration_keys;

TInstrukcja_v2::~TInstrukcja_v2() = default;

void TInstrukcja_v2::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model, TQZVexoLangTranslator* translator,
                                    vexo::ICalibrationLabel* first, vexo::ICalibrationLabel* second) {
  model_ = std::move(model);
  translator_ = translator;
  first_label_ = first;
  second_label_ = second;
  // Null when the model is not a TVexo_v2, so a step has to test it before asking for a packet.
  vexo2_ = dynamic_cast<TVexo_v2*>(model_.get());
}

TAVirtualVexoScalarParam* TInstrukcja_v2::Bind(int number) const {
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model_ || !model_->GetScalarParam(number, param)) return nullptr;
  return param;
}

double TInstrukcja_v2::Value(const TAVirtualVexoScalarParam* param) {
  return param ? param->GetFirstValue() : 0.0;
}

void TInstrukcja_v2::SetLocally(TAVirtualVexoScalarParam* param, double value) {
  if (!param) return;
  // Has to come before the value is set, because it is the write caused by that very call that is
  // held back.
  if (auto* scalar = dynamic_cast<TVirtualVexoScalarParam*>(param)) scalar->SuppressNextWrite();
  param->SetFirstValue(value);
}

std::string TInstrukcja_v2::Translate(const std::string& key) const {
  return translator_ ? translator_->Translate(key) : std::string();
}

void TInstrukcja_v2::SetFirstCaption(const std::string& text) {
  if (first_label_) first_label_->SetCaption(text);
}
void TInstrukcja_v2::SetSecondCaption(const std::string& text) {
  if (second_label_) second_label_->SetCaption(text);
}
void TInstrukcja_v2::SetFirstColor(std::uint32_t color) {
  if (first_label_) first_label_->SetColor(color);
}
void TInstrukcja_v2::SetSecondColor(std::uint32_t color) {
  if (second_label_) second_label_->SetColor(color);
}

void TInstrukcja_v2::Abort() {
  if (list_) list_->AbortEvent.Notify(nullptr);
  SetDone();
}

// A derived Start has to call this if its Process uses the checks: with the speed unbound, Value
// gives 0 and the first pass aborts.
void TInstrukcja_v2::Start() {
  rpm_ = Bind(kParRpm);
  manifold_pressure_ = Bind(kParManifoldPressure);
  ignition_ = Bind(kParIgnitionOn);
  controller_error_ = Bind(kParControllerError);
  injector_errors_.assign(kInjectorErrorEntries, nullptr);
  injector_errors_[0] = Bind(kParAnyInjectorError);
  // The index is the cylinder number the user sees: entry 0 holds the common flag, and cylinder 3
  // is bound to kParFirstInjectorError + 2.
  for (int cylinder = 1; cylinder < kInjectorErrorEntries; ++cylinder) {
    injector_errors_[static_cast<std::size_t>(cylinder)] = Bind(kParFirstInjectorError + cylinder - 1);
  }
}

// A derived Process gets no return value from here: after an abort it runs on for the rest of its
// pass and can tell only from IsDone.
void TInstrukcja_v2::Process() {
  using namespace vexo::calibration_dialogs;
  const double rpm = Value(rpm_);
  if (rpm_check_ && rpm > kMaxRpm) {
    ShowWarning(keys::kKeyRpmTooHigh);
    Abort();
    return;
  }
  // The engine stopped, the ignition is off or the controller reports an
  // error: nothing to calibrate, and nothing to tell beyond what the page
  // shows.
  if (rpm < kMinRunningRpm || Value(ignition_) == 0.0 || Value(controller_error_) == 1.0) {
    Abort();
    return;
  }
  if (!model_ || !model_->IsConnected()) {
    Abort();
    return;
  }
  if (list_ && !list_->MapWarningShown) {
    const double pressure = Value(manifold_pressure_);
    if (pressure < kMinManifoldPressure || pressure > kMaxManifoldPressure) {
      // Set before asking, so the question comes once per run whatever the answer. The limits
      // themselves pass: 0.2 and 0.6 raise no question, 0.61 does.
      list_->MapWarningShown = true;
      if (!AskWithFloat(keys::kKeyManifoldPressureOutOfRange, pressure)) {
        Abort();
        return;
      }
    }
  }
  // Speeds under 50 have already aborted above, so this asks for 50 up to just below 500.
  if (list_ && !list_->LowRpmWarningShown && rpm < kLowRpm && Value(ignition_) == 1.0) {
    list_->LowRpmWarningShown = true;
    if (!AskWithFloat(keys::kKeyRpmLow, rpm)) {
      Abort();
      return;
    }
  }
  if (!injector_errors_.empty() && Value(injector_errors_[0]) == 1.0) {
    // Errors on cylinders 2 and 5 give " 2 5". With only the common flag set the text stays empty,
    // and the warning and the abort still follow.
    std::string cylinders;
    for (int cylinder = 1; cylinder < static_cast<int>(injector_errors_.size()); ++cylinder) {
      const TAVirtualVexoScalarParam* error = injector_errors_[static_cast<std::size_t>(cylinder)];
      if (error && Value(error) == 1.0) {
        cylinders += ' ';
        cylinders += std::to_string(cylinder);
      }
    }
    ShowWarningWithText(keys::kKeyInjectorProblem, cylinders);
    Abort();
  }
}

TListaInstrukcji_v2::~TListaInstrukcji_v2() {
  // Deletes the steps while this class's event and model still exist; left to the base destructor,
  // they would go after those members.
  TListaInstrukcji::Clear();
}

void TListaInstrukcji_v2::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model, TQZVexoLangTranslator* translator,
                                         vexo::ICalibrationLabel* first, vexo::ICalibrationLabel* second) {
  for (int i = 0; i < GetCount(); ++i) {
    if (auto* step = dynamic_cast<TInstrukcja_v2*>(InstructionAt(i))) {
      step->SetVirtualVexo(model, translator, first, second);
      step->SetLista(this);
    }
  }
  model_ = std::move(model);
  translator_ = translator;
  first_label_ = first;
  second_label_ = second;
}

void TListaInstrukcji_v2::Add(TInstrukcja_v2* step) {
  TListaInstrukcji::Add(step);
  if (!step) return;
  step->SetVirtualVexo(model_, translator_, first_label_, second_label_);
  step->SetLista(this);
}

void TListaInstrukcji_v2::Clear() {
  // Neither Clear is virtual: called through a TListaInstrukcji pointer, only the base part runs
  // and the question flags keep their values.
  TListaInstrukcji::Clear();
  MapWarningShown = false;
  LowRpmWarningShown = false;
  GasTemperatureWarningShown = false;
}
