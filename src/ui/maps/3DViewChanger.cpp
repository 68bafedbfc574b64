/*
 * Switches one chart between a flat view and several 3D views, and keeps the viewing angles across
 * those switches. Show3D and Show2D set a start pose and a direction, and Step then moves the pose
 * tick by tick, or finishes at once when the step count is 0. The 3D views share one path: save
 * the pose, apply a theme, put the pose back, choose the active series, then set the axes to
 * match. The members ending in 3D_ hold the pose to return to, while elevation_, rotation_, zoom_
 * and perspective_ hold the moving values of an animation. Bind must come first, because nearly
 * everything here works through owner_.
 */
#include "ui/maps/3DViewChanger.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/IniFile.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/charts/Chart3D.h"
#include "ui/charts/ChartThemes.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/foundation/EngineText.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/maps/KeyCodes.h"
#include "ui/maps/MapChartSupport.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/SpeedButton.h"

using namespace vexo::map_chart;

namespace {

// Rotation and elevation stay within this quarter turn. Mouse and keys must land strictly above
// the minimum, and elevation strictly below the maximum as well, while the clamps on loading and
// on playback accept both ends.
constexpr double kMinAngle = 270.0;
constexpr double kMaxAngle = 360.0;
constexpr int kLegendSurfaceHeight = 54;

// The view switch offers the view the chart is not in.
constexpr const char* kKeyTo3DView = "425_V1";
constexpr const char* kKeyTo2DView = "425_V2";
// The axis titles.
constexpr const char* kKeyMultiplierAxis = "411";
constexpr const char* kKeyPetrolTimeAxis = "412";
constexpr const char* kKeyPressureAxis = "413";  // manifold pressure or load
constexpr const char* kKeyEngineSpeedAxis = "414";
constexpr const char* kKeyDeviationAxis = "432";  // shown with its unit, %

}  // namespace

T3DViewChanger::T3DViewChanger(bool loadThemes) {
  animationTimer_.SetEnabled(false);
  animationTimer_.SetInterval(kTickMs);
  animationTimer_.OnTimer = TNotifyEvent(this, &T3DViewChanger::AnimationTick);
  rotationTimer_.SetEnabled(false);
  rotationTimer_.SetInterval(kTickMs);
  rotationTimer_.OnTimer = TNotifyEvent(this, &T3DViewChanger::RotationTimerTick);
  // A theme that is not found is null, and each place that applies one copes with that by leaving
  // the chart's look as it is.
  if (loadThemes) {
    theme2D_ = charts::FindChartTheme("THEME_2D");
    currentTheme_ = charts::FindChartTheme("THEME_0");
    theme3DBackground_ = charts::FindChartTheme("THEME_3D_BG");
  }
}

T3DViewChanger::~T3DViewChanger() = default;

void T3DViewChanger::Bind(TGuiWykresMap* owner) {
  owner_ = owner;
  // A later call only swaps the owner. The first call writes the default pose over whatever was
  // there, so LoadSettings has to run after it, or the loaded angles are lost.
  if (bound_) return;
  elevation2D_ = 360.0;
  elevation3D_ = 350.0;
  rotation2D_ = 360.0;
  rotation3D_ = 355.0;
  zoom2D_ = 100.0;
  zoom3D_ = 80.0;
  perspective2D_ = 0.0;
  perspective3D_ = 100.0;
  defaultSteps_ = kDefaultSteps;
  stepCounter_ = 0;
  is3D_ = false;
  disabled_ = false;
  requested3D_ = false;
  owner_->Controls().ChartMap->SetPerspective(100);
  Show2D(true);
  bound_ = true;
}

void T3DViewChanger::PollTimers() {
  animationTimer_.Poll();
  rotationTimer_.Poll();
}

bool T3DViewChanger::IsCorrectionMapShown() const {
  // Judged by the active series and not by view_, so the answer is right only once the series for
  // the new view have been switched.
  return owner_ && owner_->Wykres3DMapaKorekcji && owner_->Wykres3DMapaKorekcji->GetActive();
}

void T3DViewChanger::Show3D(bool immediate) {
  // An animated request during a running animation is dropped. An immediate one goes through and
  // ends that animation, because with steps_ at 0 the next Step goes straight to its finishing
  // part.
  if (Blocked() || (animating_ && !immediate)) return;
  const WykresMapControls& c = owner_->Controls();
  steps_ = immediate ? 0 : defaultSteps_;
  // Must be set before ShowCorrectionMap3D, which skips saving the chart's pose while animating_
  // is true. Otherwise the flat pose left by an animated return to 2D (360, 360, zoom 100,
  // perspective 0) would be stored as the 3D pose.
  animating_ = towards3D_ = requested3D_ = true;
  animationTimer_.SetEnabled(true);
  SetEnabled(c.Button3DView, false);
  // By its key, so that a change of language keeps it.
  if (c.Button3DView) c.Button3DView->SetCaptionTranslate(kKeyTo2DView);
  ShowCorrectionMap3D();
  for (auto* edit : {c.KlawiaturaWykresuMapa3D, c.KlawiaturaWykresuMapa3D_2, c.KlawiaturaWykresuMapa3DObrot}) {
    SetEnabled(edit, owner_->EdycjaDozwolona);
  }
  owner_->UstawPrzyciskiWidoku3D();
  // Set at the start and not at the end, so the chart is drawn in 3D during the whole movement out
  // of the flat pose.
  is3D_ = true;
  if (immediate) {
    elevation_ = elevation3D_;
    rotation_ = rotation3D_;
    zoom_ = zoom3D_;
    perspective_ = perspective3D_;
    AnimationTick();
  } else {
    // ShowCorrectionMap3D has just loaded the 3D pose into these values, so the flat starting pose
    // has to be written after that call.
    elevation_ = elevation2D_;
    rotation_ = rotation2D_;
    zoom_ = zoom2D_;
    perspective_ = perspective2D_;
  }
}

void T3DViewChanger::Show2D(bool immediate) {
  if (locked_) return;
  charts::Chart3D* chart = owner_->Controls().ChartMap;
  // The collection state turns the chart to a fixed pose of its own. The remembered angles go back
  // to the chart first, so that the reading below does not take 270 and 360 for the user's angles.
  if (view_ == vwCollectionState) {
    chart->SetElevation(static_cast<int>(elevation3D_));
    chart->SetRotation(static_cast<int>(rotation3D_));
  }
  view_ = vw2D;
  if (animating_ && !immediate) return;
  steps_ = immediate ? 0 : defaultSteps_;
  // An animated switch takes the angles the user last turned the chart to, so the next 3D view
  // opens there. An immediate switch keeps the stored ones, and a caller that wants the current
  // angles must save them beforehand.
  if (!immediate) {
    elevation3D_ = chart->GetElevation();
    rotation3D_ = chart->GetRotation();
  }
  // is3D_ stays as it is here and is cleared by the finishing part of Step, so an animated return
  // is still drawn in 3D while it moves.
  animating_ = true;
  towards3D_ = false;
  requested3D_ = false;
  animationTimer_.SetEnabled(true);
  const WykresMapControls& c = owner_->Controls();
  SetEnabled(c.Button3DView, false);
  if (c.Button3DView) c.Button3DView->SetCaptionTranslate(kKeyTo3DView);
  SetVisible(c.ButtonKasujMapeOdObrotow, false);
  if (theme2D_) {
    ApplyTheme(theme2D_);
    // Done after the theme, so that the theme cannot override this colour: green when the
    // parameter is exactly 1.0, blue for anything else.
    if (owner_->Par1310 && owner_->WykresWskaznik) {
      owner_->WykresWskaznik->SetColor(owner_->Par1310->GetFirstValue() == 1.0 ? vcl::clGreen : vcl::clBlue);
    }
  }
  SeriesFor2D();
  elevation_ = elevation3D_;
  rotation_ = rotation3D_;
  zoom_ = zoom3D_;
  perspective_ = perspective3D_;
  // With no steps the tick finishes at once: it turns 3D drawing off but hands the chart the
  // stored 3D angles, not the flat ones.
  if (immediate) AnimationTick();
}

void T3DViewChanger::AnimationTick(void*) {
  if (towards3D_) {
    StepTowards3D();
  } else {
    StepTowards2D();
  }
}

void T3DViewChanger::StepTowards3D() {
  Step(1.0);
}

void T3DViewChanger::StepTowards2D() {
  Step(-1.0);
}

// Moves the pose by an equal share per tick; direction is 1 towards 3D and -1 back. With the
// default poses and 10 steps, going to 3D takes elevation from 360 to 359 and on to 350, zoom from
// 100 to 98 and on to 80, and perspective from 0 to 10 and on to 100. The tick after the last step
// does the finishing part below. That part is also the whole job when steps_ is 0, so the division
// is never reached with 0.
void T3DViewChanger::Step(double direction) {
  if (stepCounter_ < steps_) {
    elevation_ += direction * (elevation3D_ - elevation2D_) / steps_;
    rotation_ += direction * (rotation3D_ - rotation2D_) / steps_;
    zoom_ += direction * (zoom3D_ - zoom2D_) / steps_;
    perspective_ += direction * (perspective3D_ - perspective2D_) / steps_;
    ApplyView();
    ++stepCounter_;
    return;
  }
  const WykresMapControls& c = owner_->Controls();
  // The view switch was disabled when the change began. It comes back here unless playback holds
  // the lock.
  if (!locked_) SetEnabled(c.Button3DView, true);
  animationTimer_.SetEnabled(false);
  animating_ = false;
  stepCounter_ = 0;
  // Has to precede ApplyView, which passes this flag on to the chart.
  is3D_ = direction > 0;
  ApplyView();
  if (direction > 0) {
    FocusLineEdit(false);
  } else {
    FocusLineEdit(true);
    owner_->ShowWidokMap();
  }
}

void T3DViewChanger::FocusLineEdit(bool requireVisibleWindow) {
  maps::KeyCatchEdit* edit = owner_->Controls().KlawiaturaWykresuMapa;
  if (!edit) return;
  // The flat view is also set from Bind, when the window may not be on screen yet, so focus is
  // taken only in a visible, enabled window. In Qt, window() gives the widget itself when it has
  // no parent window, so the result is not null.
  if (requireVisibleWindow) {
    QWidget* top = edit->window();
    if (!top->isVisible() || !top->isEnabled()) return;
  }
  if (edit->CanFocus()) edit->SetFocus();
}

void T3DViewChanger::ApplyView() {
  charts::Chart3D* chart = owner_->Controls().ChartMap;
  chart->SetView3D(is3D_);
  chart->SetElevation(static_cast<int>(elevation_));
  chart->SetRotation(static_cast<int>(rotation_));
  chart->SetZoom(static_cast<int>(zoom_));
  chart->SetPerspective(static_cast<int>(perspective_));
}

void T3DViewChanger::ApplyTheme(const charts::ChartTheme* theme) {
  if (!theme) return;
  owner_->Controls().ChartMap->ApplyTheme(*theme);
  owner_->OdswiezCharsetWykresu();
  // The cursor marks follow the user's setting, so it is applied again after the theme, whatever
  // the theme says about them.
  if (owner_->Wykres3DWskaznik) owner_->Wykres3DWskaznik->SetMarksVisible(showMapCursor_);
}

// Paired with GiveBackAngles around a theme change: the pose is read before the theme is applied
// and written back after it, so the user's view survives whatever angles the theme brings.
void T3DViewChanger::RememberAngles() {
  const charts::Chart3D* chart = owner_->Controls().ChartMap;
  elevation3D_ = chart->GetElevation();
  rotation3D_ = chart->GetRotation();
  zoom3D_ = chart->GetZoom();
  perspective3D_ = chart->GetPerspective();
}

void T3DViewChanger::GiveBackAngles() {
  charts::Chart3D* chart = owner_->Controls().ChartMap;
  chart->SetElevation(static_cast<int>(elevation3D_));
  chart->SetRotation(static_cast<int>(rotation3D_));
  chart->SetZoom(static_cast<int>(zoom3D_));
  chart->SetPerspective(static_cast<int>(perspective3D_));
}

void T3DViewChanger::SeriesFor2D() {
  TGuiWykresMap& o = *owner_;
  const WykresMapControls& c = o.Controls();
  c.ChartMap->Legend().active = false;
  // The element type is written out so that the list can also take pointers to classes derived
  // from Series3D. WykresOdchylka and WykresOsOdchylki are in neither list of this method, so it
  // leaves them as they were.
  for (charts::Series3D* series : std::initializer_list<charts::Series3D*>{
           o.Wykres3DMapaKorekcji, o.Wykres3DWskaznik, o.Wykres3DOsZLabel, o.Wykres3DOsZLinia, o.Wykres3DZaznaczenie,
           o.WykresMapaBenz_3Dpoint, o.WykresMapaBenz_3Dsurface, o.WykresMapaBenz_3Dwskaznik, o.WykresMapaGaz_3Dpoint,
           o.WykresMapaGaz_3Dsurface, o.WykresMapaGaz_3Dwskaznik, o.WykresMapaWarunkowZebraniaBottom_3Dsurface,
           o.WykresMapaWarunkowZebraniaTop_3Dsurface, o.WykresMapaOdchylka_3Dsurface, o.WykresMapa_3DwskaznikX,
           o.WykresMapa_3DwskaznikY, o.WykresMapa_3DwskaznikZ}) {
    SetActive(series, false);
  }
  for (charts::Series3D* series : std::initializer_list<charts::Series3D*>{
           o.WykresMapaBenz, o.WykresMapaBenzAproksymacja, o.WykresMapaGaz, o.WykresMapaGazAproksymacja,
           o.WykresMnoznik, o.WykresPunktyMnoznika, o.WykresPunktMnoznikaAktywny, o.WykresWskaznik, o.WykresWskaznikX,
           o.WykresWskaznikY}) {
    SetActive(series, true);
  }
  SetEnabled(c.KlawiaturaWykresuMapa, true);
  for (auto* edit : {c.KlawiaturaWykresuMapa3D, c.KlawiaturaWykresuMapa3D_2, c.KlawiaturaWykresuMapa3DObrot}) {
    SetEnabled(edit, false);
  }
  for (auto* image : {c.ImageLineEditionIndicator, c.ImageRotateIndicator, c.ImageSurfaceEditionIndicator,
                      c.ImageSurfaceEditionIndicator_2}) {
    SetVisible(image, false);
  }
  for (auto* button : {c.ButtonShowBenz, c.ButtonShowStan, c.ButtonShowGaz, c.ButtonShowOdchylka, c.ButtonShowMapa}) {
    SetVisible(button, false);
  }
}

void T3DViewChanger::SeriesForCorrectionMap() {
  TGuiWykresMap& o = *owner_;
  o.Controls().ChartMap->Legend().active = showLegend_;
  for (charts::Series3D* series : std::initializer_list<charts::Series3D*>{
           o.Wykres3DMapaKorekcji, o.Wykres3DWskaznik, o.Wykres3DOsZLabel, o.Wykres3DOsZLinia, o.WykresMnoznik,
           o.WykresPunktyMnoznika, o.WykresPunktMnoznikaAktywny}) {
    SetActive(series, true);
  }
  for (charts::Series3D* series : std::initializer_list<charts::Series3D*>{o.WykresMapaBenz,
                                                                           o.WykresMapaBenzAproksymacja,
                                                                           o.WykresMapaGaz,
                                                                           o.WykresMapaGazAproksymacja,
                                                                           o.WykresMapaBenz_3Dpoint,
                                                                           o.WykresMapaBenz_3Dsurface,
                                                                           o.WykresMapaBenz_3Dwskaznik,
                                                                           o.WykresMapaGaz_3Dpoint,
                                                                           o.WykresMapaGaz_3Dsurface,
                                                                           o.WykresMapaGaz_3Dwskaznik,
                                                                           o.WykresMapaWarunkowZebraniaBottom_3Dsurface,
                                                                           o.WykresMapaWarunkowZebraniaTop_3Dsurface,
                                                                           o.WykresMapaOdchylka_3Dsurface,
                                                                           o.WykresMapa_3DwskaznikX,
                                                                           o.WykresMapa_3DwskaznikY,
                                                                           o.WykresMapa_3DwskaznikZ,
                                                                           o.WykresWskaznik,
                                                                           o.WykresWskaznikX,
                                                                           o.WykresWskaznikY,
                                                                           o.WykresOdchylka,
                                                                           o.WykresOsOdchylki}) {
    SetActive(series, false);
  }
}

// Turns off what belongs to the flat view and the correction map, but leaves the petrol, gas and
// deviation surfaces alone. That lets several surfaces be shown together: switching gas on after
// petrol keeps both.
void T3DViewChanger::SeriesForSurfaceBase() {
  TGuiWykresMap& o = *owner_;
  o.Controls().ChartMap->Legend().active = showLegend_;
  for (charts::Series3D* series : std::initializer_list<charts::Series3D*>{
           o.Wykres3DMapaKorekcji, o.Wykres3DWskaznik, o.Wykres3DZaznaczenie, o.WykresMapaBenz,
           o.WykresMapaBenzAproksymacja, o.WykresMapaGaz, o.WykresMapaGazAproksymacja, o.WykresMnoznik,
           o.WykresPunktyMnoznika, o.WykresPunktMnoznikaAktywny, o.WykresWskaznik, o.WykresWskaznikX, o.WykresWskaznikY,
           o.WykresOdchylka, o.WykresOsOdchylki}) {
    SetActive(series, false);
  }
  SetActive(o.Wykres3DOsZLabel, true);
  SetActive(o.Wykres3DOsZLinia, true);
}

void T3DViewChanger::ShowCorrectionMap3D() {
  if (Blocked()) return;
  const WykresMapControls& c = owner_->Controls();
  view_ = vwCorrectionMap;
  SetVisible(c.ButtonKasujMapeOdObrotow, true);
  // While Show3D is animating, the chart still holds the pose being left, so it is neither saved
  // nor given back; Show3D sets the pose itself.
  if (!animating_) RememberAngles();
  ApplyTheme(currentTheme_);
  if (!animating_) GiveBackAngles();
  for (auto* edit : {c.KlawiaturaWykresuMapa, c.KlawiaturaWykresuMapa3D, c.KlawiaturaWykresuMapa3D_2,
                     c.KlawiaturaWykresuMapa3DObrot}) {
    SetEnabled(edit, owner_->EdycjaDozwolona);
  }
  SeriesForCorrectionMap();
  owner_->PozycjaEtykietOsiZ = true;
  is3D_ = true;
  elevation_ = elevation3D_;
  rotation_ = rotation3D_;
  zoom_ = zoom3D_;
  perspective_ = perspective3D_;
  // Comes after the series and is3D_ are set, because the axis choice depends on both.
  SetAxesForView();
  owner_->UstawWskaznik3D();
  owner_->PokazKontrolkiWidoku2D(false);
  SetVisible(c.Button3DView, true);
}

void T3DViewChanger::PrepareSurfaceView() {
  // The surface methods test the same condition before calling this, so they do not go on to
  // switch series when the preparation would be skipped.
  if (Blocked() || animating_) return;
  const WykresMapControls& c = owner_->Controls();
  SetVisible(c.ButtonKasujMapeOdObrotow, false);
  c.ChartMap->Legend().height = c.ChartMap->Scaled(kLegendSurfaceHeight);
  if (theme3DBackground_) {
    // In the collection state the chart has its fixed pose, so it is not saved. GiveBackAngles
    // then returns the chart to the user's angles.
    if (view_ != vwCollectionState) RememberAngles();
    ApplyTheme(theme3DBackground_);
    GiveBackAngles();
  }
  SeriesForSurfaceBase();
  owner_->PozycjaEtykietOsiZ = false;
  owner_->UstawEtykietyOsiZ();
}

void T3DViewChanger::ShowSurfaceControls(bool pointer_lines) {
  TGuiWykresMap& o = *owner_;
  const WykresMapControls& c = o.Controls();
  for (auto* edit : {c.KlawiaturaWykresuMapa, c.KlawiaturaWykresuMapa3D, c.KlawiaturaWykresuMapa3D_2}) {
    SetEnabled(edit, false);
  }
  // On a surface there is no line to edit, so of the four key catchers only the one for rotation
  // may stay enabled, and only when editing is allowed.
  SetEnabled(c.KlawiaturaWykresuMapa3DObrot, o.EdycjaDozwolona);
  SetVisible(c.ButtonKasujMapeBenz, false);
  SetVisible(c.ButtonKasujMapeGaz, false);
  SetVisible(c.QZVexoLabelBenz, false);
  SetVisible(c.QZVexoLabelGaz, false);
  for (auto* line : {o.WykresMapa_3DwskaznikX, o.WykresMapa_3DwskaznikY, o.WykresMapa_3DwskaznikZ}) {
    SetActive(line, pointer_lines);
  }
}

void T3DViewChanger::ShowPetrolSurface(bool on) {
  if (Blocked() || animating_) return;
  TGuiWykresMap& o = *owner_;
  const WykresMapControls& c = o.Controls();
  PrepareSurfaceView();
  SetActive(o.WykresMapaBenz_3Dpoint, on);
  SetActive(o.WykresMapaBenz_3Dwskaznik, on);
  // view_ changes only when a surface is switched on. Switching one off keeps the previous view_,
  // and the axes below are set for that view.
  if (on) {
    view_ = vwPetrolSurface;
    SetActive(o.WykresMapaBenz_3Dsurface, true);
    SetActive(o.WykresMapaWarunkowZebraniaBottom_3Dsurface, false);
    SetActive(o.WykresMapaWarunkowZebraniaTop_3Dsurface, false);
    ShowSurfaceControls(true);
  } else {
    SetActive(o.WykresMapaBenz_3Dsurface, false);
    SetActive(o.WykresMapaWarunkowZebraniaBottom_3Dsurface, false);
    SetActive(o.WykresMapaWarunkowZebraniaTop_3Dsurface, false);
    SetVisible(c.ButtonKasujMapeBenz, false);
    SetVisible(c.QZVexoLabelBenz, false);
  }
  SetAxesForView();
  o.UstawWskaznik3D();
}

void T3DViewChanger::ShowGasSurface(bool on) {
  if (Blocked() || animating_) return;
  TGuiWykresMap& o = *owner_;
  const WykresMapControls& c = o.Controls();
  PrepareSurfaceView();
  SetActive(o.WykresMapaGaz_3Dpoint, on);
  SetActive(o.WykresMapaGaz_3Dwskaznik, on);
  if (on) {
    view_ = vwGasSurface;
    SetActive(o.WykresMapaGaz_3Dsurface, true);
    ShowSurfaceControls(true);
  } else {
    SetActive(o.WykresMapaGaz_3Dsurface, false);
    SetVisible(c.ButtonKasujMapeGaz, false);
    SetVisible(c.QZVexoLabelGaz, false);
  }
  SetAxesForView();
  o.UstawWskaznik3D();
}

void T3DViewChanger::ShowDeviationSurface(bool on) {
  if (Blocked() || animating_) return;
  TGuiWykresMap& o = *owner_;
  PrepareSurfaceView();
  if (on) {
    view_ = vwDeviationSurface;
    SetActive(o.WykresMapaOdchylka_3Dsurface, true);
    // The deviation surface has no pointer, so the three pointer lines go off, unlike for petrol
    // and gas.
    ShowSurfaceControls(false);
  } else {
    SetActive(o.WykresMapaOdchylka_3Dsurface, false);
  }
  SetAxesForView();
  o.UstawWskaznik3D();
}

void T3DViewChanger::ShowCollectionState() {
  if (view_ == vwCollectionState) return;
  TGuiWykresMap& o = *owner_;
  const WykresMapControls& c = o.Controls();
  // Saves the user's pose before the fixed one replaces it. The fixed angles further down go to
  // the chart alone and not into the stored pose, so they can be undone later.
  if (is3D_) RememberAngles();
  // The switch has to be immediate: ShowPetrolSurface does nothing while an animation is running.
  Show3D(true);
  AnimationTick();
  ShowPetrolSurface(true);
  // Set after ShowPetrolSurface, which sets view_ to the petrol surface. From here on mouse and
  // key rotation are ignored, which is why the rotation key catcher is disabled too.
  view_ = vwCollectionState;
  for (auto* edit : {c.KlawiaturaWykresuMapa, c.KlawiaturaWykresuMapa3D, c.KlawiaturaWykresuMapa3D_2,
                     c.KlawiaturaWykresuMapa3DObrot}) {
    SetEnabled(edit, false);
  }
  if (c.ButtonShowStan) c.ButtonShowStan->SetDown(true);
  for (auto* button : {c.ButtonShowBenz, c.ButtonShowGaz, c.ButtonShowOdchylka, c.ButtonShowMapa}) {
    if (button) button->SetDown(false);
  }
  SetVisible(c.ButtonKasujMapeOdObrotow, false);
  c.ChartMap->SetElevation(270);
  c.ChartMap->SetRotation(360);
  c.ChartMap->SetZoom(80);
  c.ChartMap->SetPerspective(0);
  for (auto* series : {o.WykresMapaGaz_3Dwskaznik, o.WykresMapaBenz_3Dwskaznik, o.WykresMapa_3DwskaznikX,
                       o.WykresMapa_3DwskaznikY, o.WykresMapa_3DwskaznikZ}) {
    SetActive(series, false);
  }
  const double bottom_minimum = c.ChartMap->BottomAxis().minimum;
  for (auto* marker : {o.WykresMapaGaz_3Dwskaznik, o.WykresMapaBenz_3Dwskaznik}) {
    // Moves a pointer that lies left of the axis onto its edge: with a minimum of 10, an X of 4
    // becomes 10. The negated comparison also catches an X that is not a number, which a plain
    // "less than" would let through.
    if (marker && marker->Count() > 0 && !(marker->XValue(0) >= bottom_minimum)) {
      marker->SetXValue(0, bottom_minimum);
    }
  }
  c.ChartMap->LeftAxis().visible = false;
  c.ChartMap->LeftAxis().minimum = 0.0;
  c.ChartMap->LeftAxis().maximum = 0.0;
  c.ChartMap->AxesChanged();
  // ShowPetrolSurface switched these two surfaces off and hid the petrol button and label, so they
  // can be turned on only after that call.
  SetActive(o.WykresMapaWarunkowZebraniaBottom_3Dsurface, true);
  SetActive(o.WykresMapaWarunkowZebraniaTop_3Dsurface, true);
  o.PokazKontrolkiWidoku2D(true);
  SetVisible(c.ButtonKasujMapeBenz, true);
  SetVisible(c.QZVexoLabelBenz, true);
  SetVisible(c.ButtonKasujMapeGaz, false);
  SetVisible(c.QZVexoLabelGaz, false);
  o.UstawWskaznik3D();
}

// Picks titles and ranges from is3D_, the active series and view_, so callers settle those first.
// The flat view and the correction map have petrol time along the bottom, while the surfaces have
// pressure there and put petrol time or deviation on the left axis.
void T3DViewChanger::SetAxesForView() {
  TGuiWykresMap& o = *owner_;
  charts::Chart3D* chart = o.Controls().ChartMap;
  charts::Axis3D& left = chart->LeftAxis();
  charts::Axis3D& bottom = chart->BottomAxis();
  charts::Axis3D& right = chart->RightAxis();
  chart->DepthAxis().title = Text(kKeyEngineSpeedAxis);
  left.visible = view_ != vwCollectionState;
  left.minimum = 0.0;
  // The pressure axis ends at 100 when the parameter's first value is 0, and at 255 otherwise. The
  // parameter is not checked for null here, so it must be tested before each call.
  const auto pressure_maximum = [&o] { return o.Par173->GetFirstValue() != 0.0 ? 255.0 : 100.0; };
  if (!is3D_) {
    left.title = Text(kKeyMultiplierAxis);
    left.label_color = vcl::clBlack;
    left.maximum = 2.55;
    bottom.title = Text(kKeyPetrolTimeAxis);
    bottom.maximum = 25.5;
    bottom.minimum = 0.0;
    if (o.Par173) {
      right.title = Text(kKeyPressureAxis);
      right.maximum = pressure_maximum();
    }
  } else if (IsCorrectionMapShown()) {
    left.title = Text(kKeyMultiplierAxis);
    left.maximum = 2.55;
    bottom.title = Text(kKeyPetrolTimeAxis);
    bottom.maximum = 25.5;
    bottom.minimum = 0.0;
  } else {
    if (view_ == vwDeviationSurface) {
      left.title = Text(kKeyDeviationAxis) + QStringLiteral(" [%]");
      left.label_color = kOrange;
      // Replaces the minimum of 0 set above, as the deviation range comes from the owner.
      left.minimum = o.OdchylkaMin;
      left.maximum = o.OdchylkaMax;
    } else {
      left.title = Text(kKeyPetrolTimeAxis);
      left.label_color = vcl::clBlue;
      left.maximum = 25.5;
    }
    bottom.title = Text(kKeyPressureAxis);
    bottom.label_color = vcl::clBlack;
    bottom.minimum = 10.0;
    if (o.Par173) bottom.maximum = pressure_maximum();
  }
  chart->AxesChanged();
  o.UstawEtykietyOsiZ();
}

void T3DViewChanger::LoadTheme(const std::string& resourceName) {
  const charts::ChartTheme* theme = charts::FindChartTheme(resourceName);
  if (!theme) {
    if (vcl::Application* application = vcl::Application::Instance())
      application->ShowException("Resource " + resourceName + " not found");
    return;
  }
  // Kept even in the flat view, where it is not applied now but is picked up by the next
  // ShowCorrectionMap3D. An unknown name returned earlier and left the current theme in place.
  currentTheme_ = theme;
  if (!owner_ || !is3D_) return;
  RememberAngles();
  ApplyTheme(currentTheme_);
  GiveBackAngles();
  owner_->SetVirtualVexo(owner_->VirtualVexo);
  if (owner_->Controls().ButtonShowMapa) owner_->ButtonShowMapaClick(owner_->Controls().ButtonShowMapa);
}

void T3DViewChanger::MouseRotate(vcl::ShiftState shift, int x, int y) {
  if (view_ == vwCollectionState) return;
  if (shift.right) {
    const charts::Chart3D* chart = owner_->Controls().ChartMap;
    const int dx = lastMouseX_ - x;
    const int dy = lastMouseY_ - y;
    // With no tick pending, the targets start from what the chart shows now. While one is pending,
    // further moves add to the targets, fractions included, and the chart is turned once for all
    // of them.
    if (!rotationTimer_.GetEnabled()) {
      rotationTarget_ = chart->GetRotation();
      elevationTarget_ = chart->GetElevation();
    }
    // Three pixels make one degree of rotation and four pixels one of elevation: dragging 30
    // pixels to the left adds 10, dragging 8 pixels up adds 2. A result out of range is dropped,
    // not cut to the limit, and the two angles are judged separately.
    const double rotation = rotationTarget_ + dx / 3.0;
    if (rotation > kMinAngle && rotation <= kMaxAngle) {
      rotationTarget_ = rotation;
      rotationTimer_.SetEnabled(true);
    }
    const double elevation = elevationTarget_ + dy * 0.25;
    if (elevation > kMinAngle && elevation < kMaxAngle) {
      elevationTarget_ = elevation;
      rotationTimer_.SetEnabled(true);
    }
  }
  // Updated without the button too, so a drag is measured from the last mouse position and does
  // not start with a jump.
  lastMouseX_ = x;
  lastMouseY_ = y;
}

void T3DViewChanger::KeyRotate(int key) {
  if (view_ == vwCollectionState) return;
  const charts::Chart3D* chart = owner_->Controls().ChartMap;
  if (!rotationTimer_.GetEnabled()) {
    rotationTarget_ = chart->GetRotation();
    elevationTarget_ = chart->GetElevation();
  }
  double rotation = rotationTarget_;
  double elevation = elevationTarget_;
  switch (key) {
    case maps::kKeyLeft:
      rotation += 3;
      break;
    case maps::kKeyRight:
      rotation -= 3;
      break;
    case maps::kKeyUp:
      elevation -= 2;
      break;
    case maps::kKeyDown:
      elevation += 2;
      break;
    default:
      return;
  }
  // A key changes one angle, and the comparison with the target leaves the other alone. Left takes
  // rotation from 357 to 360, but from 358 the result of 361 is refused. Down at elevation 358 is
  // refused as well, since 360 itself is not allowed there.
  if (rotation != rotationTarget_ && rotation > kMinAngle && rotation <= kMaxAngle) {
    rotationTarget_ = rotation;
    rotationTimer_.SetEnabled(true);
  }
  if (elevation != elevationTarget_ && elevation > kMinAngle && elevation < kMaxAngle) {
    elevationTarget_ = elevation;
    rotationTimer_.SetEnabled(true);
  }
}

void T3DViewChanger::RotationTimerTick(void*) {
  charts::Chart3D* chart = owner_->Controls().ChartMap;
  chart->SetRotation(static_cast<int>(rotationTarget_));
  chart->SetElevation(static_cast<int>(elevationTarget_));
  // Works as a one-shot timer: switching it off makes the next mouse move or key start again from
  // the chart's own angles.
  rotationTimer_.SetEnabled(false);
}

void T3DViewChanger::Disable3D() {
  // Comes before the button is disabled, because the finishing part of Step enables it again.
  Show2D(true);
  disabled_ = true;
  SetEnabled(owner_->Controls().Button3DView, false);
}

void T3DViewChanger::Enable3D() {
  disabled_ = false;
  if (!locked_) SetEnabled(owner_->Controls().Button3DView, true);
}

void T3DViewChanger::LockForPlayback() {
  if (is3D_) {
    const charts::Chart3D* chart = owner_->Controls().ChartMap;
    // The immediate Show2D below does not read the angles from the chart, so they are saved here
    // while the chart is still in 3D.
    elevation3D_ = std::clamp<double>(chart->GetElevation(), kMinAngle, kMaxAngle);
    rotation3D_ = std::clamp<double>(chart->GetRotation(), kMinAngle, kMaxAngle);
  }
  Show2D(true);
  Disable3D();
  AnimationTick();
  // Set last, because Show2D returns at once while the lock is on. For the same reason
  // UnlockAfterPlayback clears it before calling Show2D.
  locked_ = true;
  SetEnabled(owner_->Controls().Button3DView, false);
}

void T3DViewChanger::UnlockAfterPlayback() {
  locked_ = false;
  if (!disabled_) SetEnabled(owner_->Controls().Button3DView, true);
  Show2D(true);
  AnimationTick();
}

void T3DViewChanger::LoadSettings(vexo::IniFile& ini) {
  elevation3D_ = ini.ReadInteger("Map3D", "Elevation3D", static_cast<int>(elevation3D_));
  rotation3D_ = ini.ReadInteger("Map3D", "Rotation3D", static_cast<int>(rotation3D_));
  // A stored angle may be anything, so it is brought into range: 45 becomes 270 and 400 becomes
  // 360. Zoom and perspective are not stored in the settings.
  rotation3D_ = std::clamp(rotation3D_, kMinAngle, kMaxAngle);
  elevation3D_ = std::clamp(elevation3D_, kMinAngle, kMaxAngle);
}

void T3DViewChanger::SaveSettings(vexo::IniFile& ini) {
  int elevation = static_cast<int>(elevation3D_);
  int rotation = static_cast<int>(rotation3D_);
  // In an ordinary 3D view the chart has the latest angles, as rotating does not update the stored
  // ones. In the flat view and the collection state the chart's angles are not the user's choice,
  // so the remembered ones are written.
  if (is3D_ && view_ != vwCollectionState && owner_) {
    elevation = owner_->Controls().ChartMap->GetElevation();
    rotation = owner_->Controls().ChartMap->GetRotation();
  }
  ini.WriteInteger("Map3D", "Elevation3D", elevation);
  ini.WriteInteger("Map3D", "Rotation3D", rotation);
}

void T3DViewChanger::SetShowMapCursor(bool show) {
  showMapCursor_ = show;
  if (owner_ && owner_->Wykres3DWskaznik) owner_->Wykres3DWskaznik->SetMarksVisible(show);
}

void T3DViewChanger::SetShowMouseCursor(bool show) {
  if (!owner_) return;
  owner_->SetPokazKursorMyszy(show);
  owner_->RysujPodpowiedzMyszy(owner_->GetKursor().x(), owner_->GetKursor().y(), true);
}

void T3DViewChanger::SetShowLegend(bool show) {
  showLegend_ = show;
  // The flat view keeps its legend off, so there the choice is only stored, and the next 3D view
  // applies it.
  if (owner_ && is3D_) {
    owner_->Controls().ChartMap->Legend().active = show;
    owner_->Controls().ChartMap->RequestRepaint();
  }
}
