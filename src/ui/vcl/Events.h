#pragma once

#include <Qt>

#include "core/foundation/Closure.h"

class QObject;
class QKeyEvent;

namespace vcl {

// Every event property of a control holds one handler: assigning replaces
// the previous one (a GUI controller replaces a bound control's own click
// behaviour this way). The sender is the control that raised the event.
using NotifyEvent = TClosure<void(QObject* sender)>;

struct ShiftState {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool left = false;
  bool right = false;
  bool middle = false;

  friend bool operator==(const ShiftState&, const ShiftState&) = default;
};

ShiftState ShiftStateFrom(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

enum class MouseButton { Left, Right, Middle };

// Key codes are the virtual-key numbers the designs and the INI use
// (13 Enter, 33 Page Up, 192 the key left of 1 ...). A handler that sets the
// key to 0 swallows it: the control does not see it.
using KeyEvent = TClosure<void(QObject* sender, int& key, ShiftState shift)>;
// The typed character (Latin-1; 8 backspace, 13 Enter). Setting it to 0
// swallows the character, setting another character types that one instead.
using KeyPressEvent = TClosure<void(QObject* sender, char& key)>;
using MouseEvent = TClosure<void(QObject* sender, MouseButton button, ShiftState shift, int x, int y)>;
// Asked before a change the user makes; clearing the flag refuses it.
using ChangingEvent = TClosure<void(QObject* sender, bool& allow_change)>;

namespace key {
constexpr int kBack = 8;
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kMenu = 18;  // Alt
constexpr int kPause = 19;
constexpr int kCapital = 20;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPrior = 33;  // Page Up
constexpr int kNext = 34;   // Page Down
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int kNumpad0 = 96;
constexpr int kMultiply = 106;
constexpr int kAdd = 107;
constexpr int kSubtract = 109;
constexpr int kDecimal = 110;
constexpr int kDivide = 111;
constexpr int kF1 = 112;
}  // namespace key

// The virtual-key number of a Qt key event; 0 for keys without one.
int VirtualKeyFromQt(const QKeyEvent& event);
// The character a key event types, as the 8-bit character of the key-press
// event; '?' for a character outside Latin-1, 0 when the event types nothing.
char KeyPressCharFromQt(const QKeyEvent& event);

}  // namespace vcl
