// The whole program (the real main window, offscreen) connected over a
// pseudo-terminal to the emulated generation-7 controller with the OBD
// adapter: the auto-adaptation window stays hidden while the OBD link is
// down, shows itself when the live frames report it up, stays closed once
// the installer closes it, and shows itself again after the application
// controller reports the next connection.
//
// The link runs on the real clock: the program's refresh paces the
// requests, and each wait ends at the outcome or at a generous deadline.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/ApplicationRig.h"
#include "app/ProgramVersion.h"
#include "core/foundation/TranslateKey.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo7Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/TestPaths.h"
#include "support/qt/RealTimeEvents.h"
#include "ui/adaptation/FormAutoAdaptacja.h"
#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/MainMenu.h"

namespace {

namespace fs = std::filesystem;

// The live-frame request.
constexpr std::uint8_t kAutoShowLiveFrameCommand = 0x01;
// The controller model with the OBD adapter, in the firmware's and the
// bootloader's identification.
constexpr std::uint8_t kAutoShowPremiumModel = 6;

class ProgramAutoShowTest : public ::testing::Test {
 protected:
  ProgramAutoShowTest() {
    fs::create_directories(lang_);
    for (const char* file : {"English.lng", "Polish.lng"}) {
      fs::copy_file(testing_support::SourceDir() / "Lang" / file, lang_ / file);
    }
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    had_config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir_.path() / "config").string()));
    // Auto-search off: the program connects straight to the chosen port.
    const fs::path ini = dir_.path() / "config" / "QzTervalo II" /
                         (std::string("Settings ") + vexo::program_version::kFileVersion + ".ini");
    fs::create_directories(ini.parent_path());
    std::ofstream(ini) << "[Main]\nWindowState=0\n[Port]\nAutoSearch=0\n";
    controller_.SetImageByte(9, kAutoShowPremiumModel);
    controller_.SetImageByte(21, kAutoShowPremiumModel);
    loop_.Start();
  }
  ~ProgramAutoShowTest() override {
    program_.reset();
    loop_.Stop();
    if (had_config_) {
      qputenv("XDG_CONFIG_HOME", old_config_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }

  void Start() {
    vexo::ProgramOptions options;
    options.port = terminal_.slave_path();
    const vexo::ProgramFolders folders{QString::fromStdString(program_folder_.string()),
                                       QString::fromStdString(lang_.string()),
                                       QString::fromStdString((program_folder_ / "Docs").string()),
                                       QString::fromStdString((program_folder_ / "Firmware").string())};
    TKontrolerAplikacji::Services services;
    services.initializer.reset(new TInicjalizatorWersji());
    services.singleInstance = std::make_unique<app_test::ScriptedSingleInstance>(true, &instance_name_);
    services.power = std::make_unique<app_test::ScriptedSystemPower>(&keep_awake_, &power_);
    services.processPendingEvents = [] { QCoreApplication::processEvents(); };
    services.messageBoxes = &boxes_;
    program_ = std::make_unique<vexo::Program>(options, folders, std::move(services), &boxes_, 96);
    ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
  }

  TFormMain& Window() const { return program_->MainWindow(); }
  TKontrolerAplikacji& App() const { return program_->Application(); }
  bool Settled(bool connected) const {
    return App().GetState() == TKontrolerAplikacji::kStateRun && App().GetVirtualVexo()->IsConnected() == connected;
  }
  // Runs the program in real time until `done` holds.
  static bool TickUntil(const std::function<bool()>& done) { return testing_support::RunEventsUntil(done); }
  // Runs the program until the controller has answered `count` more live
  // frames.
  bool RunLiveFrames(std::size_t count) {
    const std::size_t seen = controller_.CountRequests(kAutoShowLiveFrameCommand);
    return TickUntil([&] { return controller_.CountRequests(kAutoShowLiveFrameCommand) >= seen + count; });
  }

  // The program's timers on Qt's event loop, on the same real clock as the
  // emulator's answers.
  testing_support::ScopedQtTimers timers_;
  testing_support::TempDir dir_;
  fs::path program_folder_ = dir_.path() / "program";
  fs::path lang_ = program_folder_ / "Lang";
  QByteArray old_config_;
  bool had_config_ = false;
  emulator::PseudoTerminal terminal_;
  emulator::Vexo7Controller controller_{testing_support::kGeneration7Firmware};
  emulator::EmulatorLoop loop_{terminal_, controller_};
  testing_support::ScriptedMessageBoxSink boxes_;
  std::string instance_name_;
  int keep_awake_ = 0;
  vexo::ISystemPower::PowerHandler power_;
  std::unique_ptr<vexo::Program> program_;
};

TEST_F(ProgramAutoShowTest, ShowsItselfWhenObdComesUpOncePerConnection) {
  Start();
  ASSERT_TRUE(TickUntil([this] { return Settled(true); }));
  ASSERT_NE(FormAutoAdaptacja, nullptr);
  TFormAutoAdaptacja& adaptation = *FormAutoAdaptacja;

  // The OBD link down: the window stays hidden.
  ASSERT_TRUE(RunLiveFrames(5));
  EXPECT_FALSE(adaptation.isVisible());

  // The live frames report the link up: it shows itself with "1925_1".
  controller_.SetObdLink({.active = true});
  ASSERT_TRUE(TickUntil([&] { return adaptation.isVisible(); }));
  EXPECT_EQ(adaptation.LabelStatus->GetCaption(), QString::fromStdString(TranslateKey("1925_1")));

  // Closed by the installer, it stays closed while the connection lasts,
  // also when the link goes down and comes up again.
  adaptation.Close();
  ASSERT_TRUE(RunLiveFrames(5));
  EXPECT_FALSE(adaptation.isVisible());
  controller_.SetObdLink({});
  ASSERT_TRUE(TickUntil([&] { return adaptation.LabelStatus->GetCaption().toStdString() == TranslateKey("1925_2"); }));
  controller_.SetObdLink({.active = true});
  ASSERT_TRUE(TickUntil([&] { return adaptation.LabelStatus->GetCaption().toStdString() == TranslateKey("1925_1"); }));
  ASSERT_TRUE(RunLiveFrames(5));
  EXPECT_FALSE(adaptation.isVisible());

  // Disconnected and connected again: the application controller's
  // connection notice re-arms it, and the first frames with the link up
  // show it.
  Window().MainMenuRozlacz->Click();
  ASSERT_TRUE(TickUntil([this] { return Settled(false); }));
  EXPECT_FALSE(adaptation.isVisible());
  Window().MainMenuPolacz->Click();
  ASSERT_TRUE(TickUntil([this] { return Settled(true); }));
  ASSERT_TRUE(TickUntil([&] { return adaptation.isVisible(); }));
  EXPECT_TRUE(GuiAutoAdaptacja()->IsAutoShown());

  program_->Stop();
  program_.reset();
}

}  // namespace
