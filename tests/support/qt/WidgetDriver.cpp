/*
 * Builds Qt mouse and key events and hands them to a widget with sendEvent, which runs the
 * handlers before it returns. The public functions differ only in the event type, button state and
 * text they pass to SendMouse and SendKey; clicks and typed text are put together from presses and
 * releases.
 */
#include "support/qt/WidgetDriver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace testing_support {

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

// Gives the text a keyboard would send with the key. Qt's codes from space to tilde equal ASCII,
// so Key_A (65) becomes "a", or "A" with Shift. Shift changes letters only: Key_1 stays "1". Keys
// not handled here, such as the arrows, carry no text.
QString DefaultText(int key, Qt::KeyboardModifiers modifiers) {
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
    QChar ch(key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z && !modifiers.testFlag(Qt::ShiftModifier)) ch = ch.toLower();
    return QString(ch);
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QStringLiteral("\r");
    case Qt::Key_Backspace:
      return QStringLiteral("\b");
    case Qt::Key_Escape:
      return QStringLiteral("\x1b");
    case Qt::Key_Tab:
      return QStringLiteral("\t");
    default:
      return QString();
  }
}

void SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // Only a null text asks for the default; an empty but non-null string sends the key with no
  // text.
  QKeyEvent event(type, key, modifiers, text.isNull() ? DefaultText(key, modifiers) : text);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

void MousePress(QWidget* widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  SendMouse(widget, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

void MouseRelease(QWidget* widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // Qt reports the buttons still held after the event, so the released one is no longer among
  // them, while a press includes its own.
  SendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}

void MouseMove(QWidget* widget, QPoint pos, Qt::MouseButtons held) {
  SendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, held, Qt::NoModifier);
}

void MouseClick(QWidget* widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // The widget must survive its press handler, since the release goes to the same pointer.
  MousePress(widget, pos, button, modifiers);
  MouseRelease(widget, pos, button, modifiers);
}

void MouseClick(QWidget* widget) {
  MouseClick(widget, widget->rect().center());
}

void KeyPress(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  SendKey(widget, QEvent::KeyPress, key, modifiers, text);
}

void KeyRelease(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  SendKey(widget, QEvent::KeyRelease, key, modifiers, text);
}

void KeyClick(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  KeyPress(widget, key, modifiers, text);
  KeyRelease(widget, key, modifiers, text);
}

void TypeText(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    // Qt's letter keys have the uppercase codes, so "a" and "A" both send key 65; the Shift
    // modifier and the text tell them apart.
    const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
    KeyClick(widget, key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
  }
}

}  // namespace testing_support
