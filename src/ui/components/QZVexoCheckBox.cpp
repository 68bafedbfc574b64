#include "ui/components/QZVexoCheckBox.h"

TQZVexoCheckBox::TQZVexoCheckBox(QWidget* parent) : TwoValueButton(parent) {
  SetOnValue(1.0);
}

void TQZVexoCheckBox::SetOnValue(double value) {
  StoreCheckedValue(value);
  Initialize();
  Przerysuj();
}

void TQZVexoCheckBox::SetOffValue(double value) {
  StoreUnCheckedValue(value);
  Initialize();
  Przerysuj();
}

void TQZVexoCheckBox::nextCheckState() {
  // Qt calls this only for the installer's click or key; the click it then
  // raises comes through Click.
  MarkInstallerChange(true);
  TwoValueButton::nextCheckState();
}

void TQZVexoCheckBox::Click() {
  TwoValueButton::Click();
  MarkInstallerChange(false);
}
