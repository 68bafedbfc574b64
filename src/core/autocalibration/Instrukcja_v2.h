#pragma once

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "core/autocalibration/Instrukcja.h"
#include "core/foundation/NotifyEventList.h"

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TListaInstrukcji_v2;
class TQZVexoLangTranslator;
class TVexo_v2;

namespace vexo {
class ICalibrationLabel;
}

// The base of every autocalibration step: what the step is handed (the
// model, the page's translator and its two text lines, the owning list) and
// the safety checks that run on every pass. A failed check aborts the whole
// calibration: the list's abort event fires and the step marks itself done.
class TInstrukcja_v2 : public TInstrukcja {
 public:
  // Engine speed above which calibration stops (rpm).
  static constexpr double kMaxRpm = 1100.0;
  // Below this the engine does not run (rpm).
  static constexpr double kMinRunningRpm = 50.0;
  // Below this the installer is asked whether to go on (rpm).
  static constexpr double kLowRpm = 500.0;
  static constexpr double kMinManifoldPressure = 0.2;
  static constexpr double kMaxManifoldPressure = 0.6;
  static constexpr int kInjectorErrorEntries = 9;

  TInstrukcja_v2() = default;
  ~TInstrukcja_v2() override;

  void Start() override;
  void Process() override;
  void Stop() override {}
  virtual void SetLista(TListaInstrukcji_v2* list) { list_ = list; }
  virtual void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model, TQZVexoLangTranslator* translator,
                              vexo::ICalibrationLabel* first, vexo::ICalibrationLabel* second);
  virtual void DisableRpmCheck() { rpm_check_ = false; }

  bool IsRpmCheckOn() const { return rpm_check_; }

 protected:
  // The parameter of `number`, or null when the model lacks it.
  TAVirtualVexoScalarParam* Bind(int number) const;
  // The value of a bound parameter; 0 for a missing one.
  static double Value(const TAVirtualVexoScalarParam* param);
  // Sets the value in the model without a write of its own to the
  // controller; a missing parameter is skipped.
  static void SetLocally(TAVirtualVexoScalarParam* param, double value);
  std::string Translate(const std::string& key) const;
  void SetFirstCaption(const std::string& text);
  void SetSecondCaption(const std::string& text);
  void SetFirstColor(std::uint32_t color);
  void SetSecondColor(std::uint32_t color);
  // Fires the list's abort event and marks the step done.
  void Abort();

  TListaInstrukcji_v2* list_ = nullptr;
  boost::shared_ptr<TAVirtualVexo> model_;
  TVexo_v2* vexo2_ = nullptr;
  TQZVexoLangTranslator* translator_ = nullptr;
  vexo::ICalibrationLabel* first_label_ = nullptr;
  vexo::ICalibrationLabel* second_label_ = nullptr;
  bool rpm_check_ = true;
  TAVirtualVexoScalarParam* rpm_ = nullptr;
  TAVirtualVexoScalarParam* manifold_pressure_ = nullptr;
  TAVirtualVexoScalarParam* ignition_ = nullptr;
  TAVirtualVexoScalarParam* controller_error_ = nullptr;
  std::vector<TAVirtualVexoScalarParam*> injector_errors_;
};

// The program of an autocalibration: hands the model and the page's objects
// to every step, keeps the once-per-run flags of the steps' questions and
// carries the abort event.
class TListaInstrukcji_v2 : public TListaInstrukcji {
 public:
  TListaInstrukcji_v2() = default;
  ~TListaInstrukcji_v2() override;

  virtual void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model, TQZVexoLangTranslator* translator,
                              vexo::ICalibrationLabel* first, vexo::ICalibrationLabel* second);
  void Add(TInstrukcja_v2* step);
  // Deletes the steps; the manifold-pressure, low-speed and gas-temperature
  // questions may be asked again, the gas-pressure question not (it is asked
  // at most once in the life of the list).
  void Clear();

  bool MapWarningShown = false;
  bool GasPressureWarningShown = false;
  bool LowRpmWarningShown = false;
  bool GasTemperatureWarningShown = false;
  TNotifyEventList AbortEvent;

 private:
  boost::shared_ptr<TAVirtualVexo> model_;
  TQZVexoLangTranslator* translator_ = nullptr;
  vexo::ICalibrationLabel* first_label_ = nullptr;
  vexo::ICalibrationLabel* second_label_ = nullptr;
};
