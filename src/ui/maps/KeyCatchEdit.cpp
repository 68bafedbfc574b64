/*
 * Hands each focus change to the base edit first and then to the owner's handler, if one is set;
 * the text is limited to one character.
 */
#include "ui/maps/KeyCatchEdit.h"

#include <QFocusEvent>

namespace maps {

KeyCatchEdit::KeyCatchEdit(QWidget* parent) : vcl::Edit(parent) {
  SetMaxLength(1);
}

bool KeyCatchEdit::CanFocus() const {
  return isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus;
}

void KeyCatchEdit::focusInEvent(QFocusEvent* event) {
  vcl::Edit::focusInEvent(event);
  if (on_enter_) on_enter_();
}

void KeyCatchEdit::focusOutEvent(QFocusEvent* event) {
  vcl::Edit::focusOutEvent(event);
  if (on_exit_) on_exit_();
}

}  // namespace maps
