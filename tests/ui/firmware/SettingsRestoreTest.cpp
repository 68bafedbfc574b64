// The update window writing the settings backup back when the controller
// connects again after an update, on a generation-8 controller emulated on a
// pseudo-terminal: whether the backup applies (the same serial number within
// an hour of the backup; a backup the installer chose to keep for an update
// that then failed stays for the next attempt and goes into no other
// controller), and nothing written after an update that never reached the
// controller.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <boost/shared_ptr.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RecordingUpdateHost.h"
#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TranslateKey.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo8Controller.h"
#include "support/FirmwarePackage.h"
#include "support/FixedWallClock.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"
#include "ui/params/ScreenRig.h"

namespace firmware_test {
namespace {

namespace fs = std::filesystem;

// The gas switch-over speed: a setting the installer changed.
constexpr int kParSwitchRpm = 103;
constexpr int kParLambdaKind = 120;
// The firmware version bytes of the controller's memory image.
constexpr std::size_t kFirmwareMajorByte = 0;
constexpr std::size_t kFirmwareMinorByte = 1;

class SettingsRestoreTest : public ::testing::Test {
 protected:
  SettingsRestoreTest() { params_test::PrepareController(controller_); }
  void SetUp() override {
    rig_.Connect();
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
    fs::create_directories(firmware_);
    fs::create_directories(settings_);
    rig_.model->GetKontroler()->GrantWrites();
    // Ignition on, engine stopped (live frame byte 1).
    controller_.SetLiveFrameByte(1, 0x01);
    rig_.ReadLiveFrame();
    ASSERT_EQ(Value(1301), 0);
    window_ = std::make_unique<TFormAktualizacjaSter>(nullptr, host_, firmware_.string());
    window_->LangTranslator.SetLanguageFileName(params_test::EnglishFile());
    window_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { window_->Process(); };
  }
  void TearDown() override {
    rig_.screens = nullptr;
    window_.reset();
    TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  }

  TGuiAktualizacjaSter& gui() { return window_->GetGui(); }
  TKontrolerVexo_v2& logic() { return *rig_.model->GetKontroler(); }
  double Value(int number) { return rig_.Scalar(number).GetFirstValue(); }
  // A setting changed through the tool and written to the controller.
  void Set(int number, double value) {
    rig_.Scalar(number).SetFirstValue(value);
    rig_.RunUntilIdle();
  }

  // A package with one image of `major`.`minor` for this controller that the
  // controller logic refuses to send (not a whole number of segments): the
  // update ends at its first step as failed, which is all the restore needs.
  void Package(int major, int minor) {
    testing_support::ControllerEntry entry;
    entry.model = static_cast<int>(Value(45));
    entry.type = static_cast<int>(Value(46));
    entry.board = static_cast<int>(Value(47));
    entry.major = major;
    entry.minor = minor;
    entry.image.resize(2 * 272 + 100);
    ASSERT_TRUE(testing_support::WritePackage((firmware_ / "update.fpg").string(), {{"image", entry.Bytes()}}));
    window_->SetVirtualVexo(rig_.Shared());
    ASSERT_EQ(gui().GetReader().GetCount(), 1);
  }
  // Update pressed with `answer` to its backup question, run to its end.
  void Update(int answer) {
    dialogs_.sink.QueueAnswer(answer);
    gui().ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui().IsStepTimerOn());
    gui().OnStepTimer(nullptr);
    ASSERT_FALSE(gui().IsStepTimerOn());
  }
  // The tool connects to the controller again.
  void Reconnect() {
    host_.connected.Fire(nullptr);
    rig_.RunUntilIdle();
    rig_.RunUntilIdle();
  }
  void WriteIdentityBackup(double time, const std::string& serial) {
    TSerializacjaDanych identity;
    identity.WriteDouble(time);
    identity.WriteString(serial);
    identity.SaveToFile(gui().GetIdentityBackupPath());
  }
  void WriteSettingsBackup() {
    TSerializacjaDanych settings;
    ASSERT_TRUE(logic().SaveSettings(settings));
    settings.SaveToFile(gui().GetSettingsBackupPath());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : dialogs_.sink.boxes()) texts.push_back(box.text);
    return texts;
  }

  emulator::Vexo8Controller controller_{params_test::ControllerOptions<emulator::Vexo8Controller>()};
  params_test::ScreenRig<TVexo_v8, emulator::Vexo8Controller> rig_{controller_};
  params_test::LanguageKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  testing_support::TempDir folders_;
  fs::path firmware_ = folders_.path() / "Firmware";
  fs::path settings_ = folders_.path() / "Settings";
  RecordingUpdateHost host_{settings_.string() + "/"};
  std::unique_ptr<TFormAktualizacjaSter> window_;
};

TEST_F(SettingsRestoreTest, TheBackupGoesBackOnlyToTheSameControllerWithinTheHour) {
  const double now = vexo::EncodeDateTime(2026, 12, 17, 10, 0, 0, 0);
  testing_support::FixedWallClock wall(vexo::DecodeDateTime(now));
  const double minute = 1.0 / (24 * 60);
  const std::string serial = logic().GetSerialNumberText();
  ASSERT_FALSE(serial.empty());
  struct Case {
    const char* name;
    bool same_serial;
    int minutes_ago;
    // The installer answered Yes to keeping the backup of an earlier attempt
    // when the update was started again, and that update failed.
    bool kept;
    bool restored;
  };
  const Case cases[] = {
      {"same controller, 59 minutes ago", true, 59, false, true},
      {"same controller, 61 minutes ago", true, 61, false, false},
      {"another controller, a minute ago", false, 1, false, false},
      {"another controller, two hours ago, kept", false, 120, true, false},
  };
  Package(8, 10);
  const double before = Value(kParSwitchRpm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(kParSwitchRpm, before);
    WriteSettingsBackup();
    WriteIdentityBackup(now - c.minutes_ago * minute, c.same_serial ? serial : serial + "0");
    if (c.kept) {
      logic().SetBootloaderLink(true);
      Update(vexo::message_box::kIdYes);
      logic().SetBootloaderLink(false);
      ASSERT_EQ(Texts().back(), TranslateKey("1031_4"));
      // Nothing is armed by the failed update; the backups wait on disk.
      EXPECT_FALSE(gui().IsKeepBackup());
      EXPECT_TRUE(fs::exists(gui().GetSettingsBackupPath()));
      EXPECT_TRUE(fs::exists(gui().GetIdentityBackupPath()));
    }
    // The update changed the controller's settings.
    Set(kParSwitchRpm, before + 400);

    Reconnect();
    rig_.ReadImageAgain();
    EXPECT_EQ(Value(kParSwitchRpm), c.restored ? before : before + 400);
    EXPECT_NE(fs::exists(gui().GetSettingsBackupPath()), c.restored);
    EXPECT_NE(fs::exists(gui().GetIdentityBackupPath()), c.restored);
    EXPECT_FALSE(gui().IsKeepBackup());
    fs::remove(gui().GetSettingsBackupPath());
    fs::remove(gui().GetIdentityBackupPath());
  }
}

// A file that cannot be removed while this lives: bound over itself, the
// system answers that it is busy. Needs root; `why_not` says why not.
class BusyFile {
 public:
  explicit BusyFile(const fs::path& path) : path_(path) {
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) why_not = std::strerror(errno);
  }
  ~BusyFile() {
    if (why_not.empty()) ::umount2(path_.c_str(), MNT_DETACH);
  }
  BusyFile(const BusyFile&) = delete;
  BusyFile& operator=(const BusyFile&) = delete;

  std::string why_not;

 private:
  fs::path path_;
};

// The record of a completed upload lies beside the backups and cannot be
// deleted. The controller gets its backup back, and the installer is told
// which file is left; the next connection writes nothing more.
TEST_F(SettingsRestoreTest, ARecordThatCannotBeDeletedIsToldAndTheRestoreIsNotMadeAgain) {
  const double now = vexo::EncodeDateTime(2026, 12, 17, 10, 0, 0, 0);
  testing_support::FixedWallClock wall(vexo::DecodeDateTime(now));
  const double before = Value(kParSwitchRpm);
  WriteSettingsBackup();
  // Two hours ago: only the record makes the restore due.
  WriteIdentityBackup(now - 2.0 / 24, logic().GetSerialNumberText());
  TSerializacjaDanych record;
  record.WriteDouble(now);
  record.WriteInt(8);
  record.WriteInt(8);
  record.WriteByte(0);
  ASSERT_TRUE(record.SaveToFile(gui().GetUploadCompletedPath()));
  BusyFile busy(gui().GetUploadCompletedPath());
  if (!busy.why_not.empty()) GTEST_SKIP() << busy.why_not;
  // The update changed the controller's settings.
  Set(kParSwitchRpm, before + 400);

  Reconnect();
  rig_.ReadImageAgain();
  EXPECT_EQ(Value(kParSwitchRpm), before);
  std::string told = TranslateKey("1031_11");
  told.replace(told.find("%s"), 2, gui().GetUploadCompletedPath());
  EXPECT_EQ(Texts(), std::vector<std::string>{told});
  EXPECT_FALSE(fs::exists(gui().GetSettingsBackupPath()));
  EXPECT_FALSE(fs::exists(gui().GetIdentityBackupPath()));

  Set(kParSwitchRpm, before + 400);
  Reconnect();
  rig_.ReadImageAgain();
  EXPECT_EQ(Value(kParSwitchRpm), before + 400);
  EXPECT_EQ(Texts(), std::vector<std::string>{told});
}

// An update to firmware 8 that the controller logic refuses, on a controller
// running firmware 7 whose settings the installer changed: nothing reached
// the controller, so the next connection writes nothing into it: neither
// the factory settings nor the lambda-probe kind the new firmware would
// need, and no notice.
TEST_F(SettingsRestoreTest, ARefusedUpdateLeavesTheControllersSettingsAsTheyWere) {
  controller_.SetImageByte(kFirmwareMajorByte, 7);
  controller_.SetImageByte(kFirmwareMinorByte, 5);
  rig_.ReadImageAgain();
  ASSERT_EQ(Value(41), 7);
  Package(8, 9);
  Set(kParLambdaKind, 0);
  // Gas from 2200 rpm instead of the factory's 1800.
  ASSERT_EQ(Value(kParSwitchRpm), 1800);
  Set(kParSwitchRpm, 2200);

  Update(vexo::message_box::kIdNo);
  EXPECT_EQ(Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4")}));
  EXPECT_FALSE(fs::exists(gui().GetIdentityBackupPath()));

  Reconnect();
  rig_.ReadImageAgain();
  EXPECT_EQ(Value(41), 7);
  EXPECT_EQ(Value(kParSwitchRpm), 2200);
  EXPECT_EQ(Value(kParLambdaKind), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4")}));
}

}  // namespace
}  // namespace firmware_test
