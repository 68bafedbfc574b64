/*
 * Asks, after a successful calibration, whether adaptation and its assistant should be on.
 * SetVirtualVexo finds both parameters and the petrol map and subscribes to the calibration
 * screen. On success the parameters are copied into the check boxes, the click handlers refresh
 * the hints and the form is shown. Ticking a box changes no parameter; the values are written back
 * when the form closes, and the main form is disabled in between.
 */
#include "ui/autocalibration/FormMsgBoxWyborOpcjiNDQPoAutoKalibracji.h"

#include <QCursor>
#include <QToolTip>

#include "app/KontrolerAplikacjiMarki.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen7/Tables.h"
#include "ui/autocalibration/FrameAutoKalibracja.h"
#include "ui/autocalibration/GuiAutoKalibracja.h"
#include "ui/autocalibration/PetrolMapKeys.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Panel.h"

using vexo::gen7::kParAdaptation3DOn;
using vexo::gen7::kParAdaptationAssistantOn;
using vexo::gen7::kParGasMap3D;
using vexo::gen7::kParPetrolMap3D;

TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji(QWidget* owner,
                                                                                   vexo::params::DesignScale scale)
    : vcl::Form(owner), S(scale) {
  setObjectName("FormMsgBoxWyborOpcjiNDQPoAutoKalibracji");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(S(kClientWidth));
  SetClientHeight(S(kClientHeight));
  SetFont(vcl::BoldFont(S(13)));
  // Needed before the button and the rows, which all take this pointer.
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  QZVexoBitBtn1 = new TQZVexoBitBtn(this);
  QZVexoBitBtn1->setObjectName("QZVexoBitBtn1");
  QZVexoBitBtn1->SetBounds(S(410), S(133), S(135), S(36));
  QZVexoBitBtn1->SetAnchors({.left = false, .top = false, .right = true, .bottom = true});
  QZVexoBitBtn1->SetFont(vcl::BoldFont(S(16)));
  QZVexoBitBtn1->SetSendCommandOnClick(false);
  QZVexoBitBtn1->SetVirtualVexoSource(QZVirtualVexoSource1);
  QZVexoBitBtn1->SetLang(&LangTranslator);
  QZVexoBitBtn1->SetCaptionTranslate("235");
  QZVexoBitBtn1->SetOnClick(vcl::NotifyEvent(this, &TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::QZVexoBitBtn1Click));

  GroupBox1 = new vcl::GroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->SetBounds(S(30), S(30), S(535), S(86));
  // Builds one row of the group box, a panel with a label and a check box, and returns the panel.
  // The label and check box go out through the reference parameters, which are the form's own
  // members.
  const auto row = [this](const char* panel_name, int top, const char* label_name, const char* caption, const char* key,
                          const char* box_name, TQZVexoLabel*& label, TQZVexoCheckBox*& box) {
    auto* panel = new vcl::Panel(GroupBox1);
    panel->setObjectName(panel_name);
    panel->SetBevelOuter(vcl::BevelCut::None);
    // The rows start at 20 and 51 and are 20 high, which leaves 11 units between them. Inside a
    // row the label ends at 440 and the check box runs from 445 to 505, within the panel's 510.
    panel->SetBounds(S(20), S(top), S(510), S(20));
    label = new TQZVexoLabel(panel);
    label->setObjectName(label_name);
    label->SetAutoSize(false);
    label->SetBounds(0, 0, S(440), S(20));
    label->SetCaption(caption);
    label->SetVirtualVexoSource(QZVirtualVexoSource1);
    label->SetLang(&LangTranslator);
    label->SetCaptionTranslate(key);
    // Unlike the label, the check box gets no parameter source here: OnCalibrationSucceeded and
    // FormClose carry its value by hand.
    box = new TQZVexoCheckBox(panel);
    box->setObjectName(box_name);
    box->SetBounds(S(445), 0, S(60), S(20));
    box->SetFont(vcl::BoldFont(S(16), vcl::clNavy));
    box->SetOnValue(1);
    return panel;
  };
  PanelAdaptacja = row("PanelAdaptacja", 20, "QZVexoLabel1", "Turn on adaptation?", "231", "CheckBoxAutoAdaptacja",
                       QZVexoLabel1, CheckBoxAutoAdaptacja);
  PanelAsystentAdaptacji = row("PanelAsystentAdaptacji", 51, "QZVexoLabel2", "Turn on adaptation assistant?", "232",
                               "CheckBoxAsystentAdaptacji", QZVexoLabel2, CheckBoxAsystentAdaptacji);
  // The handlers are attached after both rows exist, since the calls above are what fill in the
  // check box pointers.
  CheckBoxAutoAdaptacja->SetOnClick(
      vcl::NotifyEvent(this, &TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::CheckBoxAutoAdaptacjaClick));
  CheckBoxAsystentAdaptacji->SetOnClick(
      vcl::NotifyEvent(this, &TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::CheckBoxAsystentAdaptacjiClick));

  SetOnShow(vcl::NotifyEvent(this, &TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::FormShow));
  SetOnClose(vcl::CloseEvent(this, &TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::FormClose));
}

TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::~TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji() {
  // Compares the remembered screen with the current one before using it, so a screen that has
  // since been destroyed or replaced is not touched.
  if (subscribed_to_ && GuiAutoKalibracja().get() == subscribed_to_) {
    GuiAutoKalibracja()->EventsCalibrationSucceeded.RemoveSimpleEvent(
        TSimpleEvent(this, &TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::OnCalibrationSucceeded));
  }
  model_.reset();
}

void TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // Uses the raw pointer before the move below empties the parameter.
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  model_ = std::move(model);
  SetCaption(vexo::ToQString(TranslateKey("230")));
  if (TGuiAutoKalibracja* gui = GuiAutoKalibracja().get()) {
    gui->EventsCalibrationSucceeded.AddSimpleEvent(
        TSimpleEvent(this, &TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::OnCalibrationSucceeded));
    // Remembered for the destructor. If there is no calibration screen at this point, no
    // subscription is made by this call.
    subscribed_to_ = gui;
  }
  // Reset before the lookup so that a null model leaves both null; OnCalibrationSucceeded then
  // does not open the form and FormClose writes nothing.
  auto_adaptation_ = nullptr;
  assistant_ = nullptr;
  if (model_) {
    model_->GetScalarParam(kParAdaptation3DOn, auto_adaptation_);
    model_->GetScalarParam(kParAdaptationAssistantOn, assistant_);
  }
  CheckBoxAutoAdaptacja->SetShowHint(true);
  // This hint is fixed for as long as the model is bound, while the assistant's hint is chosen
  // anew by its click handler.
  CheckBoxAutoAdaptacja->SetHint(vexo::ToQString(TranslateKey(vexo::petrol_map_keys::kKeyAdaptationNeedsMap)));
  CheckBoxAsystentAdaptacji->SetShowHint(true);
  petrol_map_ = Find3DMap(model_.get(), kParPetrolMap3D);
  gas_map_ = Find3DMap(model_.get(), kParGasMap3D);
}

void TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::Process() {
  QZVirtualVexoSource1->Process();
}

// Opens the form only when both parameters were found. A value of 0.0 clears a box and any other
// value ticks it.
void TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::OnCalibrationSucceeded() {
  if (!auto_adaptation_ || !assistant_) return;
  CheckBoxAutoAdaptacja->SetChecked(auto_adaptation_->GetFirstValue() != 0.0);
  // The handlers are called directly so that the hints match the loaded values without a click by
  // the user; the assistant's handler reads its box, so it must follow SetChecked.
  CheckBoxAutoAdaptacjaClick(CheckBoxAutoAdaptacja);
  CheckBoxAsystentAdaptacji->SetChecked(assistant_->GetFirstValue() != 0.0);
  CheckBoxAsystentAdaptacjiClick(CheckBoxAsystentAdaptacji);
  Show();
}

void TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::CheckBoxAutoAdaptacjaClick(QObject*) {
  // Puts the hint up at the mouse pointer at once instead of waiting for the pointer to rest on
  // the box.
  QToolTip::showText(QCursor::pos(), CheckBoxAutoAdaptacja->toolTip(), CheckBoxAutoAdaptacja);
}

// Chooses the assistant's hint from its tick and the map's two flags. Unticked gives the
// switched-off text, ticked with both flags set gives no hint, and ticked with either flag missing
// gives the two lines on the map's state. Without a petrol map the hint stays as it was.
void TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::CheckBoxAsystentAdaptacjiClick(QObject*) {
  if (!petrol_map_) return;
  // The hint says what the assistant waits for; the box stays as chosen.
  if (!CheckBoxAsystentAdaptacji->GetChecked()) {
    CheckBoxAsystentAdaptacji->SetHint(vexo::ToQString(TranslateKey(vexo::petrol_map_keys::kKeyAssistantSwitchedOff)));
    CheckBoxAsystentAdaptacji->SetShowHint(true);
  } else if (petrol_map_->IsFittingEnabled() && petrol_map_->IsSecondFlagSet()) {
    CheckBoxAsystentAdaptacji->SetHint(QString());
    CheckBoxAsystentAdaptacji->SetShowHint(false);
  } else {
    // The second flag matters only above: a map with just the first flag set arrives here with
    // true, a map without the first flag with false.
    const vexo::petrol_map_keys::Lines lines = vexo::petrol_map_keys::LinesFor(petrol_map_->IsFittingEnabled());
    CheckBoxAsystentAdaptacji->SetHint(vexo::ToQString(TranslateKey(lines.first) + "\n" + TranslateKey(lines.second)));
    CheckBoxAsystentAdaptacji->SetShowHint(true);
  }
}

void TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::QZVexoBitBtn1Click(QObject*) {
  Close();
}

void TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::FormShow(QObject*) {
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->SetMainFormEnabled(false);
}

// The one place where the choices reach the parameters, and it runs for the close event, not just
// for the button. A ticked box writes 1.0 and a clear one 0.0, so a parameter that was loaded as
// 2.0 and left ticked comes back as 1.0. Either parameter may be null and is then skipped.
void TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji::FormClose(QObject*, vcl::CloseAction&) {
  if (auto_adaptation_) auto_adaptation_->SetFirstValue(CheckBoxAutoAdaptacja->GetChecked() ? 1.0 : 0.0);
  if (assistant_) assistant_->SetFirstValue(CheckBoxAsystentAdaptacji->GetChecked() ? 1.0 : 0.0);
  // Undoes FormShow, after the values have been written, so the main form becomes usable with the
  // new settings in place.
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->SetMainFormEnabled(true);
}
