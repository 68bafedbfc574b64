// A whole firmware upload in real time over a pseudo-terminal: the real
// RS-232 port with its termios line and worker thread, the application
// controller finding a controller held in its bootloader, and the emulated
// bootloader on the master side taking the image.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ApplicationRig.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/FirmwareBootloader.h"
#include "emulator/PseudoTerminal.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;

// The bootloader's controller model (a VEXO-725 plus), which the image must
// be made for.
constexpr std::uint8_t kModelCode = 3;
constexpr std::size_t kRecordModelByte = 9;
// Two segments of 272 bytes keep the run short.
constexpr std::size_t kSegments = 2;

std::vector<std::uint8_t> MakeImage() {
  std::vector<std::uint8_t> image(kSegments * 272);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 13);
  return image;
}

TEST(PtyFirmwareUpload, AWholeImageReachesTheBootloader) {
  emulator::PseudoTerminal terminal;
  emulator::FirmwareBootloader bootloader;
  emulator::Bytes record = bootloader.GetRecord();
  record[kRecordModelByte] = kModelCode;
  bootloader.SetRecord(record);
  emulator::EmulatorLoop loop(terminal, bootloader);
  loop.Start();

  // Timers on a clock of their own that stands still; the link and the
  // upload run on the real clock.
  testing_support::ManualClock timerClock;
  testing_support::ManualTimerScheduler timers(timerClock);
  testing_support::TempDir folder;
  const std::string language = folder.File("English.lng");
  std::ofstream(language) << "801=No controller\n";
  boost::shared_ptr<testing_support::RecordingErrorSink> errors(new testing_support::RecordingErrorSink);
  testing_support::ScriptedMessageBoxSink errorBoxes;
  std::string instanceName;
  int keepAwake = 0;
  vexo::ISystemPower::PowerHandler power;
  Strings log;

  TKontrolerAplikacji::Services services;
  services.portRS232.reset(new TCommPort_RS232(errors));
  services.portFTDI.reset(new TCommPort_FTDI(errors, std::make_unique<EmulatedFtdiAdapters>()));
  services.initializer.reset(new TInicjalizatorWersji());
  services.singleInstance = std::make_unique<ScriptedSingleInstance>(true, &instanceName);
  services.power = std::make_unique<ScriptedSystemPower>(&keepAwake, &power);
  services.processPendingEvents = [] {};
  services.messageBoxes = &errorBoxes;
  auto* brand = new testing_support::RecordingBrandController(&log);
  brand->languageFile = language;
  SetKontrolerAplikacjiMarki(brand);
  auto application = std::make_unique<TKontrolerAplikacji>(std::move(services));
  EventLog events(log);
  events.Subscribe(*application);

  ASSERT_EQ(application->StartAplikacji(), TKontrolerAplikacji::StartResult::kRun);
  log.clear();
  application->GetPortRS232()->SelectDevice(terminal.slave_path());
  application->Connect();
  application->Process(nullptr);
  ASSERT_THAT(log, ElementsAre("Connecting", "Bootloader", "ShowControllerUpdate"));
  ASSERT_EQ(application->GetState(), TKontrolerAplikacji::kStateHeldForUpdate);

  // What the update window does with the model it was handed.
  const boost::shared_ptr<TVexo_v2> model = application->GetVirtualVexo();
  TKontrolerVexo_v2& logic = *model->GetKontroler();
  logic.SetUpdateMode();
  logic.GrantWrites();
  const std::vector<std::uint8_t> image = MakeImage();
  logic.StartFirmwareUpload(kModelCode, image);
  ASSERT_TRUE(logic.IsFirmwareUploadRunning());
  EXPECT_TRUE(testing_support::WaitUntil(
      [&logic] {
        logic.Process();
        return logic.IsFirmwareUploadFinished();
      },
      std::chrono::seconds(60)));

  EXPECT_TRUE(logic.IsFirmwareUploadOk());
  EXPECT_EQ(logic.GetFirmwareUploadProgress(), 100.0);
  EXPECT_EQ(bootloader.GetReceivedImage(), image);
  EXPECT_EQ(bootloader.CountStoredFrames(), kSegments);

  application->Disconnect();
  application->Process(nullptr);
  EXPECT_EQ(application->GetState(), TKontrolerAplikacji::kStateRun);
  EXPECT_FALSE(application->GetPortRS232()->IsOpen());
  EXPECT_TRUE(errorBoxes.boxes().empty());

  application.reset();
  loop.Stop();
  EXPECT_TRUE(errors->Messages().empty());
}

}  // namespace
}  // namespace app_test
