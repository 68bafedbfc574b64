#pragma once

#include <boost/shared_ptr.hpp>

class TAVirtualVexo;

namespace vcl {
class Panel;
}

// The status-bar panel with the connected controller's identification and
// firmware version; it changes only when the model changes.
class TGuiPanelStatusVexoVer {
 public:
  TGuiPanelStatusVexoVer() = default;
  virtual ~TGuiPanelStatusVexoVer() = default;

  void SetPanel(vcl::Panel* panel) { panel_ = panel; }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);

 private:
  vcl::Panel* panel_ = nullptr;
  boost::shared_ptr<TAVirtualVexo> model_;
};
