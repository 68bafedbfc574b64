#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TGuiFrameBledy;
class TQZVexoBitBtn;
class TQZVexoCheckBox;
class TQZVexoGroupBox;
class TQZVexoLabel;
class TQZVexoLangTranslator;
class TQZVexoPanel;
class TQZVirtualVexoSource;

namespace vcl {
class Memo;
class Panel;
}  // namespace vcl

// The errors tab: the errors the controller reports now, the errors it
// registered earlier and its messages, the button that clears them and the
// switch of the continuous error sound.
class TFrameBledy : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 780;
  static constexpr int kDesignHeight = 520;

  // A new GUI controller replaces the program's previous one.
  explicit TFrameBledy(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameBledy() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void SetLanguageFileName(const std::string& file_name);
  void FrameResize(QObject* sender);

  TQZVexoLangTranslator* LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoGroupBox* QZVexoGroupBox13;
  TQZVexoCheckBox* QZVexoCheckBox10;
  TQZVexoLabel* QZVexoLabel1;
  vcl::Panel* Panel10;
  vcl::Panel* Panel5;
  vcl::Panel* Panel4;
  vcl::Panel* Panel6;
  vcl::Panel* Panel8;
  TQZVexoPanel* QZVexoPanel28;
  TQZVexoPanel* QZVexoPanel27;
  TQZVexoPanel* QZVexoPanel30;
  vcl::Memo* Memo1;
  vcl::Memo* Memo2;
  vcl::Memo* Memo3;
  TQZVexoBitBtn* ButtonKasuj;

 private:
  vexo::params::DesignScale S;
  boost::shared_ptr<TAVirtualVexo> model_;
};

// The program's one errors-tab logic (made by the frame's constructor).
boost::shared_ptr<TGuiFrameBledy>& GuiFrameBledy();
