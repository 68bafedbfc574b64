#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PtyApplication.h"
#include "UpdateWindowHost.h"
#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "core/foundation/DialogBox.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/FirmwareBootloader.h"
#include "emulator/UpdatableController.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/FirmwarePackage.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/WaitUntil.h"
#include "ui/firmware/FormAktualizacjaSter.h"
#include "ui/firmware/GuiAktualizacjaSter.h"

namespace app_test {

// The controller update window as the installer opens it, on an application
// connected over a pseudo-terminal: a firmware package in the test's own
// folder, the application started and connected, the window in English and
// bound to the connected controller, its questions and results answered and
// recorded by `boxes`. All it set up is undone when it goes, so a test
// declares it after the emulator loop it talks to.
class UpdateWindowRig {
 public:
  // The identity the tests give the emulated controller, which a package's
  // image is for: model, type and board (the type and board are those of the
  // default image), the bootloader block's record bytes 9..11 in the memory
  // image.
  static constexpr std::uint8_t kModel = 3;
  static constexpr std::uint8_t kType = 0;
  static constexpr std::uint8_t kBoard = 5;
  static constexpr std::size_t kIdentityOffset = emulator::vexo2::kBootloaderBlockOffset + 9;
  // The gas switch-over speed, a setting the installer changes before an
  // update.
  static constexpr int kParSwitchRpm = 103;

  // The emulated controller given that identity: in its firmware's memory
  // image, and in its bootloader's record.
  static void GiveIdentity(emulator::Vexo2Controller& firmware) {
    firmware.SetImageByte(kIdentityOffset, kModel);
    firmware.SetImageByte(kIdentityOffset + 1, kType);
    firmware.SetImageByte(kIdentityOffset + 2, kBoard);
  }
  static void GiveIdentity(emulator::FirmwareBootloader& bootloader) {
    emulator::Bytes record = bootloader.GetRecord();
    record[9] = kModel;
    record[10] = kType;
    record[11] = kBoard;
    bootloader.SetRecord(record);
  }

  UpdateWindowRig() {
    std::filesystem::create_directories(firmware);
    std::filesystem::create_directories(settings);
  }
  ~UpdateWindowRig() { Close(); }
  UpdateWindowRig(const UpdateWindowRig&) = delete;
  UpdateWindowRig& operator=(const UpdateWindowRig&) = delete;

  // The package the window reads: one image, firmware major.minor for the
  // controller `model`.
  void WritePackage(std::uint8_t model, int major, int minor, const std::vector<std::uint8_t>& image) {
    testing_support::ControllerEntry entry;
    entry.model = model;
    entry.type = kType;
    entry.board = kBoard;
    entry.major = major;
    entry.minor = minor;
    entry.image = image;
    ASSERT_TRUE(testing_support::WritePackage((firmware / "new.fpg").string(), {{"image", entry.Bytes()}}));
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
  }

  // The application started on `line` and connected; the window open on the
  // package folder, bound to the controller, with the package's one image.
  void Open(const std::string& line) {
    pty = std::make_unique<PtyApplication>();
    ASSERT_NO_FATAL_FAILURE(pty->Start(line));
    DialogBox.reset(new TDialogBox(boxes));
    // After the application, which sets a translator of its own.
    keys_ = std::make_unique<EnglishKeys>();
    application().Connect();
    application().Process(nullptr);
    ASSERT_TRUE(application().GetVirtualVexo() && application().GetVirtualVexo()->IsConnected());
    MakeWindow();
    Bind();
    ASSERT_EQ(gui().GetReader().GetCount(), 1);
  }

  // The program closed and started again on `line` as it starts: the window
  // made with the others before the application connects, so that it sees
  // the connection, which `Run` then carries on; the package's password set
  // again. Nothing reaches the controller before the first `Run`.
  void Restart(const std::string& line) {
    Close();
    pty = std::make_unique<PtyApplication>();
    ASSERT_NO_FATAL_FAILURE(pty->Start(line));
    DialogBox.reset(new TDialogBox(boxes));
    keys_ = std::make_unique<EnglishKeys>();
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
    MakeWindow();
    application().Connect();
  }

  // The window closed, the application disconnected and gone, the message
  // boxes and the package password as they were.
  void Close() {
    window.reset();
    bound.reset();
    host.reset();
    if (pty) {
      application().Disconnect();
      application().Process(nullptr);
    }
    keys_.reset();
    pty.reset();
    DialogBox.reset();
    TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  }

  TKontrolerAplikacji& application() { return *pty->application; }
  TGuiAktualizacjaSter& gui() { return window->GetGui(); }
  TKontrolerVexo_v2& logic() { return *application().GetVirtualVexo()->GetKontroler(); }

  // The tool moved to another line: the application lets go of the
  // controller it has and connects to whatever answers on `line`.
  void ConnectOn(const std::string& line) {
    application().Disconnect();
    application().Process(nullptr);
    application().GetPortRS232()->SelectDevice(line);
    application().Connect();
    application().Process(nullptr);
  }

  // The window bound to the application's present controller model.
  void Bind() {
    bound = application().GetVirtualVexo();
    window->SetVirtualVexo(bound);
  }

  // A parameter's value as the application holds it; -1 where it has none.
  int Value(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(application().GetVirtualVexo()->GetScalarParam(number, param)) << number;
    return param ? param->GetFirstValue() : -1;
  }
  // The installer sets a parameter; it reaches the controller as the
  // application runs.
  void SetValue(int number, int value) {
    TAVirtualVexoScalarParam* param = nullptr;
    ASSERT_TRUE(application().GetVirtualVexo()->GetScalarParam(number, param)) << number;
    param->SetFirstValue(value);
  }

  // The installer raises the gas switch-over speed by 400 rpm.
  void RaiseSwitchRpm() { SetValue(kParSwitchRpm, Value(kParSwitchRpm) + 400); }

  // The application runs until `done`.
  bool ProcessUntil(const std::function<bool()>& done) {
    return testing_support::WaitUntil([&] {
      application().Process(nullptr);
      return done();
    });
  }
  // Until the live frame has told the engine state: ignition on, engine
  // stopped.
  bool WaitForEngineState() {
    return ProcessUntil([&] {
      TAVirtualVexoScalarParam* ignition = nullptr;
      return application().GetVirtualVexo()->GetScalarParam(1300, ignition) && ignition->GetFirstValue() == 1;
    });
  }

  // One turn of the application and the window, the window following the
  // controller model the application connects to.
  void Run() {
    application().Process(nullptr);
    if (application().GetVirtualVexo() != bound) Bind();
    window->Process();
  }
  bool RunUntil(const std::function<bool()>& done) {
    return testing_support::WaitUntil(
        [&] {
          Run();
          return done();
        },
        std::chrono::seconds(60));
  }

  // An update of the connected controller started from the shown window,
  // writes granted and `answers` queued for its questions, stepped to its
  // end.
  void RunUpdate(const std::vector<int>& answers) {
    logic().GrantWrites();
    for (const int answer : answers) boxes.QueueAnswer(answer);
    window->show();
    gui().ButtonUpdateClick(nullptr);
    ASSERT_TRUE(gui().IsStepTimerOn());
    ASSERT_TRUE(StepUntilTheUploadEnds());
  }

  // The upload stepped, with the reports of answers the port posts, to its
  // end.
  bool StepUntilTheUploadEnds() {
    return testing_support::WaitUntil(
        [&] {
          QCoreApplication::processEvents();
          gui().OnStepTimer(nullptr);
          return !gui().IsStepTimerOn();
        },
        std::chrono::seconds(60));
  }

  // The texts of the message boxes shown, from box `first` on.
  std::vector<std::string> Texts(std::size_t first = 0) const {
    std::vector<std::string> texts;
    for (std::size_t i = first; i < boxes.boxes().size(); ++i) texts.push_back(boxes.boxes()[i].text);
    return texts;
  }

  testing_support::TempDir folder;
  std::filesystem::path firmware = folder.path() / "Firmware";
  std::filesystem::path settings = folder.path() / "settings";
  testing_support::ScriptedMessageBoxSink boxes;
  std::unique_ptr<PtyApplication> pty;
  std::unique_ptr<TestHost> host;
  std::unique_ptr<TFormAktualizacjaSter> window;
  boost::shared_ptr<TAVirtualVexo> bound;

 private:
  void MakeWindow() {
    host = std::make_unique<TestHost>(application(), settings.string() + "/");
    window = std::make_unique<TFormAktualizacjaSter>(nullptr, *host, firmware.string());
    window->LangTranslator.SetLanguageFileName(EnglishKeys::File());
  }

  std::unique_ptr<EnglishKeys> keys_;
};

// A premium generation-7 controller (model 6, which offers every setting of
// generation 7) running firmware 7.5, whose update brings it back as the
// same model running 8.9, after `segments` segments. Ignition on, engine
// stopped. Firmware 8 needs a lambda-probe kind other than 0, which
// generation 7 leaves at 0.
struct SevenToEightController {
  static constexpr std::uint8_t kPremium = 6;
  static constexpr std::size_t kFirmwareModelByte = 9;
  static constexpr int kParLambdaKind = 120;
  // The lambda-probe kind's byte in the controller's memory.
  static constexpr std::size_t kLambdaKindByte = 645;

  explicit SevenToEightController(std::size_t segments) {
    for (emulator::Vexo2Controller* firmware : {static_cast<emulator::Vexo2Controller*>(&old_firmware),
                                                static_cast<emulator::Vexo2Controller*>(&new_firmware)}) {
      firmware->SetImageByte(kFirmwareModelByte, kPremium);
      firmware->SetImageByte(UpdateWindowRig::kIdentityOffset, kPremium);
      firmware->SetLiveFrameByte(1, 0x01);
    }
    factory = new_firmware.GetFactorySettings();
    controller.PlanRestartInto(new_firmware, segments);
  }

  // The bootloader describes the controller as firmware 7.5's block does, as
  // after an update that failed midway.
  void DescribeOldFirmwareInTheBootloader() {
    const emulator::Bytes image = old_firmware.GetImage();
    emulator::Bytes record(
        image.begin() + emulator::vexo2::kBootloaderBlockOffset,
        image.begin() + emulator::vexo2::kBootloaderBlockOffset + emulator::vexo2::kBootloaderBlockBytes);
    record.push_back(0x00);
    controller.bootloader().SetRecord(record);
  }

  // Whether the tool has written a lambda-probe kind into firmware 8.9 other
  // than the one of its factory settings.
  bool LambdaKindWritten() const {
    return new_firmware.GetImageByte(kLambdaKindByte) != factory[kLambdaKindByte - emulator::vexo2::kSettingsOffset];
  }

  emulator::Vexo7Controller old_firmware{testing_support::kGeneration7Firmware};
  emulator::Vexo8Controller new_firmware{testing_support::kGeneration8Firmware};
  emulator::Bytes factory;
  emulator::UpdatableController controller{old_firmware};
};

// The window open on `line`, where a premium controller on firmware 7.5
// answers with lambda-probe kind 0, with a package of firmware 8.9 for it of
// `segments` segments; the controller's update without a settings backup
// run to its end, whatever that is.
inline void UpdateSevenToEightWithoutBackup(UpdateWindowRig& rig, const std::string& line, std::size_t segments) {
  ASSERT_NO_FATAL_FAILURE(
      rig.WritePackage(SevenToEightController::kPremium, 8, 9, testing_support::SegmentImage(segments, 8)));
  ASSERT_NO_FATAL_FAILURE(rig.Open(line));
  ASSERT_EQ(rig.Value(SevenToEightController::kParLambdaKind), 0);
  ASSERT_TRUE(rig.WaitForEngineState());
  ASSERT_NO_FATAL_FAILURE(rig.RunUpdate({vexo::message_box::kIdNo}));
}

}  // namespace app_test
