/*
 * Tests a packet that reads the information area (command 0x3B) only shortly after an answered
 * live frame (command 0x01). Sending the read puts the live frame in the queue. Its answer records
 * the time and queues the read, and the next pump either starts the read or, if too much time has
 * passed, goes back to a new live frame. The tests drive this by hand through the queue, the
 * scripted channel and the manual clock, then compare the commands sent with the outcomes counted
 * for the read.
 */
#include "core/vexo/protocol2/VXInstrukcjaIOS.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Protocol2TestSupport.h"
#include "core/link/PacketOutcomes.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "support/ManualClock.h"

namespace {

using protocol2_test::AnswerFor;
using protocol2_test::Bytes;
using protocol2_test::ComposeConst;
using protocol2_test::FakeModel;
using testing_support::PacketOutcomes;
using testing_support::ScriptedChannel;

constexpr std::uint8_t kLiveFrame = 0x01;
constexpr std::uint8_t kInformationArea = 0x3B;

// The main queue of a generation-2 model with its live-frame packet and the
// information-area packet, on a scripted channel and a manual clock.
class InformationAreaTest : public ::testing::Test {
 protected:
  InformationAreaTest() {
    queue_.SetChannel(&channel_);
    ComposeConst(live_, {0xF0, 0x01, 0x01}, 68);
    model_.live_frame = &live_;
    area_.SetModel(&model_);
    // This value reaches the channel as extra_answer_time when the read starts.
    area_.SetTimeout(500);
    ComposeConst(area_, {0xF0, 0x3B}, 255);
  }

  // Pumps once; when that started a transfer, the controller answers it.
  void PumpAndAnswer() {
    // The first pass starts a transfer and the second hands its answer over. A read queued by that
    // hand-over stays pending until the next pump, so a test can move the clock in between.
    queue_.Process();
    if (channel_.busy) {
      channel_.Answer(AnswerFor(channel_));
      queue_.Process();
    }
  }
  std::vector<std::uint8_t> Commands() const {
    std::vector<std::uint8_t> commands;
    // Byte 0 of each request is 0xF0; the command that tells the packets apart is byte 1.
    for (const Bytes& request : channel_.started) commands.push_back(request.at(1));
    return commands;
  }
  // A live frame goes out and is answered; the area read is queued then.
  void LiveFrameAnswered() {
    // A failed ASSERT leaves only this helper, so the calling test still runs on.
    ASSERT_TRUE(queue_.ContainsPacket(&live_));
    PumpAndAnswer();
    ASSERT_EQ(Commands().back(), kLiveFrame);
  }

  // Members are destroyed in reverse order, so the packets go before the queue, model, channel and
  // clock they were set up with.
  testing_support::ScopedManualClock clock_{50000};
  ScriptedChannel channel_;
  FakeModel model_;
  TVirtualVexoTransmissionQueue_v2 queue_{&model_};
  TVXTransmissionCombinedPacket_v2 live_{&queue_, 10, false};
  TVXInstrukcjaIOS area_{&queue_};
  PacketOutcomes outcomes_{area_};
};

TEST_F(InformationAreaTest, ReadsTheAreaRightAfterALiveFrame) {
  area_.Send();
  EXPECT_FALSE(queue_.ContainsPacket(&area_));  // the live frame goes first
  LiveFrameAnswered();
  EXPECT_EQ(model_.connection_checks, 1);
  EXPECT_EQ(area_.GetLiveFrameTime(), 50000u);
  EXPECT_TRUE(queue_.ContainsPacket(&area_));
  // Queuing the read after the live frame is reported as a retry, not as an end.
  EXPECT_EQ(outcomes_.retried, 1);

  // 199 ms after the live frame is still in time; the tests below use 250 ms as too late.
  clock_.Advance(199);
  PumpAndAnswer();
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{kLiveFrame, kInformationArea}));
  EXPECT_EQ(channel_.extra_answer_time, 500u);
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_EQ(area_.GetAnswerData().size(), 255u);
  EXPECT_FALSE(queue_.IsBusy());
}

TEST_F(InformationAreaTest, AreaReadIsQueuedAboveItsOwnPriority) {
  TVXTransmissionCombinedPacket_v2 retry(&queue_, 20, false);
  ComposeConst(retry, {0xF0, 0x0E, 0x00}, 0);
  area_.Send();
  LiveFrameAnswered();
  retry.Send();
  PumpAndAnswer();  // 25 beats 20
  EXPECT_EQ(Commands().back(), kInformationArea);
}

// Too late after the live frame: nothing is sent; the pump's single answer
// hand-over counts it as a bad attempt and a new live frame goes first.
TEST_F(InformationAreaTest, LateStartSendsANewLiveFrameFirst) {
  area_.Send();
  LiveFrameAnswered();
  clock_.Advance(250);
  queue_.Process();
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{kLiveFrame}));
  EXPECT_EQ(area_.GetAttempts(), 1u);
  EXPECT_TRUE(area_.GetAnswer().empty());
  EXPECT_TRUE(queue_.ContainsPacket(&live_));
  // Only the live frame is pending; the read waits outside the queue again.
  EXPECT_EQ(queue_.GetPendingCount(), 1u);
  EXPECT_EQ(outcomes_.failed + outcomes_.done, 0);

  LiveFrameAnswered();
  clock_.Advance(10);
  PumpAndAnswer();
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{kLiveFrame, kLiveFrame, kInformationArea}));
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_EQ(outcomes_.failed, 0);
  // The successful read clears the one bad attempt counted above.
  EXPECT_EQ(area_.GetAttempts(), 0u);
}

TEST_F(InformationAreaTest, ReadThatReportedFailureStopsRetrying) {
  area_.Send();
  // Each round is one late start, and the fourth uses up the attempts.
  for (int i = 0; i < 4; ++i) {
    LiveFrameAnswered();
    clock_.Advance(250);
    queue_.Process();
  }
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(outcomes_.done, 0);
  EXPECT_FALSE(queue_.IsBusy());
  for (int i = 0; i < 5; ++i) PumpAndAnswer();
  // Parentheses matter here: they give four copies of 0x01, while braces would give the two
  // elements 4 and 1.
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>(4, kLiveFrame)));
  EXPECT_EQ(outcomes_.failed, 1);
}

TEST_F(InformationAreaTest, ControllerChangedBehindTheLiveFrameFailsTheReadOnce) {
  model_.code_changes = true;
  area_.Send();
  LiveFrameAnswered();
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(area_.GetAttempts(), 0u);
  EXPECT_FALSE(queue_.IsBusy());

  // The read is over: later live frames of the model leave it alone.
  model_.code_changes = false;
  model_.connected = true;
  live_.Send();
  PumpAndAnswer();
  // One live frame is answered and the next fails once, so both results are shown not to reach the
  // finished read.
  live_.Send();
  queue_.Process();
  channel_.Fail();
  for (int i = 0; i < 8; ++i) PumpAndAnswer();
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(outcomes_.retried, 0);
}

TEST_F(InformationAreaTest, FailedLiveFrameFailsTheRead) {
  area_.Send();
  // The live frame itself is sent four times before its failure is passed on, and 0x3B never goes
  // out.
  for (int i = 0; i < 4; ++i) {
    queue_.Process();
    channel_.Fail();
    queue_.Process();
  }
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>(4, kLiveFrame)));
}

TEST_F(InformationAreaTest, ReadRefusedByAFullQueueReportsItsFailure) {
  TVXTransmissionCombinedPacket_v2 filler(&queue_, 1, false);
  ComposeConst(filler, {0xF0, 0x0E, 0x00}, 0);
  // Lets the same packet object occupy every pending place.
  filler.AllowDuplicates = true;
  area_.Send();
  queue_.Process();  // the live frame in flight
  for (std::size_t i = 0; i < TVirtualVexoTransmissionQueue::kMaxPending; ++i) filler.Send();
  channel_.Answer(AnswerFor(channel_));
  queue_.Process();
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(outcomes_.retried, 0);
}

TEST_F(InformationAreaTest, ReadOnAPausedQueueFailsOnce) {
  queue_.Pause();
  area_.Send();
  // The failure is reported from within Send, with no pump needed.
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_TRUE(channel_.started.empty());
}

TEST_F(InformationAreaTest, ReadOnACompletingPauseEndsDoneWithoutSending) {
  queue_.PauseCompleting();
  area_.Send();
  // Done therefore does not prove that an answer arrived.
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_EQ(outcomes_.failed, 0);
  EXPECT_TRUE(channel_.started.empty());
}

TEST_F(InformationAreaTest, WithoutTheConnectionCheckItIsAPlainPacket) {
  area_.SkipConnectionCheck();
  // With the check skipped, the age of the last live frame no longer counts.
  clock_.Advance(100000);
  area_.Send();
  PumpAndAnswer();
  EXPECT_EQ(Commands(), (std::vector<std::uint8_t>{kInformationArea}));
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_EQ(model_.connection_checks, 0);
}

TEST_F(InformationAreaTest, ReadWithoutAModelFails) {
  // The queue has a model, but the packet was given none of its own.
  TVXInstrukcjaIOS orphan(&queue_);
  ComposeConst(orphan, {0xF0, 0x3B}, 255);
  PacketOutcomes outcomes(orphan);
  orphan.Send();
  EXPECT_EQ(outcomes.failed, 1);
  EXPECT_TRUE(queue_.IsEmpty());
}

}  // namespace
