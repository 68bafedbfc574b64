// The map chart's multiplier curve and its control points, and the fit of
// the collected maps.
#include <QString>
#include <algorithm>
#include <cmath>

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/charts/Chart3D.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/maps/KeyCodes.h"
#include "ui/maps/MapChartSupport.h"
#include "ui/maps/MapFit.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/Label.h"

using namespace vexo::map_chart;

namespace {

// Collected points whose x lies within this distance of zero are left out of both fits.
constexpr double kPointZeroTolerance = 0.0001;
constexpr double kNewPointOffsetMs = 1.0;
constexpr double kMiddleMs = 12.5;

}  // namespace

// Looks up the parameters behind the multiplier curve and loads what they already hold. A missing
// model or parameter leaves a null pointer, which the load and save paths for the points test for.
// Points 0 and 1 are fixed at the two ends, x = 0 and x = 25.5; points 2 to 11 take their
// positions from parameters 450 to 459.
void TGuiWykresMap::PodlaczMnoznik() {
  TAVirtualVexo* model = VirtualVexo.get();
  const auto scalar = [model](int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    if (!model || !model->GetScalarParam(number, param)) return static_cast<TAVirtualVexoScalarParam*>(nullptr);
    return param;
  };
  Par405 = scalar(405);
  PunktyMnoznika[0]->PlaceOnLine(0.0);
  PunktyMnoznika[1]->PlaceOnLine(25.5);
  TimerZapisuPunktowMnoznika.SetEnabled(false);
  for (int k = 0; k < 10; ++k) Par45x[k] = scalar(450 + k);
  Par1010 = scalar(1010);
  Par1051 = scalar(1051);
  // A model whose values arrived before this binding shows them now: else
  // the curve would stay flat until the controller changes it, and the
  // first edit would write that flat curve over the controller's.
  if (Par405) WczytajMnoznik();
  if (Par45x[0]) WczytajPunktyMnoznika();
  // Loading is not an edit, so a save left pending at this stage is cancelled. Otherwise the
  // values just read could be sent straight back.
  TimerZapisuMnoznika.SetEnabled(false);
  TimerZapisuPunktowMnoznika.SetEnabled(false);
  TimerZapisuMapyKorekcji.SetEnabled(false);
  OdswiezPunktyMnoznika();
  // Both flags start cleared, so the next change reported by the model is taken as foreign and
  // loaded.
  WlasnyZapisMnoznika = false;
  WlasnyZapisPunktowMnoznika = false;
}

// Copies the parameter into the line, one value per line sample. Par405 is dereferenced without a
// test, so it must be bound before the call.
void TGuiWykresMap::WczytajMnoznik() {
  std::vector<double> values(LiniaMnoznika->GetResolutionX());
  for (unsigned i = 0; i < values.size(); ++i) values[i] = Par405->GetValue(i);
  LiniaMnoznika->SetValues(values);
}

// Slot k of the parameters drives point k + 2, because the first two points are the fixed ends. A
// stored position of zero or less marks an unused slot, so 4.5 places the point at x = 4.5 while 0
// deactivates it. An existing selection is kept; without one, the active point nearest the middle
// is selected.
void TGuiWykresMap::WczytajPunktyMnoznika() {
  for (int k = 0; k < 10; ++k) {
    if (!Par45x[k]) continue;
    const double x = Par45x[k]->GetFirstValue();
    if (x > 0.0) {
      PunktyMnoznika[static_cast<std::size_t>(k) + 2]->PlaceOnLine(x);
    } else {
      PunktyMnoznika[static_cast<std::size_t>(k) + 2]->Deactivate();
    }
  }
  if (!AktywnyPunkt) AktywnyPunkt = LiniaMnoznika->FindNearestActivePoint(kMiddleMs);
}

// Reacts to parameter changes reported by the model. A change that follows this object's own save
// is not loaded again, so newer edits on screen are not overwritten by their own echo. The flag
// covers one reported change and is then cleared. In either case the pending save is dropped.
void TGuiWykresMap::OdswiezMnoznik() {
  if (Changed(Par405)) {
    if (!WlasnyZapisMnoznika) WczytajMnoznik();
    TimerZapisuMnoznika.SetEnabled(false);
    TimerZapisuMapyKorekcji.SetEnabled(false);
    WlasnyZapisMnoznika = false;
  }
  // The first point parameter stands for the whole group: a change seen on it reloads all ten
  // positions.
  if (Changed(Par45x[0])) {
    if (!WlasnyZapisPunktowMnoznika) WczytajPunktyMnoznika();
    TimerZapisuPunktowMnoznika.SetEnabled(false);
    WlasnyZapisPunktowMnoznika = false;
  }
}

// Switching the timer off before on restarts its interval, so a run of quick edits ends in one
// save after the last of them.
void TGuiWykresMap::RestartZapisuMnoznika() {
  TimerZapisuMnoznika.SetEnabled(false);
  TimerZapisuMnoznika.SetEnabled(true);
}

void TGuiWykresMap::RestartZapisuPunktowMnoznika() {
  TimerZapisuPunktowMnoznika.SetEnabled(false);
  TimerZapisuPunktowMnoznika.SetEnabled(true);
}

void TGuiWykresMap::ZapiszMnoznikTimer(void*) {
  ZapiszMnoznik();
}

void TGuiWykresMap::ZapiszPunktyMnoznikaTimer(void*) {
  ZapiszPunktyMnoznika();
}

// Stops the timer first, which makes each start of it good for one save. The own-save flag goes up
// before the values are written, so that OdswiezMnoznik finds it set when the change is reported.
void TGuiWykresMap::ZapiszMnoznik() {
  TimerZapisuMnoznika.SetEnabled(false);
  WlasnyZapisMnoznika = true;
  if (!Par405) return;
  for (unsigned i = 0; i < 256; ++i) Par405->SetValue(i, LiniaMnoznika->GetValue(i));
}

// Works like ZapiszMnoznik, but stores only the x of the ten free points. Their heights need no
// storage here, since loading puts each point back on the line by its x alone.
void TGuiWykresMap::ZapiszPunktyMnoznika() {
  TimerZapisuPunktowMnoznika.SetEnabled(false);
  WlasnyZapisPunktowMnoznika = true;
  for (int k = 0; k < 10; ++k) {
    if (Par45x[k]) Par45x[k]->SetValue(0, PunktyMnoznika[static_cast<std::size_t>(k) + 2]->GetX());
  }
}

void TGuiWykresMap::LiniaMnoznikaZmieniona() {
  if (!WykresMnoznik) return;
  const unsigned samples = LiniaMnoznika->GetResolutionX();
  // The series is rebuilt only when the sample count differs; otherwise the existing points are
  // moved in place by the loop below.
  if (WykresMnoznik->Count() != static_cast<int>(samples)) {
    WykresMnoznik->Clear();
    for (unsigned i = 0; i < samples; ++i) WykresMnoznik->Add(LiniaMnoznika->GetXOfIndex(i), 0, 0);
  }
  for (unsigned i = 0; i < samples; ++i) {
    WykresMnoznik->SetPoint(static_cast<int>(i), LiniaMnoznika->GetXOfIndex(i), LiniaMnoznika->GetValue(i), 0);
  }
  UstawEtykietyOsiZ();
  // The correction map's save timer is put back to its earlier state after the reference points
  // are set. Redrawing the curve therefore neither starts a save of that map nor cancels one
  // already waiting.
  const bool writing = TimerZapisuMapyKorekcji.GetEnabled();
  UstawPunktyOdniesienia();
  TimerZapisuMapyKorekcji.SetEnabled(writing);
}

void TGuiWykresMap::OdswiezPunktyMnoznikaEvent(void*) {
  OdswiezPunktyMnoznika();
}

// Redraws the point markers and the highlight of the selected one. Each marker keeps the same
// index as its entry in PunktyMnoznika, so inactive points are not removed but parked at x = -1,
// left of the line's start at 0.
void TGuiWykresMap::OdswiezPunktyMnoznika() {
  if (!WykresPunktyMnoznika || !WykresPunktMnoznikaAktywny) return;
  if (WykresPunktyMnoznika->Count() != kPunktyMnoznika) {
    WykresPunktyMnoznika->Clear();
    for (int i = 0; i < kPunktyMnoznika; ++i) WykresPunktyMnoznika->Add(-1, 0, 0);
  }
  for (int i = 0; i < kPunktyMnoznika; ++i) {
    const TLibPunktNaLinii& point = *PunktyMnoznika[static_cast<std::size_t>(i)];
    if (point.IsActive()) {
      WykresPunktyMnoznika->SetPoint(i, point.GetX(), point.GetY(), 0);
    } else {
      WykresPunktyMnoznika->SetPoint(i, -1.0, 0.0, 0);
    }
  }
  if (WykresPunktMnoznikaAktywny->Count() == 0) WykresPunktMnoznikaAktywny->Add(-1.0, 0.0, 0);
  // The highlight is parked before the early return, so it disappears during playback or when
  // nothing is selected. The labels are not touched in that case and keep their last text.
  WykresPunktMnoznikaAktywny->SetPoint(0, -1.0, -1.0, 0);
  if (Odtwarzanie || !AktywnyPunkt) return;
  for (const auto& point : PunktyMnoznika) {
    // The selection is compared by address with the owned points, and position and labels are read
    // from the owned point that matches.
    if (point.get() != AktywnyPunkt) continue;
    WykresPunktMnoznikaAktywny->SetPoint(0, point->GetX(), point->GetY(), 0);
    if (c_.LebelPozycjaWskX) c_.LebelPozycjaWskX->SetCaption(vcl::FormatWithSeparator(point->GetX(), "0.0"));
    if (c_.LebelPozycjaWskY) c_.LebelPozycjaWskY->SetCaption(vcl::FormatWithSeparator(point->GetY(), "0.00"));
  }
}

void TGuiWykresMap::FocusKlawiatury(maps::KeyCatchEdit* edit) {
  if (edit && edit->CanFocus()) edit->SetFocus();
}

// In the flat view a left click on empty chart area clears the selection, and a right click places
// a free point at the clicked x and selects it. In 3D the click only moves the keyboard focus.
void TGuiWykresMap::ChartMapClickBackground(QObject*, vcl::MouseButton button, vcl::ShiftState, int x, int) {
  FocusKlawiatury(c_.KlawiaturaWykresuMapa);
  if (ZmianaWidoku_->Is3D()) return;
  if (button == vcl::MouseButton::Left) {
    AktywnyPunkt = nullptr;
    OdswiezPunktyMnoznika();
  } else if (button == vcl::MouseButton::Right) {
    AktywnyPunkt = LiniaMnoznika->PlaceFreePointAt(c_.ChartMap->XScreenToValue(x));
    OdswiezPunktyMnoznika();
  }
}

void TGuiWykresMap::ChartMapClickSeries(QObject*, charts::Series3D* series, int index, vcl::MouseButton button,
                                        vcl::ShiftState, int x, int) {
  if (series != WykresPunktyMnoznika) return;
  FocusKlawiatury(c_.KlawiaturaWykresuMapa);
  if (!ZmianaWidoku_->Is3D()) {
    // The marker's x was copied from its point by OdswiezPunktyMnoznika, so it serves as the key
    // for finding that point again. Any mouse button selects in the flat view.
    AktywnyPunkt = LiniaMnoznika->FindActivePointAt(WykresPunktyMnoznika->XValue(index));
    OdswiezPunktyMnoznika();
    return;
  }
  // In the 3D view a click on a marker acts like a background click in the flat view, but only
  // while the keyboard edit really holds the focus.
  if (!c_.KlawiaturaWykresuMapa || !c_.KlawiaturaWykresuMapa->hasFocus()) return;
  if (button == vcl::MouseButton::Left) {
    FocusKlawiatury(c_.KlawiaturaWykresuMapa);
    AktywnyPunkt = nullptr;
  } else if (button == vcl::MouseButton::Right) {
    AktywnyPunkt = LiniaMnoznika->PlaceFreePointAt(c_.ChartMap->XScreenToValue(x));
  }
  OdswiezPunktyMnoznika();
}

// Keys are tried in a fixed order: space, then Ctrl with an arrow, then keys for the selected
// point, and last keys for the whole curve. The same arrow thus moves one point when there is a
// selection and shifts the entire line when there is none. Shift makes each step 10 instead of 1.
void TGuiWykresMap::KlawiaturaWykresuMapaKeyDown(QObject*, int& key, vcl::ShiftState shift) {
  const unsigned step = shift.shift ? 10 : 1;
  if (key == maps::kKeySpace) {
    // Space selects the active point nearest the live indicator, or nearest 0 while the indicator
    // has no data.
    const double live = WykresWskaznik && WykresWskaznik->Count() > 0 ? WykresWskaznik->XValue(0) : 0.0;
    AktywnyPunkt = LiniaMnoznika->FindNearestActivePoint(live);
    OdswiezPunktyMnoznika();
    return;
  }
  if (shift.ctrl) {
    if (key != maps::kKeyLeft && key != maps::kKeyRight) return;
    if (AktywnyPunkt) {
      const double x = AktywnyPunkt->GetX();
      AktywnyPunkt =
          key == maps::kKeyLeft ? LiniaMnoznika->FindPrevActivePoint(x) : LiniaMnoznika->FindNextActivePoint(x);
    } else {
      // Without a selection, Ctrl+Left enters from the right end and Ctrl+Right from the left end,
      // so repeated presses walk across the line.
      AktywnyPunkt =
          LiniaMnoznika->FindActivePointAt(key == maps::kKeyLeft ? LiniaMnoznika->GetMaxX() : LiniaMnoznika->GetMinX());
    }
    OdswiezPunktyMnoznika();
    return;
  }
  if (AktywnyPunkt) {
    switch (key) {
      case maps::kKeyInsert:
        // The new point goes 1.0 to the right of the selected one, for example from 5.0 to 6.0,
        // and takes over the selection.
        AktywnyPunkt = LiniaMnoznika->PlaceFreePointAt(AktywnyPunkt->GetX() + kNewPointOffsetMs);
        OdswiezPunktyMnoznika();
        break;
      case maps::kKeyDelete: {
        // The neighbour is looked up before the point is deactivated, while its position is still
        // that of an active point.
        TLibPunktNaLinii* next = LiniaMnoznika->FindNextActivePoint(AktywnyPunkt->GetX());
        AktywnyPunkt->Deactivate();
        AktywnyPunkt = next;
        OdswiezPunktyMnoznika();
        break;
      }
      case maps::kKeyLeft:
        AktywnyPunkt->MoveLeft(step);
        break;
      case maps::kKeyRight:
        AktywnyPunkt->MoveRight(step);
        break;
      case maps::kKeyUp:
        AktywnyPunkt->MoveUp(step);
        break;
      case maps::kKeyDown:
        AktywnyPunkt->MoveDown(step);
        break;
      default:
        break;
    }
    return;
  }
  switch (key) {
    case maps::kKeyInsert:
      // A point already at the middle is selected again instead of placing a second one there.
      AktywnyPunkt = LiniaMnoznika->FindActivePointAt(kMiddleMs);
      if (!AktywnyPunkt) AktywnyPunkt = LiniaMnoznika->PlaceFreePointAt(kMiddleMs);
      OdswiezPunktyMnoznika();
      break;
    case maps::kKeyUp:
      LiniaMnoznika->ShiftUp(step);
      break;
    case maps::kKeyDown:
      LiniaMnoznika->ShiftDown(step);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- fitting

void TGuiWykresMap::ZnajdzMinMax(const std::vector<double>& values, double& minimum, double& maximum) {
  minimum = 0.0;
  maximum = 0.0;
  if (values.empty()) return;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  minimum = *low;
  maximum = *high;
}

void TGuiWykresMap::Aproksymuj(const std::vector<double>& x, const std::vector<double>& y, std::vector<double>& sampleX,
                               std::vector<double>& sampleY) {
  maps::FitAndSample(x, y, KrokAproksymacji, kStopienAproksymacji, sampleX, sampleY);
}

namespace {

// Holds references to the chart's own members, so writing through it updates the stored fit
// directly. It must not outlive them.
struct FitTarget {
  const std::vector<double>& x;
  const std::vector<double>& y;
  std::vector<double>& sampleX;
  std::vector<double>& sampleY;
  int& first;
  int& last;
  charts::Point3DSeries* series;
};

}  // namespace

// Fits the petrol points and draws the fitted curve only over the range the collected points
// cover. Points with x at zero are dropped first, and unequal array lengths are cut to the shorter
// one.
void TGuiWykresMap::AproksymujMapeBenzyny() {
  FitTarget target{MapaBenzX,          MapaBenzY,          AproksymacjaBenzX,         AproksymacjaBenzY,
                   PierwszaProbkaBenz, OstatniaProbkaBenz, WykresMapaBenzAproksymacja};
  std::vector<double> keptX;
  std::vector<double> keptY;
  for (std::size_t i = 0; i < target.x.size() && i < target.y.size(); ++i) {
    if (std::abs(target.x[i]) <= kPointZeroTolerance) continue;
    keptX.push_back(target.x[i]);
    keptY.push_back(target.y[i]);
  }
  Aproksymuj(keptX, keptY, target.sampleX, target.sampleY);
  double minimum = 0.0;
  double maximum = 0.0;
  ZnajdzMinMax(keptX, minimum, maximum);
  // Turns the x range into sample indices by dividing by the step and rounding. With a step of
  // 0.1, for example, a minimum of 2.37 gives 23.7 + 0.5, cut to index 24.
  target.first = static_cast<int>(minimum / KrokAproksymacji + 0.5);
  target.last = static_cast<int>(maximum / KrokAproksymacji + 0.5);
  const int samples = static_cast<int>(target.sampleX.size());
  // Keeps the index inside the samples. With no samples it becomes -1, and the drawing loop does
  // not run.
  if (target.last > samples - 1) target.last = samples - 1;
  if (target.series) {
    target.series->Clear();
    for (int i = std::max(target.first, 0); i < target.last; ++i) {
      target.series->Add(target.sampleX[static_cast<std::size_t>(i)], target.sampleY[static_cast<std::size_t>(i)], 0);
    }
  }
  ObliczOdchylke();
}

// Same steps as AproksymujMapeBenzyny, applied to the gas points. Both must use the same step,
// because ObliczOdchylke compares the two curves index by index.
void TGuiWykresMap::AproksymujMapeGazu() {
  std::vector<double> keptX;
  std::vector<double> keptY;
  for (std::size_t i = 0; i < MapaGazX.size() && i < MapaGazY.size(); ++i) {
    if (std::abs(MapaGazX[i]) <= kPointZeroTolerance) continue;
    keptX.push_back(MapaGazX[i]);
    keptY.push_back(MapaGazY[i]);
  }
  Aproksymuj(keptX, keptY, AproksymacjaGazX, AproksymacjaGazY);
  double minimum = 0.0;
  double maximum = 0.0;
  ZnajdzMinMax(keptX, minimum, maximum);
  PierwszaProbkaGaz = static_cast<int>(minimum / KrokAproksymacji + 0.5);
  OstatniaProbkaGaz = static_cast<int>(maximum / KrokAproksymacji + 0.5);
  const int samples = static_cast<int>(AproksymacjaGazX.size());
  if (OstatniaProbkaGaz > samples - 1) OstatniaProbkaGaz = samples - 1;
  if (WykresMapaGazAproksymacja) {
    WykresMapaGazAproksymacja->Clear();
    for (int i = std::max(PierwszaProbkaGaz, 0); i < OstatniaProbkaGaz; ++i) {
      WykresMapaGazAproksymacja->Add(AproksymacjaGazX[static_cast<std::size_t>(i)],
                                     AproksymacjaGazY[static_cast<std::size_t>(i)], 0);
    }
  }
  // The deviation depends on both curves, so it is recalculated after either one is fitted.
  ObliczOdchylke();
}

// Draws the difference between the curves as a percentage of the gas value. The old series is
// cleared first, so nothing outdated stays visible when one of the fits is empty.
void TGuiWykresMap::ObliczOdchylke() {
  if (!WykresOdchylka) return;
  WykresOdchylka->Clear();
  if (!WykresMapaBenzAproksymacja || !WykresMapaGazAproksymacja || WykresMapaBenzAproksymacja->Count() == 0 ||
      WykresMapaGazAproksymacja->Count() == 0) {
    return;
  }
  // Only the overlap is compared: petrol samples 10 to 80 and gas samples 20 to 60 give 20 to 60.
  // Without an overlap the loop does not run.
  const int from = std::max(PierwszaProbkaBenz, PierwszaProbkaGaz);
  const int to = std::min({OstatniaProbkaBenz, OstatniaProbkaGaz, static_cast<int>(AproksymacjaGazY.size()) - 1,
                           static_cast<int>(AproksymacjaBenzY.size()) - 1});
  for (int i = std::max(from, 0); i <= to; ++i) {
    const auto n = static_cast<std::size_t>(i);
    // Gas values of zero or less are skipped, which also avoids dividing by zero. A gas value of 5
    // against petrol 4 gives 20 percent; gas 4 against petrol 5 gives -25.
    if (AproksymacjaGazY[n] > 0.0) {
      WykresOdchylka->Add(AproksymacjaGazX[n],
                          (AproksymacjaGazY[n] - AproksymacjaBenzY[n]) / AproksymacjaGazY[n] * 100.0, 0);
    }
  }
}
