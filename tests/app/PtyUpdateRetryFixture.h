#pragma once

// Two cars of the same model on two pseudo-terminals, for the controller
// updates around one that does not end as planned: car A, whose update
// takes it into its bootloader and restarts it into firmware 3.1 after its
// last segment, and car B, the same model with another serial number. The
// update window's rig starts on A's line.
#include <gtest/gtest.h>

#include <QCoreApplication>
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
#include "emulator/FirmwareBootloader.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/UpdatableController.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "support/EmulatedFirmware.h"
#include "support/FileBytes.h"
#include "support/FirmwarePackage.h"
#include "support/WaitUntil.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"

namespace app_test {

inline constexpr std::size_t kSegments = 3;
// Car B's serial number differs from A's (12 34 56 78 9A BC) in its first
// byte.
inline constexpr std::uint8_t kSerialOfB = 0x21;
inline const std::string kSerialTextOfB = "213456789ABC";

// The backups on disk, byte for byte.
struct Backups {
  std::vector<std::uint8_t> settings;
  std::vector<std::uint8_t> identity;
  bool operator==(const Backups&) const = default;
};

inline void PrintTo(const Backups& backups, std::ostream* os) {
  *os << "settings backup of " << backups.settings.size() << " bytes, identity backup of " << backups.identity.size()
      << " bytes";
}

class PtyUpdateRetry : public ::testing::Test {
 protected:
  void SetUp() override {
    UpdateWindowRig::GiveIdentity(a_.firmware());
    UpdateWindowRig::GiveIdentity(a_.bootloader());
    UpdateWindowRig::GiveIdentity(b_);
    b_.SetImageByte(emulator::vexo2::kSerialNumberOffset, kSerialOfB);
    // Ignition on, engine stopped (live frame byte 1).
    a_.firmware().SetLiveFrameByte(1, 0x01);
    b_.SetLiveFrameByte(1, 0x01);
    a_.PlanRestartAfter(kSegments, 3, 1);
    loop_a_.Start();
    loop_b_.Start();
    ASSERT_NO_FATAL_FAILURE(
        rig_.WritePackage(UpdateWindowRig::kModel, 3, 1, testing_support::SegmentImage(kSegments, 4)));
    ASSERT_NO_FATAL_FAILURE(rig_.Open(line_a_.slave_path()));
  }

  TGuiAktualizacjaSter& gui() { return rig_.gui(); }
  Backups OnDisk() {
    return {testing_support::ReadBytes(gui().GetSettingsBackupPath()),
            testing_support::ReadBytes(gui().GetIdentityBackupPath())};
  }

  // A's first update, with `answer` to the backup question, fails from its
  // second segment on: A stays in its bootloader, the backups stay.
  void FailFirstAttemptOfA(int answer) {
    a_.bootloader().PlanFrameFault(emulator::FrameFault::kWrongAck, 1, -1);
    ASSERT_NO_FATAL_FAILURE(UpdateA(answer, "1031_4"));
    ASSERT_TRUE(a_.IsInBootloader());
    ASSERT_EQ(a_.bootloader().CountStoredFrames(), 1u);
    ASSERT_TRUE(std::filesystem::exists(gui().GetIdentityBackupPath()));
  }

  // A's update, running its firmware, with `answer` to the backup question,
  // runs to its end, whose message is `result`.
  void UpdateA(int answer, const char* result) {
    ASSERT_TRUE(rig_.WaitForEngineState());
    const std::size_t first = rig_.boxes.boxes().size();
    ASSERT_NO_FATAL_FAILURE(rig_.RunUpdate({answer}));
    ASSERT_EQ(rig_.Texts(first), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey(result)}));
  }

  // The tool on A's line again: only A's bootloader answers, the
  // application holds it for an update and the window takes it.
  void HoldA() {
    rig_.ConnectOn(line_a_.slave_path());
    ASSERT_EQ(rig_.application().GetState(), TKontrolerAplikacji::kStateHeldForUpdate);
    rig_.Bind();
    ASSERT_EQ(gui().GetReader().GetCount(), 1);
    ASSERT_TRUE(rig_.logic().IsBootloaderLink());
    rig_.logic().GrantWrites();
    rig_.window->show();
  }

  // A's retry runs to its end, which the bootloader's plan decides.
  void RetryA(const std::vector<int>& answers) {
    for (const int answer : answers) rig_.boxes.QueueAnswer(answer);
    gui().ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui().IsStepTimerOn());
    ASSERT_TRUE(rig_.StepUntilTheUploadEnds());
  }

  // The tool on B's line: B connects, and the window has had its look at
  // it and at many of its live frames since.
  void ConnectB() {
    rig_.ConnectOn(line_b_.slave_path());
    ASSERT_NO_FATAL_FAILURE(WaitForB());
  }
  // The tool on B's line runs until B is connected and the window has had
  // its look at it and at many of its live frames since.
  void WaitForB() {
    ASSERT_TRUE(rig_.RunUntil([&] {
      return rig_.application().GetVirtualVexo() && rig_.application().GetVirtualVexo()->IsConnected() &&
             rig_.logic().GetSerialNumberText() == kSerialTextOfB;
    }));
    const std::size_t frames = b_.CountRequests(emulator::vexo2::kCmdLiveFrame);
    ASSERT_TRUE(rig_.RunUntil([&] { return b_.CountRequests(emulator::vexo2::kCmdLiveFrame) >= frames + 5; }));
  }

  // A's update with a settings backup, started from the shown window and
  // stepped until A has acknowledged every segment: the upload winds down
  // from here.
  void UpdateAUntilEverySegmentIsAcknowledged() {
    ASSERT_TRUE(rig_.WaitForEngineState());
    rig_.logic().GrantWrites();
    rig_.boxes.QueueAnswer(vexo::message_box::kIdYes);
    rig_.window->show();
    gui().ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui().IsStepTimerOn());
    TKontrolerVexo_v2& logic = rig_.logic();
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          QCoreApplication::processEvents();
          gui().OnStepTimer(nullptr);
          return logic.GetFirmwareUploadState() == TKontrolerVexo_v2::UploadState::kFinishing;
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(logic.IsFirmwareUploadOk());
    ASSERT_EQ(static_cast<int>(logic.GetFirmwareUploadProgress()), 100);
  }

  // A's installer moved the switch-over speed before A's update: the
  // settings A holds then.
  emulator::Bytes ChangeSettingsOfA() {
    const emulator::Bytes factory = a_.firmware().GetFactorySettings();
    rig_.RaiseSwitchRpm();
    EXPECT_TRUE(rig_.ProcessUntil([&] { return a_.firmware().GetSettings() != factory; }));
    return a_.firmware().GetSettings();
  }

  // No settings of any kind reached B.
  void ExpectNothingWrittenInto(const emulator::Bytes& settings_of_b) {
    EXPECT_EQ(b_.CountRequests(emulator::vexo2::kCmdFactorySettings), 0u);
    EXPECT_EQ(b_.CountRequests(emulator::vexo2::kCmdSettingsBlock), 0u);
    EXPECT_EQ(b_.GetSettings(), settings_of_b);
  }

  emulator::PseudoTerminal line_a_;
  emulator::PseudoTerminal line_b_;
  emulator::UpdatableController a_;
  emulator::Vexo2Controller b_;
  emulator::EmulatorLoop loop_a_{line_a_, a_};
  emulator::EmulatorLoop loop_b_{line_b_, b_};
  // Gone before the loops stop.
  UpdateWindowRig rig_;
};

}  // namespace app_test
