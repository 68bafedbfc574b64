// Controller updates that end before their first segment, in real time over
// a pseudo-terminal: the application connected to an emulated controller,
// the update window started on an image of a package the test writes, and
// the controller told of the update (it waits in its bootloader) but given
// no segment. Its firmware and settings are as they were, so no identity
// backup stays to have the next connection write into it. And an error in
// a step while the application is paused for the upload ends the update
// once, with the application running again exactly once. An update the
// installer starts without a settings backup, while an older backup lies in
// the folder, ends with the factory settings, not with that older backup.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PtyApplication.h"
#include "UpdateWindowHost.h"
#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/UpdatableController.h"
#include "emulator/Vexo2Layout.h"
#include "support/FirmwarePackage.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/WaitUntil.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/DrawGrid.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// The default image's controller: model 3 here, type 0, board 5.
constexpr std::uint8_t kHeldModel = 3;
constexpr std::uint8_t kHeldType = 0;
constexpr std::uint8_t kHeldBoard = 5;
// The bootloader block's record byte 9 in the memory image.
constexpr std::size_t kRecordModelOffset = emulator::vexo2::kBootloaderBlockOffset + 9;
constexpr std::size_t kImageSegments = 2;
// The gas switch-over speed, a setting the installer changed.
constexpr int kParGasFromRpm = 103;

// A screen that fails when the controller's link is lost.
struct FailingScreen {
  void OnConnectionLost() { throw std::runtime_error("Screen failed"); }
};

class PtyUpdateEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_.firmware().SetImageByte(kRecordModelOffset, kHeldModel);
    emulator::Bytes record = controller_.bootloader().GetRecord();
    record[9] = kHeldModel;
    controller_.bootloader().SetRecord(record);
    // Ignition on, engine stopped (live frame byte 1).
    controller_.firmware().SetLiveFrameByte(1, 0x01);
    loop_.Start();

    fs::create_directories(firmware_);
    fs::create_directories(settings_);
    testing_support::ControllerEntry entry;
    entry.model = kHeldModel;
    entry.type = kHeldType;
    entry.board = kHeldBoard;
    entry.major = 3;
    entry.minor = 1;
    entry.image = testing_support::SegmentImage(kImageSegments, 7);
    ASSERT_TRUE(testing_support::WritePackage((firmware_ / "new.fpg").string(), {{"image", entry.Bytes()}}));
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);

    rig_ = std::make_unique<PtyApplication>();
    ASSERT_NO_FATAL_FAILURE(rig_->Start(terminal_.slave_path()));
    DialogBox.reset(new TDialogBox(boxes_));
    TKontrolerAplikacji& application = *rig_->application;
    application.Connect();
    application.Process(nullptr);
    ASSERT_TRUE(application.GetVirtualVexo() && application.GetVirtualVexo()->IsConnected());
    host_ = std::make_unique<TestHost>(application, settings_.string() + "/");
    window_ = std::make_unique<TFormAktualizacjaSter>(nullptr, *host_, firmware_.string());
    window_->LangTranslator.SetLanguageFileName(EnglishKeys::File());
    window_->SetVirtualVexo(application.GetVirtualVexo());
    ASSERT_EQ(gui().GetReader().GetCount(), 1);
    // The engine state is read with the live frame.
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      application.Process(nullptr);
      TAVirtualVexoScalarParam* ignition = nullptr;
      return application.GetVirtualVexo()->GetScalarParam(1300, ignition) && ignition->GetFirstValue() == 1;
    }));
    logic().GrantWrites();
  }
  void TearDown() override {
    window_.reset();
    host_.reset();
    if (rig_) {
      rig_->application->Disconnect();
      rig_->application->Process(nullptr);
    }
    rig_.reset();
    DialogBox.reset();
    TCzytnikAktualizacjiZDysku::SetArchivePassword("");
    loop_.Stop();
  }

  TGuiAktualizacjaSter& gui() { return window_->GetGui(); }
  TKontrolerVexo_v2& logic() { return *rig_->application->GetVirtualVexo()->GetKontroler(); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.boxes()) texts.push_back(box.text);
    return texts;
  }

  // Update pressed without a settings backup: the controller is told of the
  // update and waits in its bootloader for the first segment, which leaves
  // at the upload's next step.
  void StartUpdate() {
    window_->show();
    boxes_.QueueAnswer(vexo::message_box::kIdNo);
    gui().ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui().IsStepTimerOn());
    ASSERT_TRUE(logic().IsFirmwareUploadRunning());
    ASSERT_TRUE(controller_.IsInBootloader());
    ASSERT_EQ(controller_.bootloader().CountFrames(), 0u);
    // Whole on disk before the first segment.
    ASSERT_TRUE(fs::exists(gui().GetIdentityBackupPath()));
    ASSERT_EQ(host_->calls, std::vector<std::string>{"Pause"});
  }

  emulator::PseudoTerminal terminal_;
  emulator::UpdatableController controller_;
  emulator::EmulatorLoop loop_{terminal_, controller_};
  testing_support::TempDir folder_;
  fs::path firmware_ = folder_.path() / "Firmware";
  fs::path settings_ = folder_.path() / "settings";
  testing_support::ScriptedMessageBoxSink boxes_;
  EnglishKeys keys_;
  std::unique_ptr<PtyApplication> rig_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<TFormAktualizacjaSter> window_;
};

TEST_F(PtyUpdateEnd, ClosedBeforeItsFirstSegmentTheUpdateLeavesNoIdentity) {
  StartUpdate();
  window_->close();
  gui().OnStepTimer(nullptr);
  EXPECT_FALSE(gui().IsStepTimerOn());
  EXPECT_EQ(Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4")}));
  EXPECT_EQ(controller_.bootloader().CountFrames(), 0u);
  EXPECT_FALSE(fs::exists(gui().GetIdentityBackupPath()));
  // The application runs again once.
  EXPECT_EQ(host_->calls, (std::vector<std::string>{"Pause", "Disconnect", "Resume", "Disconnect"}));
}

// The case the error ending is for: an exception in the step timer while
// the upload runs with the application paused. The application runs again
// exactly once, the link let go, the error and the failure shown once, the
// step timer off so that the failing step does not run again, the controls
// back for another try.
TEST_F(PtyUpdateEnd, AnErrorInAStepWhileTheApplicationIsPausedResumesItOnce) {
  FailingScreen screen;
  logic().EventConnectionLost.AddEvent(&screen, &FailingScreen::OnConnectionLost);
  vcl::Application& app = *vcl::Application::Instance();
  app.SetExceptionDisplay(&boxes_);
  StartUpdate();

  // The port goes away under the upload: the next step finds it closed.
  const boost::shared_ptr<TVexo_v2> model = rig_->application->GetVirtualVexo();
  model->GetPort()->Close();
  gui().OnStepTimer(nullptr);
  app.SetExceptionDisplay(nullptr);
  model->GetKontroler()->EventConnectionLost.RemoveEvent(&screen, &FailingScreen::OnConnectionLost);

  EXPECT_EQ(host_->calls, (std::vector<std::string>{"Pause", "Disconnect", "Resume"}));
  // Between the question and the window's error, the application's own
  // notice of the lost link.
  EXPECT_EQ(Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("801"), "Screen failed.",
                                               TranslateKey("1031_4")}));
  EXPECT_FALSE(gui().IsStepTimerOn());
  EXPECT_FALSE(model->GetKontroler()->IsFirmwareUploadRunning());
  EXPECT_FALSE(fs::exists(gui().GetIdentityBackupPath()));
  EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
  EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
  EXPECT_TRUE(window_->ButtonAktualizuj->GetEnabled());
}

// An older settings backup, of settings other than the ones the new
// firmware starts with, lies in the folder (an earlier update's, maybe of
// another car). The installer answers No to a backup and the update
// succeeds: at the next connection the tool writes the factory settings,
// as after any update without a backup, and not that older backup.
TEST_F(PtyUpdateEnd, AnOlderBackupIsNotWrittenBackAfterAnUpdateWithoutOne) {
  TKontrolerAplikacji& application = *rig_->application;
  const emulator::Bytes factory = controller_.firmware().GetFactorySettings();
  TAVirtualVexoScalarParam* rpm = nullptr;
  ASSERT_TRUE(application.GetVirtualVexo()->GetScalarParam(kParGasFromRpm, rpm));
  rpm->SetFirstValue(rpm->GetFirstValue() + 400);
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    application.Process(nullptr);
    return controller_.firmware().GetSettings() != factory;
  }));
  ASSERT_TRUE(host_->SaveSettingsFile(gui().GetSettingsBackupPath()));
  controller_.PlanRestartAfter(kImageSegments, 3, 1);

  StartUpdate();
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] {
        QCoreApplication::processEvents();
        gui().OnStepTimer(nullptr);
        return !gui().IsStepTimerOn();
      },
      std::chrono::seconds(60)));
  EXPECT_EQ(Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_3")}));
  EXPECT_EQ(controller_.CountRestarts(), 1u);
  ASSERT_EQ(controller_.firmware().GetSettings(), factory);

  // The tool connects to the new firmware; the window's restore runs.
  boost::shared_ptr<TAVirtualVexo> bound = application.GetVirtualVexo();
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] {
        application.Process(nullptr);
        if (application.GetVirtualVexo() != bound) {
          bound = application.GetVirtualVexo();
          window_->SetVirtualVexo(bound);
        }
        window_->Process();
        return !fs::exists(gui().GetIdentityBackupPath());
      },
      std::chrono::seconds(60)));
  EXPECT_EQ(controller_.firmware().CountRequests(emulator::vexo2::kCmdFactorySettings), 1u);
  EXPECT_EQ(controller_.firmware().GetSettings(), factory);
  EXPECT_FALSE(fs::exists(gui().GetSettingsBackupPath()));
}

}  // namespace
}  // namespace app_test
