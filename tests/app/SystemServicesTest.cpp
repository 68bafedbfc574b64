// The platform services of the application controller: port failures shown
// on the GUI thread, and logind power handling where there may be no logind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <boost/shared_ptr.hpp>
#include <thread>

#include "app/system/QtPortErrorSink.h"
#include "app/system/SystemPower.h"
#include "support/ScriptedMessageBoxSink.h"

namespace {

TEST(QtPortErrorSink, AFailurePostedByAWorkerIsShownOnTheGuiThread) {
  testing_support::ScriptedMessageBoxSink boxes;
  vexo::QtPortErrorSink sink(boxes);
  std::thread worker([&sink] { sink.PostDriverError("Hardware communication port driver problem: unplugged"); });
  worker.join();
  // Posted, not shown from the worker.
  EXPECT_TRUE(boxes.boxes().empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.last().text, "Hardware communication port driver problem: unplugged");
  EXPECT_EQ(boxes.last().flags & vexo::message_box::kIconMask, vexo::message_box::kIconError);
}

TEST(QtPortErrorSink, MessagesStillQueuedWhenItGoesAreDropped) {
  testing_support::ScriptedMessageBoxSink boxes;
  {
    vexo::QtPortErrorSink sink(boxes);
    sink.PostDriverError("late");
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(boxes.boxes().empty());
}

// Whatever the machine offers (a system bus with logind or none), keeping
// awake asks at most once and power events reach the handler.
TEST(LogindSystemPower, KeepsAwakeOnceAndPassesPowerEventsOn) {
  vexo::LogindSystemPower power;
  std::vector<bool> events;
  power.SetPowerHandler([&events](bool suspending) { events.push_back(suspending); });
  power.KeepAwake();
  const bool inhibiting = power.IsInhibiting();
  power.KeepAwake();
  EXPECT_EQ(power.IsInhibiting(), inhibiting);
  QMetaObject::invokeMethod(&power, "OnPrepareForSleep", Q_ARG(bool, true));
  QMetaObject::invokeMethod(&power, "OnPrepareForSleep", Q_ARG(bool, false));
  EXPECT_THAT(events, ::testing::ElementsAre(true, false));
}

}  // namespace
