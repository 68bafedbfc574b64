// The map chart's engine-speed correction map: its surface and colour
// scale, the exchange with the controller, the live markers, and its
// keyboard and mouse editing with the erase buttons.
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "ui/charts/Chart3D.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/maps/KeyCodes.h"
#include "ui/maps/MapChartSupport.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/SpeedButton.h"

using namespace vexo::map_chart;

namespace {

// Thirteen rows at this distance span 0 to 6000 rpm on the fixed grid.
constexpr double kRowStepRpm = 500.0;
// Raises the live marker slightly above the surface, so that the two do not lie at the same height
// and compete in drawing.
constexpr double kMarkerLift = 0.001;
constexpr int kHintFontPixels = 10;

// One column per whole millisecond, 0 to 25.
std::vector<double> DefaultColumns() {
  std::vector<double> x(TGuiWykresMap::kKolumnyKorekcji);
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = static_cast<double>(j);
  return x;
}

std::vector<double> DefaultRows() {
  std::vector<double> z(TGuiWykresMap::kWierszeKorekcji);
  for (std::size_t i = 0; i < z.size(); ++i) z[i] = static_cast<double>(i) * kRowStepRpm;
  return z;
}

// The injection times of the columns and the engine speeds of the rows the
// map is drawn and edited on: the controller's own axes from generation 4
// on, else the fixed grid.
struct CorrectionAxes {
  std::vector<double> columns = DefaultColumns();
  std::vector<double> rows = DefaultRows();
  // Tells the caller whether the surface's points have to be moved. On the fixed grid they already
  // stand where InicjujMapeKorekcji put them.
  bool from_controller = false;
};

// Falls back to the complete fixed grid at each step that fails: no model, an older generation,
// another kind of controller or axes that are too short.
CorrectionAxes AxesInUse(TAVirtualVexo* model) {
  CorrectionAxes axes;
  // A dynamic_cast of a null pointer gives null, so an unbound model needs no test of its own.
  auto* v4 = dynamic_cast<TVexo_v4*>(model);
  auto* logic = v4 ? dynamic_cast<TKontrolerVexo_v4*>(v4->GetKontroler()) : nullptr;
  if (!logic) return axes;
  const std::vector<double> x = logic->GetInjectionTimeAxis();
  const std::vector<double> z = logic->GetRpmAxis();
  // One short axis rejects both, so controller and fixed values are never mixed on the two axes.
  // Longer axes pass and are cut to the first 26 and 13 values.
  if (x.size() < axes.columns.size() || z.size() < axes.rows.size()) return axes;
  std::copy_n(x.begin(), axes.columns.size(), axes.columns.begin());
  std::copy_n(z.begin(), axes.rows.size(), axes.rows.begin());
  axes.from_controller = true;
  return axes;
}

// Every point of the map (index row × columns + column) at its place on the
// axes, with the parameter's value of its cell.
void LoadPoints(const std::vector<TEditableMapPoint*>& points, const TAVirtualVexoScalarParam& values,
                const CorrectionAxes& axes) {
  for (int i = 0; i < TGuiWykresMap::kWierszeKorekcji; ++i) {
    for (int j = 0; j < TGuiWykresMap::kKolumnyKorekcji; ++j) {
      const auto index = static_cast<std::size_t>(i * TGuiWykresMap::kKolumnyKorekcji + j);
      TEditableMapPoint* point = points[index];
      point->SetX(axes.columns[static_cast<std::size_t>(j)]);
      point->Load(values.GetValue(static_cast<unsigned>(index)));
      point->SetZ(axes.rows[static_cast<std::size_t>(i)]);
    }
  }
}

// After the map's own write: each point whose value the parameter holds
// beyond the editing range takes that value. The parameter keeps what it can
// code, which may be less than the point held (a neighbour carried past the
// top goes as the top byte); the next step then moves from there. A value
// inside the range keeps the point's own, as the installer set it. True when
// a point changed.
bool LoadValuesBeyondTheRange(const TEditableMap& map, const TAVirtualVexoScalarParam& values) {
  bool changed = false;
  const std::vector<TEditableMapPoint*> points = map.GetPoints();
  // Stops at the shorter of the two lists, so a parameter with fewer values leaves the remaining
  // points alone.
  for (std::size_t index = 0; index < points.size() && index < values.GetValueCount(); ++index) {
    const double held = values.GetValue(static_cast<unsigned>(index));
    // With a range of −50 to 50, a held 30 leaves a point at 30.4 untouched, while a held 63
    // replaces a point's 70.
    if (map.GetMinY() <= held && held <= map.GetMaxY()) continue;
    // An equal value does not count as a change, which spares the caller a needless notification.
    if (points[index]->GetRealValue() == held) continue;
    points[index]->Load(held);
    changed = true;
  }
  return changed;
}

}  // namespace

void TGuiWykresMap::InicjujMapeKorekcji() {
  // A flag left over from the previous model would make the new model's first change look like an
  // own write, and its values would not be loaded.
  WlasnyZapisMapyKorekcji = false;
  if (Wykres3DWskaznik) {
    // The marker must have its one point before UstawWskaznik3D runs, which does nothing on an
    // empty series. The coordinates given here last until that call.
    Wykres3DWskaznik->Clear();
    Wykres3DWskaznik->Add(1, 2, 500);
  }
  TAVirtualVexo* model = VirtualVexo.get();
  // Gives null for a missing parameter whatever the failed lookup left in its output, so later
  // code can rely on a plain null test.
  const auto scalar = [model](int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    if (!model || !model->GetScalarParam(number, param)) return static_cast<TAVirtualVexoScalarParam*>(nullptr);
    return param;
  };
  Par1001 = scalar(1001);
  Par1030 = scalar(1030);
  Par705 = scalar(705);
  Par706 = scalar(706);
  Par1210 = scalar(1210);
  // A neighbour beyond the editing range that an edit carries along never
  // goes past what the map's parameter can hold.
  if (Par1210) MapaKorekcji->SetHeldRange(Par1210->GetMin(), Par1210->GetMax());
  if (Wykres3DMapaKorekcji) {
    Wykres3DMapaKorekcji->Clear();
    // Adds the points row by row, so that the series index equals the cell index. The height 1 is
    // provisional; the recolouring at the end sets the real heights.
    for (int i = 0; i < kWierszeKorekcji; ++i) {
      for (int j = 0; j < kKolumnyKorekcji; ++j) Wykres3DMapaKorekcji->Add(j, 1, i * kRowStepRpm);
    }
  }
  // Comes after the surface has its points, which it may move, and before the recolouring, which
  // reads the values it loads.
  UstawOsieMapyKorekcji();
  // Starts at 10 ms and 3000 rpm, which is column 10 of row 6 on the fixed grid.
  MapaKorekcji->SetCursorAt(10.0, 3000.0);
  PrzebarwZachowujacSzarosc();
}

void TGuiWykresMap::PrzebarwZachowujacSzarosc() {
  // Has to be read before RestoreColors, which ends the grey state. The new colours are then saved
  // while the surface is in colour; saved in grey, they would be lost for the next restore.
  const bool normal = SzarzenieMapyKorekcji.IsNormal();
  SzarzenieMapyKorekcji.RestoreColors();
  KolorujMapeKorekcji();
  SzarzenieMapyKorekcji.SaveColors();
  if (!normal) SzarzenieMapyKorekcji.GreyOut();
}

void TGuiWykresMap::UstawOsieMapyKorekcji() {
  const CorrectionAxes axes = AxesInUse(VirtualVexo.get());
  // The count is checked because the loops write by index up to 337. Without the controller's axes
  // the surface stays where it is.
  if (axes.from_controller && Wykres3DMapaKorekcji && Wykres3DMapaKorekcji->Count() == kKomorkiKorekcji) {
    for (int i = 0; i < kWierszeKorekcji; ++i) {
      for (int j = 0; j < kKolumnyKorekcji; ++j) {
        const int index = j + i * kKolumnyKorekcji;
        Wykres3DMapaKorekcji->SetXValue(index, axes.columns[static_cast<std::size_t>(j)]);
        Wykres3DMapaKorekcji->SetZValue(index, axes.rows[static_cast<std::size_t>(i)]);
      }
    }
  }
  // Points and surface get the same axes, so a position read from the surface finds the matching
  // cell in the map.
  if (Par1210) LoadPoints(PunktyMapyKorekcji, *Par1210, axes);
  // The labels stand at the map's greatest x, which may have moved with the axes.
  UstawEtykietyOsiZ();
}

void TGuiWykresMap::ProcessMapaKorekcji() {
  if (Changed(Par1210)) {
    if (!WlasnyZapisMapyKorekcji) {
      // The points stay on the axes the surface is drawn on: a click, the
      // live cell and the next edit then find the cell the installer sees.
      LoadPoints(PunktyMapyKorekcji, *Par1210, AxesInUse(VirtualVexo.get()));
      MapaKorekcji->NotifyAll();
      PrzebarwZachowujacSzarosc();
    } else if (LoadValuesBeyondTheRange(*MapaKorekcji, *Par1210)) {
      // Only real values changed: the numbers shown, not the surface.
      MapaKorekcji->NotifyAll();
    }
    // Drops a write still waiting, so that values just taken over from the parameter are not sent
    // back to it.
    TimerZapisuMapyKorekcji.SetEnabled(false);
    // The flag covers one processed change; the next one counts as coming from outside unless a
    // new write sets it again.
    WlasnyZapisMapyKorekcji = false;
  }
  if (Changed(Par1001) || Changed(Par1030)) UstawWskaznik3D();
  // Either parameter changing means that the axes are read again. This also reloads the points
  // from Par1210, since places and values are loaded together.
  if (Par705 && Par706 && (Par705->IsChanged() || Par706->IsChanged())) UstawOsieMapyKorekcji();
}

void TGuiWykresMap::RestartZapisuMapyKorekcji() {
  // Switching the timer off and on restarts its interval from the beginning; enabling a running
  // timer alone would not put the write off.
  TimerZapisuMapyKorekcji.SetEnabled(false);
  TimerZapisuMapyKorekcji.SetEnabled(true);
}

void TGuiWykresMap::ZapiszMapeKorekcjiTimer(void*) {
  ZapiszMapeKorekcji();
}

void TGuiWykresMap::ZapiszMapeKorekcji() {
  TimerZapisuMapyKorekcji.SetEnabled(false);
  // Set before the values go into the parameter, so that ProcessMapaKorekcji recognises the
  // resulting change as this write.
  WlasnyZapisMapyKorekcji = true;
  if (!Par1210) return;
  // A cell nobody edited goes back as the controller holds it, also beyond
  // the editing range; then each point holds what the parameter now holds.
  for (int index = 0; index < kKomorkiKorekcji; ++index) {
    TEditableMapPoint* point = PunktyMapyKorekcji[static_cast<std::size_t>(index)];
    Par1210->SetValue(static_cast<unsigned>(index), point->GetRealValue());
    point->Load(Par1210->GetValue(static_cast<unsigned>(index)));
  }
}

// Samples the multiplier curve once per column, at the column's injection time, and hands the 26
// values to the map as its references. They depend on both the curve and the axes, so a change of
// either makes them stale.
void TGuiWykresMap::UstawPunktyOdniesienia() {
  std::vector<double> references;
  for (double x : AxesInUse(VirtualVexo.get()).columns) {
    const int index =
        std::clamp(LiniaMnoznika->GetIndexOfX(x), 0, static_cast<int>(LiniaMnoznika->GetResolutionX()) - 1);
    references.push_back(LiniaMnoznika->GetValue(static_cast<unsigned>(index)));
  }
  MapaKorekcji->SetReferencePoints(references);
}

int TGuiWykresMap::GetIndeksKoloru(const std::vector<vcl::TColor>& paleta, double value, double top, double bottom) {
  const int e = static_cast<int>(paleta.size()) / 2;
  const double scale = 2.0 * e / (top - bottom);
  // Rounds halves away from zero, 2.5 to 3 and −2.5 to −3, so that equal corrections up and down
  // get colours equally far from the middle.
  const double v = value > 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
  int h = static_cast<int>(scale * v);
  // The extra step makes a correction of one percent already leave the middle colour, where 0.2 ×
  // 1 cut to a whole number would still be 0.
  if (v > 0.9) ++h;
  if (v < -0.9) --h;
  // The extra step can lead past the end: 50 gives 10 + 1 = 11 in the example and is held at 10,
  // the last colour.
  return e + std::clamp(h, -e, e);
}

// Gives the surface its heights and colours in one pass. Points carry values, but a coloured patch
// lies between four of them, so its colour comes from the average of its corners.
void TGuiWykresMap::KolorujMapeKorekcji() {
  if (!Wykres3DMapaKorekcji || Wykres3DMapaKorekcji->Count() != kKomorkiKorekcji) return;
  // New colours must not be written over grey ones. The surface is restored first and greyed again
  // at the end, so callers find the state unchanged.
  const bool greyed = !SzarzenieMapyKorekcji.IsNormal();
  if (greyed) SzarzenieMapyKorekcji.RestoreColors();
  const int middle = static_cast<int>(PaletaKorekcji.size()) / 2;
  std::vector<int> level(kKomorkiKorekcji);
  for (int i = 0; i < kKomorkiKorekcji; ++i) {
    // Levels are counted from the middle, negative below it, so that opposite corners cancel out
    // when averaged. The middle is added back when the colour is picked.
    level[static_cast<std::size_t>(i)] =
        GetIndeksKoloru(PaletaKorekcji, MapaKorekcji->GetValueByIndex(static_cast<unsigned>(i)),
                        MapaKorekcji->GetMaxY(), MapaKorekcji->GetMinY()) -
        middle;
  }
  const int w = static_cast<int>(MapaKorekcji->GetResolutionX());
  std::vector<int> cell(kKomorkiKorekcji, 0);
  // The patch of point k reaches to the next column and the previous row. Starting at w keeps k −
  // w from going below 0, and ending at 336 keeps k + 1 within the 338 levels.
  for (int k = w; k <= kKomorkiKorekcji - 2; ++k) {
    const auto at = [&level](int i) { return level[static_cast<std::size_t>(i)]; };
    const double average = (at(k) + at(k + 1) + at(k - w) + at(k - w + 1)) * 0.25;
    int value = 0;
    // Rounding away from zero makes a single changed corner visible: levels 1, 0, 0, 0 average
    // 0.25, which passes 0.2 and becomes 1. Corners 1 and −1 with two zeros stay neutral.
    if (average > 0.2) value = static_cast<int>(std::ceil(average));
    if (average < -0.2) value = static_cast<int>(std::floor(average));
    cell[static_cast<std::size_t>(k)] = value;
  }
  for (int j = 0; j < kKomorkiKorekcji; ++j) {
    // The height is the map's result while the colour shows the correction value itself, so a
    // point can stand high and still have the neutral colour.
    Wykres3DMapaKorekcji->SetYValue(j, MapaKorekcji->GetResult(static_cast<unsigned>(j)));
    Wykres3DMapaKorekcji->SetValueColor(
        j, PaletaKorekcji[static_cast<std::size_t>(cell[static_cast<std::size_t>(j)] + middle)]);
  }
  if (greyed) SzarzenieMapyKorekcji.GreyOut();
  // The marker rests on the surface, so it has to follow the new heights.
  UstawWskaznik3D();
}

void TGuiWykresMap::KolorujMapeKorekcjiRefresh(void*) {
  KolorujMapeKorekcji();
}

void TGuiWykresMap::RysujZaznaczenieRefresh(void*) {
  RysujZaznaczenie();
}

void TGuiWykresMap::RysujZaznaczenie() {
  if (!Wykres3DZaznaczenie) return;
  std::vector<TEditableMapPoint*> outline = MapaKorekcji->GetSelectionOutline();
  // Returns before the series is cleared, so an empty selection leaves the last outline in place.
  if (outline.empty()) return;
  if (outline.size() >= 4) {
    // Tells an area from a straight line of cells. If the first two points share x but the last
    // has another x, the outline encloses an area and needs its first point again to close it; the
    // z test does the same for the other direction. A selection within one row or column stays an
    // open line.
    const bool same_x = outline[0]->GetX() == outline[1]->GetX() && outline.back()->GetX() != outline[0]->GetX();
    const bool same_z = outline[0]->GetZ() == outline[1]->GetZ() && outline.back()->GetZ() != outline[0]->GetZ();
    if (same_x || same_z) outline.push_back(outline[0]);
  }
  Wykres3DZaznaczenie->Clear();
  for (const TEditableMapPoint* point : outline) {
    // Taking the height from the map's result lays the outline on the surface rather than at a
    // fixed level.
    Wykres3DZaznaczenie->Add(point->GetX(), MapaKorekcji->GetResult(point->GetIndex()), point->GetZ());
  }
}

void TGuiWykresMap::UstawEtykietyOsiZ() {
  if (!Wykres3DOsZLabel || !Wykres3DOsZLinia || !c_.ChartMap) return;
  double x = 0.0;
  double y = 0.0;
  if (PozycjaEtykietOsiZ) {
    x = MapaKorekcji->GetMaxX();
    y = LiniaMnoznika->GetValue(LiniaMnoznika->GetResolutionX() - 1);
  } else {
    x = c_.ChartMap->BottomAxis().maximum;
  }
  Wykres3DOsZLabel->SetMarksLeftMargin(70);
  // Moves the labels in x and y; their z values are kept, as they mark the places on the depth
  // axis.
  for (int i = 0; i < Wykres3DOsZLabel->Count(); ++i) Wykres3DOsZLabel->SetPoint(i, x, y, Wykres3DOsZLabel->ZValue(i));
  for (int i = 0; i < Wykres3DOsZLinia->Count(); ++i) Wykres3DOsZLinia->SetPoint(i, x, y, Wykres3DOsZLinia->ZValue(i));
}

void TGuiWykresMap::UstawWskaznik3D() {
  if (!Wykres3DWskaznik || Wykres3DWskaznik->Count() == 0 || !c_.ChartMap) return;
  // A missing parameter counts as 0, and values outside the map are held at its edge, so the
  // marker stays on the surface.
  const double x = std::clamp(Par1001 ? Par1001->GetFirstValue() : 0.0, 0.0, MapaKorekcji->GetMaxX());
  const double z = std::clamp(Par1030 ? Par1030->GetFirstValue() : 0.0, 0.0, MapaKorekcji->GetMaxZ());
  Wykres3DWskaznik->SetPoint(0, x, MapaKorekcji->GetResultAt(x, z) + kMarkerLift, z);
  // The markers below belong to the 3-D maps, so the 2-D view is done here.
  if (!ZmianaWidoku_->Is3D()) return;
  const charts::Chart3D& chart = *c_.ChartMap;
  const auto clamp = [](double value, const charts::Axis3D& axis) {
    // std::clamp needs its lower bound first, so the axis ends are put in order in case an axis
    // has them reversed.
    return std::clamp(value, std::min(axis.minimum, axis.maximum), std::max(axis.minimum, axis.maximum));
  };
  // The first value is multiplied by 100 to match the bottom axis: 0.45 is marked at 45. t, u and
  // r are then the position on the bottom, left and depth axes.
  const double t = clamp(Par1051Wskaznik ? Par1051Wskaznik->GetFirstValue() * 100.0 : 0.0, chart.BottomAxis());
  const double u = clamp(Par1001Wskaznik ? Par1001Wskaznik->GetFirstValue() : 0.0, chart.LeftAxis());
  const double r = clamp(Par1030Wskaznik ? Par1030Wskaznik->GetFirstValue() : 0.0, chart.DepthAxis());
  for (charts::Point3DSeries* marker : {WykresMapaGaz_3Dwskaznik, WykresMapaBenz_3Dwskaznik}) {
    if (marker && marker->Count() > 0) marker->SetPoint(0, t, u, r);
  }
  const auto line = [](charts::Point3DSeries* series, double x0, double y0, double z0, double x1, double y1,
                       double z1) {
    if (!series || series->Count() < 2) return;
    series->SetPoint(0, x0, y0, z0);
    series->SetPoint(1, x1, y1, z1);
  };
  // Each line keeps two coordinates of the live position and runs along the third axis from end to
  // end, so the three cross at (t, u, r).
  line(WykresMapa_3DwskaznikX, chart.BottomAxis().minimum, u, r, chart.BottomAxis().maximum, u, r);
  line(WykresMapa_3DwskaznikY, t, chart.LeftAxis().minimum, r, t, chart.LeftAxis().maximum, r);
  line(WykresMapa_3DwskaznikZ, t, u, chart.DepthAxis().minimum, t, u, chart.DepthAxis().maximum);
}

void TGuiWykresMap::ChartMapBeforeDrawSeries() {
  // Turned far enough the depth labels lie behind the surface: they are
  // then drawn first, else over it.
  charts::Chart3D* chart = c_.ChartMap;
  // The swap below uses series 0 and 2, so at least three series must exist.
  if (!chart->GetView3D() || chart->SeriesCount() < 3 || !Wykres3DOsZLabel) return;
  const bool first = chart->GetSeries(0) == Wykres3DOsZLabel;
  // Swaps when the labels are not where the angle wants them: at 350 they move to the front, at
  // 340 they move back, and otherwise the order stays. This works as long as the labels start at
  // position 0 or 2.
  if ((chart->GetRotation() >= 344) != first) chart->ExchangeSeries(0, 2);
}

void TGuiWykresMap::ChartMapAfterDraw(QPainter& painter) {
  charts::Chart3D& chart = *c_.ChartMap;
  const QString hint = GetTekstKursora();
  if (KursorX >= 0 && !hint.isEmpty() && PokazKursorMyszy && Wykres3DMapaKorekcji &&
      Wykres3DMapaKorekcji->GetActive()) {
    const QFont font = chart.ChartFont(kHintFontPixels);
    const QFontMetrics metrics(font);
    // The box is 10 pixels wider and 6 higher than the text, which is drawn 5 and 3 pixels in and
    // so has an equal margin on both sides.
    const QRect box(KursorX, KursorY, metrics.horizontalAdvance(hint) + 10, metrics.height() + 6);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBrush(vcl::ToQColor(Wykres3DWskaznik ? Wykres3DWskaznik->GetMarksColor() : vcl::clInfoBk));
    painter.drawRect(box);
    painter.drawText(QPoint(box.left() + 5, box.top() + 3 + metrics.ascent()), hint);
  }
  if (ZmianaWidoku_->IsCollectionStateView() && MapaBenz3D && WykresMapaWarunkowZebraniaBottom_3Dsurface &&
      WykresMapaWarunkowZebraniaBottom_3Dsurface->Count() > 1) {
    // The width of one column, taken from the first two points. It needs those two to be
    // neighbours in a row.
    const double w =
        WykresMapaWarunkowZebraniaBottom_3Dsurface->XValue(1) - WykresMapaWarunkowZebraniaBottom_3Dsurface->XValue(0);
    painter.setPen(QPen(Qt::yellow, 2));
    painter.setBrush(Qt::yellow);
    for (charts::Point3DSeries* line : {WykresMapa_3DwskaznikX, WykresMapa_3DwskaznikZ}) {
      if (!line || line->Count() < 2) continue;
      // Drawn as flat bars at the line's height, over the finished chart, so the surfaces cannot
      // cover them.
      chart.RectangleY(painter, line->XValue(0), line->XValue(1), line->YValue(0), line->ZValue(0), line->ZValue(1));
    }
    if (WykresMapaBenz_3Dwskaznik && WykresMapaBenz_3Dwskaznik->Count() > 0) {
      painter.setPen(QPen(Qt::black, 1));
      const double x = WykresMapaBenz_3Dwskaznik->XValue(0);
      const double z = WykresMapaBenz_3Dwskaznik->ZValue(0);
      // Reaches 0.15 column widths to each side of the live point: with columns 2 wide, from x −
      // 0.3 to x + 0.3.
      chart.RectangleY(painter, x - 0.15 * w, x + 0.15 * w, WykresMapaBenz_3Dwskaznik->YValue(0), z - 0.15 * w,
                       z + 0.15 * w);
    }
  }
  const charts::Legend3D& legend = chart.Legend();
  if (legend.active && chart.GetView3D()) {
    // Shares the legend's height among three rows after a margin of 5 at top and bottom: a height
    // of 70 gives steps of 20, with rows starting at 5, 25 and 45 below the top.
    const int row_step = (legend.height - 10) / 3;
    const QFont font = chart.ChartFont(11, true);
    painter.setFont(font);
    const struct {
      vcl::TColor color;
      QString title;
    } rows[] = {{chart.LeftAxis().label_color, chart.LeftAxis().title},
                {chart.BottomAxis().label_color, chart.BottomAxis().title},
                {Wykres3DOsZLabel ? Wykres3DOsZLabel->GetMarksFontColor() : vcl::clBlack, chart.DepthAxis().title}};
    for (int r = 0; r < 3; ++r) {
      const int y = legend.top + 5 + r * row_step;
      const QColor color = vcl::ToQColor(rows[r].color);
      painter.setPen(QPen(color, 3));
      painter.drawLine(legend.left + 5, y + 7, legend.left + 25, y + 7);
      painter.drawText(QPoint(legend.left + 30, y + QFontMetrics(font).ascent()), rows[r].title);
    }
  }
}

// ---------------------------------------------------------------- editing

int TGuiWykresMap::ZnajdzPunktPodMysza(charts::SurfaceSeries* surface, int w, int x, int y) {
  const int c = surface->Clicked(x, y);
  // Rejects a miss and also index 0, whose left corner c − 1 would not exist.
  if (c < 1) return -1;
  int best = -1;
  double best_distance = 0.0;
  // For w = 26 and c = 30 the corners are 29, 30, 55 and 56. Those outside the series are skipped,
  // which matters at the last row.
  for (int corner : {c - 1, c, c - 1 + w, c + w}) {
    if (corner < 0 || corner >= surface->Count()) continue;
    const QPointF at = surface->GetChart().Calculate3DPosition(surface->XValue(corner), surface->YValue(corner),
                                                               surface->ZValue(corner));
    // The sum of the horizontal and vertical distances is enough to rank the corners. On a tie the
    // earlier corner stays.
    const double distance = std::abs(y - at.y()) + std::abs(x - at.x());
    if (best < 0 || distance < best_distance) {
      best = corner;
      best_distance = distance;
    }
  }
  return best;
}

void TGuiWykresMap::RysujPodpowiedzMyszy(int x, int y, bool afterRepaint) {
  if (!c_.ChartMap || !Wykres3DMapaKorekcji) return;
  const QPoint mouse = c_.ChartMap->mapFromGlobal(QCursor::pos());
  // A mouse event may be handled after the pointer has left the chart; no hint is placed then.
  if (!afterRepaint && !c_.ChartMap->rect().contains(mouse)) return;
  if (!Wykres3DMapaKorekcji->GetActive()) return;
  if (x < 1 || y < 1) return;
  const int p = ZnajdzPunktPodMysza(Wykres3DMapaKorekcji, kKolumnyKorekcji, x, y);
  if (p < 0 || !PokazKursorMyszy) {
    // A repaint is asked for just when a hint has to disappear, so moving beside the surface does
    // not redraw the chart each time.
    if (KursorX >= 0) {
      KursorX = -1;
      KursorY = -1;
      PunktKursora = -1;
      c_.ChartMap->RequestRepaint();
    }
    return;
  }
  // The index is stored rather than the text, which lets GetTekstKursora show the current value
  // after an edit.
  PunktKursora = p;
  KursorX = x;
  KursorY = y + PrzesuniecieKursora;
  // When called after a repaint, asking for another one would start an endless chain of redrawing.
  if (!afterRepaint) c_.ChartMap->RequestRepaint();
}

QString TGuiWykresMap::GetTekstKursora() const {
  // The series may have been rebuilt since the index was stored, so the index is checked against
  // its present size.
  if (PunktKursora < 0 || !Wykres3DMapaKorekcji || PunktKursora >= Wykres3DMapaKorekcji->Count()) return {};
  const int p = PunktKursora;
  const double value = PunktyMapyKorekcji.at(static_cast<std::size_t>(p))->GetRealValue();
  return QString::number(Wykres3DMapaKorekcji->XValue(p), 'f', 1) + QStringLiteral("[ms] ") +
         QString::number(std::lround(Wykres3DMapaKorekcji->ZValue(p))) + QStringLiteral("[rpm] ") +
         QString::number(static_cast<int>(std::trunc(value))) + QStringLiteral("[%]");
}

// Serves both surface keyboard edits; the sender decides which pair of map operations Ctrl with
// the arrows uses. Arrows without Ctrl move the cursor, and with Shift they stretch the selection.
void TGuiWykresMap::KlawiaturaWykresuMapa3DKeyDown(QObject* sender, int& key, vcl::ShiftState shift) {
  if (!c_.ChartMap->GetView3D() || ZmianaWidoku_->IsCollectionStateView()) return;
  const bool surface_editing = sender == c_.KlawiaturaWykresuMapa3D_2;
  // Must stay ahead of the selection handling below: Delete without Shift or Ctrl also ends the
  // range, and done in the other order it would clear just the cursor cell.
  if (key == maps::kKeyDelete) MapaKorekcji->SetValueOfSelected(0.0);
  if (shift.ctrl) {
    // Ctrl changes the value by 1, Ctrl with Shift by 10.
    const double step = shift.shift ? 10.0 : 1.0;
    if (key == maps::kKeyUp) {
      if (surface_editing) {
        MapaKorekcji->RaiseSelected(step);
      } else {
        MapaKorekcji->AddToSelected(step);
      }
    } else if (key == maps::kKeyDown) {
      if (surface_editing) {
        MapaKorekcji->LowerSelected(step);
      } else {
        MapaKorekcji->SubtractFromSelected(step);
      }
    }
  } else {
    // A key without Shift ends the range selection before the cursor moves,
    // so the selection is the cursor cell again.
    if (shift.shift) {
      MapaKorekcji->BeginRangeSelection();
    } else {
      MapaKorekcji->EndRangeSelection();
    }
    switch (key) {
      case maps::kKeyLeft:
        MapaKorekcji->CursorPrevColumn();
        break;
      case maps::kKeyRight:
        MapaKorekcji->CursorNextColumn();
        break;
      case maps::kKeyUp:
        MapaKorekcji->CursorNextRow();
        break;
      case maps::kKeyDown:
        MapaKorekcji->CursorPrevRow();
        break;
      default:
        break;
    }
  }
  // Space starts a new selection at the cell of the live marker, with Ctrl
  // or Shift held as well: a range still open would otherwise stretch from
  // its old anchor to the live cell, and the next raise would write all of it.
  if (key == maps::kKeySpace) {
    MapaKorekcji->EndRangeSelection();
    if (Wykres3DWskaznik && Wykres3DWskaznik->Count() > 0) {
      MapaKorekcji->SetCursorAt(Wykres3DWskaznik->XValue(0), Wykres3DWskaznik->ZValue(0));
    }
    // Comes after the cursor has moved, so that the new range is anchored at the live cell.
    MapaKorekcji->BeginRangeSelection();
  }
}

void TGuiWykresMap::KlawiaturaWykresuMapa3DObrotKeyDown(QObject*, int& key, vcl::ShiftState) {
  ZmianaWidoku_->KeyRotate(key);
}

void TGuiWykresMap::KlawiaturaWykresuMapaEnter() {
  SzarzenieMnoznika.RestoreColors();
  SzarzeniePunktowMnoznika.RestoreColors();
  if (ZmianaWidoku_->Is3D() && c_.ImageLineEditionIndicator) c_.ImageLineEditionIndicator->SetVisible(true);
  // Brings back the point that was parked when the focus left.
  AktywnyPunkt = ZapamietanyPunkt;
  OdswiezPunktyMnoznika();
}

void TGuiWykresMap::KlawiaturaWykresuMapaExit() {
  // In the 2-D view the curve keeps its colours when the focus leaves; greying marks the unedited
  // part in 3-D.
  if (ZmianaWidoku_->Is3D()) {
    SzarzenieMnoznika.GreyOut();
    SzarzeniePunktowMnoznika.GreyOut();
  }
  if (c_.ImageLineEditionIndicator) c_.ImageLineEditionIndicator->SetVisible(false);
  // The point is stored before it is cleared. With no active point, the redraw that follows shows
  // none as selected.
  ZapamietanyPunkt = AktywnyPunkt;
  AktywnyPunkt = nullptr;
  OdswiezPunktyMnoznika();
}

void TGuiWykresMap::KlawiaturaWykresuMapa3DEnter() {
  // Read by the next click on the surface, which then gives the focus back to this edit.
  EdycjaPowierzchni = false;
  SzarzenieMapyKorekcji.RestoreColors();
  if (Wykres3DZaznaczenie) Wykres3DZaznaczenie->SetActive(true);
  if (ZmianaWidoku_->Is3D() && c_.ImageSurfaceEditionIndicator) c_.ImageSurfaceEditionIndicator->SetVisible(true);
}

void TGuiWykresMap::KlawiaturaWykresuMapa3D_2Enter() {
  EdycjaPowierzchni = true;
  SzarzenieMapyKorekcji.RestoreColors();
  if (Wykres3DZaznaczenie) Wykres3DZaznaczenie->SetActive(true);
  if (ZmianaWidoku_->Is3D() && c_.ImageSurfaceEditionIndicator_2) c_.ImageSurfaceEditionIndicator_2->SetVisible(true);
}

void TGuiWykresMap::KlawiaturaWykresuMapa3DExit() {
  // Unlike the curve, the surface goes grey in either view. Later recolourings keep it so until
  // one of its edits has the focus again.
  SzarzenieMapyKorekcji.GreyOut();
  if (Wykres3DZaznaczenie) Wykres3DZaznaczenie->SetActive(false);
  if (c_.ImageSurfaceEditionIndicator) c_.ImageSurfaceEditionIndicator->SetVisible(false);
  if (c_.ImageSurfaceEditionIndicator_2) c_.ImageSurfaceEditionIndicator_2->SetVisible(false);
}

void TGuiWykresMap::KlawiaturaWykresuMapa3DObrotEnter() {
  if (c_.ImageRotateIndicator) c_.ImageRotateIndicator->SetVisible(true);
}

void TGuiWykresMap::KlawiaturaWykresuMapa3DObrotExit() {
  if (c_.ImageRotateIndicator) c_.ImageRotateIndicator->SetVisible(false);
}

void TGuiWykresMap::Wykres3DMapaKorekcjiClick(QObject*, vcl::MouseButton button, vcl::ShiftState, int x, int y) {
  if (button != vcl::MouseButton::Left) return;
  FocusKlawiatury(EdycjaPowierzchni ? c_.KlawiaturaWykresuMapa3D_2 : c_.KlawiaturaWykresuMapa3D);
  Przeciaganie = true;
  const int p = ZnajdzPunktPodMysza(Wykres3DMapaKorekcji, kKolumnyKorekcji, x, y);
  // The cursor is set before the range begins, so the range starts at the clicked cell. If no
  // point is found, it starts at the present cursor.
  if (p >= 0) MapaKorekcji->SetCursorAt(Wykres3DMapaKorekcji->XValue(p), Wykres3DMapaKorekcji->ZValue(p));
  MapaKorekcji->BeginRangeSelection();
}

void TGuiWykresMap::ChartMapMouseDown(QObject*, vcl::MouseButton button, vcl::ShiftState, int, int) {
  // Each press begins without a drag or a range; a press on the surface sets both again in its own
  // handler.
  Przeciaganie = false;
  MapaKorekcji->EndRangeSelection();
  if (ZmianaWidoku_->Is3D() && button == vcl::MouseButton::Right && !ZmianaWidoku_->IsCollectionStateView() &&
      c_.ImageRotateIndicator) {
    c_.ImageRotateIndicator->SetVisible(true);
  }
}

void TGuiWykresMap::ChartMapMouseMove(QObject*, vcl::ShiftState shift, int x, int y) {
  if (Przeciaganie && Wykres3DMapaKorekcji) {
    const int q = ZnajdzPunktPodMysza(Wykres3DMapaKorekcji, kKolumnyKorekcji, x, y);
    // With the range open, moving the cursor stretches the selection from the clicked cell to the
    // one under the mouse. A miss keeps the last cell.
    if (q != -1) MapaKorekcji->SetCursorAt(Wykres3DMapaKorekcji->XValue(q), Wykres3DMapaKorekcji->ZValue(q));
  }
  ZmianaWidoku_->MouseRotate(shift, x, y);
  RysujPodpowiedzMyszy(x, y, false);
}

void TGuiWykresMap::ChartMapMouseUp(QObject*, vcl::MouseButton, vcl::ShiftState, int, int) {
  Przeciaganie = false;
  if (c_.ImageRotateIndicator) c_.ImageRotateIndicator->SetVisible(false);
  MapaKorekcji->EndRangeSelection();
}

namespace {

// The questions of the erase buttons.
constexpr const char* kKeyErasePetrolMapQuestion = "416_1";
constexpr const char* kKeyEraseGasMapQuestion = "421_1";
constexpr const char* kKeyClearSpeedCorrectionQuestion = "486";  // the engine-speed correction map

bool Confirmed(const char* key) {
  // Without a dialog to ask with, the answer counts as no, so nothing is erased unasked. The
  // second button, No, is the default and is what a hasty Enter picks.
  if (!DialogBox) return false;
  return DialogBox->Show(TDialogBox::kQuestion, TranslateKey(key),
                         vexo::message_box::kYesNo | vexo::message_box::kDefaultButton2) == vexo::message_box::kIdYes;
}

}  // namespace

void TGuiWykresMap::ButtonKasujMapeBenzClick(QObject*) {
  if (!Confirmed(kKeyErasePetrolMapQuestion) || !Vexo_v2) return;
  Vexo_v2->GetPacket(vexo::gen2::Packet::kErasePetrolMap)->Send();
}

void TGuiWykresMap::ButtonKasujMapeGazClick(QObject*) {
  if (!Confirmed(kKeyEraseGasMapQuestion) || !Vexo_v2) return;
  Vexo_v2->GetPacket(vexo::gen2::Packet::kEraseGasMap)->Send();
  // Zeroed in place, so the vectors keep their lengths. The local copy is cleared at once, without
  // waiting for an answer to the packet.
  std::fill(MapaGazX.begin(), MapaGazX.end(), 0.0);
  std::fill(MapaGazY.begin(), MapaGazY.end(), 0.0);
  WykresMapaGaz->Clear();
  WykresMapaGazAproksymacja->Clear();
  if (MapaGaz3D) {
    // Map and series may differ in size, so the loop ends at the smaller count. The points are set
    // to null rather than removed, which keeps their indices.
    for (int i = 0; i < std::min(MapaGaz3D->GetCellCount(), WykresMapaGaz_3Dpoint->Count()); ++i) {
      WykresMapaGaz_3Dpoint->SetNull(i, true);
    }
  }
  // The deviation compares the petrol and gas maps, so it has no meaning once one of them is gone.
  WykresMapaOdchylka_3Dsurface->SetActive(false);
}

void TGuiWykresMap::MapaBenzynySkasowana() {
  std::fill(MapaBenzX.begin(), MapaBenzX.end(), 0.0);
  std::fill(MapaBenzY.begin(), MapaBenzY.end(), 0.0);
  if (WykresMapaBenz) WykresMapaBenz->Clear();
  if (WykresMapaBenzAproksymacja) WykresMapaBenzAproksymacja->Clear();
  if (MapaBenz3D && WykresMapaBenz_3Dpoint) {
    for (int i = 0; i < std::min(MapaBenz3D->GetCellCount(), WykresMapaBenz_3Dpoint->Count()); ++i) {
      WykresMapaBenz_3Dpoint->SetNull(i, true);
    }
  }
  if (WykresMapaOdchylka_3Dsurface) WykresMapaOdchylka_3Dsurface->SetActive(false);
  // Zeroes the parameters too, so that a later refresh from them does not draw the erased map
  // again.
  if (Par1360) {
    for (unsigned i = 0; i < Par1360->GetValueCount(); ++i) Par1360->SetValue(i, 0.0);
    if (Par1361) {
      for (unsigned i = 0; i < Par1361->GetValueCount(); ++i) Par1361->SetValue(i, 0.0);
    }
    if (Par1362) Par1362->SetValue(0, 0.0);
  }
}

void TGuiWykresMap::ButtonKasujMapeOdObrotowClick(QObject*) {
  if (Confirmed(kKeyClearSpeedCorrectionQuestion) && Vexo_v2) Vexo_v2->GetKontroler()->ClearKorekcjaOdObrotow();
  if (c_.ButtonKasujMapeOdObrotow) {
    // A speed button in a group cannot be released while it is the last one down unless all may be
    // up, so this has to come before SetDown. It runs after a refusal as well, as the click itself
    // pressed the button.
    c_.ButtonKasujMapeOdObrotow->SetAllowAllUp(true);
    c_.ButtonKasujMapeOdObrotow->SetDown(false);
  }
}
