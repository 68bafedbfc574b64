// The application object: title, the exception display and the routing of
// exceptions that escape event handlers to it, the end of the program, and
// the system's date and time formats.
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/foundation/SystemDateTimeFormat.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/MessageBoxSink.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/qt/WidgetDriver.h"
#include "ui/foundation/QtMessageBoxSink.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Form.h"

namespace {

namespace mb = vexo::message_box;

// The application with a scripted exception display and the title of the
// program, both put back afterwards.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest()
      : app_(*vcl::Application::Instance()), title_(app_.GetTitle()), previous_display_(app_.GetExceptionDisplay()) {
    app_.SetExceptionDisplay(&display_);
    app_.SetTitle("ZORVA 517");
  }
  ~ApplicationTest() override {
    app_.SetExceptionDisplay(previous_display_);
    app_.SetTitle(title_);
  }

  vcl::Application& app_;
  QString title_;
  // The test program's own display, which fails a test on any unexpected
  // exception.
  vexo::IMessageBoxSink* previous_display_;
  testing_support::ScriptedMessageBoxSink display_;
};

// Handlers that throw what they are given.
struct Thrower {
  void ThrowOnKey(QObject*, int&, vcl::ShiftState) { throw std::runtime_error("Invalid argument to date encode"); }
  void ThrowStandard(QObject*) { throw std::runtime_error("Invalid argument to date encode"); }
  void ThrowString(QObject*) { throw std::string("error! TFormOstrzezenieNieuprawnienia"); }
  void ThrowOther(QObject*) { throw 42; }
};

TEST_F(ApplicationTest, TheTitleCaptionsPlainBoxes) {
  EXPECT_EQ(app_.GetTitle(), "ZORVA 517");
  EXPECT_EQ(vexo::QtMessageBoxSink().GetApplicationTitle(), "ZORVA 517");
}

TEST_F(ApplicationTest, ExceptionDisplayShowsTheMessageWithAFullStop) {
  app_.ShowException("Invalid argument to date encode");
  ASSERT_EQ(display_.boxes().size(), 1u);
  EXPECT_EQ(display_.last().text, "Invalid argument to date encode.");
  EXPECT_EQ(display_.last().caption, "ZORVA 517");
  EXPECT_EQ(display_.last().flags, mb::kOk | mb::kIconError);

  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Port 3 busy", "Port 3 busy."}, {"Done.", "Done."}, {"Stop!", "Stop!"},
      {"Value 12", "Value 12."},       {"(none)", "(none)"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vcl::ExceptionDisplayText(c.message), c.shown) << c.message;
}

// A file operation a window started: its standard exception is shown by the
// exception display and reported as false, nothing reaches the message
// loop; one that runs to its end is true and shows nothing; anything that
// is no standard exception passes on.
TEST_F(ApplicationTest, AFailedFileOperationIsShownAndReportedFalse) {
  struct Case {
    const char* name;
    std::function<void()> operation;
    bool ran;
    const char* shown;  // null: no box
  } cases[] = {
      {"runs to its end", [] {}, true, nullptr},
      {"drive full",
       [] { throw std::runtime_error("Cannot create file \"/media/usb/copy.osc\". No space left on device"); }, false,
       "Cannot create file \"/media/usb/copy.osc\". No space left on device."},
      {"source cut short", [] { throw EReadError("Stream read error"); }, false, "Stream read error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = display_.boxes().size();
    EXPECT_EQ(vcl::RunFileOperation(c.operation), c.ran);
    if (!c.shown) {
      EXPECT_EQ(display_.boxes().size(), before);
      continue;
    }
    ASSERT_EQ(display_.boxes().size(), before + 1);
    EXPECT_EQ(display_.last().text, c.shown);
    EXPECT_EQ(display_.last().caption, "ZORVA 517");
    EXPECT_EQ(display_.last().flags, mb::kOk | mb::kIconError);
  }
  EXPECT_THROW(vcl::RunFileOperation([] { throw 42; }), int);
  EXPECT_EQ(display_.boxes().size(), 2u);
}

// An exception that unwinds through Qt's widget code skips that code's
// clean-up (Qt builds it without exception support), which leaves a few
// bytes behind; these cases run in a child process that ends without the
// leak check.
using ApplicationDeathTest = ApplicationTest;

// Clicks and a key on a button whose handlers throw; true when each was
// shown and the next ordinary click still works.
bool ClickAndKeyExceptionsAreShown(const testing_support::ScriptedMessageBoxSink& display) {
  vcl::Form form;
  auto* button = new vcl::Button(&form);
  button->SetBounds(10, 10, 80, 24);
  Thrower thrower;
  form.Show();
  struct Case {
    void (Thrower::*handler)(QObject*);
    const char* shown;
  } cases[] = {
      {&Thrower::ThrowStandard, "Invalid argument to date encode."},
      {&Thrower::ThrowString, "error! TFormOstrzezenieNieuprawnienia."},
      {&Thrower::ThrowOther, ""},
  };
  bool ok = true;
  for (const Case& c : cases) {
    button->SetOnClick(vcl::NotifyEvent(&thrower, c.handler));
    testing_support::MouseClick(button);
    ok = ok && !display.boxes().empty() && display.last().text == c.shown && display.last().caption == "ZORVA 517";
  }
  button->SetOnClick({});
  button->SetOnKeyDown(vcl::KeyEvent(&thrower, &Thrower::ThrowOnKey));
  testing_support::KeyClick(button, Qt::Key_A);
  ok = ok && display.boxes().size() == 4 && display.last().text == "Invalid argument to date encode.";
  struct Counter {
    int clicks = 0;
    void Click(QObject*) { ++clicks; }
  } counter;
  button->SetOnKeyDown({});
  button->SetOnClick(vcl::NotifyEvent(&counter, &Counter::Click));
  testing_support::MouseClick(button);
  return ok && counter.clicks == 1 && display.boxes().size() == 4 && form.GetVisible();
}

TEST_F(ApplicationDeathTest, AnExceptionEscapingAClickOrAKeyIsShownAndTheProgramGoesOn) {
  EXPECT_EXIT(std::_Exit(ClickAndKeyExceptionsAreShown(display_) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, AnExceptionEscapingAQueuedCallIsShown) {
  int after = 0;
  QTimer::singleShot(0, &app_, [] { throw std::runtime_error("queued"); });
  QTimer::singleShot(0, &app_, [&after] { ++after; });
  vcl::Application::ProcessMessages();
  ASSERT_EQ(display_.boxes().size(), 1u);
  EXPECT_EQ(display_.last().text, "queued.");
  EXPECT_EQ(after, 1);  // the loop went on with the next event
}

// Ending the program ends the message loop for good, so it runs in a child
// process of its own.
TEST(ApplicationTerminateTest, TerminateEndsTheModalAndTheMainLoop) {
  EXPECT_EXIT(
      {
        vcl::Application& app = *vcl::Application::Instance();
        const bool before = app.GetTerminated();
        vcl::Form dialog;
        vcl::ModalResult result = vcl::ModalResult::Ok;
        bool terminated_inside = false;
        QTimer::singleShot(0, &app, [&] {
          QTimer::singleShot(0, &app, [&] {
            app.Terminate();
            terminated_inside = app.GetTerminated();
          });
          result = dialog.ShowModal();
        });
        const int code = QApplication::exec();
        const bool ok = !before && terminated_inside && code == 0 && result == vcl::ModalResult::Cancel &&
                        !dialog.GetVisible();
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// In a child process: Terminate while a box waits inside its loop, then more
// boxes and a modal form; exits 0 when each was answered as it should be.
[[noreturn]] void TerminateWithABoxOpen() {
  vcl::Application& app = *vcl::Application::Instance();
  vexo::QtMessageBoxSink boxes;
  struct Later {
    int flags;
    int answer;
  };
  const Later kLater[] = {{mb::kYesNo, mb::kIdNo},           {mb::kOkCancel, mb::kIdCancel},
                          {mb::kYesNoCancel, mb::kIdCancel}, {mb::kAbortRetryIgnore, mb::kIdAbort},
                          {mb::kRetryCancel, mb::kIdCancel}, {mb::kOk, mb::kIdOk}};
  bool ok = true;
  QTimer::singleShot(0, &app, [&] {
    QTimer::singleShot(0, &app, [&] {
      ok = ok && QApplication::activeModalWidget() != nullptr;
      app.Terminate();
    });
    // Yes is the default button: the answer must still be No.
    ok = ok && boxes.ShowMessageBox("Restore?", "", mb::kYesNo) == mb::kIdNo;
    // A box shown now would end in its loop unanswered: Cancel for all.
    for (const Later& later : kLater) ok = ok && boxes.ShowMessageBox("Later", "", later.flags) == later.answer;
    vcl::Form dialog;
    ok = ok && dialog.ShowModal() == vcl::ModalResult::Cancel && !dialog.GetVisible();
  });
  const int code = QApplication::exec();
  std::_Exit(ok && code == 0 && QApplication::activeModalWidget() == nullptr ? 0 : 1);
}

// A program that is ending waits for no answer: the box open when it is
// told to end is closed as Escape closes it (No where it asks, never the
// default button), and later boxes and modal forms are answered so at once
// (Cancel where they can be cancelled), without showing.
TEST(ApplicationTerminateTest, TerminateAnswersTheOpenBoxAndEveryLaterOneUnasked) {
  EXPECT_EXIT(TerminateWithABoxOpen(), ::testing::ExitedWithCode(0), "");
}

TEST(ApplicationTerminateTest, TerminateBeforeTheLoopEndsItAtOnce) {
  EXPECT_EXIT(
      {
        vcl::Application& app = *vcl::Application::Instance();
        app.Terminate();
        const int code = QApplication::exec();
        std::_Exit(code == 0 && app.GetTerminated() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, DatesAreWrittenInTheSystemsFormats) {
  app_.UseSystemDateTimeFormat();
  const vexo::SystemDateTimeFormat system;
  EXPECT_EQ(vexo::DateTimeToStr(vexo::EncodeDateTime(2012, 5, 15, 14, 3, 7, 0)),
            system.ShortDate(2012, 5, 15) + " " + system.LongTime(14, 3, 7));
  vexo::SetDateTimeFormat(nullptr);
  EXPECT_EQ(vexo::DateTimeToStr(vexo::EncodeDateTime(2012, 5, 15, 14, 3, 7, 0)), "2012-05-15 14:03:07");
}

}  // namespace
