/*
 * Ties a panel to the existence of a parameter: Initialize asks the model for it and keeps the
 * answer in available_, which decides the visibility and whether Process passes refreshes on. The
 * setters here rerun Initialize, so with a model present they raise on_initialize_ again.
 */
#include "ui/components/QZVexoPanel.h"

#include "core/link/AVirtualVexo.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

TQZVexoPanel::TQZVexoPanel(QWidget* parent) : vcl::Panel(parent) {}

void TQZVexoPanel::Initialize() {
  available_ = false;
  if (TAVirtualVexo* model = vexo::components::ModelOf(source_)) {
    TAVirtualVexoParamHandler* handle = nullptr;
    available_ = model->GetParamHandler(static_cast<int>(number_), handle);
    // Raised even when the parameter is missing. Visibility and texts are applied afterwards, so
    // they can override what the handler sets.
    if (on_initialize_) on_initialize_(this);
  }
  if (hide_if_not_available_) SetVisible(available_);
  if (auto caption = Translated(lang_, caption_key_)) SetCaption(*caption);
  if (auto hint = Translated(lang_, hint_key_)) SetHint(*hint);
}

void TQZVexoPanel::Process() {
  if (available_ && on_process_) on_process_(this);
}

void TQZVexoPanel::SetLang(TQZVexoLangTranslator* translator) {
  lang_ = translator;
  Initialize();
}

void TQZVexoPanel::SetCaptionTranslate(const std::string& key) {
  caption_key_ = key;
  if (!key.empty()) Initialize();
}

void TQZVexoPanel::SetHintTranslate(const std::string& key) {
  hint_key_ = key;
  if (!key.empty()) Initialize();
}

void TQZVexoPanel::SetParameterNumber(int number) {
  if (number < 0) return;
  number_ = number;
  Initialize();
}
