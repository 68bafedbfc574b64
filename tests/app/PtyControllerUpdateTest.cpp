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
#include <filesystem>
#include <memory>
#include <ostream>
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
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "support/EmulatedFirmware.h"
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

// Firmware 7 to 8 without a settings backup: the image travels into the
// bootloader of a generation-7 controller running firmware 7.5, which comes
// back as a generation-8 controller running 8.9. At the next connection the
// tool writes the factory settings into it (the installer's switch-over
// speed of 2200 rpm gives way to the factory's 1800), sets the lambda-probe
// kind the new firmware needs where it was 0, and tells the installer once
// to check the settings.
TEST(PtyControllerUpdate, FromSevenToEightWithoutABackupTheFactorySettingsGetLambdaKindFourAndANotice) {
  // A premium controller (model 6) offers every setting of generation 7.
  constexpr std::uint8_t kPremium = 6;
  constexpr std::size_t kFirmwareModelByte = 9;
  constexpr int kParLambdaKind = 120;
  // The lambda-probe kind's byte in the controller's memory.
  constexpr std::size_t kLambdaKindByte = 645;
  emulator::PseudoTerminal terminal;
  emulator::Vexo7Controller old_firmware(testing_support::kGeneration7Firmware);
  emulator::Vexo8Controller new_firmware(testing_support::kGeneration8Firmware);
  for (emulator::Vexo2Controller* firmware : {static_cast<emulator::Vexo2Controller*>(&old_firmware),
                                              static_cast<emulator::Vexo2Controller*>(&new_firmware)}) {
    firmware->SetImageByte(kFirmwareModelByte, kPremium);
    firmware->SetImageByte(kIdentityOffset, kPremium);
    // Ignition on, engine stopped.
    firmware->SetLiveFrameByte(1, 0x01);
  }
  const emulator::Bytes factory = new_firmware.GetFactorySettings();
  emulator::UpdatableController controller(old_firmware);
  controller.PlanRestartInto(new_firmware, kSegments);
  emulator::EmulatorLoop loop(terminal, controller);
  loop.Start();

  testing_support::TempDir folder;
  const fs::path firmware = folder.path() / "Firmware";
  fs::create_directories(firmware);
  fs::create_directories(folder.path() / "settings");
  testing_support::ControllerEntry entry;
  entry.model = kPremium;
  entry.type = kType;
  entry.board = kBoard;
  entry.major = 8;
  entry.minor = 9;
  entry.image = testing_support::SegmentImage(kSegments, 8);
  ASSERT_TRUE(testing_support::WritePackage((firmware / "new.fpg").string(), {{"image", entry.Bytes()}}));
  TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
  testing_support::ScriptedMessageBoxSink boxes;
  const auto texts = [&boxes] {
    std::vector<std::string> shown;
    for (const auto& box : boxes.boxes()) shown.push_back(box.text);
    return shown;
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
    const auto value = [&application](int number) {
      TAVirtualVexoScalarParam* param = nullptr;
      EXPECT_TRUE(application.GetVirtualVexo()->GetScalarParam(number, param)) << number;
      return param ? param->GetFirstValue() : -1;
    };
    ASSERT_EQ(value(41), 7);

    // Gas from 2200 rpm instead of the factory's 1800; the controller takes it.
    ASSERT_EQ(value(kParSwitchRpm), 1800);
    ASSERT_EQ(value(kParLambdaKind), 0);
    TAVirtualVexoScalarParam* rpm = nullptr;
    ASSERT_TRUE(application.GetVirtualVexo()->GetScalarParam(kParSwitchRpm, rpm));
    rpm->SetFirstValue(2200);
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      application.Process(nullptr);
      return old_firmware.GetSettings() != factory;
    }));
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      application.Process(nullptr);
      return value(1300) == 1;
    }));

    application.GetVirtualVexo()->GetKontroler()->GrantWrites();
    boxes.QueueAnswer(vexo::message_box::kIdNo);  // no settings backup
    window.show();
    gui.ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui.IsStepTimerOn());
    ASSERT_TRUE(fs::exists(gui.GetIdentityBackupPath()));
    ASSERT_FALSE(fs::exists(gui.GetSettingsBackupPath()));
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          QCoreApplication::processEvents();
          gui.OnStepTimer(nullptr);
          return !gui.IsStepTimerOn();
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(texts(), (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_3")}));
    EXPECT_EQ(controller.CountRestarts(), 1u);
    EXPECT_EQ(controller.bootloader().GetReceivedImage(), entry.image);
    ASSERT_EQ(&controller.firmware(), &new_firmware);

    // The tool connects to firmware 8.9; the window restores the factory
    // settings and tells the installer.
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          application.Process(nullptr);
          if (application.GetVirtualVexo() != bound) {
            bound = application.GetVirtualVexo();
            window.SetVirtualVexo(bound);
          }
          window.Process();
          return texts().size() == 3;
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(texts(),
              (std::vector<std::string>{TranslateKey("1031_5"), TranslateKey("1031_3"), TranslateKey("1829")}));
    EXPECT_FALSE(fs::exists(gui.GetIdentityBackupPath()));
    EXPECT_EQ(value(41), 8);
    EXPECT_EQ(new_firmware.CountRequests(emulator::vexo2::kCmdFactorySettings), 1u);
    // What the controller holds, read again: its factory settings but for
    // the lambda-probe kind, which is 4.
    ASSERT_TRUE(testing_support::WaitUntil([&] {
      application.Process(nullptr);
      window.Process();
      return new_firmware.GetImageByte(kLambdaKindByte) != factory[kLambdaKindByte - emulator::vexo2::kSettingsOffset];
    }));
    emulator::Bytes expected = factory;
    expected[kLambdaKindByte - emulator::vexo2::kSettingsOffset] = new_firmware.GetImageByte(kLambdaKindByte);
    const emulator::Bytes image = new_firmware.GetImage();
    EXPECT_EQ(emulator::Bytes(image.begin() + emulator::vexo2::kSettingsOffset, image.end()), expected);
    ASSERT_TRUE(application.GetVirtualVexo()->ReadMemoryImage());
    EXPECT_EQ(value(kParSwitchRpm), 1800);
    EXPECT_EQ(value(kParLambdaKind), 4);
    // Told once.
    for (int i = 0; i < 10; ++i) {
      application.Process(nullptr);
      window.Process();
    }
    EXPECT_EQ(texts().size(), 3u);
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
