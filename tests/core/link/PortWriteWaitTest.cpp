// The send phase against a device whose buffer is full: it waits for room
// with the port's lock let go, so the GUI thread is never held up, and it
// looks at its channel and the port again after every wait, since either may
// have changed meanwhile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "PortFixture.h"

namespace port_test {
namespace {

using PortWriteWaitTest = PortFixture;

// Every write attempt costs 1 ms, every wait the time it asks for; the
// device takes nothing until the test says so.
class FullDeviceTest : public PortWriteWaitTest {
 protected:
  FullDeviceTest() {
    port_.SetMaxBytesPerWrite(0);
    port_.SetOnWrite([this] { clock_.Advance(1); });
    port_.SetOnWaitUntilWritable([this](Tick ms) {
      waits_.push_back(ms);
      lockFreeInEveryWait_ = lockFreeInEveryWait_ && port_.IsLockFreeForOthers();
      if (duringWait_) duringWait_(static_cast<int>(waits_.size()));
      clock_.Advance(ms);
    });
  }

  std::vector<Tick> waits_;
  bool lockFreeInEveryWait_ = true;
  // Runs inside the n-th wait (from 1), before the clock moves on.
  std::function<void(int wait)> duringWait_;
};

TEST_F(FullDeviceTest, DeviceThatTakesNothingIsWaitedForWithTheLockFreeUntilTheWriteAllowanceEnds) {
  Channel channel = NewChannel();
  StartExchange(*channel, Sequence(5), {0xF0}, 9);
  Pass();

  // W = start + 300 + 1 ms a byte at 9600 baud = start + 305. An attempt at
  // t, then a wait of at most 10 ms: 27 rounds of 11 ms reach start + 297;
  // the 28th attempt ends at start + 298 and its wait takes the 7 ms left.
  EXPECT_EQ(port_.WriteCalls(), 28);
  ASSERT_EQ(waits_.size(), 28u);
  EXPECT_THAT(std::vector<Tick>(waits_.begin(), waits_.end() - 1), ::testing::Each(10u));
  EXPECT_EQ(waits_.back(), 7u);
  EXPECT_TRUE(lockFreeInEveryWait_);
  EXPECT_EQ(Now(), kStart + 305);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_FALSE(port_.IsWaiting(channel.get()));
  EXPECT_EQ(port_.GetNextSendTime(), kStart + 305 + 50);
}

TEST_F(FullDeviceTest, RoomMadeDuringTheWaitTakesTheRequest) {
  duringWait_ = [this](int) { port_.SetMaxBytesPerWrite(-1); };
  Channel channel = NewChannel();
  StartExchange(*channel, Sequence(5), {0xF0}, 9);
  Pass();

  EXPECT_EQ(port_.WriteCalls(), 2);
  EXPECT_EQ(port_.Written(), Sequence(5));
  EXPECT_THAT(waits_, ::testing::ElementsAre(10u));
  EXPECT_TRUE(lockFreeInEveryWait_);
  EXPECT_TRUE(port_.IsWaiting(channel.get()));
  // Written at start + 1 + 10 + 1: D1 = t + 1.1 x 5 / 1.2 + 500, truncated.
  EXPECT_EQ(channel->GetAnswerStartDeadline(), kStart + 12 + 504);
}

// What the GUI thread may do while the send phase waits, and how the pass
// that waited ends.
struct DuringWaitCase {
  const char* name;
  // Runs inside the first wait; `channel` is the one being written.
  std::function<void(FakeCommPort& port, Channel& channel)> change;
  int writeCalls;  // the first attempt, which the device did not take, and any after the wait
  Bytes written;   // what the device took
  bool busy;       // the channel after the pass, when it is still there
  bool failed;
  bool waiting;  // for an answer
};

void PrintTo(const DuringWaitCase& c, std::ostream* os) {
  *os << c.name;
}

const DuringWaitCase kDuringWaitCases[] = {
    // Released: the write is abandoned and the channel left as Release left
    // it (never run, so failed).
    {"Released", [](FakeCommPort&, Channel& channel) { channel->Release(); }, 1, {}, false, true, false},
    // Destroyed: it is never looked at again.
    {"Destroyed", [](FakeCommPort&, Channel& channel) { channel.reset(); }, 1, {}, false, false, false},
    // Released and started anew with another request of the same length,
    // which the device now takes: that request is written, once, and its
    // answer awaited (the channel keeps the outcome of its last transfer,
    // never run: failed).
    {"StartedAnew",
     [](FakeCommPort& port, Channel& channel) {
       channel->Release();
       port.SetMaxBytesPerWrite(-1);
       StartExchange(*channel, {0x21, 0x22, 0x23, 0x24, 0x25}, {0xF0}, 9);
     },
     2,
     {0x21, 0x22, 0x23, 0x24, 0x25},
     true,
     true,
     true},
    // A shorter request set on the busy channel: the old one cannot be
    // continued from where it stopped, and the write fails.
    {"RequestSetAnew",
     [](FakeCommPort& port, Channel& channel) {
       channel->SetRequest({0x31, 0x32});
       port.SetMaxBytesPerWrite(-1);
     },
     1,
     {},
     false,
     true,
     false},
    // The port closed: the request fails there.
    {"PortClosed", [](FakeCommPort& port, Channel&) { port.Close(); }, 1, {}, false, true, false},
    // Closed and opened again: the request fails, and its rest does not go
    // onto the line of the new session although the device takes bytes now.
    {"PortReopened",
     [](FakeCommPort& port, Channel&) {
       port.Close();
       port.Open();
       port.SetMaxBytesPerWrite(-1);
     },
     1,
     {},
     false,
     true,
     false},
};

class FullDeviceDuringWaitTest : public FullDeviceTest, public ::testing::WithParamInterface<DuringWaitCase> {};

TEST_P(FullDeviceDuringWaitTest, SendPhaseLooksAtTheChannelAndThePortAgainAfterTheWait) {
  const DuringWaitCase& c = GetParam();
  Channel channel = NewChannel();
  // Pending behind the first: the walk of the channel list must reach it
  // whatever became of the first. It writes nothing and awaits nothing.
  Channel next = NewChannel();
  StartExchange(*channel, Sequence(5), {0xF0}, 9);
  StartExchange(*next, {}, {}, 0);
  duringWait_ = [&](int wait) {
    if (wait == 1) c.change(port_, channel);
  };
  Pass();

  EXPECT_EQ(port_.WriteCalls(), c.writeCalls);
  EXPECT_EQ(port_.Written(), c.written);
  EXPECT_EQ(waits_.size(), 1u);
  EXPECT_TRUE(lockFreeInEveryWait_);
  EXPECT_FALSE(next->IsBusy());
  EXPECT_FALSE(next->IsFailed());
  if (channel) {
    EXPECT_EQ(channel->IsBusy(), c.busy);
    EXPECT_EQ(channel->IsFailed(), c.failed);
    EXPECT_EQ(port_.IsWaiting(channel.get()), c.waiting);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDeviceDuringWaitTest, ::testing::ValuesIn(kDuringWaitCases),
                         [](const ::testing::TestParamInfo<DuringWaitCase>& info) { return info.param.name; });

// The device took 01 02 of 01 02 03 04 05 and is full; while the send phase
// waits, another request is set on the busy channel and the device makes
// room. Whatever the new request's length, the same length included, the
// old request is not continued with the new one's bytes: the line carries
// 01 02 alone and the transfer fails.
struct SetAnewCase {
  const char* name;
  Bytes request;
};

void PrintTo(const SetAnewCase& c, std::ostream* os) {
  *os << c.name;
}

const SetAnewCase kSetAnewCases[] = {
    {"Shorter", {0x31, 0x32}},
    {"SameLength", {0x31, 0x32, 0x33, 0x34, 0x35}},
    {"Longer", {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}},
};

class FullDeviceSetAnewTest : public FullDeviceTest, public ::testing::WithParamInterface<SetAnewCase> {};

TEST_P(FullDeviceSetAnewTest, RequestSetAnewDuringTheWaitIsNeverContinued) {
  // Two bytes go, then the device is full.
  port_.SetMaxBytesPerWrite(2);
  port_.SetOnWrite([this] {
    clock_.Advance(1);
    port_.SetMaxBytesPerWrite(0);
  });
  Channel channel = NewChannel();
  duringWait_ = [&](int wait) {
    if (wait != 1) return;
    channel->SetRequest(GetParam().request);
    port_.SetMaxBytesPerWrite(-1);
  };
  StartExchange(*channel, {0x01, 0x02, 0x03, 0x04, 0x05}, {0xF0}, 9);
  Pass();

  EXPECT_EQ(port_.Written(), (Bytes{0x01, 0x02}));
  EXPECT_EQ(waits_.size(), 1u);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_FALSE(port_.IsWaiting(channel.get()));
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDeviceSetAnewTest, ::testing::ValuesIn(kSetAnewCases),
                         [](const ::testing::TestParamInfo<SetAnewCase>& info) { return info.param.name; });

}  // namespace
}  // namespace port_test
