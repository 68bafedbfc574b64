/*
 * Answers questions about the primary screen, with fixed fallbacks when there is none, and manages
 * an application-wide cursor.
 */
#include "ui/vcl/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "ui/vcl/CursorShape.h"

namespace vcl {

namespace {
Cursor g_cursor = Cursor::Default;
}  // namespace

int Screen::PixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

QRect Screen::WorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect Screen::WorkAreaAt(const QRect& frame) {
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  return screen ? screen->availableGeometry() : WorkArea();
}

// Qt stacks override cursors. This keeps at most one of its own there: pushed on leaving Default,
// changed in place between other shapes, popped on return.
void Screen::SetCursor(Cursor cursor) {
  if (cursor == g_cursor) return;
  if (cursor == Cursor::Default) {
    QGuiApplication::restoreOverrideCursor();
  } else if (g_cursor == Cursor::Default) {
    QGuiApplication::setOverrideCursor(QCursor(ToQtCursorShape(cursor)));
  } else {
    QGuiApplication::changeOverrideCursor(QCursor(ToQtCursorShape(cursor)));
  }
  g_cursor = cursor;
}

Cursor Screen::GetCursor() {
  return g_cursor;
}

int ScaleForPixelsPerInch(int value, int pixels_per_inch) {
  // 96 is the base density and the result is cut toward zero: 15 at 120 gives 18. The wider type
  // keeps the product from overflowing.
  return static_cast<int>(static_cast<long long>(value) * pixels_per_inch / 96);
}

}  // namespace vcl
