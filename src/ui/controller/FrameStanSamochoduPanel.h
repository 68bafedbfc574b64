#pragma once

#include <boost/shared_ptr.hpp>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVirtualVexoSource;

namespace vcl {
class Panel;
}

// The car-state panel: one line on the main window's right-hand panel that
// says in words and colour whether the ignition is off, the car runs on
// petrol or on gas.
class TFrameStanSamochoduPanel : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 165;
  static constexpr int kDesignHeight = 20;

  // Laid out for the screen `scale` is made for.
  explicit TFrameStanSamochoduPanel(QWidget* owner = nullptr,
                                    vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameStanSamochoduPanel() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  vcl::Panel* Panel1;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  boost::shared_ptr<TAVirtualVexo> model_;
  TAVirtualVexoScalarParam* ignition_ = nullptr;
  TAVirtualVexoScalarParam* valve_ = nullptr;
};

// The program-wide frame, set while one exists.
extern TFrameStanSamochoduPanel* FrameStanSamochoduPanel;
