#pragma once

// The real auto-adaptation window with the controller it made for itself.
#include <QString>
#include <boost/make_shared.hpp>
#include <vector>

#include "ui/adaptation/FormAutoAdaptacja.h"
#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"
#include "ui/vcl/SpeedButton.h"

namespace adaptation_test {

class RealWindow : public TFormAutoAdaptacja {
 public:
  explicit RealWindow(vexo::params::DesignScale scale = vexo::params::DesignScale())
      : TFormAutoAdaptacja(nullptr, scale), gui(GuiAutoAdaptacja().get()) {}

  // A chart check box by the series it switches.
  vcl::CheckBox* ChartBox(const QString& series) const {
    return findChild<vcl::CheckBox*>(QStringLiteral("CheckBox") + series);
  }

  // The controller the window made for itself.
  TGuiAutoAdaptacja* gui = nullptr;
};

}  // namespace adaptation_test
