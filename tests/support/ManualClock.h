#pragma once

#include <atomic>

#include "platform/clock/Clock.h"

namespace testing_support {

// A clock that moves only when the test says so, or when code sleeps on it
// (a sleep moves it on by the time slept and returns at once). Thread-safe,
// so a port's worker thread may read it while the test advances it.
class ManualClock final : public platform::IClock {
 public:
  explicit ManualClock(platform::Tick start = 0) : now_(start) {}
  platform::Tick NowMs() const override { return now_.load(); }
  void Sleep(platform::Tick ms) const override { now_.fetch_add(ms); }
  // The test may move the clock at any moment, so a waiting thread looks
  // again after a real millisecond.
  platform::Tick RealWaitMs(platform::Tick ms) const override { return ms < 1 ? ms : 1; }
  void Set(platform::Tick now) { now_.store(now); }
  void Advance(platform::Tick ms) { now_.fetch_add(ms); }

 private:
  mutable std::atomic<platform::Tick> now_;
};

// Installs a manual clock as the process-wide clock for the scope's lifetime.
class ScopedManualClock {
 public:
  explicit ScopedManualClock(platform::Tick start = 0) : clock_(start) { platform::SetClock(&clock_); }
  ~ScopedManualClock() { platform::SetClock(nullptr); }
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;

  ManualClock& clock() { return clock_; }
  platform::Tick NowMs() const { return clock_.NowMs(); }
  void Set(platform::Tick now) { clock_.Set(now); }
  void Advance(platform::Tick ms) { clock_.Advance(ms); }

 private:
  ManualClock clock_;
};

}  // namespace testing_support
