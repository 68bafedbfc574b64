// The emulated generation-7 controller: image and live-frame lengths, every
// generation-7 request applied to what the controller keeps so that it reads
// back, the maps streamed through the live frame, the failure-start counter,
// the adaptation reset and the LED command that firmware before 7.5 lacks.
#include "emulator/Vexo7Controller.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/StandaloneOptions.h"
#include "emulator/Vexo7Layout.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::Vexo7Controller;
using emulator::protocol2::IsWellFormedAnswer;
using emulator_test::AnswerData;
using emulator_test::Firmware;
using emulator_test::Hex;
using emulator_test::Request;
using Map = Vexo7Controller::Map;

class Vexo7ControllerTest : public ::testing::Test {
 protected:
  Bytes Ask(const Bytes& request) { return controller_.Exchange(request); }
  Bytes Data(const Bytes& request) {
    const Bytes answer = Ask(request);
    EXPECT_TRUE(IsWellFormedAnswer(answer)) << Hex(request);
    return answer.empty() ? Bytes{} : AnswerData(answer);
  }
  Bytes ReadImage() { return Data(Request(0x0C, {0x00})); }

  testing_support::ScopedManualClock clock_{1000};
  Vexo7Controller controller_{Firmware(7, 5)};
};

TEST_F(Vexo7ControllerTest, ImageLiveFrameAndSettingsBlockLengths) {
  const Bytes image = ReadImage();
  ASSERT_EQ(image.size(), 1429u);
  EXPECT_EQ(image[0], 7);
  EXPECT_EQ(image[1], 5);
  const Bytes frame = Data(Request(0x01, {0x01}));
  ASSERT_EQ(frame.size(), 80u);
  EXPECT_EQ(frame[75], 0x80);  // neutral trims
  EXPECT_EQ(frame[79], 0x80);
  EXPECT_EQ(frame[67], 0x00);  // no OBD link
  // The settings block is 1090 bytes: its last byte is image byte 1428.
  Bytes settings(1090, 0x11);
  settings.back() = 0x42;
  EXPECT_TRUE(Data(Request(0x1A, settings)).empty());
  EXPECT_EQ(controller_.GetImageByte(1428), 0x42);
  EXPECT_EQ(controller_.GetImageByte(1350), 0x11);
}

TEST_F(Vexo7ControllerTest, SingleSettingWritesLandInTheImage) {
  const struct {
    std::uint8_t command;
    Bytes payload;
    std::size_t offset;
    std::uint8_t mask;  // 0: the whole byte
    std::uint8_t expected;
  } cases[] = {
      {0x61, {10}, 1395, 0, 10},        {0x62, {12}, 1396, 0, 12},        {0x63, {0x01}, 1393, 0x02, 0x02},
      {0x64, {16}, 1397, 0, 16},        {0x65, {40}, 1398, 0, 40},        {0x66, {0x01}, 1393, 0x04, 0x04},
      {0x67, {6}, 1399, 0, 6},          {0x68, {0x01}, 1393, 0x08, 0x08}, {0x6A, {0x00, 9}, 1404, 0, 9},
      {0x6C, {0x01}, 1393, 0x10, 0x10}, {0x6D, {0x01}, 1393, 0x40, 0x40}, {0x63, {0x00}, 1393, 0x02, 0x00},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Data(Request(c.command, c.payload)).empty()) << int(c.command);
    const std::uint8_t byte = ReadImage()[c.offset];
    EXPECT_EQ(c.mask == 0 ? byte : (byte & c.mask), c.expected) << int(c.command);
  }
  // Command 77: the assistant (inverted) in bit 2, the 3-D adaptation in bit
  // 1, the generation-4 adaptation in bit 0 (settings byte 291, 0x20).
  EXPECT_TRUE(Data(Request(77, {0x07})).empty());
  EXPECT_EQ(controller_.GetImageByte(1393) & 0x21, 0x21);
  EXPECT_EQ(controller_.GetImageByte(630) & 0x20, 0x20);
  EXPECT_TRUE(Data(Request(77, {0x00})).empty());
  EXPECT_EQ(controller_.GetImageByte(1393) & 0x21, 0x00);
  EXPECT_EQ(controller_.GetImageByte(630) & 0x20, 0x00);
}

TEST_F(Vexo7ControllerTest, MapsAndLocksReadBackWhatWasWritten) {
  Bytes petrol(257, 0);
  petrol[0] = 0x05;
  petrol[29] = 40;
  petrol[31] = 25;
  Bytes gas(257, 0x01);
  EXPECT_TRUE(Data(Request(0x5B, petrol)).empty());
  EXPECT_TRUE(Data(Request(0x5C, gas)).empty());
  EXPECT_EQ(Data(Request(0x5A, {0x01})), petrol);
  EXPECT_EQ(Data(Request(0x5A, {0x02})), gas);
  EXPECT_TRUE(Ask(Request(0x5A, {0x03})).empty()) << "no third map";

  Bytes locks(43, 0);
  locks[0] = 0x01;
  locks[42] = 0x03;
  EXPECT_TRUE(Data(Request(0x5F, locks)).empty());
  EXPECT_EQ(Data(Request(0x5E)), locks);
  EXPECT_EQ(controller_.GetImageByte(1392), 0x03);

  // The RPM correction map is the image's 338 bytes from offset 647.
  controller_.SetImageByte(647, 0x90);
  controller_.SetImageByte(647 + 337, 0x70);
  const Bytes rpm = Data(Request(0x5D));
  ASSERT_EQ(rpm.size(), 338u);
  EXPECT_EQ(rpm.front(), 0x90);
  EXPECT_EQ(rpm.back(), 0x70);
}

TEST_F(Vexo7ControllerTest, PressuresFailureStartsAndLevelSensor) {
  const Bytes pressures = Data(Request(0x69, {0x00}));
  ASSERT_EQ(pressures.size(), 25u);
  controller_.SetAdaptationPressures(Bytes(25, 9));
  EXPECT_EQ(Data(Request(0x69, {0x00})), Bytes(25, 9));

  controller_.SetFailureStarts(4);
  EXPECT_EQ(Data(Request(0x6B, {0x00})), Bytes{4});
  // The limit alone keeps the counter; the clear button's request clears it.
  EXPECT_TRUE(Data(Request(0x6A, {0x00, 7})).empty());
  EXPECT_EQ(Data(Request(0x6B, {0x00})), Bytes{4});
  EXPECT_TRUE(Data(Request(0x6A, {0x01, 8})).empty());
  EXPECT_EQ(Data(Request(0x6B, {0x00})), Bytes{0});
  EXPECT_EQ(controller_.GetImageByte(1404), 8);
  EXPECT_TRUE(Ask(Request(0x6A, {0x02, 8})).empty());

  // LED thresholds 1-4 and the sensor kind, settings offsets 4 to 8.
  EXPECT_TRUE(Data(Request(0x0D, {0x10, 0x20, 0x30, 0x40, 0x80})).empty());
  EXPECT_EQ(Hex(Data(Request(0x6E, {0x00}))), "10 20 30 40 80");
}

// The live frame carries four cells of each map a frame, chunk after chunk,
// with the cells' filled flags and the maps' status bits.
TEST_F(Vexo7ControllerTest, LiveFrameStreamsBothMaps) {
  Bytes petrol(257, 0);
  Bytes gas(257, 0);
  // Cells 4 and 7 of petrol filled, cell 5 of gas.
  petrol[0] = 0x90;
  gas[0] = 0x20;
  for (int i = 0; i < 4; ++i) {
    petrol[29 + 4 + i] = static_cast<std::uint8_t>(10 + i);
    gas[29 + 4 + i] = static_cast<std::uint8_t>(20 + i);
  }
  controller_.SetMap3D(Map::kPetrol, petrol);
  controller_.SetMap3D(Map::kGas, gas);
  controller_.SetMapStatus(true, false);
  const Bytes first = Data(Request(0x01, {0x01}));
  EXPECT_EQ(first[56], 0x40);  // chunk 0, petrol status
  const Bytes second = Data(Request(0x01, {0x01}));
  EXPECT_EQ(second[56], 0x41);  // chunk 1: cells 4 to 7
  EXPECT_EQ(Hex(Bytes(second.begin() + 57, second.begin() + 65)), "0A 0B 0C 0D 14 15 16 17");
  // Petrol cell 0 (bit 0) and 3 (bit 6), gas cell 1 (bit 3).
  EXPECT_EQ(second[65], 0x49);
  for (int i = 2; i < 57; ++i) Data(Request(0x01, {0x01}));
  EXPECT_EQ(controller_.GetNextLiveChunk(), 0u) << "after chunk 56 the maps start again";
}

// The adaptation reset is answered; the learned maps stay (only the erase
// requests empty them).
TEST_F(Vexo7ControllerTest, AdaptationResetIsAnsweredAndKeepsBothMaps) {
  controller_.SetMap3D(Map::kPetrol, Bytes(257, 0x33));
  controller_.SetMap3D(Map::kGas, Bytes(257, 0x44));
  const Bytes answer = Ask(Request(79, {0xFF}));
  ASSERT_TRUE(IsWellFormedAnswer(answer));
  EXPECT_EQ(controller_.GetMap3D(Map::kPetrol), Bytes(257, 0x33));
  EXPECT_EQ(controller_.GetMap3D(Map::kGas), Bytes(257, 0x44));
}

TEST_F(Vexo7ControllerTest, ClearingErrorsClearsTheFailureModeFlag) {
  controller_.SetLiveFrameByte(2, 0x0A);
  EXPECT_TRUE(Data(Request(0x10, {0x00})).empty());
  EXPECT_EQ(Data(Request(0x01, {0x01}))[2], 0x02);
}

TEST(Vexo7FirmwareTest, LedCommandOnlyFromFirmwareSevenFive) {
  testing_support::ScopedManualClock clock{1000};
  Vexo7Controller older(Firmware(7, 4));
  EXPECT_TRUE(older.Exchange(Request(0x6D, {0x01})).empty());
  EXPECT_EQ(older.GetImageByte(1393) & 0x40, 0);
  Vexo7Controller newer(Firmware(7, 5));
  EXPECT_TRUE(IsWellFormedAnswer(newer.Exchange(Request(0x6D, {0x01}))));
  EXPECT_EQ(newer.GetImageByte(1393) & 0x40, 0x40);
}

// The stand-alone emulator serves generation 7 from its options.
TEST(Vexo7StandaloneTest, GenerationSevenFromTheCommandLine) {
  testing_support::ScopedManualClock clock{1000};
  const auto options = emulator::ParseStandaloneOptions({"--generation", "7", "--firmware", "7.5"});
  const auto device = emulator::MakeStandaloneDevice(options);
  auto* controller = dynamic_cast<Vexo7Controller*>(device.get());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(AnswerData(controller->Exchange(Request(0x0C, {0x00}))).size(), 1429u);
  EXPECT_EQ(AnswerData(controller->Exchange(Request(0x01, {0x01}))).size(), 80u);
  EXPECT_TRUE(IsWellFormedAnswer(controller->Exchange(Request(0x6D, {0x01}))));
  EXPECT_EQ(emulator::DescribeStandalone(options).rfind("generation-7 controller, firmware 7.5", 0), 0u);
}


// Byte 67 carries the OBD link bit by bit (active 0x01, new frame 0x02,
// connection impossible 0x08, connecting 0x10, open loop 0x40, no loop
// information 0x80); the OBD trims that follow it stay as they were.
TEST_F(Vexo7ControllerTest, ObdLinkLandsInByteSixtySeven) {
  controller_.SetLiveFrameByte(67, 0x24);  // bits the link leaves alone
  controller_.SetLiveFrameByte(69, 0x85);  // OBD short-term trim, bank 1
  struct Case {
    Vexo7Controller::ObdLink link;
    std::uint8_t byte;
  };
  const Case cases[] = {
      {{}, 0x24},
      {{.active = true}, 0x25},
      {{.active = true, .new_frame = true}, 0x27},
      {{.impossible = true}, 0x2C},
      {{.connecting = true}, 0x34},
      {{.active = true, .open_loop = true}, 0x65},
      {{.active = true, .no_loop_information = true}, 0xA5},
      {{true, true, true, true, true, true}, 0xFF},
  };
  for (const Case& c : cases) {
    controller_.SetObdLink(c.link);
    const Bytes frame = Data(Request(0x01, {0x01}));
    EXPECT_EQ(frame[67], c.byte);
    EXPECT_EQ(frame[69], 0x85);
  }
  // The loop flags alone, in byte 67 from this generation on.
  controller_.SetObdLink({.active = true});
  controller_.SetObdLoopFlags(true, true);
  const Bytes frame = Data(Request(0x01, {0x01}));
  EXPECT_EQ(frame[67], 0xE5);
  EXPECT_EQ(frame[69], 0x85);
}

}  // namespace
