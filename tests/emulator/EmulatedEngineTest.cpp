// The emulated engine under the controller: its petrol time answers the gas
// multiplier, the controller's calibration mode settles the multiplier on
// what the engine needs, and the engine faults.
#include "emulator/EmulatedEngine.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/StandaloneOptions.h"
#include "emulator/Vexo2Controller.h"

namespace {

using emulator::Bytes;
using emulator_test::AnswerData;
using emulator_test::Request;

constexpr std::uint8_t kLiveFrame = 0x01;
constexpr std::uint8_t kInjectorActivity = 0x03;

// The petrol time of `cylinder` (1 to 8) in a live frame, in 0.1 ms.
int PetrolTime(const Bytes& frame, int cylinder) {
  const std::size_t offset = 6 + 2 * static_cast<std::size_t>(cylinder - 1);
  return frame[offset] | (frame[offset + 1] << 8);
}
int Rpm(const Bytes& frame) {
  return frame[38] * 100 + frame[39];
}

Bytes LiveFrame(emulator::Vexo2Controller& controller) {
  return AnswerData(controller.Exchange(Request(kLiveFrame, {0x01})));
}

// Gas valve open and the gas injectors of `mask` on.
void OnGas(emulator::Vexo2Controller& controller, std::uint8_t mask) {
  controller.Exchange(Request(kInjectorActivity, {0x01, mask}));
}

TEST(EmulatedEngine, PetrolTimeFollowsTheGasDelivered) {
  emulator::Vexo2Controller controller;
  controller.AttachEngine();  // 4 cylinders, 3.0 ms on petrol, needs 1.20
  EXPECT_EQ(PetrolTime(LiveFrame(controller), 1), 30);
  EXPECT_EQ(Rpm(LiveFrame(controller)), 800);
  // Cylinder 1 on gas with the controller's 1.00: 3.0 × 120 × 4 / (3 × 120 +
  // 100) = 3.13 ms, too little gas, so more petrol.
  OnGas(controller, 0x01);
  EXPECT_EQ(PetrolTime(LiveFrame(controller), 1), 31);
  EXPECT_EQ(PetrolTime(LiveFrame(controller), 4), 31);
  // All four on gas: 3.0 × 1.20 / 1.00 = 3.6 ms.
  OnGas(controller, 0x0F);
  EXPECT_EQ(PetrolTime(LiveFrame(controller), 2), 36);
  // Back on petrol.
  controller.Exchange(Request(kInjectorActivity, {0x00, 0x0F}));
  EXPECT_EQ(PetrolTime(LiveFrame(controller), 1), 30);
}

TEST(EmulatedEngine, CalibrationSettlesTheMultiplierOnWhatTheEngineNeeds) {
  emulator::Vexo2Controller controller;
  controller.AttachEngine();
  controller.Exchange(Request(0x25));
  EXPECT_TRUE(controller.IsCalibrating());
  controller.Exchange(Request(0x19, {30, 1, 90}));  // reference 3.0 ms, start from 0.90
  EXPECT_EQ(controller.GetEngineMultiplier(), 90);
  OnGas(controller, 0x0F);
  // One hundredth a frame: 30 frames from 0.90 to 1.20, then it stays.
  for (int i = 0; i < 29; ++i) LiveFrame(controller);
  EXPECT_EQ(controller.GetEngineMultiplier(), 119);
  const Bytes frame = LiveFrame(controller);
  EXPECT_EQ(controller.GetEngineMultiplier(), 120);
  EXPECT_EQ(frame[55], 120);
  EXPECT_EQ(PetrolTime(frame, 1), 30);
  for (int i = 0; i < 10; ++i) LiveFrame(controller);
  EXPECT_EQ(controller.GetEngineMultiplier(), 120);

  // The end request leaves calibration mode and keeps the results.
  controller.Exchange(Request(0x02, {105, 30, 120, 25, 63}));
  EXPECT_FALSE(controller.IsCalibrating());
  EXPECT_EQ(controller.GetImageByte(356), 120);
}

TEST(EmulatedEngine, AbortLeavesCalibrationModeAndTheMultiplierStays) {
  emulator::Vexo2Controller controller;
  controller.AttachEngine();
  controller.Exchange(Request(0x25));
  OnGas(controller, 0x01);
  const Bytes image = AnswerData(controller.Exchange(Request(0x05, {0x00})));
  EXPECT_EQ(image.size(), 1021u);
  EXPECT_FALSE(controller.IsCalibrating());
  const std::uint8_t multiplier = controller.GetEngineMultiplier();
  for (int i = 0; i < 5; ++i) LiveFrame(controller);
  EXPECT_EQ(controller.GetEngineMultiplier(), multiplier);
}

TEST(EmulatedEngine, FaultsStopTheEngine) {
  emulator::Vexo2Controller controller;
  controller.AttachEngine();
  controller.SetEngineFault(emulator::EngineFault::kStalled);
  Bytes frame = LiveFrame(controller);
  EXPECT_EQ(Rpm(frame), 0);
  EXPECT_EQ(frame[1] & 0x05, 0x01);  // ignition on, not running
  EXPECT_EQ(PetrolTime(frame, 1), 0);
  controller.SetEngineFault(emulator::EngineFault::kIgnitionOff);
  frame = LiveFrame(controller);
  EXPECT_EQ(frame[1] & 0x05, 0x00);
  controller.SetEngineFault(emulator::EngineFault::kNone);
  frame = LiveFrame(controller);
  EXPECT_EQ(Rpm(frame), 800);
  EXPECT_EQ(frame[1] & 0x05, 0x05);
}

TEST(EmulatedEngine, CylinderWithoutPetrolSignalReadsZero) {
  emulator::EngineOptions options;
  options.cylinder_without_petrol_signal = 3;
  emulator::Vexo2Controller controller;
  controller.AttachEngine(options);
  const Bytes frame = LiveFrame(controller);
  EXPECT_EQ(PetrolTime(frame, 2), 30);
  EXPECT_EQ(PetrolTime(frame, 3), 0);
}

TEST(EmulatedEngine, StandaloneOptionAttachesTheEngine) {
  const emulator::StandaloneOptions options = emulator::ParseStandaloneOptions({"--engine"});
  EXPECT_TRUE(options.engine);
  const auto device = emulator::MakeStandaloneDevice(options);
  auto* controller = dynamic_cast<emulator::Vexo2Controller*>(device.get());
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->HasEngine());
  EXPECT_NE(emulator::DescribeStandalone(options).find("engine"), std::string::npos);
  EXPECT_THROW(emulator::MakeStandaloneDevice(emulator::ParseStandaloneOptions({"--device", "silent", "--engine"})),
               std::invalid_argument);
}

}  // namespace
