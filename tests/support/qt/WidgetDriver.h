#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace testing_support {

// Real input events delivered to widgets through QApplication, the way the
// platform would deliver them (hidden windows included, which Qt's own test
// helpers refuse).
void MousePress(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void MouseRelease(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void MouseMove(QWidget* widget, QPoint pos, Qt::MouseButtons held = Qt::LeftButton);
void MouseClick(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A click in the middle of the widget.
void MouseClick(QWidget* widget);

// Press and release of one key; printable keys carry their character unless
// text says otherwise.
void KeyPress(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
void KeyRelease(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
void KeyClick(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
// Every character typed as a key click.
void TypeText(QWidget* widget, const QString& text);

}  // namespace testing_support
