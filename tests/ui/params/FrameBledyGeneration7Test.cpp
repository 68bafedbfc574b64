// The errors tab against a generation-7 model fed by the emulated
// generation-7 controller on a pseudo-terminal: the message that the car
// was started in failure mode, from the live frame, and the notice that the
// allowed starts in failure mode are used up, from the controller's
// counter; both go with clearing, and the tab's pictures.
//
// The controller answers in real time, so only outcomes are asserted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LayoutChecks.h"
#include "ScreenRig.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/Vexo7Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/params/FrameBledy.h"
#include "ui/params/GuiFrameBledy.h"
#include "ui/vcl/Memo.h"

namespace {

// Live frame byte 2, bit 3: the car was started in failure mode.
constexpr std::size_t kFailureModeByte = 2;
constexpr std::uint8_t kFailureModeBit = 0x08;
// The allowed starts in failure mode in the memory image (0: not limited).
constexpr std::size_t kGen7AllowedFailureStartsByte = 1404;
constexpr std::uint8_t kGen7WriteClearErrors = 0x10;

const QString kStartedInFailureMode = "Car started in failure mode";
const QString kUsedUp = "The allowed starts in failure mode are used up.";

// A VEXO-725 premium of firmware 7.5 that allows three starts in failure
// mode.
class FrameBledyGeneration7 : public ::testing::Test {
 protected:
  FrameBledyGeneration7() {
    params_test::PrepareController(controller_);
    controller_.SetImageByte(kGen7AllowedFailureStartsByte, 3);
  }

  void TearDown() override {
    if (frame_) frame_->SetVirtualVexo(nullptr);
    rig_.screens = nullptr;
  }

  void Connect(std::uint8_t executed_starts) {
    controller_.SetFailureStarts(executed_starts);
    rig_.Connect();
  }

  void Show(int ppi = 96, const std::string& language_file = params_test::EnglishFile()) {
    if (frame_) frame_->SetVirtualVexo(nullptr);
    keys_.SetLanguageFile(language_file);
    rig_.model->SetLanguageFile(language_file);
    frame_ = std::make_unique<TFrameBledy>(nullptr, vexo::params::DesignScale(ppi));
    frame_->SetLanguageFileName(language_file);
    frame_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { frame_->Process(); };
    rig_.model->InitializeParams();
    frame_->Process();
    frame_->show();
    QApplication::processEvents();
  }

  void StartedInFailureMode(bool started) {
    std::uint8_t byte = controller_.GetLiveFrame()[kFailureModeByte];
    byte = static_cast<std::uint8_t>(started ? byte | kFailureModeBit : byte & ~kFailureModeBit);
    controller_.SetLiveFrameByte(kFailureModeByte, byte);
    rig_.ReadLiveFrame();
  }

  // The controller counted more starts; the tool reads the counter with
  // the image, as after every image read.
  void ControllerCounts(std::uint8_t executed_starts) {
    controller_.SetFailureStarts(executed_starts);
    rig_.ReadImageAgain();
  }

  QStringList Messages() const { return frame_->Memo3->GetLines(); }

  params_test::LanguageKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  emulator::Vexo7Controller controller_{params_test::ControllerOptions<emulator::Vexo7Controller>()};
  params_test::ScreenRig<TVexo_v7, emulator::Vexo7Controller> rig_{controller_};
  std::unique_ptr<TFrameBledy> frame_;
};

TEST_F(FrameBledyGeneration7, AStartInFailureModeIsAMessage) {
  Connect(1);
  Show();
  rig_.ReadLiveFrame();
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_FALSE(GuiFrameBledy()->HasMessages());

  StartedInFailureMode(true);
  EXPECT_EQ(Messages(), QStringList{"1. " + kStartedInFailureMode});
  EXPECT_TRUE(GuiFrameBledy()->HasMessages());
  EXPECT_FALSE(GuiFrameBledy()->HasCurrentErrors());

  StartedInFailureMode(false);
  EXPECT_TRUE(Messages().isEmpty());
}

// Two starts of three made: no notice; the controller counts the third:
// the notice follows the message, and stays on every refresh.
TEST_F(FrameBledyGeneration7, TheUsedUpNoticeFollowsTheControllersCount) {
  Connect(2);
  Show();
  StartedInFailureMode(true);
  EXPECT_EQ(Messages(), QStringList{"1. " + kStartedInFailureMode});

  ControllerCounts(3);
  EXPECT_EQ(Messages(), (QStringList{"1. " + kStartedInFailureMode, "2. " + kUsedUp}));
  rig_.Tick();
  rig_.Tick();
  EXPECT_EQ(Messages(), (QStringList{"1. " + kStartedInFailureMode, "2. " + kUsedUp}));
  EXPECT_EQ(frame_->Memo3->GetTag(), 2);

  // More starts than allowed: still used up.
  ControllerCounts(5);
  EXPECT_EQ(Messages().size(), 2);
  EXPECT_EQ(Messages().last(), "2. " + kUsedUp);
}

// Clearing the errors clears the controller's failure-mode flag: the
// message goes, and the notice stays while the starts are used up. Clearing
// the executed starts ends the notice.
TEST_F(FrameBledyGeneration7, ClearingEndsTheMessageAndTheResetEndsTheNotice) {
  Connect(3);
  Show();
  StartedInFailureMode(true);
  ASSERT_EQ(Messages(), (QStringList{"1. " + kStartedInFailureMode, "2. " + kUsedUp}));

  testing_support::MouseClick(frame_->ButtonKasuj);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kGen7WriteClearErrors).size(), 1u);
  rig_.ReadLiveFrame();
  EXPECT_EQ(Messages(), QStringList{"1. " + kUsedUp});

  rig_.model->GetPacket7(vexo::gen7::Packet::kResetFailureStarts)->Send();
  rig_.RunUntilIdle();
  EXPECT_EQ(controller_.GetFailureStarts(), 0);
  rig_.ReadLiveFrame();
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_FALSE(GuiFrameBledy()->HasMessages());
}

// Starts in failure mode not limited (the allowed count off): no notice
// whatever the count.
TEST_F(FrameBledyGeneration7, NoNoticeWhileTheStartsAreNotLimited) {
  controller_.SetImageByte(kGen7AllowedFailureStartsByte, 0);
  Connect(7);
  Show();
  rig_.ReadLiveFrame();
  rig_.Tick();
  EXPECT_TRUE(Messages().isEmpty());
}

// Pictures of the tab with both messages, at 96 and 120 pixels per inch, in
// English and in Polish; everything shows whole, the messages wrapped
// rather than scrolled sideways.
TEST_F(FrameBledyGeneration7, PicturesOfTheTab) {
  Connect(3);
  const std::pair<std::string, QStringList> languages[] = {
      {params_test::EnglishFile(), {"1. " + kStartedInFailureMode, "2. " + kUsedUp}},
      {params_test::PolishFile(),
       {QString::fromUtf8("1. Samochód uruchomiony w trybie awaryjnym"),
        QString::fromUtf8("2. Wyczerpano dozwolone uruchomienia w trybie awaryjnym.")}}};
  for (const auto& [file, messages] : languages) {
    const std::string suffix = file == params_test::EnglishFile() ? "" : "_pl";
    for (int ppi : {96, 120}) {
      SCOPED_TRACE(suffix + " at " + std::to_string(ppi) + " ppi");
      Show(ppi, file);
      StartedInFailureMode(true);
      EXPECT_EQ(Messages(), messages);
      const std::vector<std::string> problems = layout_test::FitProblems(frame_.get());
      EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
      EXPECT_FALSE(frame_->Memo3->horizontalScrollBar()->isVisible());
      params_test::SavePicture(frame_.get(), "params_errors_generation7" + suffix, ppi);
    }
  }
}

}  // namespace
