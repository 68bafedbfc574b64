/*
 * Waits by putting the calling thread to sleep: one millisecond per pass, the requested time per
 * pause.
 */
#include "core/vexo/RecognitionWaits.h"

#include <chrono>
#include <thread>

#include "platform/clock/Clock.h"

namespace vexo {

void SleepingRecognitionWaits::ProcessPendingEvents() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SleepingRecognitionWaits::Pause(unsigned ms) {
  platform::SleepMs(ms);
}

}  // namespace vexo
