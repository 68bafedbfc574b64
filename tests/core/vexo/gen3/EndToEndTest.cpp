// A generation-3 model against the emulated generation-3 controller over a
// pseudo-terminal, and the recognition of generation-3 and generation-4
// controllers on the serial line.
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/vexo/PtyRecognitionFixture.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/gen4/PtyRig.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo4Controller.h"

namespace {

// Emulator settings for a generation-3 controller with firmware 3.1; parameters 41 and 42 read
// these two version numbers back.
emulator::Vexo2ControllerOptions Generation3() {
  emulator::Vexo2ControllerOptions options;
  options.generation = 3;
  options.firmware_major = 3;
  options.firmware_minor = 1;
  return options;
}

class Vexo3EndToEndTest : public ::testing::Test {
 protected:
  // The image must be read before a test looks at a value. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    rig_.Connect();
    ASSERT_TRUE(rig_.model->ReadMemoryImage());
    rig_.RunUntilIdle();
  }

  // Declared before the rig, which is built on a reference to it, so the controller also outlives
  // the rig.
  emulator::Vexo2Controller controller_{Generation3()};
  gen4_test::PtyRig<TVexo_v3, emulator::Vexo2Controller> rig_{controller_};
};

TEST_F(Vexo3EndToEndTest, NewInjectorTypeIsWrittenWithItsPresetsAndReadBack) {
  EXPECT_DOUBLE_EQ(rig_.Value(41), 3);
  EXPECT_DOUBLE_EQ(rig_.Value(42), 1);
  // Setting the type alone must also write its presets. Times are stored in tenths: 0.6 gives byte
  // 6, 3.0 gives 30 and 2.0 gives 20.
  rig_.Scalar(112).SetFirstValue(13);
  rig_.RunUntilIdle();
  // Settings offsets 24 (type), 23 (111), 293 (116), 305 (119), 681 (226).
  EXPECT_EQ(controller_.GetImageByte(339 + 24), 13);
  EXPECT_EQ(controller_.GetImageByte(339 + 23), 6);
  EXPECT_EQ(controller_.GetImageByte(339 + 293), 30);
  EXPECT_EQ(controller_.GetImageByte(339 + 681), 20);

  // Dropping the model loses its local values, so what is checked next can only come from the
  // controller's image.
  rig_.model.reset();
  rig_.Connect();
  ASSERT_TRUE(rig_.model->ReadMemoryImage());
  EXPECT_DOUBLE_EQ(rig_.Value(112), 13);
  EXPECT_NEAR(rig_.Value(116), 3.0, 1e-9);
  // The value is kept in steps of 0.392: 50 becomes 128 steps, or 50.176, within half a step.
  EXPECT_NEAR(rig_.Value(119), 50.0, 0.392 / 2);
}

using LaterGenerationRecognitionTest = vexo_test::PtyRecognitionTest;

TEST_F(LaterGenerationRecognitionTest, GenerationThreeAndFourControllersAreRecognised) {
  emulator::Vexo2ControllerOptions options4;
  options4.firmware_major = 4;
  emulator::Vexo2Controller controller3(Generation3());
  emulator::Vexo4Controller controller4(options4);
  const struct {
    emulator::EmulatedDevice* device;
    int major;
    const std::type_info& model;
  } cases[] = {{&controller3, 3, typeid(TVexo_v3)}, {&controller4, 4, typeid(TVexo_v4)}};
  for (const auto& c : cases) {
    emulator::EmulatorLoop loop(terminal_, *c.device);
    loop.Start();
    const auto model = recognition_.Recognise(port_);
    loop.Stop();
    EXPECT_TRUE(recognition_.IsRecognised()) << c.major;
    EXPECT_FALSE(recognition_.IsFirmwareTooNew()) << c.major;
    EXPECT_EQ(recognition_.GetMajorVersion(), c.major);
    ASSERT_TRUE(model) << c.major;
    EXPECT_EQ(typeid(*model), c.model) << c.major;
    EXPECT_TRUE(model->IsConnected()) << c.major;
    // The emulator loop has already stopped, so the version is decoded from bytes received during
    // recognition.
    model->GetParamObject(41)->DecodeRaw();
    TAVirtualVexoScalarParam* version = nullptr;
    ASSERT_TRUE(model->GetScalarParam(41, version));
    EXPECT_EQ(version->GetFirstValue(), c.major);
    // Both cases share one terminal and port, so the link is released before the next controller
    // starts.
    model->Disconnect();
    port_->Close();
  }
}

}  // namespace
