#pragma once

#include "core/vexo/RecognitionWaits.h"

namespace vexo {

// A recognition's waits in the application: each pass runs the GUI thread's
// pending events once (input, timers, posted calls), so the window stays
// responsive and its commands may abort the recognition; the pauses between
// the copies of a probe block the thread without running events.
class QtRecognitionWaits final : public IRecognitionWaits {
 public:
  void ProcessPendingEvents() override;
  void Pause(unsigned ms) override;
};

}  // namespace vexo
