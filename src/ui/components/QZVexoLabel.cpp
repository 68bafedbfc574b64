/*
 * Fills a label's caption and hint from their translation keys; where Translated yields nothing,
 * the text already shown stays.
 */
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
