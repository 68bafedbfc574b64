#include "ui/components/QZVexoLabelValue.h"

#include "core/foundation/FormatFloat.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/FormatSettings.h"

using vexo::components::Translated;

TQZVexoLabelValue::TQZVexoLabelValue(QWidget* parent) : vcl::Label(parent) {
  SetFloatFormat("0.00;-0.00;0.00");
}

void TQZVexoLabelValue::Przerysuj() {
  if (param_) value_ = param_->GetValue(static_cast<unsigned>(index_));
  const char separator = static_cast<char>(vcl::DecimalSeparator().toLatin1());
  SetCaption(vexo::ToQString(vexo::FormatFloat(value_, float_format_, separator)));
}

void TQZVexoLabelValue::SetValue(double value) {
  if (param_) param_->SetValue(static_cast<unsigned>(index_), value);
}

void TQZVexoLabelValue::SetFloatFormat(const std::string& format) {
  float_format_ = format;
  Przerysuj();
}
