#pragma once

#include <boost/shared_ptr.hpp>

class TAVirtualVexo;
class TKontrolerVexo_v2;

namespace vcl {
class Panel;
}

// The status-bar panel with the connected controller's identification and
// firmware version. It shows the text of the model it holds now: the text is
// drawn when a model is handed over and again when that model's version
// changes (an image decoded after the hand-over). A model handed over
// earlier no longer reaches the panel.
class TGuiPanelStatusVexoVer {
 public:
  TGuiPanelStatusVexoVer() = default;
  virtual ~TGuiPanelStatusVexoVer();
  TGuiPanelStatusVexoVer(const TGuiPanelStatusVexoVer&) = delete;
  TGuiPanelStatusVexoVer& operator=(const TGuiPanelStatusVexoVer&) = delete;

  void SetPanel(vcl::Panel* panel);
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  // Draws the text of the model held now.
  void Redraw();

 private:
  void Listen(TKontrolerVexo_v2* logic);
  void FitWidth();

  vcl::Panel* panel_ = nullptr;
  int design_width_ = 0;
  boost::shared_ptr<TAVirtualVexo> model_;
  // The logic of `model_` whose version changes redraw the panel; it lives
  // as long as `model_`, which the panel holds.
  TKontrolerVexo_v2* logic_ = nullptr;
};
