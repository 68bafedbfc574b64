#include "ui/components/QZVexoRadioButton.h"

TQZVexoRadioButton::TQZVexoRadioButton(QWidget* parent) : TwoValueButton(parent) {}

void TQZVexoRadioButton::SetOnValue(double value) {
  StoreCheckedValue(value);
  Przerysuj();
}

void TQZVexoRadioButton::SetOffValue(double value) {
  StoreUnCheckedValue(value);
  Przerysuj();
}

void TQZVexoRadioButton::nextCheckState() {
  // Qt calls this only for the installer's click or key; a radio button
  // raises its click inside, when it becomes checked.
  MarkInstallerChange(true);
  TwoValueButton::nextCheckState();
  MarkInstallerChange(false);
}
