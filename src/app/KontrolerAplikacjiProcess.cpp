// The connection state machine of the application controller: one tick of
// the 20 ms process timer.
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/KontrolerAplikacji.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "app/PortAutoSearch.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/ScopeExit.h"
#include "core/link/CommPort_FTDI.h"
#include "core/link/CommPort_RS232.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"

namespace {

// The controller's count of resets since the last connection.
constexpr int kParamResetsSinceLastConnection = 15;
constexpr const char* kPlaceholder = "%s";
// No controller answers on the port, or the link to it was lost.
constexpr const char* kKeyNoConnection = "801";

}  // namespace

void TKontrolerAplikacji::QueueText(const std::string& text) {
  if (DialogBox) DialogBox->AddTextArgument(kPlaceholder, text);
}
void TKontrolerAplikacji::QueueInt(int value) {
  if (DialogBox) DialogBox->AddIntArgument(kPlaceholder, value);
}
void TKontrolerAplikacji::QueueFloat(double value) {
  if (DialogBox) DialogBox->AddFloatArgument(kPlaceholder, value);
}

void TKontrolerAplikacji::Process(void*) {
  // A tick never runs inside another one: the recognition and the search
  // run the GUI's events, which may call here again.
  if (tick_) return;
  tick_ = 1;
  process_timer_->SetEnabled(false);
  // However the tick ends, the next one may run: a failure shown once must
  // not stop the state machine for the rest of the run.
  const vexo::ScopeExit closeTick([this] {
    tick_ = 0;
    process_timer_->SetEnabled(true);
  });

  try {
    switch (state_) {
      case kStateConnect:
        ConnectState();
        break;
      case kStateIdentify:
        IdentifyState();
        break;
      case kStateRun:
        RunState();
        break;
      case kStateDisconnect:
        DisconnectState();
        break;
      case kStatePortSearch:
        PortSearchState();
        break;
      default:
        // Held for a firmware update: the update window owns the model.
        break;
    }
  } catch (const std::exception& error) {
    ShowError(std::string("TKontrolerAplikacji::Process() - ") + error.what());
  }
}

void TKontrolerAplikacji::ConnectState() {
  EventsConnecting.Fire(nullptr);
  initializer_->SetLanguageFile(language_file_);
  initializer_->Recognise(current_port_);
  // The identification follows in the same tick; the state byte stays as
  // it is, so a request made during the recognition is kept.
  IdentifyState();
}

void TKontrolerAplikacji::IdentifyState() {
  TakeModel(initializer_->GetModel());
  if (!current_model_) throw std::runtime_error("error! TInicjalizatorWersji");
  TVexo_v2& model = *current_model_;
  if (model.GetLanguageFile() != language_file_) model.SetLanguageFile(language_file_);
  TKontrolerVexo_v2* logic = model.GetKontroler();
  if (logic) {
    logic->EventConnectionLost.AddEvent(this, &TKontrolerAplikacji::OnConnectionLost);
    logic->EventSettingsWriteCut.AddEvent(this, &TKontrolerAplikacji::OnSettingsWriteCut);
  }
  BindGui();
  ProcessGui();
  ProcessPendingEvents();

  const TInicjalizatorWersji& recognition = *initializer_;
  if (recognition.IsAborted()) {
    // The aborting request has set the state.
    return;
  }
  if (recognition.IsPortError()) {
    ShowKey(TDialogBox::kWarning, "800");
    Disconnect();
    return;
  }
  if (recognition.IsFastProbeAnswered()) {
    QueueText(RequireKontrolerAplikacjiMarki().GetControllerName());
    QueueText(RequireKontrolerAplikacjiMarki().GetWebAddress());
    ShowKey(TDialogBox::kWarning, "809");
    Disconnect();
    return;
  }
  if (recognition.IsFirmwareTooNew()) {
    QueueInt(recognition.GetMajorVersion());
    QueueText(RequireKontrolerAplikacjiMarki().GetWebAddress());
    ShowKey(TDialogBox::kInformation, "807");
    Disconnect();
    return;
  }
  if (recognition.IsForeignDevice()) {
    ShowKey(TDialogBox::kInformation, "808");
    Disconnect();
    return;
  }
  if (model.IsConnected() && recognition.IsRecognised()) {
    state_ = kStateRun;
    AfterConnect();
    return;
  }
  if (recognition.IsBootMode()) {
    EventsBootloader.Fire(nullptr);
    state_ = kStateHeldForUpdate;
    if (logic && logic->IsUpdateMode()) ShowKey(TDialogBox::kWarning, "835");
    RequireKontrolerAplikacjiMarki().ShowControllerUpdate(current_model_);
    return;
  }
  ShowKey(TDialogBox::kWarning, kKeyNoConnection);
  Disconnect();
}

void TKontrolerAplikacji::AfterConnect() {
  TVexo_v2& model = *current_model_;
  model.InitializeParams();
  TAVirtualVexoScalarParam* resets = nullptr;
  if (model.GetScalarParam(kParamResetsSinceLastConnection, resets)) {
    const double count = resets->GetFirstValue();
    // The argument is queued only for a message that is shown, so it never
    // lands in a later one.
    if (count == 1.0) {
      QueueFloat(count);
      ShowKey(TDialogBox::kInformation, "802_V1");
    } else if (count > 1.0) {
      QueueFloat(count);
      ShowKey(TDialogBox::kInformation, "802_V2");
    }
  }
  if (TKontrolerVexo_v2* logic = model.GetKontroler()) {
    logic->EventCycleComplete.AddEvent(this, &TKontrolerAplikacji::CheckServiceDue);
  }
  EventsConnected.Fire(nullptr);
  refresh_timer_->SetEnabled(true);
  last_refresh_tick_ = platform::GetTickCount();
  ProcessGui();
}

void TKontrolerAplikacji::RunState() {
  // A form refresh further up the call stack: nothing in this tick.
  if (gui_refresh_) return;
  // A late or lost refresh-timer message delays the live data by one tick
  // at most. Unsigned differences stay right across the tick count's wrap.
  if (refresh_timer_->GetEnabled() && platform::ElapsedMs(last_refresh_tick_, platform::GetTickCount()) >
                                          refresh_timer_->GetInterval() + kRefreshCatchUpMs) {
    OnRefreshTimer(nullptr);
  }
  ProcessGui();
  if (!current_model_) return;
  // The form refresh may have replaced the model: the tick works on one.
  const boost::shared_ptr<TVexo_v2> model = current_model_;
  if (TKontrolerVexo_v2* logic = model->GetKontroler(); logic && logic->IsCycleComplete()) {
    RequireKontrolerAplikacjiMarki().AddOscilloscopeSample();
    logic->ClearCycleComplete();
  }
  if (refresh_due_) {
    refresh_due_ = 0;
    if (refresh_timer_->GetEnabled()) model->RequestLiveFrame();
  }
  model->Process();
}

void TKontrolerAplikacji::DisconnectState() {
  if (current_model_) current_model_->Disconnect();
  refresh_timer_->SetEnabled(false);
  current_port_->Close();
  EventsDisconnected.Fire(nullptr);
  state_ = kStateRun;
}

void TKontrolerAplikacji::OnConnectionLost() {
  Disconnect();
  EventsDisconnected.Fire(nullptr);
  ShowKey(TDialogBox::kWarning, kKeyNoConnection);
}

void TKontrolerAplikacji::PortSearchState() {
  Pause();
  // A search that fails half-way is still ended: whatever the failure, the
  // timers run again and a search whose sweep started is closed, so its
  // window goes and the main window takes input again.
  bool sweepStarted = false;
  const int failuresBefore = std::uncaught_exceptions();
  const vexo::ScopeExit endFailedSearch([&] {
    if (std::uncaught_exceptions() > failuresBefore) EndFailedSearch(sweepStarted);
  });
  EventsConnecting.Fire(nullptr);
  port_search_.reset(new TPortAutoSearch(initializer_.get()));
  const boost::shared_ptr<TPortAutoSearch> search = port_search_;

  if (try_current_port_first_) {
    try_current_port_first_ = 0;
    // The current port as it is, with its device already selected.
    search->Start(current_port_, language_file_);
    search->Probe();
    if (search->IsStopped()) {
      state_ = kStateDisconnect;
      EventsDisconnected.Fire(nullptr);
      Resume();
      return;
    }
    if (search->IsFound()) {
      EventsSearchFound.Fire(nullptr);
      state_ = kStateIdentify;
      Resume();
      return;
    }
  }

  sweepStarted = true;
  EventsSearchStarted.Fire(nullptr);
  constexpr int kRounds = 2;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> serials;
    std::vector<std::string> descriptions;
    std::vector<std::string> names;
    port_ftdi_->Close();
    port_ftdi_->ListDevices(serials, descriptions, names);
    for (std::size_t i = 0; i < serials.size() && i < names.size(); ++i) {
      searched_port_name_ = names[i];
      SelectPortFTDI();
      port_ftdi_->SelectDevice(serials[i]);
      EventsSearchPort.Fire(nullptr);
      if (ProbeCurrentPort(*search)) return;
    }
    for (const std::string& name : port_rs232_->ListDevices()) {
      searched_port_name_ = name;
      SelectPortRS232();
      port_rs232_->SelectDevice(name);
      EventsSearchPort.Fire(nullptr);
      if (ProbeCurrentPort(*search)) return;
    }
  }

  EventsDisconnected.Fire(nullptr);
  state_ = kStateRun;
  ShowKey(TDialogBox::kWarning, kKeyNoConnection);
  FinishSearch();
  Resume();
}

bool TKontrolerAplikacji::ProbeCurrentPort(TPortAutoSearch& search) {
  search.Start(current_port_, language_file_);
  search.Probe();
  if (search.IsStopped()) {
    state_ = kStateDisconnect;
    EventsDisconnected.Fire(nullptr);
    Resume();
    FinishSearch();
    return true;
  }
  if (search.IsFound()) {
    // The found device stays selected; the identification in the next tick
    // takes the model this probe built.
    EventsSearchFound.Fire(nullptr);
    state_ = kStateIdentify;
    Resume();
    FinishSearch();
    return true;
  }
  return false;
}

void TKontrolerAplikacji::FinishSearch() {
  EventsSearchPort.Fire(nullptr);
  EventsSearchFinished.Fire(nullptr);
}

void TKontrolerAplikacji::EndFailedSearch(bool sweepStarted) noexcept {
  // The failure is on its way to the tick, which shows it; nothing here may
  // throw on top of it. The search ends as a stopped one does: the next
  // tick closes the port and tells the screens.
  state_ = kStateDisconnect;
  Resume();
  if (!sweepStarted) return;
  try {
    FinishSearch();
  } catch (...) {
    // A screen's handler failed as well; the first failure is the one shown.
  }
}
