#include "app/foundation/QtTimerScheduler.h"

#include <algorithm>
#include <limits>

namespace vexo {

QtTimer::QtTimer(const TNotifyEvent& on_timer) : on_timer_(on_timer) {
  // Timer messages of the original never arrived early; a coarse QTimer may
  // fire up to 5 % before its time, which would cut countdowns short.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // The handler may destroy this timer: nothing is touched after it.
    if (on_timer_) on_timer_(static_cast<ITimer*>(this));
  });
  Update();
}

void QtTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void QtTimer::SetInterval(std::uint32_t interval_ms) {
  if (interval_ms == interval_) return;
  interval_ = interval_ms;
  Update();
}

void QtTimer::Update() {
  if (enabled_ && interval_ > 0) {
    const auto ms = std::min<std::uint32_t>(interval_, static_cast<std::uint32_t>(std::numeric_limits<int>::max()));
    timer_.start(static_cast<int>(ms));  // restarts a running timer
  } else {
    timer_.stop();
  }
}

std::unique_ptr<ITimer> QtTimerScheduler::CreateTimer(const TNotifyEvent& on_timer) {
  return std::make_unique<QtTimer>(on_timer);
}

}  // namespace vexo
