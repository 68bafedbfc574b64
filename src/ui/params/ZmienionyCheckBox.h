#pragma once

#include "ui/components/QZVexoCheckBox.h"
#include "ui/vcl/CheckBox.h"

// Remembering check box: a bound check box that keeps its mark while it is
// disabled, shows itself unchecked meanwhile, and shows the kept mark again
// when it is enabled. Screens store the kept mark, not the shown one.
class TZmienionyCheckBox : public TQZVexoCheckBox {
 public:
  explicit TZmienionyCheckBox(QWidget* parent = nullptr);

  // Disabling keeps the current mark (only when the box was enabled) and
  // shows unchecked; enabling shows the kept mark.
  void SetEnabled(bool enabled) override;

  virtual vcl::CheckState GetRememberedState() const { return remembered_; }
  // Keeps the mark; shown at once only while the box is enabled.
  virtual void SetRememberedState(vcl::CheckState state);

 private:
  vcl::CheckState remembered_ = vcl::CheckState::Unchecked;
};
