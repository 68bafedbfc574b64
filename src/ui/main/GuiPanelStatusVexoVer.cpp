#include "ui/main/GuiPanelStatusVexoVer.h"

#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Panel.h"

void TGuiPanelStatusVexoVer::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  if (!panel_) return;
  auto* vexo = dynamic_cast<TVexo_v2*>(model_.get());
  TKontrolerVexo_v2* logic = vexo ? vexo->GetKontroler() : nullptr;
  panel_->SetCaption(logic ? vexo::ToQString(logic->GetVersionText()) : QString());
}
