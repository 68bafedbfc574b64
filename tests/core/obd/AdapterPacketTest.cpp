// The OBD adapter packet: its header, request, answer checks, answer data
// and the adapter's failure codes.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "core/obd/AdapterTestSupport.h"
#include "core/obd/VXAdapterOBDPacket.h"

namespace {

using namespace obd_test;

TEST(AdapterPacketTest, EmptyRequestIsTheHeaderAndItsSum) {
  TVXAdapterOBDPacket packet;
  // The bytes from the command up to the sub-command number six, hence length 06 00 for an empty
  // list, low byte first. The bytes before the sum add up to 0x170, and its low byte 70 ends the
  // request.
  AdapterLine::Compose(packet, 4);
  EXPECT_EQ(Hex(packet.GetRequest()), "F0 52 06 00 00 01 20 03 00 04 70");
  // Expects exactly 7 bytes: F0, 00 07, 'R', a spare byte, 84, the sum.
  EXPECT_EQ(packet.GetAnswerLength(), 7);
  EXPECT_EQ(Hex(packet.GetAnswerPrefix()), "F0 00 07 52");
  // The sub-command 4 returns as 0x84, and F0 + 07 + 52 + 84 = 0x1CD leaves CD as the sum.
  EXPECT_TRUE(packet.CheckAnswer({0xF0, 0x00, 0x07, 0x52, 0x00, 0x84, 0xCD}));
  EXPECT_TRUE(packet.GetAnswerData().empty());
}

TEST(AdapterPacketTest, HeaderCarriesLengthCommandTimeOutFlagAndSubCommand) {
  // Command 17, sub-command 127, 272 item bytes, 1000 ms.
  TVXAdapterOBDPacket packet;
  packet.Command = 17;
  packet.SubCommand = 127;
  for (int i = 0; i < 272; ++i) packet.AssignConstByte(0xAA);
  packet.AssignEnd();
  Bytes header;
  packet.BuildHeader(header);
  // Length 272 + 6 = 278 is 0x0116, written 16 01. It leaves out the four leading bytes and the
  // closing sum, so the request below is 5 bytes longer than this field says.
  EXPECT_EQ(Hex(header), "F0 52 16 01 11 01 20 03 00 7F");
  EXPECT_EQ(packet.GetRequest().size(), 10u + 272u + 1u);
  EXPECT_EQ(packet.GetRequest()[10], 0xAA);
}

TEST(AdapterPacketTest, AdapterGetsEightyPercentOfThePacketTimeOut) {
  const struct {
    int ms;
    const char* field;
  } cases[] = {{1000, "20 03"}, {250, "C8 00"}, {30000, "C0 5D"}};
  // The field holds milliseconds, low byte first: 250 gives 200, or C8 00, and 30000 gives 24000 =
  // 0x5DC0, or C0 5D.
  for (const auto& c : cases) {
    TVXAdapterOBDPacket packet;
    packet.SetTimeout(c.ms);
    Bytes header;
    packet.BuildHeader(header);
    EXPECT_EQ(Hex(Bytes(header.begin() + 6, header.begin() + 8)), c.field) << c.ms;
  }
}

TEST(AdapterPacketTest, HeaderFlagIsOneOnlyForOne) {
  const struct {
    std::uint8_t flag;
    std::uint8_t written;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {255, 0}};
  for (const auto& c : cases) {
    TVXAdapterOBDPacket packet;
    // Values other than 1 are written as 0, not passed through and not treated as true.
    packet.SetHeaderFlag(c.flag);
    Bytes header(15, 0xEE);  // a longer vector is cut to the header
    packet.BuildHeader(header);
    ASSERT_EQ(header.size(), 10u);
    EXPECT_EQ(header[8], c.written) << int(c.flag);
  }
}

TEST(AdapterPacketTest, AnswerMustEchoTheSubCommandWithBitSeven) {
  TVXAdapterOBDPacket packet;
  // Three data bytes on top of the 7 of the frame make the expected length 10, so the two-byte
  // answer below is refused.
  packet.SetDataLength(3);
  AdapterLine::Compose(packet, 125);
  EXPECT_EQ(packet.GetAnswerLength(), 10);
  EXPECT_TRUE(packet.CheckAnswer(AdapterAnswer(125, {2, 5, 1})));
  EXPECT_FALSE(packet.CheckAnswer(AdapterAnswer(126, {2, 5, 1})));  // another request's answer
  EXPECT_FALSE(packet.CheckAnswer(AdapterAnswer(125, {2, 5})));     // too short
  Bytes badSum = AdapterAnswer(125, {2, 5, 1});
  // Flipping one bit of the sum leaves everything else valid, so only the sum check can refuse
  // this answer.
  badSum.back() ^= 0x01;
  EXPECT_FALSE(packet.CheckAnswer(badSum));
  Bytes foreign = AdapterAnswer(125, {2, 5, 1});
  foreign[3] = 0x0C;  // not a relayed answer
  // The sum is corrected for the changed byte, which leaves the fourth byte as the only reason for
  // the refusal.
  foreign.back() = static_cast<std::uint8_t>(foreign.back() - 0x52 + 0x0C);
  EXPECT_FALSE(packet.CheckAnswer(foreign));
}

TEST(AdapterPacketTest, LengthInAnswerTakesTheAnswerLength) {
  TVXAdapterOBDPacket packet;
  packet.SetLengthInAnswer(true);
  AdapterLine::Compose(packet, 3);
  const Bytes answer = AdapterAnswer(3, {0x43, 0x01, 0x33, 0x00, 0x00});
  ASSERT_TRUE(packet.CheckAnswer(answer));
  // The answer has 12 bytes, so the data length becomes 12 - 7 = 5; the packet takes it over while
  // checking.
  EXPECT_EQ(packet.GetDataLength(), static_cast<int>(answer.size()) - 7);
  // 5- and 6-byte answers pass without the sub-command check.
  EXPECT_TRUE(packet.CheckAnswer({0xF0, 0x00, 0x05, 0x52, 0x47}));
  EXPECT_TRUE(packet.CheckAnswer({0xF0, 0x00, 0x06, 0x52, 0x11, 0x59}));
}

// The adapter's verdict in an 8-byte answer, after a good exchange.
TEST(AdapterPacketTest, FailureCodesMakeADoneRequestUnsuccessful) {
  const struct {
    std::uint8_t code;
    bool successful;
  } cases[] = {{0x81, false}, {0x83, false}, {0x82, true}, {0x01, true}};
  for (const auto& c : cases) {
    AdapterLine line;
    TVXAdapterOBDPacket packet(&line.queue, 10, false);
    // One data byte makes the 8-byte answer in which the adapter's code is looked for.
    packet.SetDataLength(1);
    AdapterLine::Compose(packet, 127);
    Outcomes outcomes(packet);
    packet.Send();
    ASSERT_TRUE(line.StartNext());
    line.Finish(AdapterAnswer(127, {c.code}));
    // Done and successful are separate: the exchange itself was valid, so the packet ends as done
    // even with code 0x81 or 0x83. A caller has to ask WasSuccessful as well.
    EXPECT_EQ(outcomes.done, 1) << int(c.code);
    EXPECT_EQ(packet.WasSuccessful(), c.successful) << int(c.code);
    EXPECT_EQ(Hex(packet.GetAnswerData()), Hex({c.code}));
  }
}

TEST(AdapterPacketTest, RefusedAnswersFailAfterTheAttempts) {
  AdapterLine line;
  TVXAdapterOBDPacket packet(&line.queue, 10, false);
  packet.SetMaxAttempts(3);
  AdapterLine::Compose(packet, 126);
  Outcomes outcomes(packet);
  packet.Send();
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A refused answer puts the packet up for another transfer, so each of the three rounds must
    // start one. Failure is reported once, after the last.
    ASSERT_TRUE(line.StartNext()) << attempt;
    line.Finish(AdapterAnswer(125, {}));  // the wrong echo
  }
  EXPECT_EQ(outcomes.failed, 1);
  EXPECT_FALSE(packet.WasSuccessful());
  EXPECT_FALSE(line.StartNext());
}

TEST(AdapterPacketTest, CompanionsAreQueuedAroundThePacket) {
  AdapterLine line;
  auto before = boost::make_shared<TVXAdapterOBDPacket>(&line.queue, 10, false);
  auto after = boost::make_shared<TVXAdapterOBDPacket>(&line.queue, 10, false);
  TVXAdapterOBDPacket packet(&line.queue, 10, false);
  AdapterLine::Compose(*before, 64);
  AdapterLine::Compose(*after, 65);
  AdapterLine::Compose(packet, 3);

  // Without companions set, Send queues the packet alone. The queue is then cleared so that this
  // entry does not count in the order below.
  packet.Send();
  EXPECT_TRUE(line.queue.ContainsPacket(&packet));
  EXPECT_FALSE(line.queue.ContainsPacket(before.get()));

  line.queue.Clear();
  packet.SetPacketBefore(before);
  packet.SetPacketAfter(after);
  packet.Send();
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(line.StartNext());
    order.push_back(line.StartedSubCommand());
    // Each answer echoes the sub-command that was started; a wrong echo would cause a repeat and
    // spoil the recorded order.
    line.Finish(AdapterAnswer(line.StartedSubCommand(), {}));
  }
  EXPECT_EQ(order, (std::vector<int>{64, 3, 65}));
}

}  // namespace
