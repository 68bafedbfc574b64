/*
 * Ties Qt's check box and radio button to the control's click handler, so that a change by the
 * user and one by code both end in Click(). The check box listens to clicked, which Qt does not
 * emit for setCheckState, and so SetState calls Click() itself. The radio button listens to
 * toggled, which covers both ways.
 */
#include "ui/vcl/CheckBox.h"

namespace vcl {

namespace {

Qt::CheckState ToQt(CheckState state) {
  switch (state) {
    case CheckState::Checked:
      return Qt::Checked;
    case CheckState::Grayed:
      return Qt::PartiallyChecked;
    case CheckState::Unchecked:
      break;
  }
  return Qt::Unchecked;
}

}  // namespace

CheckBox::CheckBox(QWidget* parent) : ControlOf<QCheckBox>(parent) {
  connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

CheckState CheckBox::GetState() const {
  switch (checkState()) {
    case Qt::Checked:
      return CheckState::Checked;
    case Qt::PartiallyChecked:
      return CheckState::Grayed;
    case Qt::Unchecked:
      break;
  }
  return CheckState::Unchecked;
}

void CheckBox::SetState(CheckState state) {
  if (state == GetState()) return;
  setCheckState(ToQt(state));
  Click();
}

// Qt calls this before it emits clicked, so the click handler already finds the new state.
void CheckBox::nextCheckState() {
  switch (GetState()) {
    case CheckState::Unchecked:
      setCheckState(allow_grayed_ ? Qt::PartiallyChecked : Qt::Checked);
      break;
    case CheckState::Checked:
      setCheckState(Qt::Unchecked);
      break;
    case CheckState::Grayed:
      setCheckState(Qt::Checked);
      break;
  }
}

RadioButton::RadioButton(QWidget* parent) : ControlOf<QRadioButton>(parent) {
  connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
    // toggled also fires for the button that loses its check, which is no click.
    if (checked) Click();
  });
}

void RadioButton::SetChecked(bool checked) {
  if (checked == isChecked()) return;
  if (checked) {
    setChecked(true);
    return;
  }
  // Qt refuses to uncheck the checked button of an exclusive group.
  setAutoExclusive(false);
  setChecked(false);
  setAutoExclusive(true);
}

}  // namespace vcl
