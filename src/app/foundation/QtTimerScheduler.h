#pragma once

#include <QTimer>
#include <cstdint>
#include <memory>

#include "core/foundation/TimerScheduler.h"

namespace vexo {

// An engine timer on a QTimer of the GUI thread, with the VCL timer's rules:
// it runs only while enabled with a non-zero interval (a zero-interval QTimer
// would fire on every idle pass instead); enabling it or changing its
// interval restarts the countdown.
class QtTimer final : public ITimer {
 public:
  explicit QtTimer(const TNotifyEvent& on_timer);
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  void SetEnabled(bool enabled) override;
  bool GetEnabled() const override { return enabled_; }
  void SetInterval(std::uint32_t interval_ms) override;
  std::uint32_t GetInterval() const override { return interval_; }

  // The underlying QTimer is running.
  bool IsRunning() const { return timer_.isActive(); }

 private:
  void Update();

  QTimer timer_;
  TNotifyEvent on_timer_;
  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
};

// The application's timer scheduler; the program entry installs it with
// SetTimerScheduler before the first engine object is made.
class QtTimerScheduler final : public ITimerScheduler {
 public:
  std::unique_ptr<ITimer> CreateTimer(const TNotifyEvent& on_timer) override;
};

}  // namespace vexo
