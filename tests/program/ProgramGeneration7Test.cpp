// The whole program (the real main window, offscreen) connected over a
// pseudo-terminal to the emulated generation-7 controller given by --port:
// the advanced-settings tab shows the starts in failure mode and the
// reducer pressure emptying, the clear button's reset reaches the
// controller and the counter reads back as 0, and the errors tab shows
// that the car was started in failure mode.
//
// The link runs on the real clock: the program's refresh paces the
// requests, and each wait ends at the outcome or at a generous deadline.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationRig.h"
#include "app/ProgramVersion.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo7Controller.h"
#include "support/HexText.h"
#include "support/TestPaths.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/params/FrameBledy.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Memo.h"
#include "ui/vcl/PageControl.h"

namespace {

namespace fs = std::filesystem;
namespace mb = vexo::message_box;

// Where the emulated generation-7 controller keeps what the test sets.
constexpr std::size_t kEmptyingPressureByte = 1395;      // raw x 0.01 + 1.5 bar, 0 off
constexpr std::size_t kEmptyingIntensityByte = 1398;     // 100 / raw per second
constexpr std::size_t kAllowedFailureStartsByte = 1404;  // 0: not limited
// Live frame byte 2, bit 3: the car was started in failure mode.
constexpr std::size_t kFailureModeByte = 2;
constexpr std::uint8_t kFailureModeBit = 0x08;
constexpr std::uint8_t kFailureStarts = 0x6A;  // sub-byte 1: the counter cleared

emulator::Vexo2ControllerOptions Generation7() {
  emulator::Vexo2ControllerOptions options;
  options.generation = 7;
  options.firmware_major = 7;
  options.firmware_minor = 5;
  return options;
}

class ProgramGeneration7Test : public ::testing::Test {
 protected:
  ProgramGeneration7Test() {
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
    // A VEXO-725 premium (the controller model in the firmware and
    // bootloader blocks) that allows three starts in failure mode, has made
    // two, and empties the reducer above 2.0 bar at 5 pulses a second.
    controller_.SetImageByte(9, 6);
    controller_.SetImageByte(21, 6);
    controller_.SetImageByte(kEmptyingPressureByte, 50);
    controller_.SetImageByte(kEmptyingIntensityByte, 20);
    controller_.SetImageByte(kAllowedFailureStartsByte, 3);
    controller_.SetFailureStarts(2);
    loop_.Start();
  }
  ~ProgramGeneration7Test() override {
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

  QString Executed() const {
    return Window().FrameTabParametry->Find<TQZVexoLabelValue>("QZVexoLabelValue1")->GetCaption();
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
  emulator::Vexo7Controller controller_{Generation7()};
  emulator::EmulatorLoop loop_{terminal_, controller_};
  testing_support::ScriptedMessageBoxSink boxes_;
  std::string instance_name_;
  int keep_awake_ = 0;
  vexo::ISystemPower::PowerHandler power_;
  std::unique_ptr<vexo::Program> program_;
};

TEST_F(ProgramGeneration7Test, TheScreensServeTheStartsInFailureMode) {
  Start();
  ASSERT_TRUE(TickUntil([this] { return App().GetState() == TKontrolerAplikacji::kStateRun; }));
  ASSERT_TRUE(App().GetVirtualVexo()->IsConnected());

  // The advanced-settings tab has its rows, with the controller's values
  // (the counter read after the memory image).
  TFrameTabParametry& tabs = *Window().FrameTabParametry;
  tabs.PageControl1->SetActivePage(tabs.TabZaawansowane);
  ASSERT_TRUE(TickUntil([this] { return Executed() == "2"; })) << Executed().toStdString();
  EXPECT_TRUE(tabs.CheckBoxDopuszczalneUruchomieniaAwaryjne->GetChecked());
  EXPECT_EQ(tabs.RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetText(), "3");
  EXPECT_TRUE(tabs.CheckBoxOproznianieCisnienia->GetChecked());
  EXPECT_EQ(tabs.RXSpinEditOproznianieCisnienia_Prog->GetText(), "2,0");
  EXPECT_EQ(tabs.RXSpinEditOproznianieCisnienia_Intensywnosc->GetText(), "5,00");
  EXPECT_TRUE(tabs.ButtonKasujWykonaneUruchAwaryjne->isVisible());

  // The clear button, confirmed: the reset carries the allowed count, the
  // controller's counter is cleared, and a later read of it shows 0.
  controller_.ClearRequests();
  boxes_.QueueAnswer(mb::kIdYes);
  testing_support::MouseClick(tabs.ButtonKasujWykonaneUruchAwaryjne);
  ASSERT_TRUE(TickUntil([this] { return controller_.CountRequests(kFailureStarts) > 0; }));
  ASSERT_FALSE(boxes_.boxes().empty());
  EXPECT_NE(boxes_.last().text.find("Clear the counter of executed starts in failure mode?"), std::string::npos);
  std::vector<std::string> resets;
  for (const auto& request : controller_.GetRequests()) {
    if (request.command == kFailureStarts) resets.push_back(testing_support::Hex(request.payload));
  }
  EXPECT_EQ(resets, std::vector<std::string>{"01 03"});
  EXPECT_EQ(controller_.GetFailureStarts(), 0);
  EXPECT_EQ(controller_.GetImageByte(kAllowedFailureStartsByte), 3);
  EXPECT_TRUE(TickUntil([this] { return Executed() == "0"; })) << Executed().toStdString();

  // The controller counts a start in failure mode: the whole image read
  // again brings the counter with it.
  controller_.SetFailureStarts(1);
  App().GetVirtualVexo()->GetPacket(vexo::gen2::Packet::kMemoryImage)->Send();
  EXPECT_TRUE(TickUntil([this] { return Executed() == "1"; })) << Executed().toStdString();

  // The car started in failure mode: the errors tab shows it.
  controller_.SetLiveFrameByte(
      kFailureModeByte, static_cast<std::uint8_t>(controller_.GetLiveFrame()[kFailureModeByte] | kFailureModeBit));
  Window().MainMenuBledyClick(nullptr);
  const QStringList started{"1. Car started in failure mode"};
  EXPECT_TRUE(TickUntil([this, &started] { return Window().FrameBledy->Memo3->GetLines() == started; }))
      << Window().FrameBledy->Memo3->GetLines().join('|').toStdString();

  program_->Stop();
  program_.reset();
}

}  // namespace
