/*
 * Paints a chart as a flat front view or a turned 3-D box, and finds which series a mouse press
 * hit. A change to the data or the look asks for a repaint; Render then builds one Projection from
 * the widget's size and the view settings, and the drawing steps map data to pixels through it.
 * Hit tests use the same mapping, so they agree with the picture. Render also collects the boxes
 * of titles and labels in two shared lists that later texts check before taking a spot, so the
 * order of its steps decides which text survives.
 */
#include "ui/charts/Chart3D.h"

#include "ui/charts/AxisLabelLayout.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace charts {

namespace {

// Font sizes in pixels at 96 pixels per inch; ChartFont scales them to the chart's resolution.
constexpr int kLabelFontPixels = 11;
constexpr int kTitleFontPixels = 12;
// The box's depth against its width in the 3-D views.
constexpr double kDepthRatio = 0.6;
// The viewer's distance against the box's larger side at perspective 100 %.
constexpr double kViewerDistance = 2.5;
// The number of intervals NiceStep aims at. It rounds the step up, so an axis gets this many or
// fewer: a span of 10 gives a step of 2 and, starting from 0, the six ticks 0 to 10.
constexpr double kAboutSteps = 5.0;

// The minimum maps to 0 and a value one full span above it to 1. Nothing is clamped, so a value
// outside the axis lands outside the box. A zero span gives 0 instead of a division by zero, which
// puts all values on the axis' lower end.
double Normalised(const Axis3D& axis, double value) {
  const double span = axis.Span();
  return span == 0.0 ? 0.0 : (value - axis.minimum) / span;
}

// Mixes each 8-bit channel on its own and rounds it: 0 and 255 at t = 0.5 give 127.5, so 128. With
// t clamped a channel stays within its two ends and cannot spill into its neighbour. Bits above
// the low 24 are dropped from the result.
vcl::TColor Blend(vcl::TColor a, vcl::TColor b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const auto channel = [t](vcl::TColor from, vcl::TColor to, int shift) {
    const int x = (from >> shift) & 0xFF;
    const int y = (to >> shift) & 0xFF;
    return static_cast<vcl::TColor>(std::lround(x + (y - x) * t)) << shift;
  };
  return channel(a, b, 0) | channel(a, b, 8) | channel(a, b, 16);
}

// A step of 1, 2 or 5 × 10^n that gives about five labelled ticks.
double NiceStep(double span) {
  // Written as a negation so that a NaN span takes this exit too, as do zero and negative ones;
  // the logarithm below needs a positive number.
  if (!(span > 0.0)) return 1.0;
  const double raw = span / kAboutSteps;
  // The largest power of ten not above the raw step. A span of 37 gives raw 7.4 and power 1; the
  // factors 1, 2 and 5 fall short, so the step is 10.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= raw) return factor * power;
  }
  // Reached when rounding in the logarithm leaves even factor 10 a hair below the raw step.
  return 10.0 * power;
}

// The tick values from the first multiple of the step within the axis to its maximum. A positive
// increment set on the axis takes precedence over NiceStep; an axis without a positive span has no
// ticks.
std::vector<double> Ticks(const Axis3D& axis) {
  std::vector<double> ticks;
  if (!(axis.Span() > 0.0)) return ticks;
  const double step = axis.increment > 0.0 ? axis.increment : NiceStep(axis.Span());
  // The small slack keeps a minimum that is a multiple of the step except for rounding: a quotient
  // of 3.0000000001 still rounds up to 3 and not to 4, which would lose the first tick.
  const double first = std::ceil(axis.minimum / step - 1e-9) * step;
  // Repeated addition gathers rounding errors, so the upper end has slack as well, or the tick at
  // the maximum could be missed. The cap of 200 bounds the loop when the increment is tiny against
  // the span.
  for (double tick = first; tick <= axis.maximum + step * 1e-9 && ticks.size() < 200; tick += step) {
    // The same errors can leave a minute remainder where 0 is meant, which might be printed with a
    // minus sign.
    ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
  }
  return ticks;
}

QString TickText(double value, const Axis3D& axis) {
  const double step = axis.increment > 0.0 ? axis.increment : NiceStep(axis.Span());
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return QString::number(value, 'f', std::clamp(decimals, 0, 3));
}

}  // namespace

// ---------------------------------------------------------------- series

int Series3D::Add(double x, double y, double z, vcl::TColor color) {
  // A colour of clDefault leaves the point to the series' colour (see DrawColor).
  points_.push_back({x, y, z, false, color});
  Changed();
  return Count() - 1;
}

// A null point keeps its coordinates and takes up an index like any other. In a point series it
// breaks the line and gets neither pointer nor mark.
int Series3D::AddNull(double x, double y, double z) {
  points_.push_back({x, y, z, true, clDefault});
  Changed();
  return Count() - 1;
}

// Moves the point with a single repaint request; its null flag and colour stay as they are.
void Series3D::SetPoint(int index, double x, double y, double z) {
  Point3D& point = Mutable(index);
  point.x = x;
  point.y = y;
  point.z = z;
  Changed();
}

void Series3D::SetXValue(int index, double x) {
  Mutable(index).x = x;
  Changed();
}

void Series3D::SetYValue(int index, double y) {
  Mutable(index).y = y;
  Changed();
}

void Series3D::SetZValue(int index, double z) {
  Mutable(index).z = z;
  Changed();
}

// Hides or restores a point without losing its coordinates.
void Series3D::SetNull(int index, bool null) {
  Mutable(index).null = null;
  Changed();
}

// In a surface this is the colour of the quad that carries the index, where clNone leaves the quad
// out (see QuadColor).
void Series3D::SetValueColor(int index, vcl::TColor color) {
  Mutable(index).color = color;
  Changed();
}

void Series3D::Clear() {
  points_.clear();
  Changed();
}

void Series3D::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  Changed();
}

void Series3D::SetColor(vcl::TColor color) {
  color_ = color;
  Changed();
}

// The fallback is looked up at drawing time, so a later SetColor also recolours the existing
// points that have no colour of their own.
vcl::TColor Series3D::DrawColor(int index) const {
  const vcl::TColor own = At(index).color;
  return own == clDefault ? color_ : own;
}

void Series3D::Changed() {
  chart_.RequestRepaint();
}

void Point3DSeries::SetPointerVisible(bool visible) {
  pointer_visible_ = visible;
  Changed();
}
void Point3DSeries::SetPointerStyle(Pointer3DStyle style) {
  pointer_style_ = style;
  Changed();
}
// Half the pointer's side in design pixels: 4 gives a box 8 pixels wide at 96 pixels per inch.
// Clicked derives its reach from the same value.
void Point3DSeries::SetPointerSize(int half_size) {
  pointer_size_ = half_size;
  Changed();
}
void Point3DSeries::SetLineVisible(bool visible) {
  line_visible_ = visible;
  Changed();
}
void Point3DSeries::SetLineColor(vcl::TColor color) {
  line_color_ = color;
  Changed();
}
void Point3DSeries::SetLineWidth(int width) {
  line_width_ = width;
  Changed();
}
// The right axis counts in the flat view only; in the 3-D box Project measures every series
// against the left axis.
void Point3DSeries::SetVerticalAxis(VerticalAxis axis) {
  vertical_ = axis;
  Changed();
}
void Point3DSeries::SetMarksVisible(bool visible) {
  marks_visible_ = visible;
  Changed();
}
// Chooses between the two layouts in DrawMarks: plain texts thinned like axis labels, or one mark
// per point with no thinning.
void Point3DSeries::SetMarksLabelAxis(bool labels_axis) {
  marks_label_axis_ = labels_axis;
  Changed();
}

// Without a callback the text is empty, and DrawMarks leaves out marks with an empty text.
QString Point3DSeries::MarkText(int index) const {
  return mark_text_ ? mark_text_(index) : QString();
}

// Returns the index of the hit point or -1. It searches from the last point to the first because
// later pointers are painted over earlier ones, so the one on top wins. The hit area is a square
// for all pointer styles, 2 design pixels larger on each side than the pointer. A series with
// hidden pointers cannot be hit.
int Point3DSeries::Clicked(int x, int y) const {
  if (!GetActive() || !pointer_visible_) return -1;
  const double reach = GetChart().Scaled(pointer_size_ + 2);
  for (int i = Count() - 1; i >= 0; --i) {
    if (IsNull(i)) continue;
    const QPointF at = GetChart().Calculate3DPosition(XValue(i), YValue(i), ZValue(i), vertical_);
    if (std::abs(at.x() - x) <= reach && std::abs(at.y() - y) <= reach) return i;
  }
  return -1;
}

// The width of the surface's grid, taken from the data: the number of leading points that share
// the first point's Z. Points must therefore be added row by row, with exactly equal Z within a
// row: Z values 0, 0, 0, 1, 1, 1 give 3. The quad loops divide indices by this width, so a first
// row that is cut short shifts the whole grid.
int SurfaceSeries::NumXValues() const {
  if (Count() == 0) return 0;
  const double z0 = ZValue(0);
  int columns = 0;
  while (columns < Count() && ZValue(columns) == z0) ++columns;
  return columns;
}

void SurfaceSeries::SetStartColor(vcl::TColor color) {
  start_color_ = color;
  Changed();
}
void SurfaceSeries::SetMidColor(vcl::TColor color) {
  mid_color_ = color;
  Changed();
}
void SurfaceSeries::SetEndColor(vcl::TColor color) {
  end_color_ = color;
  Changed();
}
// Sets the three colours with one repaint request. A middle colour of clNone makes a palette of
// two colours.
void SurfaceSeries::SetPalette(vcl::TColor start, vcl::TColor mid, vcl::TColor end) {
  start_color_ = start;
  mid_color_ = mid;
  end_color_ = end;
  Changed();
}
void SurfaceSeries::SetPenVisible(bool visible) {
  pen_visible_ = visible;
  Changed();
}
void SurfaceSeries::SetPenColor(vcl::TColor color) {
  pen_color_ = color;
  Changed();
}
void SurfaceSeries::SetBrushClear(bool clear) {
  brush_clear_ = clear;
  Changed();
}

// Places y between low and high and blends along start, middle and end, each half of the range
// covering one pair. With 0 to 10, y = 7.5 gives t = 0.75 and so the colour halfway between middle
// and end. A range without height takes the start colour. The masks keep just the red, green and
// blue bits.
vcl::TColor SurfaceSeries::PaletteColor(double y, double low, double high) const {
  const double t = high > low ? (y - low) / (high - low) : 0.0;
  if (mid_color_ == clNone) return Blend(start_color_ & 0xFFFFFF, end_color_ & 0xFFFFFF, t);
  if (t < 0.5) return Blend(start_color_ & 0xFFFFFF, mid_color_ & 0xFFFFFF, 2.0 * t);
  return Blend(mid_color_ & 0xFFFFFF, end_color_ & 0xFFFFFF, 2.0 * t - 1.0);
}

// The colour of the quad whose own corner is `index`, or clNone when it is not to be drawn. A
// colour set on that point wins; clDefault asks for the palette colour of the mean height of the
// corners.
vcl::TColor SurfaceSeries::QuadColor(int index) const {
  const vcl::TColor own = GetValueColor(index);
  if (own == clNone) return clNone;
  if (own != clDefault) return own;
  // The palette spans the heights of the whole surface. They are gathered afresh on each call, so
  // there is no stored range to keep in step with the points.
  double low = 0.0;
  double high = 0.0;
  for (int i = 0; i < Count(); ++i) {
    low = i == 0 ? YValue(i) : std::min(low, YValue(i));
    high = i == 0 ? YValue(i) : std::max(high, YValue(i));
  }
  const int w = NumXValues();
  double sum = YValue(index);
  int n = 1;
  // The other three corners: the next point in the row and the two beside them in the row before.
  // With rows of 3, quad 4 has the corners 4, 5, 1 and 2. The range check lets an index at the
  // grid's edge average the corners it has.
  for (int corner : {index + 1, index - w, index - w + 1}) {
    if (corner >= 0 && corner < Count()) {
      sum += YValue(corner);
      ++n;
    }
  }
  return PaletteColor(sum / n, low, high);
}

// ---------------------------------------------------------------- chart

struct Chart3D::Projection {
  QRectF plot;
  QPointF center;
  // The box's size in pixels before perspective and zoom; box coordinates run from minus half to
  // plus half of it around the centre.
  double width = 1.0;
  double height = 1.0;
  double depth = 1.0;
  // The defaults describe a box that is not turned. MakeProjection leaves them alone for the flat
  // view, so Turn then returns its input and DrawSurfaces can sort by depth without a special
  // case.
  double cos_rotation = 1.0;
  double sin_rotation = 0.0;
  double cos_elevation = 1.0;
  double sin_elevation = 0.0;
  double zoom = 1.0;
  // A share, not a percentage: 0 is a parallel view, 1 the full effect.
  double perspective = 0.0;
  double distance = 1.0;
  bool flat = true;

  // Box coordinates after the turn: x to the right, y up, z away.
  void Turn(double x, double y, double z, double& tx, double& ty, double& tz) const {
    // First the turn about the vertical axis, then the tilt below, which works on the depth that
    // this turn produced. Swapping the two would tilt about a different axis.
    const double x1 = x * cos_rotation + z * sin_rotation;
    const double z1 = -x * sin_rotation + z * cos_rotation;
    tx = x1;
    ty = y * cos_elevation - z1 * sin_elevation;
    tz = y * sin_elevation + z1 * cos_elevation;
  }
  // Points farther away shrink towards the centre: at perspective 1 and distance 1000, a depth of
  // 250 scales by 0.8 and one of -250 by 1.33. The lower bound on the divisor limits the
  // enlargement to ten times and avoids a division by zero for points at or behind the viewer. Y
  // is subtracted because pixels count downwards.
  QPointF Screen(double tx, double ty, double tz) const {
    double scale = zoom;
    if (perspective > 0.0) scale *= distance / std::max(distance + perspective * tz, 0.1 * distance);
    return {center.x() + tx * scale, center.y() - ty * scale};
  }
};

// Mouse tracking is what brings move events while no button is down. WA_OpaquePaintEvent tells Qt
// not to clear the widget before painting, which requires Render to fill the whole rectangle
// itself. The drawing code reads theme_ directly, so it must point to a theme from here on.
Chart3D::Chart3D(QWidget* parent, int pixels_per_inch)
    : vcl::ControlOf<QWidget>(parent),
      pixels_per_inch_(pixels_per_inch > 0 ? pixels_per_inch : 96),
      theme_(FindChartTheme("THEME_2D")) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  right_.visible = false;
  depth_.visible = false;
}

Chart3D::~Chart3D() = default;

// A design size of 1 or more stays at least one pixel, so thin lines and gaps do not vanish at low
// resolutions.
int Chart3D::Scaled(int design) const {
  const int scaled = vcl::ScaleForPixelsPerInch(design, pixels_per_inch_);
  return design >= 1 ? std::max(scaled, 1) : scaled;
}

// Starts from the widget's font, so its family carries over. Qt accepts only pixel sizes above 0,
// hence the lower bound.
QFont Chart3D::ChartFont(int pixel_size, bool bold) const {
  QFont chart_font = font();
  chart_font.setPixelSize(std::max(1, Scaled(pixel_size)));
  chart_font.setBold(bold);
  return chart_font;
}

// The chart owns the series; the returned pointer is borrowed. It is taken before the move, which
// empties the local owner. The place in the list sets the drawing order among point series, with
// later ones on top.
Point3DSeries* Chart3D::AddPointSeries(const QString& name) {
  auto series = std::make_unique<Point3DSeries>(*this, name);
  Point3DSeries* added = series.get();
  series_.push_back(std::move(series));
  RequestRepaint();
  return added;
}

SurfaceSeries* Chart3D::AddSurfaceSeries(const QString& name) {
  auto series = std::make_unique<SurfaceSeries>(*this, name);
  SurfaceSeries* added = series.get();
  series_.push_back(std::move(series));
  RequestRepaint();
  return added;
}

// The first match in list order, so with duplicate names ExchangeSeries can change which one is
// found.
Series3D* Chart3D::FindSeries(const QString& name) const {
  for (const auto& series : series_) {
    if (series->GetName() == name) return series.get();
  }
  return nullptr;
}

// Changes the drawing order and the indices, while pointers to the series stay valid because only
// their owners swap places. An index out of range throws std::out_of_range before anything is
// moved; a negative one becomes a huge unsigned number and throws as well.
void Chart3D::ExchangeSeries(int a, int b) {
  std::swap(series_.at(static_cast<std::size_t>(a)), series_.at(static_cast<std::size_t>(b)));
  RequestRepaint();
}

void Chart3D::SetView3D(bool on) {
  if (view3d_ == on) return;
  view3d_ = on;
  RequestRepaint();
}
void Chart3D::SetElevation(int degrees) {
  elevation_ = degrees;
  RequestRepaint();
}
void Chart3D::SetRotation(int degrees) {
  rotation_ = degrees;
  RequestRepaint();
}
void Chart3D::SetZoom(int percent) {
  zoom_ = percent;
  RequestRepaint();
}
void Chart3D::SetPerspective(int percent) {
  perspective_ = percent;
  RequestRepaint();
}

// Keeps the address, not a copy: the theme must live as long as the chart uses it.
void Chart3D::ApplyTheme(const ChartTheme& theme) {
  theme_ = &theme;
  RequestRepaint();
}

void Chart3D::SetTitle(const QString& title) {
  title_ = title;
  RequestRepaint();
}

void Chart3D::SetTitleVisible(bool visible) {
  title_visible_ = visible;
  RequestRepaint();
}

// Holds one handler per surface, so a second call replaces the first. An empty handler switches
// the event off, since mousePressEvent tests it before calling. The surface serves as a key here
// but is dereferenced on each press that finds a handler, so it must still exist then.
void Chart3D::SetOnClickSurface(SurfaceSeries* surface, const Chart3DSurfaceClick& handler) {
  for (auto& entry : surface_clicks_) {
    if (entry.first == surface) {
      entry.second = handler;
      return;
    }
  }
  surface_clicks_.emplace_back(surface, handler);
}

// Qt merges update requests until the event loop paints, so filling a series point by point costs
// one repaint and not one per point.
void Chart3D::RequestRepaint() {
  update();
}

// What remains of the widget after fixed margins for labels and titles. The margins depend on the
// view and on which parts are visible, so a change to either moves the plot. The size stays at
// least 1 by 1, which keeps later divisions by it valid on a tiny widget.
QRect Chart3D::PlotRect() const {
  const int left = Scaled(56);
  const int top = Scaled(title_visible_ ? 30 : 14);
  const int right = view3d_ ? Scaled(70) : Scaled(right_.visible ? 56 : 20);
  const int bottom = Scaled(44);
  return QRect(left, top, std::max(1, width() - left - right), std::max(1, height() - top - bottom));
}

Chart3D::Projection Chart3D::MakeProjection() const {
  Projection projection;
  projection.plot = PlotRect();
  projection.center = projection.plot.center();
  projection.width = projection.plot.width();
  projection.height = projection.plot.height();
  projection.flat = !view3d_;
  // The flat view needs no more than the plot rectangle; angles, zoom and perspective have no
  // effect on it.
  if (projection.flat) return projection;
  projection.depth = kDepthRatio * projection.width;
  // An angle of 360 is the front view and smaller values turn away from it: an elevation of 345
  // means -15 degrees, which lifts the far side of the box on the screen.
  const double rotation = (rotation_ - 360) * std::numbers::pi / 180.0;
  const double elevation = (elevation_ - 360) * std::numbers::pi / 180.0;
  projection.cos_rotation = std::cos(rotation);
  projection.sin_rotation = std::sin(rotation);
  projection.cos_elevation = std::cos(elevation);
  projection.sin_elevation = std::sin(elevation);
  projection.perspective = perspective_ / 100.0;
  projection.distance = kViewerDistance * std::max(projection.width, projection.height);
  // Tilted, a box as deep as a wide chart is wide would stand far above and
  // below a short chart: at zoom 100 % the turned box is shrunk until it
  // fits the plot rectangle (the front view fits it as it is). Shrinking
  // the box and the viewer's distance together keeps the perspective.
  double reach_x = 0.0;
  // Half the extent that the eight turned corners cover on the screen, measured from the centre.
  double reach_y = 0.0;
  for (const double x : {-0.5, 0.5}) {
    for (const double y : {-0.5, 0.5}) {
      for (const double z : {-0.5, 0.5}) {
        double tx = 0.0, ty = 0.0, tz = 0.0;
        projection.Turn(x * projection.width, y * projection.height, z * projection.depth, tx, ty, tz);
        const QPointF at = projection.Screen(tx, ty, tz) - projection.center;
        reach_x = std::max(reach_x, std::abs(at.x()));
        reach_y = std::max(reach_y, std::abs(at.y()));
      }
    }
  }
  // Starts at 1, so the box can shrink but not grow. With a plot 400 wide and a reach of 250, the
  // factor is 200 / 250 = 0.8; the tighter of the two directions decides.
  double fit = 1.0;
  if (reach_x > 0.0) fit = std::min(fit, projection.plot.width() / 2.0 / reach_x);
  if (reach_y > 0.0) fit = std::min(fit, projection.plot.height() / 2.0 / reach_y);
  projection.width *= fit;
  projection.height *= fit;
  projection.depth *= fit;
  projection.distance *= fit;
  // Set after the fit on purpose: Screen multiplies by the zoom, so setting it earlier would let
  // the fit cancel any enlargement.
  projection.zoom = zoom_ / 100.0;
  return projection;
}

// From axis values to box coordinates around the centre, then to pixels. In the flat view Z has no
// effect and the right axis can be the value axis; in the box the left axis serves all series.
QPointF Chart3D::Project(const Projection& projection, double x, double y, double z, VerticalAxis vertical) const {
  const Axis3D& value_axis = (vertical == VerticalAxis::kRight && projection.flat) ? right_ : left_;
  const double bx = (Normalised(bottom_, x) - 0.5) * projection.width;
  const double by = (Normalised(value_axis, y) - 0.5) * projection.height;
  if (projection.flat) return {projection.center.x() + bx, projection.center.y() - by};
  const double bz = (Normalised(depth_, z) - 0.5) * projection.depth;
  double tx = 0.0;
  double ty = 0.0;
  double tz = 0.0;
  projection.Turn(bx, by, bz, tx, ty, tz);
  return projection.Screen(tx, ty, tz);
}

// Works out the projection anew on each call, so the position matches the current size and
// settings even before the next paint.
QPointF Chart3D::Calculate3DPosition(double x, double y, double z, VerticalAxis vertical) const {
  return Project(MakeProjection(), x, y, z, vertical);
}

// Linear along the plot rectangle, as in the flat view; rotation and zoom of the 3-D box do not
// enter. With the plot starting at 56, 400 wide and an axis from 0 to 10, pixel 256 gives 5.
double Chart3D::XScreenToValue(int pixel) const {
  const QRect plot = PlotRect();
  return bottom_.minimum + (pixel - plot.left()) * bottom_.Span() / std::max(1, plot.width());
}

// A horizontal rectangle at height y, drawn with the pen and brush already set on the painter. It
// makes its own projection, so a drawing callback that has just a painter can use it.
void Chart3D::RectangleY(QPainter& painter, double x0, double x1, double y, double z0, double z1) const {
  const Projection projection = MakeProjection();
  const QPolygonF quad{
      Project(projection, x0, y, z0, VerticalAxis::kLeft), Project(projection, x1, y, z0, VerticalAxis::kLeft),
      Project(projection, x1, y, z1, VerticalAxis::kLeft), Project(projection, x0, y, z1, VerticalAxis::kLeft)};
  painter.drawPolygon(quad);
}

// Tests the quads that DrawSurfaces would draw, hidden ones excluded, and returns a point index or
// -1. A surface needs at least two columns to have quads.
int SurfaceSeries::Clicked(int x, int y) const {
  if (!GetActive()) return -1;
  const int w = NumXValues();
  if (w < 2) return -1;
  const Chart3D& chart = GetChart();
  int best = -1;
  double best_depth = 0.0;
  const QPointF pixel(x, y);
  for (int i = w; i + 1 < Count(); ++i) {
    // The last point of a row has no right neighbour; index + 1 would already belong to the next
    // row.
    if (i % w == w - 1) continue;
    if (QuadColor(i) == clNone) continue;
    QPolygonF quad;
    double depth = 0.0;
    // The corners go round the edge of the quad. In plain index order the outline would cross
    // itself and the test would miss part of the area.
    for (int corner : {i - w, i - w + 1, i + 1, i}) {
      quad << chart.Calculate3DPosition(XValue(corner), YValue(corner), ZValue(corner));
      depth += ZValue(corner);
    }
    if (!quad.containsPoint(pixel, Qt::OddEvenFill)) continue;
    // Of quads seen over one another the one nearest the front wins.
    if (best < 0 || depth < best_depth) {
      best = i;
      best_depth = depth;
    }
  }
  // Returns the corner in the row before, one column to the right, and not the quad's own index:
  // with rows of 4, a hit on quad 5 (corners 1, 2, 6, 5) gives 2.
  return best < 0 ? -1 : best - w + 1;
}

// The flat view has a single back wall. The box gets the back at the largest Z, the side at the
// smallest X and the floor at the smallest Y, each with a gradient over its own bounds on the
// screen.
void Chart3D::DrawWalls(QPainter& painter, const Projection& projection) const {
  const auto gradient_brush = [this](const QPolygonF& shape) {
    const QRectF bounds = shape.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0.0, vcl::ToQColor(theme_->wall_top));
    gradient.setColorAt(1.0, vcl::ToQColor(theme_->wall_bottom));
    return QBrush(gradient);
  };
  painter.setPen(QPen(vcl::ToQColor(theme_->axis_color), 1));
  const double x0 = bottom_.minimum, x1 = bottom_.maximum;
  const double y0 = left_.minimum, y1 = left_.maximum;
  const double z0 = depth_.minimum, z1 = depth_.maximum;
  const auto p = [&](double x, double y, double z) { return Project(projection, x, y, z, VerticalAxis::kLeft); };
  if (projection.flat) {
    const QPolygonF back{p(x0, y0, z0), p(x1, y0, z0), p(x1, y1, z0), p(x0, y1, z0)};
    painter.setBrush(gradient_brush(back));
    painter.drawPolygon(back);
    return;
  }
  const QPolygonF back{p(x0, y0, z1), p(x1, y0, z1), p(x1, y1, z1), p(x0, y1, z1)};
  const QPolygonF floor{p(x0, y0, z0), p(x1, y0, z0), p(x1, y0, z1), p(x0, y0, z1)};
  const QPolygonF side{p(x0, y0, z0), p(x0, y0, z1), p(x0, y1, z1), p(x0, y1, z0)};
  for (const QPolygonF* wall : {&back, &side, &floor}) {
    painter.setBrush(gradient_brush(*wall));
    painter.drawPolygon(*wall);
  }
}

// Draws the grid, then the axis lines, then the labels, so lines do not run through texts. The
// labels go left, bottom, right, depth: each group is added to drawn_labels_, so where two axes
// meet the earlier one keeps the spot. PlaceAxisTitles must have run before, as labels also give
// way to the titles.
void Chart3D::DrawAxes(QPainter& painter, const Projection& projection) {
  const double x0 = bottom_.minimum, x1 = bottom_.maximum;
  const double y0 = left_.minimum, y1 = left_.maximum;
  const double z0 = depth_.minimum, z1 = depth_.maximum;
  const double z_back = projection.flat ? z0 : z1;
  const auto p = [&](double x, double y, double z, VerticalAxis vertical = VerticalAxis::kLeft) {
    return Project(projection, x, y, z, vertical);
  };
  const QFont label_font = ChartFont(kLabelFontPixels);
  const QFontMetrics metrics(label_font);
  painter.setFont(label_font);
  painter.setBrush(Qt::NoBrush);

  if (theme_->grid_visible) {
    painter.setPen(QPen(vcl::ToQColor(theme_->grid_color), 1, Qt::DotLine));
    if (left_.visible) {
      for (double tick : Ticks(left_)) {
        painter.drawLine(p(x0, tick, z_back), p(x1, tick, z_back));
        // In the box a grid line bends at the wall's edge and runs on along the side wall; those
        // of the bottom axis run on along the floor.
        if (!projection.flat) painter.drawLine(p(x0, tick, z0), p(x0, tick, z1));
      }
    }
    for (double tick : Ticks(bottom_)) {
      painter.drawLine(p(tick, y0, z_back), p(tick, y1, z_back));
      if (!projection.flat) painter.drawLine(p(tick, y0, z0), p(tick, y0, z1));
    }
  }

  const QColor text = vcl::ToQColor(theme_->text_color);
  painter.setPen(QPen(vcl::ToQColor(theme_->axis_color), 1));
  if (left_.visible) painter.drawLine(p(x0, y0, z0), p(x0, y1, z0));
  painter.drawLine(p(x0, y0, z0), p(x1, y0, z0));
  if (!projection.flat) painter.drawLine(p(x1, y0, z0), p(x1, y0, z1));
  // The end points come from the left axis' range, which covers the full height of the plot
  // whatever the right axis' values are.
  if (projection.flat && right_.visible) painter.drawLine(p(x1, y0, z0), p(x1, y1, z0));

  const int gap = Scaled(4);
  // Black stands for no colour of its own here and gives way to the theme's text colour, so labels
  // stay readable on a dark background.
  const auto color_of = [&text](vcl::TColor color) { return color == vcl::clBlack ? text : vcl::ToQColor(color); };
  // The box of a label whose baseline starts at (left, baseline).
  const auto box_at = [&metrics](double left, double baseline, const QString& label) {
    return QRectF(left, baseline - metrics.ascent(), metrics.horizontalAdvance(label), metrics.height());
  };
  std::vector<QString> texts;
  std::vector<QRectF> boxes;
  const auto start = [&texts, &boxes] {
    texts.clear();
    boxes.clear();
  };
  if (left_.visible && left_.labels) {
    painter.setPen(color_of(left_.label_color));
    start();
    for (double tick : Ticks(left_)) {
      const QPointF at = p(x0, tick, z0);
      texts.push_back(TickText(tick, left_));
      // The text ends a gap before the axis, and a baseline half an ascent below the tick centres
      // the digits on it roughly.
      boxes.push_back(box_at(at.x() - gap - metrics.horizontalAdvance(texts.back()), at.y() + metrics.ascent() / 2.0,
                             texts.back()));
    }
    DrawAxisLabels(painter, QStringLiteral("left"), texts, boxes);
  }
  if (bottom_.visible && bottom_.labels) {
    painter.setPen(color_of(bottom_.label_color));
    start();
    for (double tick : Ticks(bottom_)) {
      const QPointF at = p(tick, y0, z0);
      texts.push_back(TickText(tick, bottom_));
      boxes.push_back(box_at(at.x() - metrics.horizontalAdvance(texts.back()) / 2.0, at.y() + gap + metrics.ascent(),
                             texts.back()));
    }
    DrawAxisLabels(painter, QStringLiteral("bottom"), texts, boxes);
  }
  if (projection.flat && right_.visible && right_.labels) {
    painter.setPen(color_of(right_.label_color));
    start();
    for (double tick : Ticks(right_)) {
      const QPointF at = p(x1, tick, z0, VerticalAxis::kRight);
      texts.push_back(TickText(tick, right_));
      boxes.push_back(box_at(at.x() + gap, at.y() + metrics.ascent() / 2.0, texts.back()));
    }
    DrawAxisLabels(painter, QStringLiteral("right"), texts, boxes);
  }
  if (!projection.flat && depth_.visible && depth_.labels) {
    painter.setPen(text);
    start();
    for (double tick : Ticks(depth_)) {
      const QPointF at = p(x1, y0, tick);
      texts.push_back(TickText(tick, depth_));
      boxes.push_back(box_at(at.x() + gap, at.y() + metrics.ascent() / 2.0, texts.back()));
    }
    DrawAxisLabels(painter, QStringLiteral("depth"), texts, boxes);
  }
}

// Draws the labels that find room and records them. `texts` and `boxes` run in parallel, and the
// painter must already have the font the boxes were measured with. The first loop weighs labels
// against the legend and texts recorded earlier; those of the same call compete only in
// ThinAxisLabels, since they are recorded after it.
void Chart3D::DrawAxisLabels(QPainter& painter, const QString& owner, const std::vector<QString>& texts,
                             const std::vector<QRectF>& boxes) {
  const QFontMetrics metrics(painter.font());
  // A label the legend would cover (and that cannot move out beside it), or
  // that would lie on an axis title, is left out before the rest are
  // thinned.
  const QRectF bounds(rect());
  std::vector<QString> open_texts;
  std::vector<QRectF> open_boxes;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    QRectF box = MovedInside(boxes[i], bounds);
    // The legend stands at the top right: a label it would cover moves out
    // to its right where there is room.
    if (UnderLegend(box)) box.moveLeft(legend_.left + legend_.width + Scaled(2));
    if (TextSpotTaken(box) || !bounds.contains(box)) continue;
    open_texts.push_back(texts[i]);
    open_boxes.push_back(box);
  }
  // The result holds indices into the filtered lists, not into the parameters.
  for (int i : ThinAxisLabels(open_boxes, bounds, Scaled(2))) {
    const auto at = static_cast<std::size_t>(i);
    painter.drawText(QPointF(open_boxes[at].left(), open_boxes[at].top() + metrics.ascent()), open_texts[at]);
    drawn_labels_.push_back({owner, open_texts[at], open_boxes[at]});
  }
}

bool Chart3D::UnderLegend(const QRectF& box) const {
  return legend_.active && box.intersects(QRectF(legend_.left, legend_.top, legend_.width, legend_.height));
}

QString Chart3D::FittedTitle(const QFontMetrics& title_metrics, const QString& title, double length) {
  // A title longer than its axis is cut short with an ellipsis, as the tab
  // captions are: a smaller font would soon be unreadable on a short chart.
  return title_metrics.elidedText(title, Qt::ElideRight, std::max(0, static_cast<int>(std::floor(length))));
}

// Only reserves the boxes of the left, bottom and right titles; DrawAxisTitles paints them later.
// The split lets DrawAxes keep its labels off the titles. The depth title is missing here because
// its spot depends on where the labels ended up.
void Chart3D::PlaceAxisTitles(const Projection& projection) {
  const QFontMetrics title_metrics(ChartFont(kLabelFontPixels, true));
  const QRectF plot = projection.plot;
  // A title read upwards along a vertical axis, its baseline at `baseline`
  // pixels from the left, centred on the plot's height.
  const auto upwards = [&](const QString& owner, const QString& title, double baseline) {
    const QString shown = FittedTitle(title_metrics, title, plot.height());
    if (shown.isEmpty()) return;
    const double length = title_metrics.horizontalAdvance(shown);
    // The text is turned, so the box is as wide as the font is high and as high as the text is
    // long. The ascent lies to the left of the baseline.
    drawn_titles_.push_back(
        {owner, shown,
         QRectF(baseline - title_metrics.ascent(), plot.center().y() - length / 2.0, title_metrics.height(), length)});
  };
  if (left_.visible && !left_.title.isEmpty()) {
    upwards(QStringLiteral("left"), left_.title, Scaled(4) + title_metrics.ascent());
  }
  if (bottom_.visible && !bottom_.title.isEmpty()) {
    const QString shown = FittedTitle(title_metrics, bottom_.title, plot.width());
    const double length = title_metrics.horizontalAdvance(shown);
    const double baseline = height() - Scaled(6);
    drawn_titles_.push_back(
        {QStringLiteral("bottom"), shown,
         QRectF(plot.center().x() - length / 2.0, baseline - title_metrics.ascent(), length, title_metrics.height())});
  }
  if (projection.flat && right_.visible && !right_.title.isEmpty()) {
    // Its descent stays on the chart as well.
    upwards(QStringLiteral("right"), right_.title,
            std::min<double>(width() - Scaled(6), width() - title_metrics.descent() - 1));
  }
}

// Whether the legend or a text recorded so far in this painting overlaps the box. The answer
// depends on what has been drawn already, so it holds only for that moment.
bool Chart3D::TextSpotTaken(const QRectF& box) const {
  const auto on = [&box](const DrawnText3D& text) { return text.box.intersects(box); };
  return UnderLegend(box) || std::any_of(drawn_labels_.begin(), drawn_labels_.end(), on) ||
         std::any_of(drawn_titles_.begin(), drawn_titles_.end(), on);
}

void Chart3D::DrawAxisTitles(QPainter& painter, const Projection& projection) {
  const int gap = Scaled(4);
  const QFont title_font = ChartFont(kLabelFontPixels, true);
  const QFontMetrics title_metrics(title_font);
  painter.setFont(title_font);
  painter.setPen(vcl::ToQColor(theme_->text_color));
  // The list holds just the titles placed beforehand at this point; the depth title is added at
  // the end of the method.
  for (const DrawnText3D& title : drawn_titles_) {
    if (title.owner == QLatin1String("left") || title.owner == QLatin1String("right")) {
      painter.save();
      // Moves the origin to the baseline at the middle of the title, then turns it so that text
      // runs upwards. The box's height is the text's length, so half of it back is where the text
      // starts.
      painter.translate(title.box.left() + title_metrics.ascent(), title.box.center().y());
      painter.rotate(-90);
      painter.drawText(QPointF(-title.box.height() / 2.0, 0), title.text);
      painter.restore();
    } else {
      painter.drawText(QPointF(title.box.left(), title.box.top() + title_metrics.ascent()), title.text);
    }
  }
  if (projection.flat || !depth_.visible || depth_.title.isEmpty()) return;
  const QPointF at = Project(projection, bottom_.maximum, left_.minimum, depth_.maximum, VerticalAxis::kLeft);
  const QString shown = FittedTitle(title_metrics, depth_.title, width() - 2.0 * gap);
  const double length = title_metrics.horizontalAdvance(shown);
  const double line = title_metrics.height();
  const QRectF bounds = QRectF(rect()).adjusted(gap, 0, -gap, 0);
  // Above the depth labels, which run up to the back corner. Where the
  // legend or a label lies there, the first free spot from the top down,
  // on the right where the depth axis ends, else beside the legend or on
  // the left.
  const QRectF above =
      MovedInside(QRectF(at.x() + gap, at.y() - gap - line - title_metrics.ascent(), length, line), bounds);
  const double lefts[] = {above.left(), bounds.right() - length, legend_.left - gap - length, bounds.left()};
  // The preferred height comes first, then one line after another from the top; at each height the
  // four left edges are tried in order.
  std::vector<double> tops{above.top()};
  for (double top = 0.0; top + line <= height(); top += line) tops.push_back(top);
  std::optional<QRectF> spot;
  for (std::size_t t = 0; t < tops.size() && !spot; ++t) {
    for (const double left : lefts) {
      const QRectF place = MovedInside(QRectF(left, tops[t], length, line), bounds);
      if (!TextSpotTaken(place)) {
        spot = place;
        break;
      }
    }
  }
  // With no free spot the legend, which names every axis of the 3-D views,
  // stands for the title.
  if (!spot && legend_.active) return;
  // Without a legend to stand in, the title is drawn at its preferred spot even if that one is
  // taken.
  const QRectF box = spot.value_or(above);
  painter.drawText(QPointF(box.left(), box.top() + title_metrics.ascent()), shown);
  drawn_titles_.push_back({QStringLiteral("depth"), shown, box});
}

void Chart3D::DrawSurfaces(QPainter& painter, const Projection& projection) const {
  struct Quad {
    QPolygonF corners;
    double depth;
    QColor fill;
    const SurfaceSeries* series;
  };
  // The quads of all active surfaces go into one list, so that surfaces which overlap are sorted
  // against each other and not painted one after the other.
  std::vector<Quad> quads;
  for (const auto& entry : series_) {
    const auto* surface = dynamic_cast<const SurfaceSeries*>(entry.get());
    if (!surface || !surface->GetActive()) continue;
    const int w = surface->NumXValues();
    if (w < 2) continue;
    for (int i = w; i + 1 < surface->Count(); ++i) {
      if (i % w == w - 1) continue;
      const vcl::TColor color = surface->QuadColor(i);
      if (color == clNone) continue;
      Quad quad{{}, 0.0, vcl::ToQColor(color & 0xFFFFFF), surface};
      for (int corner : {i - w, i - w + 1, i + 1, i}) {
        const Point3D& point = surface->At(corner);
        quad.corners << Project(projection, point.x, point.y, point.z, VerticalAxis::kLeft);
        // Project returns pixels only, so the corner is turned once more for its depth. The sum
        // over the corners will do for sorting, since every quad has four. A larger sum is farther
        // away.
        const double bx = (Normalised(bottom_, point.x) - 0.5) * projection.width;
        const double by = (Normalised(left_, point.y) - 0.5) * projection.height;
        const double bz = (Normalised(depth_, point.z) - 0.5) * projection.depth;
        double tx = 0.0, ty = 0.0, tz = 0.0;
        projection.Turn(bx, by, bz, tx, ty, tz);
        quad.depth += tz;
      }
      quads.push_back(std::move(quad));
    }
  }
  // The painter's algorithm: the farthest quads first.
  std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
  for (const Quad& quad : quads) {
    // A clear brush leaves only the outlines, through which farther quads show.
    painter.setBrush(quad.series->GetBrushClear() ? QBrush(Qt::NoBrush) : QBrush(quad.fill));
    painter.setPen(quad.series->GetPenVisible() ? QPen(vcl::ToQColor(quad.series->GetPenColor()), 1) : QPen(Qt::NoPen));
    painter.drawPolygon(quad.corners);
  }
}

bool Chart3D::InsideAxes(const Point3D& point, VerticalAxis vertical, bool flat) const {
  // Points outside the axes are not drawn (a parked point lies left of the
  // chart on purpose).
  const auto inside = [](const Axis3D& axis, double value) {
    // Takes the ends in either order, so a reversed axis works too. The slack keeps a point that
    // lies on the end except for rounding: 1e-7 on an axis from 0 to 100.
    const double low = std::min(axis.minimum, axis.maximum);
    const double high = std::max(axis.minimum, axis.maximum);
    const double slack = (high - low) * 1e-9;
    return value >= low - slack && value <= high + slack;
  };
  const Axis3D& value_axis = (vertical == VerticalAxis::kRight && flat) ? right_ : left_;
  // A value axis with zero span accepts any value, as Normalised puts them all on its lower end. Z
  // counts in the box only.
  return inside(bottom_, point.x) && (value_axis.Span() == 0.0 || inside(value_axis, point.y)) &&
         (flat || inside(depth_, point.z));
}

// Draws the line first and the pointers over it. InsideAxes filters the pointers but not the line;
// in the flat view the clip set by Render cuts the line off near the plot's edge.
void Chart3D::DrawPointSeries(QPainter& painter, const Point3DSeries& series, const Projection& projection) const {
  const int n = series.Count();
  if (series.GetLineVisible() && n > 1) {
    painter.setPen(QPen(vcl::ToQColor(series.GetLineColor()), Scaled(series.GetLineWidth())));
    painter.setBrush(Qt::NoBrush);
    QPolygonF run;
    for (int i = 0; i <= n; ++i) {
      // The extra round with i == n draws the last run; that test must come first, as there is no
      // point n to ask for null. A run of one point has no line to draw.
      if (i == n || series.IsNull(i)) {
        if (run.size() > 1) painter.drawPolyline(run);
        run.clear();
        continue;
      }
      const Point3D& point = series.At(i);
      run << Project(projection, point.x, point.y, point.z, series.GetVerticalAxis());
    }
  }
  if (!series.GetPointerVisible()) return;
  const double half = Scaled(series.GetPointerSize());
  for (int i = 0; i < n; ++i) {
    if (series.IsNull(i)) continue;
    const Point3D& point = series.At(i);
    if (!InsideAxes(point, series.GetVerticalAxis(), projection.flat)) continue;
    const QPointF at = Project(projection, point.x, point.y, point.z, series.GetVerticalAxis());
    const QColor fill = vcl::ToQColor(series.DrawColor(i) & 0xFFFFFF);
    painter.setBrush(fill);
    painter.setPen(QPen(fill.darker(160), 1));
    const QRectF box(at.x() - half, at.y() - half, 2 * half, 2 * half);
    switch (series.GetPointerStyle()) {
      case Pointer3DStyle::kCircle:
        painter.drawEllipse(box);
        break;
      case Pointer3DStyle::kDiamond:
        painter.drawPolygon(QPolygonF{QPointF(at.x(), box.top()), QPointF(box.right(), at.y()),
                                      QPointF(at.x(), box.bottom()), QPointF(box.left(), at.y())});
        break;
      case Pointer3DStyle::kRectangle:
        painter.drawRect(box);
        break;
    }
  }
}

// Runs after the clip is lifted, so marks may reach beyond the plot. Null points and empty texts
// get none.
void Chart3D::DrawMarks(QPainter& painter, const Point3DSeries& series, const Projection& projection) {
  if (!series.GetMarksVisible()) return;
  const QFont mark_font = ChartFont(kLabelFontPixels);
  const QFontMetrics metrics(mark_font);
  painter.setFont(mark_font);
  if (series.GetMarksLabelAxis()) {
    // Plain texts beside the points, laid out as an axis' labels.
    std::vector<QString> texts;
    std::vector<QRectF> boxes;
    for (int i = 0; i < series.Count(); ++i) {
      if (series.IsNull(i)) continue;
      QString label = series.MarkText(i);
      if (label.isEmpty()) continue;
      const Point3D& point = series.At(i);
      const QPointF at = Project(projection, point.x, point.y, point.z, series.GetVerticalAxis());
      // The box is measured before the label is moved into the list, which leaves the string
      // unusable. Both lists grow together, as DrawAxisLabels pairs them by index.
      boxes.emplace_back(at.x() + Scaled(series.GetMarksLeftMargin()), at.y() - metrics.height() / 2.0,
                         metrics.horizontalAdvance(label), metrics.height());
      texts.push_back(std::move(label));
    }
    const vcl::TColor font_color =
        series.GetMarksFontColor() == vcl::clBlack ? theme_->text_color : series.GetMarksFontColor();
    painter.setPen(vcl::ToQColor(font_color));
    DrawAxisLabels(painter, series.GetName(), texts, boxes);
    return;
  }
  for (int i = 0; i < series.Count(); ++i) {
    if (series.IsNull(i)) continue;
    const QString text = series.MarkText(i);
    if (text.isEmpty()) continue;
    const Point3D& point = series.At(i);
    const QPointF at = Project(projection, point.x, point.y, point.z, series.GetVerticalAxis());
    const bool boxed = series.GetMarksColor() != clNone;
    const int pad = boxed ? Scaled(3) : 0;
    // A boxed mark stands above its point and starts half a text width to the left of the margin
    // position. An unboxed one starts at the margin itself and is centred on the point's height.
    QRectF box(at.x() + Scaled(series.GetMarksLeftMargin()) - (boxed ? metrics.horizontalAdvance(text) / 2.0 : 0.0),
               at.y() - metrics.height() - Scaled(8), metrics.horizontalAdvance(text) + 2 * pad,
               metrics.height() + 2 * pad);
    if (!boxed) box.moveTop(at.y() - metrics.height() / 2.0);
    if (boxed) {
      painter.setPen(QPen(Qt::gray, 1));
      painter.setBrush(vcl::ToQColor(series.GetMarksColor()));
      painter.drawRect(box);
    }
    // Unboxed black marks take the design's text colour (white on black).
    const vcl::TColor font_color =
        !boxed && series.GetMarksFontColor() == vcl::clBlack ? theme_->text_color : series.GetMarksFontColor();
    painter.setPen(vcl::ToQColor(font_color));
    painter.drawText(box.adjusted(pad, pad, -pad, -pad), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

// Draws only the frame and its white ground, after the labels and marks, so it covers any mark
// below it.
void Chart3D::DrawLegendBox(QPainter& painter) const {
  if (!legend_.active) return;
  painter.setPen(QPen(Qt::gray, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRect(legend_.left, legend_.top, legend_.width, legend_.height));
}

// Paints the whole picture onto any painter. The two lists start empty each time, or texts of the
// previous picture would block spots in this one.
void Chart3D::Render(QPainter& painter) {
  drawn_labels_.clear();
  drawn_titles_.clear();
  painter.fillRect(rect(), vcl::ToQColor(theme_->background));
  painter.setRenderHint(QPainter::Antialiasing, view3d_);
  // Called before the projection is made, so axis ranges or view settings changed by the callback
  // already apply to this picture.
  if (before_draw_series_) before_draw_series_();
  const Projection projection = MakeProjection();
  if (title_visible_ && !title_.isEmpty()) {
    painter.setFont(ChartFont(kTitleFontPixels, true));
    painter.setPen(vcl::ToQColor(theme_->text_color));
    painter.drawText(QRect(0, Scaled(4), width(), Scaled(20)), Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(title_, Qt::ElideRight, width()));
  }
  DrawWalls(painter, projection);
  PlaceAxisTitles(projection);
  DrawAxes(painter, projection);
  painter.save();
  // A little larger than the plot, so that pointers on its edge are not cut in half. The restore
  // further down removes the clip again for the marks and titles.
  if (projection.flat) painter.setClipRect(projection.plot.adjusted(-Scaled(6), -Scaled(6), Scaled(6), Scaled(6)));
  DrawSurfaces(painter, projection);
  for (const auto& entry : series_) {
    const auto* surface = dynamic_cast<const SurfaceSeries*>(entry.get());
    if (surface && surface->GetActive() && surface->GetOnBeforeDrawValues()) {
      painter.save();
      // Runs after all surfaces and before the point series, so its drawing lies between them. The
      // save and restore keep its painter settings from leaking into the next step.
      surface->GetOnBeforeDrawValues()(painter);
      painter.restore();
    }
  }
  for (const auto& entry : series_) {
    const auto* points = dynamic_cast<const Point3DSeries*>(entry.get());
    if (points && points->GetActive()) DrawPointSeries(painter, *points, projection);
  }
  painter.restore();
  for (const auto& entry : series_) {
    const auto* points = dynamic_cast<const Point3DSeries*>(entry.get());
    if (points && points->GetActive()) DrawMarks(painter, *points, projection);
  }
  DrawAxisTitles(painter, projection);
  DrawLegendBox(painter);
  // Comes last, so whatever it draws lies on top of everything, the legend box included.
  if (after_draw_) after_draw_(painter);
}

void Chart3D::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Render(painter);
}

// Raises the events in a fixed order: mouse down, then the handler of every surface hit, then at
// most one of series click and background click. A surface handler runs even if a point series
// also takes the press.
void Chart3D::mousePressEvent(QMouseEvent* event) {
  vcl::ControlOf<QWidget>::mousePressEvent(event);
  const vcl::ShiftState shift = vcl::ShiftStateFrom(event->modifiers(), event->buttons());
  const vcl::MouseButton button = event->button() == Qt::RightButton    ? vcl::MouseButton::Right
                                  : event->button() == Qt::MiddleButton ? vcl::MouseButton::Middle
                                                                        : vcl::MouseButton::Left;
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  if (on_mouse_down_) on_mouse_down_(this, button, shift, x, y);
  for (const auto& [surface, handler] : surface_clicks_) {
    if (handler && surface->Clicked(x, y) >= 0) handler(this, button, shift, x, y);
  }
  // Backwards through the list, as later point series are painted on top. The first hit ends the
  // search, and even without a series handler it does not count as a background click.
  for (int i = SeriesCount() - 1; i >= 0; --i) {
    auto* points = dynamic_cast<Point3DSeries*>(GetSeries(i));
    if (!points) continue;
    const int hit = points->Clicked(x, y);
    if (hit >= 0) {
      if (on_click_series_) on_click_series_(this, points, hit, button, shift, x, y);
      return;
    }
  }
  // A click on a surface is a click on a series, not on the background.
  for (int i = 0; i < SeriesCount(); ++i) {
    const auto* surface = dynamic_cast<const SurfaceSeries*>(GetSeries(i));
    if (surface && surface->Clicked(x, y) >= 0) return;
  }
  if (on_click_background_) on_click_background_(this, button, shift, x, y);
}

// Raised with no button down as well, since the constructor turns on mouse tracking.
void Chart3D::mouseMoveEvent(QMouseEvent* event) {
  vcl::ControlOf<QWidget>::mouseMoveEvent(event);
  if (on_mouse_move_) {
    on_mouse_move_(this, vcl::ShiftStateFrom(event->modifiers(), event->buttons()),
                   static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
  }
}

// Qt no longer counts the released button among the event's buttons, so the shift state lacks it;
// the handler learns of it from the button argument.
void Chart3D::mouseReleaseEvent(QMouseEvent* event) {
  vcl::ControlOf<QWidget>::mouseReleaseEvent(event);
  const vcl::MouseButton button = event->button() == Qt::RightButton ? vcl::MouseButton::Right : vcl::MouseButton::Left;
  if (on_mouse_up_) {
    on_mouse_up_(this, button, vcl::ShiftStateFrom(event->modifiers(), event->buttons()),
                 static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
  }
}

}  // namespace charts
