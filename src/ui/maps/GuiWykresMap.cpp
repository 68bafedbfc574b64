/*
 * Binds a device model to the map chart: it finds the chart's series, attaches the handlers of the
 * view buttons and keyboard edits, and keeps the series in step with the model. SetControls has to
 * come before the first SetVirtualVexo, which does the one-time wiring in PrzygotujWykres and
 * then, on each call, looks up the parameters and resets the maps. After that Process is the
 * regular pass: it polls the write timers and copies changed maps and the working point into the
 * series. Two flags steer this flow: binding_ holds back application passes while a model is being
 * loaded, and Odtwarzanie stops the live refresh from overwriting the chart. The parameter
 * pointers lead into the model that VirtualVexo keeps alive, so they are replaced together with
 * it.
 */
#include "ui/maps/GuiWykresMap.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "app/KontrolerAplikacji.h"
#include "core/foundation/ScopeExit.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "ui/charts/Chart3D.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/foundation/EngineText.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/maps/MapChartSupport.h"
#include "ui/maps/MapFit.h"
#include "ui/vcl/Frame.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/SpeedButton.h"

using namespace vexo::map_chart;

namespace {

// The interval shared by the three write timers. They are polled from Process, so the time between
// two passes adds to it.
constexpr int kWriteDelayMs = 1000;
constexpr int kRefreshDelayMs = 70;
constexpr int kRefreshMaxDelayMs = 110;
// Measured in chart units. The indicator's y is the parameter times 100, so 0.001 there stands for
// a change of 0.00001 in the parameter itself.
constexpr double kSameValueTolerance = 0.001;
// Lies below both ranges of the multiplier line, which start at 0.0, so a parked point cannot
// share a position with a value on the curve.
constexpr double kParkingPosition = -10.0;

// The captions of the collection-state button and of the engine-speed
// correction map's erase button, each measured for the button's width.
constexpr const char* kKeyCollectionState = "434";
constexpr const char* kKeyErase = "421";

// The colour scale of the correction map: green (negative) through white
// (0 %) to red (positive), red, green, blue.
constexpr std::uint8_t kPaletaKorekcji[27][3] = {
    {0, 180, 0},     {0, 210, 0},     {0, 230, 0},     {0, 250, 0},     {25, 250, 25},   {50, 250, 50},
    {75, 250, 75},   {100, 250, 100}, {125, 250, 125}, {150, 250, 150}, {175, 250, 175}, {200, 250, 200},
    {225, 250, 225}, {250, 250, 250}, {250, 225, 225}, {250, 200, 200}, {250, 175, 175}, {250, 150, 150},
    {250, 125, 125}, {250, 100, 100}, {250, 75, 75},   {250, 50, 50},   {250, 25, 25},   {250, 0, 0},
    {230, 0, 0},     {210, 0, 0},     {180, 0, 0}};

// The limit itself still counts as the same. A comparison with NaN yields false, so a NaN reading
// is treated as a change.
bool SameValue(double a, double b) {
  return std::abs(a - b) <= kSameValueTolerance;
}

}  // namespace

// Sets up what the controller owns: timers, multiplier line, correction map and palette. The
// chart's series and the frame's controls are wired later, in PrzygotujWykres.
TGuiWykresMap::TGuiWykresMap(bool ladujMotywy) {
  EdycjaDozwolona = true;
  ZmianaWidoku_.reset(new T3DViewChanger(ladujMotywy));
  for (auto [timer, handler] : {std::pair{&TimerZapisuMapyKorekcji, &TGuiWykresMap::ZapiszMapeKorekcjiTimer},
                                std::pair{&TimerZapisuMnoznika, &TGuiWykresMap::ZapiszMnoznikTimer},
                                std::pair{&TimerZapisuPunktowMnoznika, &TGuiWykresMap::ZapiszPunktyMnoznikaTimer}}) {
    // All three timers get the same set-up and start disabled, so building the controller
    // schedules no write.
    timer->SetInterval(kWriteDelayMs);
    timer->SetEnabled(false);
    timer->OnTimer = TNotifyEvent(this, handler);
  }
  Odtwarzanie = false;
  Przeciaganie = false;
  EdycjaPowierzchni = true;

  LiniaMnoznika = std::make_unique<TLibLinia>();
  // Counted with both ends, 256 values from 0.0 to 25.5 lie 0.1 apart (25.5 / 255).
  LiniaMnoznika->SetResolutionX(256, 0.0, 25.5);
  LiniaMnoznika->SetResolutionY(255, 0.0, 2.55);
  // One change of the curve reaches four handlers. This one asks for a whole application pass, so
  // that an edit is handed on at once, except during a binding.
  LiniaMnoznika->OnValuesChanged.AddSimpleEvent(TSimpleEvent(this, &TGuiWykresMap::ApplicationTick));
  LiniaMnoznika->OnValuesChanged.AddSimpleEvent(TSimpleEvent(this, &TGuiWykresMap::LiniaMnoznikaZmieniona));
  LiniaMnoznika->OnValuesChanged.AddSimpleEvent(TSimpleEvent(this, &TGuiWykresMap::RestartZapisuMnoznika));
  LiniaMnoznika->OnValuesChanged.AddSimpleEvent(TSimpleEvent(this, &TGuiWykresMap::OdswiezPunktyMnoznika));
  LiniaMnoznika->OnPointPlaced.AddSimpleEvent(TSimpleEvent(this, &TGuiWykresMap::RestartZapisuPunktowMnoznika));
  for (int i = 0; i < kPunktyMnoznika; ++i) {
    auto point = std::make_unique<TLibPunktNaLinii>();
    // A point without a place on the curve rests at (-10, -10), outside the line's ranges.
    point->SetDefaultPosition(kParkingPosition, kParkingPosition);
    point->OnChanged.AddNotifyEvent(TNotifyEvent(this, &TGuiWykresMap::OdswiezPunktyMnoznikaEvent));
    for (TNotifyEventList* list :
         {&point->OnMovedLeft, &point->OnMovedRight, &point->OnPlaced, &point->OnDeactivated}) {
      list->AddSimpleEvent(TSimpleEvent(this, &TGuiWykresMap::RestartZapisuPunktowMnoznika));
    }
    // The line gets a plain pointer while PunktyMnoznika keeps the ownership. That is why the
    // destructor takes the points off the line before it destroys them.
    LiniaMnoznika->AddPoint(point.get());
    PunktyMnoznika.push_back(std::move(point));
  }

  MapaKorekcji = std::make_unique<TEditableMap_v2>();
  // The ranges 0 to 25 and 0 to 6000 appear again in PrzygotujWykres, where the depth axis line
  // and its labels are placed. Change them together, or the labels no longer fit the surface.
  MapaKorekcji->SetResolutionX(0.0, 25.0, kKolumnyKorekcji);
  MapaKorekcji->SetResolutionZ(0.0, 6000.0, kWierszeKorekcji);
  MapaKorekcji->SetResolutionY(-50.0, 50.0);
  MapaKorekcji->OnResultsChanged.AddSimpleEvent(TSimpleEvent(this, &TGuiWykresMap::ApplicationTick));
  // Results and selection only request a refresh; the drawing itself is done by the OnRefresh
  // handlers attached below. A changed result asks for the selection too, because the mark at the
  // cursor shows the point's value.
  MapaKorekcji->OnResultsChanged.AddSimpleEvent(TSimpleEvent(&OdswiezanieKolorow, &TGfxRefreshTimer::RequestRefresh));
  MapaKorekcji->OnResultsChanged.AddSimpleEvent(
      TSimpleEvent(&OdswiezanieZaznaczenia, &TGfxRefreshTimer::RequestRefresh));
  MapaKorekcji->OnResultsChanged.AddSimpleEvent(TSimpleEvent(this, &TGuiWykresMap::RestartZapisuMapyKorekcji));
  MapaKorekcji->OnSelectionChanged.AddSimpleEvent(
      TSimpleEvent(&OdswiezanieZaznaczenia, &TGfxRefreshTimer::RequestRefresh));
  OdswiezanieKolorow.SetDelay(kRefreshDelayMs);
  OdswiezanieKolorow.SetMaxDelay(kRefreshMaxDelayMs);
  OdswiezanieKolorow.OnRefresh.AddNotifyEvent(TNotifyEvent(this, &TGuiWykresMap::KolorujMapeKorekcjiRefresh));
  OdswiezanieZaznaczenia.SetDelay(kRefreshDelayMs);
  OdswiezanieZaznaczenia.SetMaxDelay(kRefreshMaxDelayMs);
  OdswiezanieZaznaczenia.OnRefresh.AddNotifyEvent(TNotifyEvent(this, &TGuiWykresMap::RysujZaznaczenieRefresh));
  // PunktyMapyKorekcji holds plain pointers in the order of creation. They are valid only as long
  // as MapaKorekcji lives.
  for (int i = 0; i < kKomorkiKorekcji; ++i) {
    // The point adds itself to the map, which owns it.
    PunktyMapyKorekcji.push_back(new TEditableMapPoint(MapaKorekcji.get()));
  }
  // Packs red into the low byte, green into the next and blue above it, the layout of a VCL
  // colour. For {25, 250, 25} this gives 25 + 64000 + 1638400 = 1702425.
  for (const auto& rgb : kPaletaKorekcji) PaletaKorekcji.push_back(rgb[0] + rgb[1] * 256 + rgb[2] * 65536);
  PokazKursorMyszy = true;
  PrzesuniecieKursora = 20;
  PozycjaEtykietOsiZ = true;
  // The same limits as the Y resolution given to MapaKorekcji above.
  OdchylkaMin = -50.0;
  OdchylkaMax = 50.0;
  EdycjaMapy3D = false;
}

// Takes every handler off the controls and the chart first, because they capture or point to this
// object, and only then destroys what those handlers would use.
TGuiWykresMap::~TGuiWykresMap() {
  // The frame's controls may outlive the controller: they call it no more.
  for (maps::KeyCatchEdit* edit : {c_.KlawiaturaWykresuMapa, c_.KlawiaturaWykresuMapa3D,
                                   c_.KlawiaturaWykresuMapa3DObrot, c_.KlawiaturaWykresuMapa3D_2}) {
    if (!edit) continue;
    edit->SetOnEnter(nullptr);
    edit->SetOnExit(nullptr);
    edit->SetOnKeyDown(vcl::KeyEvent());
  }
  if (charts::Chart3D* chart = c_.ChartMap) {
    chart->SetOnAfterDraw(nullptr);
    chart->SetOnBeforeDrawSeries(nullptr);
    chart->SetOnClickBackground(charts::Chart3DMouseEvent());
    chart->SetOnClickSeries(charts::Chart3DSeriesClick());
    chart->SetOnMouseDown3D(charts::Chart3DMouseEvent());
    chart->SetOnMouseMove3D(charts::Chart3DMoveEvent());
    chart->SetOnMouseUp3D(charts::Chart3DMouseEvent());
    chart->SetOnResize(vcl::NotifyEvent());
    if (Wykres3DMapaKorekcji) chart->SetOnClickSurface(Wykres3DMapaKorekcji, charts::Chart3DSurfaceClick());
    for (charts::SurfaceSeries* surface :
         {WykresMapaWarunkowZebraniaBottom_3Dsurface, WykresMapaWarunkowZebraniaTop_3Dsurface}) {
      if (surface) surface->SetOnBeforeDrawValues(nullptr);
    }
    // The mark texts read these series and MapaKorekcji through the controller, so they have to go
    // before the map does.
    for (charts::Point3DSeries* series : {Wykres3DOsZLabel, Wykres3DWskaznik, Wykres3DZaznaczenie}) {
      if (series) series->SetOnGetMarkText(nullptr);
    }
  }
  for (vcl::Control* button : std::initializer_list<vcl::Control*>{
           c_.ButtonShowBenz, c_.ButtonShowGaz, c_.ButtonShowOdchylka, c_.ButtonShowMapa, c_.ButtonShowStan,
           c_.ButtonKasujMapeBenz, c_.ButtonKasujMapeGaz, c_.ButtonKasujMapeOdObrotow, c_.Button3DView}) {
    if (button) button->SetOnClick(vcl::NotifyEvent());
  }
  // The points leave the line before it goes.
  for (auto& point : PunktyMnoznika) LiniaMnoznika->RemovePoint(point.get());
  PunktyMnoznika.clear();
  LiniaMnoznika.reset();
  MapaKorekcji.reset();
  ZmianaWidoku_.reset();
  // Needs Vexo_v2 and a living model, so it runs before the shared pointer is released. Vexo_v2 is
  // a plain pointer to the same object and is cleared along with it.
  OdlaczKasowanieMapyBenzyny();
  Vexo_v2 = nullptr;
  VirtualVexo.reset();
}

// Runs one application pass in answer to an edit of the curve or the correction map. Without an
// application controller it does nothing.
void TGuiWykresMap::ApplicationTick() {
  // A binding loads the curve and the correction map from the model: that
  // is no edit to hand on at once, and the screens bound after this one
  // still hold the old model.
  if (binding_) return;
  if (TKontrolerAplikacji* application = GetKontrolerAplikacji()) application->Process(nullptr);
}

// Only stores the pointers. The handlers are attached once, on the first SetVirtualVexo, so a set
// of controls given after that would get none.
void TGuiWykresMap::SetControls(const WykresMapControls& controls) {
  c_ = controls;
}

// Registers a control that PokazKontrolkiWidoku2D shows and hides with the others. Null is
// ignored, and a control added twice merely has its visibility set twice.
void TGuiWykresMap::AddKontrolkaWidoku2D(vcl::Control* control) {
  if (control) KontrolkiWidoku2D.push_back(control);
}

void TGuiWykresMap::PokazKontrolkiWidoku2D(bool visible) {
  for (vcl::Control* control : KontrolkiWidoku2D) {
    if (control) control->SetVisible(visible);
  }
}

// The pointers stay owned by PunktyMnoznika and end with the controller, so callers must neither
// delete them nor keep them longer.
std::vector<TLibPunktNaLinii*> TGuiWykresMap::GetPunktyMnoznika() const {
  std::vector<TLibPunktNaLinii*> points;
  for (const auto& point : PunktyMnoznika) points.push_back(point.get());
  return points;
}

void TGuiWykresMap::SaveSettings(vexo::IniFile& ini) {
  ZmianaWidoku_->SaveSettings(ini);
}

void TGuiWykresMap::LoadSettings(vexo::IniFile& ini) {
  ZmianaWidoku_->LoadSettings(ini);
}

// The one-time wiring, guarded by Zainicjowany in SetVirtualVexo. Series come first, since the
// handlers, the axis labels and the greying helpers below all need them.
void TGuiWykresMap::PrzygotujWykres() {
  charts::Chart3D* chart = c_.ChartMap;
  // The lookup goes by name and checks the type: a series that is absent or of another kind gives
  // null. A series renamed in the chart but not here would therefore lose its handlers and data
  // without any error, which the null checks below pass over.
  const auto point = [chart](const char* name) {
    return dynamic_cast<charts::Point3DSeries*>(chart->FindSeries(QString::fromLatin1(name)));
  };
  const auto surface = [chart](const char* name) {
    return dynamic_cast<charts::SurfaceSeries*>(chart->FindSeries(QString::fromLatin1(name)));
  };
  WykresMapaBenz = point("WykresMapaBenz");
  WykresMapaBenzAproksymacja = point("WykresMapaBenzAproksymacja");
  WykresMapaBenz_3Dpoint = point("WykresMapaBenz_3Dpoint");
  WykresMapaBenz_3Dsurface = surface("WykresMapaBenz_3Dsurface");
  WykresMapaWarunkowZebraniaBottom_3Dsurface = surface("WykresMapaWarunkowZebraniaBottom_3Dsurface");
  WykresMapaWarunkowZebraniaTop_3Dsurface = surface("WykresMapaWarunkowZebraniaTop_3Dsurface");
  WykresMapaGaz = point("WykresMapaGaz");
  WykresMapaGazAproksymacja = point("WykresMapaGazAproksymacja");
  WykresMapaGaz_3Dpoint = point("WykresMapaGaz_3Dpoint");
  WykresMapaGaz_3Dsurface = surface("WykresMapaGaz_3Dsurface");
  WykresMapaOdchylka_3Dsurface = surface("WykresMapaOdchylka_3Dsurface");
  WykresMapa_3DwskaznikX = point("WykresMapa_3DwskaznikX");
  WykresMapa_3DwskaznikY = point("WykresMapa_3DwskaznikY");
  WykresMapa_3DwskaznikZ = point("WykresMapa_3DwskaznikZ");
  WykresMnoznik = point("WykresMnoznik");
  WykresOdchylka = point("WykresOdchylka");
  WykresOsOdchylki = point("WykresOsOdchylki");
  WykresPunktyMnoznika = point("WykresPunktyMnoznika");
  WykresPunktMnoznikaAktywny = point("WykresPunktMnoznikaAktywny");
  WykresWskaznik = point("WykresWskaznik");
  WykresWskaznikX = point("WykresWskaznikX");
  WykresWskaznikY = point("WykresWskaznikY");
  Wykres3DOsZLabel = point("Wykres3DOsZLabel");
  Wykres3DOsZLinia = point("Wykres3DOsZLinia");
  Wykres3DMapaKorekcji = surface("Wykres3DMapaKorekcji");
  Wykres3DWskaznik = point("Wykres3DWskaznik");
  Wykres3DZaznaczenie = point("Wykres3DZaznaczenie");
  WykresMapaBenz_3Dwskaznik = point("WykresMapaBenz_3Dwskaznik");
  WykresMapaGaz_3Dwskaznik = point("WykresMapaGaz_3Dwskaznik");

  chart->SetOnBeforeDrawSeries([this] { ChartMapBeforeDrawSeries(); });
  chart->SetOnAfterDraw([this](QPainter& painter) { ChartMapAfterDraw(painter); });
  chart->SetOnClickBackground(charts::Chart3DMouseEvent(this, &TGuiWykresMap::ChartMapClickBackground));
  chart->SetOnClickSeries(charts::Chart3DSeriesClick(this, &TGuiWykresMap::ChartMapClickSeries));
  chart->SetOnMouseDown3D(charts::Chart3DMouseEvent(this, &TGuiWykresMap::ChartMapMouseDown));
  chart->SetOnMouseMove3D(charts::Chart3DMoveEvent(this, &TGuiWykresMap::ChartMapMouseMove));
  chart->SetOnMouseUp3D(charts::Chart3DMouseEvent(this, &TGuiWykresMap::ChartMapMouseUp));
  chart->SetOnResize(vcl::NotifyEvent(this, &TGuiWykresMap::ChartMapResize));
  if (Wykres3DMapaKorekcji) {
    chart->SetOnClickSurface(Wykres3DMapaKorekcji,
                             charts::Chart3DSurfaceClick(this, &TGuiWykresMap::Wykres3DMapaKorekcjiClick));
  }
  if (c_.KlawiaturaWykresuMapa) {
    c_.KlawiaturaWykresuMapa->SetOnEnter([this] { KlawiaturaWykresuMapaEnter(); });
    c_.KlawiaturaWykresuMapa->SetOnExit([this] { KlawiaturaWykresuMapaExit(); });
    c_.KlawiaturaWykresuMapa->SetOnKeyDown(vcl::KeyEvent(this, &TGuiWykresMap::KlawiaturaWykresuMapaKeyDown));
  }
  if (c_.KlawiaturaWykresuMapa3D) {
    c_.KlawiaturaWykresuMapa3D->SetOnEnter([this] { KlawiaturaWykresuMapa3DEnter(); });
    c_.KlawiaturaWykresuMapa3D->SetOnExit([this] { KlawiaturaWykresuMapa3DExit(); });
    c_.KlawiaturaWykresuMapa3D->SetOnKeyDown(vcl::KeyEvent(this, &TGuiWykresMap::KlawiaturaWykresuMapa3DKeyDown));
  }
  // This edit differs from KlawiaturaWykresuMapa3D only in what happens on entering; leaving it
  // and its keys go to the same handlers, so a change to those affects both.
  if (c_.KlawiaturaWykresuMapa3D_2) {
    c_.KlawiaturaWykresuMapa3D_2->SetOnEnter([this] { KlawiaturaWykresuMapa3D_2Enter(); });
    c_.KlawiaturaWykresuMapa3D_2->SetOnExit([this] { KlawiaturaWykresuMapa3DExit(); });
    c_.KlawiaturaWykresuMapa3D_2->SetOnKeyDown(vcl::KeyEvent(this, &TGuiWykresMap::KlawiaturaWykresuMapa3DKeyDown));
  }
  if (c_.KlawiaturaWykresuMapa3DObrot) {
    c_.KlawiaturaWykresuMapa3DObrot->SetOnEnter([this] { KlawiaturaWykresuMapa3DObrotEnter(); });
    c_.KlawiaturaWykresuMapa3DObrot->SetOnExit([this] { KlawiaturaWykresuMapa3DObrotExit(); });
    c_.KlawiaturaWykresuMapa3DObrot->SetOnKeyDown(
        vcl::KeyEvent(this, &TGuiWykresMap::KlawiaturaWykresuMapa3DObrotKeyDown));
  }
  if (Wykres3DOsZLabel)
    Wykres3DOsZLabel->SetOnGetMarkText([this](int index) {
      // The first and last points carry no text. With the eight depths added below, 0 and 6000
      // stay blank and the second one reads "  500", the spaces setting it off from the axis.
      if (index == 0 || index == Wykres3DOsZLabel->Count() - 1) return QString();
      return QStringLiteral("  ") + QString::number(std::lround(Wykres3DOsZLabel->ZValue(index)));
    });
  if (Wykres3DWskaznik)
    Wykres3DWskaznik->SetOnGetMarkText([this](int index) {
      // One decimal for x and whole numbers for z: a point at 4.26 and 1499.7 reads "4.3[ms]
      // 1500[rpm]".
      return QString::number(Wykres3DWskaznik->XValue(index), 'f', 1) + QStringLiteral("[ms] ") +
             QString::number(std::lround(Wykres3DWskaznik->ZValue(index))) + QStringLiteral("[rpm]");
    });
  if (Wykres3DZaznaczenie)
    Wykres3DZaznaczenie->SetOnGetMarkText([this](int index) {
      const double x = MapaKorekcji->GetCursorX();
      const double z = MapaKorekcji->GetCursorZ();
      // Among the selected points only the one under the cursor is labelled. The comparison is
      // exact, so the series must hold the cursor's coordinates unrounded or the label disappears.
      if (Wykres3DZaznaczenie->XValue(index) != x || Wykres3DZaznaczenie->ZValue(index) != z) return QString();
      // With the cursor at x 5.0 and z 1500 and a value of 12.6 the text is "5.0[ms] 1500[rpm]
      // 13[%]".
      return QString::number(x, 'f', 1) + QStringLiteral("[ms] ") + QString::number(std::lround(z)) +
             QStringLiteral("[rpm] ") +
             QString::number(std::lround(MapaKorekcji->FindNearestPoint(x, z)->GetRealValue())) + QStringLiteral("[%]");
    });
  if (c_.ButtonShowBenz) c_.ButtonShowBenz->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::ButtonShowBenzClick));
  if (c_.ButtonShowGaz) c_.ButtonShowGaz->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::ButtonShowGazClick));
  if (c_.ButtonShowOdchylka) {
    c_.ButtonShowOdchylka->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::ButtonShowOdchylkaClick));
  }
  if (c_.ButtonShowMapa) c_.ButtonShowMapa->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::ButtonShowMapaClick));
  if (c_.ButtonShowStan) c_.ButtonShowStan->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::ButtonShowStanClick));
  if (c_.ButtonKasujMapeBenz) {
    c_.ButtonKasujMapeBenz->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::ButtonKasujMapeBenzClick));
  }
  if (c_.ButtonKasujMapeGaz) {
    c_.ButtonKasujMapeGaz->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::ButtonKasujMapeGazClick));
  }
  if (c_.ButtonKasujMapeOdObrotow) {
    c_.ButtonKasujMapeOdObrotow->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::ButtonKasujMapeOdObrotowClick));
  }
  if (c_.Button3DView) c_.Button3DView->SetOnClick(vcl::NotifyEvent(this, &TGuiWykresMap::Button3DViewClick));

  AddKontrolkaWidoku2D(c_.ButtonKasujMapeBenz);
  AddKontrolkaWidoku2D(c_.ButtonKasujMapeGaz);
  AddKontrolkaWidoku2D(c_.Button3DView);
  // The axis draws no labels of its own, as the marks of Wykres3DOsZLabel take their place.
  chart->DepthAxis().labels = false;

  if (Wykres3DOsZLabel) {
    // The engine speeds label the depth axis: on a small chart they crowd.
    Wykres3DOsZLabel->SetMarksLabelAxis(true);
    Wykres3DOsZLabel->Clear();
    // At x 27 the labels stand just beyond the correction map, which ends at 25.
    for (double z : {0.0, 500.0, 1500.0, 2500.0, 3500.0, 4500.0, 5500.0, 6000.0}) Wykres3DOsZLabel->Add(27.0, 1.0, z);
  }
  if (Wykres3DOsZLinia) {
    Wykres3DOsZLinia->Clear();
    Wykres3DOsZLinia->Add(25.0, 1.0, 0.0);
    Wykres3DOsZLinia->Add(25.0, 1.0, 6000.0);
  }
  // The greying helpers can be given their series only now that the lookup above has found them.
  SzarzenieMnoznika.SetSeries(WykresMnoznik);
  SzarzeniePunktowMnoznika.SetSeries(WykresPunktyMnoznika);
  SzarzenieMapyKorekcji.SetSeries(Wykres3DMapaKorekcji);
  // The helper receives the address of the member, not a list of its own making, so PaletaKorekcji
  // has to stay in place. The surface starts greyed, once its series and colours are known.
  SzarzenieMapyKorekcji.SetColorList(&PaletaKorekcji);
  SzarzenieMapyKorekcji.GreyOut();
  // Comes last, so that the view changer meets a controller whose series and controls are all in
  // place.
  ZmianaWidoku_->Bind(this);
}

// Moves the chart to another model. With a null model the scalar parameters and Vexo_v2 become
// null, and the code that depends on them leaves early.
void TGuiWykresMap::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The former value is put back on every way out, exceptions included. A binding nested in
  // another one thus leaves the flag set until the outer one ends.
  const bool outer = binding_;
  binding_ = true;
  const vexo::ScopeExit bound([this, outer] { binding_ = outer; });
  if (!Zainicjowany) {
    Zainicjowany = true;
    // Taken before the captions are set, as the base for later widths. Measured again after a
    // change it would grow each time: 20 to 36, then to 64.
    SzerokoscPrzycisku = c_.ButtonShowBenz ? c_.ButtonShowBenz->GetWidth() : 0;
    PrzygotujWykres();
  }
  // The model bound before no longer clears this chart when its erase is
  // done.
  OdlaczKasowanieMapyBenzyny();
  // The event has to be detached before this line, because the assignment may release the old
  // model to which Vexo_v2 still points.
  VirtualVexo = model;
  Vexo_v2 = dynamic_cast<TVexo_v2*>(model.get());
  // Gives null if there is no model or the model lacks the parameter. Each member is assigned
  // again on every binding, so none keeps pointing into the previous model.
  const auto scalar = [&model](int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    if (!model || !model->GetScalarParam(number, param)) return static_cast<TAVirtualVexoScalarParam*>(nullptr);
    return param;
  };
  Par173 = scalar(173);
  Par1310 = scalar(1310);
  MapaBenz3D = Find3DMap(model.get(), 1220);
  MapaGaz3D = Find3DMap(model.get(), 1221);
  Par1030Wskaznik = scalar(1030);
  Par1051Wskaznik = scalar(1051);
  Par1001Wskaznik = scalar(1001);
  Par720 = scalar(720);
  Par1232 = scalar(1232);
  Par1360 = scalar(1360);
  Par1361 = scalar(1361);
  Par1362 = scalar(1362);
  ZmianaWidoku_->SetAxesForView();
  OdswiezCharsetWykresu();
  // OdswiezWskaznik moves point 0 in place and gives up on an empty series, so one point has to
  // exist from the start.
  if (WykresWskaznik) {
    WykresWskaznik->Clear();
    WykresWskaznik->Add(0, 0, 0);
  }
  // Each line of the cross needs its two end points, which OdswiezWskaznik later overwrites at
  // indexes 0 and 1.
  for (charts::Point3DSeries* line : {WykresWskaznikX, WykresWskaznikY}) {
    if (!line) continue;
    line->Clear();
    line->Add(0, 0, 0);
    line->Add(0, 0, 0);
  }
  PodlaczMnoznik();
  InicjujMapeKorekcji();
  ResetMapyBenzyny();
  ResetMapyGazu();
  UstawTekstyPrzyciskow();
  // Depends on the parameters and the Vexo_v2 set above, since it asks which views the new model
  // supports.
  WybierzWidokZastepczy();
  UstawPrzyciskiWidoku3D();
  PrzygotujWykresy3D();
  // Loading the correction map can raise OnResultsChanged, to which the restart of this timer is
  // attached. Stopping it here keeps values just read from the model from being written back to
  // it.
  TimerZapisuMapyKorekcji.SetEnabled(false);
  // Every recognition makes a new model: the erase of its petrol map must
  // clear the chart too. The event list keeps one entry however often the
  // same model is bound.
  if (Vexo_v2) {
    Vexo_v2->GetPacket(vexo::gen2::Packet::kErasePetrolMap)
        ->OnDone.AddEvent(this, &TGuiWykresMap::MapaBenzynySkasowana);
  }
}

void TGuiWykresMap::OdlaczKasowanieMapyBenzyny() {
  // The model lives while it is bound here (the shared pointer holds it).
  if (!Vexo_v2) return;
  Vexo_v2->GetPacket(vexo::gen2::Packet::kErasePetrolMap)
      ->OnDone.RemoveEvent(this, &TGuiWykresMap::MapaBenzynySkasowana);
}

// Sets captions, hints and widths for the current language, then the legend's width, and finishes
// with a new layout because that depends on both.
void TGuiWykresMap::UstawTekstyPrzyciskow() {
  const std::string language = GetKontrolerAplikacji() ? GetKontrolerAplikacji()->GetLanguageFile() : std::string();
  const bool chinese = language.find("Chinese.lng") != std::string::npos;
  const std::pair<vcl::SpeedButton*, const char*> columns[] = {{c_.ButtonShowBenz, "430"},
                                                               {c_.ButtonShowGaz, "431"},
                                                               {c_.ButtonShowOdchylka, "432"},
                                                               {c_.ButtonShowMapa, "433"}};
  for (const auto& [button, key] : columns) {
    if (!button) continue;
    const QString text = Text(key);
    // In Chinese the buttons show the whole text and are 1.8 times as wide, for example 36 instead
    // of 20. In other languages they show the first letter only and the hint explains it.
    button->SetWidth(chinese ? static_cast<int>(SzerokoscPrzycisku * 1.8) : SzerokoscPrzycisku);
    button->SetCaption(chinese ? text : text.left(1));
  }
  // The column buttons stand in a row (M, B, G, O): the collection-state
  // button follows the row, and the erase button follows what is shown of
  // it.
  const auto right_of = [](const vcl::Control* control) { return control->GetLeft() + control->GetWidth(); };
  if (c_.ButtonShowStan && c_.ButtonShowOdchylka) c_.ButtonShowStan->SetLeft(right_of(c_.ButtonShowOdchylka));
  const std::pair<vcl::SpeedButton*, const char*> hints[] = {
      {c_.ButtonShowBenz, "430_H"},     {c_.ButtonShowStan, "434_H"}, {c_.ButtonShowGaz, "431_H"},
      {c_.ButtonShowOdchylka, "432_H"}, {c_.ButtonShowMapa, "433_H"}, {c_.ButtonKasujMapeOdObrotow, "485_H"}};
  for (const auto& [button, key] : hints) {
    if (!button) continue;
    button->SetHint(Text(key));
    button->SetShowHint(true);
  }
  if (c_.ButtonShowStan) c_.ButtonShowStan->SetCaption(Text(kKeyCollectionState));
  if (c_.ButtonKasujMapeOdObrotow) c_.ButtonKasujMapeOdObrotow->SetCaption(Text(kKeyErase));
  if (c_.LebelPozycjaWskX) {
    // The widths are measured with the font of this label, not the buttons' own. Without the label
    // both buttons keep the width they have.
    const QFontMetrics metrics(c_.LebelPozycjaWskX->font());
    if (c_.ButtonKasujMapeOdObrotow) {
      c_.ButtonKasujMapeOdObrotow->SetWidth(metrics.horizontalAdvance(Text(kKeyErase)) + c_.ChartMap->Scaled(12));
    }
    if (c_.ButtonShowStan)
      c_.ButtonShowStan->SetWidth(metrics.horizontalAdvance(Text(kKeyCollectionState)) + c_.ChartMap->Scaled(10));
  }
  // The legend has to hold the longest of the four axis titles. If they measure 40, 90, 70 and 55,
  // the width is 90 plus the scaled 60, so 150 at a scale of 1.
  const QFontMetrics legend_metrics(c_.ChartMap->ChartFont(11, true));
  int widest = 0;
  for (const QString& title : {c_.ChartMap->LeftAxis().title, c_.ChartMap->BottomAxis().title,
                               c_.ChartMap->DepthAxis().title, c_.ChartMap->RightAxis().title}) {
    widest = std::max(widest, legend_metrics.horizontalAdvance(title));
  }
  c_.ChartMap->Legend().width = c_.ChartMap->Scaled(60) + widest;
  // The legend's left edge is worked out from its width, so a new width takes effect only through
  // this call.
  ChartMapResize(c_.ChartMap);
}

// Leaves a view that the new model cannot fill and turns the 3-D view on or off to suit it.
void TGuiWykresMap::WybierzWidokZastepczy() {
  T3DViewChanger& view = *ZmianaWidoku_;
  TKontrolerVexo_v2* logic = Vexo_v2 ? Vexo_v2->GetKontroler() : nullptr;
  const bool correction = logic && logic->HasKorekcjaOdObrotow();
  // Three cases call for another view: the collection state without Par1232, a petrol, gas or
  // deviation surface without both Par1232 and Par720, and an active correction map on a model
  // without that correction.
  const bool fallback = (!Par1232 && view.IsCollectionStateView()) ||
                        (!Par1232 && !Par720 &&
                         (view.IsDeviationSurfaceView() || view.IsPetrolSurfaceView() || view.IsGasSurfaceView())) ||
                        (!correction && Wykres3DMapaKorekcji && Wykres3DMapaKorekcji->GetActive());
  if (fallback) {
    // Calls the button's own handler, so the switch takes the same path as a click. A model with
    // Par720 goes to the petrol view, one with nothing but the correction goes to the correction
    // map, and one with neither is left to the branch below.
    if (Par1232 || Par720) {
      if (c_.ButtonShowBenz) ButtonShowBenzClick(c_.ButtonShowBenz);
    } else if (correction) {
      if (c_.ButtonShowMapa) ButtonShowMapaClick(c_.ButtonShowMapa);
    }
  }
  if (correction) {
    view.Enable3D();
    SetVisible(c_.Button3DView, true);
  } else {
    // Without the correction there is no 3-D view to return to, so the switch is hidden and the
    // map view is shown whatever was chosen above.
    view.Disable3D();
    SetVisible(c_.Button3DView, false);
    ShowWidokMap();
  }
}

void TGuiWykresMap::OdswiezCharsetWykresu() {
  // Qt's fonts carry every script: the chart's texts need no character set.
  if (c_.ChartMap) c_.ChartMap->RequestRepaint();
}

// Places the edit-mode pictures at the right edge first, then the legend to the left of them, as
// its position is derived from theirs.
void TGuiWykresMap::ChartMapResize(QObject*) {
  if (!c_.ChartMap) return;
  const int width = c_.ChartMap->GetWidth();
  // The pictures are squares of 7.5 % of the chart's width, cut to whole pixels. A width of 786
  // gives 58.95, so 58, and a left edge at 786 - 58 - 15 = 713.
  const int size = static_cast<int>(width * 0.00125 * 60);
  for (vcl::Image* image : {c_.ImageRotateIndicator, c_.ImageLineEditionIndicator, c_.ImageSurfaceEditionIndicator,
                            c_.ImageSurfaceEditionIndicator_2}) {
    if (image) image->SetBounds(width - size - 15, image->GetTop(), size, size);
  }
  const int indicator_left = c_.ImageRotateIndicator ? c_.ImageRotateIndicator->GetLeft() : width;
  charts::Legend3D& legend = c_.ChartMap->Legend();
  // With the picture at 713 and a legend 150 wide, the legend starts at 713 - 150 - 10 = 553.
  legend.left = indicator_left - legend.width - 10;
  legend.top = c_.ChartMap->Scaled(8);
  // On a chart too narrow for the view buttons and the legend side by side,
  // the legend goes below the buttons.
  for (const vcl::SpeedButton* button : {c_.ButtonShowMapa, c_.ButtonShowBenz, c_.ButtonShowGaz, c_.ButtonShowOdchylka,
                                         c_.ButtonShowStan, c_.ButtonKasujMapeOdObrotow}) {
    // Hidden buttons take no room, so the result depends on which ones are visible at the time of
    // the call.
    if (!button || !button->GetVisible()) continue;
    // A button from 500 to 580 reaches past a legend at 553. With its top at 5, a height of 20 and
    // a scale of 1 the legend moves down from 8 to 29. The maximum lets the lowest such button
    // decide.
    if (button->GetLeft() + button->GetWidth() > legend.left) {
      legend.top = std::max(legend.top, button->GetTop() + button->GetHeight() + c_.ChartMap->Scaled(4));
    }
  }
}

// ---------------------------------------------------------------- refresh

void TGuiWykresMap::Process() {
  // The timers are polled before the check for a model, so pending writes and the view changer's
  // timers get their turn even without one.
  TimerZapisuMapyKorekcji.Poll();
  TimerZapisuMnoznika.Poll();
  TimerZapisuPunktowMnoznika.Poll();
  ZmianaWidoku_->PollTimers();
  if (!Zainicjowany || !VirtualVexo) return;
  // During playback the curve, the correction map, the petrol and gas points and the indicator are
  // left as they are. The indicator's colour and the 3-D maps below are still refreshed.
  if (!Odtwarzanie) {
    OdswiezMnoznik();
    ProcessMapaKorekcji();
    OdswiezMapeBenzyny();
    OdswiezMapeGazu();
    if (Changed(Par1010) || Changed(Par1051)) OdswiezWskaznik();
  }
  if (Changed(Par1310) && WykresWskaznik) {
    WykresWskaznik->SetColor(Par1310->GetFirstValue() == 1.0 ? vcl::clGreen : vcl::clBlue);
  }
  // The 3-D charts are prepared anew before OdswiezMapy3D runs, so that the same pass already
  // works on the new set-up.
  if (Changed(Par173)) PrzygotujWykresy3D();
  OdswiezMapy3D();
}

// Only stores the points and draws nothing. The lists may differ in length, as the drawing loop
// stops at the shorter one.
void TGuiWykresMap::SetMapaBenz(std::vector<double> x, std::vector<double> y) {
  MapaBenzX = std::move(x);
  MapaBenzY = std::move(y);
}

void TGuiWykresMap::SetMapaGaz(std::vector<double> x, std::vector<double> y) {
  MapaGazX = std::move(x);
  MapaGazY = std::move(y);
}

// Takes the current points from the model and empties the series, which OdswiezMapeBenzyny fills
// again at the next update. During playback the series keep what they show.
void TGuiWykresMap::ResetMapyBenzyny() {
  // resize writes 0.0 only into elements it adds, so on a later call the values already there
  // remain.
  AproksymacjaBenzY.resize(256, 0.0);
  AproksymacjaBenzX.resize(256, 0.0);
  TKontrolerVexo_v2* logic = Vexo_v2 ? Vexo_v2->GetKontroler() : nullptr;
  if (logic) {
    logic->TakePetrolMapPoints(MapaBenzX, MapaBenzY);
    MoznaAproksymowacBenz = logic->CanApproximatePetrolMap();
  }
  if (!Odtwarzanie) {
    if (WykresMapaBenz) WykresMapaBenz->Clear();
    if (WykresMapaBenzAproksymacja) WykresMapaBenzAproksymacja->Clear();
  }
}

void TGuiWykresMap::ResetMapyGazu() {
  AproksymacjaGazY.resize(256, 0.0);
  AproksymacjaGazX.resize(256, 0.0);
  // Set here although the petrol reset does not touch it. With 256 entries a step of 0.1 spans 0.0
  // to 25.5, the x range of LiniaMnoznika.
  KrokAproksymacji = 0.1;
  TKontrolerVexo_v2* logic = Vexo_v2 ? Vexo_v2->GetKontroler() : nullptr;
  if (logic) {
    logic->TakeGasMapPoints(MapaGazX, MapaGazY);
    MoznaAproksymowacGaz = logic->CanApproximateGasMap();
  }
  if (!Odtwarzanie) {
    if (WykresMapaGaz) WykresMapaGaz->Clear();
    if (WykresMapaGazAproksymacja) WykresMapaGazAproksymacja->Clear();
  }
}

// Does nothing until the controller reports a new petrol map, then rebuilds the whole series
// instead of changing single points.
void TGuiWykresMap::OdswiezMapeBenzyny() {
  TKontrolerVexo_v2* logic = Vexo_v2 ? Vexo_v2->GetKontroler() : nullptr;
  if (!logic || !logic->IsPetrolMapUpdated()) return;
  logic->TakePetrolMapPoints(MapaBenzX, MapaBenzY);
  MoznaAproksymowacBenz = logic->CanApproximatePetrolMap();
  WykresMapaBenz->Clear();
  for (std::size_t i = 0; i < MapaBenzY.size() && i < MapaBenzX.size(); ++i) {
    // Entries with x equal to 0.0 are left out: x values 2.5, 0.0 and 4.0 give two points, at 2.5
    // and 4.0.
    if (MapaBenzX[i] != 0.0) WykresMapaBenz->Add(MapaBenzX[i], MapaBenzY[i], 0.0);
  }
  // Cleared even if no approximation is possible, so that an old curve does not stay beside new
  // points.
  WykresMapaBenzAproksymacja->Clear();
  if (MoznaAproksymowacBenz) AproksymujMapeBenzyny();
}

// The gas counterpart of OdswiezMapeBenzyny, with the same rules for zero x values and unequal
// lengths. Keep the two in step.
void TGuiWykresMap::OdswiezMapeGazu() {
  TKontrolerVexo_v2* logic = Vexo_v2 ? Vexo_v2->GetKontroler() : nullptr;
  if (!logic || !logic->IsGasMapUpdated()) return;
  logic->TakeGasMapPoints(MapaGazX, MapaGazY);
  MoznaAproksymowacGaz = logic->CanApproximateGasMap();
  WykresMapaGaz->Clear();
  for (std::size_t i = 0; i < MapaGazY.size() && i < MapaGazX.size(); ++i) {
    if (MapaGazX[i] != 0.0) WykresMapaGaz->Add(MapaGazX[i], MapaGazY[i], 0.0);
  }
  WykresMapaGazAproksymacja->Clear();
  if (MoznaAproksymowacGaz) AproksymujMapeGazu();
}

// Moves the working point and the two lines crossing in it. The point is changed in place, and if
// neither coordinate moved beyond the tolerance the lines are left alone.
void TGuiWykresMap::OdswiezWskaznik() {
  if (!WykresWskaznik || WykresWskaznik->Count() == 0 || !Par1010 || !Par1051) return;
  const charts::Chart3D* chart = c_.ChartMap;
  bool moved = false;
  const double x = Par1010->GetFirstValue();
  if (!SameValue(x, WykresWskaznik->XValue(0))) {
    WykresWskaznik->SetXValue(0, x);
    moved = true;
  }
  const double y = Par1051->GetFirstValue() * 100.0;
  if (!SameValue(y, WykresWskaznik->YValue(0))) {
    // The parameter's 1.25 is shown as 125. A value above the right axis is held at its top: with
    // a maximum of 200, a reading of 2.4 gives 240 and is drawn at 200.
    WykresWskaznik->SetYValue(0, std::min(y, chart->RightAxis().maximum));
    moved = true;
  }
  if (!moved) return;
  // Read back from the series, because it may have been limited there; the horizontal line then
  // passes through the point as drawn.
  const double shown_y = WykresWskaznik->YValue(0);
  WykresWskaznikX->SetPoint(0, chart->BottomAxis().minimum, shown_y, 0.0);
  WykresWskaznikX->SetPoint(1, chart->BottomAxis().maximum, shown_y, 0.0);
  // The vertical line spans the right axis, the one against which the point's y is limited.
  WykresWskaznikY->SetPoint(0, x, chart->RightAxis().minimum, 0.0);
  WykresWskaznikY->SetPoint(1, x, chart->RightAxis().maximum, 0.0);
  if (WykresWskaznikY->YValue(0) > chart->RightAxis().maximum) {
    WykresWskaznikY->SetYValue(0, chart->RightAxis().maximum);
    WykresWskaznikY->SetYValue(1, chart->RightAxis().maximum);
  }
}
