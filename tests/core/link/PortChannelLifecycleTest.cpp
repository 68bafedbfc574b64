// A channel's life on its port: start, release, open and close of the port,
// destruction on either side, and the end of a port after a driver failure.
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PortFixture.h"
#include "core/link/VirtualVexoCommPort.h"
#include "support/WaitUntil.h"

namespace port_test {
namespace {

using ::testing::ElementsAre;
using testing_support::WaitUntil;

using PortChannelTest = PortFixture;

TEST_F(PortChannelTest, ChannelThatNeverRanIsIdleFailedAndEmpty) {
  Channel channel = NewChannel();
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_FALSE(channel->IsInTransfer());
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_TRUE(channel->GetAnswer().empty());
}

TEST_F(PortChannelTest, StartOnAClosedPortFailsAtOnceAndWritesNothing) {
  port_.Close();
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  Pass();
  EXPECT_TRUE(port_.Written().empty());
}

TEST_F(PortChannelTest, StartAsksTheDeviceSoAnUnpluggedAdapterFailsTheTransfer) {
  port_.SetDevicePresent(false);
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
}

TEST_F(PortChannelTest, StartOnABusyChannelChangesNothing) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 3);
  Pass();
  port_.Feed({0xF0, 0x01});
  Pass();
  ASSERT_EQ(channel->GetAnswer().size(), 2u);

  channel->Start();
  EXPECT_FALSE(channel->IsWritePending());
  EXPECT_EQ(channel->GetAnswer().size(), 2u);
  port_.Feed({0x02});
  Pass();
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x01, 0x02}));
  EXPECT_EQ(port_.Written(), (Bytes{0x01}));
}

TEST_F(PortChannelTest, StartEmptiesThePreviousAnswerAndKeepsItsOutcomeUntilTheTransferEnds) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  Pass();
  PassAt(channel->GetAnswerStartDeadline() + 1);
  ASSERT_TRUE(channel->IsFailed());

  clock_.Advance(100);
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  EXPECT_TRUE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  Pass();
  port_.Feed({0xF0, 0x42});
  Pass();
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x42}));
}

TEST_F(PortChannelTest, ReleaseOfTheChannelWrittenLastLetsTheNextOneGoRightAfter) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0x01}, {0xF0}, 2);
  Pass();
  StartExchange(*second, {0x02}, {0xF1}, 2);

  const Tick releasedAt = kStart + 40;
  clock_.Set(releasedAt);
  first->Release();
  EXPECT_FALSE(first->IsBusy());
  EXPECT_FALSE(port_.IsWaiting(first.get()));
  EXPECT_EQ(port_.GetNextSendTime(), releasedAt);

  port_.ClearWritten();
  Pass();
  EXPECT_TRUE(port_.Written().empty());
  PassAt(releasedAt + 1);
  EXPECT_EQ(port_.Written(), (Bytes{0x02}));
}

TEST_F(PortChannelTest, ReleaseOfAnotherChannelKeepsTheHold) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0x01}, {0xF0}, 2);
  StartExchange(*second, {0x02}, {0xF1}, 2);
  Pass();
  const Tick hold = port_.GetNextSendTime();

  first->Release();  // the second one was written last
  EXPECT_EQ(port_.GetNextSendTime(), hold);
  EXPECT_FALSE(port_.IsWaiting(first.get()));
  EXPECT_TRUE(port_.IsWaiting(second.get()));
}

TEST_F(PortChannelTest, ReleaseOfAPendingChannelDropsTheWrite) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  channel->Release();
  Pass();
  EXPECT_TRUE(port_.Written().empty());
  EXPECT_FALSE(channel->IsBusy());
}

TEST_F(PortChannelTest, LateAnswerAfterReleaseNeverReachesTheReleasedChannel) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  Pass();
  channel->Release();
  ASSERT_TRUE(channel->IsFailed());  // the outcome of the transfer before

  port_.Feed({0xF0, 0x42});
  Passes(3);
  EXPECT_TRUE(channel->GetAnswer().empty());
  EXPECT_TRUE(channel->IsFailed());
  PassAt(channel->GetAnswerEndDeadline() + 1);
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_FALSE(channel->IsBusy());
}

TEST_F(PortChannelTest, StartOnAClosedPortAlsoEndsAnAwaitedAnswer) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  Pass();
  port_.Close();
  channel->Start();
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_FALSE(port_.IsWaiting(channel.get()));
}

TEST_F(PortChannelTest, OpenFailsEveryChannelItStopsWaitingFor) {
  Channel waiting = NewChannel();
  Channel pending = NewChannel();
  StartExchange(*waiting, {0x01}, {0xF0}, 2);
  Pass();
  port_.Feed({0xF0});
  StartExchange(*pending, {0x02}, {0xF1}, 2);

  port_.Open();
  EXPECT_FALSE(waiting->IsBusy());
  EXPECT_TRUE(waiting->IsFailed());
  EXPECT_EQ(port_.GetWaitingCount(), 0u);
  EXPECT_EQ(port_.GetInputSize(), 0u);
  // A request not yet written goes out on the reopened device.
  EXPECT_TRUE(pending->IsBusy());
  EXPECT_TRUE(pending->IsWritePending());
}

TEST_F(PortChannelTest, PendingRequestOnAPortClosedMeanwhileFailsAtItsTurn) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  port_.Close();
  Pass();
  EXPECT_TRUE(port_.Written().empty());
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_EQ(port_.GetNextSendTime(), kStart + TVirtualVexoCommPortSocket::kDefaultFailurePauseMs);
}

TEST_F(PortChannelTest, DestroyedChannelLeavesThePortAndItsAnswerIsNoOnesBytes) {
  Channel doomed = NewChannel();
  Channel other = NewChannel();
  StartExchange(*doomed, {0x01}, {0xF0}, 2);
  StartExchange(*other, {0x02}, {0xF1}, 2);
  Pass();
  doomed.reset();
  EXPECT_EQ(port_.GetWaitingCount(), 1u);

  port_.Feed({0xF1, 0x00});
  Pass();
  EXPECT_FALSE(other->IsBusy());
  EXPECT_FALSE(other->IsFailed());
}

TEST(PortLifetime, ChannelOutlivingItsPortFailsItsTransferAndEveryLaterStart) {
  testing_support::ScopedManualClock clock(100);
  Channel channel;
  {
    FakeCommPort port;
    port.SetBaudRate(9600);
    port.Open();
    channel.reset(port.CreateChannel());
    channel->SetRequest({0x01});
    channel->SetExpectedLength(2);
    channel->Start();
    port.ProcessChannels();
    ASSERT_TRUE(channel->IsBusy());
  }
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  channel->Start();
  EXPECT_FALSE(channel->IsBusy());
  channel->Release();
}

TEST_F(PortChannelTest, DriverFailureFailsEveryTransferAndEveryLaterStart) {
  expectDriverErrors_ = true;
  Channel waiting = NewChannel();
  Channel pending = NewChannel();
  Channel idle = NewChannel();
  StartExchange(*idle, {0x03}, {}, 0);
  StartExchange(*waiting, {0x01}, {0xF0}, 2);
  Pass();
  ASSERT_FALSE(idle->IsFailed());
  StartExchange(*pending, {0x02}, {0xF1}, 2);

  port_.ShowDriverError();
  EXPECT_THAT(sink_->Messages(), ElementsAre("Hardware communication port driver problem: Unknown problem"));
  EXPECT_TRUE(port_.IsDriverFailed());
  for (const Channel* channel : {&waiting, &pending}) {
    EXPECT_FALSE((*channel)->IsBusy());
    EXPECT_TRUE((*channel)->IsFailed());
  }
  EXPECT_FALSE(idle->IsFailed());  // a transfer that had ended keeps its outcome

  // The device still says it is open, but the port is done for good.
  StartExchange(*idle, {0x03}, {}, 0);
  EXPECT_FALSE(idle->IsBusy());
  EXPECT_TRUE(idle->IsFailed());
  port_.ClearWritten();
  port_.Feed({0xF0, 0x00});
  PassAt(kStart + 100000);
  EXPECT_TRUE(port_.Written().empty());
}

TEST_F(PortChannelTest, DeviceFailureInADrivenPassReachesTheCaller) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  port_.FailNextDeviceCall(std::string("no device"));
  EXPECT_THROW(Pass(), std::runtime_error);
}

// The worker thread itself: a few exchanges end to end. The manual clock
// stands still unless a test moves it on, so no deadline passes while the
// test waits for the worker.
class PortWorkerTest : public ::testing::Test {
 protected:
  PortWorkerTest() : sink_(new RecordingErrorSink), port_(FakeCommPort::Worker::kRunning, sink_) {
    port_.SetBaudRate(57600);
    port_.Open();
  }

  testing_support::ScopedManualClock clock_{5000};
  boost::shared_ptr<RecordingErrorSink> sink_;
  FakeCommPort port_;
};

TEST_F(PortWorkerTest, WorkerWritesTheRequestAndDeliversTheAnswer) {
  ASSERT_TRUE(port_.IsWorkerRunning());
  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0xF0, 0x01, 0xF1}, {0xF0, 0x01}, 4);
  ASSERT_TRUE(WaitUntil([&] { return port_.Written().size() == 3; }));

  port_.Feed({0xF0, 0x01, 0x07, 0xF8});
  ASSERT_TRUE(WaitUntil([&] { return !channel->IsBusy(); }));
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x01, 0x07, 0xF8}));
  EXPECT_THAT(sink_->Messages(), ::testing::IsEmpty());
}

// A closed port with nothing to send or await has nothing to read or time:
// its worker sleeps until woken instead of passing every 50 ms. An open port
// still looks for stray input at least every 50 ms, and a closed port with a
// channel still awaiting its answer keeps timing it.
TEST_F(PortChannelTest, WorkerSleepsUntilWokenOnlyWhileClosedWithNothingToDo) {
  EXPECT_EQ(port_.NextPassInMs(), std::optional<Tick>(50)) << "open and idle";

  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  EXPECT_EQ(port_.NextPassInMs(), std::optional<Tick>(1)) << "a request to write";
  Pass();
  port_.Close();
  EXPECT_EQ(port_.NextPassInMs(), std::optional<Tick>(1)) << "closed, an answer awaited";
  channel->Release();
  EXPECT_EQ(port_.NextPassInMs(), std::nullopt) << "closed and idle";

  port_.Open();
  EXPECT_EQ(port_.NextPassInMs(), std::optional<Tick>(50)) << "open again";
}

// Listeners for the answers to one probe: no request, an answer prefix each.
// Once one is taken up the port holds further sends until its answer could
// have ended, so a listener started after that pass waits behind it.
TEST_F(PortChannelTest, ListenerStartedAfterAnotherWasTakenUpWaitsBehindIt) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {}, {0xF0}, 4);
  Pass();
  StartExchange(*second, {}, {0xAA}, 4);
  Pass();
  EXPECT_TRUE(port_.IsWaiting(first.get()));
  EXPECT_FALSE(port_.IsWaiting(second.get()));
  EXPECT_TRUE(second->IsWritePending());
}

TEST_F(PortWorkerTest, ChannelsStartedTogetherAreTakenUpInOnePassWhateverTheWorkerDoes) {
  std::vector<Channel> channels;
  std::vector<TAVirtualVexoCommPortSocket*> listeners;
  for (std::uint8_t address : {0xF0, 0xF1, 0xAA}) {
    channels.emplace_back(port_.CreateChannel());
    channels.back()->SetAnswerPrefix({address});
    channels.back()->SetExpectedLength(4);
    listeners.push_back(channels.back().get());
  }
  // The worker passes every millisecond; a start split between two passes
  // would leave the later listeners pending behind the send pause, and the
  // manual clock never lets that pause end.
  for (int round = 0; round < 200; ++round) {
    port_.StartTogether(listeners);
    ASSERT_TRUE(WaitUntil([&] { return port_.GetWaitingCount() == listeners.size(); }, std::chrono::seconds(5)))
        << "round " << round;
    for (const Channel& channel : channels) channel->Release();
    clock_.Advance(60000);
  }
}

// How a port stops being open and becomes open again: closed and opened by
// the program, or its device gone and back (seen by the device's IsOpen).
struct ReopenCase {
  const char* name;
  void (*close)(FakeCommPort&);
  void (*open)(FakeCommPort&);
};

void PrintTo(const ReopenCase& c, std::ostream* os) {
  *os << c.name;
}

const ReopenCase kReopenCases[] = {
    {"CloseAndOpen", [](FakeCommPort& port) { port.Close(); }, [](FakeCommPort& port) { port.Open(); }},
    {"DeviceGoneAndBack",
     [](FakeCommPort& port) {
       port.SetDevicePresent(false);
       port.IsOpen();
     },
     [](FakeCommPort& port) {
       port.SetDevicePresent(true);
       port.IsOpen();
     }},
};

class PortReopenTest : public PortWorkerTest, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(PortReopenTest, APortTurningOpenWakesTheSleepingWorkerToReadStrayInput) {
  // An answer awaited on a port that then stops being open: the worker keeps
  // timing it (this test moves the clock on to its deadline), fails it and,
  // closed and idle, goes to sleep with no time limit. Only the port turning
  // open can end that sleep.
  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  ASSERT_TRUE(WaitUntil([&] { return port_.GetWaitingCount() == 1; }));
  GetParam().close(port_);
  clock_.Advance(60000);
  ASSERT_TRUE(WaitUntil([&] { return !channel->IsBusy(); }));

  GetParam().open(port_);
  port_.Feed({0x55, 0x66, 0x77});
  EXPECT_TRUE(WaitUntil([&] { return port_.GetInputSize() == 3; }, std::chrono::seconds(5)));
}

INSTANTIATE_TEST_SUITE_P(Ways, PortReopenTest, ::testing::ValuesIn(kReopenCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WorkerFailureCase {
  const char* name;
  std::optional<std::string> thrown;
  const char* message;
};

void PrintTo(const WorkerFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class PortWorkerFailureTest : public PortWorkerTest, public ::testing::WithParamInterface<WorkerFailureCase> {};

TEST_P(PortWorkerFailureTest, DriverFailureIsPostedAndEndsTheWorkerAndEveryTransfer) {
  Channel waiting(port_.CreateChannel());
  Channel pending(port_.CreateChannel());
  StartExchange(*waiting, {0x01}, {0xF0}, 2);
  ASSERT_TRUE(WaitUntil([&] { return port_.IsWaiting(waiting.get()); }));
  // The link is held until the first answer's D2 has passed, so the second
  // request stays pending when the device fails.
  StartExchange(*pending, {0x02}, {0xF1}, 2);

  port_.FailNextDeviceCall(GetParam().thrown);
  ASSERT_TRUE(WaitUntil([&] { return !port_.IsWorkerRunning(); }));
  EXPECT_THAT(sink_->Messages(), ElementsAre(GetParam().message));
  EXPECT_TRUE(port_.IsDriverFailed());
  EXPECT_FALSE(waiting->IsBusy());
  EXPECT_TRUE(waiting->IsFailed());
  EXPECT_FALSE(pending->IsBusy());
  EXPECT_TRUE(pending->IsFailed());

  pending->Start();
  EXPECT_FALSE(pending->IsBusy());
  EXPECT_TRUE(pending->IsFailed());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PortWorkerFailureTest,
    ::testing::Values(WorkerFailureCase{"WithMessage", std::string("device vanished"),
                                        "Hardware communication port driver problem: device vanished"},
                      WorkerFailureCase{"WithoutMessage", std::nullopt,
                                        "Hardware communication port driver problem: Unknown problem"}),
    [](const ::testing::TestParamInfo<WorkerFailureCase>& info) { return info.param.name; });

TEST(PortWorkerLifetime, PortWithBusyChannelsStopsItsWorkerWhenDestroyed) {
  testing_support::ScopedManualClock clock(5000);
  Channel channel;
  {
    FakeCommPort port(FakeCommPort::Worker::kRunning);
    port.SetBaudRate(9600);
    port.Open();
    channel.reset(port.CreateChannel());
    StartExchange(*channel, {0x01}, {0xF0}, 2);
    ASSERT_TRUE(WaitUntil([&] { return port.IsWaiting(channel.get()); }));
  }
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
}

}  // namespace
}  // namespace port_test
