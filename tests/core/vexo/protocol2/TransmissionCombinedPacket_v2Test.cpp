/*
 * Checks the generation-2 packet by itself and in exchanges with a scripted channel. The first
 * part covers composing: the request with its sum, the answer prefix, the expected length and the
 * settings handed to the channel at Start. The second feeds CheckAnswer good and damaged frames.
 * The last part runs packets through a queue, where Process starts a transfer, the test ends it by
 * Answer or Fail, and another Process hands the result over, leading to completion, a retry or the
 * final failure.
 */
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Protocol2TestSupport.h"
#include "core/link/PacketOutcomes.h"
#include "core/link/RawParam.h"
#include "core/link/VirtualVexoTransmissionQueue.h"

namespace {

using protocol2_test::AnswerFor;
using protocol2_test::Bytes;
using protocol2_test::ComposeConst;
using ::testing::ElementsAre;
using testing_support::PacketOutcomes;
using testing_support::RawParam;
using testing_support::ScriptedChannel;

// The expected length is the data length plus five: address, two length bytes, command and sum.
// The prefix is the first four of these, with the total length high byte first.
struct FrameCase {
  std::string name;
  Bytes items;
  int data_length;
  Bytes request;
  unsigned expected_length;
  Bytes prefix;
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, BuildsTheRequestAndTheAnswerPrefix) {
  TVirtualVexoTransmissionQueue queue;
  TVXTransmissionCombinedPacket_v2 packet(&queue, 10, false);
  ComposeConst(packet, GetParam().items, GetParam().data_length);
  EXPECT_EQ(packet.GetRequest(), GetParam().request);  // built at AssignEnd
  EXPECT_EQ(packet.GetAnswerPrefix(), GetParam().prefix);
  EXPECT_EQ(packet.GetAnswerLength(), static_cast<int>(GetParam().expected_length));
  EXPECT_EQ(packet.GetCommand(), GetParam().request.at(1));

  ScriptedChannel channel;
  packet.Start(&channel);
  EXPECT_EQ(channel.request, GetParam().request);
  EXPECT_EQ(channel.expected_length, GetParam().expected_length);
  EXPECT_EQ(channel.prefix, GetParam().prefix);
}

// For the memory image, 1021 data bytes make 1026 in all, 0x0402, hence 04 02 in the prefix. For
// the information area, 255 + 5 = 260 = 0x0104, and its request sum 0xF0 + 0x3B = 0x12B keeps
// 0x2B.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameTest,
    ::testing::Values(
        FrameCase{"MemoryImage", {0xF0, 0x0C, 0x00}, 1021, {0xF0, 0x0C, 0x00, 0xFC}, 1026, {0xF0, 0x04, 0x02, 0x0C}},
        FrameCase{"LiveFrame", {0xF0, 0x01, 0x01}, 68, {0xF0, 0x01, 0x01, 0xF2}, 73, {0xF0, 0x00, 0x49, 0x01}},
        // 0xF0 + 0xFF + 0x0F = 0x1FE: the sum keeps its low byte.
        FrameCase{"SumBeyondOneByte", {0xF0, 0xFF, 0x0F}, 0, {0xF0, 0xFF, 0x0F, 0xFE}, 5, {0xF0, 0x00, 0x05, 0xFF}},
        FrameCase{"InformationArea", {0xF0, 0x3B}, 255, {0xF0, 0x3B, 0x2B}, 260, {0xF0, 0x01, 0x04, 0x3B}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

TEST(Protocol2PacketTest, ParametersGoIntoTheRequestAsTheyAreWhenItIsStarted) {
  TVirtualVexoTransmissionQueue queue;
  TVXTransmissionCombinedPacket_v2 packet(&queue, 10, true);
  RawParam value(&packet, 1, 0);
  RawParam flags(&packet, 0, 2);
  packet.AssignConstByte(0xF0);
  packet.AssignConstByte(0x0A);
  packet.AssignByte(&value, 0);
  // The first bit assigned lands in the highest position. It takes flag 1, which is set to 1
  // later, so with flag 0 and six constant zeros the byte becomes 0x80.
  packet.AssignBit(&flags, 1);
  packet.AssignBit(&flags, 0);
  for (int i = 0; i < 6; ++i) packet.AssignConstBit(0);
  packet.AssignEnd();
  EXPECT_EQ(packet.GetRequest(), (Bytes{0xF0, 0x0A, 0x00, 0x00, 0xFA}));

  // Changing the parameters after AssignEnd must still reach the wire, so Start builds the request
  // afresh. The new sum is 0xF0 + 0x0A + 0x03 + 0x80 = 0x17D, sent as 0x7D.
  value.SetBytes({0x03});
  flags.SetBits({0, 1});
  ScriptedChannel channel;
  packet.Start(&channel);
  EXPECT_EQ(channel.request, (Bytes{0xF0, 0x0A, 0x03, 0x80, 0x7D}));
}

TEST(Protocol2PacketTest, ProgramsTheChannelInOrderBeforeStartingIt) {
  TVirtualVexoTransmissionQueue queue;
  TVXTransmissionCombinedPacket_v2 packet(&queue, 10, false);
  ComposeConst(packet, {0xF0, 0x08, 0x08}, 15);
  packet.SetTimeout(500);
  PacketOutcomes outcomes(packet);

  ScriptedChannel channel;
  packet.Start(&channel);
  // Start comes last so that the channel has its request, length, prefix and times before the
  // transfer begins. The pauses of 100 and 20 are the packet's defaults, as the test sets just the
  // timeout.
  EXPECT_THAT(channel.calls, ElementsAre("SetRequest", "SetExpectedLength", "SetAnswerPrefix", "SetExtraAnswerTime",
                                         "SetFailurePause", "SetSuccessPause", "Start"));
  EXPECT_EQ(channel.extra_answer_time, 500u);
  EXPECT_EQ(channel.failure_pause, 100u);
  EXPECT_EQ(channel.success_pause, 20u);
  EXPECT_EQ(outcomes.sent, 1);
  EXPECT_EQ(packet.GetAttempts(), 1u);

  // SetLengthInAnswer reaches the channel just when the option is on, which is why the first list
  // of calls lacks it. A pause of 0 is passed on as it is.
  packet.SetLengthInAnswer(true);
  packet.SetFailPause(0);
  packet.SetOkPause(0);
  ScriptedChannel second;
  packet.Start(&second);
  EXPECT_THAT(second.calls, ElementsAre("SetRequest", "SetExpectedLength", "SetAnswerPrefix", "SetExtraAnswerTime",
                                        "SetFailurePause", "SetSuccessPause", "SetLengthInAnswer", "Start"));
  EXPECT_TRUE(second.length_in_answer);
  EXPECT_EQ(second.failure_pause, 0u);
}

// With no bytes assigned there is no command to return or to compare an answer header with, so
// both calls throw. The answer buffer still has the five framing bytes, all zero, and therefore no
// data.
TEST(Protocol2PacketTest, PacketWithoutARequestHasNoCommand) {
  TVirtualVexoTransmissionQueue queue;
  TVXTransmissionCombinedPacket_v2 packet(&queue, 10, true);
  EXPECT_THROW(packet.GetCommand(), std::out_of_range);
  EXPECT_THROW(packet.CheckAnswerHeader({0xF0, 0x00, 0x05, 0x01}), std::out_of_range);
  EXPECT_EQ(packet.GetAnswer(), Bytes(5, 0));
  EXPECT_TRUE(packet.GetAnswerData().empty());
}

struct AnswerCase {
  std::string name;
  bool length_in_answer;
  Bytes answer;
  bool good;
  int data_length_after;
};

// The packet F0 0C 00 with two data bytes: its good answer is
// F0 00 07 0C 11 22 36.
class CheckAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(CheckAnswerTest, JudgesLengthHeadAndSumSeparately) {
  TVirtualVexoTransmissionQueue queue;
  TVXTransmissionCombinedPacket_v2 packet(&queue, 10, false);
  // When the answer carries the length, the packet starts with a data length of 0. A 2 afterwards
  // can then come only from the answer's length field: 7 - 5 = 2.
  ComposeConst(packet, {0xF0, 0x0C, 0x00}, GetParam().length_in_answer ? 0 : 2);
  packet.SetLengthInAnswer(GetParam().length_in_answer);
  EXPECT_EQ(packet.CheckAnswer(GetParam().answer), GetParam().good);
  EXPECT_EQ(packet.GetDataLength(), GetParam().data_length_after);
}

// Most bad frames carry a correct sum for their own bytes, so the sum cannot be what rejects them.
// OneByteShort adds up to 0x114 and ends in 0x14, and OtherAddress adds up to 0x137 and ends in
// 0x37. LengthInAnswerDisagrees claims 8 bytes but has 7, and a rejected answer leaves the data
// length at 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, CheckAnswerTest,
    ::testing::Values(AnswerCase{"Good", false, {0xF0, 0x00, 0x07, 0x0C, 0x11, 0x22, 0x36}, true, 2},
                      AnswerCase{"Empty", false, {}, false, 2},
                      AnswerCase{"ShorterThanTheHeadAndSum", false, {0xF0, 0x00, 0x07, 0x0C}, false, 2},
                      AnswerCase{"OneByteShort", false, {0xF0, 0x00, 0x07, 0x0C, 0x11, 0x14}, false, 2},
                      AnswerCase{"OneByteLong", false, {0xF0, 0x00, 0x07, 0x0C, 0x11, 0x22, 0x33, 0x69}, false, 2},
                      AnswerCase{"OtherAddress", false, {0xF1, 0x00, 0x07, 0x0C, 0x11, 0x22, 0x37}, false, 2},
                      AnswerCase{"OtherCommand", false, {0xF0, 0x00, 0x07, 0x0D, 0x11, 0x22, 0x37}, false, 2},
                      AnswerCase{"SumOffByOne", false, {0xF0, 0x00, 0x07, 0x0C, 0x11, 0x22, 0x37}, false, 2},
                      // The answer's own length field decides, and sets the data length.
                      AnswerCase{"LengthInAnswer", true, {0xF0, 0x00, 0x07, 0x0C, 0x11, 0x22, 0x36}, true, 2},
                      AnswerCase{"LengthInAnswerDisagrees", true, {0xF0, 0x00, 0x08, 0x0C, 0x11, 0x22, 0x37}, false, 0},
                      AnswerCase{"LengthInAnswerWithoutData", true, {0xF0, 0x00, 0x05, 0x0C, 0x01}, true, 0}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// A packet on a queue with one scripted channel.
class Protocol2ExchangeTest : public ::testing::Test {
 protected:
  Protocol2ExchangeTest() {
    queue_.SetChannel(&channel_);
    ComposeConst(packet_, {0xF0, 0x0C, 0x00}, 1021);
    ComposeConst(other_, {0xF0, 0x0E, 0x03}, 0);
  }
  // Starts what is queued, then ends the transfer with `answer` (failed when
  // empty) and lets the pump hand it over.
  void Exchange(const Bytes& answer) {
    // The first pump starts the transfer and the second delivers its end. A retry queued by that
    // second pump is not started until the next one, so a test can queue rivals in between.
    queue_.Process();
    ASSERT_TRUE(channel_.busy);
    if (answer.empty()) {
      channel_.Fail();
    } else {
      channel_.Answer(answer);
    }
    queue_.Process();
  }
  // Call this after Send: the pump starts the transfer, and the answer is built from the request
  // and length the channel then holds. The transfer stays open until the test ends it.
  Bytes GoodImage() {
    queue_.Process();
    return AnswerFor(channel_, 7);
  }
  std::uint8_t StartedCommand() const { return channel_.started.back().at(1); }

  // The channel is declared before the queue and the queue before the packets, so whatever is
  // pointed to outlives its user.
  ScriptedChannel channel_;
  TVirtualVexoTransmissionQueue queue_;
  TVXTransmissionCombinedPacket_v2 packet_{&queue_, 10, false};
  TVXTransmissionCombinedPacket_v2 other_{&queue_, 15, false};
  PacketOutcomes outcomes_{packet_};
};

TEST_F(Protocol2ExchangeTest, GoodAnswerCompletesThePacketWithItsData) {
  packet_.Send();
  const Bytes image = GoodImage();
  ASSERT_EQ(image.size(), 1026u);
  channel_.Answer(image);
  queue_.Process();
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_TRUE(packet_.WasSuccessful());
  EXPECT_EQ(packet_.GetAttempts(), 0u);
  const Bytes data = packet_.GetAnswerData();
  ASSERT_EQ(data.size(), 1021u);
  EXPECT_EQ(data.front(), 7);
  // The data is the frame without its four head bytes and its sum: 1026 - 5 = 1021 bytes, the
  // first being the 7 that GoodImage counts from.
  EXPECT_EQ(data, Bytes(image.begin() + 4, image.end() - 1));
}

TEST_F(Protocol2ExchangeTest, BadAnswerIsRetriedAtTheSamePriorityPlusTen) {
  packet_.Send();
  Bytes bad = GoodImage();
  // Raising the sum by one spoils nothing but the sum; the cast lets 0xFF wrap to 0.
  bad.back() = static_cast<std::uint8_t>(bad.back() + 1);
  channel_.Answer(bad);
  queue_.Process();
  EXPECT_EQ(outcomes_.retried, 1);
  EXPECT_EQ(outcomes_.failed, 0);
  EXPECT_EQ(packet_.GetAnswer(), bad);  // the bad bytes stay available

  // Queued at 20: ahead of a packet of 15.
  other_.Send();
  Exchange({});
  EXPECT_EQ(StartedCommand(), 0x0C);
  EXPECT_EQ(outcomes_.retried, 2);
  // Still 20, not 30: a packet of 25 goes first.
  TVXTransmissionCombinedPacket_v2 urgent(&queue_, 25, false);
  ComposeConst(urgent, {0xF0, 0x10, 0x00}, 0);
  urgent.Send();
  queue_.Process();
  EXPECT_EQ(StartedCommand(), 0x10);
}

TEST_F(Protocol2ExchangeTest, SilentControllerGetsFourTransmissionsThenTheFailure) {
  packet_.Send();
  // The first transmission plus three retries makes four. The last silence gives the failure
  // instead of another retry, and the attempt count returns to 0 for the next Send.
  for (int i = 0; i < 4; ++i) Exchange({});
  EXPECT_EQ(channel_.started.size(), 4u);
  EXPECT_EQ(outcomes_.sent, 4);
  EXPECT_EQ(outcomes_.retried, 3);
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(packet_.GetAttempts(), 0u);
  EXPECT_FALSE(queue_.IsBusy());
}

TEST_F(Protocol2ExchangeTest, PacketWithoutRetriesFailsAtTheFirstBadAnswer) {
  // Zero means no retries, not no transmission: the packet still goes out once.
  packet_.SetMaxAttempts(0);
  packet_.Send();
  Exchange({});
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(outcomes_.retried, 0);
  EXPECT_FALSE(queue_.IsBusy());
}

// A channel started on a closed port fails at once and still holds the
// previous transfer's answer, which must not pass for a new one.
TEST_F(Protocol2ExchangeTest, FailedTransferNeverCountsAsAnswered) {
  packet_.Send();
  channel_.Answer(GoodImage());
  queue_.Process();
  ASSERT_EQ(outcomes_.done, 1);

  channel_.port_open = false;
  packet_.Send();
  // The start fails at once, so one pump covers a whole attempt, and four pumps use up the first
  // transmission and its three retries.
  for (int i = 0; i < 4; ++i) queue_.Process();
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_EQ(outcomes_.failed, 1);
}

TEST_F(Protocol2ExchangeTest, CancelReportsTheFailureOnceAndDropsTheLateAnswer) {
  packet_.Send();
  const Bytes image = GoodImage();
  // Cancel reports the failure itself, without waiting for a pump, although the transfer is still
  // open on the channel.
  packet_.Cancel();
  EXPECT_EQ(outcomes_.failed, 1);
  channel_.Answer(image);
  queue_.Process();  // the pump hands the answer over all the same
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(outcomes_.done, 0);

  // The next send is an ordinary exchange again.
  packet_.Send();
  channel_.Answer(GoodImage());
  queue_.Process();
  EXPECT_EQ(outcomes_.done, 1);
}

TEST_F(Protocol2ExchangeTest, RetryRefusedByAPausedQueueIsReportedOnce) {
  packet_.Send();
  queue_.Process();
  // A paused queue still hands over the end of a running transfer but accepts no new packet. The
  // refused retry must become one failure, not a retry event plus a failure.
  queue_.Pause();
  channel_.Fail();
  queue_.Process();
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(outcomes_.retried, 0);
  EXPECT_EQ(packet_.GetAttempts(), 0u);

  packet_.Send();  // refused by the paused queue
  EXPECT_EQ(outcomes_.failed, 2);
}

TEST_F(Protocol2ExchangeTest, RetryRefusedByAFullQueueIsReportedOnce) {
  packet_.Send();
  queue_.Process();
  // Duplicates let a single packet fill the whole waiting list. The packet under test is already
  // on the channel by then, so its retry finds no place.
  other_.AllowDuplicates = true;
  for (std::size_t i = 0; i < TVirtualVexoTransmissionQueue::kMaxPending; ++i) other_.Send();
  channel_.Fail();
  queue_.Process();
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(outcomes_.retried, 0);
}

TEST_F(Protocol2ExchangeTest, SetAnswerCompletesWithoutATransfer) {
  const Bytes recorded = emulator::protocol2::BuildAnswer(0xF0, 0x0C, {1, 2, 3});
  // The packet was composed for 1021 data bytes, yet the recorded answer with three is accepted:
  // SetAnswer takes the given bytes without holding them to the expected length.
  packet_.SetAnswer(recorded);
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_TRUE(channel_.started.empty());
  EXPECT_EQ(packet_.GetAnswerData(), (Bytes{1, 2, 3}));
}

TEST_F(Protocol2ExchangeTest, SendIfNotQueuedLeavesAQueuedPacketAlone) {
  packet_.Send();
  other_.Send();
  packet_.SendIfNotQueued();
  // Both packets are waiting because no pump has run. Neither call may add a second entry,
  // whichever place in the queue the packet has.
  EXPECT_EQ(queue_.GetPendingCount(), 2u);
  other_.SendIfNotQueued();
  EXPECT_EQ(queue_.GetPendingCount(), 2u);
}

}  // namespace
