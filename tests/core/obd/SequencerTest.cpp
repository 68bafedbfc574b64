// The 1-Wire transmission sequencer: framing of the list, strict one-by-one
// order, guarded and unguarded failures, pauses, and the end report.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/obd/AdapterTestSupport.h"
#include "core/obd/Organised1WireTransmission.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace {

using namespace obd_test;
using Packet = boost::shared_ptr<TVXAdapterOBDPacket>;

// Sub-commands of the framing packets and of two entries. The opening and
// the closing packet differ by their header flag; the test tells them apart
// by the sub-command it gives them.
constexpr std::uint8_t kOpening = 64;
constexpr std::uint8_t kClosing = 65;
constexpr std::uint8_t kProbe = 125;
constexpr std::uint8_t kStored = 3;
constexpr std::uint8_t kPending = 7;

class SequencerTest : public ::testing::Test, public IAdapterSequenceOwner {
 protected:
  SequencerTest() {
    opening_ = Make(kOpening);
    probe_ = Make(kProbe);
    closing_ = Make(kClosing);
    sequencer_.OnFinished.AddEvent(this, &SequencerTest::Finished);
    sequencer_.OnSucceeded.AddEvent(this, &SequencerTest::Succeeded);
    sequencer_.OnFailed.AddEvent(this, &SequencerTest::Failed);
  }

  boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterOpeningPacket() const override { return opening_; }
  boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterDefaultProbe() const override { return probe_; }
  boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterClosingPacket() const override { return closing_; }

  // One attempt each, so a refused answer fails the packet at once.
  Packet Make(std::uint8_t subCommand) {
    auto packet = boost::make_shared<TVXAdapterOBDPacket>(&line_.queue, 10, false);
    packet->SetMaxAttempts(1);
    packet->AllowDuplicates = true;
    AdapterLine::Compose(*packet, subCommand);
    return packet;
  }

  // Answers every request the line carries (well, unless `fails` names its
  // sub-command and its turn) until nothing is left to send; returns the
  // sub-commands in the order they went out.
  std::vector<int> Run(const std::function<bool(std::uint8_t subCommand, int turn)>& fails = {}) {
    std::vector<int> sent;
    for (int guard = 0; guard < 100 && line_.StartNext(); ++guard) {
      const std::uint8_t sub = line_.StartedSubCommand();
      sent.push_back(sub);
      const int turn = static_cast<int>(std::count(sent.begin(), sent.end(), sub));
      line_.Finish(fails && fails(sub, turn) ? Bytes{} : AdapterAnswer(sub, {}));
    }
    return sent;
  }

  void Finished() { events_ += "finished "; }
  void Succeeded() { events_ += "succeeded"; }
  void Failed() { events_ += "failed"; }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  AdapterLine line_;
  Packet opening_, probe_, closing_;
  TOrganised1WireTransmission sequencer_{this};
  std::string events_;
};

TEST_F(SequencerTest, PreparedListIsFramedByOpeningProbeTwiceAndClosing) {
  const Packet stored = Make(kStored);
  sequencer_.Clear();
  sequencer_.AddPacket(stored);
  sequencer_.Prepare();
  const auto& entries = sequencer_.GetEntries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0], opening_);
  EXPECT_EQ(entries[1], probe_);
  EXPECT_EQ(entries[2], probe_);
  EXPECT_EQ(entries[3], stored);
  EXPECT_EQ(entries[4], closing_);

  // An own probe replaces the default; closing off leaves the closing out.
  const Packet ownProbe = Make(126);
  TOrganised1WireTransmission other(this);
  other.Probe = ownProbe;
  other.ClosingOn = false;
  other.AddPacket(stored);
  other.Prepare();
  ASSERT_EQ(other.GetEntries().size(), 4u);
  EXPECT_EQ(other.GetEntries()[1], ownProbe);
  EXPECT_EQ(other.GetEntries()[2], ownProbe);
  EXPECT_EQ(other.GetEntries()[3], stored);
}

TEST_F(SequencerTest, EntriesRunOneAfterTheOtherAndTheEndIsReportedOnce) {
  sequencer_.Prepare();
  sequencer_.Start();
  EXPECT_TRUE(sequencer_.IsRunning());
  // Only the entry in flight is on the line.
  EXPECT_TRUE(line_.queue.ContainsPacket(opening_.get()));
  EXPECT_FALSE(line_.queue.ContainsPacket(probe_.get()));
  // The closing packet's outcome does not count.
  EXPECT_EQ(Run([](std::uint8_t sub, int) { return sub == kClosing; }),
            (std::vector<int>{kOpening, kProbe, kProbe, kClosing}));
  EXPECT_EQ(events_, "finished succeeded");
  EXPECT_TRUE(sequencer_.GetResult());
  EXPECT_FALSE(sequencer_.IsRunning());
}

TEST_F(SequencerTest, GuardedFailureAbortsAndSendsTheClosingPacket) {
  const struct {
    const char* name;
    std::uint8_t failing;
    int turn;
    std::vector<int> sent;
  } cases[] = {
      {"opening", kOpening, 1, {kOpening, kClosing}},
      {"first_probe", kProbe, 1, {kOpening, kProbe, kClosing}},
      {"second_probe", kProbe, 2, {kOpening, kProbe, kProbe, kClosing}},
  };
  for (const auto& c : cases) {
    events_.clear();
    sequencer_.Clear();
    sequencer_.AddPacket(Make(kStored));
    sequencer_.Prepare();
    sequencer_.Start();
    EXPECT_EQ(Run([&c](std::uint8_t sub, int turn) { return sub == c.failing && turn == c.turn; }), c.sent) << c.name;
    EXPECT_EQ(events_, "finished failed") << c.name;
    EXPECT_FALSE(sequencer_.GetResult()) << c.name;
  }
}

TEST_F(SequencerTest, LaterFailureIsPassedOverAndTheSequenceSucceeds) {
  sequencer_.AddPacket(Make(kStored));
  sequencer_.AddPacket(Make(kPending));
  sequencer_.Prepare();
  sequencer_.Start();
  EXPECT_EQ(Run([](std::uint8_t sub, int) { return sub == kStored; }),
            (std::vector<int>{kOpening, kProbe, kProbe, kStored, kPending, kClosing}));
  EXPECT_EQ(events_, "finished succeeded");

  // Asked to stop on any failure, the same failure aborts.
  events_.clear();
  sequencer_.StopOnAnyFailure = true;
  sequencer_.Start();
  EXPECT_EQ(Run([](std::uint8_t sub, int) { return sub == kStored; }),
            (std::vector<int>{kOpening, kProbe, kProbe, kStored, kClosing}));
  EXPECT_EQ(events_, "finished failed");
}

TEST_F(SequencerTest, AbortSendsTheClosingPacketEvenWithClosingOff) {
  sequencer_.ClosingOn = false;
  sequencer_.AddPacket(Make(kStored));
  sequencer_.Prepare();
  sequencer_.Start();
  EXPECT_EQ(Run([](std::uint8_t sub, int) { return sub == kOpening; }), (std::vector<int>{kOpening, kClosing}));
  EXPECT_EQ(events_, "finished failed");
}

TEST_F(SequencerTest, PausesTakeOneIntervalEach) {
  const Packet stored = Make(kStored);
  sequencer_.AddPause();
  sequencer_.AddPause();
  sequencer_.AddPause();
  sequencer_.AddPacket(stored);
  sequencer_.Prepare();
  sequencer_.Start();
  EXPECT_EQ(Run(), (std::vector<int>{kOpening, kProbe, kProbe}));
  timers_.Advance(2900);
  EXPECT_FALSE(line_.StartNext()) << "still pausing";
  timers_.Advance(200);
  EXPECT_EQ(Run(), (std::vector<int>{kStored, kClosing}));
  EXPECT_EQ(events_, "finished succeeded");
}

TEST_F(SequencerTest, ListEndingWithAPauseSucceedsWhenItHasElapsed) {
  sequencer_.ClosingOn = false;
  sequencer_.AddPause();
  sequencer_.Prepare();
  sequencer_.Start();
  Run();
  EXPECT_EQ(events_, "");
  timers_.Advance(1100);
  EXPECT_EQ(events_, "finished succeeded");
}

TEST_F(SequencerTest, StartWhileRunningChangesNothing) {
  sequencer_.Prepare();
  sequencer_.Start();
  sequencer_.Start();
  EXPECT_EQ(Run(), (std::vector<int>{kOpening, kProbe, kProbe, kClosing}));
  EXPECT_EQ(events_, "finished succeeded");
}

TEST_F(SequencerTest, ResultOfTheLastEndIsKeptWhileANewSequenceRuns) {
  sequencer_.Prepare();
  sequencer_.Start();
  Run();
  ASSERT_TRUE(sequencer_.GetResult());
  sequencer_.Start();
  EXPECT_TRUE(sequencer_.GetResult());
  Run([](std::uint8_t sub, int) { return sub == kOpening; });
  EXPECT_FALSE(sequencer_.GetResult());
}

TEST_F(SequencerTest, PacketRefusedByAPausedQueueEndsItsEntryOnce) {
  line_.queue.Pause();
  sequencer_.Prepare();
  sequencer_.Start();
  // The opening packet fails inside its send; the abort's closing packet
  // fails the same way, and nothing starts twice.
  EXPECT_EQ(events_, "finished failed");
  EXPECT_FALSE(sequencer_.IsRunning());
  line_.queue.Resume();
  EXPECT_FALSE(line_.StartNext());
}

// In its completing pause (an adapter firmware transfer, the defaults being
// set) the queue reports every packet done inside its send, or when its pump
// takes a packet queued before the pause. The second probe is then sent from
// inside the first probe's own done event, whose nested report the event
// drops: the sequence must still hear that report, end once, and run again
// in full once the queue works again.
TEST_F(SequencerTest, CompletingPauseEndsTheSequenceOnceAndItRunsAgainAfter) {
  const struct {
    const char* name;
    // Entries answered over the line before the pause; -1: the pause began
    // before the start.
    int answered;
    std::vector<int> sent;
  } cases[] = {
      {"paused_before_the_start", -1, {}},
      {"paused_with_the_opening_queued", 0, {}},
      {"paused_with_the_first_probe_queued", 1, {kOpening}},
      {"paused_with_the_second_probe_queued", 2, {kOpening, kProbe}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    line_.queue.Resume();
    sequencer_.Clear();
    sequencer_.AddPacket(Make(kStored));
    sequencer_.AddPacket(Make(kPending));
    sequencer_.Prepare();
    if (c.answered < 0) line_.queue.PauseCompleting();
    sequencer_.Start();
    std::vector<int> sent;
    for (int i = 0; i < c.answered && line_.StartNext(); ++i) {
      sent.push_back(line_.StartedSubCommand());
      line_.Finish(AdapterAnswer(line_.StartedSubCommand(), {}));
    }
    EXPECT_EQ(sent, c.sent);
    if (c.answered >= 0) {
      line_.queue.PauseCompleting();
      EXPECT_FALSE(line_.StartNext()) << "the pump completes the queued entry without sending it";
    }
    EXPECT_EQ(events_, "finished succeeded");
    EXPECT_FALSE(sequencer_.IsRunning());
    EXPECT_TRUE(sequencer_.GetResult());
    EXPECT_FALSE(line_.StartNext()) << "nothing is left queued";

    events_.clear();
    line_.queue.Resume();
    sequencer_.Start();
    EXPECT_TRUE(sequencer_.IsRunning());
    EXPECT_EQ(Run(), (std::vector<int>{kOpening, kProbe, kProbe, kStored, kPending, kClosing}));
    EXPECT_EQ(events_, "finished succeeded");
  }
}

// The same holds for a failure report: an entry listed twice whose first
// run fails is sent again from inside its own failed event, and a plainly
// paused queue refuses it there. That refusal ends the entry (passed over:
// it is not guarded), and the sequence goes on to its end.
TEST_F(SequencerTest, EntryRefusedInsideItsOwnFailureEndsOnce) {
  const Packet stored = Make(kStored);
  sequencer_.AddPacket(stored);
  sequencer_.AddPacket(stored);
  sequencer_.Prepare();
  sequencer_.Start();
  for (const std::uint8_t sub : {kOpening, kProbe, kProbe}) {
    ASSERT_TRUE(line_.StartNext());
    line_.Finish(AdapterAnswer(sub, {}));
  }
  ASSERT_TRUE(line_.StartNext());
  ASSERT_EQ(line_.StartedSubCommand(), kStored);
  // The line is held while the request is on it; it fails.
  line_.queue.Pause();
  line_.Finish({});
  EXPECT_EQ(events_, "finished succeeded") << "the closing packet's refusal does not count";
  EXPECT_FALSE(sequencer_.IsRunning());
  line_.queue.Resume();
  EXPECT_FALSE(line_.StartNext()) << "nothing of the ended sequence is sent later";
}

// A handler of an entry's report may destroy the sequencer while the queue
// completes that entry inside the sequencer's own send: the sequencer must
// not touch itself afterwards.
TEST_F(SequencerTest, SequencerDestroyedInsideItsSendIsLeftAlone) {
  struct Destroyer {
    void Destroy() { sequencer.reset(); }
    std::unique_ptr<TOrganised1WireTransmission> sequencer;
  } destroyer;
  const Packet stored = Make(kStored);
  stored->OnDone.AddEvent(&destroyer, &Destroyer::Destroy);
  destroyer.sequencer = std::make_unique<TOrganised1WireTransmission>(this);
  destroyer.sequencer->AddPacket(stored);
  destroyer.sequencer->Prepare();
  line_.queue.PauseCompleting();
  destroyer.sequencer->Start();
  EXPECT_EQ(destroyer.sequencer, nullptr);
  EXPECT_EQ(events_, "");
  line_.queue.Resume();
  EXPECT_FALSE(line_.StartNext());
}

TEST_F(SequencerTest, DestroyedSequencerLeavesThePacketInFlight) {
  auto sequencer = std::make_unique<TOrganised1WireTransmission>(this);
  sequencer->Prepare();
  sequencer->Start();
  ASSERT_TRUE(line_.StartNext());
  sequencer.reset();
  line_.Finish(AdapterAnswer(kOpening, {}));  // no handler of a gone sequencer runs
  EXPECT_TRUE(opening_->WasSuccessful());
}

}  // namespace
