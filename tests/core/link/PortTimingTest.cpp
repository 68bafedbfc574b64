// The worker's time allowances: write deadline, answer-start deadline D1,
// answer-end deadline D2 and the pacing of the next send, on a manual clock.
#include "PortFixture.h"
#include "core/link/VirtualVexoCommPort.h"

namespace port_test {
namespace {

// Offsets instead of absolute ticks, so one set of figures serves starts on either side of the
// wrap. Two offsets count from another deadline or event: answerEndBeforeStart from D1,
// answerEndAfterStart from the pass that sees the prefix.
struct DeadlineCase {
  const char* name;
  Tick start;
  unsigned baud;
  std::size_t requestLength;
  unsigned extraAnswerTimeMs;
  unsigned expectedLength;
  Tick writeAllowance;        // W - tick of the write
  Tick answerStart;           // D1 - tick the request was written
  Tick answerEndBeforeStart;  // D2 - D1 while no answer byte has come
  Tick answerEndAfterStart;   // D2 - tick the answer's first bytes matched
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const DeadlineCase& c, std::ostream* os) {
  *os << c.name;
}

// At 9600 baud (1200 bytes/s) a 5-byte request costs ceil(1000/1200) = 1 ms
// a byte: W = t + 305; with 50 ms extra and T = 500, D1 = t + 554 (1.1 x 5 /
// 1.2 = 4.58, truncated with the sum); with 9 bytes expected D2 = D1 + 10010;
// when the answer begins at m, D2 = m + 215.
const DeadlineCase kDeadlineCases[] = {
    {"Example9600", 10000, 9600, 5, 50, 9, 305, 554, 10010, 215},
    {"Example9600AtTickZero", 0, 9600, 5, 50, 9, 305, 554, 10010, 215},
    {"Example9600AcrossHalfRange", 0x7FFFFF00u, 9600, 5, 50, 9, 305, 554, 10010, 215},
    {"Example9600AcrossTheWrap", 0xFFFFFF00u, 9600, 5, 50, 9, 305, 554, 10010, 215},
    {"BaudBelowEightCountsAs9600", 10000, 4, 5, 50, 9, 305, 554, 10010, 215},
    {"Baud19200", 10000, 19200, 5, 0, 9, 305, 502, 10004, 207},
    {"Baud57600", 10000, 57600, 5, 0, 9, 305, 500, 10000, 202},
    {"LongExchange9600", 10000, 9600, 100, 0, 1000, 400, 591, 11249, 1866},
    {"LongExchange57600AcrossTheWrap", 0xFFFFFFF0u, 57600, 100, 20, 3000, 400, 535, 10624, 1033},
};

class PortDeadlineTest : public PortFixture, public ::testing::WithParamInterface<DeadlineCase> {
 protected:
  // The fixture's constructor has already opened the port at 9600 baud and tick 10000. Clock and
  // baud rate are replaced here, before the channel exists and before anything is written, so the
  // deadlines come from the case's values alone.
  void SetUp() override {
    clock_.Set(GetParam().start);
    port_.SetBaudRate(GetParam().baud);
    channel_ = NewChannel();
  }

  // Nothing reaches the device here: the request stays pending until the next pass. The one-byte
  // prefix 0xF0 is what a fed answer must begin with to count as started.
  void StartTheExchange() {
    const DeadlineCase& c = GetParam();
    StartExchange(*channel_, Sequence(c.requestLength), {0xF0}, c.expectedLength, c.extraAnswerTimeMs);
  }

  // As a member of the derived class it is destroyed before port_, which belongs to the base and
  // created it.
  Channel channel_;
};

// The clock stands still during the pass, so the request is written at c.start. For Example9600
// that gives D1 = 10554, D2 = 20564 and a next send time of 20614, which is D2 + 50. From
// 0xFFFFFF00 the same sums wrap: D1 = 298.
TEST_P(PortDeadlineTest, WriteSetsTheAnswerDeadlinesAndHoldsTheNextSend) {
  const DeadlineCase& c = GetParam();
  StartTheExchange();
  Pass();

  EXPECT_EQ(port_.Written(), Sequence(c.requestLength));
  EXPECT_TRUE(port_.IsWaiting(channel_.get()));
  const Tick d1 = channel_->GetAnswerStartDeadline();
  EXPECT_EQ(d1, static_cast<Tick>(c.start + c.answerStart));
  EXPECT_EQ(channel_->GetAnswerEndDeadline(), static_cast<Tick>(d1 + c.answerEndBeforeStart));
  EXPECT_EQ(port_.GetNextSendTime(), static_cast<Tick>(d1 + c.answerEndBeforeStart + 50));
}

// D1 is inclusive: in Example9600 the channel is still busy at 10554 and fails at 10555. The
// failure also empties the prefix, so it must be set again before another start, and it pulls the
// next send time in from 20614 to 10605, the failure tick plus the default pause of 50.
TEST_P(PortDeadlineTest, NoAnswerFailsTheChannelOneTickAfterD1) {
  StartTheExchange();
  Pass();
  const Tick d1 = channel_->GetAnswerStartDeadline();

  PassAt(d1);
  EXPECT_TRUE(channel_->IsBusy());

  PassAt(d1 + 1);
  EXPECT_FALSE(channel_->IsBusy());
  EXPECT_TRUE(channel_->IsFailed());
  EXPECT_FALSE(port_.IsWaiting(channel_.get()));
  EXPECT_TRUE(channel_->GetAnswerPrefix().empty());
  EXPECT_EQ(port_.GetNextSendTime(), static_cast<Tick>(d1 + 1 + TVirtualVexoCommPortSocket::kDefaultFailurePauseMs));
}

// Once the prefix has matched, D2 is counted from that pass and D1 no longer ends the exchange.
// LongExchange9600 shows it: D2 = start + 100 + 1866 lies well past D1 = start + 591, and the
// channel is still busy there.
TEST_P(PortDeadlineTest, PartialAnswerAtD2FailsAndKeepsTheBytesReceived) {
  const DeadlineCase& c = GetParam();
  StartTheExchange();
  Pass();

  // For Example9600 m is 10100, so D2 moves in from 20564 to 10315.
  const Tick m = c.start + 100;
  port_.Feed({0xF0, 0x01});
  PassAt(m);
  const Tick d2 = channel_->GetAnswerEndDeadline();
  EXPECT_EQ(d2, static_cast<Tick>(m + c.answerEndAfterStart));

  PassAt(d2);
  EXPECT_TRUE(channel_->IsBusy());
  // This byte is read in the very pass that fails the channel: three of the nine expected bytes
  // are too few, but the answer keeps all three.
  port_.Feed({0x02});
  PassAt(d2 + 1);
  EXPECT_FALSE(channel_->IsBusy());
  EXPECT_TRUE(channel_->IsFailed());
  EXPECT_EQ(channel_->GetAnswer(), (Bytes{0xF0, 0x01, 0x02}));
}

// All retries happen inside one pass, and only the write hook moves the clock. At 1 ms an attempt,
// Example9600 makes 305 attempts and gives up at 10305, so W itself already ends the write,
// whereas D1 and D2 still allow their own tick.
TEST_P(PortDeadlineTest, DeviceThatTakesNothingFailsTheWriteAtW) {
  const DeadlineCase& c = GetParam();
  port_.SetMaxBytesPerWrite(0);
  port_.SetOnWrite([this] { clock_.Advance(1); });  // every attempt costs 1 ms
  StartTheExchange();
  Pass();

  // The write is retried until the tick reaches W, then given up.
  EXPECT_EQ(port_.WriteCalls(), static_cast<int>(c.writeAllowance));
  EXPECT_EQ(Now(), static_cast<Tick>(c.start + c.writeAllowance));
  EXPECT_FALSE(channel_->IsBusy());
  EXPECT_TRUE(channel_->IsFailed());
  EXPECT_FALSE(port_.IsWaiting(channel_.get()));
  EXPECT_EQ(port_.GetNextSendTime(), static_cast<Tick>(Now() + TVirtualVexoCommPortSocket::kDefaultFailurePauseMs));
  // A failed write leaves the prefix: the caller may simply start again.
  EXPECT_EQ(channel_->GetAnswerPrefix(), (Bytes{0xF0}));
}

// The case name becomes the test's suffix, so names must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Cases, PortDeadlineTest, ::testing::ValuesIn(kDeadlineCases),
                         [](const ::testing::TestParamInfo<DeadlineCase>& info) { return info.param.name; });

using PortPacingTest = PortFixture;

// Five one-byte writes take until tick 10005, and D1 is 10559. Counted from the first attempt, it
// would shorten the device's time to answer by however long the request took to go out.
TEST_F(PortPacingTest, SlowDeviceStartsTheAnswerClockWhenTheLastByteIsTaken) {
  port_.SetMaxBytesPerWrite(1);
  port_.SetOnWrite([this] { clock_.Advance(1); });
  Channel channel = NewChannel();
  StartExchange(*channel, Sequence(5), {0xF0}, 9, 50);
  Pass();

  EXPECT_EQ(port_.WriteCalls(), 5);
  EXPECT_EQ(channel->GetAnswerStartDeadline(), kStart + 5 + 554);
}

// With an empty prefix and no bytes expected there is nothing to wait for: the channel succeeds as
// soon as its last byte is taken. The next send time is that tick, 10003, with no success pause
// added.
TEST_F(PortPacingTest, ExchangeWithoutAnswerEndsAtTheWriteAndFreesTheLinkThere) {
  port_.SetMaxBytesPerWrite(2);
  port_.SetOnWrite([this] { clock_.Advance(1); });
  Channel channel = NewChannel();
  StartExchange(*channel, Sequence(5), {}, 0);
  Pass();

  EXPECT_EQ(port_.Written(), Sequence(5));
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_FALSE(port_.IsWaiting(channel.get()));
  EXPECT_EQ(port_.GetNextSendTime(), kStart + 3);  // three writes of at most 2 bytes
}

// The answer completes at 10010 and the pause of 20 puts the next send time at 10030. That tick is
// still held; the write goes out at 10031.
TEST_F(PortPacingTest, NextRequestWaitsForTheSuccessPause) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0x01}, {0xF0}, 2);
  Pass();
  port_.Feed({0xF0, 0x55});
  PassAt(kStart + 10);
  ASSERT_FALSE(first->IsBusy());
  ASSERT_FALSE(first->IsFailed());
  EXPECT_EQ(port_.GetNextSendTime(), kStart + 10 + TVirtualVexoCommPortSocket::kDefaultSuccessPauseMs);

  // Drops the first request from the record, so that what is written later can only come from the
  // second channel.
  port_.ClearWritten();
  StartExchange(*second, {0x02}, {0xF1}, 2);
  PassAt(kStart + 30);
  EXPECT_TRUE(port_.Written().empty());
  EXPECT_TRUE(second->IsWritePending());
  PassAt(kStart + 31);
  EXPECT_EQ(port_.Written(), (Bytes{0x02}));
}

// The pause comes from the channel that failed, not from the one waiting to send: second keeps its
// default of 50 and is still held 100 ms after the failure.
TEST_F(PortPacingTest, NextRequestWaitsForTheChannelsOwnFailurePause) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  first->SetFailurePause(100);
  StartExchange(*first, {0x01}, {0xF0}, 2);
  Pass();
  const Tick failedAt = first->GetAnswerStartDeadline() + 1;
  PassAt(failedAt);
  ASSERT_TRUE(first->IsFailed());

  port_.ClearWritten();
  StartExchange(*second, {0x02}, {0xF1}, 2);
  PassAt(failedAt + 100);
  EXPECT_TRUE(port_.Written().empty());
  PassAt(failedAt + 101);
  EXPECT_EQ(port_.Written(), (Bytes{0x02}));
}

// The hold covers the whole time in which an answer may come, so two requests never share the
// line. D1 is the last tick at which first still waits without an answer; one tick later its
// failure would replace the hold with the shorter failure pause.
TEST_F(PortPacingTest, RequestStartedWhileAnAnswerIsAwaitedWaitsUntilPastD2) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0x01}, {0xF0}, 2);
  Pass();
  const Tick hold = port_.GetNextSendTime();
  ASSERT_EQ(hold, first->GetAnswerEndDeadline() + 50);

  port_.ClearWritten();
  StartExchange(*second, {0x02}, {0xF1}, 2);
  PassAt(first->GetAnswerStartDeadline());
  EXPECT_TRUE(port_.Written().empty());
  EXPECT_TRUE(second->IsWritePending());
}

// third is started first but written last, since the walk follows creation. The hold that first's
// write sets does not stop the other two, which go out in the same pass.
TEST_F(PortPacingTest, ChannelsStartedTogetherAreWrittenInOnePassInCreationOrder) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  Channel third = NewChannel();
  StartExchange(*third, {0x03}, {0xF3}, 2);
  StartExchange(*first, {0x01, 0x01}, {0xF1}, 2);
  StartExchange(*second, {0x02}, {}, 0);
  Pass();

  EXPECT_EQ(port_.Writes(), (std::vector<Bytes>{{0x01, 0x01}, {0x02}, {0x03}}));
  EXPECT_TRUE(port_.IsWaiting(first.get()));
  EXPECT_FALSE(second->IsBusy());
  EXPECT_TRUE(port_.IsWaiting(third.get()));
  // The last one written set the hold.
  EXPECT_EQ(port_.GetNextSendTime(), third->GetAnswerEndDeadline() + 50);
}

TEST_F(PortPacingTest, HoldStraddlingTheWrapStillHoldsAndThenReleases) {
  clock_.Set(0xFFFFFFF0u);
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0x01}, {0xF0}, 2);
  Pass();
  port_.Feed({0xF0, 0x00});
  Pass();
  ASSERT_FALSE(first->IsBusy());
  ASSERT_EQ(port_.GetNextSendTime(), 0x00000004u);  // 0xFFFFFFF0 + 20, wrapped

  port_.ClearWritten();
  StartExchange(*second, {0x02}, {0xF1}, 2);
  // As a plain number 0xFFFFFFFF is greater than the next send time 0x00000004, yet it lies 5 ms
  // before it. Comparing the values directly would send here; the distance between the ticks has
  // to decide.
  PassAt(0xFFFFFFFFu);
  PassAt(0x00000004u);
  EXPECT_TRUE(port_.Written().empty());
  PassAt(0x00000005u);
  EXPECT_EQ(port_.Written(), (Bytes{0x02}));
}

// At kStart + 0x80000010 the old send time is more than half the tick range behind, and a signed
// difference would place it ahead. The pass at kStart + 1 runs with nothing to send, while the
// distance is still small enough to show that the hold is over.
TEST_F(PortPacingTest, LongIdleLinkNeverLooksHeldBackAfterTheWrap) {
  // A hold that ended more than 2^31 ms ago must not look like the future.
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {}, 0);
  Pass();
  ASSERT_EQ(port_.GetNextSendTime(), kStart);
  PassAt(kStart + 1);  // the hold has passed
  StartExchange(*channel, {0x02}, {}, 0);
  PassAt(kStart + 0x80000010u);
  EXPECT_EQ(port_.Written(), (Bytes{0x01, 0x02}));
}

struct BaudCase {
  unsigned baud;
  unsigned byteRate;
};

class PortBaudRateTest : public PortFixture, public ::testing::WithParamInterface<BaudCase> {};

// Rates below 8 would divide to zero bytes a second, so they count as 9600 baud and give 1200. 8
// is the lowest rate taken as it is and gives 1.
TEST_P(PortBaudRateTest, ByteRateIsBaudOverEight) {
  port_.SetBaudRate(GetParam().baud);
  EXPECT_EQ(port_.GetByteRate(), GetParam().byteRate);
}

INSTANTIATE_TEST_SUITE_P(Rates, PortBaudRateTest,
                         ::testing::Values(BaudCase{0, 1200}, BaudCase{4, 1200}, BaudCase{7, 1200}, BaudCase{8, 1},
                                           BaudCase{9600, 1200}, BaudCase{19200, 2400}, BaudCase{38400, 4800},
                                           BaudCase{57600, 7200}));

// A plain TEST, because PortFixture always sets a baud rate. The byte rate reads 0 here, yet the
// deadlines are the ones of 9600 baud: 554 ms to D1 and another 10010 to D2.
TEST(PortWithoutBaudRate, TimesTheLinkAsTheSlowestRate) {
  testing_support::ScopedManualClock clock(500);
  FakeCommPort port;
  port.Open();
  ASSERT_EQ(port.GetByteRate(), 0u);
  Channel channel(port.CreateChannel());
  channel->SetRequest(Sequence(5));
  channel->SetAnswerPrefix({0xF0});
  channel->SetExpectedLength(9);
  channel->SetExtraAnswerTime(50);
  channel->Start();
  port.ProcessChannels();
  EXPECT_EQ(channel->GetAnswerStartDeadline(), 500u + 554u);
  EXPECT_EQ(channel->GetAnswerEndDeadline(), 500u + 554u + 10010u);
}

}  // namespace
}  // namespace port_test
