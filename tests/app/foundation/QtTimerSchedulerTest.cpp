/*
 * Checks the Qt-backed timers on the real event loop: a test sets a short interval, pumps events
 * through RunUntil and looks at what its handler has logged or counted. The timers come from a
 * direct constructor, from a scheduler's CreateTimer or, for the engine's own timer class, by way
 * of the globally installed scheduler.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <vector>

#include "app/foundation/QtTimerScheduler.h"
#include "core/foundation/ImprovedVCLTimer.h"

namespace {

struct TickLog {
  void OnTick(void* sender) { senders.push_back(sender); }
  TNotifyEvent Handler() { return TNotifyEvent(this, &TickLog::OnTick); }
  std::vector<void*> senders;
};

// Runs the event loop until `done` holds, at most a generous guard time (the
// guard only stops a broken test from hanging; passing tests return early).
template <class Pred>
bool RunUntil(Pred done) {
  QElapsedTimer guard;
  guard.start();
  while (!done() && guard.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  // Asked once more, so that a condition that came true in the last round before the guard ran out
  // still counts as success.
  return done();
}

TEST(QtTimerTest, FollowsTheVclRulesForRunning) {
  TickLog log;
  vexo::QtTimer timer(log.Handler());
  EXPECT_TRUE(timer.GetEnabled());
  EXPECT_EQ(timer.GetInterval(), 1000u);
  EXPECT_TRUE(timer.IsRunning());
  timer.SetInterval(0);
  EXPECT_TRUE(timer.GetEnabled());
  EXPECT_FALSE(timer.IsRunning());  // a zero interval never fires
  timer.SetInterval(20);
  EXPECT_TRUE(timer.IsRunning());
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.GetInterval(), 20u);
}

TEST(QtTimerTest, RepeatsOnTheEventLoopWithItselfAsSender) {
  vexo::QtTimerScheduler scheduler;
  TickLog log;
  auto timer = scheduler.CreateTimer(log.Handler());
  timer->SetInterval(1);
  ASSERT_TRUE(RunUntil([&] { return log.senders.size() >= 3; }));
  EXPECT_EQ(log.senders.front(), static_cast<void*>(timer.get()));
}

// The handler's reset() deletes the timer while its tick is still on the stack. The extra round of
// events gives a leftover timeout the chance to fire; the count must stay at 1.
TEST(QtTimerTest, HandlerMayDestroyItsOwnTimer) {
  vexo::QtTimerScheduler scheduler;
  struct SelfDestruct {
    std::unique_ptr<vexo::ITimer> timer;
    int ticks = 0;
    void OnTick(void*) {
      ++ticks;
      timer.reset();
    }
  } owner;
  owner.timer = scheduler.CreateTimer(TNotifyEvent(&owner, &SelfDestruct::OnTick));
  owner.timer->SetInterval(1);
  ASSERT_TRUE(RunUntil([&] { return owner.ticks > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(owner.ticks, 1);
}

// The inner block ends the engine timer before the global pointer is cleared and the scheduler
// leaves scope, so the timer never outlives what it runs on.
TEST(QtTimerTest, EngineTimersRunOnTheInstalledScheduler) {
  vexo::QtTimerScheduler scheduler;
  vexo::SetTimerScheduler(&scheduler);
  struct Count {
    int n = 0;
    void OnTimer(void*) { ++n; }
  } count;
  {
    TImprovedVCLTimer timer;
    timer.SetInterval(1);
    timer.OnTimer = TNotifyEvent(&count, &Count::OnTimer);
    EXPECT_TRUE(RunUntil([&] { return count.n >= 2; }));
  }
  vexo::SetTimerScheduler(nullptr);
}

}  // namespace
