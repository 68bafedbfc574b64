/*
 * Tests a one-shot countdown, a repeating timer that can also be polled, and a refresh timer that
 * merges bursts of requests, all on simulated time. Moving time through the scheduler delivers
 * ticks when they are due; moving only the clock makes them late, so a query or poll sees the
 * elapsed time first. The two paths differ at the boundary: a tick acts at exactly one interval, a
 * query or poll only beyond it. In the fixtures the clock, scheduler and log are declared before
 * the tested object, so they outlive it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/foundation/GfxRefreshTimer.h"
#include "core/foundation/ImprovedVCLTimer.h"
#include "core/foundation/VirtualVexoTimeCounter.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace {

using testing_support::ManualTimerScheduler;
using testing_support::ScopedManualClock;

// Counts the calls of a closure and notes the clock at each.
struct CallLog {
  // There are two entry points because the events differ in signature; Call has no sender to note,
  // so senders stays empty for the countdown tests.
  explicit CallLog(ScopedManualClock& clock) : clock(clock) {}
  void Call() { at.push_back(clock.NowMs()); }
  void CallWithSender(void* s) {
    at.push_back(clock.NowMs());
    senders.push_back(s);
  }
  int count() const { return static_cast<int>(at.size()); }
  ScopedManualClock& clock;
  std::vector<platform::Tick> at;
  std::vector<void*> senders;
};

class TimeCounterTest : public ::testing::Test {
 protected:
  TimeCounterTest() { counter.OnTimeOut.AddEvent(&log, &CallLog::Call); }
  ScopedManualClock clock{5000};
  ManualTimerScheduler scheduler{clock};
  CallLog log{clock};
  TVirtualVexoTimeCounter counter;
};

TEST_F(TimeCounterTest, IntervalIsTruncatedToWholeMilliseconds) {
  // Seconds go in and whole milliseconds are kept: 2.9999 s is 2999.9 ms, cut to 2999 and read
  // back as 2.999. A negative interval becomes zero.
  counter.SetInterval(2.9999);
  EXPECT_DOUBLE_EQ(counter.GetInterval(), 2.999);
  counter.SetInterval(1.5);
  EXPECT_DOUBLE_EQ(counter.GetInterval(), 1.5);
  counter.SetInterval(-3.0);
  EXPECT_DOUBLE_EQ(counter.GetInterval(), 0.0);
}

TEST_F(TimeCounterTest, CountsTheTruncatedIntervalAndTimesOutOnceOnTheTimer) {
  counter.SetInterval(2.9999);
  counter.Start();
  EXPECT_TRUE(counter.IsCounting());
  // The countdown began at 5000 and is due at 7999; this stops at 7998, one millisecond short.
  scheduler.Advance(2998);
  EXPECT_EQ(log.count(), 0);
  scheduler.Advance(1);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{7999}));
  EXPECT_TRUE(counter.IsTimeOut());
  // More than three further intervals pass without a call, so the countdown does not repeat.
  scheduler.Advance(10000);
  EXPECT_EQ(log.count(), 1);
}

TEST_F(TimeCounterTest, SubMillisecondIntervalTimesOutInsideStart) {
  // Half a millisecond is cut to zero, which leaves nothing to wait for.
  counter.SetInterval(0.0005);
  EXPECT_DOUBLE_EQ(counter.GetInterval(), 0.0);
  bool timed_out_during_start = false;
  struct Watch {
    bool* seen;
    void Call() { *seen = true; }
  } watch{&timed_out_during_start};
  // A second listener on the same event; both it and the log are called.
  counter.OnTimeOut.AddEvent(&watch, &Watch::Call);
  // No time passes between this call and the checks, so the event must have fired before Start
  // returned. Listeners therefore have to be attached beforehand.
  counter.Start();
  EXPECT_TRUE(timed_out_during_start);
  EXPECT_EQ(log.count(), 1);
  EXPECT_TRUE(counter.IsTimeOut());
  EXPECT_TRUE(counter.IsStarted());
  EXPECT_FALSE(counter.IsCounting());
  scheduler.Advance(5000);
  EXPECT_EQ(log.count(), 1);
  counter.Restart();  // a restart with interval 0 times out at once as well
  EXPECT_EQ(log.count(), 2);
}

TEST_F(TimeCounterTest, StartKeepsARunningCountdownRestartBeginsAnew) {
  counter.SetInterval(1.0);
  counter.Start();
  scheduler.Advance(600);
  // Ignored while counting: the elapsed time stays at 0.6 s and the time-out still comes at 6000.
  counter.Start();
  EXPECT_DOUBLE_EQ(counter.GetElapsedTime(), 0.6);
  scheduler.Advance(400);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{6000}));

  counter.Start();  // from timed out: a new countdown
  scheduler.Advance(700);
  // Called at 6700, this drops the 700 ms already counted and moves the time-out from 7000 to
  // 7700.
  counter.Restart();
  EXPECT_DOUBLE_EQ(counter.GetElapsedTime(), 0.0);
  scheduler.Advance(999);
  EXPECT_EQ(log.count(), 1);
  scheduler.Advance(1);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{6000, 7700}));
}

TEST_F(TimeCounterTest, AQueryTimesOutBeforeALateTimerTickWhichThenDoesNothing) {
  counter.SetInterval(1.0);
  counter.Start();
  clock.Advance(1000);  // the timer tick is late; exactly the interval is not yet a time-out
  EXPECT_FALSE(counter.IsTimeOut());
  EXPECT_EQ(log.count(), 0);
  clock.Advance(1);
  // The query is not a plain read: with 1001 ms elapsed it changes the state and raises the event
  // itself.
  EXPECT_TRUE(counter.IsTimeOut());
  EXPECT_EQ(log.count(), 1);
  scheduler.RunDue();  // the late tick finds the timer disabled
  scheduler.Advance(5000);
  EXPECT_EQ(log.count(), 1);
  EXPECT_EQ(scheduler.ArmedTimerCount(), 0);
}

// act is a plain function pointer, so the lambdas in the rows cannot capture anything. The output
// operator lets a failing row print its name.
struct FlagCase {
  const char* name;
  void (*act)(TVirtualVexoTimeCounter&, ManualTimerScheduler&);
  bool started, counting, timed_out;
  friend std::ostream& operator<<(std::ostream& os, const FlagCase& c) { return os << c.name; }
};

class TimeCounterStateTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(TimeCounterStateTest, FlagsFollowTheStateTable) {
  ScopedManualClock clock;
  ManualTimerScheduler scheduler(clock);
  TVirtualVexoTimeCounter counter;
  counter.SetInterval(1.0);
  // Brings the idle counter into the row's state; with the interval of 1 s, an advance of 1000 ms
  // is just enough for the tick to end the countdown.
  GetParam().act(counter, scheduler);
  EXPECT_EQ(counter.IsStarted(), GetParam().started);
  EXPECT_EQ(counter.IsCounting(), GetParam().counting);
  EXPECT_EQ(counter.IsTimeOut(), GetParam().timed_out);
}

// A counter that timed out still counts as started; stopping is what clears that flag, along with
// the time-out.
INSTANTIATE_TEST_SUITE_P(
    States, TimeCounterStateTest,
    ::testing::Values(FlagCase{"Idle", [](TVirtualVexoTimeCounter&, ManualTimerScheduler&) {}, false, false, false},
                      FlagCase{"Counting", [](TVirtualVexoTimeCounter& c, ManualTimerScheduler&) { c.Start(); }, true,
                               true, false},
                      FlagCase{"TimedOut",
                               [](TVirtualVexoTimeCounter& c, ManualTimerScheduler& s) {
                                 c.Start();
                                 s.Advance(1000);
                               },
                               true, false, true},
                      FlagCase{"StoppedAfterTimeOut",
                               [](TVirtualVexoTimeCounter& c, ManualTimerScheduler& s) {
                                 c.Start();
                                 s.Advance(1000);
                                 c.Stop();
                               },
                               false, false, false},
                      FlagCase{"StoppedWhileCounting",
                               [](TVirtualVexoTimeCounter& c, ManualTimerScheduler& s) {
                                 c.Start();
                                 c.Stop();
                                 // Runs well past the interval to show that a stopped countdown
                                 // does not time out later.
                                 s.Advance(5000);
                               },
                               false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ImprovedTimerTest : public ::testing::Test {
 protected:
  // The timer is built at 100, and its first period counts from there.
  ImprovedTimerTest() { timer.OnTimer = TNotifyEvent(&log, &CallLog::CallWithSender); }
  ScopedManualClock clock{100};
  ManualTimerScheduler scheduler{clock};
  CallLog log{clock};
  TImprovedVCLTimer timer;
};

TEST_F(ImprovedTimerTest, StartsEnabledWithOneSecondAndRepeats) {
  EXPECT_TRUE(timer.GetEnabled());
  EXPECT_EQ(timer.GetInterval(), 1000);
  scheduler.Advance(2000);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{1100, 2100}));
  // The closure receives a null sender, so a handler cannot use it to identify the timer.
  EXPECT_EQ(log.senders, (std::vector<void*>{nullptr, nullptr}));
}

TEST_F(ImprovedTimerTest, PollRunsTheClosureOnlyAfterMoreThanAnInterval) {
  clock.Advance(1000);  // the timer's tick is late
  timer.Poll();
  // At 1100 exactly 1000 ms have passed, which is not yet enough for a poll.
  EXPECT_EQ(log.count(), 0);
  clock.Advance(1);
  timer.Poll();
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{1101}));
  // The next period counts from the poll: the late tick no longer fires.
  scheduler.RunDue();
  // Stops at 2100, one millisecond before the period that the poll began at 1101 is over.
  scheduler.Advance(999);
  EXPECT_EQ(log.count(), 1);
  scheduler.Advance(1);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{1101, 2101}));
}

TEST_F(ImprovedTimerTest, DisabledTimerIgnoresPollAndTicks) {
  timer.SetEnabled(false);
  clock.Advance(5000);
  timer.Poll();
  // Calls the tick handler directly, so the enabled check has to hold inside it and not only in
  // the scheduler.
  timer.TimerTick(nullptr);
  scheduler.Advance(5000);
  EXPECT_EQ(log.count(), 0);
}

TEST_F(ImprovedTimerTest, EnablingMakesPollWaitAFullIntervalFromThatMoment) {
  timer.SetEnabled(false);
  clock.Advance(5000);
  timer.SetEnabled(true);  // at 5100
  clock.Advance(1000);
  // Enabling stamped the time 5100, so 6100 is exactly one interval. Counting from the old stamp
  // of 100 would give 6000 ms and run the closure at once.
  timer.Poll();
  EXPECT_EQ(log.count(), 0);
  clock.Advance(1);
  timer.Poll();
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{6101}));
}

TEST_F(ImprovedTimerTest, EnablingAnEnabledTimerDoesNotRestampIt) {
  clock.Advance(800);
  // If this restarted the period at 900, only 201 ms would have passed at the poll; the call at
  // 1101 proves that it still counts from 100.
  timer.SetEnabled(true);
  clock.Advance(201);
  timer.Poll();
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{1101}));
}

TEST_F(ImprovedTimerTest, NewIntervalAppliesToTimerAndPoll) {
  timer.SetInterval(20);
  // Ends at 145, so the ticks at 120 and 140 fit and the one at 160 does not.
  scheduler.Advance(45);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{120, 140}));
  // A negative interval is stored as zero.
  timer.SetInterval(-5);
  EXPECT_EQ(timer.GetInterval(), 0);
  scheduler.Advance(100);  // a zero interval never ticks by itself...
  EXPECT_EQ(log.count(), 2);
  timer.Poll();  // ...but any poll after a tick of time runs it
  EXPECT_EQ(log.count(), 3);
}

class RefreshTimerTest : public ::testing::Test {
 protected:
  RefreshTimerTest() {
    // A request is due 70 ms after the latest call, but no later than 110 ms after the first call
    // of its burst. The expected times below are the smaller of these two.
    refresh.SetDelay(70);
    refresh.SetMaxDelay(110);
    refresh.OnRefresh.AddNotifyEvent(TNotifyEvent(&log, &CallLog::CallWithSender));
  }
  ScopedManualClock clock{0};
  ManualTimerScheduler scheduler{clock};
  CallLog log{clock};
  TGfxRefreshTimer refresh;
};

TEST_F(RefreshTimerTest, SingleRequestRefreshesAfterTheDelay) {
  refresh.RequestRefresh();
  scheduler.Advance(1000);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{70}));
  EXPECT_NE(log.senders.front(), nullptr);  // the timer that fired
}

TEST_F(RefreshTimerTest, BurstIsRefreshedOnceNoLaterThanTheMaximumDelay) {
  // Requests at 0, 50 and 100 keep pushing the delay on; the last would give 170, but the limit of
  // 0 + 110 comes first.
  for (platform::Tick t = 0; t <= 100; t += 50) {
    scheduler.AdvanceTo(t);
    refresh.RequestRefresh();
  }
  scheduler.Advance(1000);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{110}));
}

TEST_F(RefreshTimerTest, EndlessRequestsRefreshAtEveryMaximumDelay) {
  for (platform::Tick t = 0; t <= 400; t += 50) {
    // Moving the time before the request lets a refresh that falls due in between happen first, so
    // the request then opens a new burst.
    scheduler.AdvanceTo(t);
    refresh.RequestRefresh();
  }
  scheduler.Advance(1000);
  // Bursts start at 0, 150 and 300 (the first request after each refresh);
  // the refresh at 410 covers the last request at 400.
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{110, 260, 410}));
}

TEST_F(RefreshTimerTest, LateRequestsEndTheBurstOneDelayAfterTheLast) {
  refresh.RequestRefresh();
  scheduler.AdvanceTo(60);
  // The delay alone would give 60 + 70 = 130, so this burst still ends at its limit of 110.
  refresh.RequestRefresh();
  scheduler.Advance(1000);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{110}));
  log.at.clear();
  // The earlier burst is long over, so the limit now counts from the request at 2000.
  scheduler.AdvanceTo(2000);
  refresh.RequestRefresh();
  scheduler.AdvanceTo(2030);
  // Here the delay wins: 2030 + 70 = 2100 comes before the limit of 2000 + 110 = 2110.
  refresh.RequestRefresh();
  scheduler.Advance(1000);
  EXPECT_EQ(log.at, (std::vector<platform::Tick>{2100}));
}

}  // namespace
