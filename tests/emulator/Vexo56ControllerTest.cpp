// The emulated controllers of generations 5 and 6: image lengths, the
// requests they add applied to the image at their offsets, the
// calibration-result answer of generation 6 and the identity helper.
#include <gtest/gtest.h>

#include "emulator/EmulatorTestSupport.h"
#include "emulator/Vexo2Layout.h"
#include "emulator/Vexo5Controller.h"
#include "emulator/Vexo6Controller.h"

namespace {

using emulator_test::AnswerData;
using emulator_test::Bytes;
using emulator_test::Hex;
using emulator_test::Request;

// Only the major number is set; the other options keep their defaults. Controllers of both
// generations take this same options type.
emulator::Vexo2ControllerOptions Firmware(std::uint8_t major) {
  emulator::Vexo2ControllerOptions options;
  options.firmware_major = major;
  return options;
}

TEST(Vexo5ControllerTest, ImageAndThresholdWrite) {
  emulator::Vexo5Controller controller(Firmware(5));
  EXPECT_EQ(AnswerData(controller.Exchange(Request(0x0C, {0x00}))).size(), 1347u);
  EXPECT_EQ(AnswerData(controller.Exchange(Request(85, {19}))), Bytes{});
  // The threshold takes the one byte added to generation 4's image of 1346 bytes, so its offset is
  // 1346.
  EXPECT_EQ(controller.GetImageByte(1346), 19);
  // The settings block is 1008 bytes, the threshold last.
  Bytes settings(1008, 0x11);
  settings.back() = 7;
  EXPECT_EQ(AnswerData(controller.Exchange(Request(0x1A, settings))), Bytes{});
  // Settings start at image byte 339, so the last of 1008 lands at 339 + 1007 = 1346 and replaces
  // the 19 written by command 85.
  EXPECT_EQ(controller.GetImageByte(1346), 7);
  EXPECT_EQ(controller.GetImageByte(339), 0x11);
}

TEST(Vexo5ControllerTest, IdentityAndLoopFlags) {
  emulator::Vexo5Controller controller(Firmware(5));
  controller.SetIdentity(6, 1);
  for (const std::size_t offset : {9u, 21u}) EXPECT_EQ(controller.GetImageByte(offset), 6) << offset;
  for (const std::size_t offset : {11u, 23u}) EXPECT_EQ(controller.GetImageByte(offset), 1) << offset;
  controller.SetObdLoopFlags(true, false);
  EXPECT_EQ(controller.GetLiveFrame()[69] & 0xC0, 0x40);
  // The second call must also drop the first flag: bit 6 (0x40) goes out as bit 7 (0x80) comes on.
  controller.SetObdLoopFlags(false, true);
  EXPECT_EQ(controller.GetLiveFrame()[69] & 0xC0, 0x80);
  EXPECT_EQ(AnswerData(controller.Exchange(Request(0x01, {0x01}))).size(), 81u);
}

TEST(Vexo6ControllerTest, EmulationTargetsAndCalibrationResult) {
  emulator::Vexo6Controller controller(Firmware(6));
  EXPECT_EQ(AnswerData(controller.Exchange(Request(0x0C, {0x00}))).size(), 1350u);
  EXPECT_EQ(AnswerData(controller.Exchange(Request(88, {0x66, 0x80}))), Bytes{});
  EXPECT_EQ(controller.GetImageByte(339 + 1008), 0x66);
  // Command 88 splits its payload: the first byte goes whole to image byte 1347, while bit 7 of
  // the second goes to bit 7 of byte 630. The mask keeps the byte's other bits out of the
  // comparison.
  EXPECT_EQ(controller.GetImageByte(339 + 291) & 0x80, 0x80);
  EXPECT_EQ(AnswerData(controller.Exchange(Request(88, {0x10, 0x00}))), Bytes{});
  EXPECT_EQ(controller.GetImageByte(339 + 291) & 0x80, 0);

  EXPECT_EQ(AnswerData(controller.Exchange(Request(89, {0x80, 0x90}))), Bytes{});
  EXPECT_EQ(controller.GetImageByte(1348), 0x80);
  EXPECT_EQ(controller.GetImageByte(1349), 0x90);
  // Command 2 keeps its calibration values and answers the two targets.
  EXPECT_EQ(Hex(AnswerData(controller.Exchange(Request(0x02, {1, 2, 3, 4, 5})))), "80 90");
  // The first of the five calibration values is stored at 354, which is settings byte 15.
  EXPECT_EQ(controller.GetImageByte(354), 1);
  // 339 + 1011 = 1350, so this block reaches the end of the image and overwrites the 0x90 that
  // command 89 left in the last byte.
  EXPECT_EQ(AnswerData(controller.Exchange(Request(0x1A, Bytes(1011, 0x22)))), Bytes{});
  EXPECT_EQ(controller.GetImageByte(1349), 0x22);
}

}  // namespace
