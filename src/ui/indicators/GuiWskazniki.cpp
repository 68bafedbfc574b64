/*
 * Ties the indicator widgets to the model, the oscilloscope and the settings INI. The frames first
 * fill in the public widget pointers and hand over the gauge and the injection-time boxes; Init
 * then installs the click handlers once and adapts the display to each model it is given. Process
 * refreshes the load gauge and the second lambda indicator from changed parameters. Clicks, colour
 * choices and loaded settings all end in UpdateOscyloskop, which reads the state straight from the
 * widgets, so the boxes and label colours themselves are the stored state.
 */
#include "ui/indicators/GuiWskazniki.h"

#include <QString>
#include <string>

#include "app/IniFile.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/params/ZmienionyCheckBox.h"
#include "ui/vcl/ColorDialog.h"

namespace {

constexpr int kParObciazenie = 719;      // "Par_Silnik_WskaznikObciazeniaSilnika"
constexpr int kParEmulacjaLambda = 900;  // "Par_Sonda_EmulacjaLambdaWlaczona"
constexpr int kParZaworLPG = 1310;       // "Par_ZaworLPG_Otwarty"
// The controller type whose second lambda input is not wired.
constexpr std::uint8_t kTypBezDrugiejSondy = 5;
constexpr int kLambda2EmulationPoints = 10;

const QString kSection = QStringLiteral("Indicator");

// Reads the number kept in the INI: 1 is checked, 2 is grayed, and 0 or an unknown number such as
// 7 is unchecked.
vcl::CheckState StateOf(int value) {
  switch (value) {
    case 1:
      return vcl::CheckState::Checked;
    case 2:
      return vcl::CheckState::Grayed;
    default:
      return vcl::CheckState::Unchecked;
  }
}

// The inverse of StateOf. The two must change together, or saved states will load as different
// ones.
int ValueOf(vcl::CheckState state) {
  switch (state) {
    case vcl::CheckState::Checked:
      return 1;
    case vcl::CheckState::Grayed:
      return 2;
    case vcl::CheckState::Unchecked:
      break;
  }
  return 0;
}

// Grayed does not count as visible, and neither does a missing box.
bool Visible(const TQZVexoCheckBox* box) {
  return box && box->GetState() == vcl::CheckState::Checked;
}

vcl::TColor ColourOf(const TQZVexoLabel* label) {
  return label ? label->GetFontColor() : vcl::clBlack;
}

}  // namespace

// Returns a reference to the shared pointer itself, so the creator can assign the instance through
// it; until then it is empty.
boost::shared_ptr<TGuiWskazniki>& GuiWskazniki() {
  static boost::shared_ptr<TGuiWskazniki> instance;
  return instance;
}

// The new gauge goes into the designer gauge's parent and copies its geometry, range, progress and
// look, so it appears in the same spot. Without a designer gauge it stays a parentless gauge with
// default settings.
TNiceGauge::TNiceGauge(vcl::Gauge* designer) : vcl::Gauge(designer ? designer->parentWidget() : nullptr) {
  if (!designer) return;
  designer->SetVisible(false);
  SetAlign(designer->GetAlign());
  SetBackColor(designer->GetBackColor());
  SetBorderStyle(designer->GetBorderStyle());
  SetLeft(designer->GetLeft());
  SetKind(designer->GetKind());
  SetForeColor(designer->GetForeColor());
  SetHeight(designer->GetHeight());
  SetMaxValue(designer->GetMaxValue());
  SetMinValue(designer->GetMinValue());
  SetProgress(designer->GetProgress());
  SetTop(designer->GetTop());
  SetWidth(designer->GetWidth());
  SetFont(designer->GetFont());
  setObjectName("GaugeObciazeniaNice");
  SetVisible(true);
}

TGuiWskazniki::TGuiWskazniki() : color_dialog_(std::make_unique<vcl::ColorDialog>()) {}

TGuiWskazniki::~TGuiWskazniki() {
  model_.reset();
}

// The owner is the group box that Init shows or hides, depending on whether the model has the load
// parameter.
void TGuiWskazniki::SetGauge(vcl::Gauge* designer, TQZVexoGroupBox* owner) {
  gauge_ = new TNiceGauge(designer);
  gauge_owner_ = owner;
}

// Must run before the first Init, which throws if no box has been replaced. The boxes at index 1
// to 7 must exist, because their properties are copied; the first box of each column is kept as it
// is and may be null.
void TGuiWskazniki::SetCheckBoxyCzasuWtr(const std::array<TQZVexoCheckBox**, kCylinders>& benzyna,
                                         const std::array<TQZVexoCheckBox**, kCylinders>& gaz) {
  benzyna_[0] = *benzyna[0];
  gaz_[0] = *gaz[0];
  for (int n = 1; n < kCylinders; ++n) {
    benzyna_[n] = ZamienCheckBox(*benzyna[n]);
    gaz_[n] = ZamienCheckBox(*gaz[n]);
  }
}

// Takes the field by reference because the old box is deleted here: the caller's pointer has to
// move to the new box or it would dangle. The check state is not copied; LoadSettings sets it.
TZmienionyCheckBox* TGuiWskazniki::ZamienCheckBox(TQZVexoCheckBox*& field) {
  czas_wtr_handed_over_ = true;
  TQZVexoCheckBox* old = field;
  auto* box = new TZmienionyCheckBox(old->parentWidget());
  box->setObjectName(old->objectName());
  box->SetBounds(old->GetLeft(), old->GetTop(), old->GetWidth(), old->GetHeight());
  box->SetOnClickVX(old->GetOnClickVX());
  box->SetLang(old->GetLang());
  box->SetHintTranslate(old->GetHintTranslate());
  box->SetShowHint(old->GetShowHint());
  box->SetTabStop(old->GetTabStop());
  // Qt reports a child as not visible while its parent is off screen, but isHidden() tells whether
  // the child itself was hidden. Testing both keeps a box shown when the swap happens before the
  // frame appears.
  box->SetVisible(old->GetVisible() || !old->isHidden());
  delete old;
  field = box;
  return box;
}

// Can be called again for each new model: the handlers are installed on the first call, while the
// parameters, the lambda caption and the load group are set up afresh every time. The widget
// pointers must therefore be filled in before the first call.
void TGuiWskazniki::Init(boost::shared_ptr<TAVirtualVexo> model) {
  if (!handlers_installed_) {
    handlers_installed_ = true;
    if (!czas_wtr_handed_over_) throw std::string("TGuiWskazniki::Init");
    for (TQZVexoLabel* label : {LabelCisnienieGazu, LabelCisnienieMAP, LabelTemperaturaGaz, LabelTemperaturaReduktora,
                                LabelNapiecieLambda1, LabelNapiecieLambda2, LabelNapiecieZasilanie, LabelRPM}) {
      if (label) label->SetOnClick(vcl::NotifyEvent(this, &TGuiWskazniki::OnKolorClick));
    }
    if (gauge_) gauge_->SetOnClick(vcl::NotifyEvent(this, &TGuiWskazniki::OnKolorClick));
    if (LabelB0) LabelB0->SetOnClick(vcl::NotifyEvent(this, &TGuiWskazniki::OnKolorBenzynyClick));
    for (TQZVexoLabel* label : LabelB) {
      if (label) label->SetOnClick(vcl::NotifyEvent(this, &TGuiWskazniki::OnKolorBenzynyClick));
    }
    if (LabelG0) LabelG0->SetOnClick(vcl::NotifyEvent(this, &TGuiWskazniki::OnKolorGazuClick));
    for (TQZVexoLabel* label : LabelG) {
      if (label) label->SetOnClick(vcl::NotifyEvent(this, &TGuiWskazniki::OnKolorGazuClick));
    }
    for (TQZVexoCheckBox* box : {CheckBoxCisnienieGazu, CheckBoxCisnienieMAP, CheckBoxTemperaturaGaz,
                                 CheckBoxTemperaturaReduktora, CheckBoxNapiecieLambda1, CheckBoxNapiecieLambda2,
                                 CheckBoxNapiecieZasilanie, CheckBoxRPM, CheckBoxObciazenie}) {
      if (box) box->SetOnClickVX(vcl::NotifyEvent(this, &TGuiWskazniki::UpdateOscyloskop));
    }
    // The cylinder boxes use OnClick, unlike the boxes above, which leaves OnClickVX free for the
    // handler that ZamienCheckBox carried over from the old box.
    for (int n = 0; n < kCylinders; ++n) {
      for (TQZVexoCheckBox* box : {benzyna_[n], gaz_[n]}) {
        if (box) box->SetOnClick(vcl::NotifyEvent(this, &TGuiWskazniki::UpdateOscyloskop));
      }
    }
    lambda2_font_size_ = 0;
  }

  // The cast yields null for another kind of model. The parameters below are looked up on the
  // model as passed in, so they do not depend on the cast.
  model_ = boost::dynamic_pointer_cast<TVexo_v2>(model);
  par719_ = nullptr;
  par900_ = nullptr;
  par1310_ = nullptr;
  if (model) {
    model->GetScalarParam(kParObciazenie, par719_);
    model->GetScalarParam(kParEmulacjaLambda, par900_);
    model->GetScalarParam(kParZaworLPG, par1310_);
  }

  if (LabelNapiecieLambda2) {
    vcl::Font font = LabelNapiecieLambda2->GetFont();
    // Remembers the largest size seen, since the emulation branch shrinks the font. With a label
    // of size 12, emulation sets 10, and a later model without emulation gets 12 back because 10
    // does not replace it.
    if (font.GetSize() > lambda2_font_size_) lambda2_font_size_ = font.GetSize();
    if (!par900_) {
      // Without the emulation parameter the indicator is enabled unless the controller is known to
      // be of type 5; a model with no controller to ask leaves it enabled.
      const bool bez_sondy =
          model_ && model_->GetKontroler() && model_->GetKontroler()->GetTypSterownika() == kTypBezDrugiejSondy;
      SetLambda2Enabled(!bez_sondy);
      font.SetSize(lambda2_font_size_);
      LabelNapiecieLambda2->SetFont(font);
      LabelNapiecieLambda2->SetCaption(QString::fromStdString(TranslateKey("632")));
    } else {
      // The enabled state is not touched in this branch; Process sets it when either of the two
      // parameters changes.
      LabelNapiecieLambda2->SetCaption(QString::fromStdString(TranslateKey("631") + "/E"));
      font.SetSize(kLambda2EmulationPoints);
      LabelNapiecieLambda2->SetFont(font);
    }
  }

  // The parameter's presence decides whether the load group is shown at all. With GroupBoxObroty
  // at y = 200 the group's top becomes 210.
  if (par719_) {
    if (gauge_owner_) {
      if (GroupBoxObroty) gauge_owner_->SetTop(GroupBoxObroty->y() + 10);
      gauge_owner_->SetVisible(true);
    }
    if (gauge_) {
      gauge_->SetShowHint(true);
      gauge_->SetHint(QString::fromStdString(TranslateKey("661_H")));
    }
  } else if (gauge_owner_) {
    gauge_owner_->SetVisible(false);
  }

  UpdateOscyloskop();
  if (gauge_owner_) gauge_owner_->Repaint();
}

void TGuiWskazniki::SetLambda2Enabled(bool enabled) {
  if (LabelNapiecieLambda2) LabelNapiecieLambda2->SetEnabled(enabled);
  if (LabelValueNapiecieLambda2) LabelValueNapiecieLambda2->SetEnabled(enabled);
}

// Works on changes, so it is meant to be called repeatedly after Init. The load value loses its
// fraction: 42.9 is shown as 42.
void TGuiWskazniki::Process() {
  if (par719_ && gauge_ && par719_->IsChanged()) gauge_->SetProgress(static_cast<int>(par719_->GetFirstValue()));
  if (par900_ && (par900_->IsChanged() || (par1310_ && par1310_->IsChanged()))) {
    // Both parameters must read 1; if the valve parameter is missing, the indicator is disabled.
    SetLambda2Enabled(par900_->GetFirstValue() == 1.0 && par1310_ && par1310_->GetFirstValue() == 1.0);
  }
}

// Brings the boxes, the curves and the label colours into agreement. It takes everything from the
// widgets and ignores the sender, so any handler can call it.
void TGuiWskazniki::UpdateOscyloskop(QObject*) {
  // Enabling or disabling a box below changes its mark, which clicks it and
  // brings us back here; each run reads the marks as they are.
  ++updating_;
  // A grayed first box switches its whole column off. The loop starts at index 1 so that this
  // master box stays enabled and can be clicked back on.
  const bool benzyna_off = benzyna_[0] && benzyna_[0]->GetState() == vcl::CheckState::Grayed;
  const bool gaz_off = gaz_[0] && gaz_[0]->GetState() == vcl::CheckState::Grayed;
  for (int n = 1; n < kCylinders; ++n) {
    if (benzyna_[n]) benzyna_[n]->SetEnabled(!benzyna_off);
    if (gaz_[n]) gaz_[n]->SetEnabled(!gaz_off);
  }
  --updating_;

  TGuiOscyloskop* osc = oscyloskop_;
  // Without an oscilloscope the columns are still enabled and disabled above, but the label
  // colours stay as they are.
  if (!osc) return;
  osc->ShowCisnienieGazu(Visible(CheckBoxCisnienieGazu), ColourOf(LabelCisnienieGazu));
  osc->ShowCisnienieMAP(Visible(CheckBoxCisnienieMAP), ColourOf(LabelCisnienieMAP));
  std::vector<bool> flags(kCylinders, false);
  // One flag per cylinder. With boxes 1 and 3 checked, flags 0 and 2 are true; with the master
  // grayed all eight are false, whatever marks the other boxes carry.
  for (int n = 0; n < kCylinders; ++n) flags[n] = !benzyna_off && Visible(benzyna_[n]);
  osc->ShowCzasyWtryskuBenzyny(flags, ColourOf(LabelB[0]));
  for (int n = 0; n < kCylinders; ++n) flags[n] = !gaz_off && Visible(gaz_[n]);
  osc->ShowCzasyWtryskuGazu(flags, ColourOf(LabelG[0]));
  osc->ShowNapiecieLambda1(Visible(CheckBoxNapiecieLambda1), ColourOf(LabelNapiecieLambda1));
  osc->ShowNapiecieLambda2(Visible(CheckBoxNapiecieLambda2), ColourOf(LabelNapiecieLambda2));
  osc->ShowNapiecieZasilania(Visible(CheckBoxNapiecieZasilanie), ColourOf(LabelNapiecieZasilanie));
  osc->ShowObroty(Visible(CheckBoxRPM), ColourOf(LabelRPM));
  // The load curve takes its colour from the gauge, so without a gauge its setting is left alone.
  if (gauge_) osc->ShowObciazenie(Visible(CheckBoxObciazenie), gauge_->GetForeColor());
  osc->ShowTemperaturaGazu(Visible(CheckBoxTemperaturaGaz), ColourOf(LabelTemperaturaGaz));
  osc->ShowTemperaturaReduktora(Visible(CheckBoxTemperaturaReduktora), ColourOf(LabelTemperaturaReduktora));

  // Only the first label's colour was passed in. The oscilloscope answers with a colour per curve,
  // which is painted back on the labels, and the column heading takes the first one. The size
  // check allows for a list shorter than eight.
  const std::vector<vcl::TColor> benzyna = osc->GetKoloryCzasowWtryskuBenzyny();
  for (int n = 0; n < kCylinders && n < static_cast<int>(benzyna.size()); ++n) {
    if (LabelB[n]) LabelB[n]->SetFontColor(benzyna[n]);
    if (n == 0 && LabelB0) LabelB0->SetFontColor(benzyna[0]);
  }
  const std::vector<vcl::TColor> gaz = osc->GetKoloryCzasowWtryskuGazu();
  for (int n = 0; n < kCylinders && n < static_cast<int>(gaz.size()); ++n) {
    if (LabelG[n]) LabelG[n]->SetFontColor(gaz[n]);
    if (n == 0 && LabelG0) LabelG0->SetFontColor(gaz[0]);
  }
}

// Shared by the plain labels and the load gauge, so the sender's type decides which colour is
// changed. If the dialog is not accepted, the colour stays.
void TGuiWskazniki::OnKolorClick(QObject* sender) {
  if (auto* label = dynamic_cast<TQZVexoLabel*>(sender)) {
    if (color_dialog_->Execute(label)) label->SetFontColor(color_dialog_->GetColor());
  } else if (auto* gauge = dynamic_cast<vcl::Gauge*>(sender)) {
    if (color_dialog_->Execute(gauge)) gauge->SetForeColor(color_dialog_->GetColor());
  }
  UpdateOscyloskop();
}

// Whichever petrol label was clicked, the choice is stored on the first one, the base colour for
// the column; UpdateOscyloskop then recolours the other labels.
void TGuiWskazniki::OnKolorBenzynyClick(QObject* sender) {
  if (!color_dialog_->Execute(qobject_cast<QWidget*>(sender))) return;
  if (LabelB[0]) LabelB[0]->SetFontColor(color_dialog_->GetColor());
  UpdateOscyloskop();
}

// Works as for petrol, with the first gas label as the base colour.
void TGuiWskazniki::OnKolorGazuClick(QObject* sender) {
  if (!color_dialog_->Execute(qobject_cast<QWidget*>(sender))) return;
  if (LabelG[0]) LabelG[0]->SetFontColor(color_dialog_->GetColor());
  UpdateOscyloskop();
}

// The settings keys of the labels' colours and of the check boxes' states,
// in the order they are written; saving and loading walk the same lists.
std::array<std::pair<const char*, TQZVexoLabel*>, 10> TGuiWskazniki::ColourKeys() const {
  // Of the injection-time labels only the first petrol and the first gas one are listed, because
  // the others get their colours from the oscilloscope. Entries may hold null labels, which the
  // callers skip. Renaming a key loses the colour users have saved under it.
  return {{{"Label1Color", LabelCisnienieGazu},
           {"Label2Color", LabelCisnienieMAP},
           {"Label3Color", LabelB[0]},
           {"Label4Color", LabelG[0]},
           {"Label5Color", LabelTemperaturaGaz},
           {"Label6Color", LabelTemperaturaReduktora},
           {"Label7Color", LabelNapiecieLambda1},
           {"Label8Color", LabelNapiecieLambda2},
           {"Label9Color", LabelNapiecieZasilanie},
           {"Label10Color", LabelRPM}}};
}

// The cylinder boxes are not listed here; saving and loading build their keys from the column name
// and number.
std::array<std::pair<const char*, TQZVexoCheckBox*>, 9> TGuiWskazniki::StateKeys() const {
  return {{{"CheckBoxCisnienieGazuState", CheckBoxCisnienieGazu},
           {"CheckBoxCisnienieMAPState", CheckBoxCisnienieMAP},
           {"CheckBoxTemperaturaGazState", CheckBoxTemperaturaGaz},
           {"CheckBoxTemperaturaReduktoraState", CheckBoxTemperaturaReduktora},
           {"CheckBoxNapiecieLambda1State", CheckBoxNapiecieLambda1},
           {"CheckBoxNapiecieLambda2State", CheckBoxNapiecieLambda2},
           {"CheckBoxNapiecieZasilanieState", CheckBoxNapiecieZasilanie},
           {"CheckBoxRPMState", CheckBoxRPM},
           {"CheckBoxObciazenieState", CheckBoxObciazenie}}};
}

// Widgets that are missing are not written, so whatever the INI holds for them is left untouched.
void TGuiWskazniki::SaveSettings(vexo::IniFile& ini) {
  const auto colour = [&](const char* key, const TQZVexoLabel* label) {
    if (label) ini.WriteInteger(kSection, key, static_cast<int>(label->GetFontColor()));
  };
  for (const auto& [key, label] : ColourKeys()) colour(key, label);
  if (gauge_) ini.WriteInteger(kSection, "GaugeLoadColor", static_cast<int>(gauge_->GetForeColor()));
  const auto state = [&](const char* key, const TQZVexoCheckBox* box) {
    if (box) ini.WriteInteger(kSection, key, ValueOf(box->GetState()));
  };
  for (const auto& [key, box] : StateKeys()) state(key, box);
  for (const auto& [name, boxes] : {std::pair{"Benz", &benzyna_}, std::pair{"Gaz", &gaz_}}) {
    for (int n = 0; n < kCylinders; ++n) {
      TQZVexoCheckBox* box = (*boxes)[n];
      if (!box) continue;
      // Numbers start at 1 in the file: index 0 of the petrol column gives "CheckBoxBenz1State",
      // index 7 of the gas column "CheckBoxGaz8State".
      const QString key = QStringLiteral("CheckBox%1%2State").arg(name).arg(n + 1);
      auto* remembering = dynamic_cast<TZmienionyCheckBox*>(box);
      // A remembering box saves the state it remembers and not its present mark, because switching
      // the column off changes the mark and would otherwise overwrite the user's choice.
      ini.WriteInteger(kSection, key, ValueOf(remembering ? remembering->GetRememberedState() : box->GetState()));
    }
  }
}

// A missing colour key keeps the present colour, while a missing state key counts as 1, so on a
// fresh INI every box starts checked.
void TGuiWskazniki::LoadSettings(vexo::IniFile& ini) {
  const auto colour = [&](const char* key, TQZVexoLabel* label) {
    if (label)
      label->SetFontColor(
          static_cast<vcl::TColor>(ini.ReadInteger(kSection, key, static_cast<int>(label->GetFontColor()))));
  };
  for (const auto& [key, label] : ColourKeys()) colour(key, label);
  if (gauge_) {
    gauge_->SetForeColor(static_cast<vcl::TColor>(
        ini.ReadInteger(kSection, "GaugeLoadColor", static_cast<int>(gauge_->GetForeColor()))));
  }
  const auto state = [&](const char* key, TQZVexoCheckBox* box) {
    if (box) box->SetState(StateOf(ini.ReadInteger(kSection, key, 1)));
  };
  for (const auto& [key, box] : StateKeys()) state(key, box);
  for (const auto& [name, boxes] : {std::pair{"Benz", &benzyna_}, std::pair{"Gaz", &gaz_}}) {
    for (int n = 0; n < kCylinders; ++n) {
      TQZVexoCheckBox* box = (*boxes)[n];
      if (!box) continue;
      const QString key = QStringLiteral("CheckBox%1%2State").arg(name).arg(n + 1);
      const vcl::CheckState value = StateOf(ini.ReadInteger(kSection, key, 1));
      // Mirrors the saving side: the value goes back in as the remembered state. The first box of
      // each column is a plain one and takes its state directly.
      if (auto* remembering = dynamic_cast<TZmienionyCheckBox*>(box)) {
        remembering->SetRememberedState(value);
      } else {
        box->SetState(value);
      }
    }
  }
  // Runs last, so that the oscilloscope gets the complete set of loaded colours and states and the
  // columns follow their master boxes.
  UpdateOscyloskop();
}
