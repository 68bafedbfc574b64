/*
 * Runs button groups by hand on top of Qt's checked state, which is the sole record of what is
 * down. Clicks come in through UserClicked and code through SetDown; both call PutOthersUp, which
 * searches the children of the same parent.
 */
#include "ui/vcl/SpeedButton.h"

#include <QIcon>

namespace vcl {

SpeedButton::SpeedButton(QWidget* parent) : ControlOf<QToolButton>(parent) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(this, &QAbstractButton::clicked, this, [this] { UserClicked(); });
}

void SpeedButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  setIcon(QIcon(glyph));
  if (!glyph.isNull()) setIconSize(glyph.size());
  setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void SpeedButton::SetGroupIndex(int index) {
  group_index_ = index;
  setCheckable(index > 0);
  if (index == 0) setChecked(false);
}

void SpeedButton::SetDown(bool down) {
  if (group_index_ == 0 || down == isChecked()) return;
  if (!down && !allow_all_up_) return;
  setChecked(down);
  if (down) PutOthersUp();
}

void SpeedButton::PutOthersUp() {
  if (!parentWidget()) return;
  for (QObject* child : parentWidget()->children()) {
    auto* other = dynamic_cast<SpeedButton*>(child);
    if (other && other != this && other->group_index_ == group_index_) other->setChecked(false);
  }
}

void SpeedButton::UserClicked() {
  if (group_index_ > 0) {
    // Qt has toggled the button already.
    if (isChecked()) {
      PutOthersUp();
    } else if (!allow_all_up_) {
      // The click has just released the group's down button, so it is pressed again. setChecked
      // emits no clicked signal, so this does not re-enter UserClicked.
      setChecked(true);
    }
  }
  Click();
}

}  // namespace vcl
