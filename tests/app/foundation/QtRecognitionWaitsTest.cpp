#include "app/foundation/QtRecognitionWaits.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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
