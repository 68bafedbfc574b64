#pragma once

#include <string>

#include "ui/components/BoundControl.h"
#include "ui/vcl/Label.h"

class TAVirtualVexoParamHandler;
class TAVirtualVexoParamWithString;
class TQZVexoLangTranslator;

// A label that shows the text of a parameter's first value, from the
// parameter's own (translated) value-to-text table.
class TQZVexoLabelStringValue : public vcl::Label,
                                public vexo::components::TranslatedContract<TQZVexoLabelStringValue> {
 public:
  explicit TQZVexoLabelStringValue(QWidget* parent = nullptr);

  // Binds the parameter (as a handle and as a parameter with texts) and
  // translates the hint.
  void Initialize();
  void Process();
  // Shows the text of the value; unbound, the caption stays.
  void Przerysuj();

  int GetParameterNumber() const { return number_; }
  // A negative number is ignored.
  void SetParameterNumber(int number);

 private:
  TAVirtualVexoParamWithString* texts_ = nullptr;
  TAVirtualVexoParamHandler* handle_ = nullptr;
  int number_ = 0;
};
