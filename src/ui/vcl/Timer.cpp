/*
 * Routes each change of interval, enabled state or handler through Update, while setting an equal
 * interval or state returns early and leaves the running count alone.
 */
#include "ui/vcl/Timer.h"

namespace vcl {

Timer::Timer(QObject* owner) : QObject(owner) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (on_timer_) on_timer_(this);
  });
}

void Timer::SetInterval(int interval_ms) {
  if (interval_ms == interval_ms_) return;
  interval_ms_ = interval_ms;
  Update();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void Timer::SetOnTimer(const NotifyEvent& handler) {
  on_timer_ = handler;
  Update();
}

void Timer::Update() {
  timer_.stop();
  // At 0 ms QTimer would fire on every event loop pass.
  if (enabled_ && interval_ms_ > 0 && on_timer_) timer_.start(interval_ms_);
}

}  // namespace vcl
