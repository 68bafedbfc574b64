#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "core/foundation/TimerScheduler.h"

namespace vexo {
class QtTimerScheduler;
}

namespace testing_support {

// The program's own timers on Qt's event loop, installed as the process-wide
// scheduler for the scope's lifetime (the one it replaced comes back
// afterwards). With it, and the process-wide clock left real, a test runs
// the whole program in real time: its 20 ms tick, the refresh and every
// time-out on the same clock as an emulator that answers in real time.
class ScopedQtTimers {
 public:
  ScopedQtTimers();
  ~ScopedQtTimers();
  ScopedQtTimers(const ScopedQtTimers&) = delete;
  ScopedQtTimers& operator=(const ScopedQtTimers&) = delete;

 private:
  vexo::ITimerScheduler* previous_;
  std::unique_ptr<vexo::QtTimerScheduler> scheduler_;
};

// Runs the GUI thread's event loop, timers included, until `condition` holds.
// The bound only stops a broken test from hanging; a test asserts on the
// outcome, never on how long it took. Returns the condition.
bool RunEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(30));

}  // namespace testing_support
