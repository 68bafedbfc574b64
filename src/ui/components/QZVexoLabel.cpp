#include "ui/components/QZVexoLabel.h"

#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"

using vexo::components::Translated;

TQZVexoLabel::TQZVexoLabel(QWidget* parent) : vcl::Label(parent) {}

void TQZVexoLabel::Initialize() {
  if (auto caption = Translated(lang_, caption_key_)) SetCaption(*caption);
  if (!GetParentShowHint() && GetShowHint()) {
    if (auto hint = Translated(lang_, hint_key_)) SetHint(*hint);
  }
}

void TQZVexoLabel::SetLang(TQZVexoLangTranslator* translator) {
  lang_ = translator;
  Initialize();
}

void TQZVexoLabel::SetCaptionTranslate(const std::string& key) {
  caption_key_ = key;
  if (!key.empty()) Initialize();
}

void TQZVexoLabel::SetHintTranslate(const std::string& key) {
  hint_key_ = key;
  if (!key.empty()) Initialize();
}
