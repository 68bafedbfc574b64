/*
 * Shows a parameter's value as text through two bindings to the same number: handle_ tells Process
 * when to redraw, and texts_ supplies the words.
 */
#include "ui/components/QZVexoLabelStringValue.h"

#include "core/link/AVirtualVexo.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"

using vexo::components::Translated;

TQZVexoLabelStringValue::TQZVexoLabelStringValue(QWidget* parent) : vcl::Label(parent) {}

void TQZVexoLabelStringValue::Initialize() {
  // Both pointers are cleared first, so that without a model the label ends up unbound instead of
  // keeping pointers taken from an earlier one.
  texts_ = nullptr;
  handle_ = nullptr;
  if (TAVirtualVexo* model = vexo::components::ModelOf(source_)) {
    model->GetParamHandler(number_, handle_);
    model->GetParamWithString(number_, texts_);
  }
  if (auto hint = Translated(lang_, hint_key_)) SetHint(*hint);
}

void TQZVexoLabelStringValue::Process() {
  if (handle_ && handle_->IsChanged()) Przerysuj();
}

void TQZVexoLabelStringValue::Przerysuj() {
  if (texts_) SetCaption(vexo::ToQString(texts_->GetText()));
}

void TQZVexoLabelStringValue::SetParameterNumber(int number) {
  if (number < 0) return;
  number_ = number;
  Initialize();
  Przerysuj();
}
