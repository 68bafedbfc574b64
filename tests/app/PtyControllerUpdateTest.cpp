// A whole controller firmware update in real time over a pseudo-terminal:
// the application connected to an emulated controller, a package written
// by the test, the settings backed up before the first segment, the image
// uploaded into the controller's bootloader with its progress, the new
// firmware starting with its factory settings, and the backed-up settings
// written back when the tool connects again. An update that fails midway
// leaves the controller in its bootloader; the tool finds it there, offers
// the update again, and the retry ends with the settings restored. An update
// from firmware 7 to 8 without a backup ends with the factory settings and
// the lambda-probe kind the new firmware needs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "UpdateWindowRig.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/UpdatableController.h"
#include "emulator/Vexo2Layout.h"
#include "support/FirmwarePackage.h"
#include "support/TestPaths.h"
#include "support/WaitUntil.h"
#include "support/qt/ScreenChecks.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"
#include "ui/vcl/Gauge.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSegments = 3;

TEST(PtyControllerUpdate, BackupUploadProgressAndTheSettingsRestored) {
  emulator::PseudoTerminal terminal;
  emulator::UpdatableController controller;
  UpdateWindowRig::GiveIdentity(controller.firmware());
  // Ignition on, engine stopped (live frame byte 1).
  controller.firmware().SetLiveFrameByte(1, 0x01);
  controller.PlanRestartAfter(kSegments, 3, 1);
  emulator::EmulatorLoop loop(terminal, controller);
  loop.Start();

  const std::vector<std::uint8_t> image = testing_support::SegmentImage(kSegments, 5);
  UpdateWindowRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.WritePackage(UpdateWindowRig::kModel, 3, 1, image));
  ASSERT_NO_FATAL_FAILURE(rig.Open(terminal.slave_path()));
  TFormAktualizacjaSter& window = *rig.window;
  TGuiAktualizacjaSter& gui = rig.gui();
  EXPECT_EQ(gui.GetPackageText(3, 1), "3.1");

  // The installer changes a setting; the controller takes it.
  const emulator::Bytes factory = controller.firmware().GetFactorySettings();
  ASSERT_NO_FATAL_FAILURE(rig.RaiseSwitchRpm());
  ASSERT_TRUE(rig.ProcessUntil([&] { return controller.firmware().GetSettings() != factory; }));
  const emulator::Bytes before = controller.firmware().GetSettings();

  rig.logic().GrantWrites();
  rig.boxes.QueueAnswer(vexo::message_box::kIdYes);  // back the settings up
  window.show();
  // The engine state is read with the live frame.
  ASSERT_TRUE(rig.WaitForEngineState());
  gui.ButtonUpdateClick(nullptr);
  ASSERT_TRUE(gui.IsStepTimerOn());
  // Both backups are whole on disk before the first segment.
  EXPECT_EQ(controller.bootloader().CountStoredFrames(), 0u);
  ASSERT_TRUE(fs::exists(gui.GetSettingsBackupPath()));
  ASSERT_TRUE(fs::exists(gui.GetIdentityBackupPath()));

  std::vector<int> progress;
  bool pictured = false;
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] {
        gui.OnStepTimer(nullptr);
        const int shown = window.CGauge1->GetProgress();
        if (progress.empty() || progress.back() != shown) progress.push_back(shown);
        if (!pictured && shown > 1 && shown < 100) {
          pictured = true;
          testing_support::SaveCheckedPicture(&window,
                                              testing_support::OutputDir() / "ui_firmware_update_pty_during_96.png");
        }
        return !gui.IsStepTimerOn();
      },
      std::chrono::seconds(60)));
  EXPECT_EQ(controller.bootloader().GetReceivedImage(), image);
  EXPECT_EQ(controller.CountRestarts(), 1u);
  ASSERT_FALSE(rig.boxes.boxes().empty());
  EXPECT_EQ(rig.boxes.last().text, TranslateKey("1031_3"));
  // The progress rose step by step to the last segment.
  ASSERT_GE(progress.size(), 3u);
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_EQ(progress.back(), 100);
  // The new firmware came up with its factory settings.
  EXPECT_EQ(controller.firmware().GetSettings(), factory);

  // The tool connects again; the screens get the new model and the window
  // writes the backed-up settings back.
  ASSERT_TRUE(rig.RunUntil(
      [&] { return !fs::exists(gui.GetIdentityBackupPath()) && !fs::exists(gui.GetSettingsBackupPath()); }));
  EXPECT_EQ(controller.firmware().GetSettings(), before);
  EXPECT_EQ(gui.GetInfoText(3, 1), "3.1");
  EXPECT_FALSE(gui.IsKeepBackup());
}

// Firmware 7 to 8 without a settings backup: the image travels into the
// bootloader of a generation-7 controller running firmware 7.5, which comes
// back as a generation-8 controller running 8.9. At the next connection the
// tool writes the factory settings into it (the installer's switch-over
// speed of 2200 rpm gives way to the factory's 1800), sets the lambda-probe
// kind the new firmware needs where it was 0, and tells the installer once
// to check the settings.
TEST(PtyControllerUpdate, FromSevenToEightWithoutABackupTheFactorySettingsGetLambdaKindFourAndANotice) {
  emulator::PseudoTerminal terminal;
  SevenToEightController premium(kSegments);
  emulator::EmulatorLoop loop(terminal, premium.controller);
  loop.Start();

  const std::vector<std::uint8_t> image = testing_support::SegmentImage(kSegments, 8);
  UpdateWindowRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.WritePackage(SevenToEightController::kPremium, 8, 9, image));
  ASSERT_NO_FATAL_FAILURE(rig.Open(terminal.slave_path()));
  TGuiAktualizacjaSter& gui = rig.gui();
  ASSERT_EQ(rig.Value(41), 7);

  // Gas from 2200 rpm instead of the factory's 1800; the controller takes it.
  ASSERT_EQ(rig.Value(UpdateWindowRig::kParSwitchRpm), 1800);
  ASSERT_EQ(rig.Value(SevenToEightController::kParLambdaKind), 0);
  ASSERT_NO_FATAL_FAILURE(rig.SetValue(UpdateWindowRig::kParSwitchRpm, 2200));
  ASSERT_TRUE(rig.ProcessUntil([&] { return premium.old_firmware.GetSettings() != premium.factory; }));
  ASSERT_TRUE(rig.ProcessUntil([&] { return rig.Value(1300) == 1; }));

  rig.logic().GrantWrites();
  rig.boxes.QueueAnswer(vexo::message_box::kIdNo);  // no settings backup
  rig.window->show();
  gui.ButtonUpdateClick(nullptr);
  ASSERT_TRUE(gui.IsStepTimerOn());
  ASSERT_TRUE(fs::exists(gui.GetIdentityBackupPath()));
  ASSERT_FALSE(fs::exists(gui.GetSettingsBackupPath()));
  ASSERT_TRUE(rig.StepUntilTheUploadEnds());
  EXPECT_EQ(rig.Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_3")}));
  EXPECT_EQ(premium.controller.CountRestarts(), 1u);
  EXPECT_EQ(premium.controller.bootloader().GetReceivedImage(), image);
  ASSERT_EQ(&premium.controller.firmware(), &premium.new_firmware);

  // The tool connects to firmware 8.9; the window restores the factory
  // settings and tells the installer.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Texts().size() == 3; }));
  EXPECT_EQ(rig.Texts(),
            (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_3"), TranslateKey("1829")}));
  EXPECT_FALSE(fs::exists(gui.GetIdentityBackupPath()));
  EXPECT_EQ(rig.Value(41), 8);
  EXPECT_EQ(premium.new_firmware.CountRequests(emulator::vexo2::kCmdFactorySettings), 1u);
  // What the controller holds, read again: its factory settings but for
  // the lambda-probe kind, which is 4.
  ASSERT_TRUE(rig.RunUntil([&] { return premium.LambdaKindWritten(); }));
  constexpr std::size_t kLambdaKindByte = SevenToEightController::kLambdaKindByte;
  emulator::Bytes expected = premium.factory;
  expected[kLambdaKindByte - emulator::vexo2::kSettingsOffset] = premium.new_firmware.GetImageByte(kLambdaKindByte);
  const emulator::Bytes memory = premium.new_firmware.GetImage();
  EXPECT_EQ(emulator::Bytes(memory.begin() + emulator::vexo2::kSettingsOffset, memory.end()), expected);
  ASSERT_TRUE(rig.application().GetVirtualVexo()->ReadMemoryImage());
  EXPECT_EQ(rig.Value(UpdateWindowRig::kParSwitchRpm), 1800);
  EXPECT_EQ(rig.Value(SevenToEightController::kParLambdaKind), 4);
  // Told once.
  for (int i = 0; i < 10; ++i) rig.Run();
  EXPECT_EQ(rig.Texts().size(), 3u);
}

struct MidwayFault {
  const char* name;
  emulator::FrameFault fault;
};

void PrintTo(const MidwayFault& fault, std::ostream* os) {
  *os << fault.name;
}

class PtyFailedUpdate : public ::testing::TestWithParam<MidwayFault> {};

TEST_P(PtyFailedUpdate, TheControllerStaysInItsBootloaderAndTheRetryRestoresTheSettings) {
  emulator::PseudoTerminal terminal;
  emulator::UpdatableController controller;
  UpdateWindowRig::GiveIdentity(controller.firmware());
  // The bootloader describes the same controller as its firmware.
  UpdateWindowRig::GiveIdentity(controller.bootloader());
  controller.firmware().SetLiveFrameByte(1, 0x01);
  controller.PlanRestartAfter(kSegments, 3, 1);
  // The first attempt goes wrong from its second segment on.
  controller.bootloader().PlanFrameFault(GetParam().fault, 1, -1);
  emulator::EmulatorLoop loop(terminal, controller);
  loop.Start();

  const std::vector<std::uint8_t> image = testing_support::SegmentImage(kSegments, 9);
  UpdateWindowRig rig;
  ASSERT_NO_FATAL_FAILURE(rig.WritePackage(UpdateWindowRig::kModel, 3, 1, image));
  ASSERT_NO_FATAL_FAILURE(rig.Open(terminal.slave_path()));
  TKontrolerAplikacji& application = rig.application();
  TGuiAktualizacjaSter& gui = rig.gui();

  // A setting the installer changed, which the update must not lose.
  const emulator::Bytes factory = controller.firmware().GetFactorySettings();
  ASSERT_NO_FATAL_FAILURE(rig.RaiseSwitchRpm());
  ASSERT_TRUE(rig.ProcessUntil([&] { return controller.firmware().GetSettings() != factory; }));
  const emulator::Bytes before = controller.firmware().GetSettings();
  ASSERT_TRUE(rig.WaitForEngineState());

  // The first attempt: settings backed up, the upload fails midway.
  rig.logic().GrantWrites();
  rig.boxes.QueueAnswer(vexo::message_box::kIdYes);
  rig.window->show();
  std::size_t first_box = rig.boxes.boxes().size();
  gui.ButtonUpdateClick(nullptr);
  ASSERT_TRUE(gui.IsStepTimerOn());
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] {
        gui.OnStepTimer(nullptr);
        return !gui.IsStepTimerOn();
      },
      std::chrono::seconds(60)));
  EXPECT_EQ(rig.Texts(first_box), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4")}));
  EXPECT_TRUE(controller.IsInBootloader());
  EXPECT_EQ(controller.CountRestarts(), 0u);
  EXPECT_EQ(controller.bootloader().CountStoredFrames(), 1u);
  EXPECT_TRUE(fs::exists(gui.GetSettingsBackupPath()));
  EXPECT_TRUE(fs::exists(gui.GetIdentityBackupPath()));

  // The installer connects again: only the bootloader answers, and the
  // program holds it for an update and shows the update window with it.
  Strings& log = rig.pty->log;
  log.clear();
  application.Connect();
  application.Process(nullptr);
  ASSERT_EQ(application.GetState(), TKontrolerAplikacji::kStateHeldForUpdate);
  EXPECT_NE(std::find(log.begin(), log.end(), "ShowControllerUpdate"), log.end());
  rig.Bind();
  ASSERT_EQ(gui.GetReader().GetCount(), 1);
  TKontrolerVexo_v2& held = rig.logic();
  ASSERT_TRUE(held.IsBootloaderLink());
  held.GrantWrites();

  // The retry: the backup of the first attempt is offered for restoring.
  controller.bootloader().PlanFrameFault(emulator::FrameFault::kNone, 0);
  rig.boxes.QueueAnswer(vexo::message_box::kIdYes);
  first_box = rig.boxes.boxes().size();
  gui.ButtonUpdateClick(nullptr);
  ASSERT_TRUE(gui.IsStepTimerOn());
  EXPECT_EQ(rig.Texts(first_box), std::vector<std::string>{TranslateKey("1031_6")});
  EXPECT_TRUE(gui.IsKeepBackup());
  // The window's step timer stands still here: it only starts the first
  // segment and ends the upload. Every other step is the one the port's
  // report of an answer posts to the window.
  using State = TKontrolerVexo_v2::UploadState;
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] {
        QCoreApplication::processEvents();
        const State state = held.GetFirmwareUploadState();
        if (state == State::kWaiting || state == State::kFinishing) gui.OnStepTimer(nullptr);
        return !gui.IsStepTimerOn();
      },
      std::chrono::seconds(60)));
  EXPECT_EQ(rig.Texts(first_box), (std::vector<std::string>{TranslateKey("1031_6"), TranslateKey("1031_3")}));
  EXPECT_EQ(controller.bootloader().GetReceivedImage(), image);
  EXPECT_EQ(controller.CountRestarts(), 1u);

  // The new firmware starts with its factory settings; the tool connects
  // and writes the settings of the first attempt's backup back.
  ASSERT_TRUE(rig.RunUntil(
      [&] { return !fs::exists(gui.GetIdentityBackupPath()) && !fs::exists(gui.GetSettingsBackupPath()); }));
  EXPECT_EQ(controller.firmware().GetSettings(), before);
  EXPECT_FALSE(gui.IsKeepBackup());
}

INSTANTIATE_TEST_SUITE_P(Faults, PtyFailedUpdate,
                         ::testing::Values(MidwayFault{"refused", emulator::FrameFault::kWrongAck},
                                           MidwayFault{"silent", emulator::FrameFault::kSilence}),
                         [](const ::testing::TestParamInfo<MidwayFault>& info) { return info.param.name; });

}  // namespace
}  // namespace app_test
