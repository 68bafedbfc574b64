#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/TimerScheduler.h"
#include "support/ManualClock.h"

namespace testing_support {

// GUI-thread timers driven by a manual clock. While it lives it is the
// process-wide scheduler (the one it replaced comes back afterwards).
//
// Advance models a responsive event loop: the clock moves forward and every
// timer that comes due on the way fires at its due time (the clock reads that
// time inside the handler), earliest first, ties in the order the timers were
// armed. Moving the clock on its own models a busy loop: nothing fires until
// RunDue, which delivers each overdue timer once, like a late timer message.
class ManualTimerScheduler final : public vexo::ITimerScheduler {
 public:
  explicit ManualTimerScheduler(ManualClock& clock);
  explicit ManualTimerScheduler(ScopedManualClock& clock) : ManualTimerScheduler(clock.clock()) {}
  ~ManualTimerScheduler() override;
  ManualTimerScheduler(const ManualTimerScheduler&) = delete;
  ManualTimerScheduler& operator=(const ManualTimerScheduler&) = delete;

  std::unique_ptr<vexo::ITimer> CreateTimer(const TNotifyEvent& on_timer) override;

  // Moves the clock forward by `ms`, firing due timers on the way.
  void Advance(platform::Tick ms);
  // Moves the clock forward to `tick` (relative to now, wrap-safe).
  void AdvanceTo(platform::Tick tick);
  // Fires, once each, the timers due at the clock's current time.
  void RunDue();

  // Timers alive, and those that would fire (enabled, interval above 0).
  int TimerCount() const { return static_cast<int>(timers_.size()); }
  int ArmedTimerCount() const;

  class Timer;

 private:
  friend class Timer;
  void Arm(Timer& timer);
  void Forget(Timer* timer);
  // The armed timer due earliest at or before `limit`, or null.
  Timer* NextDue(platform::Tick limit) const;
  void Fire(Timer& timer, platform::Tick now);

  ManualClock& clock_;
  vexo::ITimerScheduler* previous_;
  std::vector<Timer*> timers_;
  std::uint64_t arm_sequence_ = 0;
  bool advancing_ = false;
};

}  // namespace testing_support
