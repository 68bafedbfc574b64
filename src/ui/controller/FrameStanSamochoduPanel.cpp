/*
 * Shows the car's state as a caption and a background colour on one panel. SetVirtualVexo takes
 * the model, looks up the ignition and gas-valve parameters in it and calls Process once. Later
 * Process calls repaint the panel when either parameter reports a change. Both parameter pointers
 * come from the held model, so they are replaced whenever the model is.
 */
#include "ui/controller/FrameStanSamochoduPanel.h"

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/LogicParams.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Panel.h"

TFrameStanSamochoduPanel* FrameStanSamochoduPanel = nullptr;

namespace {

using vexo::logic2::kParGasValveOpen;  // "Par_ZaworLPG_Otwarty"
using vexo::logic2::kParIgnitionOn;    // "Par_Stacyjka_Przekrecona"

}  // namespace

TFrameStanSamochoduPanel::TFrameStanSamochoduPanel(QWidget* owner, vexo::params::DesignScale S) : vcl::Frame(owner) {
  setObjectName("FrameStanSamochoduPanel");
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  SetAlign(vcl::Align::Client);

  Panel1 = new vcl::Panel(this);
  Panel1->setObjectName("Panel1");
  Panel1->SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  // The line spans the frame also where the frame sits inside a bevel
  // narrower than its design width.
  Panel1->SetAnchors({.left = true, .top = true, .right = true, .bottom = true});
  Panel1->SetBevelOuter(vcl::BevelCut::Lowered);
  vcl::Font font = Panel1->GetFont();
  font.SetName("Microsoft Sans Serif");
  font.SetHeight(S(13));
  Panel1->SetFont(font);
  Panel1->SetFontColor(vcl::clWhite);
  Panel1->SetCaption(QString());

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);
  // Only the first living frame becomes the global one; a later frame leaves the pointer alone,
  // and its destructor does too.
  if (!FrameStanSamochoduPanel) FrameStanSamochoduPanel = this;
}

TFrameStanSamochoduPanel::~TFrameStanSamochoduPanel() {
  if (FrameStanSamochoduPanel == this) FrameStanSamochoduPanel = nullptr;
  model_.reset();
}

void TFrameStanSamochoduPanel::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The source gets the raw pointer before the move below, which leaves `model` empty.
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  model_ = std::move(model);
  ignition_ = nullptr;
  valve_ = nullptr;
  if (model_) {
    model_->GetScalarParam(kParIgnitionOn, ignition_);
    model_->GetScalarParam(kParGasValveOpen, valve_);
  }
  QZVirtualVexoSource1->Initialize();
  Process();
}

void TFrameStanSamochoduPanel::Process() {
  QZVirtualVexoSource1->Process();
  if (!ignition_ || !valve_) return;
  if (!ignition_->IsChanged() && !valve_->IsChanged()) return;
  struct State {
    const char* key;
    vcl::TColor color;
  };
  // Stays null for a combination outside the table, such as ignition 1 with valve 2, and the panel
  // then keeps its last caption and colour. With the ignition at 0 the valve does not matter.
  const State* state = nullptr;
  static constexpr State kOff{"720_1", vcl::clGray};
  static constexpr State kPetrol{"720_2", vcl::clBlue};
  static constexpr State kGas{"720_3", vcl::clGreen};
  const double ignition = ignition_->GetFirstValue();
  const double valve = valve_->GetFirstValue();
  if (ignition == 0) {
    state = &kOff;
  } else if (ignition == 1) {
    if (valve == 0) state = &kPetrol;
    if (valve == 1) state = &kGas;
  }
  if (!state) return;
  Panel1->SetCaption(vexo::ToQString(LangTranslator.Translate(state->key)));
  Panel1->SetColor(state->color);
}
