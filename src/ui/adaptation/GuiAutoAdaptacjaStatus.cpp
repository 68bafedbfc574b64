/*
 * Turns the bound parameters' changes into what the window shows, and decides when a warning may
 * interrupt the user. Process polls the parameters on each tick and repaints the status line,
 * lamps and values; later steps may overwrite earlier ones, so their order decides what stays
 * visible. Most warnings are not raised where their cause is found: the handlers and checks set a
 * pending flag, and Process shows the message on a tick when no dialog box is open. The one-shot
 * flags keep a warning from repeating until a new connection, or in one case a new lambda kind,
 * arms it again.
 */
#include "ui/adaptation/GuiAutoAdaptacja.h"

// The per-tick side of the controller: status line, lamps, deviation value, the window's automatic showing and the
// one-shot warnings.

#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/Par3DMap.h"
#include "ui/adaptation/AdaptationParams.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/autocalibration/FormMsgBoxMapaNieZebrana.h"
#include "ui/autocalibration/PetrolMapKeys.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Shape.h"

using namespace vexo::adaptation;

namespace {

// Space between the NDR4 trim label and the loop lamp.
constexpr int kLampLabelGap = 10;

// The status line's texts.
constexpr const char* kKeyObdActive = "1925_1";
// Also the text for ignition off and for parameter 682 reading 1, not only for an OBD link that
// has ended.
constexpr const char* kKeyObdInactive = "1925_2";
constexpr const char* kKeyObdConnecting = "1925_3";
// The OBD loop row's texts.
constexpr const char* kKeyOpenLoop = "1930_1";
constexpr const char* kKeyClosedLoop = "1930_2";
// The one-shot warnings and notices.
constexpr const char* kKeyNoLoopInformation = "1931";
// The members pending_1826_ and pending_1828_ carry the numbers of these two keys.
constexpr const char* kKeyLambdaThresholdZero = "1826";
constexpr const char* kKeyLambdaKindWithoutThreshold = "1828";

}  // namespace

// ------------------------------------------------------------------ status

void TGuiAutoAdaptacja::SetPetrolMapBox(TFormMsgBoxMapaNieZebrana* box) {
  // Held through a QPointer, so a box destroyed elsewhere reads as null here and the later checks
  // skip it.
  petrol_map_box_ = box;
}

// Before the application's dialog box exists this reads as closed, so pending flags are still
// consumed then.
bool TGuiAutoAdaptacja::BoxOpen() const {
  return DialogBox && DialogBox->IsShowing();
}

bool TGuiAutoAdaptacja::Connected() const {
  return model_ && model_->IsConnected();
}

// Without a dialog box the message is dropped, not kept: the callers have already cleared or set
// their flag.
void TGuiAutoAdaptacja::ShowMessage(std::uint8_t type, const char* key) {
  if (DialogBox) DialogBox->Show(type, TranslateKey(key), 0);
}

void TGuiAutoAdaptacja::SetNewFrameLamp(vcl::TColor color) {
  if (ShapeOBDNowaRamka) ShapeOBDNowaRamka->SetBrushColor(color);
}

void TGuiAutoAdaptacja::SetStatus(const char* key) {
  if (LabelStatus) LabelStatus->SetCaption(vexo::ToQString(TranslateKey(key)));
}

void TGuiAutoAdaptacja::Process() {
  // The link may have come or gone since the last tick.
  UpdateSwitchEnabling();
  // Taken once because the enabling, loop lamp, status, and mode steps below must all act on the
  // same answer within a tick.
  const bool obd_active_changed = Changed(obd_active_);
  if (obd_active_changed) UpdateEnabling();
  if (Changed(ndr4_adaptation_)) UpdateEnabling();

  if (Changed(obd_new_frame_)) {
    // Remembered beyond this tick, since OnCycleBlink toggles the lamp only while it is set. A
    // drop to 0 stops the blinking and leaves the lamp in the background colour.
    blink_on_ = Is(obd_new_frame_, 1.0);
    SetNewFrameLamp(blink_on_ ? kRed : background_);
  }
  // The loop lamp depends on the link as well as on the loop flag, so a change of either one
  // redraws it.
  if (obd_open_loop_ && (Changed(obd_open_loop_) || obd_active_changed)) UpdateObdLoopLamp();
  if (obd_active_changed) {
    if (Is(obd_active_, 1.0)) {
      if (playback_) SetNewFrameLamp(kRed);
    } else {
      SetNewFrameLamp(background_);
      SetStatus(kKeyObdInactive);
    }
  }
  // Tests the value and not its change, so a link already active when the flag was cleared still
  // brings the window up. After that the user may close it, and it stays closed until OnConnected
  // clears the flag.
  if (!auto_shown_ && Is(obd_active_, 1.0)) {
    if (form_) form_->Show();
    auto_shown_ = true;
  }
  // Runs after the window is shown and settles the lamp: background for a live link, where the
  // new-frame parameter drives it, and steady red during playback.
  if (obd_active_changed && Is(obd_active_, 1.0)) {
    SetNewFrameLamp(background_);
    SetStatus(kKeyObdActive);
    if (playback_) SetNewFrameLamp(kRed);
  }
  // Follows the active-link steps so that it can override them. Yellow needs both 683 and 1300 at
  // 1; with the ignition at 0 the line goes back to inactive even if 683 still reads 1.
  if (obd_connecting_ && (Changed(obd_connecting_) || Changed(ignition_))) {
    if (Is(obd_connecting_, 1.0) && Is(ignition_, 1.0)) {
      SetNewFrameLamp(kYellow);
      SetStatus(kKeyObdConnecting);
    }
    if (Is(ignition_, 0.0)) {
      SetNewFrameLamp(background_);
      SetStatus(kKeyObdInactive);
    }
  }
  // Placed after the connecting step, so when both change in one tick the yellow lamp gives way to
  // inactive.
  if (Changed(obd_impossible_) && Is(obd_impossible_, 1.0)) {
    SetNewFrameLamp(background_);
    SetStatus(kKeyObdInactive);
  }
  if (Connected()) {
    if (!loop_info_warning_done_ && Changed(obd_no_loop_info_) && Is(obd_no_loop_info_, 1.0) && !BoxOpen()) {
      // Set before the box is shown, so a tick that runs while the box is up cannot raise the
      // warning again.
      loop_info_warning_done_ = true;
      UpdateEnabling();
      ShowMessage(TDialogBox::kWarning, kKeyNoLoopInformation);
    }
  } else {
    // The warning waits for the next connection.
    loop_info_warning_done_ = true;
  }
  if (Changed(ndr4_adaptation_)) UpdateMode();
  if (Changed(obd_adaptation_)) UpdateMode();
  if (obd_active_changed) UpdateMode();

  if (Changed(petrol_map_) && ShapeStanZebraniaMapy) {
    vcl::TColor state = vcl::clBtnFace;
    // Both flags give green, fitting alone gives yellow, and without fitting the lamp keeps the
    // button-face colour even if the second flag is set.
    if (petrol_map_->IsFittingEnabled() && petrol_map_->IsSecondFlagSet()) {
      state = kGreen;
    } else if (petrol_map_->IsFittingEnabled()) {
      state = kYellow;
    }
    ShapeStanZebraniaMapy->SetBrushColor(state);
  }
  // The validity flag is watched too, because the caption must switch between the number and
  // dashes even when the deviation itself stands still.
  if (ndr4_deviation_ && ndr4_deviation_valid_ && (Changed(ndr4_deviation_) || Changed(ndr4_deviation_valid_)) &&
      LabelValueIOdchylkaNDR4) {
    if (Is(ndr4_deviation_valid_, 1.0)) {
      LabelValueIOdchylkaNDR4->SetCaption(vcl::FormatWithSeparator(ndr4_deviation_->GetFirstValue(), "0.0"));
    } else {
      LabelValueIOdchylkaNDR4->SetCaption(QStringLiteral("--"));
    }
  }
  if (Changed(ndr4_open_loop_)) UpdateNdr4LoopLamp();
  if (Changed(waiting_for_warm_up_)) UpdateNdr4LoopLamp();

  // Catches a kind and a switch that arrive in the same tick after connecting. OnNdr4SwitchedOn
  // sets the same done flag, so the notice is not queued again from here.
  if (!lambda_kind_check_done_ && Changed(lambda_kind_) && Changed(ndr4_adaptation_) &&
      Exactly(lambda_kind_, kLambdaKindNarrowbandSensorless) && Exactly(ndr4_adaptation_, 1.0)) {
    lambda_kind_check_done_ = true;
    pending_1828_ = true;
  }
  // The pending messages are taken in the order 1826, 1828, 1892, and each tests for an open box
  // anew, so one that opens here holds back those after it until a later tick.
  if (!BoxOpen() && pending_1826_) {
    pending_1826_ = false;
    ShowMessage(TDialogBox::kWarning, kKeyLambdaThresholdZero);
  }
  if (!BoxOpen() && pending_1828_) {
    pending_1828_ = false;
    // The flag is already cleared, so a notice whose connection has gone is discarded instead of
    // appearing on the next one.
    if (Connected()) ShowMessage(TDialogBox::kInformation, kKeyLambdaKindWithoutThreshold);
  }
  // Comes after the 1826 step, so a warning queued by this check is shown on the next tick at the
  // earliest. For example, a threshold of 0 with 1232 at 1 sets the flag in one tick and opens the
  // box in the following one.
  if (!BoxOpen() && lambda_kind_ && ndr4_adaptation_ && lambda_threshold_ &&
      (Changed(lambda_kind_) || pending_1826_ || Changed(lambda_threshold_))) {
    pending_1826_ = false;
    if (Connected()) CheckLambdaThreshold();
  }
  if (!BoxOpen() && pending_1892_) {
    pending_1892_ = false;
    if (Connected() && petrol_map_box_)
      petrol_map_box_->ShowText(vexo::ToQString(TranslateKey(vexo::petrol_map_keys::kKeyAdaptationNeedsMap)));
  }
}

void TGuiAutoAdaptacja::OnCycleBlink() {
  if (!blink_on_ || !ShapeOBDNowaRamka) return;
  // The lamp's own colour serves as the blink state: red turns to background and anything else,
  // yellow included, turns to red. Two calls make one full blink.
  SetNewFrameLamp(ShapeOBDNowaRamka->GetBrushColor() == kRed ? background_ : kRed);
}

void TGuiAutoAdaptacja::UpdateObdLoopLamp() {
  if (!obd_open_loop_ || !obd_active_) return;
  // An inactive link counts as an open loop, whatever 686 last read.
  if (Is(obd_open_loop_, 1.0) || Is(obd_active_, 0.0)) {
    if (ShapeOBDPetlaOtwarta) ShapeOBDPetlaOtwarta->SetBrushColor(background_);
    if (LabelOfShapeOBDPetlaOtwarta) LabelOfShapeOBDPetlaOtwarta->SetCaption(QStringLiteral("OL"));
    if (LabelOBDPetlaOtwarta) LabelOBDPetlaOtwarta->SetCaption(vexo::ToQString(TranslateKey(kKeyOpenLoop)));
  } else {
    // The lamp borrows the colour of the chart's closed-loop legend item, so the two match. If
    // that item is gone, the colour stays as it was and only the texts change.
    TLegendaWykresu* closed_loop = GetLegend(kLegendClosedLoop);
    if (ShapeOBDPetlaOtwarta && closed_loop) ShapeOBDPetlaOtwarta->SetBrushColor(closed_loop->GetColor());
    if (LabelOfShapeOBDPetlaOtwarta) LabelOfShapeOBDPetlaOtwarta->SetCaption(QStringLiteral("CL"));
    if (LabelOBDPetlaOtwarta) LabelOBDPetlaOtwarta->SetCaption(vexo::ToQString(TranslateKey(kKeyClosedLoop)));
  }
}

void TGuiAutoAdaptacja::UpdateNdr4LoopLamp() {
  if (ndr4_open_loop_) {
    ShowIf(ShapeNDR4PetlaOtwarta, true);
    ShowIf(LabelOfShapeNDR4PetlaOtwarta, true);
    if (LabelOfShapeNDR4PetlaOtwarta) LabelOfShapeNDR4PetlaOtwarta->SetShowHint(true);
    const bool open_loop = Exactly(ndr4_open_loop_, 1.0);
    if (LabelOfShapeNDR4PetlaOtwarta) LabelOfShapeNDR4PetlaOtwarta->SetCaption(open_loop ? "M2" : "M1");
    if (ShapeNDR4PetlaOtwarta) ShapeNDR4PetlaOtwarta->SetBrushColor(open_loop ? background_ : kNdr4LampColor);
  } else {
    ShowIf(ShapeNDR4PetlaOtwarta, false);
    ShowIf(LabelOfShapeNDR4PetlaOtwarta, false);
  }
  if (LabelSTFT_NDR4 && ShapeNDR4PetlaOtwarta) {
    // Recomputed from the label's current width so its right edge keeps the gap. With the lamp at
    // 200, a label 60 wide and an unscaled gap of 10, the label starts at 130.
    LabelSTFT_NDR4->SetLeft(ShapeNDR4PetlaOtwarta->GetLeft() - LabelSTFT_NDR4->GetWidth() - S(kLampLabelGap));
  }
  const bool warming_up = Exactly(waiting_for_warm_up_, 1.0);
  EnableIf(LabelSTFT_NDR4, !warming_up);
  EnableIf(LabelOfShapeNDR4PetlaOtwarta, !warming_up);
  ShowIf(LabelRozgrzewanieSilnika, warming_up);
}

// Arms the one-shot steps for the new connection. The lambda checks start out marked as done, so
// they queue nothing before this has run.
void TGuiAutoAdaptacja::OnConnected(void*) {
  auto_shown_ = false;
  loop_info_warning_done_ = false;
  lambda_threshold_evaluated_ = false;
  lambda_kind_check_done_ = false;
}

void TGuiAutoAdaptacja::OnConnectedNotices() {
  assistant_on_notice_done_ = false;
  assistant_off_notice_done_ = false;
}

// Only observes the change: neither the permission nor the new value is altered. Each direction,
// on and off, is announced once until OnConnectedNotices clears its flag.
void TGuiAutoAdaptacja::OnAssistantValueSet(bool&, double& new_value) {
  if (!Is(ndr4_adaptation_, 1.0)) return;
  if (new_value == 1.0) {
    if (!assistant_on_notice_done_) {
      assistant_on_notice_done_ = true;
      // The box says nothing about a map collected whole.
      if (petrol_map_box_) petrol_map_box_->ShowStanMapy();
    }
  } else if (!assistant_off_notice_done_) {
    assistant_off_notice_done_ = true;
    ShowMessage(TDialogBox::kInformation, vexo::petrol_map_keys::kKeyAssistantSwitchedOff);
  }
}

// Also keeps the threshold edit's enabling in step with the lambda kind, so it is worth calling
// even when no warning can follow.
void TGuiAutoAdaptacja::CheckLambdaThreshold() {
  if (Exactly(lambda_kind_, kLambdaKindNarrowbandSensorless) || !lambda_threshold_) {
    EnableIf(EditProgMieszankiSondyLambda, false);
    return;
  }
  EnableIf(EditProgMieszankiSondyLambda, true);
  if (Exactly(lambda_threshold_, 0.0) && Exactly(ndr4_adaptation_, 1.0)) {
    if (Connected()) {
      // With a box open the flag stays clear, so a later call can still queue the warning. Without
      // a connection it is marked as done instead.
      if (!lambda_threshold_evaluated_ && !BoxOpen()) {
        lambda_threshold_evaluated_ = true;
        pending_1826_ = true;
      }
    } else {
      lambda_threshold_evaluated_ = true;
    }
  }
}

void TGuiAutoAdaptacja::OnLambdaKindSet() {
  // A new kind deserves a fresh evaluation, even within the same connection.
  lambda_threshold_evaluated_ = false;
  CheckLambdaThreshold();
}

void TGuiAutoAdaptacja::OnNdr4SwitchedOn() {
  if (!lambda_kind_ || !ndr4_adaptation_) return;
  if (Exactly(lambda_kind_, kLambdaKindNarrowbandSensorless) && Exactly(ndr4_adaptation_, 1.0)) {
    lambda_kind_check_done_ = true;
    pending_1828_ = true;
  }
  // Queued whatever the lambda kind is; Process shows it only if the model is connected and the
  // petrol-map box exists.
  pending_1892_ = true;
  CheckLambdaThreshold();
}
