// A generation-4 model against the emulated generation-4 controller over a
// pseudo-terminal: reading, every new kind of setting written and read
// back, the whole settings block, the OBD adapter found and not found, and
// a controller that falls silent after an adapter exchange.
#include <gtest/gtest.h>

#include "core/obd/Organised1WireTransmission.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/obd/VXAdapterOBDPacketPobierzUsterki.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/PtyRig.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "emulator/Fault.h"
#include "emulator/Vexo4Controller.h"
#include "support/HexText.h"
#include "support/WaitUntil.h"

namespace {

using gen4_test::PtyRig;
using testing_support::Hex;
using vexo::gen4::AdapterPacket;

emulator::Vexo2ControllerOptions Firmware4() {
  emulator::Vexo2ControllerOptions options;
  options.firmware_major = 4;
  return options;
}

class Vexo4EndToEndTest : public ::testing::Test {
 protected:
  // Firmware offset 9 and bootloader offset 12 + 9 hold the controller
  // model: 6 is the VEXO-725 premium, the type with the OBD adapter. Byte
  // 352 bit 4: the controller is calibrated. 100 % load on gas (1279) and
  // every gas-injector bank on (1343).
  Vexo4EndToEndTest() {
    controller_.SetImageByte(9, 6);
    controller_.SetImageByte(21, 6);
    controller_.SetImageByte(352, 0x10);
    controller_.SetImageByte(1279, 100);
    controller_.SetImageByte(1343, 0xFF);
  }
  void SetUp() override {
    rig_.Connect();
    ASSERT_TRUE(rig_.model->ReadMemoryImage());
    rig_.RunUntilIdle();  // the time records that follow the first image
  }
  TKontrolerVexo_v4& logic() { return *rig_.model->GetKontroler4(); }

  emulator::Vexo4Controller controller_{Firmware4()};
  PtyRig<TVexo_v4, emulator::Vexo4Controller> rig_{controller_};
};

TEST_F(Vexo4EndToEndTest, ImageOfTheControllerFillsTheGenerationFourParameters) {
  EXPECT_DOUBLE_EQ(rig_.Value(41), 4);
  EXPECT_DOUBLE_EQ(rig_.Value(710), 100);
  EXPECT_DOUBLE_EQ(rig_.Value(701), 100);
  for (int bank = 2011; bank <= 2018; ++bank) EXPECT_DOUBLE_EQ(rig_.Value(bank), 1) << bank;
  EXPECT_TRUE(logic().HasDaneOBD());
  EXPECT_TRUE(rig_.model->ParamExists(2011));
}

TEST_F(Vexo4EndToEndTest, EveryNewKindOfSettingIsWrittenAndReadBack) {
  rig_.Scalar(700).SetFirstValue(2.5);   // one byte
  rig_.Scalar(723).SetFirstValue(50.0);  // one byte with offset, falling: raw 64
  rig_.Scalar(715).SetFirstValue(1);     // a switch in byte 630
  rig_.Scalar(720).SetFirstValue(1);
  rig_.Scalar(725).SetFirstValue(1);
  rig_.Scalar(2013).SetFirstValue(0);      // one bank of eight
  rig_.Scalar(721).SetFirstValue(650000);  // two bytes, low first
  std::vector<double> time;
  for (int i = 0; i < 26; ++i) time.push_back(i);
  ASSERT_TRUE(logic().SetInjectionTimeAxis(time));  // the 256-byte table
  std::vector<double> rpm = {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000};
  ASSERT_TRUE(logic().SetRpmAxis(rpm));  // the 61-byte table
  rig_.RunUntilIdle();

  EXPECT_EQ(controller_.GetImageByte(1021), 25);
  EXPECT_EQ(controller_.GetImageByte(1342), 64);
  EXPECT_EQ(controller_.GetImageByte(630) & 0x70, 0x70);
  EXPECT_EQ(controller_.GetImageByte(1343), 0xFB);
  EXPECT_EQ(controller_.GetImageByte(1344), 0xE8);
  EXPECT_EQ(controller_.GetImageByte(1345), 0xFD);
  EXPECT_EQ(controller_.GetImageByte(1023 + 15), 1);
  EXPECT_EQ(controller_.GetImageByte(1023 + 255), 25);
  EXPECT_EQ(controller_.GetImageByte(1281 + 60), 156);  // 12 x 13
  EXPECT_EQ(controller_.CountRequests(72), 1u);

  // A fresh model reads the same values back from the controller.
  rig_.model.reset();
  rig_.Connect();
  ASSERT_TRUE(rig_.model->ReadMemoryImage());
  EXPECT_NEAR(rig_.Value(700), 2.5, 1e-9);
  EXPECT_NEAR(rig_.Value(723), 50.0032, 1e-9);
  EXPECT_DOUBLE_EQ(rig_.Value(715), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(720), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(725), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(2013), 0);
  EXPECT_DOUBLE_EQ(rig_.Value(2014), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(721), 650000);
  EXPECT_EQ(rig_.model->GetKontroler4()->GetInjectionTimeAxis(), time);
  EXPECT_EQ(rig_.model->GetKontroler4()->GetRpmAxis(), rpm);
}

TEST_F(Vexo4EndToEndTest, SettingsBlockWritesAllItsBytes) {
  rig_.Scalar(710).SetFirstValue(80);
  rig_.RunUntilIdle();
  rig_.model->GetMainQueue()->AllowWrites();
  logic().SendSettings();
  rig_.RunUntilIdle();
  EXPECT_EQ(controller_.CountRequests(0x1A), 1u);
  TVXTransmissionCombinedPacket_v2& block = *rig_.model->GetPacket(vexo::gen2::Packet::kSettingsBlock);
  block.BuildRequest();
  const auto& request = block.GetRequest();
  ASSERT_EQ(request.size(), 1010u);
  EXPECT_EQ(Hex(controller_.GetSettings4()), Hex(emulator::Bytes(request.begin() + 2, request.end() - 1)));
  EXPECT_EQ(controller_.GetImageByte(1279), 80);
}

TEST_F(Vexo4EndToEndTest, AdapterIsFoundAndItsIdentityRead) {
  controller_.SetAdapterPresent(true);
  controller_.SetAdapterIdentity({3, 7, 2});
  TOrganised1WireTransmission& sequence = *logic().GetOwnSequencer();
  sequence.Clear();
  sequence.AddPacket(rig_.model->GetAdapterPacketPtr(AdapterPacket::kStoredCodes));
  sequence.Prepare();
  sequence.Start();
  rig_.model->GetAdapterPacket(AdapterPacket::kIdentity)->Send();
  rig_.RunUntilIdle();

  EXPECT_TRUE(sequence.GetResult());
  EXPECT_FALSE(sequence.IsRunning());
  EXPECT_EQ(controller_.CountAdapterRequests(64, 1), 1);
  EXPECT_EQ(controller_.CountAdapterRequests(64, 0), 1);
  EXPECT_EQ(controller_.CountAdapterRequests(3), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(2110), 3);
  EXPECT_DOUBLE_EQ(rig_.Value(2111), 7);
  EXPECT_DOUBLE_EQ(rig_.Value(2112), 2);
}

TEST_F(Vexo4EndToEndTest, MissingAdapterIsNotFound) {
  rig_.SetAdapterAbsent(true);
  TOrganised1WireTransmission& sequence = *logic().GetOwnSequencer();
  sequence.Clear();
  sequence.AddPacket(rig_.model->GetAdapterPacketPtr(AdapterPacket::kStoredCodes));
  sequence.Prepare();
  sequence.Start();
  rig_.RunUntilIdle(false);
  EXPECT_FALSE(sequence.GetResult());
  EXPECT_FALSE(sequence.IsRunning());
  // The opening request went unanswered four times; the abort's closing
  // request was sent; the codes were never asked for.
  // Unanswered requests time out in simulated time, so the emulator's thread
  // may still be reading the last one when the queue is already idle.
  EXPECT_TRUE(testing_support::WaitUntil([&] { return controller_.CountAdapterRequests(64, 0) >= 1; }));
  EXPECT_EQ(controller_.CountAdapterRequests(64, 1), 4);
  EXPECT_EQ(controller_.CountAdapterRequests(3), 0);

  rig_.model->GetAdapterPacket(AdapterPacket::kIdentity)->Send();
  rig_.RunUntilIdle(false);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return controller_.CountAdapterRequests(125) >= 3; }));
  EXPECT_EQ(controller_.CountAdapterRequests(125), 3);
  EXPECT_DOUBLE_EQ(rig_.Value(2110), 0);
  EXPECT_TRUE(rig_.model->IsConnected()) << "an absent adapter is not a lost link";
}

// Counts the link losses the controller logic reports.
struct LostLinks {
  void Lost() { ++count; }
  int count = 0;
};

TEST_F(Vexo4EndToEndTest, SilentControllerAfterAnAdapterExchangeIsALostLink) {
  controller_.SetAdapterPresent(true);
  rig_.model->GetAdapterPacket(AdapterPacket::kIdentity)->Send();
  rig_.RunUntilIdle();
  ASSERT_DOUBLE_EQ(rig_.Value(2110), 2);
  // The adapter request stays the main queue's last packet.
  ASSERT_EQ(rig_.model->GetMainQueue()->GetCurrentPacket(), rig_.model->GetAdapterPacket(AdapterPacket::kIdentity));

  LostLinks lost;
  logic().EventConnectionLost.AddEvent(&lost, &LostLinks::Lost);
  controller_.SetFault(emulator::Fault::Silence());
  const platform::Tick silentFrom = rig_.clock_.NowMs();
  for (int guard = 0; guard < 5000 && lost.count == 0; ++guard) {
    rig_.model->Process();
    rig_.Step(false);
  }
  logic().EventConnectionLost.RemoveEvent(&lost, &LostLinks::Lost);
  ASSERT_EQ(lost.count, 1);
  // Whichever comes first: the silence rule, or the next request failing
  // after its attempts.
  EXPECT_LE(rig_.clock_.NowMs() - silentFrom, 8000u);
  EXPECT_FALSE(rig_.model->IsConnected());
}

}  // namespace
