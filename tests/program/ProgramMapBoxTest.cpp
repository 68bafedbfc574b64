// The whole program (the real main window, offscreen) connected over a
// pseudo-terminal to the emulated generation-7 controller given by --port,
// which has 3-D adaptation and the adaptation assistant on and has not yet
// collected its petrol map: the box about the map opens by itself while the
// main window waits disabled, its link brings the maps page forward with
// the map-collection view, and after a new connection it opens once more.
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
#include <vector>

#include "app/ApplicationRig.h"
#include "app/ProgramVersion.h"
#include "core/foundation/MessageBoxSink.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo7Controller.h"
#include "support/TestPaths.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WidgetDriver.h"
#include "ui/autocalibration/FormMsgBoxMapaNieZebrana.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/main/FormMain.h"
#include "ui/main/FrameWykresMap.h"
#include "ui/main/Program.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/vcl/MainMenu.h"
#include "ui/vcl/PageControl.h"

namespace {

namespace fs = std::filesystem;
namespace mb = vexo::message_box;

// The emulated generation-7 controller's flag byte: bit 0 3-D adaptation
// on, bit 5 set while the adaptation assistant is off.
constexpr std::size_t kFlagsByte = 1393;
constexpr std::uint8_t kAdaptationOn = 0x01;
constexpr std::uint8_t kAssistantOff = 0x20;
constexpr std::uint8_t kLiveFrame = 0x01;

emulator::Vexo2ControllerOptions MapBoxGeneration7() {
  emulator::Vexo2ControllerOptions options;
  options.generation = 7;
  options.firmware_major = 7;
  options.firmware_minor = 5;
  return options;
}

class ProgramMapBoxTest : public ::testing::Test {
 protected:
  ProgramMapBoxTest() {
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
    // A VEXO-725 NDR4 (the controller model in the firmware and bootloader
    // blocks) with both adaptation switches on; its maps are empty and it
    // reports the petrol map not collected.
    controller_.SetImageByte(9, 3);
    controller_.SetImageByte(21, 3);
    const auto flags = controller_.GetImageByte(kFlagsByte);
    controller_.SetImageByte(kFlagsByte, static_cast<std::uint8_t>((flags | kAdaptationOn) & ~kAssistantOff));
    controller_.SetMapStatus(false, false);
    loop_.Start();
  }
  ~ProgramMapBoxTest() override {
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

  // Runs the program in real time until `done` holds.
  bool TickUntil(const std::function<bool()>& done) { return testing_support::RunEventsUntil(done); }

  TFormMsgBoxMapaNieZebrana& Box() const { return program_->MapaNieZebrana(); }
  bool Settled(bool connected) const {
    return App().GetState() == TKontrolerAplikacji::kStateRun && App().GetVirtualVexo()->IsConnected() == connected;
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
  emulator::Vexo7Controller controller_{MapBoxGeneration7()};
  emulator::EmulatorLoop loop_{terminal_, controller_};
  testing_support::ScriptedMessageBoxSink boxes_;
  std::string instance_name_;
  int keep_awake_ = 0;
  vexo::ISystemPower::PowerHandler power_;
  std::unique_ptr<vexo::Program> program_;
};

TEST_F(ProgramMapBoxTest, OpensByItselfOncePerConnectionAndLinksToTheMapCollectionView) {
  Start();
  ASSERT_TRUE(TickUntil([this] { return Settled(true); }));
  ASSERT_FALSE(Box().isVisible());

  // The live frames stream the petrol map; its fifth chunk opens the box,
  // and the main window waits disabled.
  ASSERT_TRUE(TickUntil([this] { return Box().isVisible(); }));
  EXPECT_TRUE(Box().GetShownText().startsWith("The petrol map is not collected.\n"));
  EXPECT_EQ(Box().GetCaption(), "Information");
  EXPECT_EQ(Box().LabelLink->GetCaption(), "Show the state of the petrol map");
  EXPECT_FALSE(Window().isEnabled());
  ASSERT_NE(Window().PageControl1->GetActivePage(), Window().TabMapa);

  // The link: the box closes, the main window is enabled again and shows
  // the maps page with the map-collection view.
  testing_support::MouseClick(Box().LabelLink);
  EXPECT_FALSE(Box().isVisible());
  EXPECT_TRUE(Window().isEnabled());
  EXPECT_EQ(Window().PageControl1->GetActivePage(), Window().TabMapa);
  EXPECT_TRUE(GuiWykresMap()->ZmianaWidoku().IsCollectionStateView());

  // While the connection lasts it does not open by itself again.
  const auto frames = [this] { return controller_.CountRequests(kLiveFrame); };
  const std::size_t seen = frames();
  ASSERT_TRUE(TickUntil([&] { return frames() >= seen + 10; }));
  EXPECT_FALSE(Box().isVisible());

  // Disconnected and connected again: the new connection's map opens it
  // once more; OK closes it.
  Window().MainMenuRozlacz->Click();
  ASSERT_TRUE(TickUntil([this] { return Settled(false); }));
  Window().MainMenuPolacz->Click();
  ASSERT_TRUE(TickUntil([this] { return Settled(true); }));
  ASSERT_TRUE(TickUntil([this] { return Box().isVisible(); }));
  EXPECT_FALSE(Window().isEnabled());
  testing_support::MouseClick(Box().ButtonOK);
  EXPECT_FALSE(Box().isVisible());
  EXPECT_TRUE(Window().isEnabled());

  program_->Stop();
  program_.reset();
}

}  // namespace
