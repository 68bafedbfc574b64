#include "app/foundation/QtRecognitionWaits.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

namespace {

// A pass runs what the GUI thread has waiting: here a call posted to the
// event loop, as a screen command that aborts the recognition would be.
TEST(QtRecognitionWaitsTest, PassRunsTheEventsWaitingOnTheGuiThread) {
  vexo::QtRecognitionWaits waits;
  bool ran = false;
  QTimer::singleShot(0, QCoreApplication::instance(), [&ran] { ran = true; });
  waits.ProcessPendingEvents();
  EXPECT_TRUE(ran);
}

// With nothing waiting, a pass sleeps in the event loop's own wait (the
// event dispatcher announces it before it blocks) instead of returning at
// once, which would make a recognition's wait for answers keep a core busy;
// and it still ends by itself.
TEST(QtRecognitionWaitsTest, PassWithNothingWaitingWaitsInTheEventLoopAndEnds) {
  vexo::QtRecognitionWaits waits;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  ASSERT_NE(dispatcher, nullptr);
  // What earlier tests left waiting runs first.
  QCoreApplication::processEvents();
  int blocks = 0;
  const QMetaObject::Connection counting =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&blocks] { ++blocks; });
  waits.ProcessPendingEvents();
  QObject::disconnect(counting);
  EXPECT_GE(blocks, 1);
}

TEST(QtRecognitionWaitsTest, PauseRunsNoEvents) {
  vexo::QtRecognitionWaits waits;
  bool ran = false;
  QTimer::singleShot(0, QCoreApplication::instance(), [&ran] { ran = true; });
  waits.Pause(1);
  EXPECT_FALSE(ran);
  waits.ProcessPendingEvents();
  EXPECT_TRUE(ran);
}

}  // namespace
