#pragma once

#include <cstdint>
#include <memory>

#include "core/foundation/NotifyEventList.h"

namespace vexo {

// A repeating timer of the GUI thread with the behaviour of a VCL TTimer:
// while enabled and with a non-zero interval it calls its handler every
// `interval` ms, the timer itself as the sender. Enabling a disabled timer,
// or changing the interval of an enabled one, starts the countdown anew;
// enabling an enabled timer changes nothing. An interval of 0 never fires.
// A late tick is delivered once, not once per missed period.
class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetInterval(std::uint32_t interval_ms) = 0;
  virtual std::uint32_t GetInterval() const = 0;
};

// Creates the timers of the engine. The application runs them on Qt's event
// loop; tests run them from a manual clock.
class ITimerScheduler {
 public:
  virtual ~ITimerScheduler() = default;
  // A new timer with the VCL defaults: enabled, interval 1000 ms. The handler
  // receives the timer (as ITimer*) as its sender.
  virtual std::unique_ptr<ITimer> CreateTimer(const TNotifyEvent& on_timer) = 0;
};

// The process-wide scheduler that the engine's timers are created by; set by
// the program entry (and by tests) before the first timer is made. nullptr
// removes it.
void SetTimerScheduler(ITimerScheduler* scheduler);
ITimerScheduler* GetTimerSchedulerOrNull();
// Throws std::logic_error when no scheduler is installed.
ITimerScheduler& GetTimerScheduler();

// A new timer from the process-wide scheduler.
std::unique_ptr<ITimer> CreateTimer(const TNotifyEvent& on_timer);

}  // namespace vexo
