#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TGuiKorekcjaKrzywej;
class TGuiKorekcjaOdCisnienia;
class TGuiKorekcjaOdTemperatury;
class TQZVexoLangTranslator;
class TQZVirtualVexoSource;
struct KorekcjaKrzywejInstance;

namespace charts {
class Chart;
class PointSeries;
}  // namespace charts

namespace vcl {
class Edit;
class Label;
class Panel;
}  // namespace vcl

// A correction curve's screen: the chart of the curve with its anchor
// points, the selected point's marker and the live cursor, the key-catching
// edit behind the chart, and the readout of the selected point below.
class TFrameKorekcjaKrzywej : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 599;
  static constexpr int kDesignHeight = 393;

  ~TFrameKorekcjaKrzywej() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  TGuiKorekcjaKrzywej& GetGui() const { return *gui_; }

  charts::Chart* Chart1;
  charts::PointSeries* WykresMnoznik;
  charts::PointSeries* WykresWskaznik;
  charts::PointSeries* WykresWskaznikY;
  charts::PointSeries* WykresPunktyMnoznika;
  charts::PointSeries* WykresPunktMnoznikaAktywny;
  vcl::Edit* KlawiaturaWykresuMapa;
  vcl::Panel* PanelDolny;
  vcl::Label* LabelX;
  vcl::Label* LebelPozycjaWskX;
  vcl::Label* LabelJednostkaX;
  vcl::Label* LabelY;
  vcl::Label* LebelPozycjaWskY;
  vcl::Label* LabelJednostkaY;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  std::unique_ptr<TQZVexoLangTranslator> LangTranslator;

 protected:
  // Builds the design and hands the controls to `gui`, which the derived
  // frame keeps in its unit's pointer.
  TFrameKorekcjaKrzywej(QWidget* owner, vexo::params::DesignScale scale, const char* name,
                        boost::shared_ptr<TGuiKorekcjaKrzywej> gui);

 private:
  vexo::params::DesignScale S;
  boost::shared_ptr<TGuiKorekcjaKrzywej> gui_;
  QObject* focus_watch_;
};

// The temperature correction's screen.
class TFrameKorekcjaOdTemperatury final : public TFrameKorekcjaKrzywej {
 public:
  // A new GUI controller replaces the program's previous one.
  explicit TFrameKorekcjaOdTemperatury(QWidget* owner = nullptr,
                                       vexo::params::DesignScale scale = vexo::params::DesignScale());
};

// The gas-pressure correction's screen.
class TFrameKorekcjaOdCisnienia final : public TFrameKorekcjaKrzywej {
 public:
  explicit TFrameKorekcjaOdCisnienia(QWidget* owner = nullptr,
                                     vexo::params::DesignScale scale = vexo::params::DesignScale());
};

// The program's one editor of each kind (made by its frame's constructor).
boost::shared_ptr<TGuiKorekcjaOdTemperatury>& GuiKorekcjaOdTemperatury();
boost::shared_ptr<TGuiKorekcjaOdCisnienia>& GuiKorekcjaOdCisnienia();
