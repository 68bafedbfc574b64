#include "ui/components/QZVexoImage.h"

#include "core/params/AVirtualVexoParams.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

TQZVexoImage::TQZVexoImage(QWidget* parent) : vcl::Image(parent) {
  SetValue(0);
}

void TQZVexoImage::Initialize() {
  param_ = vexo::components::LookUpScalar(source_, number_, index_);
  if (auto hint = Translated(lang_, hint_key_)) SetHint(*hint);
}

void TQZVexoImage::Process() {
  if (param_ && param_->IsChanged()) Przerysuj();
}

void TQZVexoImage::Przerysuj() {
  if (param_) value_ = param_->GetValue(static_cast<unsigned>(index_));
  SetPicture(value_ >= switch_value_ ? above_ : below_);
}

void TQZVexoImage::SetLang(TQZVexoLangTranslator* translator) {
  lang_ = translator;
  Initialize();
}

void TQZVexoImage::SetHintTranslate(const std::string& key) {
  hint_key_ = key;
  if (!key.empty()) Initialize();
}

void TQZVexoImage::SetParameterNumber(int number) {
  if (number < 0) return;
  number_ = number;
  Initialize();
  Przerysuj();
}

void TQZVexoImage::SetParameterScalarIndex(int index) {
  if (index < 0) return;
  index_ = index;
  Initialize();
  Przerysuj();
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
