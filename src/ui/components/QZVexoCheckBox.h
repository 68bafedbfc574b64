#pragma once

#include "ui/components/TwoValueButton.h"
#include "ui/vcl/CheckBox.h"

// A check box bound to one value of a scalar parameter: checked while the
// value equals vxCheckedValue (1 unless set), unchecked while it equals
// vxUnCheckedValue (0 unless set); the installer's click writes the value of
// the new mark, which vxOnValueSet may change or refuse.
class TQZVexoCheckBox : public vexo::components::TwoValueButton<vcl::CheckBox> {
 public:
  explicit TQZVexoCheckBox(QWidget* parent = nullptr);

  // The setters of vxCheckedValue and vxUnCheckedValue: store, Initialize,
  // Przerysuj.
  void SetOnValue(double value);
  void SetOffValue(double value);

  // Raises the click as it comes from the button (the installer's click),
  // clearing the installer's mark when a screen's code raises it.
  void Click() override;

 protected:
  void nextCheckState() override;
};
