#pragma once

#include <memory>

#include "core/vexo/RecognitionWaits.h"

class QTimer;

namespace vexo {

// A recognition's waits in the application: each pass runs the GUI thread's
// pending events (input, timers, posted calls), so the window stays
// responsive and its commands may abort the recognition; with none pending
// the thread sleeps in the event loop's own wait until one comes, at most
// kIdlePassMs. The pauses between the copies of a probe block the thread
// without running events.
class QtRecognitionWaits final : public IRecognitionWaits {
 public:
  // About the port worker's pass while an answer is due: the recognition
  // sees a channel end as soon as it would by looking without a pause.
  static constexpr int kIdlePassMs = 1;

  QtRecognitionWaits();
  ~QtRecognitionWaits() override;
  QtRecognitionWaits(const QtRecognitionWaits&) = delete;
  QtRecognitionWaits& operator=(const QtRecognitionWaits&) = delete;

  void ProcessPendingEvents() override;
  void Pause(unsigned ms) override;

 private:
  // Ends the event loop's wait of a pass that found nothing to run.
  std::unique_ptr<QTimer> wake_;
};

}  // namespace vexo
