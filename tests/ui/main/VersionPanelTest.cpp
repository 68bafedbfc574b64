// The version panel of the status row across model changes: the default
// model, a generation-3 controller, a lost link, a generation-2 controller
// and nothing on the line, with the real application controller over
// emulated lines on the manual clock; a hand-over that a connect interrupts;
// and a model whose image is decoded after it was handed over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <memory>
#include <string>

#include "app/ApplicationRig.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Vexo2Controller.h"
#include "support/ScopedDateTimeFormat.h"
#include "support/TestPaths.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/main/FormMain.h"
#include "ui/main/GuiStatusPolaczenia.h"
#include "ui/vcl/Panel.h"

namespace {

using app_test::ApplicationRig;
using emulator::RecognitionDevice;
using emulator::RecognitionScript;
using ::testing::EndsWith;

constexpr const char* kGeneration3Line = "/dev/ttyUSB0";
constexpr const char* kGeneration2Line = "/dev/ttyUSB1";
constexpr const char* kSilentLine = "/dev/ttyUSB2";

// The emulated controllers' image: firmware model 2, type 0, board 5, built
// 14.03.2012 10:20:30; the version is the script's. With the date as
// "d.m.yyyy" and the time as "h-nn-ss", the panel's text ends with these.
constexpr const char* kFirmware33 = "   firmware 3.3  2.0.5    14.3.2012 10-20-30";
constexpr const char* kFirmware34 = "   firmware 3.4  2.0.5    14.3.2012 10-20-30";
constexpr const char* kFirmware20 = "   firmware 2.0  2.0.5    14.3.2012 10-20-30";
// A model without a build date (the default model, a model whose image has
// not arrived) shows the key's text alone.
constexpr const char* kNoBuildDate = "firmware";

RecognitionScript Controller(int generation, std::uint8_t major, std::uint8_t minor) {
  RecognitionScript script;
  script.device = RecognitionDevice::kController;
  script.generation = generation;
  script.firmware_major = major;
  script.firmware_minor = minor;
  return script;
}

RecognitionScript Silence() {
  RecognitionScript script;
  script.device = RecognitionDevice::kSilence;
  return script;
}

// The image a generation's emulated controller holds, with its version.
std::vector<std::uint8_t> Image(int generation, std::uint8_t major, std::uint8_t minor) {
  emulator::Vexo2ControllerOptions options;
  options.generation = generation;
  options.firmware_major = major;
  options.firmware_minor = minor;
  return emulator::Vexo2Controller(options).GetImage();
}

class VersionPanelTest : public ::testing::Test {
 protected:
  VersionPanelTest() {
    generation3_ = &rig_.AddLine(kGeneration3Line, Controller(3, 3, 3));
    rig_.AddLine(kGeneration2Line, Controller(2, 2, 0));
    rig_.AddLine(kSilentLine, Silence());
    rig_.Start();
    rig_.brand->texts["710"] = "firmware";
    window_ =
        std::make_unique<TFormMain>(*rig_.application, QString::fromStdString(dir_.path().string()), QString(), 96);
    // The window is the screen that takes every model the application
    // controller hands over, as in the program.
    rig_.brand->onSetVirtualVexo = [this](const boost::shared_ptr<TAVirtualVexo>& model) {
      if (onHandOver) onHandOver(model);
      window_->SetVirtualVexo(model);
    };
    window_->SetVirtualVexo(rig_.application->GetVirtualVexo());
  }
  ~VersionPanelTest() override { window_.reset(); }

  std::string Panel() const { return window_->PanelStatus2->GetCaption().toStdString(); }
  TKontrolerAplikacji& App() const { return *rig_.application; }

  // A connect command on a line: the recognition and the identification
  // run in one tick, in simulated time.
  void ConnectTo(const char* line) {
    rig_.rs232().SelectDevice(line);
    App().Connect();
    App().Process(nullptr);
  }
  // The controller falls silent: the process timer ticks until the link
  // time-out ends the connection, then the disconnect tick runs.
  void LoseTheLink() {
    generation3_->SetFault(emulator::Fault::Silence());
    rig_.TickWhileSilent(1000);
    ASSERT_EQ(App().GetState(), TKontrolerAplikacji::kStateDisconnect);
    rig_.Tick();
    ASSERT_EQ(App().GetState(), TKontrolerAplikacji::kStateRun);
  }

  testing_support::ScopedDateTimeFormat date_format_;
  ApplicationRig rig_;
  testing_support::TempDir dir_;
  emulator::EmulatedDevice* generation3_ = nullptr;
  std::unique_ptr<TFormMain> window_;
  // Runs when a model is handed over, before the window takes it: a screen
  // earlier in the walk.
  std::function<void(const boost::shared_ptr<TAVirtualVexo>&)> onHandOver;
};

TEST_F(VersionPanelTest, FollowsEveryModelTheApplicationHandsOver) {
  // No controller: the default model, which has no build date.
  EXPECT_EQ(Panel(), kNoBuildDate);

  ConnectTo(kGeneration3Line);
  ASSERT_TRUE(App().GetVirtualVexo()->IsConnected());
  EXPECT_THAT(Panel(), EndsWith(kFirmware33));

  // Lost: the model stays bound, and so does its text.
  LoseTheLink();
  EXPECT_FALSE(App().GetVirtualVexo()->IsConnected());
  EXPECT_THAT(Panel(), EndsWith(kFirmware33));

  ConnectTo(kGeneration2Line);
  ASSERT_TRUE(App().GetVirtualVexo()->IsConnected());
  EXPECT_THAT(Panel(), EndsWith(kFirmware20));

  // Nothing answers: the default model of the failed recognition.
  ConnectTo(kSilentLine);
  EXPECT_FALSE(App().GetVirtualVexo()->IsConnected());
  EXPECT_EQ(Panel(), kNoBuildDate);
}

// A screen that runs the GUI's events while it takes a model can let a
// connect run inside the hand-over: the connect binds the controller's model,
// then the interrupted hand-over goes on with the model it began with. The
// screens must end with the current model, not the replaced one.
TEST_F(VersionPanelTest, AConnectInsideAHandOverLeavesTheScreensWithTheNewModel) {
  const boost::shared_ptr<TVexo_v2> replaced = App().GetVirtualVexo();
  bool interrupted = false;
  onHandOver = [this, replaced, &interrupted](const boost::shared_ptr<TAVirtualVexo>& model) {
    if (model != replaced || interrupted) return;
    interrupted = true;
    // A connect command while the screen waits.
    ConnectTo(kGeneration3Line);
  };
  // A new language binds the screens again.
  App().BindGui();
  ASSERT_TRUE(interrupted);

  ASSERT_NE(App().GetVirtualVexo(), replaced);
  ASSERT_TRUE(App().GetVirtualVexo()->IsConnected());
  EXPECT_EQ(App().GetBoundModel(), App().GetVirtualVexo());
  EXPECT_THAT(Panel(), EndsWith(kFirmware33));
  // The connection panel holds the connected model too: a click disconnects.
  EXPECT_EQ(window_->GetStatusPolaczenia().GetState(), TGuiStatusPolaczenia::kConnected);
  testing_support::MouseClick(window_->PanelStatus1);
  EXPECT_EQ(App().GetState(), TKontrolerAplikacji::kStateDisconnect);
}

// A model handed over before its image arrives shows the image's version
// once it is decoded; a model handed over earlier no longer reaches the
// panel, whatever it decodes later.
TEST_F(VersionPanelTest, ShowsTheImageOfTheModelItHoldsNow) {
  TInicjalizatorWersji& factory = App().GetInicjalizator();
  const TInicjalizatorWersji::TModel generation3 = factory.CreateModel(TWersjaSterownika{3, 3, 2, 0, 5}, {});
  ASSERT_TRUE(generation3);
  window_->SetVirtualVexo(generation3);
  EXPECT_EQ(Panel(), kNoBuildDate);

  ASSERT_TRUE(generation3->DecodeMemoryImage(Image(3, 3, 3)));
  generation3->Process();
  EXPECT_THAT(Panel(), EndsWith(kFirmware33));

  const TInicjalizatorWersji::TModel generation2 = factory.CreateModel(TWersjaSterownika{2, 0, 2, 0, 5}, {});
  ASSERT_TRUE(generation2);
  ASSERT_TRUE(generation2->DecodeMemoryImage(Image(2, 2, 0)));
  window_->SetVirtualVexo(generation2);
  EXPECT_THAT(Panel(), EndsWith(kFirmware20));

  // The replaced model decodes a newer image: the panel keeps the current one.
  ASSERT_TRUE(generation3->DecodeMemoryImage(Image(3, 3, 4)));
  generation3->Process();
  EXPECT_THAT(generation3->GetKontroler()->GetVersionText(), EndsWith(kFirmware34));
  EXPECT_THAT(Panel(), EndsWith(kFirmware20));

  // The current model's own change still shows.
  ASSERT_TRUE(generation2->DecodeMemoryImage(Image(2, 2, 3)));
  generation2->Process();
  EXPECT_THAT(Panel(), EndsWith("   firmware 2.3  2.0.5    14.3.2012 10-20-30"));
}

// A text wider than the design's 350 pixels widens the panel into the empty
// one beside it rather than cutting the text at both ends; on a narrow
// window the panel stops at its row's edge, and a short text keeps the
// design's width.
TEST_F(VersionPanelTest, WidensToALongTextUpToItsRowsEdge) {
  vcl::Panel* panel = window_->PanelStatus2;
  const auto textWidth = [panel] { return QFontMetrics(panel->font()).horizontalAdvance(panel->GetCaption()); };
  window_->resize(1600, 700);
  window_->show();
  EXPECT_EQ(panel->GetWidth(), 350);

  rig_.brand->texts["710"] = "firmware of the gas controller in the car";
  ConnectTo(kGeneration3Line);
  ASSERT_GT(textWidth(), 350);
  EXPECT_GT(panel->GetWidth(), textWidth());
  EXPECT_EQ(window_->PanelStatus3->GetLeft(), panel->GetLeft() + panel->GetWidth());

  // The same model handed over again on the smallest window.
  window_->resize(window_->minimumSize());
  window_->SetVirtualVexo(App().GetVirtualVexo());
  const int rowWidth = panel->GetParent()->width();
  if (panel->GetLeft() + textWidth() > rowWidth) {
    EXPECT_EQ(panel->GetLeft() + panel->GetWidth(), rowWidth);
  }

  // A model without an image shows the short text.
  rig_.brand->texts["710"] = "firmware";
  const TInicjalizatorWersji::TModel bare = App().GetInicjalizator().CreateModel(TWersjaSterownika{3, 3, 2, 0, 5}, {});
  ASSERT_TRUE(bare);
  window_->SetVirtualVexo(bare);
  EXPECT_EQ(Panel(), kNoBuildDate);
  EXPECT_EQ(panel->GetWidth(), 350);
}

}  // namespace
