// How received bytes find their channel: answer prefixes, the length field
// carried in an answer, resynchronisation on stray bytes and delivery.
#include "PortFixture.h"
#include "core/link/VirtualVexoCommPort.h"

namespace port_test {
namespace {

using PortMatchingTest = PortFixture;

TEST_F(PortMatchingTest, EachAnswerGoesToTheChannelWhosePrefixItBeginsWith) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0xF0, 0x01}, {0xF0, 0x01}, 4);
  StartExchange(*second, {0xF0, 0x02}, {0xF0, 0x02}, 3);
  Pass();
  ASSERT_EQ(port_.GetWaitingCount(), 2u);

  // The second channel's answer comes first.
  port_.Feed({0xF0, 0x02, 0xBB});
  Pass();
  EXPECT_FALSE(second->IsBusy());
  EXPECT_FALSE(second->IsFailed());
  EXPECT_EQ(second->GetAnswer(), (Bytes{0xF0, 0x02, 0xBB}));
  EXPECT_TRUE(first->IsBusy());
  EXPECT_TRUE(first->GetAnswer().empty());

  port_.Feed({0xF0, 0x01, 0xAA, 0xAB});
  Pass();
  EXPECT_FALSE(first->IsBusy());
  EXPECT_FALSE(first->IsFailed());
  EXPECT_EQ(first->GetAnswer(), (Bytes{0xF0, 0x01, 0xAA, 0xAB}));
  EXPECT_EQ(port_.GetInputSize(), 0u);
  EXPECT_EQ(port_.GetResyncCount(), 0);
}

TEST_F(PortMatchingTest, TwoAnswersInOneReadAreDeliveredOnePerPass) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0x01}, {0xF0, 0x01}, 3);
  StartExchange(*second, {0x02}, {0xF0, 0x02}, 3);
  Pass();

  port_.Feed({0xF0, 0x02, 0x22, 0xF0, 0x01, 0x11});
  Pass();
  EXPECT_FALSE(second->IsBusy());
  EXPECT_TRUE(first->IsBusy());
  EXPECT_EQ(port_.GetInputSize(), 3u);  // the other answer waits for the next pass
  Pass();
  EXPECT_FALSE(first->IsBusy());
  EXPECT_EQ(first->GetAnswer(), (Bytes{0xF0, 0x01, 0x11}));
}

TEST_F(PortMatchingTest, FirstWaitingChannelInWriteOrderWinsWhenPrefixesOverlap) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0x01}, {0xF0}, 2);
  StartExchange(*second, {0x02}, {0xF0}, 2);
  Pass();
  port_.Feed({0xF0, 0x99});
  Pass();
  EXPECT_FALSE(first->IsBusy());
  EXPECT_TRUE(second->IsBusy());
}

TEST_F(PortMatchingTest, AnswerArrivingInPiecesCompletesOnItsLastByte) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0, 0x0C}, 6);
  Pass();

  port_.Feed({0xF0});  // shorter than the prefix: nothing yet
  Pass();
  EXPECT_TRUE(channel->GetAnswer().empty());
  port_.Feed({0x0C, 0x01});
  Pass();
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x0C, 0x01}));
  // Once the answer has begun, the next bytes are its own, whatever they are.
  port_.Feed({0x02, 0x03, 0x04, 0x05, 0x06});
  Pass();
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x0C, 0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(port_.GetInputSize(), 2u);  // bytes past the expected length stay
  EXPECT_TRUE(channel->GetAnswerPrefix().empty());
}

TEST_F(PortMatchingTest, ChannelWithoutPrefixTakesWhateverComes) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {}, 1);
  Pass();
  port_.Feed({0x00});
  Pass();
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0x00}));
}

struct LengthCase {
  const char* name;
  std::uint8_t high;
  std::uint8_t low;
  bool matches;
  unsigned length;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.name;
}

// The length field counts the whole answer, high byte first; 3001 and more
// is not an answer of this link, and neither is anything too short to hold
// the frame around the field.
const LengthCase kLengthCases[] = {
    {"Length3000Matches", 0x0B, 0xB8, true, 3000},     {"Length3001IsNotAnAnswer", 0x0B, 0xB9, false, 0},
    {"LengthFFFFIsNotAnAnswer", 0xFF, 0xFF, false, 0}, {"Length5Matches", 0x00, 0x05, true, 5},
    {"Length4IsNotAnAnswer", 0x00, 0x04, false, 0},    {"Length0IsNotAnAnswer", 0x00, 0x00, false, 0},
};

class PortLengthInAnswerTest : public PortFixture, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(PortLengthInAnswerTest, LengthFieldDecidesTheMatchAndTheAnswerLength) {
  const LengthCase& c = GetParam();
  Channel channel = NewChannel();
  // Prefix bytes 1 and 2 stand for the length field and are not compared.
  channel->SetLengthInAnswer(true);
  StartExchange(*channel, {0xF0, 0x0C}, {0xF0, 0xEE, 0xEE, 0x0C}, 7);
  Pass();

  Bytes answer = {0xF0, c.high, c.low, 0x0C};
  const std::size_t total = c.matches ? c.length : 8;
  while (answer.size() < total) answer.push_back(static_cast<std::uint8_t>(answer.size()));
  port_.Feed(Concat(answer, {0x77}));
  Pass();

  if (c.matches) {
    EXPECT_EQ(channel->GetExpectedLength(), c.length);
    EXPECT_FALSE(channel->IsBusy());
    EXPECT_FALSE(channel->IsFailed());
    EXPECT_EQ(channel->GetAnswer(), answer);
    EXPECT_EQ(port_.GetInputSize(), 1u);
  } else {
    // Not this channel's answer: the bytes go to resynchronisation.
    EXPECT_EQ(channel->GetExpectedLength(), 7u);
    EXPECT_TRUE(channel->IsBusy());
    EXPECT_TRUE(channel->GetAnswer().empty());
    EXPECT_EQ(port_.GetResyncCount(), 1);
    EXPECT_EQ(port_.GetInputSize(), answer.size());  // one byte dropped of answer + 1
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PortLengthInAnswerTest, ::testing::ValuesIn(kLengthCases),
                         [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

TEST_F(PortMatchingTest, LengthInAnswerWaitsForTheLengthFieldToArrive) {
  Channel channel = NewChannel();
  channel->SetLengthInAnswer(true);
  StartExchange(*channel, {0x01}, {0xF0}, 0);
  Pass();

  port_.Feed({0xF0, 0x00});
  Pass();
  EXPECT_TRUE(channel->GetAnswer().empty());
  EXPECT_EQ(port_.GetResyncCount(), 0);
  port_.Feed({0x06, 0x01, 0x02, 0x03});
  Pass();
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x00, 0x06, 0x01, 0x02, 0x03}));
}

struct GarbageCase {
  int garbage;
};

class PortResyncRecoveryTest : public PortFixture, public ::testing::WithParamInterface<GarbageCase> {};

TEST_P(PortResyncRecoveryTest, StrayBytesBeforeAnAnswerAreDroppedOnePerPass) {
  const int garbage = GetParam().garbage;
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0, 0x0C}, 4);
  Pass();

  const Bytes answer = {0xF0, 0x0C, 0x12, 0x34};
  port_.Feed(Concat(Bytes(static_cast<std::size_t>(garbage), 0x55), answer));
  for (int pass = 1; pass <= garbage; ++pass) {
    Pass();
    EXPECT_EQ(port_.GetResyncCount(), pass);
    EXPECT_TRUE(channel->IsBusy());
  }
  Pass();
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), answer);
  EXPECT_EQ(port_.GetResyncCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Garbage, PortResyncRecoveryTest,
                         ::testing::Values(GarbageCase{1}, GarbageCase{2}, GarbageCase{9}, GarbageCase{10}));

TEST_F(PortMatchingTest, TenDroppedBytesGiveUpAndFailEveryWaitingChannel) {
  Channel first = NewChannel();
  Channel second = NewChannel();
  StartExchange(*first, {0x01}, {0xF0, 0x01}, 4);
  StartExchange(*second, {0x02}, {0xF0, 0x02}, 4);
  Pass();

  port_.Feed(Bytes(14, 0x55));
  Passes(10);
  EXPECT_EQ(port_.GetResyncCount(), 10);
  EXPECT_EQ(port_.GetInputSize(), 4u);
  EXPECT_TRUE(first->IsBusy());

  clock_.Advance(7);
  Pass();
  for (const Channel* channel : {&first, &second}) {
    EXPECT_FALSE((*channel)->IsBusy());
    EXPECT_TRUE((*channel)->IsFailed());
    EXPECT_TRUE((*channel)->GetAnswerPrefix().empty());
  }
  EXPECT_EQ(port_.GetWaitingCount(), 0u);
  EXPECT_EQ(port_.GetInputSize(), 0u);
  EXPECT_EQ(port_.GetNextSendTime(), kStart + 7 + 500 + 1000);
  EXPECT_EQ(port_.GetResyncCount(), 10);
}

class PortGiveUpTest : public PortFixture {
 protected:
  // Gives up on 14 stray bytes while `channel` waits; returns the end of the
  // give-up pause (the first tick at which the port may write again).
  Tick GiveUpOnGarbage(TVirtualVexoCommPortSocket& channel) {
    StartExchange(channel, {0x01}, {0xF0}, 2);
    Pass();
    port_.Feed(Bytes(14, 0x55));
    Passes(11);
    EXPECT_TRUE(channel.IsFailed());
    EXPECT_EQ(port_.GetResyncCount(), 10);
    EXPECT_EQ(port_.GetNextSendTime(), Now() + 500 + 1000);
    return port_.GetNextSendTime() + 1;
  }
};

// Left at 10 after a give-up, the count would make every later stray byte
// give up again at once, and stale input would cost a working link. Once the
// pause has passed the count starts afresh.
TEST_F(PortGiveUpTest, AfterTheGiveUpPauseTheResyncCountStartsAfresh) {
  Channel channel = NewChannel();
  const Tick pauseEnd = GiveUpOnGarbage(*channel);

  PassAt(pauseEnd - 1);
  EXPECT_EQ(port_.GetResyncCount(), 10) << "still in the pause";
  StartExchange(*channel, {0x01}, {0xF0}, 4);
  PassAt(pauseEnd);
  EXPECT_EQ(port_.GetResyncCount(), 0);
  port_.Feed(Concat(Bytes(5, 0x55), {0xF0, 0x01, 0x02, 0x03}));
  Passes(5);
  EXPECT_TRUE(channel->IsBusy()) << "stray bytes are dropped one per pass again";
  EXPECT_EQ(port_.GetResyncCount(), 5);
  Pass();
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x01, 0x02, 0x03}));
  EXPECT_EQ(port_.GetResyncCount(), 0);
}

// While the port lets the line go quiet nothing can wait for what arrives
// (the rest of an answer the garbage cut into, stale answers): it goes with
// the pause, so the first exchange after it is not lost to it.
TEST_F(PortGiveUpTest, WhatArrivesDuringTheGiveUpPauseIsDroppedWhenItEnds) {
  Channel channel = NewChannel();
  const Tick pauseEnd = GiveUpOnGarbage(*channel);

  clock_.Set(pauseEnd - 700);
  port_.Feed(Concat(Bytes(30, 0x55), {0xF0, 0x01}));
  Pass();
  EXPECT_EQ(port_.GetInputSize(), 32u) << "read, but nobody waits";
  port_.Feed(Bytes(20, 0x66));  // still in the device when the pause ends
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  PassAt(pauseEnd);
  EXPECT_EQ(port_.GetInputSize(), 0u);
  EXPECT_EQ(port_.Written(), (Bytes{0x01, 0x01}));

  port_.Feed({0xF0, 0x02});
  Pass();
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x02}));
}

// A channel that only listens (the version recognition writes its probe
// straight to the line) may have its answer among the bytes that arrived
// during the pause: they stay for it.
TEST_F(PortGiveUpTest, APendingListenerKeepsTheInputOfTheGiveUpPause) {
  Channel channel = NewChannel();
  const Tick pauseEnd = GiveUpOnGarbage(*channel);

  Channel listener = NewChannel();
  listener->SetAnswerPrefix({0xAB});
  listener->SetExpectedLength(3);
  listener->Start();
  port_.Feed({0xAB, 0x00, 0x00});
  PassAt(pauseEnd - 1);
  PassAt(pauseEnd);
  Pass();
  EXPECT_FALSE(listener->IsBusy());
  EXPECT_FALSE(listener->IsFailed());
  EXPECT_EQ(listener->GetAnswer(), (Bytes{0xAB, 0x00, 0x00}));
  EXPECT_EQ(port_.GetResyncCount(), 0);
}

TEST_F(PortMatchingTest, ThreeStrayBytesAreTooFewToResynchroniseAndTheDeadlineEndsTheWait) {
  Channel channel = NewChannel();
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  Pass();
  port_.Feed(Bytes(11, 0x55));
  Passes(12);
  EXPECT_EQ(port_.GetResyncCount(), 8);
  EXPECT_EQ(port_.GetInputSize(), 3u);
  EXPECT_TRUE(channel->IsBusy());

  PassAt(channel->GetAnswerStartDeadline() + 1);
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_FALSE(channel->IsBusy());
}

TEST_F(PortMatchingTest, InputIsLeftAloneWhileNoChannelWaits) {
  port_.Feed(Bytes(20, 0x55));
  Passes(3);
  EXPECT_EQ(port_.GetInputSize(), 20u);
  EXPECT_EQ(port_.GetResyncCount(), 0);
}

}  // namespace
}  // namespace port_test
