#include "ui/main/GuiPanelStatusVexoVer.h"

#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Panel.h"

namespace {

TKontrolerVexo_v2* LogicOf(const boost::shared_ptr<TAVirtualVexo>& model) {
  auto* vexo = dynamic_cast<TVexo_v2*>(model.get());
  return vexo ? vexo->GetKontroler() : nullptr;
}

}  // namespace

TGuiPanelStatusVexoVer::~TGuiPanelStatusVexoVer() {
  Listen(nullptr);
}

void TGuiPanelStatusVexoVer::SetPanel(vcl::Panel* panel) {
  panel_ = panel;
  if (model_) Redraw();
}

void TGuiPanelStatusVexoVer::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The model let go is heard no more before the new one is taken: a late
  // version change of a replaced model must not draw over the current one.
  Listen(nullptr);
  model_ = std::move(model);
  Listen(LogicOf(model_));
  Redraw();
}

void TGuiPanelStatusVexoVer::Listen(TKontrolerVexo_v2* logic) {
  if (logic_) logic_->EventVersionChanged.RemoveEvent(this, &TGuiPanelStatusVexoVer::Redraw);
  logic_ = logic;
  if (logic_) logic_->EventVersionChanged.AddEvent(this, &TGuiPanelStatusVexoVer::Redraw);
}

void TGuiPanelStatusVexoVer::Redraw() {
  if (!panel_) return;
  // Always the model held now, whoever asks.
  TKontrolerVexo_v2* logic = LogicOf(model_);
  panel_->SetCaption(logic ? vexo::ToQString(logic->GetVersionText()) : QString());
}
