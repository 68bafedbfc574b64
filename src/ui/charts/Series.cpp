#include "ui/charts/Series.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/ColumnRaster.h"

namespace charts {

namespace {

// Points far outside the plot are drawn this far outside it at most, which
// keeps the painter's arithmetic sane for any value a recording holds.
constexpr double kPixelBand = 100000.0;
// How near a click must come to a line, beyond half its width.
constexpr int kLineHitPixels = 3;
// A level run of a line is drawn as one segment when its segments are at
// least this long and its ends lie this far inside the clip's sides beyond
// the pen's width.
constexpr double kLevelRunPixels = 2.0;

// Where a level run of a line (points of equal height) may be drawn as one
// segment from its first point to its last with the painter's pen and
// state as they are: the painter's one-pixel path (any dashes and ends) and
// a wide solid pen with flat ends paint the same pixels for it as for its
// segments one by one, as long as its ends lie within the clip's sides and
// either well inside the clip or wholly above or below it.
class LevelRuns {
 public:
  explicit LevelRuns(const QPainter& painter) {
    const QPen pen = painter.pen();
    const bool thin = pen.widthF() <= 1.0;
    const bool flat_solid = pen.style() == Qt::SolidLine && pen.capStyle() == Qt::FlatCap;
    if (!(thin || flat_solid) || painter.testRenderHint(QPainter::Antialiasing) ||
        painter.deviceTransform().type() != QTransform::TxNone || painter.device() == nullptr) {
      return;
    }
    clip_ = painter.hasClipping() ? painter.clipBoundingRect()
                                  : QRectF(0, 0, painter.device()->width(), painter.device()->height());
    margin_ = std::max(pen.widthF(), 1.0) + kLevelRunPixels;
    on_ = true;
  }

  bool Fits(QPointF at) const {
    if (!on_ || at.x() < clip_.left() + margin_ || at.x() > clip_.right() - margin_) return false;
    return at.y() >= clip_.bottom() || at.y() <= clip_.top() - 1.0 ||
           (at.y() >= clip_.top() + margin_ && at.y() <= clip_.bottom() - margin_);
  }

 private:
  bool on_ = false;
  QRectF clip_;
  double margin_ = 0.0;
};

double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double length2 = QPointF::dotProduct(ab, ab);
  double t = length2 > 0.0 ? QPointF::dotProduct(p - a, ab) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF nearest = a + t * ab;
  return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

}  // namespace

Series::Series(Chart& chart, Axis& vertical) : chart_(chart), vertical_(&vertical) {}

Series::~Series() = default;

SeriesDrawing Series::PlanColumns(const ColumnRaster&, ColumnJob&) const {
  return SeriesDrawing::kPainter;
}

void Series::PaintColumns(ColumnRaster&, const ColumnJob&, double) const {}

QRect Series::PlotRect() const {
  return chart_.BottomAxis()->GetQcpAxis()->axisRect()->rect();
}

std::size_t Series::Index(int index) const {
  if (index < 0) throw std::out_of_range("chart series point index out of range");
  return static_cast<std::size_t>(index);
}

void Series::SetXValue(int index, double x) {
  data_.SetX(Index(index), x);
  Changed();
}

void Series::SetYValue(int index, double y) {
  data_.SetY(Index(index), y);
  Changed();
}

void Series::ShiftValuesBack() {
  data_.ShiftValuesBack();
  Changed();
}

void Series::SetNull(int index, bool null) {
  data_.SetNull(Index(index), null);
  Changed();
}

int Series::Add(double x, double y) {
  data_.Append(x, y, false);
  Changed();
  return Count() - 1;
}

int Series::AddNull(double x, double y) {
  data_.Append(x, y, true);
  Changed();
  return Count() - 1;
}

void Series::Delete(int index) {
  data_.Delete(Index(index));
  Changed();
}

void Series::Clear() {
  data_.Clear();
  Changed();
}

void Series::SetActive(bool active) {
  active_ = active;
  Changed();
}

void Series::SetColor(vcl::TColor color) {
  color_ = color;
  Changed();
}

void Series::SetPenWidth(int width) {
  pen_width_ = std::max(width, 1);
  Changed();
}

void Series::SetPenStyle(Qt::PenStyle style) {
  pen_style_ = style;
  Changed();
}

void Series::SetPenCap(Qt::PenCapStyle cap) {
  pen_cap_ = cap;
  Changed();
}

void Series::SetLineVisible(bool visible) {
  line_visible_ = visible;
  Changed();
}

void Series::SetVerticalAxis(Axis* axis) {
  if (axis == nullptr || !axis->IsVertical() || !chart_.HasAxis(axis)) {
    throw std::invalid_argument("a series is drawn against a value axis of its own chart");
  }
  vertical_ = axis;
  Changed();
}

void Series::Changed() {
  // The points may move an automatic axis, and with it the layout.
  chart_.LayoutChanged();
}

QPen Series::LinePen() const {
  QPen pen(vcl::ToQColor(color_));
  pen.setWidth(chart_.Scaled(pen_width_));
  pen.setStyle(pen_style_);
  pen.setCapStyle(pen_cap_);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

RasterPen Series::LineRasterPen(double device_pixel_ratio) const {
  RasterPen pen;
  pen.argb = vcl::ToQColor(color_).rgb();
  pen.width = std::max(1, static_cast<int>(std::lround(chart_.Scaled(pen_width_) * device_pixel_ratio)));
  // The dashes of the pen's style, in multiples of its width.
  for (const qreal dash : QPen(pen_style_).dashPattern()) {
    pen.dashes.push_back(std::max(1, static_cast<int>(std::lround(dash * pen.width))));
  }
  return pen;
}

QPointF Series::Pixel(double x, double y, const QRect& plot) const {
  return NearPlot(chart_.BottomAxis()->GetQcpAxis()->coordToPixel(x), vertical_->GetQcpAxis()->coordToPixel(y), plot);
}

QPointF Series::NearPlot(double px, double py, const QRect& plot) {
  return QPointF(std::clamp(px, plot.left() - kPixelBand, plot.right() + kPixelBand),
                 std::clamp(py, plot.top() - kPixelBand, plot.bottom() + kPixelBand));
}

void Series::DrawDot(QCPPainter& painter, QPointF at) const {
  // A point with gaps on both sides still shows: a solid square of the
  // line's width in its colour, whatever the line's dashes and ends.
  QPen dot = painter.pen();
  dot.setStyle(Qt::SolidLine);
  dot.setCapStyle(Qt::SquareCap);
  painter.save();
  painter.setPen(dot);
  painter.drawPoint(at);
  painter.restore();
}

void Series::DrawPolyline(QCPPainter& painter, std::size_t begin, std::size_t end) const {
  const QCPAxis* horizontal = chart_.BottomAxis()->GetQcpAxis();
  const QCPAxis* value = vertical_->GetQcpAxis();
  const QRect plot = PlotRect();
  end = std::min(end, data_.Count());
  QPolygonF run;
  run.reserve(static_cast<qsizetype>(end > begin ? end - begin : 0));
  // A level stretch of the line (a value that holds, as flags and idle
  // channels mostly do) is drawn as one segment from its first point to its
  // last where that paints the same pixels as its segments one by one
  // (LevelRuns): every segment of it runs rightwards at least two pixels,
  // and the segment before it is long enough to be drawn (the painter
  // leaves out one that covers no pixel and starts the next from the point
  // before it).
  const LevelRuns level(painter);
  QPointF previous;
  auto add = [&](QPointF at) {
    const qsizetype n = run.size();
    if (n >= 2 && run[n - 1].y() == at.y() && run[n - 2].y() == at.y() && at.x() - previous.x() >= kLevelRunPixels &&
        run[n - 1].x() - run[n - 2].x() >= kLevelRunPixels && level.Fits(at) && level.Fits(run[n - 2]) &&
        (n == 2 || std::max(std::abs(run[n - 2].x() - run[n - 3].x()), std::abs(run[n - 2].y() - run[n - 3].y())) >=
                       kLevelRunPixels)) {
      run[n - 1] = at;
    } else {
      run.append(at);
    }
    previous = at;
  };
  auto flush = [&] {
    if (run.size() >= 2) {
      painter.drawPolyline(run);
    } else if (run.size() == 1) {
      DrawDot(painter, run.front());
    }
    run.clear();
  };
  for (std::size_t i = begin; i < end; ++i) {
    double x = 0.0;
    double y = 0.0;
    if (!data_.PointAt(i, x, y)) {
      flush();
      continue;
    }
    add(NearPlot(horizontal->coordToPixel(x), value->coordToPixel(y), plot));
  }
  flush();
}

int Series::NearestOnLine(int x, int y, double tolerance) const {
  const std::size_t count = data_.Count();
  if (count == 0) return -1;
  std::size_t begin = 0;
  std::size_t end = count;
  if (data_.IsAscending()) {
    const double a = chart_.BottomAxis()->CalcPosPoint(static_cast<int>(std::floor(x - tolerance - 1)));
    const double b = chart_.BottomAxis()->CalcPosPoint(static_cast<int>(std::ceil(x + tolerance + 1)));
    begin = data_.LowerBound(std::min(a, b));
    end = std::min(count, data_.UpperBound(std::max(a, b)) + 1);
    if (begin > 0) --begin;
  }
  const QRect plot = PlotRect();
  const QPointF click(x, y);
  double best = std::numeric_limits<double>::infinity();
  int found = -1;
  for (std::size_t i = begin; i < end; ++i) {
    if (!data_.IsDrawable(i)) continue;
    const QPointF here = Pixel(data_.X(i), data_.Y(i), plot);
    double distance = std::hypot(click.x() - here.x(), click.y() - here.y());
    int index = static_cast<int>(i);
    if (i + 1 < count && data_.IsDrawable(i + 1)) {
      const QPointF next = Pixel(data_.X(i + 1), data_.Y(i + 1), plot);
      const double to_segment = DistanceToSegment(click, here, next);
      if (to_segment < distance) {
        distance = to_segment;
        const double to_next = std::hypot(click.x() - next.x(), click.y() - next.y());
        const double to_here = std::hypot(click.x() - here.x(), click.y() - here.y());
        index = to_next < to_here ? static_cast<int>(i + 1) : static_cast<int>(i);
      }
    }
    if (distance <= tolerance && distance < best) {
      best = distance;
      found = index;
    }
  }
  return found;
}

LineSeries::LineSeries(Chart& chart, Axis& vertical) : Series(chart, vertical) {}

int LineSeries::Clicked(int x, int y) const {
  if (!GetActive() || !GetLineVisible()) return -1;
  return NearestOnLine(x, y, GetChart().Scaled(GetPenWidth()) / 2.0 + GetChart().Scaled(kLineHitPixels));
}

void LineSeries::Draw(QCPPainter& painter) const {
  const SeriesData& data = Data();
  const std::size_t count = data.Count();
  if (!GetLineVisible() || count == 0) return;
  painter.setPen(LinePen());
  painter.setBrush(Qt::NoBrush);
  if (!data.IsAscending()) {
    DrawPolyline(painter, 0, count);
    return;
  }
  // The shown samples, and one beyond each end to join the line to the
  // plot's edges.
  const QCPRange range = GetChart().BottomAxis()->GetQcpAxis()->range();
  const std::size_t first = data.LowerBound(range.lower);
  const std::size_t last = data.UpperBound(range.upper);
  DrawPolyline(painter, first > 0 ? first - 1 : 0, std::min(count, last + 1));
}

SeriesDrawing LineSeries::PlanColumns(const ColumnRaster& raster, ColumnJob& job) const {
  const SeriesData& data = Data();
  const std::size_t count = data.Count();
  if (!GetLineVisible() || GetPenStyle() == Qt::NoPen || count == 0) return SeriesDrawing::kNothing;
  if (!data.IsAscending() || raster.Columns() <= 0 || raster.Rows() <= 0) return SeriesDrawing::kPainter;
  const QRect plot = PlotRect();
  const QCPRange range = GetChart().BottomAxis()->GetQcpAxis()->range();
  const std::size_t first = data.LowerBound(range.lower);
  const std::size_t last = data.UpperBound(range.upper);
  // Up to two samples a pixel column are drawn as they are.
  if (last - first <= 2 * static_cast<std::size_t>(std::max(plot.width(), 1))) return SeriesDrawing::kPainter;
  // More samples than the pixels can show: the shown ones and one beyond
  // each end, decimated over the device pixel columns.
  job.begin = first > 0 ? first - 1 : 0;
  job.end = std::min(count, last + 1);
  job.x_from = range.lower;
  job.x_to = range.upper;
  job.columns = raster.Columns();
  return SeriesDrawing::kColumns;
}

void LineSeries::PaintColumns(ColumnRaster& raster, const ColumnJob& job, double device_pixel_ratio) const {
  // One bar per device pixel column from each column's smallest to its
  // largest value, joined to the last value of the column before unless
  // the line breaks between them.
  const QCPAxis* value = GetVerticalAxis()->GetQcpAxis();
  const QRect plot = PlotRect();
  const RasterPen pen = LineRasterPen(device_pixel_ratio);
  // The value axis' mapping (a linear one, as every axis here is), taken
  // out of the loop.
  const QCPRange values = value->range();
  const double rows_per_unit = plot.height() / values.size();
  auto rowOf = [&](double y) {
    const double pixel = plot.bottom() - (y - values.lower) * rows_per_unit;
    return (std::clamp(pixel, plot.top() - kPixelBand, plot.bottom() + kPixelBand) - plot.top()) * device_pixel_ratio;
  };
  bool joined = false;
  int previous_column = 0;
  double previous_row = 0.0;
  // Where along the line the dashes are; every piece of the line between
  // two breaks starts its dashes afresh.
  long long path = 0;
  for (const ColumnEnvelope& column : job.entries) {
    double top = rowOf(column.max);
    double bottom = rowOf(column.min);
    if (!joined || column.gap_before) path = 0;
    if (joined && !column.gap_before) {
      if (column.column > previous_column + 1) {
        raster.Segment(previous_column, previous_row, column.column, rowOf(column.first), pen, path);
      } else {
        top = std::min(top, previous_row);
        bottom = std::max(bottom, previous_row);
      }
    }
    raster.Bar(column.column, top, bottom, pen, path);
    joined = true;
    previous_column = column.column;
    previous_row = rowOf(column.last);
  }
}

PointSeries::PointSeries(Chart& chart, Axis& vertical) : Series(chart, vertical) {
  SetLineVisible(false);
}

void PointSeries::SetPointerVisible(bool visible) {
  pointer_visible_ = visible;
  Changed();
}

void PointSeries::SetPointerStyle(PointerStyle style) {
  pointer_style_ = style;
  Changed();
}

void PointSeries::SetPointerSize(int half_size) {
  pointer_size_ = std::max(half_size, 1);
  Changed();
}

int PointSeries::Clicked(int x, int y) const {
  if (!GetActive()) return -1;
  if (pointer_visible_) {
    const double reach = GetChart().Scaled(pointer_size_) + 1.0;
    const QRect plot = PlotRect();
    double best = std::numeric_limits<double>::infinity();
    int found = -1;
    for (int i = 0; i < Count(); ++i) {
      if (!Data().IsDrawable(static_cast<std::size_t>(i))) continue;
      const QPointF here = Pixel(XValue(i), YValue(i), plot);
      const double dx = std::abs(here.x() - x);
      const double dy = std::abs(here.y() - y);
      if (dx > reach || dy > reach) continue;
      if (dx + dy < best) {
        best = dx + dy;
        found = i;
      }
    }
    if (found >= 0) return found;
  }
  if (!GetLineVisible()) return -1;
  return NearestOnLine(x, y, GetChart().Scaled(GetPenWidth()) / 2.0 + GetChart().Scaled(kLineHitPixels));
}

void PointSeries::Draw(QCPPainter& painter) const {
  const std::size_t count = Data().Count();
  if (count == 0) return;
  if (GetLineVisible()) {
    painter.setPen(LinePen());
    painter.setBrush(Qt::NoBrush);
    DrawPolyline(painter, 0, count);
  }
  if (!pointer_visible_) return;
  const double size = GetChart().Scaled(pointer_size_);
  const QRect plot = PlotRect();
  const QRectF visible = QRectF(plot).adjusted(-size, -size, size, size);
  painter.setPen(QPen(Qt::black, GetChart().Scaled(1)));
  painter.setBrush(vcl::ToQColor(GetColor()));
  for (std::size_t i = 0; i < count; ++i) {
    if (!Data().IsDrawable(i)) continue;
    const QPointF at = Pixel(Data().X(i), Data().Y(i), plot);
    if (!visible.contains(at)) continue;
    const QRectF mark(at.x() - size, at.y() - size, 2 * size, 2 * size);
    if (pointer_style_ == PointerStyle::kCircle) {
      painter.drawEllipse(mark);
    } else {
      painter.drawRect(mark);
    }
  }
}

}  // namespace charts
