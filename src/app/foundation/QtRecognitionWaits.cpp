#include "app/foundation/QtRecognitionWaits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/clock/Clock.h"

namespace vexo {

QtRecognitionWaits::QtRecognitionWaits() : wake_(std::make_unique<QTimer>()) {
  wake_->setSingleShot(true);
  wake_->setTimerType(Qt::PreciseTimer);
  wake_->setInterval(kIdlePassMs);
}

QtRecognitionWaits::~QtRecognitionWaits() = default;

void QtRecognitionWaits::ProcessPendingEvents() {
  // A recognition passes here over and over while the port's worker waits
  // for answers; returning at once when nothing is pending would keep a
  // core busy for the whole wait. The wake-up timer bounds the wait.
  wake_->start();
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  wake_->stop();
}

void QtRecognitionWaits::Pause(unsigned ms) {
  platform::SleepMs(ms);
}

}  // namespace vexo
