/*
 * Runs a calibration as a list of steps, from the checks in Start to the success event. Start
 * builds the list and enables the timer; Process then drives WykonajKrok, which makes one pass and
 * closes the program once the list is finished. The enabled timer is also the mark of a running
 * program, and Stop, OnClosing and EndCutOffCalibration choose their way by it. Separately,
 * unended_ holds the serial numbers of controllers that still owe an acknowledgement of the end or
 * abort request, so that a calibration cut off by a lost link can be ended at the next connection.
 */
#include "ui/autocalibration/GuiAutoKalibracja.h"

#include <QCoreApplication>
#include <cmath>

#include "app/KontrolerAplikacji.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "core/autocalibration/CalibrationDialogs.h"
#include "core/autocalibration/CalibrationKeys.h"
#include "core/autocalibration/CalibrationProgram.h"
#include "core/autocalibration/IKZakonczenieKalibracji.h"
#include "core/autocalibration/KrokiProste.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/ProgressBar.h"

namespace keys = vexo::calibration_keys;

namespace {

constexpr int kParInjectorSwitchInterval = 110;
constexpr int kParCylinderCount = 102;
constexpr int kParFirstPetrolTime = 1001;
constexpr int kParRpm = 1030;
constexpr int kParWankel = 1326;
constexpr int kParInjectorBanks = 2011;
constexpr int kCylinders = 8;
// A Wankel engine has no cylinders 5 to 8 to check.
constexpr int kWankelCylinders = 4;
// Petrol times are floating-point readings, so anything within this distance of zero counts as no
// injection.
constexpr double kZeroTimeMs = 0.0001;
constexpr double kMinRunningRpm = 50.0;

// A missing parameter reads as 0. In Start, a missing speed or ignition parameter therefore
// refuses the calibration, while a missing cylinder count leaves no cylinder to check.
double ValueOf(const TAVirtualVexoScalarParam* param) {
  return param ? param->GetFirstValue() : 0.0;
}

}  // namespace

TGuiAutoKalibracja::TGuiAutoKalibracja() : list_(std::make_unique<TListaInstrukcji_v2>()) {
  timer_.SetEnabled(false);
  timer_.SetInterval(kTimerIntervalMs);
  timer_.OnTimer = TNotifyEvent(this, &TGuiAutoKalibracja::WykonajKrok);
  // The menus stay shut while a program runs; through the brand controller
  // of the moment, which may come and go before this object does.
  EventsCalibrationStarted.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoKalibracja::DisableMenus));
  EventsCalibrationFinished.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoKalibracja::EnableMenus));
}

// The handlers registered elsewhere point to this object and must be removed before it goes.
// UnsubscribeModel needs model_, so the model is released last.
TGuiAutoKalibracja::~TGuiAutoKalibracja() {
  timer_.SetEnabled(false);
  UnsubscribeApplication();
  UnsubscribeModel();
  list_.reset();
  model_.reset();
}

void TGuiAutoKalibracja::DisableMenus() {
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->DisableMenus();
}

void TGuiAutoKalibracja::EnableMenus() {
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->EnableMenus();
}

// Called at every bind. If the application controller has changed, the handlers are taken off the
// old one before the new one is followed.
void TGuiAutoKalibracja::SubscribeApplication() {
  TKontrolerAplikacji* application = GetKontrolerAplikacji();
  if (application == application_) {
    if (application) {
      application->EventsConnected.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoKalibracja::OnConnected));
      application->EventsClosing.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoKalibracja::OnClosing));
    }
    return;
  }
  UnsubscribeApplication();
  application_ = application;
  if (!application_) return;
  application_->EventsConnected.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoKalibracja::OnConnected));
  application_->EventsClosing.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoKalibracja::OnClosing));
}

void TGuiAutoKalibracja::UnsubscribeApplication() {
  // Only an application controller that still exists is told.
  if (application_ && GetKontrolerAplikacji() == application_) {
    application_->EventsConnected.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAutoKalibracja::OnConnected));
    application_->EventsClosing.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAutoKalibracja::OnClosing));
  }
  application_ = nullptr;
}

void TGuiAutoKalibracja::SubscribeModel() {
  if (!model_) return;
  // Either request, once done, takes the controller out of calibration, so both are watched.
  for (vexo::gen2::Packet id : {vexo::gen2::Packet::kEndCalibration, vexo::gen2::Packet::kAbortCalibration}) {
    if (TVXTransmissionCombinedPacket_v2* packet = model_->GetPacket(id)) {
      packet->OnDone.AddEvent(this, &TGuiAutoKalibracja::OnCalibrationModeLeft);
    }
  }
}

// Must run while model_ still points to the model that was subscribed to.
void TGuiAutoKalibracja::UnsubscribeModel() {
  if (!model_) return;
  for (vexo::gen2::Packet id : {vexo::gen2::Packet::kEndCalibration, vexo::gen2::Packet::kAbortCalibration}) {
    if (TVXTransmissionCombinedPacket_v2* packet = model_->GetPacket(id)) {
      packet->OnDone.RemoveEvent(this, &TGuiAutoKalibracja::OnCalibrationModeLeft);
    }
  }
}

// Erasing the serial number here is what lets AnnounceEndedCalibration give its message; a number
// that is not in the set is simply ignored.
void TGuiAutoKalibracja::OnCalibrationModeLeft() {
  // Without a link the queue completes what it takes unsent: that tells
  // nothing of the controller.
  if (model_ && model_->IsConnected()) unended_.erase(SerialOfModel());
}

std::string TGuiAutoKalibracja::SerialOfModel() const {
  TKontrolerVexo_v2* logic = model_ ? model_->GetKontroler() : nullptr;
  return logic ? logic->GetSerialNumberText() : std::string();
}

void TGuiAutoKalibracja::SetLabels(vcl::Label* info, vcl::Label* status, vcl::ProgressBar* progress) {
  info_label_ = info;
  status_label_ = status;
  progress_ = progress;
  info_line_.SetLabel(info);
  status_line_.SetLabel(status);
}

void TGuiAutoKalibracja::SetButtons(TQZVexoBitBtn* start, TQZVexoBitBtn* stop) {
  start_button_ = start;
  stop_button_ = stop;
  if (start_button_) start_button_->SetOnClick(vcl::NotifyEvent(this, &TGuiAutoKalibracja::StartClick));
  if (stop_button_) stop_button_->SetOnClick(vcl::NotifyEvent(this, &TGuiAutoKalibracja::StopClick));
}

void TGuiAutoKalibracja::SetOptionControls(TQZVexoCheckBox* all_at_once, vcl::Panel* options) {
  option_box_ = all_at_once;
  option_panel_ = options;
}

void TGuiAutoKalibracja::StartClick(QObject*) {
  Start();
}

void TGuiAutoKalibracja::StopClick(QObject*) {
  Stop(nullptr);
}

void TGuiAutoKalibracja::SetStartIdle() {
  if (!start_button_) return;
  start_button_->SetEnabled(true);
  start_button_->SetCaption(vexo::ToQString(TranslateKey(keys::kKeyStart)));
}

void TGuiAutoKalibracja::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // A model of another type, or none, gives a null pointer here; the parameters below then bind to
  // null and Start refuses for want of a connection.
  boost::shared_ptr<TVexo_v2> bound = boost::dynamic_pointer_cast<TVexo_v2>(model);
  // The ending of a cut-off calibration is told on the connection it was
  // sent on.
  if (bound != model_) announce_end_ = false;
  UnsubscribeModel();
  model_ = std::move(bound);
  SubscribeModel();
  // Gives null when there is no model or it lacks the parameter, so no pointer into the previous
  // model is left after a bind.
  const auto bind = [this](int number) -> TAVirtualVexoScalarParam* {
    TAVirtualVexoScalarParam* param = nullptr;
    if (!model_ || !model_->GetScalarParam(number, param)) return nullptr;
    return param;
  };
  injector_switch_interval_ = bind(kParInjectorSwitchInterval);
  cylinder_count_ = bind(kParCylinderCount);
  // Index 0 holds parameter 1001 for cylinder 1, and index 7 holds 1008 for cylinder 8.
  petrol_times_.assign(kCylinders, nullptr);
  for (int i = 0; i < kCylinders; ++i) petrol_times_[static_cast<std::size_t>(i)] = bind(kParFirstPetrolTime + i);
  rpm_ = bind(kParRpm);
  ignition_ = bind(vexo::logic2::kParIgnitionOn);
  wankel_ = bind(kParWankel);

  // The colour is taken once only. At a later bind the label might be showing a colour set by a
  // calibration step, and that would then be restored as the normal one.
  if (!colour_captured_ && status_label_) {
    saved_colour_ = static_cast<std::uint32_t>(status_label_->GetColor());
    colour_captured_ = true;
  }
  TKontrolerMarkiVexo_v2* brand = model_ ? model_->GetKontrolerMarki() : nullptr;
  const bool option = brand && brand->HasOpcjeAutoKalibracji();
  if (option_panel_) option_panel_->SetVisible(option);
  // A hidden box must not keep a tick from a model that had the option.
  if (!option && option_box_) option_box_->SetChecked(false);
  SetStartIdle();
  info_line_.SetColor(saved_colour_);
  status_line_.SetColor(saved_colour_);
  status_line_.SetCaption(TranslateKey(keys::kKeyAutocalibration));
  info_line_.SetCaption(std::string());
  SubscribeApplication();
  timer_.SetEnabled(false);
}

bool TGuiAutoKalibracja::IsOptionOn() const {
  return option_box_ && option_panel_ && option_box_->GetChecked() && option_panel_->GetVisible();
}

// Each check that fails returns before anything has changed, so the buttons, the step list and
// unended_ stay as they were.
void TGuiAutoKalibracja::Start() {
  using namespace vexo::calibration_dialogs;
  if (!model_ || !model_->IsConnected()) {
    ShowWarning(keys::kKeyNoConnection);
    return;
  }
  if (ValueOf(rpm_) < kMinRunningRpm || ValueOf(ignition_) == 0.0) {
    ShowWarning(keys::kKeyEngineMustRun);
    return;
  }
  const int count = static_cast<int>(std::trunc(ValueOf(cylinder_count_)));
  const bool wankel = wankel_ && ValueOf(wankel_) == 1.0;
  // Limited both by the array of eight and by the reported count: a count of 6 checks cylinders 1
  // to 6, but only 1 to 4 on a Wankel engine.
  for (int cylinder = 1; cylinder <= kCylinders && cylinder <= count; ++cylinder) {
    if (wankel && cylinder > kWankelCylinders) break;
    // Cylinders count from 1 and the array from 0, so cylinder 3 uses index 2, parameter 1003. A
    // missing parameter is passed over; a zero time asks the installer, and a refusal cancels the
    // start.
    const TAVirtualVexoScalarParam* time = petrol_times_[static_cast<std::size_t>(cylinder - 1)];
    if (time && std::fabs(time->GetFirstValue()) <= kZeroTimeMs &&
        !AskWarningWithInt(keys::kKeyInjectorProblem, cylinder))
      return;
  }

  // The focus moves to STOP before START is disabled, so it is not left on a disabled button.
  if (stop_button_) stop_button_->SetFocus();
  if (start_button_) {
    start_button_->SetEnabled(false);
    start_button_->SetCaption(vexo::ToQString(TranslateKey(keys::kKeyCalibrating)));
  }
  if (option_box_) option_box_->SetEnabled(false);
  // From its start request on, the controller calibrates until it has
  // acknowledged the end or an abort.
  unended_.insert(SerialOfModel());
  BuildProgram();
  timer_.SetEnabled(true);
  // The bar shows step indices, so its maximum is one below the count: 12 steps would give 0 to
  // 11.
  if (progress_) {
    progress_->SetMin(0);
    progress_->SetMax(list_->GetCount() - 1);
  }
  EventsCalibrationStarted.Fire(nullptr);
}

// The list is emptied and filled again at each start, so the program uses the option, points and
// curve writer of that moment. Disabling the option box beforehand does not matter, as IsOptionOn
// looks only at its tick and the panel's visibility.
void TGuiAutoKalibracja::BuildProgram() {
  const bool option = IsOptionOn();
  list_->Clear();
  list_->SetVirtualVexo(model_, translator_, &status_line_, &info_line_);
  list_->AbortEvent.AddNotifyEvent(TNotifyEvent(this, &TGuiAutoKalibracja::Stop));
  vexo::calibration::BuildProgram(*list_, saved_colour_, option, points_, curve_writer_);
}

void TGuiAutoKalibracja::WykonajKrok(void*) {
  EventsCalibrationStep.Fire(nullptr);
  list_->Process();
  if (list_->GetCount() == 0) return;
  TInstrukcja* current = list_->GetCurrent();
  // A step that aborts from its Stop (No to the gas-temperature question)
  // makes the list step past the abort step just appended, which would leave
  // the controller calibrating on gas. Enter it: every early end closes the
  // valve and tells the controller to leave calibration.
  if (auto* abort = dynamic_cast<TIKPrzerwanieKalibracji*>(current); abort && list_->IsFinished() && !abort->IsDone()) {
    list_->SetCurrent(list_->GetCount() - 1);
  }
  // An abort step does not move the bar, which stays where the program was broken off.
  if (progress_ && !dynamic_cast<TIKPrzerwanieKalibracji*>(current)) progress_->SetPosition(list_->GetCurrentIndex());
  if (!list_->IsFinished()) return;
  // From here on the program is over, whether it succeeded or was aborted. The timer is disabled
  // before the finished event fires, so listeners already see IsRunning as false.
  SetStartIdle();
  if (option_box_) option_box_->SetEnabled(true);
  timer_.SetEnabled(false);
  EventsCalibrationFinished.Fire(nullptr);
  // The finishing step ends the program as a success only when the
  // controller acknowledged every one of its writes.
  if (auto* finishing = dynamic_cast<TIKZakonczenieKalibracji*>(list_->GetCurrent());
      finishing && finishing->HasSucceeded()) {
    // Only a successful calibration with the option on sets the injector switch interval to 0;
    // after an abort the parameter is left alone.
    if (option_panel_ && option_box_ && option_box_->GetChecked() && option_panel_->GetVisible() &&
        injector_switch_interval_) {
      injector_switch_interval_->SetFirstValue(0.0);
    }
    if (model_ && model_->ParamExists(kParInjectorBanks))
      vexo::calibration_dialogs::ShowInformation(keys::kKeyCheckInjectorBanks);
    EventsCalibrationSucceeded.Fire(nullptr);
  }
  if (progress_) progress_->SetPosition(0);
}

// One call can make two passes, one from the timer and one for a completed data cycle. The timer
// is tested after the poll because the polled pass may have ended the program.
void TGuiAutoKalibracja::Process() {
  timer_.Poll();
  TKontrolerVexo_v2* logic = model_ ? model_->GetKontroler() : nullptr;
  if (logic && logic->IsCycleComplete() && timer_.GetEnabled()) WykonajKrok(nullptr);
  AnnounceEndedCalibration();
}

// While a program runs, the abort step is appended and made current, and the following passes
// carry it out. Otherwise it runs to its end in a list of its own before this method returns.
void TGuiAutoKalibracja::Stop(void*) {
  auto* abort = new TIKPrzerwanieKalibracji(saved_colour_);
  if (timer_.GetEnabled()) {
    list_->Add(abort);
    list_->SetCurrent(list_->GetCount() - 1);
    return;
  }
  // The loop below processes events, so another STOP click can arrive while it runs. The second
  // step was given to no list and is deleted here.
  if (stop_busy_) {
    delete abort;
    return;
  }
  stop_busy_ = true;
  {
    TListaInstrukcji_v2 own;
    own.SetVirtualVexo(model_, translator_, &status_line_, &info_line_);
    own.Add(abort);
    while (!own.IsFinished()) {
      own.Process();
      // Keeps the application's events moving while the loop waits for the abort step to finish.
      QCoreApplication::processEvents();
    }
  }
  stop_busy_ = false;
}

void TGuiAutoKalibracja::OnConnected() {
  if (option_box_) option_box_->SetChecked(false);
  EndCutOffCalibration();
}

void TGuiAutoKalibracja::EndCutOffCalibration() {
  // A running program is left alone, since its own end or abort step clears the serial number.
  if (!model_ || !model_->IsConnected() || timer_.GetEnabled()) return;
  if (!unended_.contains(SerialOfModel())) return;
  // What STOP sends: the gas valve closed and the abort request.
  Stop(nullptr);
  // Set once the abort step has finished. The acknowledgement may have come already or may still
  // be on its way; AnnounceEndedCalibration handles both by looking at unended_.
  announce_end_ = true;
}

void TGuiAutoKalibracja::AnnounceEndedCalibration() {
  if (!announce_end_) return;
  if (!model_ || !model_->IsConnected()) {
    // Lost again before the controller took the abort: it is sent again at
    // the next connection.
    announce_end_ = false;
    return;
  }
  if (unended_.contains(SerialOfModel())) return;
  // Cleared before the warning opens, so a Process call made meanwhile does not show it twice.
  announce_end_ = false;
  vexo::calibration_dialogs::ShowWarning(keys::kKeyCalibrationEndedAtConnection);
}

// No further passes can be relied on at closing, so the abort request is sent directly instead of
// through an abort step.
void TGuiAutoKalibracja::OnClosing() {
  if (!timer_.GetEnabled() || !model_) return;
  if (TVXTransmissionCombinedPacket_v2* packet = model_->GetPacket(vexo::gen2::Packet::kAbortCalibration)) {
    packet->Send();
  }
  // The application controller's Process is what keeps the transmission going in the loop below;
  // without one the wait is skipped.
  TKontrolerAplikacji* application = GetKontrolerAplikacji();
  if (!application) return;
  while (model_->IsTransmitting()) application->Process(nullptr);
}
