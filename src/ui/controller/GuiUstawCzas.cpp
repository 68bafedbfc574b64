/*
 * Turns a chosen distance and a typed speed into hours, minutes and seconds of gas working time
 * and stores them through the model's parameters. The setters bind controls, labels and model, and
 * work that needs a null one is skipped. Key releases and list selections run Recalculate, which
 * fills the shared hours_, minutes_, seconds_ and enabled_ and redraws the labels. The set button
 * recalculates once more, writes those fields to the parameters and closes the form.
 */
#include "ui/controller/GuiUstawCzas.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/foundation/ControlsChanger.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Label.h"

namespace {

constexpr int kParGasTime = 601;      // "Par_Sterownik_CzasPracyGaz - format HHMMSS"
constexpr int kParServiceTime = 604;  // "Par_Sterownik_CzasPrzegladu - format HHMMSS"
constexpr int kParServiceOn = 630;    // "Par_Sterownik_CzasPrzegladu_Wlaczony"

// Values of the working-time parameters.
constexpr unsigned kTotal = 0;
constexpr unsigned kSeconds = 1;
constexpr unsigned kMinutes = 2;
constexpr unsigned kHours = 3;

constexpr std::int64_t kSecondsPerHour = 3600;
// The controller counts its working time in an unsigned 32-bit number of
// seconds: a service time beyond it cannot be stored.
constexpr std::int64_t kLargestServiceSeconds = 0xFFFFFFFFLL;

// A whole number in decimal digits (an optional sign, nothing else).
bool WholeNumber(const QString& text, std::int64_t& value) {
  // Empty, fractional and out-of-range text all fail here: "12.5" returns false and leaves 0 in
  // value, while " 60 " gives 60.
  bool ok = false;
  value = text.trimmed().toLongLong(&ok);
  return ok;
}

// Setting the key to 0 discards it, as is usual for VCL key-press handlers.
void DigitsOnly(char& key) {
  if ((key >= '0' && key <= '9') || key == vcl::key::kBack) return;
  key = 0;
}

}  // namespace

void TGuiUstawCzas::SetControls(vcl::Form* form, vcl::ComboBox* combo, vcl::Button* button, vcl::Edit* kilometres) {
  form_ = form;
  combo_ = combo;
  kilometres_ = kilometres;
  if (form_) form_->SetOnShow(vcl::NotifyEvent(this, &TGuiUstawCzas::OnFormShow));
  if (combo_) {
    combo_->SetOnKeyPress(vcl::KeyPressEvent(this, &TGuiUstawCzas::OnComboKeyPress));
    combo_->SetOnKeyUp(vcl::KeyEvent(this, &TGuiUstawCzas::OnKeyUp));
    combo_->SetOnSelect(vcl::NotifyEvent(this, &TGuiUstawCzas::OnSelect));
  }
  if (kilometres_) {
    kilometres_->SetOnKeyPress(vcl::KeyPressEvent(this, &TGuiUstawCzas::OnEditKeyPress));
    kilometres_->SetOnKeyUp(vcl::KeyEvent(this, &TGuiUstawCzas::OnKeyUp));
  }
  // The button is needed only to attach the click handler, so no member keeps it.
  if (button) {
    TVCLControlsChanger changer;
    changer.AddControl(button);
    changer.SetOnClick(TNotifyEvent(this, &TGuiUstawCzas::OnSetClick));
  }
}

void TGuiUstawCzas::SetTimeLabels(vcl::Label* hours, vcl::Label* minutes, vcl::Label* seconds) {
  label_hours_ = hours;
  label_minutes_ = minutes;
  label_seconds_ = seconds;
}

// Call it after SetControls: the list is filled only if combo_ is already set.
void TGuiUstawCzas::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  // Recalculate recognises this entry by comparing texts, so the member must hold the same string
  // that goes into the list.
  no_interval_ = TranslateKey("1202");
  if (combo_) {
    combo_->ClearItems();
    combo_->AddItem(vexo::ToQString(no_interval_));
    for (const char* distance : kDistances) combo_->AddItem(distance);
    combo_->SetItemIndex(0);
  }
  // Cleared first, so that with a null model none of them still points into the previous one.
  gas_time_ = service_time_ = service_on_ = nullptr;
  if (model_) {
    model_->GetScalarParam(kParGasTime, gas_time_);
    model_->GetScalarParam(kParServiceTime, service_time_);
    model_->GetScalarParam(kParServiceOn, service_on_);
  }
}

void TGuiUstawCzas::ShowDialog() {
  if (form_) form_->ShowModal();
}

void TGuiUstawCzas::Clear() {
  hours_ = minutes_ = seconds_ = 0;
  enabled_ = 0;
}

// Example: distance 1000, speed 64 and a gas time of 5400 s give 1000 / 64 * 3600 = 56250 s extra,
// 61650 s in total, shown as 17 H, 7 M, 30 S.
void TGuiUstawCzas::Recalculate() {
  if (!kilometres_ || !combo_) return;
  // A speed that is no whole number (pasted text) counts as no speed yet:
  // nothing changes until the installer gives one.
  std::int64_t perHour = 0;
  if (kilometres_->GetText().isEmpty() || !WholeNumber(kilometres_->GetText(), perHour)) return;

  const QString distanceText = combo_->GetText();
  if (distanceText.isEmpty() || distanceText == vexo::ToQString(no_interval_)) {
    Clear();
  } else {
    bool ok = false;
    const double distance = distanceText.trimmed().toDouble(&ok);
    const double extra =
        ok && perHour != 0 ? std::trunc(distance / static_cast<double>(perHour) * kSecondsPerHour) : 0.0;
    // Input that gives no usable time puts the list back on its first entry, so that it agrees
    // with the cleared fields.
    if (!ok || perHour == 0 || !std::isfinite(extra)) {
      combo_->SetItemIndex(0);
      Clear();
    } else {
      const double gasSeconds = gas_time_ ? gas_time_->GetValue(kTotal) : 0.0;
      // Clamped while still a double, so the conversion to an integer cannot overflow. The upper
      // limit of 4294967295 s comes out as 1193046 h 28 min 15 s.
      const double sum = std::clamp(std::trunc(gasSeconds + extra), 0.0, static_cast<double>(kLargestServiceSeconds));
      const auto total = static_cast<std::int64_t>(sum);
      hours_ = total / kSecondsPerHour;
      minutes_ = (total - hours_ * kSecondsPerHour) / 60;
      seconds_ = total - hours_ * kSecondsPerHour - minutes_ * 60;
      enabled_ = 1;
    }
  }
  ShowTime();
}

void TGuiUstawCzas::ShowTime() {
  // Only when all three parts are zero are the numbers left out. A time of 5 minutes still reads
  // "0 H", "5 M", "0 S".
  const bool none = hours_ == 0 && minutes_ == 0 && seconds_ == 0;
  auto show = [none](vcl::Label* label, std::int64_t value, const char* unit) {
    if (!label) return;
    label->SetCaption((none ? QString() : QString::number(value)) + " " + unit);
  };
  show(label_hours_, hours_, "H");
  show(label_minutes_, minutes_, "M");
  show(label_seconds_, seconds_, "S");
}

void TGuiUstawCzas::OnSetClick(void*) {
  // Run again so that the texts present at the click count, even if no key release or selection
  // followed the last change.
  Recalculate();
  if (service_time_) {
    // Recalculate kept the total within the counter, so the hours are
    // within what the parameter holds.
    service_time_->SetValue(kHours, static_cast<double>(hours_));
    service_time_->SetValue(kMinutes, static_cast<double>(minutes_));
    service_time_->SetValue(kSeconds, static_cast<double>(seconds_));
  }
  if (service_on_) service_on_->SetFirstValue(enabled_ == 1 ? 1.0 : 0.0);
  if (form_) form_->Close();
}

void TGuiUstawCzas::OnFormShow(QObject*) {
  if (combo_) combo_->SetItemIndex(0);
  if (label_hours_) label_hours_->SetCaption("--- H");
  if (label_minutes_) label_minutes_->SetCaption("--- M");
  if (label_seconds_) label_seconds_->SetCaption("--- S");
}

void TGuiUstawCzas::OnEditKeyPress(QObject*, char& key) {
  DigitsOnly(key);
}

void TGuiUstawCzas::OnComboKeyPress(QObject*, char& key) {
  std::int64_t perHour = 0;
  // Typing a distance empties a speed that does not parse, so leftover pasted text does not stay
  // in the field.
  if (kilometres_ && !WholeNumber(kilometres_->GetText(), perHour)) kilometres_->SetText(QString());
  DigitsOnly(key);
}

// Key release is used because the control's text already contains the typed character by then; at
// key press it does not.
void TGuiUstawCzas::OnKeyUp(QObject*, int&, vcl::ShiftState) {
  Recalculate();
}

void TGuiUstawCzas::OnSelect(QObject*) {
  Recalculate();
}
