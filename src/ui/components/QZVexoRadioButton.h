#pragma once

#include "ui/components/TwoValueButton.h"
#include "ui/vcl/CheckBox.h"

// A radio button bound to one value of a scalar parameter: checked while the
// value equals vxCheckedValue, unchecked while it equals vxUnCheckedValue
// (both 0 unless set). The installer checking it writes vxCheckedValue
// (which vxOnValueSet may change or refuse); two radio buttons with crossed
// values show and set a two-valued setting.
class TQZVexoRadioButton : public vexo::components::TwoValueButton<vcl::RadioButton> {
 public:
  explicit TQZVexoRadioButton(QWidget* parent = nullptr);

  // The setters of vxCheckedValue and vxUnCheckedValue: store, Przerysuj.
  void SetOnValue(double value);
  void SetOffValue(double value);

 protected:
  void nextCheckState() override;
};
