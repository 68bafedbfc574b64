// The map chart's 3-D maps, its views and the playback of recorded maps.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/charts/Chart3D.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/foundation/EngineText.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/maps/MapChartSupport.h"
#include "ui/vcl/SpeedButton.h"

using namespace vexo::map_chart;

namespace {

// Slack for comparing doubles: cell positions, range limits and the row boundary need not meet
// exactly.
constexpr double kTolerance = 0.001;
// A recorded point counts as absent unless its X is above this, so a slot holding X 0 draws
// nothing.
constexpr double kPlaybackAbsentX = 0.01;

}  // namespace

// ---------------------------------------------------------------- 3-D maps

void TGuiWykresMap::PrzygotujWykresy3D() {
  // Rebuilds the 3-D series from scratch with one point per map cell, added in cell order. The
  // refresh methods below address points by cell number and give up when a series has another
  // count than its map, so this order and count must be kept.
  charts::Chart3D* chart = c_.ChartMap;
  const double pressure = Par173 && Par173->GetFirstValue() != 0.0 ? 255.0 : 100.0;
  chart->RightAxis().maximum = pressure;
  if (ZmianaWidoku_->IsMapSurfaceView() || ZmianaWidoku_->IsDeviationSurfaceView()) {
    chart->BottomAxis().maximum = pressure;
    UstawEtykietyOsiZ();
  }
  chart->AxesChanged();
  // Everything is emptied first, because the series are refilled by adding: a second call without
  // this would append the cells again and shift the point numbers.
  for (charts::Series3D* series : std::initializer_list<charts::Series3D*>{
           WykresMapaBenz_3Dpoint, WykresMapaBenz_3Dsurface, WykresMapaBenz_3Dwskaznik,
           WykresMapaWarunkowZebraniaBottom_3Dsurface, WykresMapaWarunkowZebraniaTop_3Dsurface, WykresMapaGaz_3Dpoint,
           WykresMapaGaz_3Dsurface, WykresMapaGaz_3Dwskaznik, WykresMapa_3DwskaznikX, WykresMapa_3DwskaznikY,
           WykresMapa_3DwskaznikZ, WykresMapaOdchylka_3Dsurface}) {
    if (series) series->Clear();
  }
  // Each marker gets back its single point and each of the three lines below its two points; only
  // their positions are left to change.
  for (charts::Point3DSeries* marker : {WykresMapaBenz_3Dwskaznik, WykresMapaGaz_3Dwskaznik}) {
    marker->Add(10, 0, 0);
    marker->SetPointerSize(6);
  }
  for (charts::Point3DSeries* line : {WykresMapa_3DwskaznikX, WykresMapa_3DwskaznikY, WykresMapa_3DwskaznikZ}) {
    line->Add(0, 0, 0);
    line->Add(0, 0, 0);
  }
  // The condition surfaces draw nothing of their own. RysujKomorkiWarunku paints them just before
  // the values are drawn, and takes a value colour of clNone as the sign that a cell is not to be
  // hatched.
  WykresMapaWarunkowZebraniaBottom_3Dsurface->SetBrushClear(true);
  WykresMapaWarunkowZebraniaBottom_3Dsurface->SetPenVisible(false);
  WykresMapaWarunkowZebraniaBottom_3Dsurface->SetOnBeforeDrawValues([this](QPainter& painter) {
    RysujKomorkiWarunku(WykresMapaWarunkowZebraniaBottom_3Dsurface, vcl::clRed, painter);
  });
  WykresMapaWarunkowZebraniaTop_3Dsurface->SetBrushClear(true);
  WykresMapaWarunkowZebraniaTop_3Dsurface->SetPenVisible(false);
  WykresMapaWarunkowZebraniaTop_3Dsurface->SetOnBeforeDrawValues([this](QPainter& painter) {
    RysujKomorkiWarunku(WykresMapaWarunkowZebraniaTop_3Dsurface, vcl::clYellow, painter);
  });
  const auto fill = [this](TVXPar_template3DMap* map, charts::SurfaceSeries* surface, charts::Point3DSeries* points,
                           vcl::TColor end, bool conditions) {
    surface->SetPalette(vcl::clWhite, charts::clNone, end);
    for (int i = 0; i < map->GetCellCount(); ++i) {
      const auto n = static_cast<unsigned>(i);
      const double x = map->GetX(n);
      const double value = map->GetCellValue(n);
      const double z = map->GetY(n);
      surface->Add(x, value, z, charts::clNone);
      // An empty cell still gets a null point, so that point i stays cell i.
      if (map->IsCellFilled(n)) {
        points->Add(x, value, z);
      } else {
        points->AddNull(x, value, z);
      }
      // The condition cells lie flat at height 0 and start as clNone: nothing is hatched until
      // KolorujWarunkiZebrania has picked the cells.
      if (conditions) {
        WykresMapaWarunkowZebraniaBottom_3Dsurface->Add(x, 0, z, charts::clNone);
        WykresMapaWarunkowZebraniaTop_3Dsurface->Add(x, 0, z, charts::clNone);
      }
    }
  };
  // Only the petrol map fills the condition surfaces, since KolorujWarunkiZebrania judges the
  // petrol map's cells.
  if (MapaBenz3D) fill(MapaBenz3D, WykresMapaBenz_3Dsurface, WykresMapaBenz_3Dpoint, vcl::clBlue, true);
  if (MapaGaz3D) fill(MapaGaz3D, WykresMapaGaz_3Dsurface, WykresMapaGaz_3Dpoint, vcl::clGreen, false);
  // The deviation needs both maps. It starts flat and hidden on the gas map's grid, and
  // OdswiezMapeGazu3D gives it its heights.
  if (MapaBenz3D && MapaGaz3D) {
    WykresMapaOdchylka_3Dsurface->SetPalette(vcl::clWhite, charts::clNone, kOrange);
    for (int i = 0; i < MapaGaz3D->GetCellCount(); ++i) {
      const auto n = static_cast<unsigned>(i);
      WykresMapaOdchylka_3Dsurface->Add(MapaGaz3D->GetX(n), 0, MapaGaz3D->GetY(n), charts::clNone);
    }
  }
}

// Each map is refreshed only when it is there. The marker is moved only with a gas map, and only
// when one of the parameters tested in Changed3DMarker has changed.
void TGuiWykresMap::OdswiezMapy3D() {
  if (MapaBenz3D) {
    OdswiezMapeBenzyny3D();
    KolorujWarunkiZebrania();
  }
  if (MapaGaz3D) {
    OdswiezMapeGazu3D();
    if (Changed3DMarker()) UstawWskaznik3D();
  }
}

bool TGuiWykresMap::Changed3DMarker() const {
  for (TAVirtualVexoScalarParam* param : {Par1030Wskaznik, Par1051Wskaznik, Par1001Wskaznik, Par1310}) {
    if (param && param->IsChanged()) return true;
  }
  return false;
}

namespace {

// Draws the quad of every point from the second row on whose four corners
// are filled, hides the others.
void ShowFilledQuads(charts::SurfaceSeries* surface, int columns, int cells, const std::function<bool(int)>& filled) {
  // The quad of point i reaches back one row and on to the next point, which sets both ends of the
  // loop. With 4 columns and 12 cells i runs from 4 to 10, and point 5 needs cells 5, 6, 1 and 2.
  for (int i = columns; i <= cells - 2; ++i) {
    const bool shown = filled(i) && filled(i + 1) && filled(i - columns) && filled(i - columns + 1);
    surface->SetValueColor(i, shown ? charts::clDefault : charts::clNone);
  }
}

// A change alone is not enough to rewrite a surface: the map must also have its two passes, and
// its live chunk must start at 0. Otherwise the series keep their former points.
bool NewPass(TVXPar_template3DMap* map) {
  return map->IsChanged() && map->HasTwoPasses() && map->GetLiveChunkStart() == 0;
}

}  // namespace

void TGuiWykresMap::OdswiezMapeBenzyny3D() {
  if (!NewPass(MapaBenz3D)) return;
  const int cells = MapaBenz3D->GetCellCount();
  // Points are set by cell number, so a series whose count differs from the map's is left alone
  // until PrzygotujWykresy3D has filled it anew.
  if (WykresMapaBenz_3Dpoint->Count() != cells || WykresMapaBenz_3Dsurface->Count() != cells) return;
  const double top = c_.ChartMap->LeftAxis().maximum;
  for (int i = 0; i < cells; ++i) {
    const auto n = static_cast<unsigned>(i);
    const bool filled = MapaBenz3D->IsCellFilled(n);
    // An empty cell is only made null; its point keeps the old position until the cell is filled.
    WykresMapaBenz_3Dpoint->SetNull(i, !filled);
    if (filled)
      WykresMapaBenz_3Dpoint->SetPoint(i, MapaBenz3D->GetX(n), MapaBenz3D->GetCellValue(n), MapaBenz3D->GetY(n));
  }
  for (int i = 0; i < cells; ++i) {
    const auto n = static_cast<unsigned>(i);
    const double value = MapaBenz3D->GetCellValue(n);
    // A height that reaches the axis maximum is drawn a millionth lower: with a top of 20, a value
    // of 20 becomes 19.999999 and stays just inside the axis.
    WykresMapaBenz_3Dsurface->SetPoint(i, MapaBenz3D->GetX(n), value >= top ? value - 0.000001 : value,
                                       MapaBenz3D->GetY(n));
  }
  // The surface got heights for empty cells too; the colours set here hide the quads that touch
  // one.
  ShowFilledQuads(WykresMapaBenz_3Dsurface, MapaBenz3D->GetColumnCount(), cells,
                  [this](int i) { return MapaBenz3D->IsCellFilled(static_cast<unsigned>(i)); });
}

// Marks the petrol cells that are still empty although they lie in the range their row asks for,
// from Par1360 to Par1361. The mark is the point's value colour on one of the two condition
// surfaces, which RysujKomorkiWarunku reads when the chart is drawn.
void TGuiWykresMap::KolorujWarunkiZebrania() {
  if (!Par1360 || !Par1361 || !Par1362 || !MapaBenz3D->IsChanged()) return;
  // The repaint is requested before the chunk test, because RysujKomorkiWarunku also reads two
  // flags of the map while drawing, and these can show without new cell marks.
  c_.ChartMap->RequestRepaint();
  if (MapaBenz3D->GetLiveChunkStart() != 0) return;
  const int cells = MapaBenz3D->GetCellCount();
  if (WykresMapaWarunkowZebraniaBottom_3Dsurface->Count() != cells) return;
  const double step = MapaBenz3D->GetStepX();
  const double boundary = Par1362->GetFirstValue();
  for (int i = 0; i < cells; ++i) {
    const auto n = static_cast<unsigned>(i);
    // Both marks are taken off first, so a cell that has been filled, or whose row now belongs to
    // the other surface, does not keep an old one.
    WykresMapaWarunkowZebraniaBottom_3Dsurface->SetValueColor(i, charts::clNone);
    WykresMapaWarunkowZebraniaTop_3Dsurface->SetValueColor(i, charts::clNone);
    if (MapaBenz3D->IsCellFilled(n)) continue;
    const int row = MapaBenz3D->GetCellRow(n);
    const double maximum = Par1361->GetValue(static_cast<unsigned>(row));
    // A maximum of 0 means that the row has no range to show.
    if (maximum == 0.0) continue;
    const double minimum = Par1360->GetValue(static_cast<unsigned>(row));
    // A range whose minimum lies above its maximum is skipped; equal limits still pass.
    if (minimum >= maximum + kTolerance) continue;
    const double x = MapaBenz3D->GetX(n);
    // A cell spans from x to x + step and is marked when either limit falls into it or its start
    // lies between the limits. With a step of 2 and a range of 3 to 7, the cells at 2, 4 and 6 are
    // marked, and those at 0 and 8 are not. Shifting the span down by the tolerance gives a limit
    // that sits exactly on a cell's start to that cell, not to the one before.
    const bool covered = (x - kTolerance < minimum && minimum < x - kTolerance + step) ||
                         (x - kTolerance < maximum && maximum < x - kTolerance + step) ||
                         (minimum - kTolerance < x && x < maximum + kTolerance);
    if (!covered) continue;
    // The boundary row itself still belongs to the bottom surface: with a boundary of 5, row 5
    // goes to the bottom one and row 6 to the top one.
    auto* surface = row > boundary + kTolerance ? WykresMapaWarunkowZebraniaTop_3Dsurface
                                                : WykresMapaWarunkowZebraniaBottom_3Dsurface;
    surface->SetValueColor(i, charts::clDefault);
  }
}

// Works in two stages: first the gas points and surface, then the deviation from the petrol map.
// The second pairs the cells of both maps by number, so it is left out when there is no petrol map
// or the cell counts differ.
void TGuiWykresMap::OdswiezMapeGazu3D() {
  if (!NewPass(MapaGaz3D)) return;
  const int cells = MapaGaz3D->GetCellCount();
  if (WykresMapaGaz_3Dpoint->Count() != cells || WykresMapaGaz_3Dsurface->Count() != cells) return;
  for (int i = 0; i < cells; ++i) {
    const auto n = static_cast<unsigned>(i);
    const bool filled = MapaGaz3D->IsCellFilled(n);
    WykresMapaGaz_3Dpoint->SetNull(i, !filled);
    if (filled) WykresMapaGaz_3Dpoint->SetPoint(i, MapaGaz3D->GetX(n), MapaGaz3D->GetCellValue(n), MapaGaz3D->GetY(n));
    WykresMapaGaz_3Dsurface->SetPoint(i, MapaGaz3D->GetX(n), MapaGaz3D->GetCellValue(n), MapaGaz3D->GetY(n));
  }
  const int columns = MapaGaz3D->GetColumnCount();
  ShowFilledQuads(WykresMapaGaz_3Dsurface, columns, cells,
                  [this](int i) { return MapaGaz3D->IsCellFilled(static_cast<unsigned>(i)); });
  if (!MapaBenz3D || MapaBenz3D->GetCellCount() != cells || WykresMapaOdchylka_3Dsurface->Count() != cells) return;
  // A filled cell has a value: one whose gas value is 0 has no deviation,
  // and counts as not filled, so no quad is drawn at its stale height.
  const auto both = [this](int i) {
    const auto n = static_cast<unsigned>(i);
    return MapaBenz3D->IsCellFilled(n) && MapaGaz3D->IsCellFilled(n) && MapaGaz3D->GetCellValue(n) != 0.0;
  };
  for (int i = 0; i < cells; ++i) {
    if (!both(i)) continue;
    const auto n = static_cast<unsigned>(i);
    const double petrol = MapaBenz3D->GetCellValue(n);
    const double gas = MapaGaz3D->GetCellValue(n);
    // The deviation is a percentage of the gas value: gas 5 and petrol 4 give (5 - 4) / 5 * 100 =
    // 20, positive when gas is the higher. The test in both has already kept a gas value of 0 out
    // of the division.
    const double deviation = std::clamp((gas - petrol) / gas * 100.0, OdchylkaMin, OdchylkaMax);
    // The point is hidden while its height changes; ShowFilledQuads then shows it only if its
    // whole quad has deviations.
    WykresMapaOdchylka_3Dsurface->SetValueColor(i, charts::clNone);
    WykresMapaOdchylka_3Dsurface->SetYValue(i, deviation);
  }
  ShowFilledQuads(WykresMapaOdchylka_3Dsurface, columns, cells, both);
}

// Paints one condition surface by hand: hatched rectangles for the cells KolorujWarunkiZebrania
// marked, then a solid bar at the left edge while the matching flag of the petrol map is clear.
void TGuiWykresMap::RysujKomorkiWarunku(charts::SurfaceSeries* surface, vcl::TColor color, QPainter& painter) {
  if (!surface->GetActive() || surface->Count() < 2) return;
  const QColor qcolor = vcl::ToQColor(color);
  painter.setPen(QPen(qcolor, 1));
  painter.setBrush(QBrush(qcolor, Qt::DiagCrossPattern));
  // The number of X values is also the length of a row, so point 1 is the next column and point n
  // the next row. Their distances from point 0 give the width and depth of a cell; with a single
  // row the depth is 0.
  const int n = surface->NumXValues();
  const double w = surface->XValue(1) - surface->XValue(0);
  const double d = n < surface->Count() ? surface->ZValue(n) - surface->ZValue(0) : 0.0;
  double largest_x = surface->XValue(0);
  double largest_z = surface->ZValue(0);
  for (int i = 0; i < surface->Count(); ++i) {
    largest_x = std::max(largest_x, surface->XValue(i));
    largest_z = std::max(largest_z, surface->ZValue(i));
  }
  const charts::Chart3D& chart = surface->GetChart();
  for (int i = 0; i < surface->Count(); ++i) {
    // Points on the largest X or Z only close the cells before them; a rectangle started there
    // would stick out of the grid.
    if (std::abs(surface->XValue(i) - largest_x) <= kTolerance) continue;
    if (std::abs(surface->ZValue(i) - largest_z) <= kTolerance) continue;
    if (surface->GetValueColor(i) == charts::clNone) continue;
    chart.RectangleY(painter, surface->XValue(i), surface->XValue(i) + w, surface->YValue(i), surface->ZValue(i),
                     surface->ZValue(i) + d);
  }
  if (!MapaBenz3D || n <= 0) return;
  const bool bottom = surface == WykresMapaWarunkowZebraniaBottom_3Dsurface;
  const bool flag_clear = bottom ? !MapaBenz3D->IsFittingEnabled() : !MapaBenz3D->IsSecondFlagSet();
  // The bar of the bottom surface runs from the second row to the seventh, that of the top surface
  // from the seventh to the tenth. With 10 points in a row these are points 10 to 60 and 60 to 90.
  // A surface too small to hold the end point gets no bar.
  const int from = bottom ? n : 6 * n;
  const int to = bottom ? 6 * n : 9 * n;
  if (!flag_clear || to >= surface->Count()) return;
  painter.setBrush(QBrush(qcolor));
  painter.setPen(QPen(qcolor, 1));
  // The bar straddles the left edge: with cells 2 wide it runs from 0.02 before the first X to
  // 0.24 after it.
  chart.RectangleY(painter, surface->XValue(0) - 0.01 * w, surface->XValue(0) + 0.12 * w, surface->YValue(0),
                   surface->ZValue(from), surface->ZValue(to));
}

// ---------------------------------------------------------------- views

void TGuiWykresMap::ShowWidokMap() {
  charts::Chart3D* chart = c_.ChartMap;
  // Before the first binding the chart has no series to show.
  if (!Zainicjowany || chart->GetView3D()) return;
  // The view changer sets the axes first, so the values assigned to the right axis below are the
  // ones that stand.
  ZmianaWidoku_->SetAxesForView();
  OdswiezCharsetWykresu();
  charts::Axis3D& right = chart->RightAxis();
  if (Par173) right.maximum = Par173->GetFirstValue() != 0.0 ? 255.0 : 100.0;
  right.visible = true;
  right.increment = 10.0;
  right.minimum = 0.0;
  right.label_color = vcl::clBlack;
  chart->AxesChanged();
  for (auto* series : {WykresMapaBenz, WykresMapaBenzAproksymacja, WykresMapaGaz, WykresMapaGazAproksymacja}) {
    SetActive(series, true);
  }
  // During playback the live pointer stays hidden, as StartOdtwarzania left it.
  if (!Odtwarzanie) {
    for (auto* series : {WykresWskaznik, WykresWskaznikX, WykresWskaznikY}) SetActive(series, true);
  }
  SetActive(WykresOsOdchylki, false);
  SetActive(WykresOdchylka, false);
  PokazKontrolkiWidoku2D(true);
  if (Vexo_v2 && c_.Button3DView) c_.Button3DView->SetVisible(Vexo_v2->GetKontroler()->HasKorekcjaOdObrotow());
}

// Switches the flat chart to the deviation between the two approximated curves. It returns false
// and changes nothing when the chart is not initialised or either curve is missing or has no
// points.
bool TGuiWykresMap::ShowWidokOdchylki() {
  if (!Zainicjowany || !WykresMapaBenzAproksymacja || !WykresMapaGazAproksymacja ||
      WykresMapaBenzAproksymacja->Count() == 0 || WykresMapaGazAproksymacja->Count() == 0) {
    return false;
  }
  // The 3-D view must be left first, because ShowWidokMap returns at once while the chart is in
  // 3-D. It restores the flat map view, which the settings below then turn into the deviation
  // view.
  if (ZmianaWidoku_->Is3D()) {
    ZmianaWidoku_->Show2D(true);
    SzarzenieMnoznika.RestoreColors();
    SzarzeniePunktowMnoznika.RestoreColors();
    ShowWidokMap();
  }
  ZmianaWidoku_->SetAxesForView();
  charts::Axis3D& right = c_.ChartMap->RightAxis();
  right.title = vexo::ToQString(TranslateKey("443"));
  OdswiezCharsetWykresu();
  right.visible = true;
  right.increment = 5.0;
  right.maximum = 30.0;
  right.minimum = -30.0;
  c_.ChartMap->AxesChanged();
  for (auto* series : {WykresMapaBenz, WykresMapaBenzAproksymacja, WykresMapaGaz, WykresMapaGazAproksymacja,
                       WykresWskaznik, WykresWskaznikX, WykresWskaznikY}) {
    SetActive(series, false);
  }
  SetActive(WykresOsOdchylki, true);
  SetActive(WykresOdchylka, true);
  PokazKontrolkiWidoku2D(false);
  SetVisible(c_.Button3DView, true);
  // The zero line from 0 to 25.5 is added once; later calls find its points and only show it
  // again.
  if (WykresOsOdchylki->Count() == 0) {
    WykresOsOdchylki->Add(0, 0, 0);
    WykresOsOdchylki->Add(25.5, 0, 0);
  }
  return true;
}

void TGuiWykresMap::Button3DViewClick(QObject*) {
  if (!c_.Button3DView || !c_.Button3DView->GetEnabled()) return;
  if (c_.ChartMap->GetView3D()) {
    ZmianaWidoku_->Show2D(false);
  } else {
    ZmianaWidoku_->Show3D(false);
  }
}

// Makes the buttons behave as one group: only the pressed one stays down. The three surfaces are
// then switched from the button states just set, so the map and state buttons turn all three off.
void TGuiWykresMap::WybierzPrzyciskWidoku(vcl::SpeedButton* pressed) {
  for (auto* button :
       {c_.ButtonShowBenz, c_.ButtonShowStan, c_.ButtonShowGaz, c_.ButtonShowOdchylka, c_.ButtonShowMapa}) {
    if (button) button->SetDown(button == pressed);
  }
  const auto down = [](vcl::SpeedButton* button) { return button && button->GetDown(); };
  ZmianaWidoku_->ShowPetrolSurface(down(c_.ButtonShowBenz));
  ZmianaWidoku_->ShowGasSurface(down(c_.ButtonShowGaz));
  ZmianaWidoku_->ShowDeviationSurface(down(c_.ButtonShowOdchylka));
}

void TGuiWykresMap::ButtonShowBenzClick(QObject*) {
  WybierzPrzyciskWidoku(c_.ButtonShowBenz);
}
void TGuiWykresMap::ButtonShowGazClick(QObject*) {
  WybierzPrzyciskWidoku(c_.ButtonShowGaz);
}
void TGuiWykresMap::ButtonShowOdchylkaClick(QObject*) {
  WybierzPrzyciskWidoku(c_.ButtonShowOdchylka);
}
void TGuiWykresMap::ButtonShowMapaClick(QObject*) {
  WybierzPrzyciskWidoku(c_.ButtonShowMapa);
  ZmianaWidoku_->ShowCorrectionMap3D();
}
void TGuiWykresMap::ButtonShowStanClick(QObject*) {
  ShowStanZbieraniaMapy();
}

// The reverse of WybierzPrzyciskWidoku: the buttons follow what ZmianaWidoku_ reports, and the
// view itself is not switched here.
void TGuiWykresMap::UstawPrzyciskiWidoku3D() {
  if (!ZmianaWidoku_->Is3DRequested()) return;
  const bool both = MapaBenz3D && MapaGaz3D;
  for (auto* button : {c_.ButtonShowMapa, c_.ButtonShowBenz, c_.ButtonShowGaz, c_.ButtonShowOdchylka}) {
    SetVisible(button, both);
  }
  SetVisible(c_.ButtonShowStan, both && Par1232);
  for (auto* button :
       {c_.ButtonShowMapa, c_.ButtonShowBenz, c_.ButtonShowGaz, c_.ButtonShowOdchylka, c_.ButtonShowStan}) {
    if (button) button->SetDown(false);
  }
  vcl::SpeedButton* down = nullptr;
  // The first test that holds decides, so at most one button ends up down after all were released
  // above.
  if (ZmianaWidoku_->IsCorrectionMapShown()) {
    down = c_.ButtonShowMapa;
  } else if (ZmianaWidoku_->IsPetrolSurfaceView()) {
    down = c_.ButtonShowBenz;
  } else if (ZmianaWidoku_->IsGasSurfaceView()) {
    down = c_.ButtonShowGaz;
  } else if (ZmianaWidoku_->IsDeviationSurfaceView()) {
    down = c_.ButtonShowOdchylka;
  } else if (ZmianaWidoku_->IsCollectionStateView()) {
    down = c_.ButtonShowStan;
  }
  if (down) down->SetDown(true);
  SetVisible(c_.ButtonKasujMapeOdObrotow, Wykres3DMapaKorekcji && Wykres3DMapaKorekcji->GetActive());
  if (c_.ButtonKasujMapeOdObrotow && c_.ButtonShowMapa && c_.ButtonShowOdchylka && c_.ButtonShowStan) {
    const auto right_of = [](const vcl::Control* control) { return control->GetLeft() + control->GetWidth(); };
    // The delete button follows the last button shown: the state button if Par1232 exists,
    // otherwise the deviation button. If that one starts at 300 and is 60 wide, this one goes to
    // 360. Without both maps the others are hidden and it takes the place of the first.
    const vcl::Control* last = !both ? nullptr : (Par1232 ? c_.ButtonShowStan : c_.ButtonShowOdchylka);
    c_.ButtonKasujMapeOdObrotow->SetLeft(last ? right_of(last) : c_.ButtonShowMapa->GetLeft());
  }
  // The legend keeps clear of the buttons now shown.
  ChartMapResize(c_.ChartMap);
}

void TGuiWykresMap::ShowStanZbieraniaMapy() {
  ZmianaWidoku_->ShowCollectionState();
  PokazanieMapy.Fire(nullptr);
}

// ---------------------------------------------------------------- playback

void TGuiWykresMap::SaveMapyToStruktura(TStrukturaPlikuOscyloskopu_VexoOscV2_v2* structure) {
  // StartOdtwarzania reads the same four arrays back from such a structure. They are copied, so
  // later changes to the chart's maps do not reach the recording.
  if (!structure) return;
  structure->petrolMapX = MapaBenzX;
  structure->petrolMapY = MapaBenzY;
  structure->gasMapX = MapaGazX;
  structure->gasMapY = MapaGazY;
}

void TGuiWykresMap::RysujPunktyMapy(charts::Point3DSeries* series, const std::vector<double>& x,
                                    const std::vector<double>& y) {
  // Only complete pairs are drawn: with five X and four Y values the fifth X is dropped.
  series->Clear();
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (x[i] > kPlaybackAbsentX) series->Add(x[i], y[i], 0.0);
  }
}

void TGuiWykresMap::StartOdtwarzania(TStrukturaPlikuOscyloskopu* structure) {
  // The flag is set before the null test, so even without a recording ShowWidokMap keeps the live
  // pointer hidden until StopOdtwarzania.
  Odtwarzanie = true;
  if (!structure) return;
  // Every series goes off first, the 3-D ones included, so that only those named below can show
  // during playback.
  for (int i = 0; i < c_.ChartMap->SeriesCount(); ++i) c_.ChartMap->GetSeries(i)->SetActive(false);
  ZmianaWidoku_->LockForPlayback();
  for (auto* series : {WykresMapaGaz, WykresMapaBenz, WykresMapaBenzAproksymacja, WykresMapaGazAproksymacja}) {
    SetActive(series, true);
  }
  for (auto* series : {WykresOdchylka, WykresWskaznikX, WykresWskaznikY, WykresWskaznik}) SetActive(series, false);
  // The pointer and its lines are hidden and also moved to zero, so no live position is left in
  // them. The counts are tested because the series may still be empty.
  if (WykresWskaznik->Count() > 0) WykresWskaznik->SetPoint(0, 0, 0, 0);
  for (auto* line : {WykresWskaznikX, WykresWskaznikY}) {
    for (int i = 0; i < std::min(2, line->Count()); ++i) line->SetPoint(i, 0, 0, 0);
  }
  SetActive(WykresMnoznik, false);
  SetActive(WykresPunktyMnoznika, false);
  SetActive(WykresPunktMnoznikaAktywny, true);
  if (WykresPunktMnoznikaAktywny->Count() > 0) WykresPunktMnoznikaAktywny->SetPoint(0, -1, -1, 0);
  c_.ChartMap->SetEnabled(false);
  // The focus is moved before the edits are disabled, since Qt gives no focus to a disabled
  // widget.
  FocusKlawiatury(c_.KlawiaturaWykresuMapa);
  for (auto* edit : {c_.KlawiaturaWykresuMapa, c_.KlawiaturaWykresuMapa3D, c_.KlawiaturaWykresuMapa3D_2,
                     c_.KlawiaturaWykresuMapa3DObrot}) {
    if (edit) edit->SetEnabled(false);
  }
  const std::vector<double>* petrolX = nullptr;
  const std::vector<double>* petrolY = nullptr;
  const std::vector<double>* gasX = nullptr;
  const std::vector<double>* gasY = nullptr;
  // The two recording formats keep the maps in unrelated members, so pointers to the four arrays
  // are collected first and used alike below.
  if (auto* v1 = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_13*>(structure)) {
    petrolX = &v1->petrolMapX;
    petrolY = &v1->petrolMapY;
    gasX = &v1->gasMapX;
    gasY = &v1->gasMapY;
  } else if (auto* v2 = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2*>(structure)) {
    petrolX = &v2->petrolMapX;
    petrolY = &v2->petrolMapY;
    gasX = &v2->gasMapX;
    gasY = &v2->gasMapY;
  }
  // The four pointers are set together, so testing one is enough. Any other format leaves the maps
  // as they are.
  if (!petrolX) return;
  // The recorded maps replace the chart's own; StopOdtwarzania binds the model again to get back
  // to live data.
  MapaBenzX = *petrolX;
  MapaBenzY = *petrolY;
  MapaGazX = *gasX;
  MapaGazY = *gasY;
  RysujPunktyMapy(WykresMapaBenz, MapaBenzX, MapaBenzY);
  RysujPunktyMapy(WykresMapaGaz, MapaGazX, MapaGazY);
  AproksymujMapeBenzyny();
  AproksymujMapeGazu();
}

void TGuiWykresMap::StopOdtwarzania() {
  // The flag is cleared before the model is bound again, so that code run from here on sees the
  // normal mode.
  Odtwarzanie = false;
  ZmianaWidoku_->UnlockAfterPlayback();
  c_.ChartMap->SetTitleVisible(false);
  c_.ChartMap->SetTitle(QString());
  // The chart and the key edits get back the permission in EdycjaDozwolona and are not simply
  // enabled: where editing is not allowed they stay disabled after playback.
  c_.ChartMap->SetEnabled(EdycjaDozwolona);
  for (auto* edit : {c_.KlawiaturaWykresuMapa, c_.KlawiaturaWykresuMapa3D, c_.KlawiaturaWykresuMapa3D_2,
                     c_.KlawiaturaWykresuMapa3DObrot}) {
    if (edit) edit->SetEnabled(EdycjaDozwolona);
  }
  if (c_.Button3DView) c_.Button3DView->SetEnabled(true);
  SetVirtualVexo(VirtualVexo);
  if (VirtualVexo) VirtualVexo->InitializeParams();
  Process();
  OdswiezWskaznik();
}
