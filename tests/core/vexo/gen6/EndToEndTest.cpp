// A generation-6 controller over a pseudo-terminal: recognised as one, its
// image read into the generation-6 model, the emulation and the target
// corrections written and read back, the calibration-result request
// answering the target corrections, and another lambda-probe type set back
// to the emulated one without the PC's write permission.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "core/link/CommPort_RS232.h"
#include "core/vexo/PtyRecognitionFixture.h"
#include "core/vexo/gen4/PtyRig.h"
#include "core/vexo/gen6/KontrolerVexo_v6.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo6Controller.h"
#include "support/FakeCommPort.h"

namespace {

using gen4_test::PtyRig;

emulator::Vexo2ControllerOptions Firmware6() {
  emulator::Vexo2ControllerOptions options;
  options.firmware_major = 6;
  options.firmware_minor = 1;
  return options;
}

// Settings byte 306 (image 645) is the lambda-probe type.
constexpr std::size_t kLambdaKindOffset = 339 + 306;

using Vexo6RecognitionTest = vexo_test::PtyRecognitionTest;

TEST_F(Vexo6RecognitionTest, GenerationSixControllerIsRecognisedWithItsModel) {
  emulator::Vexo6Controller controller(Firmware6());
  controller.SetIdentity(3, 1);
  controller.SetImageByte(1348, 135);
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  const auto model = recognition_.Recognise(port_);
  loop.Stop();

  EXPECT_TRUE(recognition_.IsRecognised());
  EXPECT_EQ(recognition_.GetMajorVersion(), 6);
  ASSERT_TRUE(model);
  EXPECT_EQ(typeid(*model), typeid(TVexo_v6));
  EXPECT_TRUE(model->IsConnected());
  model->GetParamObject(910)->DecodeRaw();
  TAVirtualVexoScalarParam* target = nullptr;
  ASSERT_TRUE(model->GetScalarParam(910, target));
  EXPECT_NEAR(target->GetFirstValue(), 5.4684, 1e-9);
  EXPECT_TRUE(model->ParamExists(900));  // a VEXO-725 plus on board 1 emulates
  port_->Close();
}

class Vexo6EndToEndTest : public ::testing::Test {
 protected:
  // A VEXO-725 plus (model 3) on board 1: the lambda probe is emulated.
  Vexo6EndToEndTest() { controller_.SetIdentity(3, 1); }
  void SetUp() override {
    rig_.Connect();
    ASSERT_TRUE(rig_.model->ReadMemoryImage());
    rig_.RunUntilIdle();
  }

  emulator::Vexo6Controller controller_{Firmware6()};
  PtyRig<TVexo_v6, emulator::Vexo6Controller> rig_{controller_};
};

TEST_F(Vexo6EndToEndTest, EmulationAndTargetsAreWrittenAndReadBack) {
  EXPECT_DOUBLE_EQ(rig_.Value(41), 6);
  rig_.model->GetMainQueue()->AllowWrites();
  rig_.Scalar(900).SetFirstValue(1);
  rig_.Scalar(901).SetFirstValue(0.5);
  rig_.Scalar(910).SetFirstValue(12.4992);
  rig_.Scalar(911).SetFirstValue(-25);
  rig_.RunUntilIdle();
  EXPECT_GE(controller_.CountRequests(88), 1u);
  EXPECT_GE(controller_.CountRequests(89), 1u);
  EXPECT_EQ(controller_.GetImageByte(339 + 291) & 0x80, 0x80);
  EXPECT_EQ(controller_.GetImageByte(339 + 1008), 102);
  EXPECT_EQ(controller_.GetImageByte(339 + 1009), 144);
  EXPECT_EQ(controller_.GetImageByte(339 + 1010), 96);

  rig_.model.reset();
  rig_.Connect();
  ASSERT_TRUE(rig_.model->ReadMemoryImage());
  EXPECT_DOUBLE_EQ(rig_.Value(900), 1);
  EXPECT_NEAR(rig_.Value(901), 0.498046875, 1e-12);
  EXPECT_NEAR(rig_.Value(910), 12.4992, 1e-9);
  EXPECT_NEAR(rig_.Value(911), -24.9984, 1e-9);
}

TEST_F(Vexo6EndToEndTest, CalibrationResultAnswersTheTargetCorrections) {
  controller_.SetImageByte(339 + 1009, 0x80);
  controller_.SetImageByte(339 + 1010, 0x90);
  rig_.model->GetMainQueue()->AllowWrites();
  rig_.model->GetPacket(vexo::gen2::Packet::kEndCalibration)->Send();
  rig_.RunUntilIdle();
  EXPECT_EQ(controller_.CountRequests(2), 1u);
  EXPECT_NEAR(rig_.Value(910), 0.0, 1e-9);
  EXPECT_NEAR(rig_.Value(911), 12.4992, 1e-9);
}

// The emulation works with lambda-probe type 0 only: another type read from
// the controller is written back at once, before this PC is accepted for
// writing settings.
TEST(Vexo6LambdaTypeTest, OtherLambdaTypeIsSetBackWithoutWritePermission) {
  emulator::Vexo6Controller controller(Firmware6());
  controller.SetIdentity(3, 1);
  controller.SetImageByte(kLambdaKindOffset, 2);
  PtyRig<TVexo_v6, emulator::Vexo6Controller> rig(controller);
  rig.Connect();
  ASSERT_TRUE(rig.model->ReadMemoryImage());
  rig.RunUntilIdle();
  rig.RunUntilIdle();
  EXPECT_EQ(controller.CountRequests(0x39), 1u);
  EXPECT_EQ(controller.GetImageByte(kLambdaKindOffset), 0);
  EXPECT_DOUBLE_EQ(rig.Value(120), 0);
}

}  // namespace
