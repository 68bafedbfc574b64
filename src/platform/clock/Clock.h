#pragma once

#include <cstdint>

namespace platform {

// A 32-bit millisecond tick count, like the controller link's timing was
// designed around. It wraps every 49.7 days; compare ticks only through
// HasDeadlinePassed / ElapsedMs, never with a plain '<'.
using Tick = std::uint32_t;

class IClock {
 public:
  virtual ~IClock() = default;
  virtual Tick NowMs() const = 0;
  // Blocks the calling thread for `ms` milliseconds of this clock.
  virtual void Sleep(Tick ms) const = 0;
  // How long, in real milliseconds, a thread that waits for `ms` of this
  // clock (while something else may move the clock on) should block before
  // it looks at the clock again. A real clock: the whole wait.
  virtual Tick RealWaitMs(Tick ms) const { return ms; }
};

// The production clock: milliseconds of the monotonic clock.
class SteadyClock final : public IClock {
 public:
  Tick NowMs() const override;
  void Sleep(Tick ms) const override;
};

// The process-wide clock that every time-out of the engine reads. Tests put
// a manual clock here; nullptr restores the steady clock.
void SetClock(const IClock* clock);
const IClock& GetClock();

// The current tick of the process-wide clock.
Tick GetTickCount();

// Pauses the calling thread for `ms` on the process-wide clock: a real sleep
// in the program, a step of the manual clock in tests. For pauses a device
// needs (a line settling), not for polling.
void SleepMs(Tick ms);

// True when `now` is at or past `deadline`. Correct across the wrap as long
// as the two are less than 2^31 ms (24.8 days) apart.
constexpr bool HasDeadlinePassed(Tick now, Tick deadline) {
  return static_cast<std::int32_t>(now - deadline) >= 0;
}

// Milliseconds from `since` to `now`, modulo the wrap.
constexpr Tick ElapsedMs(Tick since, Tick now) { return now - since; }

}  // namespace platform
