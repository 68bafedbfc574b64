/*
 * Checks timers made by vexo::CreateTimer against a simulated clock, so no test waits for real
 * time. A ManualTimerScheduler installs itself while it lives, and CreateTimer depends on that.
 * Its Advance moves the clock and fires timers as they fall due, whereas advancing the clock alone
 * fires nothing until RunDue delivers what is late.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/foundation/TimerScheduler.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace {

using testing_support::ManualTimerScheduler;
using testing_support::ScopedManualClock;

// Records the clock's reading at every tick of the timers it listens to.
struct TickLog {
  // Both vectors grow in step, so equal indexes describe the same tick. Handler binds this
  // object's address, so the log must outlive the timers that use it.
  explicit TickLog(ScopedManualClock& clock) : clock(clock) {}
  void OnTick(void* sender) {
    ticks.push_back(clock.NowMs());
    senders.push_back(sender);
  }
  TNotifyEvent Handler() { return TNotifyEvent(this, &TickLog::OnTick); }
  ScopedManualClock& clock;
  std::vector<platform::Tick> ticks;
  std::vector<void*> senders;
};

class ManualTimerSchedulerTest : public ::testing::Test {
 protected:
  // The scheduler and the log refer to the clock, so it must be declared first to be built first
  // and destroyed last.
  ScopedManualClock clock{1000};
  ManualTimerScheduler scheduler{clock};
  TickLog log{clock};
};

TEST_F(ManualTimerSchedulerTest, NewTimerHasTheVclDefaultsAndRepeatsWithItselfAsSender) {
  auto timer = vexo::CreateTimer(log.Handler());
  EXPECT_TRUE(timer->GetEnabled());
  EXPECT_EQ(timer->GetInterval(), 1000u);
  // Time runs from 1000 to 4500, which leaves 500 ms of the fourth period unused.
  scheduler.Advance(3500);
  EXPECT_EQ(log.ticks, (std::vector<platform::Tick>{2000, 3000, 4000}));
  EXPECT_EQ(log.senders.front(), static_cast<void*>(timer.get()));
  EXPECT_EQ(clock.NowMs(), 4500u);
}

TEST_F(ManualTimerSchedulerTest, ReenablingOrChangingTheIntervalRestartsTheCountdown) {
  auto timer = vexo::CreateTimer(log.Handler());
  scheduler.Advance(600);
  timer->SetEnabled(true);  // already enabled: no restart
  scheduler.Advance(600);   // fires at 2000
  timer->SetEnabled(false);
  timer->SetEnabled(true);  // at 2200: next tick at 3200
  scheduler.Advance(900);
  timer->SetInterval(500);  // at 3100: next tick at 3600
  timer->SetInterval(500);  // same value: no restart
  // Ends at 3700, after the tick at 3600 and before the next one at 4100.
  scheduler.Advance(600);
  EXPECT_EQ(log.ticks, (std::vector<platform::Tick>{2000, 3600}));
}

TEST_F(ManualTimerSchedulerTest, ZeroIntervalOrDisabledTimerNeverFires) {
  auto zero = vexo::CreateTimer(log.Handler());
  zero->SetInterval(0);
  auto disabled = vexo::CreateTimer(log.Handler());
  disabled->SetEnabled(false);
  // Both timers exist but neither is armed; a zero interval leaves the enabled flag set.
  EXPECT_EQ(scheduler.TimerCount(), 2);
  EXPECT_EQ(scheduler.ArmedTimerCount(), 0);
  scheduler.Advance(10000);
  EXPECT_TRUE(log.ticks.empty());
  EXPECT_TRUE(zero->GetEnabled());
}

TEST_F(ManualTimerSchedulerTest, DueTimersFireInTimeOrderThenInArmingOrder) {
  std::string order;
  struct Named {
    std::string* order;
    char name;
    void OnTick(void*) { *order += name; }
  } a{&order, 'a'}, b{&order, 'b'}, c{&order, 'c'};
  auto ta = vexo::CreateTimer(TNotifyEvent(&a, &Named::OnTick));
  auto tb = vexo::CreateTimer(TNotifyEvent(&b, &Named::OnTick));
  auto tc = vexo::CreateTimer(TNotifyEvent(&c, &Named::OnTick));
  // Setting the interval re-arms the timer, so these calls decide who goes first on a tie: a
  // before c at 300. The expected text splits into b, ac, b, acb.
  ta->SetInterval(300);
  tb->SetInterval(200);
  tc->SetInterval(300);
  scheduler.Advance(600);
  // 200 b; 300 a, c; 400 b; 600 a, b, c (b re-armed last at 400, a and c at 300)
  EXPECT_EQ(order, "bacbacb");
}

TEST_F(ManualTimerSchedulerTest, BusyLoopDeliversALateTickOnceAndCountsOnFromIt) {
  auto timer = vexo::CreateTimer(log.Handler());
  timer->SetInterval(100);
  clock.Advance(350);  // the loop was busy: nothing fires by itself
  EXPECT_TRUE(log.ticks.empty());
  // Three periods have passed by 1350 but one tick is delivered, and the next is due at 1350 +
  // 100, not at 1400.
  scheduler.RunDue();
  EXPECT_EQ(log.ticks, (std::vector<platform::Tick>{1350}));
  scheduler.Advance(100);
  EXPECT_EQ(log.ticks, (std::vector<platform::Tick>{1350, 1450}));
}

TEST_F(ManualTimerSchedulerTest, HandlerMayDestroyAnotherDueTimer) {
  std::unique_ptr<vexo::ITimer> victim;
  struct Killer {
    std::unique_ptr<vexo::ITimer>* victim;
    void OnTick(void*) { victim->reset(); }
  } killer{&victim};
  auto first = vexo::CreateTimer(TNotifyEvent(&killer, &Killer::OnTick));
  // Both timers are due at 2000; the killer was armed first, so it destroys this one before its
  // turn and the scheduler must not touch it afterwards.
  victim = vexo::CreateTimer(log.Handler());
  clock.Advance(1000);
  scheduler.RunDue();
  // The killer keeps ticking, and resetting an already empty pointer does nothing.
  scheduler.Advance(5000);
  EXPECT_TRUE(log.ticks.empty());
  EXPECT_EQ(scheduler.TimerCount(), 1);
}

TEST_F(ManualTimerSchedulerTest, TimersWorkAcrossTheTickWrap) {
  // From 0xFFFFFF00 the second tick falls on 0xFFFFFF80 + 0x80, which wraps to 0. Comparing raw
  // tick values would put it in the past.
  clock.Set(0xFFFFFF00u);
  auto timer = vexo::CreateTimer(log.Handler());
  timer->SetInterval(0x80);
  scheduler.Advance(0x200);
  EXPECT_EQ(log.ticks, (std::vector<platform::Tick>{0xFFFFFF80u, 0x0u, 0x80u, 0x100u}));
}

// Uses no fixture because the fixture would install a scheduler. The inner scope then shows that
// installing and removing follow the scheduler's lifetime.
TEST(TimerSchedulerInstallTest, CreatingATimerWithoutASchedulerIsAClearError) {
  ASSERT_EQ(vexo::GetTimerSchedulerOrNull(), nullptr);
  EXPECT_THROW(vexo::CreateTimer(TNotifyEvent()), std::logic_error);
  {
    ScopedManualClock clock;
    ManualTimerScheduler scheduler(clock);
    EXPECT_EQ(vexo::GetTimerSchedulerOrNull(), &scheduler);
  }
  EXPECT_EQ(vexo::GetTimerSchedulerOrNull(), nullptr);
}

}  // namespace
