/*
 * Turns a Windows-style flag word into a QMessageBox and turns the button that closed it back into
 * a numeric answer. ShowMessageBox builds the box, lets Configure dress it from the flags, runs it
 * modally and hands it to AnswerOf. The helpers each read one masked field of the flags, so
 * buttons, icon and default button are decided independently. EscapeOf serves twice: as the box's
 * escape button, and as the immediate answer while the application is ending.
 */
#include "ui/foundation/QtMessageBoxSink.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <vector>

#include "ui/foundation/EngineText.h"
#include "ui/vcl/Application.h"

namespace vexo {

namespace {

namespace mb = message_box;

// The buttons of each button code, in the order Windows shows them.
std::vector<QMessageBox::StandardButton> ButtonsOf(int flags) {
  // The masked field is one code, not a set of bits, so it is compared whole. An unknown code
  // gives a lone OK, which keeps the list from ever being empty; Configure relies on that when it
  // falls back to index 0.
  switch (flags & mb::kButtonsMask) {
    case mb::kOkCancel:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case mb::kAbortRetryIgnore:
      return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case mb::kYesNoCancel:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case mb::kYesNo:
      return {QMessageBox::Yes, QMessageBox::No};
    case mb::kRetryCancel:
      return {QMessageBox::Retry, QMessageBox::Cancel};
    default:
      return {QMessageBox::Ok};
  }
}

// The button of a box closed without a click, as Escape closes it: Cancel,
// or No where the box asks, Abort beside Retry and Ignore, OK where OK is
// the only one.
QMessageBox::StandardButton EscapeOf(int flags) {
  switch (flags & mb::kButtonsMask) {
    case mb::kOkCancel:
    case mb::kYesNoCancel:
    case mb::kRetryCancel:
      return QMessageBox::Cancel;
    case mb::kAbortRetryIgnore:
      return QMessageBox::Abort;
    case mb::kYesNo:
      return QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

// Anything but the six listed buttons answers Cancel, and so does NoButton, which Qt reports when
// there is no clicked button.
int AnswerOfButton(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok:
      return mb::kIdOk;
    case QMessageBox::Abort:
      return mb::kIdAbort;
    case QMessageBox::Retry:
      return mb::kIdRetry;
    case QMessageBox::Ignore:
      return mb::kIdIgnore;
    case QMessageBox::Yes:
      return mb::kIdYes;
    case QMessageBox::No:
      return mb::kIdNo;
    default:
      return mb::kIdCancel;
  }
}

QMessageBox::Icon IconOf(int flags) {
  switch (flags & mb::kIconMask) {
    case mb::kIconError:
      return QMessageBox::Critical;
    case mb::kIconQuestion:
      return QMessageBox::Question;
    case mb::kIconWarning:
      return QMessageBox::Warning;
    case mb::kIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

void QtMessageBoxSink::Configure(QMessageBox& box, int flags) {
  const std::vector<QMessageBox::StandardButton> buttons = ButtonsOf(flags);
  // The set carries no order, so the vector is kept as well: the default button is chosen by
  // position.
  QMessageBox::StandardButtons set;
  for (QMessageBox::StandardButton b : buttons) set |= b;
  // The buttons must exist before the default and escape buttons are set, since Qt looks those up
  // among the buttons already in the box.
  box.setStandardButtons(set);
  // A position beyond the last button falls back to the first: Yes/No with kDefaultButton3 gives
  // index 2 of two buttons, so Yes becomes the default.
  std::size_t default_index = 0;
  if ((flags & mb::kDefaultButtonMask) == mb::kDefaultButton2) default_index = 1;
  if ((flags & mb::kDefaultButtonMask) == mb::kDefaultButton3) default_index = 2;
  box.setDefaultButton(buttons[default_index < buttons.size() ? default_index : 0]);
  box.setEscapeButton(EscapeOf(flags));
  box.setIcon(IconOf(flags));
  box.setWindowFlag(Qt::WindowStaysOnTopHint, (flags & mb::kTopMost) != 0);
}

int QtMessageBoxSink::AnswerOf(const QMessageBox& box) {
  return AnswerOfButton(box.standardButton(box.clickedButton()));
}

int QtMessageBoxSink::ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
  // A program that is ending waits for no click: the box is answered as if
  // it had been closed.
  if (const vcl::Application* app = vcl::Application::Instance(); app && app->GetTerminated()) {
    return AnswerOfButton(EscapeOf(flags));
  }
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  // Plain text keeps angle brackets in a message from being taken for markup.
  box.setTextFormat(Qt::PlainText);
  Configure(box, flags);
  box.exec();
  return AnswerOf(box);
}

std::string QtMessageBoxSink::GetApplicationTitle() const {
  return QGuiApplication::applicationDisplayName().toStdString();
}

}  // namespace vexo
