/*
 * Routes Qt's clicked signal into the virtual Click, so a subclass's override runs for user clicks
 * too.
 */
#include "ui/vcl/Button.h"

#include <QIcon>

namespace vcl {

Button::Button(QWidget* parent) : ControlOf<QPushButton>(parent) {
  // Inside a QDialog, push buttons are auto-default from the start and would take Enter when
  // focused.
  setAutoDefault(false);
  connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

void Button::Click() {
  if (Form* form = ParentForm(this)) form->SetModalResult(modal_result_);
  Control::Click();
}

void BitButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  setIcon(QIcon(glyph));
  // A null pixmap has size 0 by 0, so the previous icon size is kept.
  if (!glyph.isNull()) setIconSize(glyph.size());
}

}  // namespace vcl
