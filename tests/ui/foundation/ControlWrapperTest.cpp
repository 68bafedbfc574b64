/*
 * Checks a wrapper that gives different Qt widgets one way to set colour and caption and to close
 * a form after a delay. The wrapper is pointed at one object after another with SetControl, and
 * the results are read back from the widgets themselves or through the wrapper. Time is a manual
 * clock: the delayed close moves on only when a test advances the timers, so ticks can be checked
 * to the millisecond without waiting.
 */
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "ui/foundation/ControlWrapper.h"

namespace {

class ControlWrapperTest : public ::testing::Test {
 protected:
  // Declared before the scheduler, which is built on it and must be destroyed first.
  testing_support::ScopedManualClock clock;
  testing_support::ManualTimerScheduler timers{clock};
};

TEST_F(ControlWrapperTest, ColourOfBackgroundsAndFieldsButNotOfButtons) {
  QWidget form;  // the controls sit on a form, so none of them is a window itself
  QLabel label(&form);
  QLineEdit edit(&form);
  QPushButton button(&form);
  QCustomPlot chart(&form);
  const QColor button_colour = button.palette().color(QPalette::Button);
  const QColor red(Qt::red);

  TVCLControlWrapper wrapper(&label);
  wrapper.SetColor(red);
  EXPECT_EQ(label.palette().color(QPalette::Window), red);
  EXPECT_EQ(wrapper.GetColor(), red);

  wrapper.SetControl(&edit);
  wrapper.SetColor(red);
  EXPECT_EQ(edit.palette().color(QPalette::Base), red);
  EXPECT_EQ(wrapper.GetColor(), red);

  wrapper.SetControl(&chart);
  wrapper.SetColor(red);
  EXPECT_EQ(wrapper.GetColor(), red);

  // The button keeps its palette, and the colour read back is the application's button colour, not
  // the red just set.
  wrapper.SetControl(&button);
  wrapper.SetColor(red);
  EXPECT_EQ(button.palette().color(QPalette::Button), button_colour);
  EXPECT_EQ(wrapper.GetColor(), QApplication::palette().color(QPalette::Button));

  wrapper.SetControl(qApp);  // not a control: passed over
  wrapper.SetColor(red);
  EXPECT_EQ(wrapper.GetColor(), QApplication::palette().color(QPalette::Button));
}

TEST_F(ControlWrapperTest, CaptionGoesWhereEachKindShowsIt) {
  QWidget form;
  auto* button = new QPushButton(&form);
  auto* check = new QCheckBox(&form);
  auto* group = new QGroupBox(&form);
  auto* panel = new QFrame(&form);
  auto* edit = new QLineEdit("typed", &form);
  TVCLControlWrapper wrapper;
  // The list type is spelled out because the widgets' pointer types differ. The panel has no text
  // to check, so it only has to take the call without harm.
  for (QObject* o : std::initializer_list<QObject*>{&form, button, check, group, panel, edit}) {
    wrapper.SetControl(o);
    wrapper.SetCaption("Połączony");
  }
  const QString caption = QString::fromUtf8("Połączony");
  EXPECT_EQ(form.windowTitle(), caption);
  EXPECT_EQ(button->text(), caption);
  EXPECT_EQ(check->text(), caption);
  EXPECT_EQ(group->title(), caption);
  EXPECT_EQ(edit->text(), "typed");  // edits have no caption
}

TEST_F(ControlWrapperTest, ForgetsAControlThatIsDestroyed) {
  auto label = std::make_unique<QLabel>();
  TVCLControlWrapper wrapper(label.get());
  label.reset();
  EXPECT_EQ(wrapper.GetControl(), nullptr);
  // With the label gone, these calls must do nothing; the test passes by getting through them.
  wrapper.SetColor(Qt::blue);
  wrapper.SetCaption("x");
  wrapper.CloseDelayed();
}

// A form that refuses to close a given number of times.
class StubbornForm : public QWidget {
 public:
  int refusals = 0;

 protected:
  // An ignored close event leaves the widget visible, and each refusal uses up one of the count.
  void closeEvent(QCloseEvent* event) override {
    if (refusals > 0) {
      --refusals;
      event->ignore();
    } else {
      event->accept();
    }
  }
};

TEST_F(ControlWrapperTest, CloseDelayedClosesAVisibleFormHalfASecondLater) {
  StubbornForm form;
  form.show();
  TVCLControlWrapper wrapper(&form);
  wrapper.CloseDelayed();
  EXPECT_TRUE(form.isVisible());
  // 499 ms is the last moment before the close is due; one more makes 500.
  timers.Advance(499);
  EXPECT_TRUE(form.isVisible());
  timers.Advance(1);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(timers.ArmedTimerCount(), 0);
}

TEST_F(ControlWrapperTest, SecondCallClosesAtOnceAndARefusedCloseIsRepeated) {
  StubbornForm form;
  form.show();
  TVCLControlWrapper wrapper(&form);
  wrapper.CloseDelayed();
  timers.Advance(100);
  wrapper.CloseDelayed();
  EXPECT_FALSE(form.isVisible());
  timers.Advance(500);  // the timer stops once it finds the form hidden
  EXPECT_EQ(timers.ArmedTimerCount(), 0);

  // The earlier timer has stopped, so the next call waits again instead of closing at once. The
  // tries at 500 and 1000 ms take the count from 2 to 0, and the one at 1500 ms closes the form.
  form.refusals = 2;
  form.show();
  wrapper.CloseDelayed();
  timers.Advance(500);  // refused
  timers.Advance(500);  // refused
  EXPECT_TRUE(form.isVisible());
  timers.Advance(500);
  EXPECT_FALSE(form.isVisible());
  timers.Advance(500);
  EXPECT_EQ(timers.ArmedTimerCount(), 0);
}

TEST_F(ControlWrapperTest, HiddenFormOrOtherControlIsLeftAlone) {
  StubbornForm hidden;
  TVCLControlWrapper wrapper(&hidden);
  wrapper.CloseDelayed();
  EXPECT_EQ(timers.ArmedTimerCount(), 1);
  timers.Advance(500);  // the first tick stops the timer
  EXPECT_EQ(timers.ArmedTimerCount(), 0);
  EXPECT_FALSE(hidden.isVisible());

  QWidget parent;
  auto* panel = new QFrame(&parent);
  // A child is visible only while its parent is shown; without this the check on the panel below
  // would fail.
  parent.show();
  wrapper.SetControl(panel);  // the former form's timer goes
  EXPECT_EQ(timers.TimerCount(), 0);
  wrapper.CloseDelayed();
  timers.Advance(2000);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(timers.TimerCount(), 0);
}

}  // namespace
