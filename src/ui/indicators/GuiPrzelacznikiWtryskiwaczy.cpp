/*
 * Drives a row of up to eight injector icons from three scalar parameters of the connected model.
 * A timer steps a small state machine, and each change of state swaps the icons' first picture and
 * restyles the group caption. Visibility is worked out separately, from the cylinder count and
 * from whether the oscilloscope is playing a file. SetOscyloskop has to come before
 * SetVirtualVexo, because the latter subscribes to the playback events and starts the timer.
 */
#include "ui/indicators/GuiPrzelacznikiWtryskiwaczy.h"

#include "core/foundation/ImprovedVCLTimer.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoImageSwitch.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Panel.h"

namespace {

constexpr int kParIloscCylindrow = 102;  // "Par_Silnik_IloscCylindrow"
constexpr int kParPodgrzewacz = 225;     // "Par_Wtrysk_PodgrzewaczWtrGazowych_Pracuje"
constexpr int kParOproznianie = 1340;    // "Par_Reduktor_TrwaOproznianieCisnieniaGazu"

// A missing parameter counts as off, so callers need no null check of their own.
bool On(const TAVirtualVexoScalarParam* param) {
  return param && param->GetFirstValue() == 1.0;
}

// What each display state shows: the caption's key, boldness and colour.
struct Wyglad {
  const char* key;
  bool bold;
  vcl::TColor colour;
};
// Indexed by the Stan value, so the rows must keep the order of that enum.
constexpr Wyglad kWyglad[] = {
    {"650", false, vcl::clWindowText},
    {"651", true, vcl::clRed},
    {"652", true, vcl::clBlue},
};

}  // namespace

boost::shared_ptr<TGuiPrzelacznikiWtryskiwaczy>& GuiPrzelacznikiWtryskiwaczy() {
  static boost::shared_ptr<TGuiPrzelacznikiWtryskiwaczy> instance;
  return instance;
}

TGuiPrzelacznikiWtryskiwaczy::TGuiPrzelacznikiWtryskiwaczy() : timer_(std::make_unique<TImprovedVCLTimer>()) {
  timer_->SetEnabled(false);
  timer_->SetInterval(kStepMs);
  timer_->OnTimer = TNotifyEvent(this, &TGuiPrzelacznikiWtryskiwaczy::OnTimer);
}

// The playback handlers point at this object, so they are removed before anything else is torn
// down.
TGuiPrzelacznikiWtryskiwaczy::~TGuiPrzelacznikiWtryskiwaczy() {
  SetOscyloskop(nullptr);
  timer_.reset();
  model_.reset();
}

void TGuiPrzelacznikiWtryskiwaczy::SetOscyloskop(TGuiOscyloskop* oscyloskop) {
  if (oscyloskop_) {
    oscyloskop_->EventsStartOdtwarzania.RemoveSimpleEvent(
        TSimpleEvent(this, &TGuiPrzelacznikiWtryskiwaczy::OnPlaybackStarted));
    oscyloskop_->EventsStopOdtwarzania.RemoveSimpleEvent(
        TSimpleEvent(this, &TGuiPrzelacznikiWtryskiwaczy::OnPlaybackEnded));
  }
  oscyloskop_ = oscyloskop;
}

void TGuiPrzelacznikiWtryskiwaczy::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  // These raw pointers were looked up in the previous model; clearing them first leaves nulls, not
  // stale pointers, when the new model is null.
  par225_ = nullptr;
  par102_ = nullptr;
  par1340_ = nullptr;
  if (model_) {
    model_->GetScalarParam(kParPodgrzewacz, par225_);
    model_->GetScalarParam(kParIloscCylindrow, par102_);
    model_->GetScalarParam(kParOproznianie, par1340_);
  }
  if (oscyloskop_) {
    oscyloskop_->EventsStartOdtwarzania.AddSimpleEvent(
        TSimpleEvent(this, &TGuiPrzelacznikiWtryskiwaczy::OnPlaybackStarted));
    oscyloskop_->EventsStopOdtwarzania.AddSimpleEvent(
        TSimpleEvent(this, &TGuiPrzelacznikiWtryskiwaczy::OnPlaybackEnded));
  }
  UpdateWidocznosc();
  timer_->SetEnabled(true);
  UpdateObrazki();
}

void TGuiPrzelacznikiWtryskiwaczy::Process() {
  timer_->Poll();
  if (par102_ && par102_->IsChanged()) UpdateWidocznosc();
}

// A count of 4 shows panels 0 to 3 and hides 4 to 7; playback or a missing parameter gives 0 and
// hides them all.
void TGuiPrzelacznikiWtryskiwaczy::UpdateWidocznosc() {
  const int n = odtwarzanie_ || !par102_ ? 0 : static_cast<int>(par102_->GetValue(0));
  for (int k = 0; k < kInjectors; ++k) {
    if (Panele[k]) Panele[k]->SetVisible(n >= k + 1);
  }
}

void TGuiPrzelacznikiWtryskiwaczy::OnPlaybackStarted() {
  odtwarzanie_ = 1;
  UpdateWidocznosc();
}

void TGuiPrzelacznikiWtryskiwaczy::OnPlaybackEnded() {
  odtwarzanie_ = 0;
  UpdateWidocznosc();
}

// Each tick moves at most one step. With the heater alone the states run 0, 1, 0, 1; with emptying
// alone 0, 2, 0, 2; with both 0, 1, 2, 0. The return to kNormalny is what makes the display blink,
// and it also ends the blinking once both parameters are off.
void TGuiPrzelacznikiWtryskiwaczy::OnTimer(void*) {
  std::uint8_t next = stan_;
  switch (stan_) {
    case kNormalny:
      if (On(par225_)) {
        next = kPodgrzewanie;
      } else if (On(par1340_)) {
        next = kOproznianie;
      }
      break;
    case kPodgrzewanie:
      next = On(par1340_) ? kOproznianie : kNormalny;
      break;
    default:
      next = kNormalny;
      break;
  }
  if (next == stan_) return;
  stan_ = next;
  UpdateObrazki();
}

void TGuiPrzelacznikiWtryskiwaczy::UpdateObrazki() {
  // Keeps the index inside kWyglad's three rows.
  const std::uint8_t stan = stan_ <= kOproznianie ? stan_ : static_cast<std::uint8_t>(kNormalny);
  QPixmap picture;
  // The template switches lend their pictures: the heater template supplies both the normal and
  // the heating one. If the template is missing, the icons get a null pixmap.
  if (stan == kNormalny && SwitchWtrPodgrzewanyWzor) picture = SwitchWtrPodgrzewanyWzor->GetValue1Picture();
  if (stan == kPodgrzewanie && SwitchWtrPodgrzewanyWzor) picture = SwitchWtrPodgrzewanyWzor->GetValue2Picture();
  if (stan == kOproznianie && SwitchWtrOproznianieWzor) picture = SwitchWtrOproznianieWzor->GetValue2Picture();
  for (TQZVexoImageSwitch* przelacznik : Przelaczniki) {
    if (przelacznik) przelacznik->SetValue1Picture(picture);
  }
  if (!GroupBoxAktyWtr) return;
  GroupBoxAktyWtr->SetCaptionTranslate(kWyglad[stan].key);
  vcl::Font font = GroupBoxAktyWtr->GetFont();
  font.SetBold(kWyglad[stan].bold);
  GroupBoxAktyWtr->SetFont(font);
  GroupBoxAktyWtr->SetFontColor(kWyglad[stan].colour);
}
