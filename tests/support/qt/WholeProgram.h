#pragma once

// The whole program in a test: its folder and settings in a temporary
// folder, what it needs from the system scripted, and, for a test on a
// pseudo-terminal, the emulated controller answering on the line the
// program is started on.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/KontrolerAplikacji.h"
#include "app/system/SystemPower.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Controller.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/RealTimeEvents.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"

namespace vcl {
class MenuItem;
}

namespace testing_support {

// A program folder in a temporary folder, with copies of the source tree's
// language files (a test may remove them), and the program's settings
// redirected into the temporary folder through XDG_CONFIG_HOME for the
// object's lifetime. The settings turn auto-search off, so a started
// program connects straight to the port it is given.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // Writes the settings afresh; `main_lines` (each ending in a newline) join
  // the [Main] section.
  void WriteSettings(const std::string& main_lines = "") const;
  // The settings file the program reads at its start and writes at its end.
  std::filesystem::path IniPath() const;
  vexo::ProgramFolders Folders() const;
  const std::filesystem::path& LanguageFolder() const { return language_; }
  // The temporary folder, for a test's own files.
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::filesystem::path program_ = dir_.path() / "program";
  std::filesystem::path language_ = program_ / "Lang";
  QByteArray old_config_;
  bool had_config_ = false;
};

// What the program needs from the system, scripted: the single-instance
// guard (the name it is asked for written down), the power events and the
// message boxes, which go to `boxes`.
struct ProgramServices {
  TKontrolerAplikacji::Services Make(bool instance_available = true);

  ScriptedMessageBoxSink boxes;
  std::string instance_name;
  int keep_awake_calls = 0;
  vexo::ISystemPower::PowerHandler power_handler;
};

// The program's options for a start on the serial line `port`.
vexo::ProgramOptions ProgramOptionsOn(const std::string& port);

// The program, not started yet, on the serial line `port`, drawn for a
// screen of `ppi` pixels per inch.
std::unique_ptr<vexo::Program> MakeProgram(const std::string& port, const ProgramFolder& folder,
                                           ProgramServices& services, int ppi = 96);

// The main window's menu item of the language with this caption, or null.
vcl::MenuItem* LanguageMenuItem(const TFormMain& window, const QString& caption);
// Clicks that item and lets the window translate itself.
void ChooseLanguage(const TFormMain& window, const QString& caption);

// Saves a picture of the window in the test output folder.
void SaveWindowPicture(QWidget& window, const std::string& name);

// The emulated controller an emulator loop drives, held by value or
// through a pointer.
inline emulator::IEmulatedController& EmulatedControllerOf(emulator::IEmulatedController& controller) {
  return controller;
}
template <class Controller>
emulator::IEmulatedController& EmulatedControllerOf(const std::unique_ptr<Controller>& controller) {
  return *controller;
}

// A test of the whole program (the real main window, offscreen) started on
// a pseudo-terminal with the emulated controller on its other side.
//
// Everything runs in real time, as the installed program does: the
// emulator answers in its own thread and the program's timers run on Qt's
// event loop, both on the real clock. The waits end at the outcome or at a
// bound that only stops a broken test from hanging.
//
// `Controller` is an emulated controller, made from the fixture's
// constructor arguments, or a unique_ptr to one; `Base` is ::testing::Test
// or a ::testing::TestWithParam.
template <class Controller = emulator::Vexo2Controller, class Base = ::testing::Test>
class ProgramOnPseudoTerminal : public Base {
 protected:
  template <class... ControllerArgs>
  explicit ProgramOnPseudoTerminal(ControllerArgs&&... controller_args)
      : controller_(std::forward<ControllerArgs>(controller_args)...) {}
  ~ProgramOnPseudoTerminal() override {
    program_.reset();
    loop_.Stop();
  }

  // The emulator answers on the line from now on; Make starts it at the
  // latest, after the test has set the controller up.
  void StartEmulator() { loop_.Start(); }

  vexo::ProgramOptions Options() const { return ProgramOptionsOn(terminal_.slave_path()); }
  void Make(int ppi = 96) {
    StartEmulator();
    program_ = MakeProgram(terminal_.slave_path(), folder_, services_, ppi);
  }
  // Made and started.
  void Start(int ppi = 96) {
    Make(ppi);
    ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
  }

  TFormMain& Window() const { return program_->MainWindow(); }
  TKontrolerAplikacji& App() const { return program_->Application(); }
  ScriptedMessageBoxSink& Boxes() { return services_.boxes; }
  bool Connected() const { return App().GetVirtualVexo()->IsConnected(); }
  // The state machine back in its run state (connected or idle) with the
  // link as wanted: a connection's recognition, or a disconnection, is over.
  bool Settled(bool connected) const {
    return App().GetState() == TKontrolerAplikacji::kStateRun && Connected() == connected;
  }
  bool RunUntilConnected() {
    return RunEventsUntil([this] { return Settled(true); });
  }
  bool RunUntilDisconnected() {
    return RunEventsUntil([this] { return Settled(false); });
  }

  vcl::MenuItem* LanguageItem(const QString& caption) const { return LanguageMenuItem(Window(), caption); }
  void ChooseLanguage(const QString& caption) const { testing_support::ChooseLanguage(Window(), caption); }
  void SaveWindowPicture(const std::string& name) const { testing_support::SaveWindowPicture(Window(), name); }

  ScopedQtTimers timers_;
  ProgramFolder folder_;
  emulator::PseudoTerminal terminal_;
  Controller controller_;
  emulator::EmulatorLoop loop_{terminal_, EmulatedControllerOf(controller_)};
  ProgramServices services_;
  std::unique_ptr<vexo::Program> program_;
};

}  // namespace testing_support
