/*
 * Checks the framing of requests and answers and the parser that finds requests in a stream of
 * bytes. Many expected frames are written out, so builder and checksum are held against fixed
 * values and not just against each other. A request carries no length field, so where it ends
 * follows from its command; that is why RequestPayloadLength is checked for all 256 commands. The
 * parser tests pass the time in by hand.
 */
#include "emulator/Protocol2Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "EmulatorTestSupport.h"

namespace {

using emulator::Bytes;
using emulator::protocol2::BuildAnswer;
using emulator::protocol2::BuildRequest;
using emulator::protocol2::Checksum;
using emulator::protocol2::IsWellFormedAnswer;
using emulator::protocol2::Request;
using emulator::protocol2::RequestParser;
using emulator::protocol2::RequestPayloadLength;
using emulator_test::Hex;

struct ChecksumCase {
  const char* name;
  Bytes bytes;
  std::uint8_t sum;
};

// GoogleTest finds this by name in the type's namespace and prints the case's name in place of its
// raw bytes.
void PrintTo(const ChecksumCase& c, std::ostream* os) {
  *os << c.name;
}

class ChecksumTest : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumTest, IsTheSumModulo256) {
  EXPECT_EQ(Checksum(GetParam().bytes), GetParam().sum);
}

// Some sums pass 0xFF: FF + FF = 0x1FE gives FE, F0 + 08 + 08 = 0x100 gives 00. The lambda turns
// case names into test names, so they have to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Frames, ChecksumTest,
                         ::testing::Values(ChecksumCase{"empty", {}, 0x00},                                 //
                                           ChecksumCase{"memory_image_request", {0xF0, 0x0C, 0x00}, 0xFC},  //
                                           ChecksumCase{"live_frame_request", {0xF0, 0x01, 0x01}, 0xF2},    //
                                           ChecksumCase{"factory_settings_request", {0xF0, 0x26}, 0x16},    //
                                           ChecksumCase{"bootloader_request", {0xF0, 0x08, 0x08}, 0x00},    //
                                           ChecksumCase{"foreign_probe", {0xAA, 0x0C, 0x00}, 0xB6},         //
                                           ChecksumCase{
                                               "fast_probe", {0xAC, 0x00, 0x00, 0x04, 0x00, 0x00, 0xAB}, 0x5B},  //
                                           ChecksumCase{"sum_0x1FE", {0xFF, 0xFF}, 0xFE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Protocol2FrameTest, AnswerHeaderCarriesTheTotalLengthHighByteFirst) {
  const Bytes image(1021, 0x11);
  // 1021 data bytes + 4 of header + the sum = 1026 = 0x0402, sent as 04 02.
  const Bytes answer = BuildAnswer(0xF0, 0x0C, image);
  ASSERT_EQ(answer.size(), 1026u);
  EXPECT_EQ(Hex(Bytes(answer.begin(), answer.begin() + 4)), "F0 04 02 0C");
  EXPECT_EQ(answer.back(), Checksum(answer.data(), answer.size() - 1));
  EXPECT_TRUE(IsWellFormedAnswer(answer));

  EXPECT_EQ(Hex(BuildAnswer(0xF0, 0x1B, {})), "F0 00 05 1B 10");
  const Bytes live = BuildAnswer(0xF0, 0x01, Bytes(68, 0));
  EXPECT_EQ(Hex(Bytes(live.begin(), live.begin() + 4)), "F0 00 49 01");
}

TEST(Protocol2FrameTest, RequestIsAddressCommandPayloadSum) {
  EXPECT_EQ(Hex(BuildRequest(0xF0, 0x0C, {0x00})), "F0 0C 00 FC");
  EXPECT_EQ(Hex(BuildRequest(0xF0, 0x01, {0x01})), "F0 01 01 F2");
  EXPECT_EQ(Hex(BuildRequest(0xF0, 0x26, {})), "F0 26 16");
}

TEST(Protocol2FrameTest, WellFormedAnswerNeedsMatchingLengthAndSum) {
  Bytes answer = BuildAnswer(0xF0, 0x3B, Bytes(255, 7));
  EXPECT_TRUE(IsWellFormedAnswer(answer));
  answer.back() ^= 1;
  EXPECT_FALSE(IsWellFormedAnswer(answer));
  Bytes longer = BuildAnswer(0xF0, 0x3B, Bytes(255, 7));
  // A zero in front of the sum leaves the sum right, so the length must reject it: the header says
  // 260, the frame has 261 bytes.
  longer.insert(longer.end() - 1, 0x00);
  EXPECT_FALSE(IsWellFormedAnswer(longer));
  // Length 4 and sum F4 both agree here, but there is no room for a command byte; the smallest
  // answer has 5 bytes.
  EXPECT_FALSE(IsWellFormedAnswer({0xF0, 0x00, 0x04, 0xF4}));
}

// The request length of every generation-2 packet, address and sum included.
struct RequestLengthCase {
  std::uint8_t command;
  std::size_t request_bytes;
};

TEST(Protocol2FrameTest, PayloadLengthOfEveryGeneration2Request) {
  const RequestLengthCase cases[] = {
      {1, 4},   {2, 8},   {3, 5},  {5, 4},  {8, 4},  {10, 4},   {11, 259}, {12, 4},   {13, 8},   {14, 4},
      {15, 4},  {16, 4},  {18, 4}, {19, 4}, {23, 4}, {24, 4},   {25, 6},   {26, 685}, {27, 4},   {30, 4},
      {31, 4},  {32, 13}, {33, 4}, {34, 5}, {35, 4}, {36, 4},   {37, 3},   {38, 3},   {39, 4},   {40, 4},
      {41, 4},  {42, 4},  {43, 4}, {45, 4}, {46, 4}, {47, 4},   {48, 4},   {49, 4},   {51, 4},   {52, 3},
      {53, 11}, {55, 4},  {56, 4}, {57, 4}, {58, 4}, {59, 258}, {60, 3},   {61, 4},   {62, 341}, {63, 34},
      {64, 5},  {65, 5},  {66, 5}, {67, 4}, {68, 4}, {69, 4},
  };
  int known = 0;
  for (int command = 0; command < 256; ++command) {
    const auto length = RequestPayloadLength(static_cast<std::uint8_t>(command));
    const auto expected = std::find_if(std::begin(cases), std::end(cases),
                                       [command](const RequestLengthCase& c) { return c.command == command; });
    if (expected == std::end(cases)) {
      EXPECT_FALSE(length) << "command " << command;
      continue;
    }
    ++known;
    ASSERT_TRUE(length) << "command " << command;
    // Address, command and sum are the 3 bytes besides the payload: command 26 has 685 - 3 = 682.
    EXPECT_EQ(*length + 3, expected->request_bytes) << "command " << command;
  }
  // Fails when the table lists a command twice, as the search stops at the first entry.
  EXPECT_EQ(known, static_cast<int>(std::size(cases)));
}

class RequestParserTest : public ::testing::Test {
 protected:
  static Bytes Probe() { return {0xF0, 0x0C, 0x00, 0xFC, 0xAA, 0x0C, 0x00, 0xB6}; }
  static Request Image(std::uint8_t address) { return Request{address, 0x0C, {0x00}}; }
};

TEST_F(RequestParserTest, ProbeBurstGivesEachAddressItsThreeRequests) {
  const Bytes burst = emulator_test::Repeat(Probe(), 3);
  RequestParser controller(0xF0);
  RequestParser foreign(0xAA);
  EXPECT_EQ(controller.Feed(burst, 0), std::vector<Request>(3, Image(0xF0)));
  EXPECT_EQ(foreign.Feed(burst, 0), std::vector<Request>(3, Image(0xAA)));
  // The burst ends with a request to 0xAA; this parser must discard it and not hold it back as a
  // possible start.
  EXPECT_EQ(controller.buffered_bytes(), 0u);
}

TEST_F(RequestParserTest, FrameArrivingByteByByteCompletesOnItsLastByte) {
  Bytes payload(682);
  // The pattern runs through all byte values, 0xF0 among them (144 * 7 = 1008, which is 0xF0
  // modulo 256), and an address inside the payload must not start a new frame.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes frame = BuildRequest(0xF0, 0x1A, payload);
  RequestParser parser(0xF0);
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) ASSERT_TRUE(parser.Feed({frame[i]}, 0).empty()) << i;
  EXPECT_EQ(parser.Feed({frame.back()}, 0), (std::vector<Request>{Request{0xF0, 0x1A, payload}}));
}

TEST_F(RequestParserTest, SkipsNoiseBadSumsAndUnknownCommands) {
  // Noise, a false start (F0 followed by an unknown command), a frame with a
  // wrong sum, then a good frame hidden behind them.
  Bytes stream = {0x13, 0x37, 0xF0, 0xF0, 0x0C, 0x00, 0xFD, 0xF0, 0x00};
  const Bytes good = BuildRequest(0xF0, 0x01, {0x01});
  stream.insert(stream.end(), good.begin(), good.end());
  RequestParser parser(0xF0);
  EXPECT_EQ(parser.Feed(stream, 0), (std::vector<Request>{Request{0xF0, 0x01, {0x01}}}));
  // Just F0 0C 00 FD counts, whose sum should be FC; the false starts F0 F0 and F0 00 have no
  // known length and are skipped without a count.
  EXPECT_EQ(parser.bad_checksums(), 1u);
  EXPECT_EQ(parser.buffered_bytes(), 0u);
}

TEST_F(RequestParserTest, AbandonedPartialFrameDoesNotSwallowTheNextRequest) {
  RequestParser parser(0xF0);
  // The start of a settings block that the tool broke off.
  EXPECT_TRUE(parser.Feed({0xF0, 0x1A, 0x01, 0x02}, 1000).empty());
  // A 0x1A request is 685 bytes long, so as long as the old start was kept, these 4 bytes would be
  // taken as its payload. One millisecond past kStaleFrameMs it is dropped.
  const Bytes next = BuildRequest(0xF0, 0x0C, {0x00});
  EXPECT_EQ(parser.Feed(next, 1000 + RequestParser::kStaleFrameMs + 1), std::vector<Request>{Image(0xF0)});
}

TEST_F(RequestParserTest, ResetDropsAPartialFrame) {
  RequestParser parser(0xF0);
  EXPECT_TRUE(parser.Feed({0xF0, 0x0C}, 0).empty());
  parser.Reset();
  // Joined to the bytes before the reset, these would complete F0 0C 00 FC and give a request.
  EXPECT_TRUE(parser.Feed({0x00, 0xFC}, 0).empty());
}

}  // namespace
