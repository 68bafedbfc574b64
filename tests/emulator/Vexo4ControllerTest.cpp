/*
 * Sends framed requests to an emulated controller and checks both the answers and the 1346-byte
 * image that command 0x0C returns. Writes are mostly proved by reading that image again. Requests
 * for the adapter travel inside command 0x52 and are answered only after SetAdapterPresent(true).
 * The fixture builds a new controller for each test, so no setting carries over.
 */
#include "emulator/Vexo4Controller.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/Vexo4Layout.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::Vexo4Controller;
using emulator::protocol2::IsWellFormedAnswer;
using emulator_test::AnswerData;
using emulator_test::Hex;
using emulator_test::Request;

class Vexo4ControllerTest : public ::testing::Test {
 protected:
  Bytes Ask(const Bytes& request) { return controller_.Exchange(request); }
  Bytes ReadImage() { return AnswerData(Ask(Request(0x0C, {0x00}))); }
  // A relayed adapter request with no items, as the tool frames it.
  static Bytes AdapterRequest(std::uint8_t flag, std::uint8_t sub) {
    return Request(0x52, {0x06, 0x00, 0x00, 0x01, 0x20, 0x03, flag, sub});
  }

  testing_support::ScopedManualClock clock_{1000};
  Vexo4Controller controller_;
};

TEST_F(Vexo4ControllerTest, ImageAndLiveFrameHaveTheGenerationFourLengths) {
  const Bytes image = ReadImage();
  ASSERT_EQ(image.size(), 1346u);
  EXPECT_EQ(image[0], 2);  // firmware major as configured
  const Bytes frame = AnswerData(Ask(Request(0x01, {0x01})));
  ASSERT_EQ(frame.size(), 81u);
  EXPECT_EQ(frame[71], 0x80);  // neutral trims
}

// Every new write lands at its image offset.
TEST_F(Vexo4ControllerTest, NewSettingWritesLandInTheImage) {
  const struct {
    std::uint8_t command;
    Bytes payload;
    std::size_t offset;
    Bytes expected;
  } cases[] = {
      {70, {50}, 1021, {50}},   {71, {64}, 1022, {64}},     {72, Bytes(256, 7), 1023, Bytes(256, 7)},
      {73, {90}, 1279, {90}},   {74, {32}, 1280, {32}},     {75, Bytes(61, 13), 1281, Bytes(61, 13)},
      {78, {128}, 1342, {128}}, {81, {0x81}, 1343, {0x81}}, {83, {0xE8, 0xFD}, 1344, {0xE8, 0xFD}},
  };
  // The cases share one controller and together fill image bytes 1021 to 1345 without a gap: the
  // 256 bytes of command 72, for example, start at 1023 and end just before 1279, where command 73
  // writes.
  for (const auto& c : cases) {
    const Bytes answer = Ask(Request(c.command, c.payload));
    ASSERT_TRUE(IsWellFormedAnswer(answer)) << int(c.command);
    EXPECT_TRUE(AnswerData(answer).empty()) << int(c.command);
    const Bytes image = ReadImage();
    EXPECT_EQ(Hex(Bytes(image.begin() + c.offset, image.begin() + c.offset + c.expected.size())), Hex(c.expected))
        << int(c.command);
  }
  // The three switches share image byte 630, bits 4 to 6.
  Ask(Request(76, {0x01}));
  Ask(Request(77, {0x01}));
  Ask(Request(80, {0x01}));
  EXPECT_EQ(ReadImage()[630] & 0x70, 0x70);
  Ask(Request(77, {0x00}));
  EXPECT_EQ(ReadImage()[630] & 0x70, 0x50);
}

TEST_F(Vexo4ControllerTest, SettingsBlockOf1007BytesIsWrittenWhole) {
  Bytes block(1007);
  // The factor 7 is odd, so the pattern repeats only after 256 bytes, and a block stored a few
  // bytes off would not compare equal.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(IsWellFormedAnswer(Ask(Request(0x1A, block))));
  EXPECT_EQ(controller_.GetSettings4(), block);
  const Bytes image = ReadImage();
  EXPECT_EQ(Bytes(image.begin() + 339, image.end()), block);
}

TEST_F(Vexo4ControllerTest, AdapterAnswersTheSequencePacketsIdentityAndProbe) {
  controller_.SetAdapterPresent(true);
  controller_.SetAdapterIdentity({3, 7, 2});
  // The third byte is the length of the whole answer, the sub-command comes back with 0x80 added
  // (64 is 0x40, returned as 0xC0), and the last byte is the low byte of the sum: F0 + 07 + 52 +
  // C0 = 0x209, hence 09.
  EXPECT_EQ(Hex(Ask(AdapterRequest(1, 64))), "F0 00 07 52 00 C0 09");
  EXPECT_EQ(Hex(Ask(AdapterRequest(0, 64))), "F0 00 07 52 00 C0 09");
  EXPECT_EQ(Hex(Ask(AdapterRequest(0, 125))), "F0 00 0A 52 00 FD 03 07 02 55");
  EXPECT_EQ(Hex(Ask(AdapterRequest(0, 126))), "F0 00 07 52 00 FE 47");
  EXPECT_EQ(controller_.CountAdapterRequests(64, 1), 1);
  EXPECT_EQ(controller_.CountAdapterRequests(64, 0), 1);
  EXPECT_EQ(controller_.CountAdapterRequests(125), 1);
}

TEST_F(Vexo4ControllerTest, AbsentAdapterLeavesTheRelayedRequestUnanswered) {
  // SetAdapterPresent is not called here, so the adapter is absent by default; the request is
  // still counted although nothing answers it.
  EXPECT_TRUE(Ask(AdapterRequest(0, 126)).empty());
  EXPECT_EQ(controller_.CountAdapterRequests(126), 1);
  // The controller keeps serving its own requests.
  EXPECT_EQ(ReadImage().size(), 1346u);
}

}  // namespace
