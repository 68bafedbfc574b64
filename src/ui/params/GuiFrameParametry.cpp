/*
 * Links the controls of the parameter tabs with the current model in both directions.
 * SetVirtualVexo attaches the handlers, looks up the parameters that can be switched off and
 * connects the edits to one shared source; the controls must be assigned before it, since null
 * ones are skipped. Process carries changes from the parameters to the check boxes and edits,
 * while the click handlers write the check boxes back to the parameters. The remaining handlers
 * pass file actions, factory reset and dialogs on to other objects, ask before risky changes, and
 * mark injector types in their combo box.
 */
#include "ui/params/GuiFrameParametry.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/KontrolerAplikacji.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/DisableValueParams.h"
#include "core/params/NumericParams.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/params/FormKorekcjeWtr.h"
#include "ui/params/FormUstawienieLED.h"
#include "ui/params/GuiUstawienieLED.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Screen.h"

namespace {

// Parameter numbers in the model. The lookups in SetVirtualVexo and the edits in ConfigureEdits
// share them, so a check box and its edit stay on the same parameter.
constexpr int kOproznianie = 1320;
constexpr int kIntensywnosc = 1330;
constexpr int kWalek = 1333;
constexpr int kUruchomienia = 1355;
constexpr int kZubozanie = 2200;
constexpr int kZubozanieTemp = 2201;
constexpr int kZubozanieObroty = 2202;
constexpr int kLambdaType = 120;
constexpr int kInjectorType = 112;
// Stands in the threshold edit in place of a number while the threshold is off.
const QString kThresholdOff = QStringLiteral("---");
// Leaning on a cold engine is on while its reducer-temperature threshold is
// off.
constexpr const char* kKeyColdLeaningWithoutThreshold = "114";

// Null means either that the model lacks the number or that its handler is of another kind;
// callers treat both as "not available".
template <class Kind>
Kind* ParamAs(TAVirtualVexo& model, int number) {
  TAVirtualVexoParamHandler* handler = nullptr;
  if (!model.GetParamHandler(number, handler)) return nullptr;
  return dynamic_cast<Kind*>(handler);
}

// With no dialog box installed the result is kIdOk. The callers that ask a question test only for
// kIdNo, so the action then goes ahead as if it had been agreed to.
int ShowBox(std::uint8_t type, const std::string& key, int flags) {
  return DialogBox ? DialogBox->Show(type, TranslateKey(key), flags) : vexo::message_box::kIdOk;
}

}  // namespace

// The event subscription refers to this object and is removed first, while vexo7_ still holds the
// model that logic_ was taken from. Only then are the model and the source released.
TGuiFrameParametry::~TGuiFrameParametry() {
  if (logic_) logic_->EventSettingsWritten.RemoveEvent(this, &TGuiFrameParametry::OnSettingsWritten);
  vexo7_.reset();
  model_.reset();
  source_.reset();
}

void TGuiFrameParametry::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // Created once and kept for later models, so the pointer handed to the edits stays valid when
  // the model changes.
  if (!source_) source_.reset(new TQZVirtualVexoSource(nullptr));
  InstallHandlers();
  // The groups are rebuilt on each call; without the clearing a second model would add the same
  // panels again.
  coil_group_.Clear();
  pulses_group_.Clear();
  if (PanelLiczbaCylNaCewke) coil_group_.AddControl(PanelLiczbaCylNaCewke);
  if (PanelLiczbaImpulsowNaObrot) pulses_group_.AddControl(PanelLiczbaImpulsowNaObrot);

  // The previous logic is left while its model is still held: the model
  // may go with the assignment below, and its logic with it.
  boost::shared_ptr<TVexo_v7> vexo7 = boost::dynamic_pointer_cast<TVexo_v7>(model);
  TKontrolerVexo_v7* logic = vexo7 ? vexo7->GetKontroler7() : nullptr;
  if (logic_ && logic_ != logic) logic_->EventSettingsWritten.RemoveEvent(this, &TGuiFrameParametry::OnSettingsWritten);
  logic_ = logic;
  model_ = model;
  vexo7_ = vexo7;
  // The warning after a settings write concerns settings that only
  // controllers of generation 7 and later can have.
  if (logic_) logic_->EventSettingsWritten.AddEvent(this, &TGuiFrameParametry::OnSettingsWritten);

  TAVirtualVexoParamWithString* lambda = nullptr;
  if (model_ && ComboBoxLambdaType && model_->GetParamWithString(kLambdaType, lambda)) {
    std::vector<double> values;
    std::vector<std::string> texts;
    lambda->GetValueTexts(values, texts);
    // With exactly one possible value there is nothing to choose, so the combo box is disabled.
    ComboBoxLambdaType->SetEnabled(values.size() != 1);
  }

  // Reset first, so that without a model these stay null and Process and the click handlers leave
  // the related controls alone.
  oproznianie_ = nullptr;
  intensywnosc_ = nullptr;
  walek_ = nullptr;
  uruchomienia_ = nullptr;
  zubozanie_ = nullptr;
  zubozanie_temp_ = nullptr;
  if (model_) {
    oproznianie_ = ParamAs<TVXPar_template1OffsetByteWithDisable>(*model_, kOproznianie);
    intensywnosc_ = ParamAs<TVXPar_template1ByteFunkcjaOdwroconaParam>(*model_, kIntensywnosc);
    uruchomienia_ = ParamAs<TVXPar_template1OffsetByteWithDisable>(*model_, kUruchomienia);
    zubozanie_ = ParamAs<TVXPar_template1OffsetByteWithDisable>(*model_, kZubozanie);
    zubozanie_temp_ = ParamAs<TVXPar_template1ByteZnakWithDisable>(*model_, kZubozanieTemp);
    model_->GetScalarParam(kWalek, walek_);
  }
  // The order matters: the edits get their parameter number and source, then the source gets the
  // model, and only then do the edits initialize from it.
  ConfigureEdits();
  source_->SetVirtualVexo(model_.get());
  for (TQZVexoRXSpinEdit* edit :
       {RXSpinEditOproznianieCisnienia_Prog.data(), RXSpinEditOproznianieCisnienia_Intensywnosc.data(),
        RXSpinEditDopuszczalneUruchomieniaAwaryjne.data(), RXSpinEditZubozanie_MaxCzasWtr.data(),
        RXSpinEditZubozanie_ProgTempRed.data(), RXSpinEditZubozanie_MaxObroty.data()}) {
    if (edit) edit->Initialize();
  }
}

void TGuiFrameParametry::InstallHandlers() {
  if (ComboBoxLambdaType)
    ComboBoxLambdaType->SetOnValueSet(TVexoValueSetEvent(this, &TGuiFrameParametry::OnLambdaTypeValueSet));
  if (ComboBoxRodzajWtr) {
    // The owner-drawn style goes with the draw handler set below, which paints the field when the
    // injector type is unknown.
    ComboBoxRodzajWtr->SetStyle(vcl::ComboStyle::OwnerDrawFixed);
    ComboBoxRodzajWtr->SetOnValuesRefresh(vcl::NotifyEvent(this, &TGuiFrameParametry::OnRodzajWtrValuesRefresh));
    ComboBoxRodzajWtr->SetOnDrawItemVX(vcl::DrawItemEvent(this, &TGuiFrameParametry::OnRodzajWtrDrawItem));
  }
  const auto on_click = [](vcl::Control* control, vcl::NotifyEvent handler) {
    if (control) control->SetOnClick(handler);
  };
  on_click(CheckBoxOproznianieCisnienia, vcl::NotifyEvent(this, &TGuiFrameParametry::OnOproznianieCisnieniaClick));
  on_click(CheckBoxDopuszczalneUruchomieniaAwaryjne,
           vcl::NotifyEvent(this, &TGuiFrameParametry::OnUruchomieniaAwaryjneClick));
  // Both leaning check boxes share one handler, because each click writes both parameters and the
  // threshold box depends on the main one.
  on_click(CheckBoxZubozanie, vcl::NotifyEvent(this, &TGuiFrameParametry::OnZubozanieClick));
  on_click(CheckBoxZubozanie_ProgTempRed, vcl::NotifyEvent(this, &TGuiFrameParametry::OnZubozanieClick));
  for (int i = 0; i < 3; ++i) {
    on_click(ButtonOdczytUstawien[i], vcl::NotifyEvent(this, &TGuiFrameParametry::OnOdczytClick));
    on_click(ButtonZapisUstawien[i], vcl::NotifyEvent(this, &TGuiFrameParametry::OnZapisClick));
    on_click(ButtonUstawieniaFabryczne[i], vcl::NotifyEvent(this, &TGuiFrameParametry::OnFabryczneClick));
  }
  on_click(ButtonKasujWykonaneUruchAwaryjne, vcl::NotifyEvent(this, &TGuiFrameParametry::OnKasujUruchomieniaClick));
  on_click(ButtonWskaznikPoziomuGazu, vcl::NotifyEvent(this, &TGuiFrameParametry::OnWskaznikPoziomuGazuClick));
  on_click(ButtonKorekcjeWtr, vcl::NotifyEvent(this, &TGuiFrameParametry::OnKorekcjeWtrClick));
}

// Has to run after the parameter lookup, since the step of the intensity edit is taken from
// intensywnosc_. The edits are attached to the source even when their parameter was not found.
void TGuiFrameParametry::ConfigureEdits() {
  struct Setup {
    TQZVexoRXSpinEdit* edit;
    int number;
  };
  const Setup setups[] = {{RXSpinEditOproznianieCisnienia_Prog, kOproznianie},
                          {RXSpinEditOproznianieCisnienia_Intensywnosc, kIntensywnosc},
                          {RXSpinEditDopuszczalneUruchomieniaAwaryjne, kUruchomienia},
                          {RXSpinEditZubozanie_MaxCzasWtr, kZubozanie},
                          {RXSpinEditZubozanie_ProgTempRed, kZubozanieTemp},
                          {RXSpinEditZubozanie_MaxObroty, kZubozanieObroty}};
  for (const Setup& setup : setups) {
    if (!setup.edit) continue;
    setup.edit->SetParameterNumber(setup.number);
    setup.edit->SetVirtualVexoSource(source_.get());
  }
  if (auto* edit = RXSpinEditOproznianieCisnienia_Prog.data()) {
    edit->SetMinValue(1.6);
    edit->SetMaxValue(2.5);
  }
  if (auto* edit = RXSpinEditOproznianieCisnienia_Intensywnosc.data()) {
    edit->SetMinValue(0.01);
    edit->SetMaxValue(100);
    if (intensywnosc_) {
      // A precision of exactly 1 gives whole steps without decimals; any other precision gives
      // steps of 0.01 with two decimals. Without the parameter the edit keeps the decimals and
      // step it had.
      const bool whole = intensywnosc_->GetPrecision() == 1.0;
      edit->SetDecimal(whole ? 0 : 2);
      edit->SetIncrement(whole ? 1.0 : 0.01);
    }
    edit->SetIncrementByVexo(true);
  }
  if (auto* edit = RXSpinEditZubozanie_MaxCzasWtr.data()) {
    edit->SetIncrement(0.2);
    edit->SetIncrementByVexo(false);
  }
  if (auto* edit = RXSpinEditZubozanie_ProgTempRed.data()) {
    edit->SetIncrement(1.0);
    edit->SetIncrementByVexo(true);
  }
  if (auto* edit = RXSpinEditZubozanie_MaxObroty.data()) edit->SetIncrement(100);
}

// Enables the edit and attaches it to the source, or does the reverse. Initialize comes last so
// that the edit starts from its new source, or from none.
void TGuiFrameParametry::Bind(TQZVexoRXSpinEdit* edit, bool bound) {
  if (!edit) return;
  edit->SetEnabled(bound);
  edit->SetVirtualVexoSource(bound ? source_.get() : nullptr);
  edit->Initialize();
}

// Does nothing until the parameter reports a change, so a state the user has just clicked is not
// overwritten on every pass.
void TGuiFrameParametry::FollowOptional(TVXPar_template1OffsetByteWithDisable* param, vcl::CheckBox* check,
                                        std::initializer_list<TQZVexoRXSpinEdit*> edits) {
  if (!param || !param->IsChanged()) return;
  const bool on = param->IsEnabled();
  for (TQZVexoRXSpinEdit* edit : edits) Bind(edit, on);
  if (check) check->SetChecked(on);
}

// The check boxes and bindings are brought up to date first, and the edits run their own Process
// last, so they already work with the bindings of this pass.
void TGuiFrameParametry::Process() {
  // One parameter switches two edits here: the intensity has no off state of its own and follows
  // the threshold.
  FollowOptional(oproznianie_, CheckBoxOproznianieCisnienia,
                 {RXSpinEditOproznianieCisnienia_Prog, RXSpinEditOproznianieCisnienia_Intensywnosc});
  FollowOptional(uruchomienia_, CheckBoxDopuszczalneUruchomieniaAwaryjne, {RXSpinEditDopuszczalneUruchomieniaAwaryjne});

  // Exactly one of the two panels is enabled at a time. A non-zero value enables the pulses panel;
  // zero, a missing parameter or no model enables the coil panel.
  const bool camshaft = model_ && walek_ && model_->ParamExists(kWalek) && walek_->GetFirstValue() != 0.0;
  TVCLControlsChanger::SetControlsEnabled(coil_group_.GetList(), !camshaft);
  TVCLControlsChanger::SetControlsEnabled(pulses_group_.GetList(), camshaft);

  ProcessLeaning();

  for (TQZVexoRXSpinEdit* edit :
       {RXSpinEditOproznianieCisnienia_Prog.data(), RXSpinEditOproznianieCisnienia_Intensywnosc.data(),
        RXSpinEditDopuszczalneUruchomieniaAwaryjne.data(), RXSpinEditZubozanie_MaxCzasWtr.data(),
        RXSpinEditZubozanie_ProgTempRed.data(), RXSpinEditZubozanie_MaxObroty.data()}) {
    if (edit) edit->Process();
  }
}

// The two parameters are shown together, so a change in either one refreshes the check boxes and
// all three edits. A model that has only one of them is left alone.
void TGuiFrameParametry::ProcessLeaning() {
  if (!zubozanie_ || !zubozanie_temp_) return;
  if (!zubozanie_->IsChanged() && !zubozanie_temp_->IsChanged()) return;
  // Keeps SetChecked from acting as a user's click in OnZubozanieClick. Otherwise, ticking the
  // main box here while the threshold is off could write the parameters back and raise the
  // warning.
  updating_ = true;
  if (CheckBoxZubozanie_ProgTempRed) CheckBoxZubozanie_ProgTempRed->SetChecked(zubozanie_temp_->IsEnabled());
  if (zubozanie_->IsEnabled()) {
    Bind(RXSpinEditZubozanie_MaxCzasWtr, true);
    Bind(RXSpinEditZubozanie_MaxObroty, true);
    if (CheckBoxZubozanie) CheckBoxZubozanie->SetChecked(true);
    if (CheckBoxZubozanie_ProgTempRed) CheckBoxZubozanie_ProgTempRed->SetEnabled(true);
    if (zubozanie_temp_->IsEnabled()) {
      Bind(RXSpinEditZubozanie_ProgTempRed, true);
      if (RXSpinEditZubozanie_ProgTempRed) RXSpinEditZubozanie_ProgTempRed->Przerysuj();
    } else {
      // Bind drops the source first and the dashes are set afterwards, so that its Initialize
      // cannot replace them.
      Bind(RXSpinEditZubozanie_ProgTempRed, false);
      if (RXSpinEditZubozanie_ProgTempRed) RXSpinEditZubozanie_ProgTempRed->SetText(kThresholdOff);
    }
  } else {
    // With leaning off all three edits lose their source. The threshold box is greyed out but
    // keeps the tick it was given above, so its state is still visible.
    Bind(RXSpinEditZubozanie_MaxCzasWtr, false);
    Bind(RXSpinEditZubozanie_ProgTempRed, false);
    Bind(RXSpinEditZubozanie_MaxObroty, false);
    if (CheckBoxZubozanie) CheckBoxZubozanie->SetChecked(false);
    if (CheckBoxZubozanie_ProgTempRed) CheckBoxZubozanie_ProgTempRed->SetEnabled(false);
  }
  updating_ = false;
}

// Writes the tick to the parameter and enables the edits at once. Attaching or detaching their
// source is left to FollowOptional, when the parameter reports the change.
void TGuiFrameParametry::OnOproznianieCisnieniaClick(QObject*) {
  if (!oproznianie_ || !CheckBoxOproznianieCisnienia) return;
  const bool on = CheckBoxOproznianieCisnienia->GetChecked();
  oproznianie_->SetEnabled(on);
  if (RXSpinEditOproznianieCisnienia_Prog) RXSpinEditOproznianieCisnienia_Prog->SetEnabled(on);
  if (RXSpinEditOproznianieCisnienia_Intensywnosc) RXSpinEditOproznianieCisnienia_Intensywnosc->SetEnabled(on);
}

void TGuiFrameParametry::OnUruchomieniaAwaryjneClick(QObject*) {
  if (!uruchomienia_ || !CheckBoxDopuszczalneUruchomieniaAwaryjne) return;
  const bool on = CheckBoxDopuszczalneUruchomieniaAwaryjne->GetChecked();
  uruchomienia_->SetEnabled(on);
  if (RXSpinEditDopuszczalneUruchomieniaAwaryjne) RXSpinEditDopuszczalneUruchomieniaAwaryjne->SetEnabled(on);
}

void TGuiFrameParametry::OnZubozanieClick(QObject*) {
  // The flag is set while ProcessLeaning updates the boxes, so only changes made by the user get
  // past this line.
  if (updating_ || !zubozanie_ || !zubozanie_temp_ || !CheckBoxZubozanie || !CheckBoxZubozanie_ProgTempRed) return;
  const bool on = CheckBoxZubozanie->GetChecked();
  zubozanie_->SetEnabled(on);
  // Written even when leaning is off, so that the threshold parameter always matches its box after
  // a click.
  zubozanie_temp_->SetEnabled(CheckBoxZubozanie_ProgTempRed->GetChecked());
  if (RXSpinEditZubozanie_MaxCzasWtr) RXSpinEditZubozanie_MaxCzasWtr->SetEnabled(on);
  if (RXSpinEditZubozanie_MaxObroty) RXSpinEditZubozanie_MaxObroty->SetEnabled(on);
  if (on) {
    CheckBoxZubozanie_ProgTempRed->SetEnabled(true);
    if (CheckBoxZubozanie_ProgTempRed->GetChecked()) {
      if (RXSpinEditZubozanie_ProgTempRed) RXSpinEditZubozanie_ProgTempRed->SetEnabled(true);
    } else {
      if (RXSpinEditZubozanie_ProgTempRed) {
        RXSpinEditZubozanie_ProgTempRed->SetEnabled(false);
        RXSpinEditZubozanie_ProgTempRed->SetText(kThresholdOff);
      }
      // This only informs: both parameters have already been written above, and the answer changes
      // nothing. It appears on any click that leaves leaning on and the threshold off.
      ShowBox(TDialogBox::kWarning, kKeyColdLeaningWithoutThreshold, vexo::message_box::kOk);
    }
  } else {
    CheckBoxZubozanie_ProgTempRed->SetEnabled(false);
    Bind(RXSpinEditZubozanie_MaxCzasWtr, false);
  }
}

void TGuiFrameParametry::OnOdczytClick(QObject*) {
  // The local lives until the handler ends, so it covers the whole file action.
  vcl::HourGlassCursor hourglass;
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->OpenSettingsFile();
}

void TGuiFrameParametry::OnZapisClick(QObject*) {
  vcl::HourGlassCursor hourglass;
  if (TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki()) brand->SaveSettingsFileAs();
}

// The application controller asks its own question before it restores.
void TGuiFrameParametry::OnFabryczneClick(QObject*) {
  vcl::HourGlassCursor hourglass;
  if (TKontrolerAplikacji* application = GetKontrolerAplikacji()) application->RestoreFactorySettings();
}

void TGuiFrameParametry::OnKasujUruchomieniaClick(QObject*) {
  const int answer =
      ShowBox(TDialogBox::kQuestion, "49_1", vexo::message_box::kYesNo | vexo::message_box::kDefaultButton2);
  if (answer == vexo::message_box::kIdNo) return;
  // Only generation 7 and later keep a count of starts in failure mode. The
  // request carries the allowed count too; the logic shows the executed
  // count 0 as soon as it goes out.
  if (vexo7_) vexo7_->GetPacket7(vexo::gen7::Packet::kResetFailureStarts)->Send();
}

void TGuiFrameParametry::OnWskaznikPoziomuGazuClick(QObject*) {
  if (FormUstawienieLED) GuiUstawienieLED()->ShowWindow();
}

void TGuiFrameParametry::OnKorekcjeWtrClick(QObject*) {
  if (FormKorekcjeWtr) FormKorekcjeWtr->Show();
}

// Only a change to value 1 or 2 asks for confirmation; any other value passes at once. Answering
// No clears AllowChange, and any other answer leaves it as it came in, so a refusal made earlier
// is kept.
void TGuiFrameParametry::OnLambdaTypeValueSet(bool& AllowChange, double& NewValue) {
  if (NewValue != 1 && NewValue != 2) return;
  const int answer = ShowBox(TDialogBox::kWarning, "17_V1", vexo::message_box::kYesNo);
  if (answer == vexo::message_box::kIdNo) AllowChange = false;
}

// Null when there is no model or the model is not a TVexo_v8, since the cast of a null pointer is
// null too. Callers use that as the test for the generation.
TKontrolerVexo_v8* TGuiFrameParametry::Logic8() const {
  auto* vexo8 = dynamic_cast<TVexo_v8*>(vexo7_.get());
  return vexo8 ? vexo8->GetKontroler8() : nullptr;
}

void TGuiFrameParametry::OnRodzajWtrValuesRefresh(QObject*) {
  // Only controllers that report which injector characteristics they hold
  // (generation 8 on) mark them and tell an unknown type. The logic reads
  // the raw bits of the masks the characteristics query filled: the masks
  // have no values of their own.
  TKontrolerVexo_v8* logic8 = Logic8();
  if (!model_ || !ComboBoxRodzajWtr || !logic8) return;
  for (int i = 0; i < ComboBoxRodzajWtr->GetItemCount(); ++i) {
    TQZVexoComboBoxValue* item = ComboBoxRodzajWtr->GetValueItem(i);
    if (item && logic8->IsInjectorCharacteristicAvailable(static_cast<std::int32_t>(item->value)))
      item->font.SetColor(vcl::clGreen);
  }
  TAVirtualVexoParamWithString* types = nullptr;
  TAVirtualVexoScalarParam* type = nullptr;
  // Assumed unknown until a match is found, so a missing parameter counts as unknown too. With the
  // values 0, 1 and 5, a stored 5 clears the flag and a stored 7 leaves it set.
  unknown_injector_type_ = true;
  if (model_->GetParamWithString(kInjectorType, types) && model_->GetScalarParam(kInjectorType, type)) {
    std::vector<double> values;
    std::vector<std::string> texts;
    types->GetValueTexts(values, texts);
    for (double value : values) {
      if (type->GetFirstValue() == value) unknown_injector_type_ = false;
    }
  }
  if (unknown_injector_type_) ComboBoxRodzajWtr->SetItemIndex(0);
  ComboBoxRodzajWtr->Invalidate();
}

void TGuiFrameParametry::OnRodzajWtrDrawItem(QObject*, vcl::Canvas& canvas, int, const QRect& rect,
                                             vcl::OwnerDrawState state) {
  // Only the field itself is painted over; the entries of the opened list return here and keep
  // their own look, including the green of the available types.
  if (!state.combo_box_edit || !unknown_injector_type_) return;
  canvas.SetBrushColor(vcl::clWhite);
  canvas.FillRect(rect);
  canvas.SetFontColor(vcl::clNavy);
  canvas.TextOut(rect.left(), rect.top() + 1, QString::fromStdString(TranslateKey("61_V1")));
}

// Repeats the warning of OnZubozanieClick after a settings write. It asks the parameters and not
// the check boxes, so it also covers values that did not come from a click, and it stays silent
// for models without both parameters.
void TGuiFrameParametry::OnSettingsWritten() {
  if (!zubozanie_ || !zubozanie_temp_) return;
  if (zubozanie_->IsEnabled() && !zubozanie_temp_->IsEnabled()) {
    ShowBox(TDialogBox::kWarning, kKeyColdLeaningWithoutThreshold, vexo::message_box::kOk);
  }
}
