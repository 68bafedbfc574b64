#pragma once

#include <QPointer>
#include <boost/shared_ptr.hpp>

#include "ui/vcl/Color.h"
#include "ui/vcl/Events.h"
#include "ui/vcl/Form.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TKontrolerVexo_v8;
class TQZVexoBitBtn;
class TQZVexoComboBox_2wer;
class TVXPar_CzujnikPoziomuGazu_Rodzaj;

namespace vcl {

class Label;
class MaskEdit;
class Shape;
}  // namespace vcl

// The LED thresholds window's logic: the five LEDs as the controller lights
// them, the four thresholds as editable voltages with the signs between
// them, and the sensor-kind choice. The controller reads the level sensor
// quickly while the window is shown.
class TGuiUstawienieLED {
 public:
  static constexpr int kLamps = 5;
  static constexpr int kThresholds = 4;

  TGuiUstawienieLED() = default;
  virtual ~TGuiUstawienieLED();
  TGuiUstawienieLED(const TGuiUstawienieLED&) = delete;
  TGuiUstawienieLED& operator=(const TGuiUstawienieLED&) = delete;

  void SetControls(vcl::Form* form, TQZVexoComboBox_2wer* sensor_kind, TQZVexoBitBtn* close);
  void SetLamps(vcl::Shape* lamp1, vcl::Shape* lamp2, vcl::Shape* lamp3, vcl::Shape* lamp4, vcl::Shape* lamp5);
  void SetEdits(vcl::MaskEdit* edit1, vcl::MaskEdit* edit2, vcl::MaskEdit* edit3, vcl::MaskEdit* edit4);
  void SetSignLabels(vcl::Label* sign1, vcl::Label* sign2, vcl::Label* sign3, vcl::Label* sign4);

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  // Shows the window, not modally.
  void ShowWindow();

  void OnFormShow(QObject* sender);
  void OnFormClose(QObject* sender, vcl::CloseAction& action);
  void OnThresholdKeyUp(QObject* sender, int& key, vcl::ShiftState shift);
  void OnSensorKindSet(bool& AllowChange, double& NewValue);
  void OnCloseClick(void* sender);
  // A generation-8 or later logic sends its read of the gas-level sensor
  // settings (thresholds and sensor kind): the edits hide until the read is
  // done or has failed, and show the values read on the next refresh.
  void OnLevelSensorReadStarted();
  void OnLevelSensorReadEnded();

 private:
  void RefreshLamps();
  void RefreshSigns();
  void RefreshEdits();

  boost::shared_ptr<TAVirtualVexo> model_;
  // The logic whose level-sensor read events this listens to (generation 8
  // and later).
  TKontrolerVexo_v8* logic8_ = nullptr;
  QPointer<vcl::Form> form_;
  QPointer<TQZVexoComboBox_2wer> sensor_kind_combo_;
  vcl::MaskEdit* edits_[kThresholds] = {};
  vcl::Shape* lamps_[kLamps] = {};
  vcl::Label* signs_[kThresholds] = {};
  TAVirtualVexoScalarParam* thresholds_[kThresholds] = {};
  TAVirtualVexoScalarParam* fast_reading_ = nullptr;
  TAVirtualVexoScalarParam* interval_ = nullptr;
  TVXPar_CzujnikPoziomuGazu_Rodzaj* sensor_kind_ = nullptr;
  vcl::TColor lamp_off_color_ = vcl::clBtnFace;
  bool reshow_edits_ = false;
};

// The program's one LED-thresholds logic, made by the window.
boost::shared_ptr<TGuiUstawienieLED>& GuiUstawienieLED();
