#pragma once

namespace vexo {

// How a recognition waits on the GUI thread. It waits for answers by running
// the program's pending events pass after pass, so that the window stays
// responsive and a screen command can abort it; between the copies of a
// probe it pauses without running anything.
class IRecognitionWaits {
 public:
  virtual ~IRecognitionWaits() = default;
  // One pass over the events waiting on the GUI thread (timers, input,
  // screen commands). With none waiting it waits for one, at most about a
  // millisecond, so that a loop of passes leaves the processor free while
  // the port's worker waits for answers. The application runs Qt's event
  // loop here.
  virtual void ProcessPendingEvents() = 0;
  // Blocks the GUI thread for `ms` milliseconds.
  virtual void Pause(unsigned ms) = 0;
};

// The waits of a program without an event loop: a pass only lets the port's
// worker thread run for a millisecond, and a pause sleeps.
class SleepingRecognitionWaits final : public IRecognitionWaits {
 public:
  void ProcessPendingEvents() override;
  void Pause(unsigned ms) override;
};

}  // namespace vexo
