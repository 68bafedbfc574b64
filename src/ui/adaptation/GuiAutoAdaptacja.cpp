/*
 * Drives the controls of the auto-adaptation window from the parameters that the bound model has.
 * SetForm attaches the chart legend items to the window, and SetVirtualVexo then runs one fixed
 * chain: bind the model, show the rows it offers, fetch its parameters, offer its modes, lay the
 * window out and subscribe to its events. UpdateMode derives the mode from the two adaptation
 * switches, so clicks write the switches first and then call it to read them back. The updating_
 * flag keeps changes the code makes to check boxes and radios from being taken for clicks. The
 * oscilloscope's playback events hide and show the window and decide whether a new binding may
 * replace the model.
 */
#include "ui/adaptation/GuiAutoAdaptacja.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/IniFile.h"
#include "app/KontrolerAplikacji.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/FormatFloat.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "ui/adaptation/AdaptationParams.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/autocalibration/FormMsgBoxMapaNieZebrana.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/foundation/EngineText.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/oscilloscope/OpiekunWykresu.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"
#include "ui/vcl/SpeedButton.h"

namespace {

using namespace vexo::adaptation;

// The two OBD groups are enabled and disabled together by EnableObdLegends and DisableObdLegends;
// the NDR4 group depends only on whether the model has the NDR4 switch.
enum LegendGroup : std::uint8_t { kGroupObdData = 0, kGroupObdTrims = 1, kGroupNdr4 = 2 };

// One legend item and the curve it governs. The constructor applies every field except the
// parameter, which BindModel uses on each binding to find the curve's series.
struct LegendRow {
  // Equals the name of the window's check box without its "CheckBox" prefix: "STFT_B1" goes with
  // CheckBoxSTFT_B1. Keep the two in step when renaming either.
  const char* name;
  std::uint8_t group;
  bool short_dashes;
  vcl::TColor color;
  int parameter;  // the parameter whose oscilloscope channel the item governs
};

// In item order; the index matters (the loop lamp follows item 10, and 687
// disables items 4, 5, 8, 9 and 10).
constexpr LegendRow kLegends[TGuiAutoAdaptacja::kLegendCount] = {
    {"OBDLiczbaBledow", kGroupObdData, true, 255, 651},      {"OBD_STFT_B1", kGroupObdData, false, 9868950, 653},
    {"OBD_LTFT_B1", kGroupObdData, false, 0, 654},           {"OBDObroty", kGroupObdData, false, 33023, 655},
    {"STFT_B1", kGroupObdTrims, false, 59624, 800},          {"LTFT_B1", kGroupObdTrims, false, 50886, 801},
    {"OBD_STFT_B2", kGroupObdData, false, 16758639, 660},    {"OBD_LTFT_B2", kGroupObdData, false, 16744448, 661},
    {"STFT_B2", kGroupObdTrims, false, 16745152, 803},       {"LTFT_B2", kGroupObdTrims, false, 14221420, 804},
    {"OBDPetlaZamknieta", kGroupObdData, true, 712702, 686}, {"NDR4_STFT", kGroupNdr4, false, 16745152, 806},
    {"NDR4_Odchylka", kGroupNdr4, false, 14221420, 807},
};
// Positions in kLegends, not parameter numbers: 4, 5, 8 and 9 are the four rows of the trims
// group, 10 is OBDPetlaZamknieta. A row inserted in kLegends shifts them.
constexpr int kLegendsWithoutLoopInfo[] = {4, 5, 8, 9, 10};

// The adaptation group's height in NDR4 mode. In OBD mode its height
// follows the rows it shows (FoldedObdGroupHeight, UnfoldedObdGroupHeight).
constexpr int kNdr4GroupHeight = 210;
// The constrained panel's least height with and without the OBD data group.
constexpr int kMinHeightWithObdData = 310;
// Both minimum heights are design units and pass through S before use.
constexpr int kMinHeightWithoutObdData = 210;
// Serves twice in LoadSettings: as the value taken when the settings hold no client size, and as
// the cap on one that they do hold.
constexpr int kMaxClientSize = 1000;
// The warning of the on/off box when the controller is not calibrated.
constexpr const char* kKeyNotCalibrated = "1920_1";

// Sets the updating guard for its scope and puts back what it was: a tick
// that runs while a click's warning box is open lays the window out under
// the guard too, and must not end the click's guard.
class UpdatingGuard {
 public:
  // Nested guards unwind in order: the outer one saves false and sets true, an inner one saves
  // true, restores true when it ends, and only the outer one brings the flag back to false.
  explicit UpdatingGuard(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~UpdatingGuard() { flag_ = saved_; }
  // A copy would restore the flag a second time, at the end of its own scope, so copying is ruled
  // out.
  UpdatingGuard(const UpdatingGuard&) = delete;
  UpdatingGuard& operator=(const UpdatingGuard&) = delete;

 private:
  // Held by reference, so the flag must outlive the guard.
  bool& flag_;
  bool saved_;
};

// The lists hold components of any kind. Null entries and components that are not controls fail
// the cast and are passed over.
void EnableAll(const std::vector<vcl::Component*>& controls, bool enabled) {
  for (vcl::Component* component : controls) {
    if (auto* control = dynamic_cast<vcl::Control*>(component)) control->SetEnabled(enabled);
  }
}

// Finds the oscilloscope curve that shows a parameter: the first keeper with that number decides.
// Returns null without an oscilloscope or a matching keeper, and BindModel hands that null on to
// the legend item.
charts::Series* SeriesOf(int parameter) {
  const boost::shared_ptr<TGuiOscyloskop>& scope = GuiOscyloskop();
  if (!scope) return nullptr;
  for (TOpiekunWykresu* keeper : scope->GetOpiekunowie()) {
    if (keeper && keeper->NumerParametru == parameter) return keeper->Wykres;
  }
  return nullptr;
}

}  // namespace

// Creates the legend items without a window; SetForm binds them to one later. The application
// controller may not exist yet, in which case SubscribeApplication registers nothing and
// InstallHandlers tries again at the first binding.
TGuiAutoAdaptacja::TGuiAutoAdaptacja() {
  for (int i = 0; i < kLegendCount; ++i) {
    const LegendRow& row = kLegends[i];
    auto* legend = new TLegendaWykresu();
    legend->SetName(QString::fromLatin1(row.name));
    legend->SetGroup(row.group);
    if (row.short_dashes) legend->SetShortDashes();
    legend->SetDefaultColor(row.color);
    legends_[static_cast<std::size_t>(i)] = legend;
  }
  SubscribeApplication();
}

// Every registration that holds this object's address is withdrawn before the members go.
// UnsubscribeModel must come before model_ is released, because the raw logic and parameter
// pointers it uses lead into the model.
TGuiAutoAdaptacja::~TGuiAutoAdaptacja() {
  UnsubscribeApplication();
  if (const boost::shared_ptr<TGuiOscyloskop>& scope = GuiOscyloskop()) {
    scope->EventsStartOdtwarzania.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::OnPlaybackStarted));
    scope->EventsStopOdtwarzania.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::OnPlaybackEnded));
    scope->EventsDaneOBD.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::EnableObdLegends));
    scope->EventsDaneOBD.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::OnPlaybackObdData));
  }
  UnsubscribeModel();
  // The legend items leave the window (a window destroyed first has taken
  // them already).
  for (QPointer<TLegendaWykresu>& legend : legends_) delete legend.data();
  model7_.reset();
  model_.reset();
}

// Registers with the present application controller, leaving the former one first if it has
// changed. Called from the constructor and again at the first binding.
void TGuiAutoAdaptacja::SubscribeApplication() {
  TKontrolerAplikacji* application = GetKontrolerAplikacji();
  if (application != application_) UnsubscribeApplication();
  application_ = application;
  if (!application_) return;
  application_->EventsConnected.AddNotifyEvent(TNotifyEvent(this, &TGuiAutoAdaptacja::OnConnected));
  // The second handler is registered only once a model has been bound, so the constructor's call
  // leaves it out and the call from InstallHandlers adds it.
  if (bound_once_) {
    application_->EventsConnected.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::OnConnectedNotices));
  }
}

void TGuiAutoAdaptacja::UnsubscribeApplication() {
  // Only an application controller that still exists is told.
  if (application_ && GetKontrolerAplikacji() == application_) {
    application_->EventsConnected.RemoveNotifyEvent(TNotifyEvent(this, &TGuiAutoAdaptacja::OnConnected));
    application_->EventsConnected.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::OnConnectedNotices));
  }
  // Cleared even when the controller is gone, so that the old pointer is not used again.
  application_ = nullptr;
}

void TGuiAutoAdaptacja::UnsubscribeModel() {
  // Called while the model that holds these still exists.
  if (cycle_logic_) cycle_logic_->EventCycleComplete.RemoveEvent(this, &TGuiAutoAdaptacja::OnCycleBlink);
  if (adaptation_logic_) adaptation_logic_->Adaptation3DOnEvent.RemoveEvent(this, &TGuiAutoAdaptacja::OnNdr4SwitchedOn);
  if (lambda_kind_subscribed_)
    lambda_kind_subscribed_->ValueSetEvent.RemoveEvent(this, &TGuiAutoAdaptacja::OnLambdaKindSet);
  // With the pointers null a second call does nothing, and SubscribeModelEvents sees the next
  // model's lambda parameter as one it has not subscribed to.
  cycle_logic_ = nullptr;
  adaptation_logic_ = nullptr;
  lambda_kind_subscribed_ = nullptr;
}

// Must precede the first SetVirtualVexo, since InstallHandlers sets the window's show handler only
// if form_ is already there. Passing null just forgets the window.
void TGuiAutoAdaptacja::SetForm(vcl::Form* form) {
  form_ = form;
  if (!form_) return;
  for (QPointer<TLegendaWykresu>& legend : legends_) {
    // Only an item that was bound to the window gets its width, scaled from design units.
    if (legend && legend->BindToForm(form_)) legend->SetWidth(S(TLegendaWykresu::kWidth));
  }
}

// ------------------------------------------------------------------ binding

void TGuiAutoAdaptacja::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The order of the calls below matters: ShowModesOffered and LayOutForMode decide by the switch
  // pointers that FetchShownParameters has just looked up, and the layout counts only the rows and
  // groups that were made visible before it.
  if (!bound_once_) {
    // Set before InstallHandlers, because SubscribeApplication, called from there, reads it to
    // decide whether to register OnConnectedNotices.
    bound_once_ = true;
    InstallHandlers();
  }
  // While a played-back file's OBD data is shown the window keeps the
  // recorded model, and the argument is not kept.
  if (!showing_playback_obd_) BindModel(std::move(model));
  ShowRowsOffered();
  FetchShownParameters();
  ShowModesOffered();
  LayOutForMode();
  SubscribeModelEvents();
  UpdateSwitchEnabling();
}

// Runs once, at the first binding, so the oscilloscope and the controls must be in place by then:
// whatever is null here gets no handler from a later binding.
void TGuiAutoAdaptacja::InstallHandlers() {
  if (const boost::shared_ptr<TGuiOscyloskop>& scope = GuiOscyloskop()) {
    scope->EventsStartOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::OnPlaybackStarted));
    scope->EventsStopOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::OnPlaybackEnded));
    scope->EventsDaneOBD.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::EnableObdLegends));
    scope->EventsDaneOBD.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::OnPlaybackObdData));
  }
  if (RadioButtonAdaptacjaOBD)
    RadioButtonAdaptacjaOBD->SetOnClick(vcl::NotifyEvent(this, &TGuiAutoAdaptacja::OnModeClick));
  if (RadioButtonAdaptacjaNDR4) {
    RadioButtonAdaptacjaNDR4->SetOnClick(vcl::NotifyEvent(this, &TGuiAutoAdaptacja::OnModeClick));
  }
  if (CheckBoxAdaptacjaWlaczona) {
    CheckBoxAdaptacjaWlaczona->SetOnClick(vcl::NotifyEvent(this, &TGuiAutoAdaptacja::OnSwitchClick));
  }
  if (ButtonZaawansowane) ButtonZaawansowane->SetOnClick(vcl::NotifyEvent(this, &TGuiAutoAdaptacja::OnAdvancedClick));
  if (ButtonPokazStanZebraniaMapyBenz) {
    ButtonPokazStanZebraniaMapyBenz->SetOnClick(vcl::NotifyEvent(this, &TGuiAutoAdaptacja::OnShowMapStateClick));
  }
  if (PanelAdaptacjaOBD) PanelAdaptacjaOBD->SetOnResize(vcl::NotifyEvent(this, &TGuiAutoAdaptacja::OnObdPanelResize));
  if (form_) form_->SetOnShow(vcl::NotifyEvent(this, &TGuiAutoAdaptacja::OnFormShow));
  if (CheckBoxAsystentAdaptacji) {
    CheckBoxAsystentAdaptacji->SetOnValueSet(TVexoValueSetEvent(this, &TGuiAutoAdaptacja::OnAssistantValueSet));
  }
  SubscribeApplication();
  // The group starts folded, which matches the down arrow put on the button next.
  if (GroupBoxAdaptacja) GroupBoxAdaptacja->SetHeight(FoldedObdGroupHeight());
  if (ButtonZaawansowane && ImageStrzalkaDoDolu) ButtonZaawansowane->SetGlyph(ImageStrzalkaDoDolu->GetPicture());
  // Both mode panels fill the same group; UpdateMode shows one and hides the other.
  if (PanelAdaptacjaNDR4) PanelAdaptacjaNDR4->SetAlign(vcl::Align::Client);
  if (PanelAdaptacjaOBD) PanelAdaptacjaOBD->SetAlign(vcl::Align::Client);
}

void TGuiAutoAdaptacja::BindModel(boost::shared_ptr<TAVirtualVexo> model) {
  // Kept as the colour of the new-frame lamp when it is off, so that it blends into the window.
  if (form_) background_ = form_->GetColor();
  for (int i = 0; i < kLegendCount; ++i) {
    // Looked up again on each binding. An item whose parameter has no curve is given null.
    if (TLegendaWykresu* legend = GetLegend(i)) legend->SetSeries(SeriesOf(kLegends[i].parameter));
  }
  if (TLegendaWykresu* closed_loop = GetLegend(kLegendClosedLoop)) {
    closed_loop->ChangeEvents.AddSimpleEvent(TSimpleEvent(this, &TGuiAutoAdaptacja::UpdateObdLoopLamp));
  }
  // The old model's events are dropped while model_ still holds it; after the assignment below it
  // may be destroyed and the raw pointers would dangle. Binding the same model again keeps its
  // subscriptions.
  if (model != model_) UnsubscribeModel();
  model_ = std::move(model);
  // These pointers are looked up in model_ and are only good for it. The two switches are needed
  // already here, for the decision to hide the window further down, before FetchShownParameters
  // runs.
  obd_active_ = ScalarOf(model_, kParObdActive);
  obd_new_frame_ = ScalarOf(model_, kParObdNewFrame);
  obd_impossible_ = ScalarOf(model_, kParObdImpossible);
  obd_connecting_ = ScalarOf(model_, kParObdConnecting);
  obd_open_loop_ = ScalarOf(model_, kParObdOpenLoop);
  obd_no_loop_info_ = ScalarOf(model_, kParObdNoLoopInfo);
  ignition_ = ScalarOf(model_, kParIgnitionOn);
  obd_adaptation_ = ScalarOf(model_, kParAdaptation);
  ndr4_adaptation_ = ScalarOf(model_, kParAdaptation3DOn);
  // Starts the lamp and its blink state from the parameter's present value, so that both agree
  // before the first blink.
  if (obd_new_frame_) {
    const bool on = Is(obd_new_frame_, 1.0);
    blink_on_ = on;
    SetNewFrameLamp(on ? kRed : background_);
  }
  // Only a TVexo_v2 has the cycle event used here; for another kind of model, or a null one,
  // cycle_logic_ is not set.
  if (auto* model2 = dynamic_cast<TVexo_v2*>(model_.get())) {
    if (TKontrolerVexo_v2* logic = model2->GetKontroler()) {
      logic->EventCycleComplete.AddEvent(this, &TGuiAutoAdaptacja::OnCycleBlink);
      cycle_logic_ = logic;
    }
  }
  // A model with both switches starts hidden; OBD becoming active shows it.
  if (obd_adaptation_ && ndr4_adaptation_ && form_) form_->Hide();
  UpdateEnabling();
}

// Shows just the rows whose parameters the model has. The visibility set here is what StackRows
// later uses to close the gaps left by hidden rows.
void TGuiAutoAdaptacja::ShowRowsOffered() {
  if (Has(model_, kParObdThreshold) || Has(model_, kParObdThresholdLocked)) {
    ShowIf(PanelProgWlaczeniaAdaptacjiOBD, true);
    // The locked threshold wins when the model has both.
    if (RxSpinEditProgWlaczeniaAdaptacjiOBD) {
      if (Has(model_, kParObdThreshold)) RxSpinEditProgWlaczeniaAdaptacjiOBD->SetParameterNumber(kParObdThreshold);
      if (Has(model_, kParObdThresholdLocked)) {
        RxSpinEditProgWlaczeniaAdaptacjiOBD->SetParameterNumber(kParObdThresholdLocked);
      }
      // Must follow the choice of the parameter number, because ThresholdLocked judges by the
      // number the edit now holds. With both parameters present the edit ends on the locked one
      // and is disabled.
      RxSpinEditProgWlaczeniaAdaptacjiOBD->SetEnabled(!ThresholdLocked());
    }
  } else {
    ShowIf(PanelProgWlaczeniaAdaptacjiOBD, false);
  }
  ShowIf(PanelZadanaKorekcjaB1, Has(model_, kParTargetB1));
  ShowIf(PanelZadanaKorekcjaB2, Has(model_, kParTargetB2));
  ShowIf(PanelAkceptowanyZakresB1, Has(model_, kParRangeB1));
  ShowIf(PanelAkceptowanyZakresB2, Has(model_, kParRangeB2));
  ShowIf(PanelAdaptacjaPrzyPetliOtwartej, Has(model_, kParAdaptationInOpenLoop));
  ShowIf(PanelRedukcjaKorekcjiOBD, Has(model_, kParCorrectionReduction));
}

// Everything here belongs to the model bound at this moment and has to be fetched again after each
// change of model_. A null switch pointer is how the later steps know that a mode is not offered.
void TGuiAutoAdaptacja::FetchShownParameters() {
  lambda_kind_ = ScalarOf(model_, kParLambdaKind);
  obd_adaptation_ = ScalarOf(model_, kParAdaptation);
  ndr4_adaptation_ = ScalarOf(model_, kParAdaptation3DOn);
  ndr4_deviation_ = ScalarOf(model_, kParNdr4Deviation);
  ndr4_deviation_valid_ = ScalarOf(model_, kParNdr4DeviationValid);
  lambda_threshold_ = ScalarOf(model_, kParLambdaThreshold);
  waiting_for_warm_up_ = ScalarOf(model_, kParWaitingForWarmUp);
  ndr4_open_loop_ = ScalarOf(model_, kParNdr4OpenLoop);
  petrol_map_ = Find3DMap(model_.get(), kParPetrolMap3D);
}

void TGuiAutoAdaptacja::ShowModesOffered() {
  // Without the guard the SetChecked calls below could reach OnModeClick, which writes the
  // switches to the controller.
  UpdatingGuard guard(updating_);
  // Hidden first and shown again by either mode that is offered, so a model with neither switch
  // leaves it hidden.
  ShowIf(GroupBoxAdaptacja, false);
  if (!obd_adaptation_) {
    // Moves the choice off a mode that is about to be disabled. With neither switch it goes from
    // OBD to NDR4 here and back to OBD in the second block; both radios end disabled and
    // LayOutForMode closes the window.
    if (RadioButtonAdaptacjaOBD && RadioButtonAdaptacjaOBD->GetChecked() && RadioButtonAdaptacjaNDR4) {
      RadioButtonAdaptacjaNDR4->SetChecked(true);
    }
    EnableIf(RadioButtonAdaptacjaOBD, false);
    ShowIf(GroupBoxDaneOBD, false);
    ShowIf(PanelStatus, false);
  } else {
    EnableIf(RadioButtonAdaptacjaOBD, true);
    ShowIf(GroupBoxDaneOBD, true);
    ShowIf(PanelStatus, true);
    ShowIf(GroupBoxAdaptacja, true);
  }
  if (!ndr4_adaptation_) {
    if (RadioButtonAdaptacjaNDR4 && RadioButtonAdaptacjaNDR4->GetChecked() && RadioButtonAdaptacjaOBD) {
      RadioButtonAdaptacjaOBD->SetChecked(true);
    }
    EnableIf(RadioButtonAdaptacjaNDR4, false);
  } else {
    EnableIf(RadioButtonAdaptacjaNDR4, true);
    ShowIf(GroupBoxAdaptacja, true);
  }
}

// UpdateMode comes first because it decides which panel is visible and how high the group is; the
// rows and the window's height are then worked out from that.
void TGuiAutoAdaptacja::LayOutForMode() {
  UpdateMode();
  ArrangeRows();
  UpdateNdr4LoopLamp();
  // The groups shown and their heights may have changed with the mode
  // unchanged (a model without one of the switches, the first binding's
  // folded adaptation group): the window follows them either way.
  UpdateHeight();
  // With neither switch there is nothing to adapt, so the window closes.
  if (!obd_adaptation_ && !ndr4_adaptation_ && form_) form_->Close();
}

void TGuiAutoAdaptacja::SubscribeModelEvents() {
  // Comparing with the parameter already subscribed to keeps a second binding of the same model
  // from adding the handler again.
  if (lambda_kind_ && lambda_kind_ != lambda_kind_subscribed_) {
    if (lambda_kind_subscribed_) {
      lambda_kind_subscribed_->ValueSetEvent.RemoveEvent(this, &TGuiAutoAdaptacja::OnLambdaKindSet);
    }
    lambda_kind_->ValueSetEvent.AddEvent(this, &TGuiAutoAdaptacja::OnLambdaKindSet);
    lambda_kind_subscribed_ = lambda_kind_;
  }
  // Null for a model that is not a TVexo_v7. The assignment also gives up this pointer's share in
  // the previous model.
  model7_ = boost::dynamic_pointer_cast<TVexo_v7>(model_);
  if (model7_) {
    if (TKontrolerVexo_v7* logic = model7_->GetKontroler7()) {
      if (logic != adaptation_logic_ && adaptation_logic_) {
        adaptation_logic_->Adaptation3DOnEvent.RemoveEvent(this, &TGuiAutoAdaptacja::OnNdr4SwitchedOn);
      }
      logic->Adaptation3DOnEvent.AddEvent(this, &TGuiAutoAdaptacja::OnNdr4SwitchedOn);
      adaptation_logic_ = logic;
    }
  }
}

// --------------------------------------------------------------------- mode

void TGuiAutoAdaptacja::UpdateMode() {
  // The mode last laid out, kept for comparison: rows and heights are touched only when the mode
  // differs from it.
  const Mode previous = mode_shown_;
  Mode mode = mode_shown_;
  // With both switches present the order of the tests sets the priority: NDR4 switched on, then
  // OBD switched on or OBD active, then the radio that is checked and enabled. If both switches
  // read 1, the mode is NDR4. If no test matches, the mode shown before stays.
  if (obd_adaptation_ && ndr4_adaptation_) {
    if (Is(ndr4_adaptation_, 1.0)) {
      mode = kModeNdr4;
    } else if (Is(obd_adaptation_, 1.0) || Is(obd_active_, 1.0)) {
      mode = kModeObd;
    } else if (RadioButtonAdaptacjaNDR4 && RadioButtonAdaptacjaNDR4->GetChecked() &&
               RadioButtonAdaptacjaNDR4->GetEnabled()) {
      mode = kModeNdr4;
    } else if (RadioButtonAdaptacjaOBD && RadioButtonAdaptacjaOBD->GetChecked() &&
               RadioButtonAdaptacjaOBD->GetEnabled()) {
      mode = kModeObd;
    }
  } else if (obd_adaptation_) {
    mode = kModeObd;
  } else if (ndr4_adaptation_) {
    mode = kModeNdr4;
  }

  bool layout_changed = false;
  {
    // The check box and radios are set from the model here, so their click handlers must stay
    // quiet, or they would write the switches back.
    UpdatingGuard guard(updating_);
    if (CheckBoxAdaptacjaWlaczona) {
      CheckBoxAdaptacjaWlaczona->SetChecked(Is(obd_adaptation_, 1.0) || Is(ndr4_adaptation_, 1.0));
    }
    mode_shown_ = mode;
    // A repeated call with the same mode leaves the group's height alone, so an unfolded group
    // stays unfolded. The playback handlers set mode_shown_ to kModeUndetermined to force this
    // block to run for the next mode found.
    if (mode != previous) {
      const bool obd = mode == kModeObd;
      EnableIf(RadioButtonAdaptacjaOBD, obd_adaptation_ != nullptr);
      EnableIf(RadioButtonAdaptacjaNDR4, ndr4_adaptation_ != nullptr);
      if (RadioButtonAdaptacjaOBD) RadioButtonAdaptacjaOBD->SetChecked(obd);
      if (RadioButtonAdaptacjaNDR4) RadioButtonAdaptacjaNDR4->SetChecked(!obd);
      ShowIf(PanelAdaptacjaOBD, obd);
      EnableIf(PanelAdaptacjaOBD, obd);
      ShowIf(PanelAdaptacjaNDR4, !obd);
      EnableIf(PanelAdaptacjaNDR4, !obd);
      if (obd) {
        // Entering OBD mode folds the group, so the arrow and the height are set together.
        if (ButtonZaawansowane && ImageStrzalkaDoDolu) ButtonZaawansowane->SetGlyph(ImageStrzalkaDoDolu->GetPicture());
        if (GroupBoxAdaptacja) GroupBoxAdaptacja->SetHeight(FoldedObdGroupHeight());
        for (vcl::Panel* row :
             {PanelOdwrotnaKorekcjaOBD, PanelProgWlaczeniaAdaptacjiOBD, PanelProgRPMWlaczeniaAdaptacjiOBD,
              PanelZadanaKorekcjaB1, PanelZadanaKorekcjaB2, PanelAkceptowanyZakresB1, PanelAkceptowanyZakresB2,
              PanelButtonKasujAdaptacje, PanelButtonZaawansowane}) {
          EnableIf(row, true);
        }
      } else {
        if (GroupBoxAdaptacja) GroupBoxAdaptacja->SetHeight(S(kNdr4GroupHeight));
        EnableIf(PanelOdchylkaAktywujacaAdaptacjeNDR4, true);
        EnableIf(PanelAsystentAdaptacjiNDR4, true);
      }
      ArrangeRows();
      layout_changed = true;
    }
  }
  if (layout_changed) UpdateHeight();
}

// Places the rows one below another in the order given.
void TGuiAutoAdaptacja::StackRows(vcl::Panel* panel, const std::vector<vcl::Panel*>& rows) {
  if (!panel) return;
  // Each row is put below everything docked before it, whatever order
  // showing and hiding left them in.
  int top = 0;
  for (vcl::Panel* row : rows) {
    if (!row) continue;
    row->SetTop(top);
    // A hidden row gets a position but takes no space: with three rows 20 high and the second
    // hidden, the tops are 0, 20 and 20.
    if (row->GetVisible()) top += row->GetHeight();
  }
}

// Top-to-bottom order of the OBD panel. The four trims must stay first, because
// FoldedObdRowsHeight takes the head of this list as the folded view. PanelButtonZaawansowane is
// left out, as ArrangeRows pins it to the bottom instead.
std::vector<vcl::Panel*> TGuiAutoAdaptacja::ObdRows() const {
  return {PanelSTFT_B1,
          PanelLTFT_B1,
          PanelSTFT_B2,
          PanelLTFT_B2,
          PanelOdwrotnaKorekcjaOBD,
          PanelAdaptacjaPrzyPetliOtwartej,
          PanelRedukcjaKorekcjiOBD,
          PanelProgWlaczeniaAdaptacjiOBD,
          PanelProgRPMWlaczeniaAdaptacjiOBD,
          PanelZadanaKorekcjaB1,
          PanelZadanaKorekcjaB2,
          PanelAkceptowanyZakresB1,
          PanelAkceptowanyZakresB2,
          PanelButtonKasujAdaptacje};
}

void TGuiAutoAdaptacja::ArrangeRows() {
  StackRows(PanelAdaptacjaOBD, ObdRows());
  if (PanelButtonZaawansowane && PanelAdaptacjaOBD) {
    // The bar sits on the panel's bottom edge, not after the last row. Folded with four rows 20
    // high and a bar of 16, the panel is 96 high and the bar starts at 80, where the fifth row
    // also begins; bringing it to the front keeps it above that row.
    PanelButtonZaawansowane->SetTop(PanelAdaptacjaOBD->GetHeight() - PanelButtonZaawansowane->GetHeight());
    PanelButtonZaawansowane->BringToFront();
    PanelButtonZaawansowane->Show();
  }
  StackRows(PanelAdaptacjaNDR4, {PanelNDR4_STFT, PanelChwilowaOdchylkaNDR4, PanelOdchylkaAktywujacaAdaptacjeNDR4,
                                 PanelProgMieszankiSondyLambda, PanelAsystentAdaptacjiNDR4, PanelAutoStop,
                                 PanelStanZebraniaMapyBenzynowej, PanelDzwiekiNDR4});
  if (PanelAdaptacjaNDR4) PanelAdaptacjaNDR4->Invalidate();
}

int TGuiAutoAdaptacja::ObdBarHeight() const {
  return PanelButtonZaawansowane ? PanelButtonZaawansowane->GetHeight() : 0;
}

// Also the threshold by which OnAdvancedClick tells folded from unfolded, so a change here affects
// both.
int TGuiAutoAdaptacja::FoldedObdRowsHeight() const {
  // Folded, the group shows the controller's four trims (rows that never
  // hide) and the advanced bar below them, nothing of the row that follows.
  const std::vector<vcl::Panel*> all = ObdRows();
  int rows = 0;
  // The span does not own the list, so the vector is kept in a local variable while it is walked.
  // first() requires the list to hold at least kFoldedObdRows entries.
  for (vcl::Panel* row : std::span(all).first(kFoldedObdRows)) {
    if (row) rows += row->GetHeight();
  }
  return rows + ObdBarHeight();
}

int TGuiAutoAdaptacja::GroupHeightAround(int content) const {
  // The caption's height follows the group's font, which does not scale
  // in step with the rows: the frame is measured, not assumed.
  if (!GroupBoxAdaptacja) return content;
  // The frame is the group's outer height less the area left for its content. A group 200 high
  // with 180 left inside has a frame of 20, so content of 96 needs a group of 116.
  const QRect outer(0, 0, GroupBoxAdaptacja->GetWidth(), GroupBoxAdaptacja->GetHeight());
  return content + outer.height() - GroupBoxAdaptacja->AdjustAlignRect(outer).height();
}

int TGuiAutoAdaptacja::FoldedObdGroupHeight() const {
  return GroupHeightAround(FoldedObdRowsHeight());
}

int TGuiAutoAdaptacja::UnfoldedObdGroupHeight() const {
  // Unfolded, every row the panel can hold, shown or not, over the bar:
  // the height does not change when a later binding offers more rows.
  int rows = 0;
  for (vcl::Panel* row : ObdRows()) {
    if (row) rows += row->GetHeight();
  }
  return GroupHeightAround(rows + ObdBarHeight());
}

// Fits the panel and the window to the groups now visible, so it must follow any change of their
// visibility or height. Visible groups of 116, 250 and 24 give a panel of 390; with a selection
// group of 50 the client area becomes 440.
void TGuiAutoAdaptacja::UpdateHeight() {
  int sum = 0;
  for (vcl::Control* group : {static_cast<vcl::Control*>(GroupBoxAdaptacja),
                              static_cast<vcl::Control*>(GroupBoxDaneOBD), static_cast<vcl::Control*>(PanelStatus)}) {
    if (group && group->GetVisible()) sum += group->GetHeight();
  }
  if (PanelWithConstraints) {
    // Works on a copy, so the width limits, which LoadSettings reads, survive the change of the
    // height limits.
    vcl::SizeConstraints limits = PanelWithConstraints->GetConstraints();
    // The maximum is set before the height, so that the panel's limits already admit the new
    // height when it is applied.
    limits.max_height = sum;
    limits.min_height =
        GroupBoxDaneOBD && GroupBoxDaneOBD->GetVisible() ? S(kMinHeightWithObdData) : S(kMinHeightWithoutObdData);
    PanelWithConstraints->SetConstraints(limits);
    PanelWithConstraints->SetHeight(sum);
  }
  if (form_) form_->SetClientHeight(sum + (GroupBoxWybor ? GroupBoxWybor->GetHeight() : 0));
}

// ------------------------------------------------------------------ clicks

void TGuiAutoAdaptacja::OnAdvancedClick(QObject*) {
  if (!GroupBoxAdaptacja) return;
  // No flag records the state; the panel's own height tells it. Folded it is exactly
  // FoldedObdRowsHeight, say 96, and 96 > 96 is false, so the click unfolds; any greater height
  // means unfolded and the click folds.
  if (PanelAdaptacjaOBD && PanelAdaptacjaOBD->GetHeight() > FoldedObdRowsHeight()) {
    GroupBoxAdaptacja->SetHeight(FoldedObdGroupHeight());
    if (ButtonZaawansowane && ImageStrzalkaDoDolu) ButtonZaawansowane->SetGlyph(ImageStrzalkaDoDolu->GetPicture());
  } else {
    GroupBoxAdaptacja->SetHeight(UnfoldedObdGroupHeight());
    if (ButtonZaawansowane && ImageStrzalkaDoGory) ButtonZaawansowane->SetGlyph(ImageStrzalkaDoGory->GetPicture());
  }
  // The window follows: left at its old height the OBD data group, docked
  // to the bottom, would cover the unfolded rows.
  UpdateHeight();
}

// Playback counts as writable even with no controller connected.
bool TGuiAutoAdaptacja::SwitchesWritable() const {
  return playback_ || Connected();
}

void TGuiAutoAdaptacja::UpdateSwitchEnabling() {
  EnableIf(CheckBoxAdaptacjaWlaczona, SwitchesWritable());
}

// The callers pass 1 and 0, 0 and 1, or two zeros, so the window never asks for both modes at
// once. A switch that the model lacks is skipped.
void TGuiAutoAdaptacja::WriteSwitches(double obd, double ndr4) {
  if (obd_adaptation_) obd_adaptation_->SetFirstValue(obd);
  if (ndr4_adaptation_) ndr4_adaptation_->SetFirstValue(ndr4);
}

void TGuiAutoAdaptacja::OnModeClick(QObject*) {
  // Set while the code itself changes the radios; only a real click goes on.
  if (updating_) return;
  const bool on = Is(obd_adaptation_, 1.0) || Is(ndr4_adaptation_, 1.0);
  if (on && !SwitchesWritable()) {
    // Adaptation stays in the mode the controller was last known to run:
    // the radios go back to it.
    UpdatingGuard guard(updating_);
    const bool ndr4 = Is(ndr4_adaptation_, 1.0);
    if (RadioButtonAdaptacjaOBD) RadioButtonAdaptacjaOBD->SetChecked(!ndr4);
    if (RadioButtonAdaptacjaNDR4) RadioButtonAdaptacjaNDR4->SetChecked(ndr4);
    return;
  }
  // With adaptation off, choosing a radio writes nothing: UpdateMode only looks at which panel to
  // show, and the choice is used when the box is ticked.
  if (on) {
    if (RadioButtonAdaptacjaOBD && RadioButtonAdaptacjaOBD->GetChecked() && obd_adaptation_) {
      WriteSwitches(1.0, 0.0);
    } else if (RadioButtonAdaptacjaNDR4 && RadioButtonAdaptacjaNDR4->GetChecked() && ndr4_adaptation_) {
      WriteSwitches(0.0, 1.0);
    }
  }
  UpdateMode();
}

void TGuiAutoAdaptacja::OnSwitchClick(QObject*) {
  if (updating_ || !CheckBoxAdaptacjaWlaczona) return;
  // The guard lasts for the whole handler, because the box's own state is set back on several
  // paths below.
  UpdatingGuard guard(updating_);
  if (!SwitchesWritable()) {
    // A click that came before the box was greyed: the box shows again what
    // the controller was last known to hold, and nothing is written.
    CheckBoxAdaptacjaWlaczona->SetChecked(Is(obd_adaptation_, 1.0) || Is(ndr4_adaptation_, 1.0));
    UpdateSwitchEnabling();
    return;
  }
  if (!playback_) {
    TAVirtualVexoScalarParam* calibrated = ScalarOf(model_, kParCalibrated);
    // Calibration is asked for only outside playback. The box is cleared after the warning and the
    // return leaves both switches unwritten.
    if (Is(calibrated, 0.0)) {
      ShowMessage(TDialogBox::kWarning, kKeyNotCalibrated);
      CheckBoxAdaptacjaWlaczona->SetChecked(false);
      return;
    }
  }
  if (CheckBoxAdaptacjaWlaczona->GetChecked()) {
    if (RadioButtonAdaptacjaOBD && RadioButtonAdaptacjaOBD->GetChecked()) {
      WriteSwitches(1.0, 0.0);
    } else if (RadioButtonAdaptacjaNDR4 && RadioButtonAdaptacjaNDR4->GetChecked()) {
      WriteSwitches(0.0, 1.0);
    }
  } else {
    WriteSwitches(0.0, 0.0);
  }
  // Reads the switches back, so the box and the mode show what the model now holds and not merely
  // what was clicked.
  UpdateMode();
  lambda_threshold_evaluated_ = false;
}

void TGuiAutoAdaptacja::OnShowMapStateClick(QObject*) {
  if (const boost::shared_ptr<TGuiWykresMap>& maps = GuiWykresMap()) maps->ShowStanZbieraniaMapy();
}

void TGuiAutoAdaptacja::OnObdPanelResize(QObject*) {
  if (ButtonZaawansowane && PanelButtonZaawansowane) ButtonZaawansowane->SetWidth(PanelButtonZaawansowane->GetWidth());
}

void TGuiAutoAdaptacja::OnFormShow(QObject*) {
  // The rows are stacked again at each showing, since rows may have been shown or hidden while the
  // window was not visible.
  ArrangeRows();
}

// ----------------------------------------------------------------- enabling

void TGuiAutoAdaptacja::SetLegendsEnabled(int group, bool enabled) {
  // Items already deleted along with the window read as null through QPointer and are skipped.
  for (QPointer<TLegendaWykresu>& legend : legends_) {
    if (legend && legend->GetGroup() == group) legend->SetEnabled(enabled);
  }
}

void TGuiAutoAdaptacja::EnableObdLegends() {
  SetLegendsEnabled(kGroupObdData, true);
  SetLegendsEnabled(kGroupObdTrims, true);
}

void TGuiAutoAdaptacja::DisableObdLegends() {
  SetLegendsEnabled(kGroupObdData, false);
  SetLegendsEnabled(kGroupObdTrims, false);
}

// A model without the OBD-active parameter has its OBD items and data controls disabled, just as
// if OBD were inactive.
void TGuiAutoAdaptacja::UpdateEnabling() {
  if (obd_active_) {
    const boost::shared_ptr<TGuiOscyloskop>& scope = GuiOscyloskop();
    const bool playing = scope && scope->IsOdtwarzanie();
    const bool active = Is(obd_active_, 1.0);
    // While a recording plays the OBD items are left alone: OnPlaybackStarted disables them and
    // the recording's OBD data event enables them.
    if (!playing) {
      if (active) {
        EnableObdLegends();
      } else {
        DisableObdLegends();
      }
    }
    if (active) {
      EnableObdControls();
    } else {
      DisableObdDataControls();
    }
  } else {
    DisableObdLegends();
    DisableObdDataControls();
  }
  SetLegendsEnabled(kGroupNdr4, Has(model_, kParAdaptation3DOn));
}

// Enables everything first and then takes back the exceptions, so the order of the steps must
// stay.
void TGuiAutoAdaptacja::EnableObdControls() {
  EnableAll(obd_data_controls_, true);
  EnableAll(adaptation_controls_, true);
  // ThresholdLocked is true only when the edit exists, so the pointer needs no further test.
  if (ThresholdLocked()) RxSpinEditProgWlaczeniaAdaptacjiOBD->SetEnabled(false);
  // Without loop information the items that need it go grey, and so do all the adaptation controls
  // enabled just above. The OBD data controls stay enabled.
  if (Is(obd_no_loop_info_, 1.0)) {
    for (int index : kLegendsWithoutLoopInfo) {
      if (TLegendaWykresu* legend = GetLegend(index)) legend->SetEnabled(false);
    }
    EnableAll(adaptation_controls_, false);
  }
}

// Judges by the parameter that ShowRowsOffered gave the edit, so the answer is meaningful only
// after that has run.
bool TGuiAutoAdaptacja::ThresholdLocked() const {
  return RxSpinEditProgWlaczeniaAdaptacjiOBD &&
         RxSpinEditProgWlaczeniaAdaptacjiOBD->GetParameterNumber() == kParObdThresholdLocked;
}

// The adaptation controls are not touched and keep the state they last had.
void TGuiAutoAdaptacja::DisableObdDataControls() {
  EnableAll(obd_data_controls_, false);
}

// ----------------------------------------------------------------- playback

void TGuiAutoAdaptacja::OnPlaybackStarted() {
  // Set before UpdateSwitchEnabling, which counts playback as writable and so enables the on/off
  // box even with no connection.
  playback_ = true;
  mode_shown_ = kModeUndetermined;
  DisableObdLegends();
  DisableObdDataControls();
  UpdateSwitchEnabling();
  if (form_) form_->Hide();
}

void TGuiAutoAdaptacja::OnPlaybackObdData() {
  auto_shown_ = true;
  remembered_visibility_ = form_ && form_->isVisible();
  if (form_) form_->Show();
  // From here on SetVirtualVexo ignores the model it is given, until RestoreVisibility clears the
  // flag.
  showing_playback_obd_ = true;
}

void TGuiAutoAdaptacja::OnPlaybackEnded() {
  // Cleared before UpdateSwitchEnabling, so that the on/off box again depends on the connection
  // alone.
  playback_ = false;
  mode_shown_ = kModeUndetermined;
  RestoreVisibility();
  UpdateEnabling();
  UpdateSwitchEnabling();
}

// Clears showing_playback_obd_, so the next SetVirtualVexo binds its argument again. The window is
// hidden only if it was not visible when the recording's OBD data arrived.
void TGuiAutoAdaptacja::RestoreVisibility() {
  showing_playback_obd_ = false;
  auto_shown_ = false;
  if (form_ && !remembered_visibility_) form_->Hide();
}

// ----------------------------------------------------------------- settings

void TGuiAutoAdaptacja::LoadSettings(vexo::IniFile& ini) {
  const QString section = QString::fromLatin1(kSettingsSection);
  bool placed = false;
  if (form_) {
    // Both coordinates must be stored for the saved place to count; with only one the window is
    // centred on the screen.
    placed = ini.ValueExists(section, QStringLiteral("Left")) && ini.ValueExists(section, QStringLiteral("Top"));
    form_->SetPosition(placed ? vcl::FormPosition::Designed : vcl::FormPosition::ScreenCenter);
    form_->SetLeft(ini.ReadInteger(section, QStringLiteral("Left"), form_->GetLeft()));
    form_->SetTop(ini.ReadInteger(section, QStringLiteral("Top"), form_->GetTop()));
    int width = std::min(kMaxClientSize, ini.ReadInteger(section, QStringLiteral("ClientWidth"), kMaxClientSize));
    // The window's width limits are those of the panel that fills it.
    if (PanelWithConstraints) {
      const vcl::SizeConstraints& limits = PanelWithConstraints->GetConstraints();
      // A maximum of 0 means no limit. The minimum is applied last and so wins: with limits of 165
      // and 450, a stored width of 1000 becomes 450 and one of 100 becomes 165.
      if (limits.max_width > 0) width = std::min(width, limits.max_width);
      width = std::max(width, limits.min_width);
    }
    form_->SetClientWidth(width);
    form_->SetClientHeight(
        std::min(kMaxClientSize, ini.ReadInteger(section, QStringLiteral("ClientHeight"), kMaxClientSize)));
  }
  // Has the last word on the height: it replaces the client height just read with the sum of the
  // visible groups, and KeepWithinScreen then works with that final size.
  UpdateHeight();
  // A place saved on another screen, or before the display's scaling
  // changed, may lie partly or wholly off the screen now.
  if (form_ && placed) form_->KeepWithinScreen();
  for (QPointer<TLegendaWykresu>& legend : legends_) {
    if (legend) legend->LoadSettings(section, ini);
  }
}

// Writes the same section and keys that LoadSettings reads, so a key changed here must be changed
// there too. Without a window only the legend items are saved.
void TGuiAutoAdaptacja::SaveSettings(vexo::IniFile& ini) {
  const QString section = QString::fromLatin1(kSettingsSection);
  if (form_) {
    ini.WriteInteger(section, QStringLiteral("Left"), form_->GetLeft());
    ini.WriteInteger(section, QStringLiteral("Top"), form_->GetTop());
    ini.WriteInteger(section, QStringLiteral("ClientWidth"), form_->GetClientWidth());
    ini.WriteInteger(section, QStringLiteral("ClientHeight"), form_->GetClientHeight());
  }
  for (QPointer<TLegendaWykresu>& legend : legends_) {
    if (legend) legend->SaveSettings(section, ini);
  }
}
