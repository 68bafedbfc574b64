/*
 * Runs Qt's own colour dialog modally and stores the choice on confirmation; cancelling leaves
 * color_ unchanged.
 */
#include "ui/vcl/ColorDialog.h"

#include <QColorDialog>

namespace vcl {

bool ColorDialog::Execute(QWidget* parent) {
  QColorDialog dialog(ToQColor(color_), parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  color_ = FromQColor(dialog.selectedColor());
  return true;
}

}  // namespace vcl
