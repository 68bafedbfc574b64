#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TimerScheduler.h"
#include "core/lang/LanguageFileCache.h"
#include "platform/clock/Clock.h"

class TCommPort_FTDI;
class TCommPort_RS232;
class TInicjalizatorWersji;
class TPortAutoSearch;
class TVexo_v2;
class TVirtualVexoCommPort;

namespace vexo {
class IMessageBoxSink;
class ISingleInstance;
class ISystemPower;
}  // namespace vexo

// The application controller: starts and stops the program, owns the two
// physical ports, the version initializer and the current model, and runs
// the 20 ms tick whose state machine connects, identifies, runs, disconnects
// and searches the ports. Screens change the connection only through its
// requests (Connect, Disconnect, StartAutoSearch, StopAutoSearch) and may
// call Process at once afterwards; it reaches forms, texts and the settings
// INI only through the brand controller (TKontrolerAplikacjiMarki).
//
// One instance exists for the life of the program, in the program-wide
// pointer below. GUI thread only: a recognition and a whole port search run
// inside one tick and run the GUI's events while they wait, so requests,
// timers and direct calls of Process arrive inside a tick; the tick flag
// turns the nested ticks away.
class TKontrolerAplikacji {
 public:
  // The connection states.
  enum : std::uint8_t {
    kStateHeldForUpdate = 0,  // only the bootloader answered; the update window owns the model
    kStateConnect = 1,
    kStateIdentify = 2,
    kStateRun = 3,  // connected or idle
    kStateDisconnect = 4,
    kStatePortSearch = 5,
  };
  // The power broadcasts WndProc acts on.
  static constexpr std::uint32_t kPowerSuspend = 4;
  static constexpr std::uint32_t kPowerResumeAutomatic = 18;

  static constexpr std::uint32_t kProcessIntervalMs = 20;
  static constexpr std::uint32_t kRefreshIntervalMs = 100;
  static constexpr std::uint32_t kKeepAwakeIntervalMs = 10000;
  // A refresh-timer message this much later than its period is caught up by
  // the run state itself.
  static constexpr std::uint32_t kRefreshCatchUpMs = 100;

  // The text after which the single-instance guard is named: the brand's
  // short name followed by this.
  static constexpr const char* kInstanceNameSuffix = " Gas program";

  // What StartAplikacji tells the program entry.
  enum class StartResult { kRun, kQuit };
  // The exit code of a start that ends the program: it could not run, so
  // whoever started it (a script, a desktop launcher) learns that it failed.
  static constexpr int kQuitExitCode = 1;

  // What the controller works with besides the engine. Every member left
  // empty is made the program's way: both ports on the system's devices, the
  // program's initializer waiting on Qt's event loop, the lock-file guard in
  // the runtime folder, logind for power, Qt's event loop for the pending
  // events. The boxes that are no dialog-box messages (failures of a tick or
  // of start-up, missing files) need a sink: the program's message boxes.
  struct Services {
    boost::shared_ptr<TCommPort_RS232> portRS232;
    boost::shared_ptr<TCommPort_FTDI> portFTDI;
    boost::shared_ptr<TInicjalizatorWersji> initializer;
    std::unique_ptr<vexo::ISingleInstance> singleInstance;
    std::unique_ptr<vexo::ISystemPower> power;
    std::function<void()> processPendingEvents;
    vexo::IMessageBoxSink* messageBoxes = nullptr;
  };

  // The timers come from the process-wide timer scheduler, which must be
  // installed first. Becomes the program-wide application controller.
  explicit TKontrolerAplikacji(Services services);
  TKontrolerAplikacji(const TKontrolerAplikacji&) = delete;
  TKontrolerAplikacji& operator=(const TKontrolerAplikacji&) = delete;

  // The start-up: language file present, brand controller initialised and
  // its settings read, the single-instance guard, the default model bound to
  // the forms, the run state, the tick, the brand controller's start. kQuit
  // when the program must end (kQuitExitCode): the language file is missing,
  // another copy runs, or start-up failed (the failure has been shown).
  StartResult StartAplikacji();
  void StopAplikacji();

  void SelectPortRS232();
  void SelectPortFTDI();
  boost::shared_ptr<TVirtualVexoCommPort> GetCommPort() const;

  // Requests; the work follows in the next tick (or a direct Process).
  void Connect();
  void Disconnect();
  bool IsConnecting() const;
  void StartAutoSearch();
  void SetTryCurrentPortFirst();
  // Only in the port-search state: stops the search's probe, state 4.
  void StopAutoSearch();
  bool IsAutoSearchRunning() const;
  std::string GetSearchedPortName() const;

  // One tick of the state machine; the sender is ignored.
  void Process(void* sender);
  // Stops the refresh and process timers, remembering the refresh timer's
  // state; Resume gives it back (enabled when there was no Pause) and
  // restarts the tick.
  void Pause();
  void Resume();

  boost::shared_ptr<TVexo_v2> GetVirtualVexo() const;
  // The current model to every form (between two passes over its
  // parameters); nothing without a model.
  void BindGui();
  // Every form's refresh, with the GUI-refresh flag set.
  void ProcessGui();

  // The language switch (and the start's choice of language): the model,
  // the brand controller and every form take the file, which is read once
  // for all of them.
  void SetLanguageFile(std::string path);
  std::string GetLanguageFile() const;
  std::string Translate(std::string key);
  void SaveProgramSettings();
  void LoadProgramSettings();
  std::string GetSettingsFolder();

  // Loads a settings file into the current controller. A file of another
  // controller type is offered once more: while connected after the
  // installer agrees, without a controller after taking the file's
  // description. Every refusal is shown and leaves the model as it was.
  void LoadSettingsFile(std::string name);
  // Saves the current controller's settings, read afresh from a connected
  // controller. False, with the message shown and no file written, when
  // the controller could not be read or the file not written.
  bool SaveSettingsFile(std::string name);
  // Asks, then has the controller return to its factory settings.
  void RestoreFactorySettings();

  std::string GetFileVersion() const;
  std::string GetFileDescription() const;
  // Major and minor from the file version; the newest supported major and 0
  // when it does not read.
  void GetProgramVersion(int& major, int& minor) const;
  // The rule behind GetProgramVersion: the integers before the first and
  // the second ".", else `fallbackMajor` and 0.
  static void ParseProgramVersion(const std::string& fileVersion, int fallbackMajor, int& major, int& minor);

  // Procedure of the power events: suspend hides the main window and
  // pauses, resume shows it and resumes; other codes do nothing. A failure
  // goes to the application's exception handler, as one of any event
  // handler does.
  virtual void WndProc(std::uint32_t powerBroadcast);
  // The keep-awake timer's handler.
  virtual void KeepAwake(void* sender);
  virtual ~TKontrolerAplikacji();

  // Handlers the controller subscribes itself; public so that the tests can
  // run them as the timers and events would.
  void OnRefreshTimer(void* sender);
  void OnConnectionLost();
  // A settings file the installer loaded was cut off after the controller's
  // factory reset: told to load it again.
  void OnSettingsWriteCut();
  void CheckServiceDue();

  // What tests and diagnostics read.
  std::uint8_t GetState() const { return state_; }
  bool IsInTick() const { return tick_ != 0; }
  bool IsRefreshDue() const { return refresh_due_ != 0; }
  vexo::ITimer& GetProcessTimer() const { return *process_timer_; }
  vexo::ITimer& GetRefreshTimer() const { return *refresh_timer_; }
  vexo::ITimer& GetKeepAwakeTimer() const { return *keep_awake_timer_; }
  platform::Tick GetLastRefreshTick() const { return last_refresh_tick_; }
  TInicjalizatorWersji& GetInicjalizator() const { return *initializer_; }
  const boost::shared_ptr<TCommPort_RS232>& GetPortRS232() const { return port_rs232_; }
  const boost::shared_ptr<TCommPort_FTDI>& GetPortFTDI() const { return port_ftdi_; }
  const boost::shared_ptr<TPortAutoSearch>& GetPortAutoSearch() const { return port_search_; }
  boost::shared_ptr<TVexo_v2> GetBoundModel() const { return bound_model_; }

  // The notification lists, all fired with a null sender.
  TNotifyEventList EventsConnecting;
  TNotifyEventList EventsBootloader;
  TNotifyEventList EventsConnected;
  TNotifyEventList EventsDisconnected;
  TNotifyEventList EventsSearchStarted;
  TNotifyEventList EventsSearchPort;
  TNotifyEventList EventsSearchFound;
  TNotifyEventList EventsSearchFinished;
  TNotifyEventList EventsClosing;

 private:
  // The states' work within a tick.
  void RunState();
  void ConnectState();
  void IdentifyState();
  void DisconnectState();
  void PortSearchState();
  void AfterConnect();
  // The probe of the search on the current port; true when the search ends
  // with it (stopped or found; the state and events are then set).
  bool ProbeCurrentPort(TPortAutoSearch& search);
  void FinishSearch();
  // A search left by a failure: ended like a stopped one, its closing
  // events fired when its sweep had started.
  void EndFailedSearch(bool sweepStarted) noexcept;
  // The current model changes: the handlers leave the old one.
  void TakeModel(boost::shared_ptr<TVexo_v2> model);
  void Unsubscribe(const boost::shared_ptr<TVexo_v2>& model);

  void OnAutoSearchStarted();
  void OnAutoSearchFinished();

  // A message of the dialog box: the key's text with the queued arguments.
  void ShowKey(std::uint8_t type, const std::string& key);
  // Arguments for the next message of the dialog box, in the order of its
  // placeholders.
  static void QueueText(const std::string& text);
  static void QueueInt(int value);
  static void QueueFloat(double value);
  // A question of the dialog box with Yes and No; true on Yes (never
  // without a dialog box).
  bool AskKey(const std::string& key);
  // A box outside the dialog box (an error with an OK button).
  void ShowError(const std::string& text);
  // Hands a failure to the application's exception handler through the event
  // loop; without an application object it is shown as an error.
  void PassToExceptionHandler(std::exception_ptr error);
  void ProcessPendingEvents();
  // Whether the file exists; every missing one is reported in both
  // languages.
  bool CheckRequiredFile(const std::string& path);

  std::uint8_t tick_ = 0;
  std::uint8_t gui_refresh_ = 0;
  std::uint8_t state_ = kStateRun;
  std::unique_ptr<vexo::ITimer> process_timer_;
  platform::Tick last_refresh_tick_ = 0;
  boost::shared_ptr<TVirtualVexoCommPort> current_port_;
  boost::shared_ptr<TVexo_v2> current_model_;
  boost::shared_ptr<TVexo_v2> bound_model_;
  std::string language_file_;
  // Every translator of the program reads the language file through this:
  // once at the start, once more at each language switch.
  vexo::LanguageFileCache language_files_;
  std::uint8_t remembered_refresh_ = 1;
  // Set while LoadSettingsFile runs again after a type mismatch.
  std::uint8_t settings_reload_ = 0;
  std::unique_ptr<vexo::ITimer> keep_awake_timer_;
  boost::shared_ptr<TPortAutoSearch> port_search_;
  std::string searched_port_name_;
  std::uint8_t try_current_port_first_ = 0;
  std::uint8_t search_running_ = 0;
  std::uint8_t refresh_due_ = 0;
  boost::shared_ptr<TInicjalizatorWersji> initializer_;
  boost::shared_ptr<TCommPort_RS232> port_rs232_;
  boost::shared_ptr<TCommPort_FTDI> port_ftdi_;
  std::unique_ptr<vexo::ITimer> refresh_timer_;

  std::unique_ptr<vexo::ISingleInstance> single_instance_;
  std::unique_ptr<vexo::ISystemPower> power_;
  std::function<void()> process_pending_events_;
  vexo::IMessageBoxSink* message_boxes_ = nullptr;
};

// The program-wide application controller: set while one exists.
TKontrolerAplikacji* GetKontrolerAplikacji();
