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

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "UpdateWindowRig.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/UpdatableController.h"
#include "emulator/Vexo2Layout.h"
#include "support/FirmwarePackage.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/DrawGrid.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kImageSegments = 2;

// A screen that fails when the controller's link is lost.
struct FailingScreen {
  void OnConnectionLost() { throw std::runtime_error("Screen failed"); }
};

class PtyUpdateEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    UpdateWindowRig::GiveIdentity(controller_.firmware());
    UpdateWindowRig::GiveIdentity(controller_.bootloader());
    // Ignition on, engine stopped (live frame byte 1).
    controller_.firmware().SetLiveFrameByte(1, 0x01);
    loop_.Start();

    ASSERT_NO_FATAL_FAILURE(
        rig_.WritePackage(UpdateWindowRig::kModel, 3, 1, testing_support::SegmentImage(kImageSegments, 7)));
    ASSERT_NO_FATAL_FAILURE(rig_.Open(terminal_.slave_path()));
    // The engine state is read with the live frame.
    ASSERT_TRUE(rig_.WaitForEngineState());
    rig_.logic().GrantWrites();
  }

  // Update pressed without a settings backup: the controller is told of the
  // update and waits in its bootloader for the first segment, which leaves
  // at the upload's next step.
  void StartUpdate() {
    rig_.window->show();
    rig_.boxes.QueueAnswer(vexo::message_box::kIdNo);
    rig_.gui().ButtonUpdateClick(nullptr);
    ASSERT_TRUE(rig_.gui().IsStepTimerOn());
    ASSERT_TRUE(rig_.logic().IsFirmwareUploadRunning());
    ASSERT_TRUE(controller_.IsInBootloader());
    ASSERT_EQ(controller_.bootloader().CountFrames(), 0u);
    // Whole on disk before the first segment.
    ASSERT_TRUE(fs::exists(rig_.gui().GetIdentityBackupPath()));
    ASSERT_EQ(rig_.host->calls, std::vector<std::string>{"Pause"});
  }

  emulator::PseudoTerminal terminal_;
  emulator::UpdatableController controller_;
  emulator::EmulatorLoop loop_{terminal_, controller_};
  // Gone before the loop stops.
  UpdateWindowRig rig_;
};

TEST_F(PtyUpdateEnd, ClosedBeforeItsFirstSegmentTheUpdateLeavesNoIdentity) {
  StartUpdate();
  rig_.window->close();
  rig_.gui().OnStepTimer(nullptr);
  EXPECT_FALSE(rig_.gui().IsStepTimerOn());
  EXPECT_EQ(rig_.Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4")}));
  EXPECT_EQ(controller_.bootloader().CountFrames(), 0u);
  EXPECT_FALSE(fs::exists(rig_.gui().GetIdentityBackupPath()));
  // The application runs again once.
  EXPECT_EQ(rig_.host->calls, (std::vector<std::string>{"Pause", "Disconnect", "Resume", "Disconnect"}));
}

// The case the error ending is for: an exception in the step timer while
// the upload runs with the application paused. The application runs again
// exactly once, the link let go, the error and the failure shown once, the
// step timer off so that the failing step does not run again, the controls
// back for another try.
TEST_F(PtyUpdateEnd, AnErrorInAStepWhileTheApplicationIsPausedResumesItOnce) {
  FailingScreen screen;
  rig_.logic().EventConnectionLost.AddEvent(&screen, &FailingScreen::OnConnectionLost);
  vcl::Application& app = *vcl::Application::Instance();
  app.SetExceptionDisplay(&rig_.boxes);
  StartUpdate();

  // The port goes away under the upload: the next step finds it closed.
  const boost::shared_ptr<TVexo_v2> model = rig_.application().GetVirtualVexo();
  model->GetPort()->Close();
  rig_.gui().OnStepTimer(nullptr);
  app.SetExceptionDisplay(nullptr);
  model->GetKontroler()->EventConnectionLost.RemoveEvent(&screen, &FailingScreen::OnConnectionLost);

  EXPECT_EQ(rig_.host->calls, (std::vector<std::string>{"Pause", "Disconnect", "Resume"}));
  // Between the question and the window's error, the application's own
  // notice of the lost link.
  EXPECT_EQ(rig_.Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("801"), "Screen failed.",
                                                    TranslateKey("1031_4")}));
  EXPECT_FALSE(rig_.gui().IsStepTimerOn());
  EXPECT_FALSE(model->GetKontroler()->IsFirmwareUploadRunning());
  EXPECT_FALSE(fs::exists(rig_.gui().GetIdentityBackupPath()));
  EXPECT_TRUE(rig_.window->DrawGrid2->GetEnabled());
  EXPECT_TRUE(rig_.window->ButtonWczytajAkt->GetEnabled());
  EXPECT_TRUE(rig_.window->ButtonAktualizuj->GetEnabled());
}

// An older settings backup, of settings other than the ones the new
// firmware starts with, lies in the folder (an earlier update's, maybe of
// another car). The installer answers No to a backup and the update
// succeeds: at the next connection the tool writes the factory settings,
// as after any update without a backup, and not that older backup.
TEST_F(PtyUpdateEnd, AnOlderBackupIsNotWrittenBackAfterAnUpdateWithoutOne) {
  const emulator::Bytes factory = controller_.firmware().GetFactorySettings();
  ASSERT_NO_FATAL_FAILURE(rig_.RaiseSwitchRpm());
  ASSERT_TRUE(rig_.ProcessUntil([&] { return controller_.firmware().GetSettings() != factory; }));
  ASSERT_TRUE(rig_.host->SaveSettingsFile(rig_.gui().GetSettingsBackupPath()));
  controller_.PlanRestartAfter(kImageSegments, 3, 1);

  StartUpdate();
  ASSERT_TRUE(rig_.StepUntilTheUploadEnds());
  EXPECT_EQ(rig_.Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_3")}));
  EXPECT_EQ(controller_.CountRestarts(), 1u);
  ASSERT_EQ(controller_.firmware().GetSettings(), factory);

  // The tool connects to the new firmware; the window's restore runs.
  ASSERT_TRUE(rig_.RunUntil([&] { return !fs::exists(rig_.gui().GetIdentityBackupPath()); }));
  EXPECT_EQ(controller_.firmware().CountRequests(emulator::vexo2::kCmdFactorySettings), 1u);
  EXPECT_EQ(controller_.firmware().GetSettings(), factory);
  EXPECT_FALSE(fs::exists(rig_.gui().GetSettingsBackupPath()));
}

}  // namespace
}  // namespace app_test
