#pragma once

#include <cstdint>
#include <memory>

#include "core/foundation/TimerScheduler.h"
#include "core/foundation/VirtualVexoEvent.h"
#include "platform/clock/Clock.h"

// A countdown that fires OnTimeOut once per start. It runs on a GUI-thread
// timer and is also checked whenever it is asked, so a caller gets the right
// answer even when the timer's tick is late.
class TVirtualVexoTimeCounter {
 public:
  TVirtualVexoTimeCounter();
  virtual ~TVirtualVexoTimeCounter();
  TVirtualVexoTimeCounter(const TVirtualVexoTimeCounter&) = delete;
  TVirtualVexoTimeCounter& operator=(const TVirtualVexoTimeCounter&) = delete;

  // Whole milliseconds, truncated: 2.9999 s counts 2999 ms, 0.0005 s 0 ms.
  void SetInterval(double seconds);
  double GetInterval() const;
  double GetElapsedTime() const;

  // Starts unless already running (a running countdown keeps its start).
  void Start();
  // Starts anew from now, also while running.
  void Restart();
  void Stop();

  bool IsStarted();
  bool IsCounting();
  bool IsTimeOut();

  // Times out when counting and the interval has passed (strictly).
  void Check();
  // The timer's handler; also run by Check and by a start with interval 0.
  void TimeOut(void* sender);

  TVirtualVexoEvent OnTimeOut;

 private:
  void StampAndCount();

  std::unique_ptr<vexo::ITimer> timer_;
  bool timed_out_ = false;
  bool counting_ = false;
  bool started_ = false;
  platform::Tick start_tick_;
};
