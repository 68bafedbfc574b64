/*
 * Toggles a parameter between two values and shows the picture of the one it holds. Przerysuj
 * reads the parameter into value_ and picks the picture; a click works out the opposite value,
 * offers it to the screen and writes it.
 */
#include "ui/components/QZVexoImageSwitch.h"

#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

TQZVexoImageSwitch::TQZVexoImageSwitch(QWidget* parent) : vcl::Image(parent) {
  SetOnClick(MakeClosure(this, &TQZVexoImageSwitch::OnClickEvent));
}

void TQZVexoImageSwitch::Przerysuj() {
  if (param_) value_ = param_->GetValue(static_cast<unsigned>(index_));
  if (value_ == value1_) SetPicture(picture1_);
  if (value_ == value2_) SetPicture(picture2_);
}

void TQZVexoImageSwitch::OnClickEvent(QObject*) {
  if (on_click_vx_) on_click_vx_(this);
  bool allow = true;
  // The value at the moment of the click; unbound, the last one shown.
  const double current = param_ ? param_->GetValue(static_cast<unsigned>(index_)) : value_;
  // With value1_ 0 and value2_ 5, a current 0 gives 5, while 5 and 3 both give 0.
  double new_value = current == value1_ ? value2_ : value1_;
  if (on_value_set_) on_value_set_(allow, new_value);
  if (!allow) {
    Przerysuj();
  } else if (param_) {
    // value_ is left alone here; it takes the new value when Przerysuj next reads the parameter.
    param_->SetValue(static_cast<unsigned>(index_), new_value);
  }
}

void TQZVexoImageSwitch::SetValue(double value) {
  if (param_) param_->SetValue(static_cast<unsigned>(index_), value);
}

void TQZVexoImageSwitch::SetValue1(double value) {
  value1_ = value;
  Przerysuj();
}

void TQZVexoImageSwitch::SetValue2(double value) {
  value2_ = value;
  Przerysuj();
}

void TQZVexoImageSwitch::SetValue1Picture(const QPixmap& picture) {
  picture1_ = picture.copy();
  Przerysuj();
}

void TQZVexoImageSwitch::SetValue2Picture(const QPixmap& picture) {
  picture2_ = picture.copy();
  Przerysuj();
}
