/*
 * Holds the process-wide scheduler pointer and creates timers through it; the pointer is not
 * owned, so an installed scheduler must stay alive until it is replaced or removed.
 */
#include "core/foundation/TimerScheduler.h"

#include <stdexcept>

namespace vexo {

namespace {

// GUI thread only, like the timers themselves.
ITimerScheduler* g_scheduler = nullptr;

}  // namespace

void SetTimerScheduler(ITimerScheduler* scheduler) {
  g_scheduler = scheduler;
}

ITimerScheduler* GetTimerSchedulerOrNull() {
  return g_scheduler;
}

ITimerScheduler& GetTimerScheduler() {
  if (!g_scheduler) throw std::logic_error("No timer scheduler is installed");
  return *g_scheduler;
}

std::unique_ptr<ITimer> CreateTimer(const TNotifyEvent& on_timer) {
  return GetTimerScheduler().CreateTimer(on_timer);
}

}  // namespace vexo
