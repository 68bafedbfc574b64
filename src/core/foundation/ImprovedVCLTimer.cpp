/*
 * Runs one closure from either the underlying timer or the owner's Poll, both through TimerTick,
 * which stamps last_tick_ and restarts the countdown so that the two share one period.
 */
#include "core/foundation/ImprovedVCLTimer.h"

#include <limits>

TImprovedVCLTimer::TImprovedVCLTimer()
    : timer_(vexo::CreateTimer(TNotifyEvent(this, &TImprovedVCLTimer::TimerTick))),
      last_tick_(platform::GetTickCount()) {}

TImprovedVCLTimer::~TImprovedVCLTimer() = default;

void TImprovedVCLTimer::SetEnabled(bool enabled) {
  // Enabling an enabled timer does not restamp it.
  if (!timer_->GetEnabled() && enabled) last_tick_ = platform::GetTickCount();
  timer_->SetEnabled(enabled);
}

bool TImprovedVCLTimer::GetEnabled() const {
  return timer_->GetEnabled();
}

void TImprovedVCLTimer::SetInterval(int interval_ms) {
  timer_->SetInterval(interval_ms > 0 ? static_cast<std::uint32_t>(interval_ms) : 0u);
}

int TImprovedVCLTimer::GetInterval() const {
  const std::uint32_t interval = timer_->GetInterval();
  return interval > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                : static_cast<int>(interval);
}

void TImprovedVCLTimer::Poll() {
  // Strictly greater: with an interval of 1000, Poll runs the closure from 1001 ms after the last
  // stamp.
  if (timer_->GetEnabled() && platform::ElapsedMs(last_tick_, platform::GetTickCount()) > timer_->GetInterval()) {
    TimerTick(nullptr);
  }
}

void TImprovedVCLTimer::TimerTick(void*) {
  // A tick that arrives once the timer is disabled is dropped.
  if (!timer_->GetEnabled()) return;
  last_tick_ = platform::GetTickCount();
  // Restart the countdown so the next period counts from now.
  timer_->SetEnabled(false);
  timer_->SetEnabled(true);
  // Runs last, so a closure that disables the timer is not overridden by the restart above.
  if (OnTimer) OnTimer(nullptr);
}
