/*
 * Formats one scalar value for display; SetValue writes only to the parameter, and the caption
 * follows when Przerysuj next reads it back.
 */
#include "ui/components/QZVexoLabelValue.h"

#include "core/params/AVirtualVexoParams.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/FormatSettings.h"

using vexo::components::Translated;

TQZVexoLabelValue::TQZVexoLabelValue(QWidget* parent) : vcl::Label(parent) {
  // Goes through the setter, which also redraws, so the label has a numeric caption from
  // construction on.
  SetFloatFormat("0.00;-0.00;0.00");
}

void TQZVexoLabelValue::Przerysuj() {
  if (param_) value_ = param_->GetValue(static_cast<unsigned>(index_));
  SetCaption(vcl::FormatWithSeparator(value_, float_format_.c_str()));
}

void TQZVexoLabelValue::SetValue(double value) {
  if (param_) param_->SetValue(static_cast<unsigned>(index_), value);
}

void TQZVexoLabelValue::SetFloatFormat(const std::string& format) {
  float_format_ = format;
  Przerysuj();
}
