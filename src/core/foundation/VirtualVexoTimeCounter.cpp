/*
 * Builds a one-shot countdown from a repeating timer, a start tick and three flags. Either the
 * timer's tick or a query that finds the interval exceeded leads to TimeOut, so asking for the
 * state can itself fire OnTimeOut in the caller's context.
 */
#include "core/foundation/VirtualVexoTimeCounter.h"

#include <cmath>
#include <limits>

TVirtualVexoTimeCounter::TVirtualVexoTimeCounter()
    : timer_(vexo::CreateTimer(TNotifyEvent(this, &TVirtualVexoTimeCounter::TimeOut))),
      start_tick_(platform::GetTickCount()) {
  // A scheduler hands out its timers enabled; the countdown must wait for Start.
  timer_->SetEnabled(false);
}

TVirtualVexoTimeCounter::~TVirtualVexoTimeCounter() {
  timer_->SetEnabled(false);
}

void TVirtualVexoTimeCounter::SetInterval(double seconds) {
  const double ms = std::trunc(seconds * 1000.0);
  // A negative or meaningless interval counts as 0 (times out at once).
  std::uint32_t interval = 0;
  // Limited before the cast, since converting an out-of-range double is undefined. NaN fails both
  // comparisons and leaves 0.
  if (ms >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    interval = std::numeric_limits<std::uint32_t>::max();
  } else if (ms > 0.0) {
    interval = static_cast<std::uint32_t>(ms);
  }
  timer_->SetInterval(interval);
}

double TVirtualVexoTimeCounter::GetInterval() const {
  return timer_->GetInterval() * 0.001;
}

double TVirtualVexoTimeCounter::GetElapsedTime() const {
  return platform::ElapsedMs(start_tick_, platform::GetTickCount()) * 0.001;
}

void TVirtualVexoTimeCounter::Start() {
  if (timer_->GetEnabled()) return;
  timer_->SetEnabled(true);
  StampAndCount();
}

void TVirtualVexoTimeCounter::Restart() {
  // Enabling an enabled timer changes nothing, so it is switched off first to begin a full
  // interval.
  timer_->SetEnabled(false);
  timer_->SetEnabled(true);
  StampAndCount();
}

void TVirtualVexoTimeCounter::StampAndCount() {
  start_tick_ = platform::GetTickCount();
  timed_out_ = false;
  counting_ = true;
  started_ = true;
  // A zero-interval timer never ticks, so the countdown ends here.
  if (timer_->GetInterval() == 0) TimeOut(nullptr);
}

void TVirtualVexoTimeCounter::Stop() {
  timer_->SetEnabled(false);
  timed_out_ = false;
  counting_ = false;
  started_ = false;
}

void TVirtualVexoTimeCounter::TimeOut(void*) {
  // Timer and flags are settled before the notification, so a handler may call Restart and its new
  // state is kept. started_ stays true until Stop.
  timer_->SetEnabled(false);
  timed_out_ = true;
  counting_ = false;
  OnTimeOut.Notify();
}

void TVirtualVexoTimeCounter::Check() {
  if (counting_ && platform::ElapsedMs(start_tick_, platform::GetTickCount()) > timer_->GetInterval()) TimeOut(nullptr);
}

bool TVirtualVexoTimeCounter::IsStarted() {
  Check();
  return started_;
}

bool TVirtualVexoTimeCounter::IsCounting() {
  Check();
  return counting_;
}

bool TVirtualVexoTimeCounter::IsTimeOut() {
  Check();
  return timed_out_;
}
