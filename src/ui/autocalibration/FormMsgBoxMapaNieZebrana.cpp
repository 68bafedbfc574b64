/*
 * Shows a small stay-on-top box with the collection state of the petrol map. SetVirtualVexo comes
 * first: it finds the map and the two switches in the model and hooks the map's status check and
 * the application's connected event. A status check may then open the box through
 * OnPetrolMapEvent, which a flag limits until OnConnected clears it. ShowStanMapy and ShowText
 * both load the text, colour it and then show the form, whose show and close events switch the
 * main form off and on.
 */
#include "ui/autocalibration/FormMsgBoxMapaNieZebrana.h"

#include "app/KontrolerAplikacji.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen7/Tables.h"
#include "ui/autocalibration/PetrolMapKeys.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/RichEdit.h"

using vexo::gen7::kParAdaptation3DOn;
using vexo::gen7::kParAdaptationAssistantOn;
using vexo::gen7::kParGasMap3D;
using vexo::gen7::kParPetrolMap3D;

TFormMsgBoxMapaNieZebrana::TFormMsgBoxMapaNieZebrana(QWidget* owner, vexo::params::DesignScale scale)
    : vcl::Form(owner), S(scale) {
  setObjectName("FormMsgBoxMapaNieZebrana");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetStayOnTop(true);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(S(kClientWidth));
  SetClientHeight(S(kClientHeight));
  // Made before the label and the button because both are handed this pointer below.
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  Panel1 = new vcl::Panel(this);
  Panel1->setObjectName("Panel1");
  Panel1->SetBevelOuter(vcl::BevelCut::None);
  Panel1->SetAlign(vcl::Align::Top);
  Panel1->SetHeight(S(20));

  RichEdit1 = new vcl::RichEdit(this);
  RichEdit1->setObjectName("RichEdit1");
  RichEdit1->SetAlign(vcl::Align::Top);
  // In design units the panel (20) and this text (111) end at 131, just above the button at 135,
  // which ends at 160 inside the client height of 173.
  RichEdit1->SetHeight(S(111));
  RichEdit1->SetParagraphAlignment(vcl::TextAlign::Center);
  RichEdit1->SetBorderless(true);
  RichEdit1->SetColor(vcl::clBtnFace);
  RichEdit1->SetFont(vcl::BoldFont(S(16)));
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetEnabled(false);

  LabelLink = new TQZVexoLabel(this);
  LabelLink->setObjectName("LabelLink");
  LabelLink->SetAutoSize(false);
  LabelLink->SetBounds(S(50), S(137), S(436), S(20));
  LabelLink->SetAlignment(vcl::TextAlign::Right);
  vcl::Font link_font;
  link_font.SetHeight(S(16));
  link_font.SetColor(vcl::clNavy);
  link_font.SetStyle({.underline = true});
  LabelLink->SetFont(link_font);
  LabelLink->SetCursor(vcl::Cursor::HandPoint);
  LabelLink->SetVirtualVexoSource(QZVirtualVexoSource1);
  LabelLink->SetLang(&LangTranslator);
  LabelLink->SetCaptionTranslate("1893");
  LabelLink->SetOnClick(vcl::NotifyEvent(this, &TFormMsgBoxMapaNieZebrana::LabelLinkClick));

  ButtonOK = new TQZVexoBitBtn(this);
  ButtonOK->setObjectName("ButtonOK");
  ButtonOK->SetBounds(S(490), S(135), S(75), S(25));
  ButtonOK->SetSendCommandOnClick(false);
  ButtonOK->SetVirtualVexoSource(QZVirtualVexoSource1);
  ButtonOK->SetLang(&LangTranslator);
  ButtonOK->SetCaptionTranslate("1303");
  ButtonOK->SetOnClick(vcl::NotifyEvent(this, &TFormMsgBoxMapaNieZebrana::ButtonOKClick));

  SetOnShow(vcl::NotifyEvent(this, &TFormMsgBoxMapaNieZebrana::FormShow));
  SetOnClose(vcl::CloseEvent(this, &TFormMsgBoxMapaNieZebrana::FormClose));
}

// Both subscriptions are removed while the model is still held: the map is reached through a raw
// pointer, so resetting model_ first could leave it dangling.
TFormMsgBoxMapaNieZebrana::~TFormMsgBoxMapaNieZebrana() {
  UnsubscribeApplication();
  UnsubscribePetrolMap();
  text_.clear();
  model_.reset();
}

void TFormMsgBoxMapaNieZebrana::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The map of the model bound before keeps no closure of this box.
  UnsubscribePetrolMap();
  // The raw pointer is taken before the move below, which leaves the parameter empty.
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  model_ = std::move(model);
  SetCaption(vexo::ToQString(TranslateKey("1402")));
  petrol_map_ = Find3DMap(model_.get(), kParPetrolMap3D);
  gas_map_ = Find3DMap(model_.get(), kParGasMap3D);
  SubscribeApplication();
  // Cleared first so that binding a null model leaves no pointer into the previous one;
  // OnPetrolMapEvent does nothing while either is null.
  auto_adaptation_ = nullptr;
  assistant_ = nullptr;
  if (model_) {
    model_->GetScalarParam(kParAdaptation3DOn, auto_adaptation_);
    model_->GetScalarParam(kParAdaptationAssistantOn, assistant_);
  }
  if (petrol_map_) petrol_map_->OnStatusCheck.AddEvent(this, &TFormMsgBoxMapaNieZebrana::OnPetrolMapEvent);
}

void TFormMsgBoxMapaNieZebrana::Process() {
  QZVirtualVexoSource1->Process();
}

// Runs on each status check of the map, so the cheap flag test comes first. Both switches must
// read exactly 1.0 and the model must be connected; a check that fails here leaves the flag clear,
// and a later one can still open the box.
void TFormMsgBoxMapaNieZebrana::OnPetrolMapEvent() {
  if (shown_this_connection_) return;
  if (!auto_adaptation_ || !assistant_) return;
  if (auto_adaptation_->GetFirstValue() != 1.0 || assistant_->GetFirstValue() != 1.0) return;
  if (!model_ || !model_->IsConnected()) return;
  // Set before the call, so a further check that arrives while the box opens returns at once. It
  // is also set when ShowStanMapy finds a complete map and shows nothing.
  shown_this_connection_ = true;
  ShowStanMapy();
}

void TFormMsgBoxMapaNieZebrana::ShowStanMapy() {
  if (!petrol_map_) return;
  const bool collected = petrol_map_->IsFittingEnabled();
  // Only a map with both flags set is complete. With the first flag alone the head line is blue
  // and the rest red; without the first flag it is red and then blue, whatever the second says.
  if (collected && petrol_map_->IsSecondFlagSet()) return;
  // Collected but incomplete: what is there in blue, what is missing in red;
  // not collected: the other way round.
  const vexo::petrol_map_keys::Lines lines = vexo::petrol_map_keys::LinesFor(collected);
  const QString first = vexo::ToQString(TranslateKey(lines.first));
  const QString second = vexo::ToQString(TranslateKey(lines.second));
  LoadText(first + "\n" + second);
  const vcl::TColor head = collected ? vcl::clBlue : vcl::clRed;
  const vcl::TColor rest = collected ? vcl::clRed : vcl::clBlue;
  const int head_length = static_cast<int>(first.size());
  RichEdit1->SetSelectionColor(0, head_length, head);
  // The second range starts at the line break. With a first line of 10 characters and a second of
  // 20, the head covers 0 to 9 and the rest runs from 10 to the end of the text.
  RichEdit1->SetSelectionColor(head_length, RichEdit1->GetTextLength() - head_length, rest);
  Show();
}

void TFormMsgBoxMapaNieZebrana::ShowText(const QString& text) {
  LoadText(text);
  RichEdit1->SetSelectionColor(0, static_cast<int>(text.size()), vcl::clBlue);
  Show();
}

// Replaces the old text and keeps a copy for GetShownText. Callers colour afterwards, because the
// colour ranges refer to the text loaded here.
void TFormMsgBoxMapaNieZebrana::LoadText(const QString& text) {
  RichEdit1->ClearLines();
  RichEdit1->SetParagraphAlignment(vcl::TextAlign::Center);
  text_ = text;
  RichEdit1->LoadText(text_);
}

void TFormMsgBoxMapaNieZebrana::OnConnected() {
  shown_this_connection_ = false;
}

// Closing comes first, so that FormClose has enabled the main form again before the chart is
// brought forward. Without a chart the click just closes the box.
void TFormMsgBoxMapaNieZebrana::LabelLinkClick(QObject*) {
  Close();
  // The map chart shows the collection state and brings its page forward.
  if (TGuiWykresMap* chart = GuiWykresMap().get()) chart->ShowStanZbieraniaMapy();
}

void TFormMsgBoxMapaNieZebrana::ButtonOKClick(QObject*) {
  Close();
}

// Must stay paired with FormClose, which is what enables the main form again.
void TFormMsgBoxMapaNieZebrana::FormShow(QObject*) {
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->SetMainFormEnabled(false);
}

void TFormMsgBoxMapaNieZebrana::FormClose(QObject*, vcl::CloseAction&) {
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->SetMainFormEnabled(true);
}

// Moves the subscription when the application controller has changed since the last call; with no
// controller, application_ ends up null.
void TFormMsgBoxMapaNieZebrana::SubscribeApplication() {
  TKontrolerAplikacji* application = GetKontrolerAplikacji();
  if (application != application_) UnsubscribeApplication();
  application_ = application;
  // Added once however often a model is bound.
  if (application_) {
    application_->EventsConnected.AddSimpleEvent(TSimpleEvent(this, &TFormMsgBoxMapaNieZebrana::OnConnected));
  }
}

void TFormMsgBoxMapaNieZebrana::UnsubscribeApplication() {
  // Only an application controller that still exists is told.
  if (application_ && GetKontrolerAplikacji() == application_) {
    // Has to name the same object and method as the event added in SubscribeApplication.
    application_->EventsConnected.RemoveSimpleEvent(TSimpleEvent(this, &TFormMsgBoxMapaNieZebrana::OnConnected));
  }
  application_ = nullptr;
}

void TFormMsgBoxMapaNieZebrana::UnsubscribePetrolMap() {
  // The model held keeps its map alive until the closure is taken out.
  if (petrol_map_) petrol_map_->OnStatusCheck.RemoveEvent(this, &TFormMsgBoxMapaNieZebrana::OnPetrolMapEvent);
  // Nulling the pointer makes a repeated call harmless, as when the destructor runs after a rebind
  // that found no map.
  petrol_map_ = nullptr;
}
