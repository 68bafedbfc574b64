/*
 * Checks whether the numbered parameter exists in the current model and lets that answer drive
 * visibility and the process event. The setters for translator and number run Initialize again, so
 * the answer and the texts are refreshed together.
 */
#include "ui/components/QZVexoGroupBox.h"

#include "core/link/AVirtualVexo.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

TQZVexoGroupBox::TQZVexoGroupBox(QWidget* parent) : vcl::GroupBox(parent) {}

void TQZVexoGroupBox::Initialize() {
  available_ = false;
  if (TAVirtualVexo* model = vexo::components::ModelOf(source_)) {
    TAVirtualVexoParamHandler* handle = nullptr;
    available_ = model->GetParamHandler(static_cast<int>(number_), handle);
    // Fires for a bound model even when the parameter was not found, and before the visibility is
    // set, so hiding may override what the handler did.
    if (on_initialize_) on_initialize_(this);
  }
  if (hide_if_not_available_) SetVisible(available_);
  if (auto caption = Translated(lang_, caption_key_)) SetCaption(*caption);
  if (auto hint = Translated(lang_, hint_key_)) SetHint(*hint);
}

void TQZVexoGroupBox::Process() {
  if (available_ && on_process_) on_process_(this);
}

void TQZVexoGroupBox::SetLang(TQZVexoLangTranslator* translator) {
  lang_ = translator;
  Initialize();
}

void TQZVexoGroupBox::SetCaptionTranslate(const std::string& key) {
  caption_key_ = key;
  // An empty key is stored without a refresh.
  if (!key.empty()) Initialize();
}

void TQZVexoGroupBox::SetHintTranslate(const std::string& key) {
  hint_key_ = key;
  if (!key.empty()) Initialize();
}

void TQZVexoGroupBox::SetParameterNumber(unsigned number) {
  number_ = number;
  Initialize();
}
