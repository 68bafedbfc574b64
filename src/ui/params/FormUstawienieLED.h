#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TQZVexoBitBtn;
class TQZVexoComboBox_2wer;
class TQZVexoLabelValue;
class TQZVexoLangTranslator;
class TQZVirtualVexoSource;

namespace vcl {
class Label;
class MaskEdit;
class Panel;
class Shape;
}  // namespace vcl

// The LED thresholds window: the dashboard switch's five LEDs, the four
// threshold voltages between them, the gas-level sensor's voltage and kind.
// It stays on top and is shown without blocking the main window.
class TFormUstawienieLED : public vcl::Form {
 public:
  // Makes the program's LED-thresholds logic and hands it the controls.
  explicit TFormUstawienieLED(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormUstawienieLED() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void SetLanguageFileName(const std::string& file_name);

  TQZVexoLangTranslator* LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  vcl::Panel* PanelLampki;
  vcl::Shape* Shape[5];
  vcl::Label* LabelZnak[4];
  vcl::MaskEdit* MaskEdit[4];
  TQZVexoLabelValue* LabelNapiecie;
  TQZVexoComboBox_2wer* CheckBoxTypCzujnika;
  TQZVexoBitBtn* ButtonClose;

 private:
  vexo::params::DesignScale S;
  boost::shared_ptr<TAVirtualVexo> model_;
};
