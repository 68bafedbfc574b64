#include "ui/vcl/Application.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QThreadPool>

#include "core/foundation/DateTime.h"
#include "core/foundation/MessageBoxSink.h"
#include "ui/foundation/QtMessageBoxSink.h"
#include "ui/vcl/Form.h"

namespace vcl {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), own_display_(std::make_unique<vexo::QtMessageBoxSink>()) {
  UseSystemDateTimeFormat();
  // Qt's raster painting hands a fill of many spans to the global thread
  // pool in pieces of 64 spans and waits for them, and the pool wakes a
  // thread of its own for each piece while it has threads to spare. With
  // as many threads as the machine has cores, a small widget's paint (a
  // scroll bar whose slider spans it) costs dozens of thread wake-ups, more
  // than its pixels; two keep the hand-offs few. The charts borrow one to
  // decimate their series beside the GUI thread.
  QThreadPool* pool = QThreadPool::globalInstance();
  if (pool != nullptr && pool->maxThreadCount() > kPoolThreads) pool->setMaxThreadCount(kPoolThreads);
}

Application::~Application() {
  vexo::SetDateTimeFormat(nullptr);
}

Application* Application::Instance() {
  return dynamic_cast<Application*>(QCoreApplication::instance());
}

QString Application::GetTitle() const {
  return applicationDisplayName();
}

void Application::SetTitle(const QString& title) {
  setApplicationDisplayName(title);
}

void Application::ProcessMessages() {
  QCoreApplication::processEvents();
}

void Application::Terminate() {
  terminated_ = true;
  CloseModalWindows();
  // Posted, so that it reaches a loop that runs only later as well; exit
  // leaves every loop that runs when it arrives.
  QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void Application::CloseModalWindows() {
  for (QWidget* window : topLevelWidgets()) {
    if (!window->isVisible() || !window->isModal()) continue;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
      // The box's own answer to Escape, so that its caller reads Cancel, or
      // No where it asked, never the default button.
      if (QAbstractButton* escape = box->escapeButton()) {
        escape->click();
      } else {
        box->reject();
      }
    } else if (auto* form = dynamic_cast<Form*>(window); form && form->IsModal()) {
      form->SetModalResult(ModalResult::Cancel);
    } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
      dialog->reject();
    } else {
      window->close();
    }
  }
}

void Application::ShowException(const std::string& message) {
  vexo::IMessageBoxSink& display = display_ ? *display_ : *own_display_;
  display.ShowMessageBox(ExceptionDisplayText(message), GetTitle().toStdString(),
                         vexo::message_box::kOk | vexo::message_box::kIconError);
}

void Application::HandleException(std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (const std::string& text) {
    ShowException(text);
  } catch (const char* text) {
    ShowException(text ? text : "");
  } catch (...) {
    ShowException("");
  }
}

void Application::SetExceptionDisplay(vexo::IMessageBoxSink* display) {
  display_ = display;
}

void Application::UseSystemDateTimeFormat() {
  vexo::SetDateTimeFormat(&date_time_format_);
}

bool RunFileOperation(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const std::exception& failure) {
    Application* app = Application::Instance();
    if (!app) throw;
    app->ShowException(failure.what());
    return false;
  }
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (on_exception_) {
      on_exception_(std::current_exception());
    } else {
      HandleException(std::current_exception());
    }
    return false;
  }
}

}  // namespace vcl
