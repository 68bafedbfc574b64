#include "support/qt/RealTimeEvents.h"

#include <QEventLoop>
#include <QTimer>

#include "app/foundation/QtTimerScheduler.h"

namespace testing_support {

ScopedQtTimers::ScopedQtTimers()
    : previous_(vexo::GetTimerSchedulerOrNull()), scheduler_(std::make_unique<vexo::QtTimerScheduler>()) {
  vexo::SetTimerScheduler(scheduler_.get());
}

ScopedQtTimers::~ScopedQtTimers() {
  vexo::SetTimerScheduler(previous_);
}

bool RunEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto give_up = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return condition();
    // A short turn of the event loop: it sleeps until an event or a timer is
    // due, so the emulator's and the port's threads get the processor.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(5), &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace testing_support
