// A whole controller firmware update in real time over a pseudo-terminal:
// the application connected to an emulated controller, a package written
// by the test, the settings backed up before the first segment, the image
// uploaded into the controller's bootloader with its progress, the new
// firmware starting with its factory settings, and the backed-up settings
// written back when the tool connects again. An update that fails midway
// leaves the controller in its bootloader; the tool finds it there, offers
// the update again, and the retry ends with the settings restored.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PtyApplication.h"
#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/UpdatableController.h"
#include "emulator/Vexo2Layout.h"
#include "support/FirmwarePackage.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/WaitUntil.h"
#include "support/qt/ScreenChecks.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"
#include "ui/vcl/Gauge.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kModel = 3;
constexpr std::uint8_t kType = 0;
constexpr std::uint8_t kBoard = 5;
// The bootloader block's record bytes 9..11 in the memory image.
constexpr std::size_t kIdentityOffset = emulator::vexo2::kBootloaderBlockOffset + 9;
constexpr std::size_t kSegments = 3;
// The gas switch-over speed, a setting the installer changed from the
// factory value before the update.
constexpr int kParSwitchRpm = 103;

// Every translation key from the program's English language file.
class EnglishKeys final : public vexo::IKeyTranslator {
 public:
  EnglishKeys() : previous_(vexo::GetKeyTranslator()) {
    lang_.SetLanguageFileName(File());
    vexo::SetKeyTranslator(this);
  }
  ~EnglishKeys() override { vexo::SetKeyTranslator(previous_); }
  std::string Translate(const std::string& key) override { return lang_.Translate(key); }
  static std::string File() { return (testing_support::SourceDir() / "Lang" / "English.lng").string(); }

 private:
  TQZVexoLangTranslator lang_;
  vexo::IKeyTranslator* previous_;
};

// The application controller with the backups in the test's own folder.
class TestHost final : public vexo::IControllerUpdateHost {
 public:
  TestHost(TKontrolerAplikacji& application, std::string folder)
      : inner_(vexo::MakeApplicationUpdateHost(application)), folder_(std::move(folder)) {}
  void Connect() override { inner_->Connect(); }
  void Disconnect() override { inner_->Disconnect(); }
  void Pause() override { inner_->Pause(); }
  void Resume() override { inner_->Resume(); }
  bool SaveSettingsFile(const std::string& path) override { return inner_->SaveSettingsFile(path); }
  std::string GetSettingsFolder() override { return folder_; }
  int GetMaxFirmwareMajor() override { return inner_->GetMaxFirmwareMajor(); }
  TNotifyEventList* EventsConnected() override { return inner_->EventsConnected(); }
  TNotifyEventList* EventsDisconnected() override { return inner_->EventsDisconnected(); }

 private:
  std::unique_ptr<vexo::IControllerUpdateHost> inner_;
  std::string folder_;
};

TEST(PtyControllerUpdate, BackupUploadProgressAndTheSettingsRestored) {
  emulator::PseudoTerminal terminal;
  emulator::UpdatableController controller;
  controller.firmware().SetImageByte(kIdentityOffset, kModel);
  controller.firmware().SetImageByte(kIdentityOffset + 1, kType);
  controller.firmware().SetImageByte(kIdentityOffset + 2, kBoard);
  // Ignition on, engine stopped (live frame byte 1).
  controller.firmware().SetLiveFrameByte(1, 0x01);
  controller.PlanRestartAfter(kSegments, 3, 1);
  emulator::EmulatorLoop loop(terminal, controller);
  loop.Start();

  testing_support::TempDir folder;
  const fs::path firmware = folder.path() / "Firmware";
  fs::create_directories(firmware);
  testing_support::ControllerEntry entry;
  entry.model = kModel;
  entry.type = kType;
  entry.board = kBoard;
  entry.major = 3;
  entry.minor = 1;
  entry.image = testing_support::SegmentImage(kSegments, 5);
  ASSERT_TRUE(testing_support::WritePackage((firmware / "new.fpg").string(), {{"image", entry.Bytes()}}));
  TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);

  testing_support::ScriptedMessageBoxSink boxes;

  {
    PtyApplication rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start(terminal.slave_path()));
    // The window's questions and results, answered by the test.
    DialogBox.reset(new TDialogBox(boxes));
    EnglishKeys keys;
    TKontrolerAplikacji& application = *rig.application;
    application.Connect();
    application.Process(nullptr);
    ASSERT_TRUE(application.GetVirtualVexo() && application.GetVirtualVexo()->IsConnected());
    TestHost host(application, (folder.path() / "settings").string() + "/");
    fs::create_directories(folder.path() / "settings");
    TFormAktualizacjaSter window(nullptr, host, firmware.string());
    window.LangTranslator.SetLanguageFileName(EnglishKeys::File());
    boost::shared_ptr<TAVirtualVexo> bound = application.GetVirtualVexo();
    window.SetVirtualVexo(bound);
    TGuiAktualizacjaSter& gui = window.GetGui();
    ASSERT_EQ(gui.GetReader().GetCount(), 1);
    EXPECT_EQ(gui.GetPackageText(3, 1), "3.1");

    // The installer changes a setting; the controller takes it.
    TAVirtualVexoScalarParam* rpm = nullptr;
    ASSERT_TRUE(application.GetVirtualVexo()->GetScalarParam(kParSwitchRpm, rpm));
    const emulator::Bytes factory = controller.firmware().GetFactorySettings();
    rpm->SetFirstValue(rpm->GetFirstValue() + 400);
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      application.Process(nullptr);
      return controller.firmware().GetSettings() != factory;
    }));
    const emulator::Bytes before = controller.firmware().GetSettings();

    TKontrolerVexo_v2& logic = *application.GetVirtualVexo()->GetKontroler();
    logic.GrantWrites();
    boxes.QueueAnswer(vexo::message_box::kIdYes);  // back the settings up
    window.show();
    // The engine state is read with the live frame.
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      application.Process(nullptr);
      TAVirtualVexoScalarParam* engine = nullptr;
      return application.GetVirtualVexo()->GetScalarParam(1300, engine) && engine->GetFirstValue() == 1;
    }));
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
    EXPECT_EQ(controller.bootloader().GetReceivedImage(), entry.image);
    EXPECT_EQ(controller.CountRestarts(), 1u);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.last().text, TranslateKey("1031_3"));
    // The progress rose step by step to the last segment.
    ASSERT_GE(progress.size(), 3u);
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_EQ(progress.back(), 100);
    // The new firmware came up with its factory settings.
    EXPECT_EQ(controller.firmware().GetSettings(), factory);

    // The tool connects again; the screens get the new model and the window
    // writes the backed-up settings back.
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          application.Process(nullptr);
          if (application.GetVirtualVexo() != bound) {
            bound = application.GetVirtualVexo();
            window.SetVirtualVexo(bound);
          }
          window.Process();
          return !fs::exists(gui.GetIdentityBackupPath()) && !fs::exists(gui.GetSettingsBackupPath());
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(controller.firmware().GetSettings(), before);
    EXPECT_EQ(gui.GetInfoText(3, 1), "3.1");
    EXPECT_FALSE(gui.IsKeepBackup());
    window.hide();

    application.Disconnect();
    application.Process(nullptr);
  }
  DialogBox.reset();
  TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  loop.Stop();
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
  controller.firmware().SetImageByte(kIdentityOffset, kModel);
  controller.firmware().SetImageByte(kIdentityOffset + 1, kType);
  controller.firmware().SetImageByte(kIdentityOffset + 2, kBoard);
  // The bootloader describes the same controller as its firmware.
  emulator::Bytes record = controller.bootloader().GetRecord();
  record[9] = kModel;
  record[10] = kType;
  record[11] = kBoard;
  controller.bootloader().SetRecord(record);
  controller.firmware().SetLiveFrameByte(1, 0x01);
  controller.PlanRestartAfter(kSegments, 3, 1);
  // The first attempt goes wrong from its second segment on.
  controller.bootloader().PlanFrameFault(GetParam().fault, 1, -1);
  emulator::EmulatorLoop loop(terminal, controller);
  loop.Start();

  testing_support::TempDir folder;
  const fs::path firmware = folder.path() / "Firmware";
  fs::create_directories(firmware);
  fs::create_directories(folder.path() / "settings");
  testing_support::ControllerEntry entry;
  entry.model = kModel;
  entry.type = kType;
  entry.board = kBoard;
  entry.major = 3;
  entry.minor = 1;
  entry.image = testing_support::SegmentImage(kSegments, 9);
  ASSERT_TRUE(testing_support::WritePackage((firmware / "new.fpg").string(), {{"image", entry.Bytes()}}));
  TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
  testing_support::ScriptedMessageBoxSink boxes;
  const auto texts_from = [&boxes](std::size_t first) {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < boxes.boxes().size(); ++i) texts.push_back(boxes.boxes()[i].text);
    return texts;
  };

  {
    PtyApplication rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start(terminal.slave_path()));
    DialogBox.reset(new TDialogBox(boxes));
    EnglishKeys keys;
    TKontrolerAplikacji& application = *rig.application;
    application.Connect();
    application.Process(nullptr);
    ASSERT_TRUE(application.GetVirtualVexo() && application.GetVirtualVexo()->IsConnected());
    TestHost host(application, (folder.path() / "settings").string() + "/");
    TFormAktualizacjaSter window(nullptr, host, firmware.string());
    window.LangTranslator.SetLanguageFileName(EnglishKeys::File());
    boost::shared_ptr<TAVirtualVexo> bound = application.GetVirtualVexo();
    window.SetVirtualVexo(bound);
    TGuiAktualizacjaSter& gui = window.GetGui();
    ASSERT_EQ(gui.GetReader().GetCount(), 1);

    // A setting the installer changed, which the update must not lose.
    TAVirtualVexoScalarParam* rpm = nullptr;
    ASSERT_TRUE(application.GetVirtualVexo()->GetScalarParam(kParSwitchRpm, rpm));
    const emulator::Bytes factory = controller.firmware().GetFactorySettings();
    rpm->SetFirstValue(rpm->GetFirstValue() + 400);
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      application.Process(nullptr);
      return controller.firmware().GetSettings() != factory;
    }));
    const emulator::Bytes before = controller.firmware().GetSettings();
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      application.Process(nullptr);
      TAVirtualVexoScalarParam* ignition = nullptr;
      return application.GetVirtualVexo()->GetScalarParam(1300, ignition) && ignition->GetFirstValue() == 1;
    }));

    // The first attempt: settings backed up, the upload fails midway.
    application.GetVirtualVexo()->GetKontroler()->GrantWrites();
    boxes.QueueAnswer(vexo::message_box::kIdYes);
    window.show();
    std::size_t first_box = boxes.boxes().size();
    gui.ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui.IsStepTimerOn());
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          gui.OnStepTimer(nullptr);
          return !gui.IsStepTimerOn();
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(texts_from(first_box), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_4")}));
    EXPECT_TRUE(controller.IsInBootloader());
    EXPECT_EQ(controller.CountRestarts(), 0u);
    EXPECT_EQ(controller.bootloader().CountStoredFrames(), 1u);
    EXPECT_TRUE(fs::exists(gui.GetSettingsBackupPath()));
    EXPECT_TRUE(fs::exists(gui.GetIdentityBackupPath()));

    // The installer connects again: only the bootloader answers, and the
    // program holds it for an update and shows the update window with it.
    rig.log.clear();
    application.Connect();
    application.Process(nullptr);
    ASSERT_EQ(application.GetState(), TKontrolerAplikacji::kStateHeldForUpdate);
    EXPECT_NE(std::find(rig.log.begin(), rig.log.end(), "ShowControllerUpdate"), rig.log.end());
    bound = application.GetVirtualVexo();
    window.SetVirtualVexo(bound);
    ASSERT_EQ(gui.GetReader().GetCount(), 1);
    TKontrolerVexo_v2& held = *application.GetVirtualVexo()->GetKontroler();
    ASSERT_TRUE(held.IsBootloaderLink());
    held.GrantWrites();

    // The retry: the backup of the first attempt is offered for restoring.
    controller.bootloader().PlanFrameFault(emulator::FrameFault::kNone, 0);
    boxes.QueueAnswer(vexo::message_box::kIdYes);
    first_box = boxes.boxes().size();
    gui.ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui.IsStepTimerOn());
    EXPECT_EQ(texts_from(first_box), std::vector<std::string>{TranslateKey("1031_6")});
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
    EXPECT_EQ(texts_from(first_box), (std::vector<std::string>{TranslateKey("1031_6"), TranslateKey("1031_3")}));
    EXPECT_EQ(controller.bootloader().GetReceivedImage(), entry.image);
    EXPECT_EQ(controller.CountRestarts(), 1u);

    // The new firmware starts with its factory settings; the tool connects
    // and writes the settings of the first attempt's backup back.
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          application.Process(nullptr);
          if (application.GetVirtualVexo() != bound) {
            bound = application.GetVirtualVexo();
            window.SetVirtualVexo(bound);
          }
          window.Process();
          return !fs::exists(gui.GetIdentityBackupPath()) && !fs::exists(gui.GetSettingsBackupPath());
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(controller.firmware().GetSettings(), before);
    EXPECT_FALSE(gui.IsKeepBackup());
    window.hide();

    application.Disconnect();
    application.Process(nullptr);
  }
  DialogBox.reset();
  TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  loop.Stop();
}

INSTANTIATE_TEST_SUITE_P(Faults, PtyFailedUpdate,
                         ::testing::Values(MidwayFault{"refused", emulator::FrameFault::kWrongAck},
                                           MidwayFault{"silent", emulator::FrameFault::kSilence}),
                         [](const ::testing::TestParamInfo<MidwayFault>& info) { return info.param.name; });

}  // namespace
}  // namespace app_test
