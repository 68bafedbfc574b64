#include "app/KontrolerAplikacji.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>
#include <filesystem>
#include <iostream>

#include "app/KontrolerAplikacjiMarki.h"
#include "app/PortAutoSearch.h"
#include "app/ProgramVersion.h"
#include "app/foundation/QtRecognitionWaits.h"
#include "app/system/QtPortErrorSink.h"
#include "app/system/SingleInstance.h"
#include "app/system/SystemPower.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/ScopeExit.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/CommPort_FTDI.h"
#include "core/link/CommPort_RS232.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"

namespace {

TKontrolerAplikacji* g_application = nullptr;

// The controller logic's parameter that reports an overdue service.
constexpr int kParamServiceOverdue = 1511;

}  // namespace

TKontrolerAplikacji* GetKontrolerAplikacji() {
  return g_application;
}

TKontrolerAplikacji::TKontrolerAplikacji(Services services)
    : single_instance_(std::move(services.singleInstance)),
      power_(std::move(services.power)),
      process_pending_events_(std::move(services.processPendingEvents)),
      message_boxes_(services.messageBoxes) {
  // The version initializer.
  initializer_ = services.initializer;
  if (!initializer_) {
    initializer_.reset(new TInicjalizatorWersji());
    initializer_->SetWaits(std::make_unique<vexo::QtRecognitionWaits>());
  }
  // Every oscilloscope recording carries the major version of the program
  // that wrote it.
  int programMajor = 0;
  int programMinor = 0;
  GetProgramVersion(programMajor, programMinor);
  vexo::SetRecordingProgramVersion(programMajor);
  // The three timers: the tick, the refresh pace and the keep-awake call.
  process_timer_ = vexo::CreateTimer(TNotifyEvent(this, &TKontrolerAplikacji::Process));
  process_timer_->SetInterval(kProcessIntervalMs);
  process_timer_->SetEnabled(false);
  refresh_timer_ = vexo::CreateTimer(TNotifyEvent(this, &TKontrolerAplikacji::OnRefreshTimer));
  refresh_timer_->SetInterval(kRefreshIntervalMs);
  refresh_timer_->SetEnabled(false);
  refresh_due_ = 0;
  keep_awake_timer_ = vexo::CreateTimer(TNotifyEvent(this, &TKontrolerAplikacji::KeepAwake));
  keep_awake_timer_->SetInterval(kKeepAwakeIntervalMs);
  keep_awake_timer_->SetEnabled(true);
  last_refresh_tick_ = platform::GetTickCount();

  // Both ports; their worker threads run from now on. Their driver failures
  // reach the user as boxes on the GUI thread.
  boost::shared_ptr<vexo::IPortErrorSink> portErrors;
  if (message_boxes_) portErrors.reset(new vexo::QtPortErrorSink(*message_boxes_));
  port_rs232_ = services.portRS232;
  if (!port_rs232_) port_rs232_.reset(new TCommPort_RS232(portErrors));
  port_ftdi_ = services.portFTDI;
  if (!port_ftdi_) port_ftdi_.reset(new TCommPort_FTDI(portErrors));
  current_port_ = port_rs232_;

  // The power events.
  if (!single_instance_) single_instance_ = std::make_unique<vexo::LockFileSingleInstance>();
  if (!power_) power_ = std::make_unique<vexo::LogindSystemPower>();
  power_->SetPowerHandler([this](bool suspending) { WndProc(suspending ? kPowerSuspend : kPowerResumeAutomatic); });
  if (!process_pending_events_) process_pending_events_ = [] { QCoreApplication::processEvents(); };
  try_current_port_first_ = 0;
  search_running_ = 0;

  // First in their lists, so they run before every screen's handler.
  EventsSearchStarted.AddSimpleEvent(TSimpleEvent(this, &TKontrolerAplikacji::OnAutoSearchStarted));
  EventsSearchFinished.AddSimpleEvent(TSimpleEvent(this, &TKontrolerAplikacji::OnAutoSearchFinished));

  g_application = this;
}

TKontrolerAplikacji::~TKontrolerAplikacji() {
  process_timer_->SetEnabled(false);
  refresh_timer_->SetEnabled(false);
  keep_awake_timer_->SetEnabled(false);
  power_->SetPowerHandler({});
  process_timer_.reset();
  refresh_timer_.reset();
  keep_awake_timer_.reset();

  // The brand controller goes with the application controller; the pointer
  // is cleared first, so nothing reaches it while it is taken down.
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) {
    SetKontrolerAplikacjiMarki(nullptr);
    delete brand;
  }

  Unsubscribe(current_model_);
  port_search_.reset();
  bound_model_.reset();
  current_model_.reset();
  current_port_.reset();
  initializer_.reset();
  port_ftdi_.reset();
  port_rs232_.reset();
  if (g_application == this) g_application = nullptr;
}

TKontrolerAplikacji::StartResult TKontrolerAplikacji::StartAplikacji() {
  try {
    // Paths are absolute: the language file is checked where it is.
    if (!CheckRequiredFile(RequireKontrolerAplikacjiMarki().ChooseLanguageFile())) return StartResult::kQuit;

    RequireKontrolerAplikacjiMarki().Init();
    LoadProgramSettings();

    if (!single_instance_->Acquire(RequireKontrolerAplikacjiMarki().GetBrandName() + kInstanceNameSuffix)) {
      ShowKey(TDialogBox::kWarning, "840");
      return StartResult::kQuit;
    }

    initializer_->SetLanguageFile(language_file_);
    TakeModel(initializer_->CreateDefaultModel());
    if (TKontrolerVexo_v2* logic = current_model_->GetKontroler()) logic->SetDefaults();
    BindGui();
    current_model_->InitializeParams();
    ProcessGui();

    state_ = kStateRun;
    process_timer_->SetEnabled(true);
    RequireKontrolerAplikacjiMarki().Start();
  } catch (const std::exception& error) {
    ShowError(std::string("TKontrolerAplikacji::StartAplikacji() - ") + error.what());
    return StartResult::kQuit;
  }
  return StartResult::kRun;
}

bool TKontrolerAplikacji::CheckRequiredFile(const std::string& path) {
  std::error_code error;
  if (!path.empty() && std::filesystem::exists(path, error)) return true;
  ShowError("File '" + path + "' not found. Reinstall program!\n \nNieznaleziono pliku '" + path +
            "'. Zainstaluj program ponownie!");
  return false;
}

void TKontrolerAplikacji::StopAplikacji() {
  RequireKontrolerAplikacjiMarki().Stop();
  initializer_->Abort();
  if (port_search_) port_search_->Stop();
  SaveProgramSettings();
}

void TKontrolerAplikacji::SelectPortRS232() {
  current_port_ = port_rs232_;
}

void TKontrolerAplikacji::SelectPortFTDI() {
  current_port_ = port_ftdi_;
}

boost::shared_ptr<TVirtualVexoCommPort> TKontrolerAplikacji::GetCommPort() const {
  return current_port_;
}

void TKontrolerAplikacji::Connect() {
  initializer_->Abort();
  state_ = kStateConnect;
}

void TKontrolerAplikacji::Disconnect() {
  initializer_->Abort();
  if (port_search_) port_search_->Stop();
  state_ = kStateDisconnect;
}

bool TKontrolerAplikacji::IsConnecting() const {
  return state_ == kStateConnect;
}

void TKontrolerAplikacji::StartAutoSearch() {
  state_ = kStatePortSearch;
}

void TKontrolerAplikacji::SetTryCurrentPortFirst() {
  try_current_port_first_ = 1;
}

void TKontrolerAplikacji::StopAutoSearch() {
  if (state_ != kStatePortSearch) return;
  if (port_search_) port_search_->Stop();
  state_ = kStateDisconnect;
}

bool TKontrolerAplikacji::IsAutoSearchRunning() const {
  return search_running_ != 0;
}

std::string TKontrolerAplikacji::GetSearchedPortName() const {
  return searched_port_name_;
}

void TKontrolerAplikacji::OnAutoSearchStarted() {
  search_running_ = 1;
}

void TKontrolerAplikacji::OnAutoSearchFinished() {
  search_running_ = 0;
}

void TKontrolerAplikacji::Pause() {
  remembered_refresh_ = refresh_timer_->GetEnabled() ? 1 : 0;
  refresh_timer_->SetEnabled(false);
  process_timer_->SetEnabled(false);
}

void TKontrolerAplikacji::Resume() {
  refresh_timer_->SetEnabled(remembered_refresh_ != 0);
  process_timer_->SetEnabled(true);
}

boost::shared_ptr<TVexo_v2> TKontrolerAplikacji::GetVirtualVexo() const {
  return current_model_;
}

void TKontrolerAplikacji::BindGui() {
  // A screen may run the GUI's events while it takes the model, and a tick
  // run from there may replace the model; the screens after it would then be
  // handed the replaced one. The hand-over is repeated until every screen
  // holds the current model.
  boost::shared_ptr<TVexo_v2> model = current_model_;
  while (model) {
    model->InitializeParams();
    RequireKontrolerAplikacjiMarki().SetVirtualVexo(model);
    model->InitializeParams();
    bound_model_ = model;
    if (model == current_model_) return;
    model = current_model_;
  }
}

void TKontrolerAplikacji::ProcessGui() {
  // Cleared however the refresh ends: a flag left set would stop the run
  // state for good.
  const vexo::ScopeExit clear([this] { gui_refresh_ = 0; });
  gui_refresh_ = 1;
  RequireKontrolerAplikacjiMarki().Process();
}

void TKontrolerAplikacji::SetLanguageFile(std::string path) {
  // Before anything translates in the new language: the switch reads the
  // file anew, in case it was edited meanwhile, and only once.
  language_files_.Forget();
  language_file_ = path;
  if (current_model_) current_model_->SetLanguageFile(path);
  RequireKontrolerAplikacjiMarki().SetLanguage(path);
}

std::string TKontrolerAplikacji::GetLanguageFile() const {
  return language_file_;
}

std::string TKontrolerAplikacji::Translate(std::string key) {
  return RequireKontrolerAplikacjiMarki().Translate(std::move(key));
}

void TKontrolerAplikacji::SaveProgramSettings() {
  RequireKontrolerAplikacjiMarki().SaveProgramSettings();
}

void TKontrolerAplikacji::LoadProgramSettings() {
  RequireKontrolerAplikacjiMarki().LoadProgramSettings();
}

std::string TKontrolerAplikacji::GetSettingsFolder() {
  return RequireKontrolerAplikacjiMarki().GetSettingsFolder();
}

std::string TKontrolerAplikacji::GetFileVersion() const {
  return vexo::program_version::kFileVersion;
}

std::string TKontrolerAplikacji::GetFileDescription() const {
  return vexo::program_version::kFileDescription;
}

void TKontrolerAplikacji::GetProgramVersion(int& major, int& minor) const {
  ParseProgramVersion(GetFileVersion(), static_cast<int>(initializer_->GetMaxVersion()), major, minor);
}

void TKontrolerAplikacji::ParseProgramVersion(const std::string& fileVersion, int fallbackMajor, int& major,
                                              int& minor) {
  // The integer of a field: digits only, nothing else.
  const auto number = [](const std::string& field, int& value) {
    if (field.empty() || field.size() > 9) return false;
    for (char c : field) {
      if (c < '0' || c > '9') return false;
    }
    value = std::stoi(field);
    return true;
  };
  const std::size_t firstDot = fileVersion.find('.');
  if (firstDot != std::string::npos) {
    const std::string rest = fileVersion.substr(firstDot + 1);
    const std::size_t secondDot = rest.find('.');
    int readMajor = 0;
    int readMinor = 0;
    if (number(fileVersion.substr(0, firstDot), readMajor) && number(rest.substr(0, secondDot), readMinor)) {
      major = readMajor;
      minor = readMinor;
      return;
    }
  }
  major = fallbackMajor;
  minor = 0;
}

void TKontrolerAplikacji::WndProc(std::uint32_t powerBroadcast) {
  try {
    if (powerBroadcast == kPowerSuspend) {
      RequireKontrolerAplikacjiMarki().HideMainForm();
      Pause();
    } else if (powerBroadcast == kPowerResumeAutomatic) {
      RequireKontrolerAplikacjiMarki().ShowMainForm();
      Resume();
    }
  } catch (...) {
    PassToExceptionHandler(std::current_exception());
  }
}

void TKontrolerAplikacji::PassToExceptionHandler(std::exception_ptr error) {
  QCoreApplication* loop = QCoreApplication::instance();
  if (!loop) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      ShowError(e.what());
    } catch (...) {
      ShowError("Unknown error");
    }
    return;
  }
  // Thrown again from a call of the event loop's own, the failure reaches the
  // application's exception handler as that of a click or a timer does.
  QMetaObject::invokeMethod(
      loop, [error] { std::rethrow_exception(error); }, Qt::QueuedConnection);
}

void TKontrolerAplikacji::KeepAwake(void*) {
  power_->KeepAwake();
}

void TKontrolerAplikacji::OnRefreshTimer(void*) {
  if (current_model_) refresh_due_ = 1;
  last_refresh_tick_ = platform::GetTickCount();
}

void TKontrolerAplikacji::CheckServiceDue() {
  if (!current_model_) return;
  // Once per connection: the handler leaves the event at its first call.
  if (TKontrolerVexo_v2* logic = current_model_->GetKontroler()) {
    logic->EventCycleComplete.RemoveEvent(this, &TKontrolerAplikacji::CheckServiceDue);
  }
  TAVirtualVexoScalarParam* overdue = nullptr;
  if (current_model_->GetScalarParam(kParamServiceOverdue, overdue) && overdue->GetFirstValue() == 1.0) {
    RequireKontrolerAplikacjiMarki().OfferServiceInterval();
  }
}

void TKontrolerAplikacji::TakeModel(boost::shared_ptr<TVexo_v2> model) {
  if (model != current_model_) Unsubscribe(current_model_);
  current_model_ = std::move(model);
}

void TKontrolerAplikacji::Unsubscribe(const boost::shared_ptr<TVexo_v2>& model) {
  // A model let go may live on elsewhere; its events must not reach this
  // controller any more.
  if (!model) return;
  if (TKontrolerVexo_v2* logic = model->GetKontroler()) {
    logic->EventConnectionLost.RemoveEvent(this, &TKontrolerAplikacji::OnConnectionLost);
    logic->EventSettingsWriteCut.RemoveEvent(this, &TKontrolerAplikacji::OnSettingsWriteCut);
    logic->EventCycleComplete.RemoveEvent(this, &TKontrolerAplikacji::CheckServiceDue);
  }
}

void TKontrolerAplikacji::ShowKey(std::uint8_t type, const std::string& key) {
  if (DialogBox) {
    DialogBox->Show(type, TranslateKey(key), vexo::message_box::kOk);
  } else {
    ShowError(TranslateKey(key));
  }
}

void TKontrolerAplikacji::ShowError(const std::string& text) {
  if (message_boxes_) {
    message_boxes_->ShowMessageBox(text, "Error", vexo::message_box::kOk | vexo::message_box::kIconError);
  } else {
    std::cerr << text << std::endl;
  }
}

void TKontrolerAplikacji::ProcessPendingEvents() {
  process_pending_events_();
}
