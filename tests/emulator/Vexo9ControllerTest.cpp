// The emulated generation-9 controller: the 1567-byte image of firmware 9,
// the characteristic masks of eight bytes, the highest injector-type code of
// F0 7D 00, the injection-time limit of three bytes, and the stand-alone
// emulator's generation 9.
#include "emulator/Vexo9Controller.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/StandaloneOptions.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::Vexo9Controller;
using emulator::protocol2::IsWellFormedAnswer;
using emulator_test::AnswerData;
using emulator_test::Hex;
using emulator_test::Request;

emulator::Vexo2ControllerOptions Firmware(std::uint8_t major, std::uint8_t minor) {
  emulator::Vexo2ControllerOptions options;
  options.firmware_major = major;
  options.firmware_minor = minor;
  return options;
}

class Vexo9ControllerTest : public ::testing::Test {
 protected:
  // A missing or malformed answer is recorded as a failure but does not stop the test. An empty
  // answer is handed on as empty data, so AnswerData is not called on it.
  Bytes Data(const Bytes& request) {
    const Bytes answer = controller_.Exchange(request);
    EXPECT_TRUE(IsWellFormedAnswer(answer)) << Hex(request);
    return answer.empty() ? Bytes{} : AnswerData(answer);
  }

  // Declared before the controller, so the clock is set up before the controller is built and
  // outlives it.
  testing_support::ScopedManualClock clock_{1000};
  Vexo9Controller controller_{Firmware(9, 2)};
};

TEST_F(Vexo9ControllerTest, ImageOfFirmwareNine) {
  const Bytes image = Data(Request(0x0C, {0x01}));
  ASSERT_EQ(image.size(), 1567u);
  EXPECT_EQ(image[0], 9);
  EXPECT_EQ(image[1], 2);
  EXPECT_EQ(Data(Request(0x01, {0x01})).size(), 80u);
}

TEST_F(Vexo9ControllerTest, CharacteristicsAndHighestInjectorCode) {
  EXPECT_EQ(Hex(Data(Request(0x76, {0x00}))), "00 A8 EC 77 00 00 00 00");
  controller_.SetInjectorCharacteristics9({0, 0, 0, 0, 0, 0x81, 0x00, 0xFF});
  EXPECT_EQ(Hex(Data(Request(0x76, {0x00}))), "00 00 00 00 00 81 00 FF");
  // Eight mask bytes are needed here, whereas generation 8's setter takes five and throws on
  // eight.
  EXPECT_THROW(controller_.SetInjectorCharacteristics9(Bytes(5, 0)), std::invalid_argument);

  // Checks the framing alone, with nothing sent to the controller: F0 + 7D + 00 = 0x16D, whose low
  // byte 6D closes the frame.
  EXPECT_EQ(Hex(Request(0x7D, {0x00})), "F0 7D 00 6D");
  EXPECT_EQ(Data(Request(0x7D, {0x00})), Bytes{0x00});
  controller_.SetMaxInjectorIndex(28);
  EXPECT_EQ(Data(Request(0x7D, {0x00})), Bytes{28});
  // Counts the two answered reads above; the frame built for the framing check was never sent and
  // adds nothing.
  EXPECT_EQ(controller_.GetMaxInjectorIndexReads(), 2);
  EXPECT_TRUE(controller_.Exchange(Request(0x7D, {0x01})).empty()) << "sub-byte 0 only";
}

// Generation 9 has firmware 8.7's request: time, temperature, engine speed.
TEST_F(Vexo9ControllerTest, InjectionTimeLimitOfThreeBytes) {
  EXPECT_TRUE(Data(Request(0x7B, {10, 50, 30})).empty());
  const Bytes image = Data(Request(0x0C, {0x01}));
  EXPECT_EQ(Hex(Bytes(image.begin() + 1401, image.begin() + 1404)), "0A 32 1E");
}

TEST(Vexo9StandaloneTest, GenerationNineFromTheCommandLine) {
  testing_support::ScopedManualClock clock{1000};
  // No firmware is given, so this also covers the default that goes with generation 9.
  const auto options = emulator::ParseStandaloneOptions({"--generation", "9"});
  const auto device = emulator::MakeStandaloneDevice(options);
  auto* controller = dynamic_cast<Vexo9Controller*>(device.get());
  // The cast yields null for a device of another type, so the test has to stop here before the
  // pointer is used.
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(AnswerData(controller->Exchange(Request(0x0C, {0x01}))).size(), 1567u);
  EXPECT_EQ(AnswerData(controller->Exchange(Request(0x76, {0x00}))).size(), 8u);
}

}  // namespace
