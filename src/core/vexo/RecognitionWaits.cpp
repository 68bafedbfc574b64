#include "core/vexo/RecognitionWaits.h"

#include <chrono>
#include <thread>

namespace vexo {

void SleepingRecognitionWaits::ProcessPendingEvents() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SleepingRecognitionWaits::Pause(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace vexo
