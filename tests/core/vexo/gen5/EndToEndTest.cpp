// A generation-5 controller over a pseudo-terminal: recognised as one, its
// image read into the generation-5 model, the adaptation threshold written
// alone and with the settings block and read back, the open-loop flag of
// the live frame.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "core/link/CommPort_RS232.h"
#include "core/vexo/PtyRecognitionFixture.h"
#include "core/vexo/gen4/PtyRig.h"
#include "core/vexo/gen5/KontrolerVexo_v5.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo5Controller.h"
#include "support/FakeCommPort.h"
#include "support/HexText.h"

namespace {

using gen4_test::PtyRig;
using testing_support::Hex;

// The major version is fixed at 5, so the tests differ only in the minor one: with 3 the model
// offers parameter 730, with 4 it offers 731 in its place.
emulator::Vexo2ControllerOptions Firmware(std::uint8_t minor) {
  emulator::Vexo2ControllerOptions options;
  options.firmware_major = 5;
  options.firmware_minor = minor;
  return options;
}

using Vexo5RecognitionTest = vexo_test::PtyRecognitionTest;

TEST_F(Vexo5RecognitionTest, GenerationFiveControllerIsRecognisedWithItsModel) {
  emulator::Vexo5Controller controller(Firmware(3));
  controller.SetIdentity(6, 5);
  // One raw step of parameter 730 is 0.7812, so 19 in this byte must decode to 19 * 0.7812 =
  // 14.8428, the value expected below.
  controller.SetImageByte(1346, 19);
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  const auto model = recognition_.Recognise(port_);
  loop.Stop();

  EXPECT_TRUE(recognition_.IsRecognised());
  EXPECT_EQ(recognition_.GetMajorVersion(), 5);
  ASSERT_TRUE(model);
  // typeid of the dereferenced pointer gives the dynamic type, so a model of a base or derived
  // class would fail here. The assertion before it keeps a null pointer from being dereferenced.
  EXPECT_EQ(typeid(*model), typeid(TVexo_v5));
  EXPECT_TRUE(model->IsConnected());
  model->GetParamObject(730)->DecodeRaw();
  TAVirtualVexoScalarParam* threshold = nullptr;
  ASSERT_TRUE(model->GetScalarParam(730, threshold));
  EXPECT_NEAR(threshold->GetFirstValue(), 14.8428, 1e-9);
  port_->Close();
}

class Vexo5EndToEndTest : public ::testing::Test {
 protected:
  // A VEXO-725 premium (model 6), the type with the OBD adapter, on
  // firmware 5.3: the threshold is offered.
  Vexo5EndToEndTest() { controller_.SetIdentity(6, 5); }
  // The image is read here and not in the constructor because ASSERT_TRUE needs a function
  // returning void. By now the identity is set, before Connect starts the emulator loop.
  void SetUp() override {
    rig_.Connect();
    ASSERT_TRUE(rig_.model->ReadMemoryImage());
    rig_.RunUntilIdle();
  }

  // Must stay declared before rig_, which keeps using it: members are destroyed in reverse, so the
  // rig stops its loop while the controller still exists.
  emulator::Vexo5Controller controller_{Firmware(3)};
  PtyRig<TVexo_v5, emulator::Vexo5Controller> rig_{controller_};
};

TEST_F(Vexo5EndToEndTest, ThresholdIsWrittenAndReadBack) {
  EXPECT_DOUBLE_EQ(rig_.Value(41), 5);
  EXPECT_TRUE(rig_.model->ParamExists(730));
  EXPECT_FALSE(rig_.model->ParamExists(731));
  // 15.0 lies between two steps (15.0 / 0.7812 is about 19.2), so it is stored as 19 and comes
  // back as 14.8428.
  rig_.Scalar(730).SetFirstValue(15.0);
  rig_.RunUntilIdle();
  EXPECT_EQ(controller_.CountRequests(85), 1u);
  EXPECT_EQ(controller_.GetImageByte(1346), 19);

  // A new model has to take the value from the controller's image, so the check cannot pass on
  // what the old model remembered.
  rig_.model.reset();
  rig_.Connect();
  ASSERT_TRUE(rig_.model->ReadMemoryImage());
  EXPECT_NEAR(rig_.Value(730), 14.8428, 1e-9);
}

TEST_F(Vexo5EndToEndTest, SettingsBlockCarriesTheThreshold) {
  rig_.Scalar(730).SetFirstValue(7.8);  // raw 10
  rig_.RunUntilIdle();
  // Clears what the single write stored, so a 10 found at the end can only have come with the
  // settings block.
  controller_.SetImageByte(1346, 0);
  rig_.model->GetMainQueue()->AllowWrites();
  rig_.model->GetKontroler5()->SendSettings();
  rig_.RunUntilIdle();
  EXPECT_EQ(controller_.CountRequests(0x1A), 1u);
  EXPECT_EQ(controller_.GetImageByte(1346), 10);
}

TEST_F(Vexo5EndToEndTest, OpenLoopFlagComesWithTheLiveFrame) {
  // The second pass clears the flag again, which shows that parameter 686 follows each frame and
  // does not stay at 1.
  for (const bool open : {true, false}) {
    controller_.SetObdLoopFlags(open, !open);
    rig_.model->GetPacket(vexo::gen2::Packet::kLiveFrame)->Send();
    rig_.RunUntilIdle();
    EXPECT_DOUBLE_EQ(rig_.Value(686), open ? 1 : 0);
  }
}

// Firmware 5.4 takes no threshold of the PC: its substitute is shown.
TEST(Vexo5FirmwareTest, LaterFirmwareShowsTheSubstitute) {
  emulator::Vexo5Controller controller(Firmware(4));
  controller.SetIdentity(6, 5);
  PtyRig<TVexo_v5, emulator::Vexo5Controller> rig(controller);
  rig.Connect();
  ASSERT_TRUE(rig.model->ReadMemoryImage());
  rig.RunUntilIdle();
  EXPECT_FALSE(rig.model->ParamExists(730));
  EXPECT_TRUE(rig.model->ParamExists(731));
}

}  // namespace
