// Forms and what runs on them: modal loops closed by buttons and code,
// close queries, key preview, default buttons, timers inside modal loops,
// the colour and file dialogs. Modal loops are ended from zero-time timers;
// a guard ends a loop that would otherwise hang a failing test.
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "support/TestPaths.h"
#include "support/qt/WidgetDriver.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/ColorDialog.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Timer.h"

namespace {

using vcl::CloseAction;
using vcl::Form;
using vcl::ModalResult;
using vcl_test::EventRecorder;

// Ends any modal loop still running after ten seconds, so a failing test
// reports instead of hanging.
class ModalGuard {
 public:
  // The timer fires from within the modal loop's own event processing. The lambda may capture this
  // because timer_ is a member: the connection ends with the guard. The form gets its result
  // first, then whatever widget is still modal is closed, which also covers a dialog other than
  // the form.
  explicit ModalGuard(Form* form) : form_(form) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      fired = true;
      if (form_) form_->SetModalResult(ModalResult::Abort);
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    timer_.start(10000);
  }
  // Lets a test tell a loop that ended as planned from one the guard had to break off.
  bool fired = false;

 private:
  // Becomes null if the form is deleted first, so the timeout then skips it.
  QPointer<Form> form_;
  QTimer timer_;
};

// ShowModal blocks its caller, so the action must be queued before that call. It runs once the
// modal loop starts handling events.
void Later(std::function<void()> action) {
  QTimer::singleShot(0, qApp, std::move(action));
}

// Close handlers for the tests.
struct CloseHandlers {
  // Refuses the first refuse_first queries and agrees from then on. With refuse_first at 1, the
  // first query compares 1 > 1 and refuses, the second 2 > 1 and agrees.
  void Query(QObject*, bool& can_close) {
    ++queries;
    can_close = queries > refuse_first;
    if (!can_close && on_refused) on_refused();
  }
  // The action is taken from next_action before on_closed runs, so a change made in the callback
  // counts only from the following close.
  void Closing(QObject*, CloseAction& action) {
    ++closes;
    action = next_action;
    if (on_closed) on_closed();
  }
  int queries = 0;
  int refuse_first = 0;
  int closes = 0;
  CloseAction next_action = CloseAction::Hide;
  std::function<void()> on_refused;
  std::function<void()> on_closed;
};

class FormTest : public ::testing::Test {
 protected:
  // The object name is what EventRecorder writes for the form, as in "show Form". The client size
  // is what ClientSizeAndScreenCentre expects to read back.
  FormTest() : form_(std::make_unique<Form>()) {
    form_->setObjectName("Form");
    form_->SetClientWidth(300);
    form_->SetClientHeight(200);
  }
  std::unique_ptr<Form> form_;
  EventRecorder recorder_;
  CloseHandlers handlers_;
};

// The click is queued before ShowModal and lands inside its loop, so "show Form" is recorded ahead
// of it. The button has no object name, which is why its entry ends after the blank.
TEST_F(FormTest, ShowModalReturnsTheResultOfTheButtonThatClosedIt) {
  auto* ok = new vcl::Button(form_.get());
  ok->SetBounds(10, 10, 75, 25);
  ok->SetModalResult(ModalResult::Ok);
  ok->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  form_->SetOnShow(MakeClosure(&recorder_, &EventRecorder::Show));
  ModalGuard guard(form_.get());
  Later([ok] { testing_support::MouseClick(ok); });
  EXPECT_EQ(form_->ShowModal(), ModalResult::Ok);
  EXPECT_FALSE(guard.fired);
  EXPECT_FALSE(form_->GetVisible());
  EXPECT_FALSE(form_->IsModal());
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"show Form", "click "}));
}

// Three attempts are made in one modal loop, each queued by the outcome of the one before. Only
// the last result, No, may come back from ShowModal; the earlier Yes must not survive the close
// that was turned down.
TEST_F(FormTest, CloseQueryAndOnCloseCanKeepAModalFormOpen) {
  form_->SetOnCloseQuery(MakeClosure(&handlers_, &CloseHandlers::Query));
  form_->SetOnClose(MakeClosure(&handlers_, &CloseHandlers::Closing));
  Form* form = form_.get();
  // Close: the query refuses, the loop goes on. Then a result: the query
  // agrees but OnClose keeps the form. Then another result: it closes.
  handlers_.refuse_first = 1;
  handlers_.on_refused = [this, form] {
    // Set here so that the Yes attempt, whose query agrees, meets an OnClose that keeps the form
    // open.
    handlers_.next_action = CloseAction::None;
    Later([form] { form->SetModalResult(ModalResult::Yes); });
  };
  handlers_.on_closed = [this, form] {
    // Only the first OnClose queues another attempt. Hide is set inside the queued action, when
    // the form has been kept open and IsModal can be checked.
    if (handlers_.closes == 1) {
      Later([this, form] {
        EXPECT_TRUE(form->IsModal());
        handlers_.next_action = CloseAction::Hide;
        form->SetModalResult(ModalResult::No);
      });
    }
  };
  ModalGuard guard(form);
  Later([form] { form->Close(); });
  EXPECT_EQ(form->ShowModal(), ModalResult::No);
  EXPECT_FALSE(guard.fired);
  // The refused Close, the Yes and the No each ask once, making three queries. OnClose runs only
  // after an agreeing query, so it is called twice.
  EXPECT_EQ(handlers_.queries, 3);
  EXPECT_EQ(handlers_.closes, 2);
}

TEST_F(FormTest, ClosingAModalFormThroughItsWindowGivesCancel) {
  ModalGuard guard(form_.get());
  Form* form = form_.get();
  // This is QWidget's close(), not the form's own Close() used in the test above. No result was
  // set beforehand, so Cancel has to come from the closing itself.
  Later([form] { form->close(); });
  EXPECT_EQ(form_->ShowModal(), ModalResult::Cancel);
}

// The call has to throw instead of entering a loop, so neither a guard nor a queued action is
// needed.
TEST_F(FormTest, AModalFormCannotBeShownModallyAgainWhileVisible) {
  form_->Show();
  EXPECT_THROW(form_->ShowModal(), std::runtime_error);
}

TEST_F(FormTest, ATimerKeepsRunningInsideAModalLoop) {
  struct Ticks {
    void OnTimer(QObject*) {
      // Comparing with exactly 3 sets the result once. The test then expects the count to be still
      // 3, so no further tick may arrive before ShowModal returns.
      if (++count == 3) form->SetModalResult(ModalResult::Ok);
    }
    int count = 0;
    Form* form = nullptr;
  } ticks;
  // ticks is declared before the timer and therefore outlives it, so the handler's target stays
  // valid as long as the timer can call it.
  ticks.form = form_.get();
  vcl::Timer timer;
  timer.SetInterval(1);
  timer.SetOnTimer(MakeClosure(&ticks, &Ticks::OnTimer));
  ModalGuard guard(form_.get());
  EXPECT_EQ(form_->ShowModal(), ModalResult::Ok);
  EXPECT_EQ(ticks.count, 3);
}

// Looks at the QTimer inside the control instead of waiting for ticks. It may be active only while
// the control is enabled and has a handler.
TEST(TimerTest, DisablingAndEnablingStartsTheCountAnew) {
  EventRecorder recorder;
  vcl::Timer timer;
  auto* qt_timer = timer.findChild<QTimer*>();
  ASSERT_NE(qt_timer, nullptr);
  EXPECT_TRUE(timer.GetEnabled());
  EXPECT_EQ(timer.GetInterval(), 1000);
  EXPECT_FALSE(qt_timer->isActive());  // no handler yet

  // An hour is long enough that no tick comes during the test. After re-enabling, the remaining
  // time must exceed 3600000 - 60000 = 3540000 ms, which leaves a minute for a slow run.
  const int kHourMs = 3600000;
  timer.SetInterval(kHourMs);
  timer.SetOnTimer(MakeClosure(&recorder, &EventRecorder::Other));
  ASSERT_TRUE(qt_timer->isActive());
  timer.SetEnabled(true);  // already enabled: still running
  EXPECT_TRUE(qt_timer->isActive());

  timer.SetEnabled(false);
  EXPECT_FALSE(qt_timer->isActive());
  timer.SetEnabled(true);
  ASSERT_TRUE(qt_timer->isActive());
  // The next tick is a whole interval away again.
  EXPECT_GT(qt_timer->remainingTime(), kHourMs - 60000);

  timer.SetInterval(700);
  EXPECT_EQ(qt_timer->interval(), 700);
  // An empty event takes the handler away, which has to stop the timer even though it is still
  // enabled.
  timer.SetOnTimer(vcl::NotifyEvent());
  EXPECT_FALSE(qt_timer->isActive());
}

TEST_F(FormTest, CloseOfANonModalFormFollowsOnClose) {
  form_->SetOnCloseQuery(MakeClosure(&handlers_, &CloseHandlers::Query));
  form_->SetOnClose(MakeClosure(&handlers_, &CloseHandlers::Closing));
  form_->Show();
  handlers_.next_action = CloseAction::None;
  form_->Close();
  EXPECT_TRUE(form_->GetVisible());
  handlers_.next_action = CloseAction::Hide;
  form_->Close();
  EXPECT_FALSE(form_->GetVisible());
  // Two queries have been counted by now, so the next compares 3 > 10 and refuses. OnClose is then
  // not reached, and closes stays at 2.
  handlers_.refuse_first = 10;
  form_->Show();
  form_->Close();
  EXPECT_TRUE(form_->GetVisible());
  EXPECT_EQ(handlers_.closes, 2);
}

TEST_F(FormTest, OnShowRunsEachTimeTheFormIsShown) {
  form_->SetOnShow(MakeClosure(&recorder_, &EventRecorder::Show));
  EXPECT_FALSE(form_->GetVisible());
  form_->Show();
  form_->Hide();
  form_->Show();
  EXPECT_EQ(recorder_.events.size(), 2u);
}

TEST_F(FormTest, StayOnTopIsAWindowFlag) {
  form_->Show();
  form_->SetStayOnTop(true);
  EXPECT_TRUE(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Qt hides a window when its flags are changed, so the form must have been shown again after the
  // switch.
  EXPECT_TRUE(form_->GetVisible());
  form_->SetStayOnTop(false);
  EXPECT_FALSE(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FormTest, ADialogOwnedByAFormIsAWindowOfItsOwn) {
  // The owner is the Qt parent and deletes the dialog, so the test does not. A child widget would
  // normally be embedded in its parent; a form must remain a separate window.
  auto* dialog = new Form(form_.get());
  EXPECT_TRUE(dialog->isWindow());
  EXPECT_EQ(dialog->parentWidget(), form_.get());
  EXPECT_FALSE(dialog->GetVisible());
}

// A dialog shown while its owner waits disabled takes clicks; one disabled
// on its own stays disabled, and enabling the owner again leaves both as
// they were.
TEST_F(FormTest, DisablingAFormLeavesTheFormsItOwnsEnabled) {
  // Qt passes a disabled state on to child widgets, and an owned form is a child of its owner. The
  // test therefore checks the owned dialog, the button on it and a real click, not just the
  // owner's own flag.
  auto* dialog = new Form(form_.get());
  auto* button = new vcl::Button(dialog);
  button->SetBounds(10, 10, 80, 25);
  struct Clicks {
    void Count(QObject*) { ++count; }
    int count = 0;
  } clicks;
  button->SetOnClick(vcl::NotifyEvent(&clicks, &Clicks::Count));
  auto* disabled = new Form(form_.get());
  // Disabled in its own right before the owner is touched, so enabling the owner later must not
  // switch it on.
  disabled->SetEnabled(false);
  form_->Show();
  dialog->Show();

  form_->SetEnabled(false);
  EXPECT_FALSE(form_->isEnabled());
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(disabled->isEnabled());
  testing_support::MouseClick(button);
  EXPECT_EQ(clicks.count, 1);

  form_->SetEnabled(true);
  EXPECT_TRUE(form_->isEnabled());
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_FALSE(disabled->isEnabled());
}

class KeyPreviewTest : public FormTest {
 protected:
  // The form is shown before the box is given the focus, and also before Key is used, since
  // windowHandle() has no window to return until one has been created.
  KeyPreviewTest() {
    box_ = new vcl::CheckBox(form_.get());
    box_->SetBounds(10, 10, 100, 20);
    form_->SetKeyPreview(true);
    form_->SetOnKeyDown(MakeClosure(&recorder_, &EventRecorder::KeyDown));
    form_->Show();
    box_->setFocus();
  }
  // Keys as the platform delivers them: to the window, which hands them to
  // the focused control.
  void Key(int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(form_->windowHandle(), &press);
    QApplication::sendEvent(form_->windowHandle(), &release);
  }
  vcl::CheckBox* box_;
};

// A key the box ignores travels on to its parent, the form, which has already previewed it. One
// entry per key shows that the second arrival is not reported again.
TEST_F(KeyPreviewTest, TheFormSeesEachKeyOnceBeforeTheFocusedControl) {
  ASSERT_EQ(form_->focusWidget(), box_);
  Key(Qt::Key_A, "a");  // the box ignores it, Qt passes it up to the form
  Key(Qt::Key_QuoteLeft, "`");
  // Qt's own value for Key_QuoteLeft is 96, yet the handler receives 192, so it is given
  // translated key codes and not Qt's.
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"down 65", "down 192"}));
  Key(Qt::Key_Space, " ");
  EXPECT_TRUE(box_->GetChecked());
}

TEST_F(KeyPreviewTest, TheFormsHandlerCanSwallowAKey) {
  // The recorder logs the key before setting it to 0, so "down 32" is still recorded while the box
  // never gets the space and stays unchecked.
  recorder_.swallow_key = vcl::key::kSpace;
  Key(Qt::Key_Space, " ");
  EXPECT_FALSE(box_->GetChecked());
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"down 32"});
}

TEST_F(FormTest, WithoutKeyPreviewTheFocusedControlGetsTheKey) {
  auto* box = new vcl::CheckBox(form_.get());
  box->SetBounds(10, 10, 100, 20);
  form_->SetOnKeyDown(MakeClosure(&recorder_, &EventRecorder::KeyDown));
  // If the handler were called after all, it would swallow the space and leave the box unchecked,
  // so both checks below would fail.
  recorder_.swallow_key = vcl::key::kSpace;
  form_->Show();
  box->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(form_->windowHandle(), &press);
  QApplication::sendEvent(form_->windowHandle(), &release);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(FormTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  auto* ok = new vcl::Button(form_.get());
  auto* cancel = new vcl::Button(form_.get());
  ok->setObjectName("Ok");
  cancel->setObjectName("Cancel");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  ok->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  cancel->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  // The keys go to the form itself, not to a button, so the clicks can only come from the form's
  // handling of default and cancel buttons.
  testing_support::KeyClick(form_.get(), Qt::Key_Return);
  testing_support::KeyClick(form_.get(), Qt::Key_Escape);
  // The second Escape must find no button to click, hence just one "click Cancel" in the list.
  cancel->SetEnabled(false);
  testing_support::KeyClick(form_.get(), Qt::Key_Escape);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"click Ok", "click Cancel"}));
}

TEST_F(FormTest, ClientSizeAndScreenCentre) {
  EXPECT_EQ(form_->GetClientWidth(), 300);
  EXPECT_EQ(form_->GetClientHeight(), 200);
  form_->SetPosition(vcl::FormPosition::ScreenCenter);
  form_->Show();
  const QRect area = vcl::Screen::WorkArea();
  // Half of the free width lies to the left of the form, rounded down. A work area starting at 0
  // and 1000 wide with a form 300 wide gives 0 + 700 / 2 = 350.
  EXPECT_EQ(form_->GetLeft(), area.left() + (area.width() - form_->GetWidth()) / 2);
}

TEST(ColorDialogTest, ExecuteReturnsTheConfirmedColourAndKeepsIt) {
  vcl::ColorDialog dialog;
  // Execute blocks until the dialog closes, so the pick is queued first and finds the dialog as
  // the active modal widget.
  QTimer::singleShot(0, qApp, [] {
    auto* qt_dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(qt_dialog, nullptr);
    qt_dialog->setCurrentColor(QColor(255, 128, 64));
    qt_dialog->accept();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.GetColor(), vcl::RGBToColor(255, 128, 64));

  // The second run selects blue but rejects, so Execute returns false and the colour from the
  // first run must remain.
  QTimer::singleShot(0, qApp, [] {
    auto* qt_dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(qt_dialog, nullptr);
    EXPECT_EQ(qt_dialog->currentColor(), QColor(255, 128, 64));  // starts at the last pick
    qt_dialog->setCurrentColor(Qt::blue);
    qt_dialog->reject();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.GetColor(), vcl::RGBToColor(255, 128, 64));
}

TEST(FileDialogTest, FiltersAreWrittenTheDesignsWay) {
  EXPECT_EQ(vcl::FileDialog::ToNameFilters("Settings (*.ust)|*.ust|Old|*.ust;*.bak|All|*.*"),
            (QStringList{"Settings (*.ust) (*.ust)", "Old (*.ust *.bak)", "All (*)"}));
  EXPECT_TRUE(vcl::FileDialog::ToNameFilters("").isEmpty());
}

TEST(FileDialogTest, SaveDialogReturnsTheChosenNameWithItsDefaultExtension) {
  testing_support::TempDir dir;
  vcl::SaveDialog dialog;
  dialog.SetInitialDir(QString::fromStdString(dir.path().string()));
  dialog.SetFilter("Settings|*.ust|All|*.*");
  dialog.SetFilterIndex(1);
  dialog.SetDefaultExt("ust");
  QTimer::singleShot(0, qApp, [] {
    auto* qt_dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(qt_dialog, nullptr);
    // The name is given without an extension, so the ".ust" in the expected path has to come from
    // the default extension.
    qt_dialog->selectFile("car");
    // QFileDialog declares accept() protected while QDialog has it public. The cast makes the call
    // possible, and being virtual it still runs the file dialog's version.
    static_cast<QDialog*>(qt_dialog)->accept();
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.GetFileName(), QString::fromStdString(dir.File("car.ust")));
  EXPECT_EQ(dialog.GetFilterIndex(), 1);
}

}  // namespace
