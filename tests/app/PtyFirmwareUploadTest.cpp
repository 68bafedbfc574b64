// A whole firmware upload in real time over a pseudo-terminal: the real
// RS-232 port with its termios line and worker thread, the application
// controller finding a controller held in its bootloader, and the emulated
// bootloader on the master side taking the image.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PtyApplication.h"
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
constexpr std::size_t kUploadSegments = 2;

std::vector<std::uint8_t> MakeImage() {
  std::vector<std::uint8_t> image(kUploadSegments * 272);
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

  PtyApplication rig;
  ASSERT_NO_FATAL_FAILURE(rig.Start(terminal.slave_path()));
  auto& application = rig.application;
  Strings& log = rig.log;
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
  EXPECT_EQ(bootloader.CountStoredFrames(), kUploadSegments);

  application->Disconnect();
  application->Process(nullptr);
  EXPECT_EQ(application->GetState(), TKontrolerAplikacji::kStateRun);
  EXPECT_FALSE(application->GetPortRS232()->IsOpen());
  EXPECT_TRUE(rig.errorBoxes.boxes().empty());

  application.reset();
  loop.Stop();
}

}  // namespace
}  // namespace app_test
