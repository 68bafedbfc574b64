#pragma once

#include <boost/shared_ptr.hpp>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TGuiKorekcjaOdObrotow;
class TQZVexoBitBtn;

namespace vcl {
class CheckBox;
class Panel;
class StringGrid;
}  // namespace vcl

// The engine-speed correction grid's screen: the grid filling the frame
// and below it the options "change neighbours" and "show values" and the
// button that erases the map. Its texts come from the GUI controller at
// every binding.
class TFrameKorekcjaOdObrotow final : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 599;
  static constexpr int kDesignHeight = 393;

  // A new GUI controller replaces the program's previous one.
  explicit TFrameKorekcjaOdObrotow(QWidget* owner = nullptr,
                                   vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameKorekcjaOdObrotow() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  TGuiKorekcjaOdObrotow& GetGui() const { return *gui_; }

  vcl::Panel* Panel1;
  vcl::StringGrid* StringGrid;
  vcl::Panel* Panel2;
  vcl::CheckBox* CheckBoxZmieniajSasiednie;
  vcl::CheckBox* CheckBoxWyswietlWartosci;
  TQZVexoBitBtn* ButtonKasujMape;

 private:
  class HomeKeyWatch;

  vexo::params::DesignScale S;
  boost::shared_ptr<TGuiKorekcjaOdObrotow> gui_;
  HomeKeyWatch* home_watch_;
};

// The program's one engine-speed correction grid (made by the frame's
// constructor).
boost::shared_ptr<TGuiKorekcjaOdObrotow>& GuiKorekcjaOdObrotow();
