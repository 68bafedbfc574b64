/*
 * Compares the parameter with the image's own value to pick a picture, and on a click writes that
 * value. The click handler runs first, then the value event, then the write, so either handler can
 * still affect what is written.
 */
#include "ui/components/QZVexoImageSetSwitch.h"

#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

TQZVexoImageSetSwitch::TQZVexoImageSetSwitch(QWidget* parent) : vcl::Image(parent) {
  SetOnClick(MakeClosure(this, &TQZVexoImageSetSwitch::OnClickEvent));
}

void TQZVexoImageSetSwitch::Przerysuj() {
  if (param_) {
    SetPicture(param_->GetValue(static_cast<unsigned>(index_)) == value_ ? equal_ : not_equal_);
  } else if (source_) {
    SetPicture(not_equal_);
  }
}

void TQZVexoImageSetSwitch::OnClickEvent(QObject*) {
  if (on_click_vx_) on_click_vx_(this);
  bool allow = true;
  if (on_value_set_) on_value_set_(allow, value_);
  if (!allow) {
    // A value the handler put into value_ stays after a refusal, so the picture is chosen again
    // against it.
    Przerysuj();
  } else if (param_ && set_value_on_click_) {
    param_->SetValue(static_cast<unsigned>(index_), value_);
  }
}

void TQZVexoImageSetSwitch::SetValue(double value) {
  value_ = value;
  Przerysuj();
}

void TQZVexoImageSetSwitch::SetPictureWhenEqualValue(const QPixmap& picture) {
  equal_ = picture.copy();
  Przerysuj();
}

void TQZVexoImageSetSwitch::SetPictureWhenNotEqualValue(const QPixmap& picture) {
  not_equal_ = picture.copy();
  Przerysuj();
}
