/*
 * Turns Qt key and mouse state into the key numbers, characters and shift flags that event
 * handlers receive.
 */
#include "ui/vcl/Events.h"

#include <QKeyEvent>

#include "ui/vcl/VirtualKeyCodes.h"

namespace vcl {

ShiftState ShiftStateFrom(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  ShiftState state;
  state.shift = modifiers.testFlag(Qt::ShiftModifier);
  state.alt = modifiers.testFlag(Qt::AltModifier);
  state.ctrl = modifiers.testFlag(Qt::ControlModifier);
  state.left = buttons.testFlag(Qt::LeftButton);
  state.right = buttons.testFlag(Qt::RightButton);
  state.middle = buttons.testFlag(Qt::MiddleButton);
  return state;
}

int VirtualKeyFromQt(const QKeyEvent& event) {
  // Qt gives keypad and main-row digits the same key, so the keypad flag goes along to tell them
  // apart.
  return VirtualKeyOfQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

char KeyPressCharFromQt(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.size() != 1) return 0;
  const char16_t unicode = text.at(0).unicode();
  if (unicode == 0) return 0;
  // 233 passes as one byte, negative where char is signed; 8364 becomes '?'.
  return unicode < 256 ? static_cast<char>(unicode) : '?';
}

}  // namespace vcl
