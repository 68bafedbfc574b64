// Controller updates around one that failed midway, in real time over
// pseudo-terminals: car A's update fails on its second segment and leaves A
// in its bootloader with the backups made before it; car B, the same model
// with another serial number, waits on a second line. A backup goes back
// only into the controller it was made of: a retry of A that fails again,
// or is closed before its first segment, writes nothing into B and leaves
// A's backup for the next attempt; a retry from A's bootloader that
// succeeds restores A as a direct update would; B's update takes A's backup
// away only when the installer agrees, and asks as well before it writes
// over the identity of a car whose restore is the factory settings. The
// restore that a completed upload armed outlasts a program closed before
// the controller answers again. And an update whose segments were all
// acknowledged stays successful when its window is closed while it winds
// down.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "PtyUpdateRetryFixture.h"
#include "UpdateWindowRig.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/FirmwareBootloader.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/UpdatableController.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "emulator/Vexo7Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/FileBytes.h"
#include "support/FirmwarePackage.h"
#include "support/FixedWallClock.h"
#include "support/WaitUntil.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// How A's retry, with A's backup kept for restoring, ends without an
// upload that completed.
enum class RetryEnd { kFailsAgain, kClosedBeforeItsFirstSegment };

void PrintTo(RetryEnd end, std::ostream* os) {
  *os << (end == RetryEnd::kFailsAgain ? "FailsAgain" : "ClosedBeforeItsFirstSegment");
}

class PtyKeptBackup : public PtyUpdateRetry, public ::testing::WithParamInterface<RetryEnd> {};

// A kept backup goes into no controller after a retry that did not
// complete: not into B, connected next, and it stays for A's next attempt.
TEST_P(PtyKeptBackup, GoesIntoNoOtherControllerAfterARetryThatDidNotComplete) {
  // A's installer moved the switch-over speed before A's update.
  const emulator::Bytes factory = a_.firmware().GetFactorySettings();
  ASSERT_NO_FATAL_FAILURE(rig_.RaiseSwitchRpm());
  ASSERT_TRUE(rig_.ProcessUntil([&] { return a_.firmware().GetSettings() != factory; }));
  ASSERT_NO_FATAL_FAILURE(FailFirstAttemptOfA(vexo::message_box::kIdYes));
  const Backups of_a = OnDisk();
  ASSERT_FALSE(of_a.settings.empty());

  ASSERT_NO_FATAL_FAILURE(HoldA());
  const std::size_t first = rig_.boxes.boxes().size();
  const std::size_t frames = a_.bootloader().CountFrames();
  if (GetParam() == RetryEnd::kFailsAgain) {
    a_.bootloader().PlanFrameFault(emulator::FrameFault::kWrongAck, 0, -1);
    ASSERT_NO_FATAL_FAILURE(RetryA({vexo::message_box::kIdYes}));
    EXPECT_GT(a_.bootloader().CountFrames(), frames);
  } else {
    rig_.boxes.QueueAnswer(vexo::message_box::kIdYes);
    gui().ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui().IsStepTimerOn());
    EXPECT_TRUE(gui().IsKeepBackup());
    rig_.window->close();
    gui().OnStepTimer(nullptr);
    ASSERT_FALSE(gui().IsStepTimerOn());
    EXPECT_EQ(a_.bootloader().CountFrames(), frames);
  }
  EXPECT_EQ(rig_.Texts(first), (std::vector<std::string>{TranslateKey("1031_6"), TranslateKey("1031_4")}));
  EXPECT_TRUE(a_.IsInBootloader());
  EXPECT_FALSE(gui().IsKeepBackup());
  EXPECT_EQ(OnDisk(), of_a);

  const emulator::Bytes settings_of_b = b_.GetSettings();
  ASSERT_NO_FATAL_FAILURE(ConnectB());
  ExpectNothingWrittenInto(settings_of_b);
  EXPECT_EQ(OnDisk(), of_a);
}

INSTANTIATE_TEST_SUITE_P(RetryEnds, PtyKeptBackup,
                         ::testing::Values(RetryEnd::kFailsAgain, RetryEnd::kClosedBeforeItsFirstSegment),
                         [](const ::testing::TestParamInfo<RetryEnd>& info) {
                           return info.param == RetryEnd::kFailsAgain ? "FailsAgain" : "ClosedBeforeItsFirstSegment";
                         });

// The installer's answers when B's update asks about A's backup, and the
// questions B's update shows before it stops short of any change.
struct OtherBackupCase {
  const char* name;
  std::vector<int> answers;
  std::vector<std::string> keys;
};

void PrintTo(const OtherBackupCase& c, std::ostream* os) {
  *os << c.name;
}

class PtyOtherBackup : public PtyUpdateRetry, public ::testing::WithParamInterface<OtherBackupCase> {};

// B's update, while A's backup from A's failed update is there: the
// installer is asked first. No keeps A's backup and B's update does not
// start; Yes leads on to B's own backup question, whose Cancel still leaves
// everything as it was. A's retry then restores A's settings from it.
TEST_P(PtyOtherBackup, AnotherControllersUpdateAsksBeforeTheOnlyBackupOfACarGoes) {
  const emulator::Bytes factory = a_.firmware().GetFactorySettings();
  ASSERT_NO_FATAL_FAILURE(rig_.RaiseSwitchRpm());
  ASSERT_TRUE(rig_.ProcessUntil([&] { return a_.firmware().GetSettings() != factory; }));
  const emulator::Bytes settings_of_a = a_.firmware().GetSettings();
  ASSERT_NO_FATAL_FAILURE(FailFirstAttemptOfA(vexo::message_box::kIdYes));
  const Backups of_a = OnDisk();

  const emulator::Bytes settings_of_b = b_.GetSettings();
  ASSERT_NO_FATAL_FAILURE(ConnectB());
  ASSERT_TRUE(rig_.WaitForEngineState());
  rig_.logic().GrantWrites();
  std::size_t first = rig_.boxes.boxes().size();
  for (const int answer : GetParam().answers) rig_.boxes.QueueAnswer(answer);
  gui().ButtonUpdateClick(nullptr);
  std::vector<std::string> asked;
  for (const std::string& key : GetParam().keys) asked.push_back(TranslateKey(key));
  EXPECT_EQ(rig_.Texts(first), asked);
  EXPECT_FALSE(gui().IsStepTimerOn());
  EXPECT_EQ(b_.CountRequests(emulator::vexo2::kCmdBootloaderInfo), 0u);
  EXPECT_EQ(OnDisk(), of_a);
  ExpectNothingWrittenInto(settings_of_b);

  // A's retry, with the backup kept for restoring, succeeds.
  a_.bootloader().PlanFrameFault(emulator::FrameFault::kNone, 0);
  ASSERT_NO_FATAL_FAILURE(HoldA());
  first = rig_.boxes.boxes().size();
  ASSERT_NO_FATAL_FAILURE(RetryA({vexo::message_box::kIdYes}));
  EXPECT_EQ(rig_.Texts(first), (std::vector<std::string>{TranslateKey("1031_6"), TranslateKey("1031_3")}));
  EXPECT_EQ(a_.CountRestarts(), 1u);
  ASSERT_TRUE(rig_.RunUntil(
      [&] { return !fs::exists(gui().GetIdentityBackupPath()) && !fs::exists(gui().GetSettingsBackupPath()); }));
  EXPECT_EQ(a_.firmware().GetSettings(), settings_of_a);
}

INSTANTIATE_TEST_SUITE_P(Answers, PtyOtherBackup,
                         ::testing::Values(OtherBackupCase{"No", {vexo::message_box::kIdNo}, {"1031_7"}},
                                           OtherBackupCase{"YesThenCancel",
                                                           {vexo::message_box::kIdYes, vexo::message_box::kIdCancel},
                                                           {"1031_7", "1031_5"}}),
                         [](const ::testing::TestParamInfo<OtherBackupCase>& info) {
                           return std::string(info.param.name);
                         });

// How the upload that completed into A came.
enum class CompletedUpload { kDirectUpdate, kRetryFromTheBootloader };

void PrintTo(CompletedUpload upload, std::ostream* os) {
  *os << (upload == CompletedUpload::kDirectUpdate ? "DirectUpdate" : "RetryFromTheBootloader");
}

class PtyRestartAfterUpload : public PtyUpdateRetry, public ::testing::WithParamInterface<CompletedUpload> {};

// A's upload completed, with A's settings backed up; the program is closed
// before A answers again and started two hours later: A connects and gets
// its settings back, as if the program had kept running.
TEST_P(PtyRestartAfterUpload, TheRestoreOutlastsAProgramClosedBeforeTheControllerAnswers) {
  testing_support::FixedWallClock wall(vexo::DecodeDateTime(vexo::EncodeDateTime(2026, 12, 17, 10, 0, 0, 0)));
  const emulator::Bytes factory = a_.firmware().GetFactorySettings();
  ASSERT_NO_FATAL_FAILURE(rig_.RaiseSwitchRpm());
  ASSERT_TRUE(rig_.ProcessUntil([&] { return a_.firmware().GetSettings() != factory; }));
  const emulator::Bytes settings_of_a = a_.firmware().GetSettings();
  if (GetParam() == CompletedUpload::kDirectUpdate) {
    ASSERT_NO_FATAL_FAILURE(UpdateA(vexo::message_box::kIdYes, "1031_3"));
  } else {
    ASSERT_NO_FATAL_FAILURE(FailFirstAttemptOfA(vexo::message_box::kIdYes));
    // The retry, an hour and a half after the backup.
    wall.AdvanceSeconds(90 * 60);
    a_.bootloader().PlanFrameFault(emulator::FrameFault::kNone, 0);
    ASSERT_NO_FATAL_FAILURE(HoldA());
    const std::size_t first = rig_.boxes.boxes().size();
    ASSERT_NO_FATAL_FAILURE(RetryA({vexo::message_box::kIdYes}));
    ASSERT_EQ(rig_.Texts(first), (std::vector<std::string>{TranslateKey("1031_6"), TranslateKey("1031_3")}));
  }
  ASSERT_EQ(a_.CountRestarts(), 1u);
  ASSERT_EQ(a_.firmware().GetSettings(), factory);
  const Backups of_a = OnDisk();
  ASSERT_FALSE(of_a.settings.empty());
  ASSERT_FALSE(of_a.identity.empty());
  // That it completed is on disk beside them.
  ASSERT_TRUE(fs::exists(gui().GetUploadCompletedPath()));

  // Closed before A answered; started again two hours after the backup.
  wall.AdvanceSeconds(30 * 60);
  if (GetParam() == CompletedUpload::kDirectUpdate) wall.AdvanceSeconds(90 * 60);
  ASSERT_NO_FATAL_FAILURE(rig_.Restart(line_a_.slave_path()));
  EXPECT_EQ(OnDisk(), of_a);
  ASSERT_TRUE(rig_.RunUntil(
      [&] { return !fs::exists(gui().GetIdentityBackupPath()) && !fs::exists(gui().GetSettingsBackupPath()); }));
  EXPECT_EQ(a_.firmware().GetSettings(), settings_of_a);
  EXPECT_FALSE(fs::exists(gui().GetUploadCompletedPath()));
}

INSTANTIATE_TEST_SUITE_P(Uploads, PtyRestartAfterUpload,
                         ::testing::Values(CompletedUpload::kDirectUpdate, CompletedUpload::kRetryFromTheBootloader),
                         [](const ::testing::TestParamInfo<CompletedUpload>& info) {
                           return info.param == CompletedUpload::kDirectUpdate ? "DirectUpdate"
                                                                               : "RetryFromTheBootloader";
                         });

// Every segment acknowledged, the window closed during the wind-down: the
// controller starts the whole image, the update ends as successful and the
// settings backup goes back at the next connection.
TEST_F(PtyUpdateRetry, ClosedAfterTheLastSegmentWasAcknowledgedTheUpdateSucceeds) {
  const emulator::Bytes factory = a_.firmware().GetFactorySettings();
  ASSERT_NO_FATAL_FAILURE(rig_.RaiseSwitchRpm());
  ASSERT_TRUE(rig_.ProcessUntil([&] { return a_.firmware().GetSettings() != factory; }));
  const emulator::Bytes before = a_.firmware().GetSettings();
  ASSERT_NO_FATAL_FAILURE(UpdateAUntilEverySegmentIsAcknowledged());

  rig_.window->close();
  ASSERT_TRUE(rig_.StepUntilTheUploadEnds());
  EXPECT_EQ(rig_.Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_3")}));
  EXPECT_EQ(rig_.host->calls, (std::vector<std::string>{"Pause", "Connect", "Resume"}));
  EXPECT_EQ(a_.CountRestarts(), 1u);
  EXPECT_EQ(a_.firmware().GetSettings(), factory);

  ASSERT_TRUE(rig_.RunUntil(
      [&] { return !fs::exists(gui().GetIdentityBackupPath()) && !fs::exists(gui().GetSettingsBackupPath()); }));
  EXPECT_EQ(a_.firmware().GetSettings(), before);
}

// What happens to the program between the retry's completed upload and
// the controller's first answer.
enum class AfterTheUpload { kProgramRuns, kProgramRestarted };

void PrintTo(AfterTheUpload after, std::ostream* os) {
  *os << (after == AfterTheUpload::kProgramRuns ? "ProgramRuns" : "ProgramRestarted");
}

class PtyUpdateRetryFromSevenToEight : public ::testing::TestWithParam<AfterTheUpload> {};

// Firmware 7 to 8 without a settings backup, its first attempt failed
// midway and its retry from the bootloader, two hours later, successful: the
// restore is the one after a direct update, the factory settings with
// lambda-probe kind 4 and the notice, and no identity left behind; the same
// when the program is closed before the controller answers and started
// again.
TEST_P(PtyUpdateRetryFromSevenToEight, TheRetryFromTheBootloaderEndsWithTheFactorySettingsLambdaKindFourAndANotice) {
  testing_support::FixedWallClock wall(vexo::DecodeDateTime(vexo::EncodeDateTime(2026, 12, 17, 10, 0, 0, 0)));
  emulator::PseudoTerminal terminal;
  SevenToEightController premium(kSegments);
  premium.DescribeOldFirmwareInTheBootloader();
  premium.controller.bootloader().PlanFrameFault(emulator::FrameFault::kWrongAck, 1, -1);
  emulator::EmulatorLoop loop(terminal, premium.controller);
  loop.Start();

  UpdateWindowRig rig;
  ASSERT_NO_FATAL_FAILURE(
      rig.WritePackage(SevenToEightController::kPremium, 8, 9, testing_support::SegmentImage(kSegments, 8)));
  ASSERT_NO_FATAL_FAILURE(rig.Open(terminal.slave_path()));
  ASSERT_EQ(rig.Value(41), 7);
  ASSERT_EQ(rig.Value(SevenToEightController::kParLambdaKind), 0);
  // Gas from 2200 rpm instead of the factory's 1800.
  ASSERT_NO_FATAL_FAILURE(rig.SetValue(UpdateWindowRig::kParSwitchRpm, 2200));
  ASSERT_TRUE(rig.ProcessUntil([&] { return premium.old_firmware.GetSettings() != premium.factory; }));
  ASSERT_TRUE(rig.WaitForEngineState());

  // The first attempt, without a settings backup, fails midway.
  ASSERT_NO_FATAL_FAILURE(rig.RunUpdate({vexo::message_box::kIdNo}));
  ASSERT_EQ(rig.Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4")}));
  ASSERT_TRUE(premium.controller.IsInBootloader());

  // The installer comes back two hours later; the retry from the bootloader
  // asks nothing and succeeds.
  wall.AdvanceSeconds(2 * 60 * 60);
  premium.controller.bootloader().PlanFrameFault(emulator::FrameFault::kNone, 0);
  ASSERT_NO_FATAL_FAILURE(rig.ConnectOn(terminal.slave_path()));
  ASSERT_EQ(rig.application().GetState(), TKontrolerAplikacji::kStateHeldForUpdate);
  rig.Bind();
  rig.logic().GrantWrites();
  rig.gui().ButtonUpdateClick(nullptr);
  ASSERT_TRUE(rig.gui().IsStepTimerOn());
  ASSERT_TRUE(rig.StepUntilTheUploadEnds());
  ASSERT_EQ(rig.Texts(),
            (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4"), TranslateKey("1031_3")}));
  ASSERT_EQ(&premium.controller.firmware(), &premium.new_firmware);
  if (GetParam() == AfterTheUpload::kProgramRestarted) {
    ASSERT_NO_FATAL_FAILURE(rig.Restart(terminal.slave_path()));
  }

  // The tool connects to firmware 8.9: the factory settings, the lambda-probe
  // kind the new firmware needs, and the notice.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Texts().size() == 4; }));
  EXPECT_EQ(rig.Texts().back(), TranslateKey("1829"));
  EXPECT_EQ(premium.new_firmware.CountRequests(emulator::vexo2::kCmdFactorySettings), 1u);
  EXPECT_FALSE(fs::exists(rig.gui().GetIdentityBackupPath()));
  ASSERT_TRUE(rig.RunUntil([&] { return premium.LambdaKindWritten(); }));
  ASSERT_TRUE(rig.application().GetVirtualVexo()->ReadMemoryImage());
  EXPECT_EQ(rig.Value(UpdateWindowRig::kParSwitchRpm), 1800);
  EXPECT_EQ(rig.Value(SevenToEightController::kParLambdaKind), 4);
}

INSTANTIATE_TEST_SUITE_P(Program, PtyUpdateRetryFromSevenToEight,
                         ::testing::Values(AfterTheUpload::kProgramRuns, AfterTheUpload::kProgramRestarted),
                         [](const ::testing::TestParamInfo<AfterTheUpload>& info) {
                           return info.param == AfterTheUpload::kProgramRuns ? "ProgramRuns" : "ProgramRestarted";
                         });

// Car B of the premium pair: the same model as A, running firmware 7.5,
// with another serial number (its first byte differs).
void MakeSecondPremiumCar(emulator::Vexo7Controller& b) {
  b.SetImageByte(SevenToEightController::kFirmwareModelByte, SevenToEightController::kPremium);
  b.SetImageByte(UpdateWindowRig::kIdentityOffset, SevenToEightController::kPremium);
  b.SetImageByte(emulator::vexo2::kSerialNumberOffset, kSerialOfB);
  // Ignition on, engine stopped.
  b.SetLiveFrameByte(1, 0x01);
}

class PtyPendingFactoryRestore : public ::testing::TestWithParam<OtherBackupCase> {};

// Car A from firmware 7 to 8 with No to the backup question fails midway:
// only A's identity is left, whose restore is the factory settings, the
// lambda-probe kind firmware 8 needs and the notice. Car B's update, where
// no question about a settings backup comes, asks before it writes B's
// identity over A's; No, or Cancel to B's own backup question, leaves A's
// identity and B as they were. A's retry then gets its whole restore, and B
// nothing.
TEST_P(PtyPendingFactoryRestore, AnotherCarsUpdateAsksBeforeItAndTheRestoreGoesOnlyIntoItsCar) {
  emulator::PseudoTerminal line_a;
  emulator::PseudoTerminal line_b;
  SevenToEightController a(kSegments);
  a.DescribeOldFirmwareInTheBootloader();
  a.controller.bootloader().PlanFrameFault(emulator::FrameFault::kWrongAck, 1, -1);
  emulator::Vexo7Controller b(testing_support::kGeneration7Firmware);
  MakeSecondPremiumCar(b);
  emulator::EmulatorLoop loop_a(line_a, a.controller);
  emulator::EmulatorLoop loop_b(line_b, b);
  loop_a.Start();
  loop_b.Start();

  UpdateWindowRig rig;
  ASSERT_NO_FATAL_FAILURE(UpdateSevenToEightWithoutBackup(rig, line_a.slave_path(), kSegments));
  ASSERT_EQ(rig.Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4")}));
  ASSERT_TRUE(a.controller.IsInBootloader());
  ASSERT_FALSE(fs::exists(rig.gui().GetSettingsBackupPath()));
  const std::vector<std::uint8_t> identity_of_a = testing_support::ReadBytes(rig.gui().GetIdentityBackupPath());
  ASSERT_FALSE(identity_of_a.empty());

  // B's update.
  const emulator::Bytes settings_of_b = b.GetSettings();
  ASSERT_NO_FATAL_FAILURE(rig.ConnectOn(line_b.slave_path()));
  ASSERT_TRUE(rig.RunUntil([&] {
    return rig.application().GetVirtualVexo() && rig.application().GetVirtualVexo()->IsConnected() &&
           rig.logic().GetSerialNumberText() == kSerialTextOfB;
  }));
  ASSERT_TRUE(rig.WaitForEngineState());
  rig.logic().GrantWrites();
  std::size_t first = rig.boxes.boxes().size();
  for (const int answer : GetParam().answers) rig.boxes.QueueAnswer(answer);
  rig.gui().ButtonUpdateClick(nullptr);
  std::vector<std::string> asked;
  for (const std::string& key : GetParam().keys) asked.push_back(TranslateKey(key));
  ASSERT_EQ(rig.Texts(first), asked);
  EXPECT_FALSE(rig.gui().IsStepTimerOn());
  EXPECT_EQ(b.CountRequests(emulator::vexo2::kCmdBootloaderInfo), 0u);
  EXPECT_EQ(testing_support::ReadBytes(rig.gui().GetIdentityBackupPath()), identity_of_a);

  // A's retry from its bootloader succeeds.
  a.controller.bootloader().PlanFrameFault(emulator::FrameFault::kNone, 0);
  ASSERT_NO_FATAL_FAILURE(rig.ConnectOn(line_a.slave_path()));
  ASSERT_EQ(rig.application().GetState(), TKontrolerAplikacji::kStateHeldForUpdate);
  rig.Bind();
  rig.logic().GrantWrites();
  first = rig.boxes.boxes().size();
  rig.gui().ButtonUpdateClick(nullptr);
  ASSERT_TRUE(rig.gui().IsStepTimerOn());
  ASSERT_TRUE(rig.StepUntilTheUploadEnds());
  ASSERT_EQ(rig.Texts(first), std::vector<std::string>{TranslateKey("1031_3")});
  ASSERT_EQ(&a.controller.firmware(), &a.new_firmware);

  // A on firmware 8.9: the factory settings, lambda-probe kind 4, the notice.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Texts().size() == first + 2; }));
  EXPECT_EQ(rig.Texts().back(), TranslateKey("1829"));
  EXPECT_EQ(a.new_firmware.CountRequests(emulator::vexo2::kCmdFactorySettings), 1u);
  EXPECT_FALSE(fs::exists(rig.gui().GetIdentityBackupPath()));
  ASSERT_TRUE(rig.RunUntil([&] { return a.LambdaKindWritten(); }));
  EXPECT_EQ(b.CountRequests(emulator::vexo2::kCmdFactorySettings), 0u);
  EXPECT_EQ(b.CountRequests(emulator::vexo2::kCmdSettingsBlock), 0u);
  EXPECT_EQ(b.GetSettings(), settings_of_b);
}

INSTANTIATE_TEST_SUITE_P(Answers, PtyPendingFactoryRestore,
                         ::testing::Values(OtherBackupCase{"No", {vexo::message_box::kIdNo}, {"1031_8"}},
                                           OtherBackupCase{"YesThenCancel",
                                                           {vexo::message_box::kIdYes, vexo::message_box::kIdCancel},
                                                           {"1031_8", "1031_5"}}),
                         [](const ::testing::TestParamInfo<OtherBackupCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace app_test
