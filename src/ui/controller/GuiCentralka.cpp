/*
 * Drives the switch's fuel LED and level LEDs from three model parameters: ignition, gas valve and
 * automatic mode. Process turns their values into a steady colour or a running blink timer, and
 * the timer's handler then toggles the LED. The public control pointers must be filled in before
 * the first SetVirtualVexo, because the handlers are attached only in that call.
 */
#include "ui/controller/GuiCentralka.h"

#include "core/foundation/TimerScheduler.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/LogicParams.h"
#include "ui/components/QZVexoImage.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Shape.h"

namespace {

using vexo::logic2::kParGasValveOpen;  // "Par_ZaworLPG_Otwarty"
using vexo::logic2::kParIgnitionOn;    // "Par_Stacyjka_Przekrecona"
constexpr int kParAutomatic = 1312;    // "Par_ZaworLPG_PracaAutomatyczna"

// The level LEDs' switch values: following the level, and dark (the
// reserve LED lit, the others out) while the car cannot run on gas.
constexpr double kFollowLevel[TGuiCentralka::kLedCount] = {0.5, 0.5, 1.5, 2.5, 3.5};
// -99 and 99 lie far outside the 0.5 to 3.5 used above, on opposite sides for the reserve LED and
// the rest.
constexpr double kLevelDark[TGuiCentralka::kLedCount] = {-99, 99, 99, 99, 99};

}  // namespace

TGuiCentralka::TGuiCentralka() : blink_timer_(vexo::CreateTimer(TNotifyEvent(this, &TGuiCentralka::OnBlinkTimer))) {
  blink_timer_->SetInterval(kBlinkIntervalMs);
  blink_timer_->SetEnabled(false);
}

TGuiCentralka::~TGuiCentralka() = default;

void TGuiCentralka::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  if (!handlers_installed_) {
    handlers_installed_ = true;
    for (TQZVexoImage* led : leds) {
      if (led) led->SetOnClick(vcl::NotifyEvent(this, &TGuiCentralka::OnLedClick));
    }
    if (button) button->SetOnMouseDown(vcl::MouseEvent(this, &TGuiCentralka::OnPrzyciskMouseDown));
    if (button_label) button_label->SetOnMouseDown(vcl::MouseEvent(this, &TGuiCentralka::OnPrzyciskMouseDown));
  }
  // The parameter pointers belong to the model being replaced, so they are cleared before the new
  // lookup; if one is not found, Process does nothing.
  model_ = std::move(model);
  ignition_ = valve_ = automatic_ = nullptr;
  if (model_) {
    model_->GetScalarParam(kParIgnitionOn, ignition_);
    model_->GetScalarParam(kParGasValveOpen, valve_);
    model_->GetScalarParam(kParAutomatic, automatic_);
  }
  if (button) button->SetHint(vexo::ToQString(TranslateKey("1600_H")));
}

void TGuiCentralka::Process() {
  if (!ignition_ || !valve_ || !automatic_) return;
  if (!ignition_->IsChanged() && !valve_->IsChanged() && !automatic_->IsChanged()) return;
  const double i = ignition_->GetFirstValue();
  const double v = valve_->GetFirstValue();
  const double a = automatic_->GetFirstValue();

  // The timer has to stop as well, or its next tick would turn the black LED green again.
  auto dark = [this] {
    blink_timer_->SetEnabled(false);
    if (fuel_led) fuel_led->SetBrushColor(vcl::clBlack);
  };
  if (i == 0) {
    dark();
  } else if (i == 1 && v == 0) {
    if (a == 0) dark();
    // Only starts the timer; the LED keeps its colour until the first tick, then changes every 500
    // ms.
    if (a == 1) blink_timer_->SetEnabled(true);
  } else if (i == 1 && v == 1) {
    blink_timer_->SetEnabled(false);
    if (fuel_led) fuel_led->SetBrushColor(vcl::clGreen);
  }

  // Ignition on, valve 0 and automatic 1 still follows the level: the fuel LED blinks while the
  // level LEDs stay in use.
  const bool levelDark = i == 0 || (v == 0 && a == 0);
  const double* switchValues = levelDark ? kLevelDark : kFollowLevel;
  for (int n = 0; n < kLedCount; ++n) {
    if (leds[n]) leds[n]->SetSwitchValue(switchValues[n]);
  }
}

void TGuiCentralka::OnBlinkTimer(void*) {
  // Without a connection the LED freezes in its last colour, though the timer keeps running.
  if (!model_ || !model_->IsConnected() || !fuel_led) return;
  fuel_led->SetBrushColor(fuel_led->GetBrushColor() == vcl::clBlack ? vcl::clGreen : vcl::clBlack);
}

void TGuiCentralka::OnPrzyciskMouseDown(QObject*, vcl::MouseButton, vcl::ShiftState, int, int) {
  if (!valve_) return;
  // A value of 1 becomes 0 and anything else becomes 1. The LEDs are left to Process.
  valve_->SetFirstValue(valve_->GetFirstValue() == 1 ? 0.0 : 1.0);
}

void TGuiCentralka::OnLedClick(QObject*) {
  if (show_led_thresholds_) show_led_thresholds_();
}
