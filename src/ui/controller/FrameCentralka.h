#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TGuiCentralka;
class TQZVexoImage;
class TQZVexoLabel;
class TQZVirtualVexoSource;

namespace vcl {
class Panel;
class Shape;
}  // namespace vcl

// The dashboard switch view: the switch the driver has in the car, with its
// five fuel-level LEDs, the fuel LED and the button that changes the fuel,
// drawn on the main window's right-hand panel.
class TFrameCentralka : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 443;
  static constexpr int kDesignHeight = 80;

  // Laid out for the screen `scale` is made for.
  explicit TFrameCentralka(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameCentralka() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  TGuiCentralka& GetGui() const { return *gui_; }

  vcl::Panel* Panel1;
  vcl::Panel* PanelCentralki;
  TQZVexoImage* LED0Rezerwa;
  TQZVexoImage* LED1;
  TQZVexoImage* LED2;
  TQZVexoImage* LED3;
  TQZVexoImage* LED4;
  vcl::Shape* LedRodzajPaliwa;
  vcl::Shape* PrzyciskShape;
  TQZVexoLabel* PrzyciskNadrukLabel;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  std::unique_ptr<TGuiCentralka> gui_;
};

// The program-wide frame, set while one exists.
extern TFrameCentralka* FrameCentralka;
