#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QString>

#include "ui/vcl/Control.h"

namespace vcl {

enum class CheckState { Unchecked, Checked, Grayed };

// A check box whose click handler runs on every change of its state: the
// user's click and a state set from code alike (only when the state really
// changes). A click steps unchecked, then grayed when AllowGrayed, checked,
// unchecked; code may set any state.
class CheckBox : public ControlOf<QCheckBox> {
 public:
  explicit CheckBox(QWidget* parent = nullptr);

  QString GetCaption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  bool GetChecked() const { return GetState() == CheckState::Checked; }
  void SetChecked(bool checked) { SetState(checked ? CheckState::Checked : CheckState::Unchecked); }
  CheckState GetState() const;
  void SetState(CheckState state);
  bool GetAllowGrayed() const { return allow_grayed_; }
  void SetAllowGrayed(bool allow) { allow_grayed_ = allow; }

 protected:
  void nextCheckState() override;

 private:
  bool allow_grayed_ = false;
};

// A radio button, exclusive among the radio buttons of its parent. Its click
// handler runs when it becomes checked, by the user or by code; code may also
// uncheck it.
class RadioButton : public ControlOf<QRadioButton> {
 public:
  explicit RadioButton(QWidget* parent = nullptr);

  QString GetCaption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  bool GetChecked() const { return isChecked(); }
  void SetChecked(bool checked);
};

}  // namespace vcl
