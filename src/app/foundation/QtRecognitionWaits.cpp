#include "app/foundation/QtRecognitionWaits.h"

#include <QCoreApplication>

#include "platform/clock/Clock.h"

namespace vexo {

void QtRecognitionWaits::ProcessPendingEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtRecognitionWaits::Pause(unsigned ms) {
  platform::SleepMs(ms);
}

}  // namespace vexo
