#include "ui/main/GuiPanelStatusVexoVer.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Panel.h"

namespace {

// Room beside the text inside the panel's bevels.
constexpr int kTextPadding = 12;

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
  design_width_ = panel_ ? panel_->GetWidth() : 0;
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
  FitWidth();
}

// A newer generation's identification with its firmware's build date is
// wider than the design's panel, which cut it at both ends. The panel grows
// to its text into the empty panel beside it, never past its row's right
// edge, and never below the design's width.
void TGuiPanelStatusVexoVer::FitWidth() {
  const int needed = QFontMetrics(panel_->font()).horizontalAdvance(panel_->GetCaption()) +
                     2 * (panel_->GetBevelWidth() + panel_->GetBorderWidth()) + kTextPadding;
  int width = std::max(design_width_, needed);
  if (const QWidget* row = panel_->GetParent()) width = std::min(width, row->width() - panel_->GetLeft());
  panel_->SetWidth(std::max(width, design_width_));
}
