/*
 * Checks the size, position and lifetime of the application's hint window. Expected widths and
 * heights are computed from the window's own font, so they hold whatever font the platform
 * supplies. Tool tip and mouse events are sent directly to buttons once the window is installed
 * for the application, and the manual scheduler moves time forward without waiting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "ui/foundation/MyHintWindow.h"

namespace {

const QString kLongHint =
    "A hint text that is a good deal longer than the sample text of the hint window, so it has to wrap onto "
    "several lines instead of running across the whole screen";

class MyHintWindowTest : public ::testing::Test {
 protected:
  int SampleWidth() const {
    return QFontMetrics(hint.font()).horizontalAdvance(QString::fromLatin1(TMyHintWindow::kSampleText));
  }
  int LineHeight() const { return QFontMetrics(hint.font()).height(); }

  testing_support::ScopedManualClock clock;
  testing_support::ManualTimerScheduler timers{clock};
  TMyHintWindow hint;
};

TEST_F(MyHintWindowTest, LongHintWrapsAtTheSampleWidthEvenWhenMoreIsOffered) {
  const QRect wide = hint.CalcHintRect(4000, kLongHint);
  // The window may be 6 pixels wider than its text, so an offer of 150 allows 156 below. In height
  // it adds 2 pixels to the lines.
  EXPECT_LE(wide.width(), SampleWidth() + 6);
  EXPECT_GT(wide.width(), SampleWidth() / 2);
  EXPECT_GE(wide.height(), 2 * LineHeight() + 2);

  const QRect narrow = hint.CalcHintRect(150, kLongHint);
  EXPECT_LE(narrow.width(), 156);
  EXPECT_GT(narrow.height(), wide.height());

  const QRect shortHint = hint.CalcHintRect(4000, "OK");
  EXPECT_EQ(shortHint.height(), LineHeight() + 2);
  EXPECT_LT(shortHint.width(), SampleWidth() / 4);
}

TEST_F(MyHintWindowTest, ShowsToolTipsBelowThePointerForEightSeconds) {
  hint.InstallAsApplicationHintWindow();
  QPushButton button("button");
  button.setToolTip(kLongHint);
  button.show();
  const QPoint global(100, 100);
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), global);
  EXPECT_TRUE(QApplication::sendEvent(&button, &help));
  ASSERT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.text(), kLongHint);
  // The hint keeps the pointer's x and opens 20 pixels below it: (100, 100) gives (100, 120).
  EXPECT_EQ(hint.geometry().topLeft(), QPoint(100, 120));
  EXPECT_LE(hint.width(), SampleWidth() + 6);
  // Stops one millisecond short of the pause, so the next step of 1 pins the exact moment of
  // hiding.
  timers.Advance(TMyHintWindow::kHintHidePauseMs - 1);
  EXPECT_TRUE(hint.isVisible());
  timers.Advance(1);
  EXPECT_FALSE(hint.isVisible());
}

TEST_F(MyHintWindowTest, AClickHidesTheHintAndAWidgetWithoutHintShowsNone) {
  hint.InstallAsApplicationHintWindow();
  QPushButton with("with"), without("without");
  with.setToolTip("Hint");
  QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(50, 50));
  QApplication::sendEvent(&with, &help);
  ASSERT_TRUE(hint.isVisible());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(50, 50), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The press goes to the other button, so a click anywhere in the application counts, not just
  // one on the hint's widget. The hide timer must be disarmed too.
  QApplication::sendEvent(&without, &press);
  EXPECT_FALSE(hint.isVisible());
  EXPECT_EQ(timers.ArmedTimerCount(), 0);

  QApplication::sendEvent(&without, &help);
  EXPECT_FALSE(hint.isVisible());
}

}  // namespace
