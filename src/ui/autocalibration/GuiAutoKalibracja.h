#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/autocalibration/Instrukcja_v2.h"
#include "core/foundation/ImprovedVCLTimer.h"
#include "core/foundation/NotifyEventList.h"
#include "ui/autocalibration/LabelLine.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TKontrolerAplikacji;
class TLibPunktNaLinii;
class TQZVexoBitBtn;
class TQZVexoCheckBox;
class TQZVexoLangTranslator;
class TVexo_v2;

namespace vcl {
class Label;
class Panel;
class ProgressBar;
}  // namespace vcl

// Drives autocalibration from the autocalibration page: checks that it can
// begin, builds the program of steps, runs it one pass at a time (a 150 ms
// timer and one more pass per completed data cycle of the controller), shows
// the progress, stops the program on request or on an abort, and tells the
// rest of the tool when calibration starts, makes a pass, finishes and
// succeeds.
//
// A controller whose calibration was cut off (the link lost before its end
// or abort request was acknowledged) may go on calibrating by itself, on gas
// and with its multiplier moving. Such a controller is remembered by its
// serial number for the rest of the run: at its next connection the abort is
// sent to it, and the installer told once the controller has taken it.
class TGuiAutoKalibracja {
 public:
  static constexpr int kTimerIntervalMs = 150;

  TGuiAutoKalibracja();
  virtual ~TGuiAutoKalibracja();
  TGuiAutoKalibracja(const TGuiAutoKalibracja&) = delete;
  TGuiAutoKalibracja& operator=(const TGuiAutoKalibracja&) = delete;

  void SetLang(TQZVexoLangTranslator* translator) { translator_ = translator; }
  void SetLabels(vcl::Label* info, vcl::Label* status, vcl::ProgressBar* progress);
  // Keeps both buttons and makes their clicks start and stop calibration.
  void SetButtons(TQZVexoBitBtn* start, TQZVexoBitBtn* stop);
  void SetPunktyMnoznika(std::vector<TLibPunktNaLinii*> points) { points_ = std::move(points); }
  // Has the owner of the multiplier points write their curve to the
  // controller at once (the map chart otherwise writes it a moment after
  // its last change): the finishing step waits for those writes too.
  void SetCurveWriter(std::function<void()> writer) { curve_writer_ = std::move(writer); }
  void SetOptionControls(TQZVexoCheckBox* all_at_once, vcl::Panel* options);
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  // START: the pre-checks, then the program.
  void Start();
  // STOP and the program's abort event: the abort step, appended to a running
  // program or run on its own.
  void Stop(void* sender = nullptr);
  // One pass of the program (the timer's handler).
  void WykonajKrok(void* sender = nullptr);
  void OnConnected();
  void OnClosing();

  TListaInstrukcji_v2& GetLista() { return *list_; }
  bool IsRunning() const { return timer_.GetEnabled(); }
  const std::vector<TLibPunktNaLinii*>& GetPunktyMnoznika() const { return points_; }
  // Whether the controller of this serial number may still be calibrating
  // after a calibration the tool began on it.
  bool IsCalibrationUnended(const std::string& serial) const { return unended_.contains(serial); }

  TNotifyEventList EventsCalibrationStarted;
  TNotifyEventList EventsCalibrationFinished;
  TNotifyEventList EventsCalibrationSucceeded;
  TNotifyEventList EventsCalibrationStep;

 private:
  void StartClick(QObject* sender);
  void StopClick(QObject* sender);
  void DisableMenus();
  void EnableMenus();
  bool IsOptionOn() const;
  void BuildProgram();
  void SetStartIdle();
  void SubscribeApplication();
  void UnsubscribeApplication();
  // The end and abort requests of the bound model, whose acknowledgement
  // takes its controller out of calibration mode.
  void SubscribeModel();
  void UnsubscribeModel();
  void OnCalibrationModeLeft();
  std::string SerialOfModel() const;
  // At a connection: the abort for a controller whose calibration was cut
  // off; in Process, the installer told once the controller has taken it.
  void EndCutOffCalibration();
  void AnnounceEndedCalibration();

  bool colour_captured_ = false;
  bool stop_busy_ = false;
  boost::shared_ptr<TVexo_v2> model_;
  std::vector<TLibPunktNaLinii*> points_;
  std::function<void()> curve_writer_;
  // The serial numbers of the controllers that entered calibration mode for
  // a program of this tool and have not acknowledged its end or an abort.
  std::set<std::string> unended_;
  // The abort of a cut-off calibration went to the bound controller at its
  // connection and is to be told once acknowledged.
  bool announce_end_ = false;
  TImprovedVCLTimer timer_;
  std::unique_ptr<TListaInstrukcji_v2> list_;
  TAVirtualVexoScalarParam* injector_switch_interval_ = nullptr;
  TAVirtualVexoScalarParam* cylinder_count_ = nullptr;
  std::vector<TAVirtualVexoScalarParam*> petrol_times_;
  TAVirtualVexoScalarParam* rpm_ = nullptr;
  TAVirtualVexoScalarParam* ignition_ = nullptr;
  TAVirtualVexoScalarParam* wankel_ = nullptr;
  TQZVexoLangTranslator* translator_ = nullptr;
  vcl::Label* info_label_ = nullptr;
  vcl::Label* status_label_ = nullptr;
  // The two lines the steps write, alive as long as this object (and so
  // as long as any program's steps).
  vexo::autocalibration::LabelLine info_line_;
  vexo::autocalibration::LabelLine status_line_;
  std::uint32_t saved_colour_ = 0;
  TQZVexoBitBtn* start_button_ = nullptr;
  TQZVexoBitBtn* stop_button_ = nullptr;
  vcl::ProgressBar* progress_ = nullptr;
  TQZVexoCheckBox* option_box_ = nullptr;
  vcl::Panel* option_panel_ = nullptr;
  // The application controller whose connection and closing events this
  // object follows.
  TKontrolerAplikacji* application_ = nullptr;
};
