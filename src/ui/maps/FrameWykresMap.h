#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TGuiWykresMap;
class TQZVexoBitBtn;
class TQZVexoLabel;
class TQZVexoLangTranslator;
class TQZVirtualVexoSource;

namespace charts {
class Chart3D;
}
namespace maps {
class KeyCatchEdit;
}
namespace vcl {
class Bevel;
class Image;
class Label;
class Panel;
class SpeedButton;
}  // namespace vcl

// The maps page's frame: the map chart (petrol and gas maps, the multiplier
// curve, the correction map and the 3-D maps), its view buttons, the
// chart's keyboard edits and edit-mode pictures, and below it the 2-D
// controls (map labels and erase buttons), the 2-D/3-D switch and the
// readout of the selected control point.
class TFrameWykresMap : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 786;
  static constexpr int kDesignHeight = 473;

  // A new map chart controller replaces the program's previous one.
  explicit TFrameWykresMap(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameWykresMap() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void SetLanguageFileName(const std::string& file_name);
  // The height the frame needs for the 2-D chart to show its vertical axis
  // titles whole in the frame's language, with the bottom row on two rows.
  int MinimumHeight() const;

  TQZVexoLangTranslator* LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  charts::Chart3D* ChartMap;
  vcl::Panel* PanelDolny;
  vcl::Panel* PanelObslugiWykresu2D;
  TQZVexoLabel* QZVexoLabelBenz;
  TQZVexoLabel* QZVexoLabelGaz;
  TQZVexoBitBtn* ButtonKasujMapeBenz;
  TQZVexoBitBtn* ButtonKasujMapeGaz;
  vcl::Bevel* Bevel5;
  TQZVexoBitBtn* Button3DView;
  vcl::Panel* AktualneWskazanie;
  vcl::Label* LabelX;
  vcl::Label* LebelPozycjaWskX;
  vcl::Label* LabelMs;
  vcl::Label* LabelY;
  vcl::Label* LebelPozycjaWskY;
  vcl::SpeedButton* ButtonShowMapa;
  vcl::SpeedButton* ButtonShowBenz;
  vcl::SpeedButton* ButtonShowGaz;
  vcl::SpeedButton* ButtonShowOdchylka;
  vcl::SpeedButton* ButtonShowStan;
  vcl::SpeedButton* ButtonKasujMapeOdObrotow;
  maps::KeyCatchEdit* KlawiaturaWykresuMapa;
  maps::KeyCatchEdit* KlawiaturaWykresuMapa3D;
  maps::KeyCatchEdit* KlawiaturaWykresuMapa3DObrot;
  maps::KeyCatchEdit* KlawiaturaWykresuMapa3D_2;
  vcl::Image* ImageRotateIndicator;
  vcl::Image* ImageLineEditionIndicator;
  vcl::Image* ImageSurfaceEditionIndicator;
  vcl::Image* ImageSurfaceEditionIndicator_2;

 private:
  void BuildChart();
  void PanelDolnyResize(QObject* sender);
  // Places the bottom row's controls for their texts and the row's width.
  void LayOutBottomRow();
  // The width of the text that `control` shows for `key`.
  int TextWidth(const QWidget* control, const std::string& key) const;
  vexo::params::DesignScale S;
  boost::shared_ptr<TAVirtualVexo> model_;
  bool laying_out_ = false;
};

// The program's one map chart controller (made by the frame's constructor).
boost::shared_ptr<TGuiWykresMap>& GuiWykresMap();
