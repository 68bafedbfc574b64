#pragma once

#include <memory>

#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TimerScheduler.h"

// Gathers bursts of redraw requests into one redraw: OnRefresh fires one
// delay after the last request of a burst, and never later than the maximum
// delay after its first request.
class TGfxRefreshTimer {
 public:
  TGfxRefreshTimer();
  ~TGfxRefreshTimer();
  TGfxRefreshTimer(const TGfxRefreshTimer&) = delete;
  TGfxRefreshTimer& operator=(const TGfxRefreshTimer&) = delete;

  // Negative values count as 0 (that timer then never fires).
  void SetDelay(int delay_ms);
  void SetMaxDelay(int max_delay_ms);
  void RequestRefresh();
  // The handler of both timers; notifies OnRefresh with the timer that fired.
  void TimerTick(void* sender);

  TNotifyEventList OnRefresh;

 private:
  std::unique_ptr<vexo::ITimer> delay_timer_;
  std::unique_ptr<vexo::ITimer> max_delay_timer_;
};
