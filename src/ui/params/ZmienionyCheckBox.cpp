/*
 * Carries a check mark through a disabled spell: it is saved before the base class changes the
 * enabled state, then restored or blanked.
 */
#include "ui/params/ZmienionyCheckBox.h"

TZmienionyCheckBox::TZmienionyCheckBox(QWidget* parent) : TQZVexoCheckBox(parent) {}

void TZmienionyCheckBox::SetEnabled(bool enabled) {
  if (GetEnabled()) remembered_ = GetState();
  TQZVexoCheckBox::SetEnabled(enabled);
  SetState(GetEnabled() ? remembered_ : vcl::CheckState::Unchecked);
}

void TZmienionyCheckBox::SetRememberedState(vcl::CheckState state) {
  remembered_ = state;
  if (GetEnabled()) SetState(state);
}
