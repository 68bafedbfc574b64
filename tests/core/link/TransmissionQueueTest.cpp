/*
 * Drives the transmission queue by hand, with no thread or clock: packets go in with a priority,
 * and each call of Process starts packets on free channels or hands a finished transfer back to
 * its packet. The scripted channel stays busy until the test calls Answer or Fail, so a test
 * decides what is in flight between two calls. The packets log what the queue does with them,
 * which gives the order, and raise one event as their outcome. That outcome is seen by the
 * packet's own subscribers and, for packets the queue started, through the queue's events as well.
 */
#include "core/link/VirtualVexoTransmissionQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/PacketOutcomes.h"
#include "core/link/ScriptedChannel.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::PacketOutcomes;
using testing_support::ScriptedChannel;
using Log = std::vector<std::string>;

// A packet that writes what the queue does with it into a shared log and
// completes with the channel's outcome.
class LoggedPacket : public TVirtualVexoTransmissionPacket {
 public:
  LoggedPacket(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void Send() override {}
  // The request is empty because only the order of calls matters. On a closed port the channel has
  // already failed when this returns.
  void Start(TAVirtualVexoCommPortSocket* channel) override {
    log_.push_back("start " + name_);
    channel->SetRequest({});
    channel->Start();
  }
  // Raises the failure itself, so a cancelled packet's subscribers hear of it without TakeAnswer
  // being called.
  void Cancel() override {
    log_.push_back("cancel " + name_);
    OnFailed.Notify();
  }
  // Raises exactly one event. A retry wins over the channel's outcome, so even a good answer can
  // be reported as retried.
  void TakeAnswer(TAVirtualVexoCommPortSocket* channel) override {
    log_.push_back("answer " + name_);
    if (retry_on_answer) {
      OnRetried.Notify();
    } else if (channel->IsFailed()) {
      OnFailed.Notify();
    } else {
      OnDone.Notify();
    }
  }
  bool WasSuccessful() const override { return false; }

  bool retry_on_answer = false;

 private:
  std::string name_;
  Log& log_;
};

// Receiver for the queue's own events, as AddEvent is given an object and a member function.
// Counting here, apart from PacketOutcomes, shows which events the queue passed on.
struct EventCounter {
  void Hit() { ++count; }
  int count = 0;
};

class TransmissionQueueTest : public ::testing::Test {
 protected:
  TransmissionQueueTest() { queue_.SetChannel(&channel_); }

  // Pumps until the queue has nothing left, answering every transfer.
  void RunToIdle() {
    // The limit of 100 rounds turns a queue that never empties into a failed assertion instead of
    // an endless loop. That assertion leaves only this helper; the calling test runs on.
    for (int i = 0; i < 100 && queue_.IsBusy(); ++i) {
      queue_.Process();
      if (channel_.busy) channel_.Answer({0x00});
    }
    ASSERT_FALSE(queue_.IsBusy());
  }

  // Declared ahead of the packets, which keep a reference to it, so it is built before them and
  // destroyed after them.
  Log log_;
  ScriptedChannel channel_;
  TVirtualVexoTransmissionQueue queue_;
  LoggedPacket a_{"a", log_};
  LoggedPacket b_{"b", log_};
  LoggedPacket c_{"c", log_};
};

// The larger number is the more urgent: b and c at 20 overtake a at 10, and b precedes c because
// it was queued earlier.
TEST_F(TransmissionQueueTest, HighestPriorityFirstAndTheEarliestQueuedAmongEquals) {
  queue_.AddPacket(&a_, 10);
  queue_.AddPacket(&b_, 20);
  queue_.AddPacket(&c_, 20);
  RunToIdle();
  EXPECT_THAT(log_, ElementsAre("start b", "answer b", "start c", "answer c", "start a", "answer a"));
}

// The second offer of a adds no entry but lifts the existing one from 10 to 20, past b at 15.
// Accepted therefore does not mean that the count has grown.
TEST_F(TransmissionQueueTest, SamePacketLastInLineOnlyGetsAHigherPriority) {
  queue_.AddPacket(&b_, 15);
  queue_.AddPacket(&a_, 10);
  EXPECT_EQ(queue_.AddPacket(&a_, 20), TVirtualVexoTransmissionQueue::kAccepted);
  EXPECT_EQ(queue_.GetPendingCount(), 2u);
  RunToIdle();
  EXPECT_THAT(log_, ElementsAre("start a", "answer a", "start b", "answer b"));
}

// Had the offer of 5 lowered a's priority, b at 10 would have gone first.
TEST_F(TransmissionQueueTest, SamePacketLastInLineKeepsItsPriorityWhenOfferedALowerOne) {
  queue_.AddPacket(&a_, 10);
  queue_.AddPacket(&a_, 5);
  queue_.AddPacket(&b_, 10);
  EXPECT_EQ(queue_.GetPendingCount(), 2u);
  RunToIdle();
  EXPECT_THAT(log_, ElementsAre("start a", "answer a", "start b", "answer b"));
}

// Only the last entry in line is compared. With b queued in between, a gets a second entry and is
// sent twice.
TEST_F(TransmissionQueueTest, SamePacketBehindAnotherIsQueuedAgain) {
  queue_.AddPacket(&a_, 10);
  queue_.AddPacket(&b_, 10);
  queue_.AddPacket(&a_, 10);
  EXPECT_EQ(queue_.GetPendingCount(), 3u);
  RunToIdle();
  EXPECT_THAT(log_, ElementsAre("start a", "answer a", "start b", "answer b", "start a", "answer a"));
}

TEST_F(TransmissionQueueTest, PacketThatAllowsDuplicatesIsQueuedEveryTime) {
  a_.AllowDuplicates = true;
  for (int i = 0; i < 3; ++i) queue_.AddPacket(&a_, 10);
  EXPECT_EQ(queue_.GetPendingCount(), 3u);
}

// A full queue refuses silently, so the return value is the caller's only sign; a paused queue
// also raises the packet's failure. The high priority of 99 does not push out an entry already
// waiting.
TEST_F(TransmissionQueueTest, The251stEntryIsRefusedWithoutAnEvent) {
  a_.AllowDuplicates = true;
  for (std::size_t i = 0; i < TVirtualVexoTransmissionQueue::kMaxPending; ++i) {
    ASSERT_EQ(queue_.AddPacket(&a_, 10), TVirtualVexoTransmissionQueue::kAccepted);
  }
  PacketOutcomes outcomes(b_);
  EXPECT_EQ(queue_.AddPacket(&b_, 99), TVirtualVexoTransmissionQueue::kRefused);
  EXPECT_EQ(outcomes.failed + outcomes.done, 0);
  EXPECT_EQ(queue_.GetPendingCount(), TVirtualVexoTransmissionQueue::kMaxPending);
}

// One call may start a packet on every free channel but delivers a single answer, so two finished
// transfers need two calls. With more than one channel there is no single current packet, hence
// the null.
TEST_F(TransmissionQueueTest, OneAnswerPerProcessCallAcrossChannels) {
  ScriptedChannel second;
  queue_.SetChannels({&channel_, &second});
  queue_.AddPacket(&a_, 10);
  queue_.AddPacket(&b_, 10);
  queue_.Process();
  EXPECT_THAT(log_, ElementsAre("start a", "start b"));
  EXPECT_EQ(queue_.GetCurrentPacket(), nullptr);  // several channels

  channel_.Answer({0x01});
  second.Answer({0x02});
  queue_.Process();
  EXPECT_THAT(log_, ElementsAre("start a", "start b", "answer a"));
  queue_.Process();
  EXPECT_THAT(log_, ElementsAre("start a", "start b", "answer a", "answer b"));
  EXPECT_FALSE(queue_.IsBusy());
}

// The channel is idle again as soon as Start returns. The queue notices that within the same call,
// so the failure does not wait for another Process.
TEST_F(TransmissionQueueTest, TransferThatEndsAtOnceIsCompletedInTheSameCall) {
  channel_.port_open = false;  // the channel fails as it starts
  PacketOutcomes outcomes(a_);
  queue_.AddPacket(&a_, 10);
  queue_.Process();
  EXPECT_THAT(log_, ElementsAre("start a", "answer a"));
  EXPECT_EQ(outcomes.failed, 1);
}

// b is turned away with its failure raised inside AddPacket, while a, already queued, fails only
// when Process reaches it. Neither is started, yet a still becomes the current packet.
TEST_F(TransmissionQueueTest, PauseRefusesNewPacketsAndFailsQueuedOnesWithoutSendingThem) {
  PacketOutcomes outcomesA(a_);
  PacketOutcomes outcomesB(b_);
  queue_.AddPacket(&a_, 10);
  queue_.Pause();
  EXPECT_EQ(queue_.AddPacket(&b_, 10), TVirtualVexoTransmissionQueue::kRefused);
  EXPECT_EQ(outcomesB.failed, 1);

  queue_.Process();
  EXPECT_THAT(log_, IsEmpty());  // nothing reaches the controller
  EXPECT_EQ(outcomesA.failed, 1);
  EXPECT_EQ(outcomesA.done, 0);
  EXPECT_EQ(queue_.GetCurrentPacket(), &a_);

  queue_.Resume();
  EXPECT_EQ(queue_.AddPacket(&b_, 10), TVirtualVexoTransmissionQueue::kAccepted);
  RunToIdle();
  EXPECT_THAT(log_, ElementsAre("start b", "answer b"));
}

// Here b is accepted and done at once without ever being queued, which is why the count stays at
// 1, for a alone. a is reported done by the next Process.
TEST_F(TransmissionQueueTest, CompletingPauseReportsNewAndQueuedPacketsDoneWithoutSendingThem) {
  PacketOutcomes outcomesA(a_);
  PacketOutcomes outcomesB(b_);
  queue_.AddPacket(&a_, 10);
  queue_.PauseCompleting();
  EXPECT_EQ(queue_.AddPacket(&b_, 10), TVirtualVexoTransmissionQueue::kAccepted);
  EXPECT_EQ(outcomesB.done, 1);
  EXPECT_EQ(queue_.GetPendingCount(), 1u);

  queue_.Process();
  EXPECT_THAT(log_, IsEmpty());
  EXPECT_EQ(outcomesA.done, 1);
  EXPECT_TRUE(queue_.IsEmpty());

  queue_.Resume();
  queue_.AddPacket(&b_, 10);
  EXPECT_EQ(queue_.GetPendingCount(), 1u);
}

// With no channel the packet is still completed, as done, so its subscribers are not left waiting.
// The queue's own OnDone stays silent because nothing was transferred.
TEST_F(TransmissionQueueTest, DetachedQueueCompletesPacketsLocallyWithoutForwarding) {
  EventCounter forwarded;
  queue_.OnDone.AddEvent(&forwarded, &EventCounter::Hit);
  PacketOutcomes outcomes(a_);
  queue_.SetChannel(nullptr);
  queue_.AddPacket(&a_, 10);
  queue_.Process();
  EXPECT_THAT(log_, IsEmpty());
  EXPECT_EQ(outcomes.done, 1);
  EXPECT_EQ(forwarded.count, 0);
  EXPECT_FALSE(queue_.IsWorking());
}

// One packet for each outcome, and each counter ends at 1, so no outcome is passed on twice or
// under another event. The retried packet gets a good answer, which shows that the packet's event
// decides, not the channel.
TEST_F(TransmissionQueueTest, ForwardsTheOutcomesOfThePacketsItStarted) {
  EventCounter done;
  EventCounter failed;
  EventCounter retried;
  queue_.OnDone.AddEvent(&done, &EventCounter::Hit);
  queue_.OnFailed.AddEvent(&failed, &EventCounter::Hit);
  queue_.OnRetried.AddEvent(&retried, &EventCounter::Hit);

  queue_.AddPacket(&a_, 10);
  queue_.Process();
  channel_.Answer({0x01});
  queue_.Process();
  queue_.AddPacket(&b_, 10);
  queue_.Process();
  channel_.Fail();
  queue_.Process();
  c_.retry_on_answer = true;
  queue_.AddPacket(&c_, 10);
  queue_.Process();
  channel_.Answer({0x01});
  queue_.Process();
  EXPECT_EQ(done.count, 1);
  EXPECT_EQ(failed.count, 1);
  EXPECT_EQ(retried.count, 1);
}

// Something else keeps the channel busy: the packet stays queued instead of
// being taken and lost.
TEST_F(TransmissionQueueTest, BusyChannelLeavesThePacketQueued) {
  PacketOutcomes outcomes(a_);
  // Set directly rather than through a packet, so the queue has no transfer of its own on this
  // channel.
  channel_.busy = true;
  queue_.AddPacket(&a_, 10);
  queue_.Process();
  EXPECT_THAT(log_, IsEmpty());
  EXPECT_TRUE(queue_.ContainsPacket(&a_));
  EXPECT_TRUE(queue_.IsWorking());

  channel_.busy = false;
  queue_.Process();
  EXPECT_THAT(log_, ElementsAre("start a"));
  EXPECT_EQ(outcomes.done + outcomes.failed, 0);
}

// Uses the hook that runs before a packet is started: it can refuse one packet, or occupy the
// channel while the queue is about to use it.
class RefusingQueue : public TVirtualVexoTransmissionQueue {
 public:
  bool PreparePacket(TVirtualVexoTransmissionPacket* packet, unsigned priority) override {
    prepared.push_back(priority);
    if (busy_channel_in_hook != nullptr) {
      busy_channel_in_hook->busy = true;
      // Cleared after one use, so that a later call of the hook leaves the channel alone and the
      // packet can go out.
      busy_channel_in_hook = nullptr;
    }
    return packet != refuse;
  }
  TVirtualVexoTransmissionPacket* refuse = nullptr;
  ScriptedChannel* busy_channel_in_hook = nullptr;
  std::vector<unsigned> prepared;
};

// The refusal uses up the whole call: the hook has seen only priority 30, and b has to wait for
// the next Process even though the channel is free.
TEST_F(TransmissionQueueTest, PacketRefusedByTheHookFailsWithoutStarting) {
  RefusingQueue queue;
  queue.SetChannel(&channel_);
  queue.refuse = &a_;
  PacketOutcomes outcomes(a_);
  queue.AddPacket(&a_, 30);
  queue.AddPacket(&b_, 10);
  queue.Process();
  EXPECT_EQ(outcomes.failed, 1);
  EXPECT_THAT(log_, IsEmpty());
  EXPECT_THAT(queue.prepared, ElementsAre(30u));
  queue.Process();
  EXPECT_THAT(log_, ElementsAre("start b"));
}

// The channel is free when the queue picks b and busy once the hook returns. b must keep its
// place: put back behind a, which has the same priority, it would be sent second.
TEST_F(TransmissionQueueTest, PacketWaitsFirstInLineWhenTheHookPutsTheChannelToWork) {
  RefusingQueue queue;
  queue.SetChannel(&channel_);
  queue.busy_channel_in_hook = &channel_;
  queue.AddPacket(&b_, 10);
  queue.AddPacket(&a_, 10);
  queue.Process();
  EXPECT_THAT(log_, IsEmpty());
  EXPECT_EQ(queue.GetPendingCount(), 2u);
  channel_.busy = false;
  queue.Process();
  EXPECT_THAT(log_, ElementsAre("start b"));
}

// Only a had been started, so only a is cancelled and its channel released. b fails without a log
// entry, because neither its Start nor its Cancel is called.
TEST_F(TransmissionQueueTest, ClearFailsQueuedPacketsAndCancelsTheOneInFlight) {
  EventCounter forwardedFailure;
  queue_.OnFailed.AddEvent(&forwardedFailure, &EventCounter::Hit);
  PacketOutcomes outcomesA(a_);
  PacketOutcomes outcomesB(b_);
  queue_.AddPacket(&a_, 20);
  queue_.AddPacket(&b_, 10);
  queue_.Process();  // a in flight
  ASSERT_TRUE(channel_.busy);

  queue_.Clear();
  EXPECT_THAT(log_, ElementsAre("start a", "cancel a"));
  EXPECT_EQ(outcomesA.failed, 1);
  EXPECT_EQ(outcomesB.failed, 1);
  EXPECT_EQ(forwardedFailure.count, 0);  // only the packets' own subscribers hear it
  EXPECT_EQ(channel_.releases, 1);
  EXPECT_FALSE(channel_.busy);
  EXPECT_FALSE(queue_.IsBusy());
  EXPECT_EQ(queue_.GetCurrentPacket(), nullptr);

  // The queue's own events work again afterwards.
  queue_.AddPacket(&c_, 10);
  queue_.Process();
  channel_.Fail();
  queue_.Process();
  EXPECT_EQ(forwardedFailure.count, 1);
}

// The transfer is not carried over to the new channel: the old one is released, the packet fails
// and the queue is idle, ready for new packets.
TEST_F(TransmissionQueueTest, ReplacingAChannelCancelsThePacketInFlightOnIt) {
  PacketOutcomes outcomes(a_);
  queue_.AddPacket(&a_, 10);
  queue_.Process();
  ScriptedChannel other;
  queue_.SetChannel(&other);
  EXPECT_EQ(outcomes.failed, 1);
  EXPECT_EQ(channel_.releases, 1);
  EXPECT_FALSE(channel_.busy);
  EXPECT_FALSE(queue_.IsBusy());
}

// A non-null current packet is thus no sign of a transfer in progress; IsBusy tells that. After
// Clear, by contrast, it is null.
TEST_F(TransmissionQueueTest, CurrentPacketStaysReportedAfterItsCompletion) {
  queue_.AddPacket(&a_, 10);
  RunToIdle();
  EXPECT_EQ(queue_.GetCurrentPacket(), &a_);
}

TEST_F(TransmissionQueueTest, WorkingMeansQueuedPacketsOrEveryChannelOccupied) {
  TVirtualVexoTransmissionQueue withoutChannels;
  EXPECT_FALSE(withoutChannels.IsWorking());

  EXPECT_FALSE(queue_.IsWorking());
  queue_.AddPacket(&a_, 10);
  EXPECT_TRUE(queue_.IsWorking());
  queue_.Process();
  EXPECT_TRUE(queue_.IsEmpty());
  EXPECT_TRUE(queue_.IsWorking());  // in flight

  // Changing the channels ends a's transfer although channel_ is in the new set too, as the last
  // check shows. busy is then set by hand for work that is not the queue's, and one idle channel
  // is enough for the queue not to count as working.
  ScriptedChannel idle;
  queue_.SetChannels({&idle, &channel_});
  channel_.busy = true;
  EXPECT_FALSE(queue_.IsWorking());
  idle.busy = true;
  EXPECT_TRUE(queue_.IsWorking());
  EXPECT_FALSE(queue_.IsBusy());  // nothing of this queue's is in flight
}

}  // namespace
