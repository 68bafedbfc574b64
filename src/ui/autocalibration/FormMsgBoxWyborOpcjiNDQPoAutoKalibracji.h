#pragma once

#include <boost/shared_ptr.hpp>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Form.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVexoBitBtn;
class TQZVexoCheckBox;
class TQZVexoLabel;
class TQZVirtualVexoSource;
class TVXPar_template3DMap;

namespace vcl {
class GroupBox;
class Panel;
}  // namespace vcl

// The adaptation options after a successful autocalibration (generation 7
// on): whether 3-D auto-adaptation (parameter 1232) and the adaptation
// assistant (parameter 813) are to be on. Closing the dialog in any way
// writes both.
class TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji : public vcl::Form {
 public:
  static constexpr int kClientWidth = 594;
  static constexpr int kClientHeight = 184;

  explicit TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji(QWidget* owner = nullptr,
                                                    vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void OnCalibrationSucceeded();
  void CheckBoxAutoAdaptacjaClick(QObject* sender);
  void CheckBoxAsystentAdaptacjiClick(QObject* sender);
  void QZVexoBitBtn1Click(QObject* sender);
  void FormShow(QObject* sender);
  void FormClose(QObject* sender, vcl::CloseAction& action);

  TQZVexoBitBtn* QZVexoBitBtn1;
  vcl::GroupBox* GroupBox1;
  vcl::Panel* PanelAdaptacja;
  TQZVexoLabel* QZVexoLabel1;
  TQZVexoCheckBox* CheckBoxAutoAdaptacja;
  vcl::Panel* PanelAsystentAdaptacji;
  TQZVexoLabel* QZVexoLabel2;
  TQZVexoCheckBox* CheckBoxAsystentAdaptacji;
  TQZVexoLangTranslator LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;

 private:
  vexo::params::DesignScale S;
  boost::shared_ptr<TAVirtualVexo> model_;
  TAVirtualVexoScalarParam* auto_adaptation_ = nullptr;
  TAVirtualVexoScalarParam* assistant_ = nullptr;
  TVXPar_template3DMap* petrol_map_ = nullptr;
  TVXPar_template3DMap* gas_map_ = nullptr;
  // The calibration controller whose success this dialog follows.
  void* subscribed_to_ = nullptr;
};
