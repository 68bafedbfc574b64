#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVexoGroupBox;
class TQZVexoImageSwitch;
class TQZVexoLabel;
class TQZVexoLangTranslator;
class TQZVexoRXSpinEdit;
class TQZVirtualVexoSource;

namespace vcl {
class Label;
}

// The per-injector corrections window: a gas-dose trim in percent for each
// cylinder's injector and, on controllers that have them, the bank each gas
// injector belongs to. Rows beyond the engine's cylinder count are disabled.
// It stays on top and is shown without blocking the main window.
class TFormKorekcjeWtr : public vcl::Form {
 public:
  static constexpr int kInjectors = 8;

  explicit TFormKorekcjeWtr(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormKorekcjeWtr() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void SetLanguageFileName(const std::string& file_name);

  TQZVexoLangTranslator* LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoGroupBox* GroupBoxKorekcje;
  TQZVexoGroupBox* GroupBoxBanki;
  vcl::Label* LabelBanki;
  TQZVexoLabel* LabelWtryskiwacz[kInjectors];
  TQZVexoRXSpinEdit* SpinEditKorekcja[kInjectors];
  vcl::Label* LabelProcent[kInjectors];
  TQZVexoImageSwitch* SwitchBank1[kInjectors];
  TQZVexoImageSwitch* SwitchBank2[kInjectors];

 private:
  vexo::params::DesignScale S;
  boost::shared_ptr<TAVirtualVexo> model_;
  TAVirtualVexoScalarParam* cylinders_ = nullptr;
};
