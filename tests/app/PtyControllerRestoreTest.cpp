// The restore after a controller update, in real time over
// pseudo-terminals, at the moments around an upload's end that do not go
// as planned: the program ended while the upload winds down after its last
// segment, a restore cut off after the controller's factory command (the
// link lost, or the program ended), another car connecting before the
// updated one, a program ended while the notice to check the settings is
// open, a record of the completed upload that is not whole. Whatever
// happens, the updated controller gets its settings back, or its factory
// settings with what its new firmware needs, at its next connection, and
// no other car gets anything.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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
#include "emulator/Fault.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Layout.h"
#include "platform/clock/Clock.h"
#include "support/FileBytes.h"
#include "support/FirmwarePackage.h"
#include "support/FixedWallClock.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBoxSink.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using State = TKontrolerVexo_v2::UploadState;

// The day of the tests' backups.
platform::LocalDateTime BackupDay() {
  return vexo::DecodeDateTime(vexo::EncodeDateTime(2026, 12, 17, 10, 0, 0, 0));
}
constexpr double kTwoHours = 2 * 60 * 60;

class PtyRestore : public PtyUpdateRetry {
 protected:
  // Neither backup nor the record of a completed upload is left.
  bool RestoreDone() {
    return !fs::exists(gui().GetIdentityBackupPath()) && !fs::exists(gui().GetSettingsBackupPath()) &&
           !fs::exists(gui().GetUploadCompletedPath());
  }

  testing_support::FixedWallClock wall_{BackupDay()};
};

class PtyEndedDuringTheWindDown : public PtyRestore, public ::testing::WithParamInterface<platform::Tick> {};

// A has acknowledged its last segment; the upload winds down for two
// seconds before it ends, and the program ends (as when killed) that long
// after the acknowledgement. Started again two hours after the backup, with
// A restarted into its new firmware: A gets its settings back byte for byte
// as if the program had run on.
TEST_P(PtyEndedDuringTheWindDown, TheControllerGetsItsSettingsBackAfterARestart) {
  const emulator::Bytes settings_of_a = ChangeSettingsOfA();
  ASSERT_NO_FATAL_FAILURE(UpdateAUntilEverySegmentIsAcknowledged());
  const platform::Tick acknowledged = platform::GetTickCount();
  {
    // The line is quiet while the upload winds down: only the wind-down's
    // time passes, on a clock of the test's own.
    testing_support::ScopedManualClock clock(acknowledged);
    clock.Advance(GetParam());
    gui().OnStepTimer(nullptr);
    ASSERT_EQ(rig_.logic().GetFirmwareUploadState(), State::kFinishing);
  }
  ASSERT_EQ(a_.CountRestarts(), 1u);

  wall_.AdvanceSeconds(kTwoHours);
  ASSERT_NO_FATAL_FAILURE(rig_.Restart(line_a_.slave_path()));
  ASSERT_TRUE(rig_.RunUntil([&] { return RestoreDone(); }));
  EXPECT_EQ(a_.firmware().GetSettings(), settings_of_a);
}

INSTANTIATE_TEST_SUITE_P(MillisecondsAfterTheLastAcknowledgement, PtyEndedDuringTheWindDown,
                         ::testing::Values(platform::Tick{300}, platform::Tick{1900}),
                         [](const ::testing::TestParamInfo<platform::Tick>& info) {
                           return std::to_string(info.param);
                         });

// How A's restore after its completed update is cut off.
struct CutCase {
  const char* name;
  // What the line does to the restore.
  emulator::Fault fault;
  // The program is ended right after the controller took the factory
  // command, rather than losing the link.
  bool program_ended;
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

const CutCase kCutCases[] = {
    // The settings block never reaches A: the link is lost after the
    // factory command.
    {"LinkLostAfterTheFactoryCommand", emulator::Fault::Silence().ForCommand(emulator::vexo2::kCmdSettingsBlock),
     false},
    // A resets to its factory settings and its answer never gets through.
    {"LinkLostDuringTheFactoryCommand",
     emulator::Fault::DropMidFrame().ForCommand(emulator::vexo2::kCmdFactorySettings), false},
    {"ProgramEndedAfterTheFactoryCommand", emulator::Fault::Silence().ForCommand(emulator::vexo2::kCmdSettingsBlock),
     true},
};

class PtyCutOffRestore : public PtyRestore, public ::testing::WithParamInterface<CutCase> {};

// A's update completed; its restore, two hours after the backup, is cut
// off after the factory command, which may have left A on its factory
// settings. At A's next connection (connected again, or the program
// started again) the restore is made again and A gets its settings back.
// A lost link is told, besides the lost connection itself.
TEST_P(PtyCutOffRestore, IsMadeAgainAtTheNextConnectionOfThatController) {
  const CutCase& c = GetParam();
  const emulator::Bytes settings_of_a = ChangeSettingsOfA();
  ASSERT_NO_FATAL_FAILURE(UpdateA(vexo::message_box::kIdYes, "1031_3"));
  wall_.AdvanceSeconds(kTwoHours);
  a_.firmware().SetFault(c.fault);
  const std::size_t first = rig_.boxes.boxes().size();

  if (c.program_ended) {
    ASSERT_TRUE(rig_.RunUntil([&] { return a_.firmware().CountRequests(emulator::vexo2::kCmdFactorySettings) == 1; }));
    // Ended before the settings block was answered; the line heals.
    rig_.Close();
    a_.firmware().ClearFault();
    ASSERT_NO_FATAL_FAILURE(rig_.Restart(line_a_.slave_path()));
  } else {
    ASSERT_TRUE(rig_.RunUntil([&] { return rig_.Texts(first).size() >= 2; }));
    EXPECT_EQ(rig_.Texts(first), (std::vector<std::string>{TranslateKey("801"), TranslateKey("1031_9")}));
    // The installer connects again.
    a_.firmware().ClearFault();
    rig_.ConnectOn(line_a_.slave_path());
  }
  ASSERT_NE(a_.firmware().GetSettings(), settings_of_a);
  ASSERT_TRUE(rig_.RunUntil([&] { return RestoreDone(); }));
  EXPECT_EQ(a_.firmware().GetSettings(), settings_of_a);
}

INSTANTIATE_TEST_SUITE_P(Cuts, PtyCutOffRestore, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// What happens to the program between A's completed upload and B's
// connection.
enum class BeforeB { kProgramRuns, kProgramRestarted };

void PrintTo(BeforeB before, std::ostream* os) {
  *os << (before == BeforeB::kProgramRuns ? "ProgramRuns" : "ProgramRestarted");
}

class PtyOtherCarFirst : public PtyRestore, public ::testing::WithParamInterface<BeforeB> {};

// A's update completed two hours after the backup; car B connects before
// A answers again. B gets nothing and the backups and the record stay as
// they are; A, connected later, gets its settings back.
TEST_P(PtyOtherCarFirst, LeavesTheRestoreForTheUpdatedController) {
  const emulator::Bytes settings_of_a = ChangeSettingsOfA();
  ASSERT_NO_FATAL_FAILURE(UpdateA(vexo::message_box::kIdYes, "1031_3"));
  const Backups of_a = OnDisk();
  const std::vector<std::uint8_t> record = testing_support::ReadBytes(gui().GetUploadCompletedPath());
  ASSERT_FALSE(record.empty());
  wall_.AdvanceSeconds(kTwoHours);

  const emulator::Bytes settings_of_b = b_.GetSettings();
  if (GetParam() == BeforeB::kProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(ConnectB());
  } else {
    ASSERT_NO_FATAL_FAILURE(rig_.Restart(line_b_.slave_path()));
    ASSERT_NO_FATAL_FAILURE(WaitForB());
  }
  ExpectNothingWrittenInto(settings_of_b);
  EXPECT_EQ(OnDisk(), of_a);
  EXPECT_EQ(testing_support::ReadBytes(gui().GetUploadCompletedPath()), record);

  rig_.ConnectOn(line_a_.slave_path());
  ASSERT_TRUE(rig_.RunUntil([&] { return RestoreDone(); }));
  EXPECT_EQ(a_.firmware().GetSettings(), settings_of_a);
  ExpectNothingWrittenInto(settings_of_b);
}

INSTANTIATE_TEST_SUITE_P(Program, PtyOtherCarFirst,
                         ::testing::Values(BeforeB::kProgramRuns, BeforeB::kProgramRestarted),
                         [](const ::testing::TestParamInfo<BeforeB>& info) {
                           return info.param == BeforeB::kProgramRuns ? "ProgramRuns" : "ProgramRestarted";
                         });

// A's update completed, and what the record says beside the backups was
// cut short (the drive pulled while it was written). Started again two
// hours after the backup, the program writes A's settings backup back and
// tells the installer which file it could not read whole.
TEST_F(PtyRestore, ARecordCutShortRestoresTheSettingsBackupAndSaysWhatItCouldNotRead) {
  const emulator::Bytes settings_of_a = ChangeSettingsOfA();
  ASSERT_NO_FATAL_FAILURE(UpdateA(vexo::message_box::kIdYes, "1031_3"));
  std::vector<std::uint8_t> record = testing_support::ReadBytes(gui().GetUploadCompletedPath());
  // The time of the record and half of its first version.
  ASSERT_GT(record.size(), 10u);
  record.resize(10);
  testing_support::WriteBytes(gui().GetUploadCompletedPath(), record);

  wall_.AdvanceSeconds(kTwoHours);
  ASSERT_NO_FATAL_FAILURE(rig_.Restart(line_a_.slave_path()));
  const std::size_t first = rig_.boxes.boxes().size();
  ASSERT_TRUE(rig_.RunUntil([&] { return RestoreDone(); }));
  EXPECT_EQ(a_.firmware().GetSettings(), settings_of_a);
  std::string told = TranslateKey("1031_10");
  told.replace(told.find("%s"), 2, gui().GetUploadCompletedPath());
  EXPECT_EQ(rig_.Texts(first), std::vector<std::string>{told});
}

// Firmware 7 to 8 without a settings backup: at the connection after the
// upload the controller gets its factory settings and lambda-probe kind 4,
// and the notice to check the settings opens. The program is ended while
// it is open: the controller has its lambda-probe kind all the same, at
// once or once the program is started again.
TEST(PtyLambdaFixAndNotice, AProgramEndedWhileTheNoticeIsOpenStillGetsTheLambdaKindIntoTheController) {
  emulator::PseudoTerminal terminal;
  SevenToEightController premium(kSegments);
  emulator::EmulatorLoop loop(terminal, premium.controller);
  loop.Start();

  UpdateWindowRig rig;
  ASSERT_NO_FATAL_FAILURE(UpdateSevenToEightWithoutBackup(rig, terminal.slave_path(), kSegments));
  ASSERT_EQ(rig.Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_3")}));
  ASSERT_EQ(&premium.controller.firmware(), &premium.new_firmware);

  std::optional<bool> fixed_while_open;
  rig.boxes.while_open = [&](const testing_support::ScriptedMessageBoxSink::Box& box) {
    if (box.text == TranslateKey("1829")) fixed_while_open = premium.LambdaKindWritten();
  };
  ASSERT_TRUE(rig.RunUntil([&] { return fixed_while_open.has_value(); }));
  rig.boxes.while_open = nullptr;
  EXPECT_EQ(premium.new_firmware.CountRequests(emulator::vexo2::kCmdFactorySettings), 1u);

  // Ended right after the notice: nothing more of this run reaches the
  // controller.
  rig.Close();
  if (!*fixed_while_open) {
    ASSERT_NO_FATAL_FAILURE(rig.Restart(terminal.slave_path()));
    ASSERT_TRUE(rig.RunUntil([&] { return premium.LambdaKindWritten(); }));
  }
  EXPECT_TRUE(premium.LambdaKindWritten());
}

}  // namespace
}  // namespace app_test
