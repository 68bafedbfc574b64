// The emulated generation-8 controller: the 1567-byte image read with either
// sub-byte, the settings block of 1228 bytes, every generation-8 request
// applied to what the controller keeps so that it reads back, the option
// flags of F0 7A, the gas injection-time limit by firmware, the live frame's
// new bits and the assistant in the map status, and the stand-alone
// emulator's generation 8.
#include "emulator/Vexo8Controller.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/StandaloneOptions.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::Vexo8Controller;
using emulator::protocol2::IsWellFormedAnswer;
using emulator_test::AnswerData;
using emulator_test::Firmware;
using emulator_test::Hex;
using emulator_test::Request;

class Vexo8ControllerTest : public ::testing::Test {
 protected:
  Bytes Ask(const Bytes& request) { return controller_.Exchange(request); }
  Bytes Data(const Bytes& request) {
    const Bytes answer = Ask(request);
    EXPECT_TRUE(IsWellFormedAnswer(answer)) << Hex(request);
    return answer.empty() ? Bytes{} : AnswerData(answer);
  }
  Bytes ReadImage() { return Data(Request(0x0C, {0x01})); }
  std::uint8_t OptionFlags() {
    const Bytes flags = Data(Request(0x7A, {0x00}));
    EXPECT_EQ(flags.size(), 1u);
    return flags.empty() ? 0xFF : flags[0];
  }

  testing_support::ScopedManualClock clock_{1000};
  Vexo8Controller controller_{Firmware(8, 7)};
};

TEST_F(Vexo8ControllerTest, ImageByEitherSubByteLiveFrameAndSettingsBlock) {
  // The model asks with F0 0C 01 FD; the recognition's probe with sub-byte 0.
  EXPECT_EQ(Hex(Request(0x0C, {0x01})), "F0 0C 01 FD");
  const Bytes image = ReadImage();
  ASSERT_EQ(image.size(), 1567u);
  EXPECT_EQ(image[0], 8);
  EXPECT_EQ(image[1], 7);
  EXPECT_EQ(Data(Request(0x0C, {0x00})), image);
  const Bytes frame = Data(Request(0x01, {0x01}));
  ASSERT_EQ(frame.size(), 80u);
  // The memories in sync, no gas-pressure-sensor error (its bit set), no
  // open loop, not waiting for the warm-up.
  EXPECT_EQ(frame[3] & 0x88, 0x80);
  EXPECT_EQ(frame[47] & 0x10, 0x10);
  EXPECT_EQ(frame[2] & 0x10, 0x00);

  // The settings block is 1228 bytes: its last byte is image byte 1566; its
  // frame is F0 1A, the settings and the sum, 1231 bytes.
  Bytes settings(1228, 0x11);
  settings.back() = 0x1F;
  const Bytes block = Request(0x1A, settings);
  EXPECT_EQ(block.size(), 1231u);
  EXPECT_TRUE(Data(block).empty());
  EXPECT_EQ(controller_.GetImageByte(1566), 0x1F);
  EXPECT_EQ(controller_.GetImageByte(1350), 0x11);
  EXPECT_EQ(controller_.GetImageByte(339), 0x11);
  EXPECT_EQ(OptionFlags(), 0x1F);
}

TEST_F(Vexo8ControllerTest, SingleSettingWritesLandInTheImage) {
  const struct {
    std::uint8_t command;
    Bytes payload;
    std::size_t offset;
    std::uint8_t mask;  // 0: the whole byte
    std::uint8_t expected;
  } cases[] = {
      {0x70, {200}, 1394, 0, 200},       // lambda threshold
      {0x72, {33}, 357, 0, 33},          // gas temperature of the calibration
      {0x74, {0x01}, 1566, 0x01, 0x01},  // auto stop
      {0x75, {0x01}, 1566, 0x02, 0x02},  // hot start
      {0x77, {0x01}, 1566, 0x04, 0x04},  // OBD correction reduction
      {0x7C, {0x01}, 1566, 0x10, 0x10},  // valve off while petrol is silent
      {0x74, {0x00}, 1566, 0x01, 0x00},  //
      {0x75, {0xFE}, 1566, 0x02, 0x00},  // only bit 0 counts
      // Generation 7's writes keep their places.
      {0x61, {10}, 1395, 0, 10},
      {0x6A, {0x00, 9}, 1404, 0, 9},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Data(Request(c.command, c.payload)).empty()) << int(c.command);
    const std::uint8_t byte = ReadImage()[c.offset];
    EXPECT_EQ(c.mask == 0 ? byte : (byte & c.mask), c.expected) << int(c.command);
  }
  // The lambda threshold reads back with F0 71 00.
  EXPECT_EQ(Data(Request(0x71, {0x00})), Bytes{200});
  EXPECT_TRUE(Ask(Request(0x71, {0x01})).empty());

  // The pressure-correction map and its anchors: image 1429 to 1564.
  Bytes map(136, 0);
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
  EXPECT_TRUE(Data(Request(0x73, map)).empty());
  const Bytes image = ReadImage();
  EXPECT_EQ(Bytes(image.begin() + 1429, image.begin() + 1565), map);

  // The calibration-end request ends with the manifold pressure (image
  // 1565); its answer is generation 6's two target corrections.
  const Bytes results = Data(Request(0x02, {100, 25, 120, 30, 20, 55}));
  EXPECT_EQ(results.size(), 2u);
  EXPECT_EQ(controller_.GetImageByte(1565), 55);
  EXPECT_EQ(controller_.GetImageByte(354), 100);
}

TEST_F(Vexo8ControllerTest, OptionFlagsReportTheFiveBitsOfByte1566) {
  EXPECT_EQ(OptionFlags(), 0x00);
  controller_.SetImageByte(1566, 0xFF);
  EXPECT_EQ(OptionFlags(), 0x1F) << "bits 5 to 7 are not reported";
  controller_.SetImageByte(1566, 0x00);
  controller_.SetPetrolMapInvalid(true);
  EXPECT_EQ(OptionFlags(), 0x08);
  // Erasing a map leaves the flag as it is.
  EXPECT_TRUE(Data(Request(0x2A, {0x02})).empty());
  EXPECT_EQ(OptionFlags(), 0x08);
  EXPECT_TRUE(Data(Request(0x2A, {0x01})).empty());
  EXPECT_EQ(OptionFlags(), 0x08);
  controller_.SetPetrolMapInvalid(false);
  EXPECT_EQ(OptionFlags(), 0x00);
  EXPECT_TRUE(Ask(Request(0x7A, {0x01})).empty()) << "sub-byte 0 only";
}

TEST_F(Vexo8ControllerTest, OpenLoopMapCharacteristicsAndCommand121) {
  EXPECT_EQ(Data(Request(0x6F, {0x00})), Bytes(96, 0x80)) << "0 % everywhere at first";
  Bytes map(96, 0);
  map[0] = 1;
  map[95] = 0xFE;
  EXPECT_TRUE(Data(Request(0x78, map)).empty());
  EXPECT_EQ(Data(Request(0x6F, {0x00})), map);
  EXPECT_EQ(controller_.GetOpenLoopMap(), map);

  // Characteristics 11, 13, 15, 18, 19, 21 to 26 and 28 to 30.
  EXPECT_EQ(Hex(Data(Request(0x76, {0x00}))), "00 A8 EC 77 00");
  controller_.SetInjectorCharacteristics({0x01, 0x02, 0x04, 0x08, 0x80});
  EXPECT_EQ(Hex(Data(Request(0x76, {0x00}))), "01 02 04 08 80");
  EXPECT_THROW(controller_.SetInjectorCharacteristics(Bytes(8, 0)), std::invalid_argument);

  EXPECT_EQ(Data(Request(0x79, {0x01})).size(), 1u);
  EXPECT_TRUE(Ask(Request(0x79, {0x00})).empty());
}

TEST_F(Vexo8ControllerTest, LiveBitsAndClearingTheSensorError) {
  controller_.SetLiveStates(true, true, true);
  Bytes frame = Data(Request(0x01, {0x01}));
  EXPECT_EQ(frame[2] & 0x10, 0x10);
  EXPECT_EQ(frame[3] & 0x08, 0x08);
  EXPECT_EQ(frame[47] & 0x10, 0x00) << "the error shows as a clear bit";
  EXPECT_TRUE(Data(Request(0x10, {0x00})).empty());
  frame = Data(Request(0x01, {0x01}));
  EXPECT_EQ(frame[47] & 0x1F, 0x1F);
}

// Frames of chunks 4k + 2 carry the adaptation assistant's bit (set while
// it is off, as in the image) in bit 7 of byte 56; chunks 4k + 3 carry only
// their number.
TEST_F(Vexo8ControllerTest, MapStatusCarriesTheAssistantInEveryFourthFrame) {
  controller_.SetMapStatus(false, true);
  controller_.SetImageByte(1393, 0x20);  // the assistant off
  const std::uint8_t expected[] = {0x80, 0x81, 0x82, 0x03, 0x84, 0x85, 0x86, 0x07};
  for (const std::uint8_t status : expected) EXPECT_EQ(Data(Request(0x01, {0x01}))[56], status);
  controller_.SetImageByte(1393, 0x00);  // the assistant on
  for (const std::uint8_t status : {0x88, 0x89, 0x0A, 0x0B}) EXPECT_EQ(Data(Request(0x01, {0x01}))[56], status);
}

// Command 123 carries nothing before firmware 8.6, the time and the reducer
// temperature from 8.6 on, the engine speed too from 8.7 on.
TEST(Vexo8FirmwareTest, GasInjectionTimeLimitByFirmware) {
  testing_support::ScopedManualClock clock{1000};
  const struct {
    std::uint8_t major, minor;
    Bytes payload;
    const char* image;  // 1401 to 1403 afterwards
  } cases[] = {
      {8, 5, {}, "00 28 28"},
      {8, 6, {10, 50}, "0A 32 28"},
      {8, 7, {10, 50, 30}, "0A 32 1E"},
      {8, 9, {25, 125, 0}, "19 7D 00"},
  };
  for (const auto& c : cases) {
    Vexo8Controller controller(Firmware(c.major, c.minor));
    EXPECT_TRUE(IsWellFormedAnswer(controller.Exchange(Request(0x7B, c.payload)))) << int(c.minor);
    const Bytes image = AnswerData(controller.Exchange(Request(0x0C, {0x01})));
    EXPECT_EQ(Hex(Bytes(image.begin() + 1401, image.begin() + 1404)), c.image) << int(c.minor);
  }
  // A request of another firmware's length is not this controller's: the
  // 8.6 controller takes its two bytes and drops the frame whose sum then
  // does not fit.
  Vexo8Controller controller(Firmware(8, 6));
  EXPECT_TRUE(controller.Exchange(Request(0x7B, {10, 50, 30})).empty());
  EXPECT_EQ(controller.GetImageByte(1401), 0) << "the limit stays off";
}

TEST(Vexo8StandaloneTest, GenerationEightFromTheCommandLine) {
  testing_support::ScopedManualClock clock{1000};
  const auto options = emulator::ParseStandaloneOptions({"--generation", "8", "--firmware", "8.7"});
  const auto device = emulator::MakeStandaloneDevice(options);
  auto* controller = dynamic_cast<Vexo8Controller*>(device.get());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(AnswerData(controller->Exchange(Request(0x0C, {0x01}))).size(), 1567u);
  EXPECT_EQ(AnswerData(controller->Exchange(Request(0x01, {0x01}))).size(), 80u);
  EXPECT_EQ(AnswerData(controller->Exchange(Request(0x7A, {0x00}))).size(), 1u);
  EXPECT_EQ(emulator::DescribeStandalone(options).rfind("generation-8 controller, firmware 8.7", 0), 0u);
}


// Byte 56 of frames whose chunk number ends in binary 01 carries the maps'
// second status flags (petrol 0x40, gas 0x80): they follow SetMapStatus
// until set on their own; frames ending in 00 keep the first flags.
TEST_F(Vexo8ControllerTest, SecondMapFlagsOfTheirOwn) {
  controller_.SetMapStatus(true, true);
  const auto status_of_chunk = [this](std::size_t chunk) {
    while (controller_.GetNextLiveChunk() != chunk) Data(Request(0x01, {0x01}));
    return Data(Request(0x01, {0x01}))[56];
  };
  EXPECT_EQ(status_of_chunk(4), 0xC4);
  EXPECT_EQ(status_of_chunk(5), 0xC5);
  controller_.SetMapSecondFlags(false, true);
  EXPECT_EQ(status_of_chunk(8), 0xC8);
  EXPECT_EQ(status_of_chunk(9), 0x89);
  controller_.SetMapSecondFlags(false, false);
  EXPECT_EQ(status_of_chunk(13), 0x0D);
}

}  // namespace
