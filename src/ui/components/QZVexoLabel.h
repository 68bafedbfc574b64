#pragma once

#include <string>

#include "ui/components/BoundControl.h"
#include "ui/vcl/Label.h"

class TQZVexoLangTranslator;

// A label whose caption and hint are translation keys; it binds no
// parameter.
class TQZVexoLabel : public vcl::Label,
                     public vexo::components::TranslatedContract<TQZVexoLabel>,
                     public vexo::components::TranslatedCaption<TQZVexoLabel> {
 public:
  explicit TQZVexoLabel(QWidget* parent = nullptr);

  // Translates the caption, and the hint when the label shows hints on its
  // own (ParentShowHint off, ShowHint on).
  void Initialize();
  void Process() {}
};
