#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/foundation/SystemDateTimeFormat.h"
#include "core/foundation/Exceptions.h"

namespace vexo {
class IMessageBoxSink;
class QtMessageBoxSink;
}  // namespace vexo

namespace vcl {

// The program's application object: its title, the request to end the
// program, and the standard display of an exception. Every exception that
// escapes an event handler (a click, a timer, a key, a queued call) comes
// back to the message loop here and is shown by that display instead of
// ending the program; the loop then goes on.
//
// The program entry creates it first, as its QApplication. On construction
// the engine writes dates and times in the system's short date and long time
// formats, and Qt's global thread pool keeps at most kPoolThreads threads.
class Application : public QApplication {
 public:
  static constexpr int kPoolThreads = 2;

  Application(int& argc, char** argv);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The running application object; null before it exists, after it is
  // gone, or while the running QApplication is of another class.
  static Application* Instance();

  // The program's name in captions: the exception display's caption and
  // the title of plain message boxes.
  QString GetTitle() const;
  void SetTitle(const QString& title);

  // Handles the events that are waiting (repaints, timers, input), then
  // returns.
  static void ProcessMessages();

  // Ends the program: the message loop (and every modal loop inside it)
  // returns once control is back in it, also when the loop starts only
  // later. Terminated answers true from the call on. A box or modal form
  // that is open is closed unanswered (a box as Escape closes it: Cancel, or
  // No where it asks), and none waits for a click from then on: a program
  // that is ending ends whatever is on the screen.
  void Terminate();
  bool GetTerminated() const { return terminated_; }

  // The standard exception display: a box with the message (ended with a
  // full stop, see ExceptionDisplayText), the title as caption, an error
  // icon and an OK button.
  void ShowException(const std::string& message);
  // Shows what a caught exception says: the message of a standard
  // exception, a thrown string itself, nothing for anything else.
  void HandleException(std::exception_ptr error);

  // Where the exception display shows its boxes; null restores the
  // application's own message boxes. The sink must outlive its use.
  void SetExceptionDisplay(vexo::IMessageBoxSink* display);
  vexo::IMessageBoxSink* GetExceptionDisplay() const { return display_; }

  // Writes the engine's dates and times in the system's formats again
  // (after something else was installed).
  void UseSystemDateTimeFormat();

  // Where an exception that escapes an event handler goes instead of the
  // standard display (the program's own handler); empty restores the
  // display.
  using ExceptionHandler = std::function<void(std::exception_ptr)>;
  void SetOnException(ExceptionHandler handler) { on_exception_ = std::move(handler); }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void CloseModalWindows();

  ExceptionHandler on_exception_;
  bool terminated_ = false;
  vexo::IMessageBoxSink* display_ = nullptr;
  std::unique_ptr<vexo::QtMessageBoxSink> own_display_;
  vexo::SystemDateTimeFormat date_time_format_;
};

// Runs a save, a copy or a deletion that a window started. A failure it
// throws (a drive full, a folder gone, a source file cut short) is shown by
// the application's exception display with the system's own reason, and
// the program goes on: false then, true when the operation ran to its end.
// Left to the message loop, such a failure would end the program. What is
// no standard exception passes on, as everything does without an
// application object.
bool RunFileOperation(const std::function<void()>& operation);

// The exception display's text, shared with the core's exception box.
using ::ExceptionDisplayText;

}  // namespace vcl
