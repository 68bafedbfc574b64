#pragma once

#include <memory>

#include "core/foundation/TimerScheduler.h"
#include "platform/clock/Clock.h"

// A repeating GUI-thread timer with one closure. Its owner may also Poll it
// from its own periodic processing, so that a late timer tick does not delay
// the closure: whichever comes first runs it, and the next period counts from
// that moment.
class TImprovedVCLTimer {
 public:
  // Enabled, 1000 ms, no closure: the defaults of a new VCL timer.
  TImprovedVCLTimer();
  virtual ~TImprovedVCLTimer();
  TImprovedVCLTimer(const TImprovedVCLTimer&) = delete;
  TImprovedVCLTimer& operator=(const TImprovedVCLTimer&) = delete;

  virtual void SetEnabled(bool enabled);
  virtual bool GetEnabled() const;
  // A negative interval counts as 0: the timer then runs only from Poll.
  virtual void SetInterval(int interval_ms);
  virtual int GetInterval() const;

  void Poll();
  // The timer's handler; also run by Poll. Called with a null sender.
  void TimerTick(void* sender);

  // Assigned directly by the owner; called with a null sender.
  TNotifyEvent OnTimer;

 private:
  std::unique_ptr<vexo::ITimer> timer_;
  platform::Tick last_tick_;
};
