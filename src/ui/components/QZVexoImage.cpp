/*
 * Chooses between two pictures by comparing the parameter's value with a threshold. The setters of
 * threshold and pictures redraw at once, while SetValue only writes to the parameter.
 */
#include "ui/components/QZVexoImage.h"

#include "core/params/AVirtualVexoParams.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

TQZVexoImage::TQZVexoImage(QWidget* parent) : vcl::Image(parent) {
  SetValue(0);
}

void TQZVexoImage::Przerysuj() {
  if (param_) value_ = param_->GetValue(static_cast<unsigned>(index_));
  // With a switch value of 3, a value of 3 shows above_ and 2.9 shows below_.
  SetPicture(value_ >= switch_value_ ? above_ : below_);
}

void TQZVexoImage::SetValue(double value) {
  if (param_) param_->SetValue(static_cast<unsigned>(index_), value);
}

void TQZVexoImage::SetSwitchValue(double value) {
  switch_value_ = value;
  Przerysuj();
}

void TQZVexoImage::SetAbovePicture(const QPixmap& picture) {
  above_ = picture.copy();
  Przerysuj();
}

void TQZVexoImage::SetBelowPicture(const QPixmap& picture) {
  below_ = picture.copy();
  Przerysuj();
}
