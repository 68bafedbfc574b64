#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <vector>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TQZVexoBitBtn;
class TQZVirtualVexoSource;

namespace charts {
class Chart;
class CursorTool;
class Series;
}  // namespace charts

namespace vcl {
class ScrollBar;
}  // namespace vcl

// The oscilloscope's frame: the chart of the 49 channels with its cursor,
// the nine buttons at the chart's lower left and the scroll bar under it.
// It makes the oscilloscope's GUI controller, which becomes the program-wide
// one, and hands it the controls. The main window moves the one frame to
// the page that shows it.
class TFrameOscyloskop : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 705;
  static constexpr int kDesignHeight = 438;

  explicit TFrameOscyloskop(QWidget* owner = nullptr, vexo::oscilloscope::OscilloscopeServices services = {},
                            vexo::params::DesignScale scale = vexo::params::DesignScale());
  // Releases the program-wide controller when it is this frame's: it holds
  // the frame's controls.
  ~TFrameOscyloskop() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  TGuiOscyloskop& GetGui() const { return *gui_; }

  charts::Chart* ChartOscyloskop;
  // In keeper order.
  std::vector<charts::Series*> Wykresy;
  charts::CursorTool* KursorOscyloskopu;
  TQZVexoBitBtn* ButtonPlay;
  TQZVexoBitBtn* ButtonStop;
  TQZVexoBitBtn* ButtonRec;
  TQZVexoBitBtn* ButtonEject;
  TQZVexoBitBtn* ButtonZmniejsz;
  TQZVexoBitBtn* ButtonZwieksz;
  TQZVexoBitBtn* ButtonLupka;
  TQZVexoBitBtn* ButtonSearchWTyl;
  TQZVexoBitBtn* ButtonSearchWPrzod;
  vcl::ScrollBar* ScrollBar;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  // The buttons keep to the chart's lower left as it is sized.
  void PlaceButtons(QObject* sender);

  vexo::params::DesignScale scale_;
  boost::shared_ptr<TGuiOscyloskop> gui_;
};
