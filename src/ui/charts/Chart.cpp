#include "ui/charts/Chart.h"

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <utility>

#include "ui/charts/Annotation.h"
#include "ui/charts/Axis.h"
#include "ui/charts/ColumnRaster.h"
#include "ui/charts/CursorTool.h"
#include "ui/charts/Series.h"
#include "ui/vcl/FormatSettings.h"

namespace charts {

namespace {

constexpr int kFontPoints = 8;
constexpr int kTitleFontPoints = 10;
// A left drag shorter than this (at 96 pixels per inch) neither zooms nor
// undoes the zoom.
constexpr int kZoomMinimumPixels = 16;
// A press and release closer than this are a click.
constexpr int kClickSlopPixels = 2;

// Decimates the series' pixel columns of one redraw on the GUI thread and
// one thread of the application's pool at once, while the GUI thread
// paints them. A long series' decimation is about half of its drawing, and
// series are independent: each has its own samples and envelopes, and each
// is decimated by one thread only, which alone may bring its stale
// envelopes up to date. Both threads take the series in their order, each
// the next one nobody has taken, and each keeps its own column ends. The
// GUI thread paints the series in order; when the next one is not done, it
// decimates the next one nobody has taken, and waits only while the helper
// is at the very one it needs. A busy pool costs the redraw nothing: the
// GUI thread takes every series itself, and takes the helper back.
class ColumnDecimation final : public QRunnable {
 public:
  ColumnDecimation(const std::vector<std::unique_ptr<Series>>& series, const std::vector<SeriesDrawing>& drawings,
                   std::vector<ColumnJob>& jobs, ColumnEnds& helper_ends)
      : series_(series),
        drawings_(drawings),
        jobs_(jobs),
        helper_ends_(helper_ends),
        done_(jobs.size()),
        errors_(jobs.size()) {
    setAutoDelete(false);
    pool_ = QThreadPool::globalInstance();
    helped_ = pool_ != nullptr && std::count(drawings_.begin(), drawings_.end(), SeriesDrawing::kColumns) > 1;
    if (helped_) pool_->start(this);
  }
  // The helper works on this object and the jobs: it is done, or taken
  // back, before they go.
  ~ColumnDecimation() override {
    next_.store(jobs_.size());
    if (helped_ && !pool_->tryTake(this)) finished_.acquire();
  }
  ColumnDecimation(const ColumnDecimation&) = delete;
  ColumnDecimation& operator=(const ColumnDecimation&) = delete;

  // The decimated columns of series `index`, by whichever thread took it.
  const ColumnJob& Await(std::size_t index, ColumnEnds& ends) {
    while (done_[index].load(std::memory_order_acquire) == 0) {
      const std::size_t next = next_.fetch_add(1);
      if (next < jobs_.size()) {
        Decimate(next, ends);
      } else {
        done_[index].wait(0, std::memory_order_acquire);
      }
    }
    if (errors_[index]) std::rethrow_exception(errors_[index]);
    return jobs_[index];
  }

 private:
  void run() override {
    for (std::size_t next = next_.fetch_add(1); next < jobs_.size(); next = next_.fetch_add(1)) {
      Decimate(next, helper_ends_);
    }
    finished_.release();
  }

  void Decimate(std::size_t index, ColumnEnds& ends) {
    if (drawings_[index] == SeriesDrawing::kColumns) {
      ColumnJob& job = jobs_[index];
      try {
        job.entries = series_[index]->Data().Decimate(job.begin, job.end, job.x_from, job.x_to, job.columns, &ends);
      } catch (...) {
        errors_[index] = std::current_exception();
      }
    }
    done_[index].store(1, std::memory_order_release);
    done_[index].notify_one();
  }

  const std::vector<std::unique_ptr<Series>>& series_;
  const std::vector<SeriesDrawing>& drawings_;
  std::vector<ColumnJob>& jobs_;
  ColumnEnds& helper_ends_;
  QThreadPool* pool_ = nullptr;
  bool helped_ = false;
  // The next series nobody has taken, and of each series whether it is
  // decimated and what its decimation threw.
  std::atomic<std::size_t> next_{0};
  std::vector<std::atomic<int>> done_;
  std::vector<std::exception_ptr> errors_;
  QSemaphore finished_;
};

}  // namespace

// Where the series are painted: one layerable on the plot's main layer,
// clipped to the plot rectangle, that draws every shown series in order.
class SeriesLayer : public QCPLayerable {
 public:
  explicit SeriesLayer(Chart& chart) : QCPLayerable(&chart, QStringLiteral("main")), chart_(chart) {
    setAntialiased(false);
  }

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
    applyAntialiasingHint(painter, mAntialiased, QCP::aePlottables);
  }
  QRect clipRect() const override { return chart_.axisRect()->rect(); }
  void draw(QCPPainter* painter) override { chart_.DrawSeries(*painter); }

 private:
  Chart& chart_;
};

// One of the chart's paint buffers: an image of the plot's viewport that
// the layers draw into at every redraw, cleared before, and that the
// widget's paint draws over the chart's background.
//
// The bottom buffer begins every redraw with the plot rectangle's opaque
// background, which replaces whatever was there: that part is not cleared,
// and the chart's background under it is not filled, since the buffer's
// opaque pixels cover it. The top buffer (the cursor line and the
// annotations) is cleared only when something may have been drawn on it
// since it last was: it is mostly empty, and clearing it costs as much as
// filling the widget.
class PaintBuffer : public QCPAbstractPaintBuffer {
 public:
  enum class Role { kBottom, kTop };

  PaintBuffer(Chart& chart, Role role, const QSize& size, double device_pixel_ratio)
      : QCPAbstractPaintBuffer(size, device_pixel_ratio), chart_(chart), role_(role) {
    PaintBuffer::reallocateBuffer();
  }

  // The part the plot's opaque background covered at the last redraw, in
  // the buffer's (and the widget's) pixels.
  const QRect& Opaque() const { return opaque_; }

  QCPPainter* startPainting() override {
    if (role_ == Role::kBottom || chart_.TopLayerShown()) blank_ = false;
    return new QCPPainter(&image_);
  }

  void draw(QCPPainter* painter) const override {
    if (painter != nullptr && painter->isActive()) painter->drawImage(QPointF(0, 0), image_);
  }

  void clear(const QColor& color) override {
    const bool transparent = color.alpha() == 0;
    opaque_ = QRect();
    if (role_ == Role::kBottom && transparent && mDevicePixelRatio == 1.0) {
      opaque_ = chart_.PlotBackgroundCover().intersected(image_.rect());
    }
    if (opaque_.isEmpty()) {
      if (!(blank_ && transparent)) image_.fill(color);
    } else {
      for (const QRect& part : Around(opaque_, image_.rect())) Fill(part, color);
    }
    blank_ = transparent && opaque_.isEmpty();
  }

  // The parts of `whole` outside `inner` (which lies within it): the rows
  // above and below, and left and right of it.
  static std::array<QRect, 4> Around(const QRect& inner, const QRect& whole) {
    return {QRect(QPoint(whole.left(), whole.top()), QPoint(whole.right(), inner.top() - 1)),
            QRect(QPoint(whole.left(), inner.bottom() + 1), QPoint(whole.right(), whole.bottom())),
            QRect(QPoint(whole.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
            QRect(QPoint(inner.right() + 1, inner.top()), QPoint(whole.right(), inner.bottom()))};
  }

 protected:
  void reallocateBuffer() override {
    setInvalidated();
    const QSize pixels = mSize * mDevicePixelRatio;
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(mDevicePixelRatio);
    opaque_ = QRect();
    blank_ = false;
  }

 private:
  void Fill(const QRect& part, const QColor& color) {
    const QRect rows = part.intersected(image_.rect());
    if (rows.isEmpty()) return;
    const QRgb value = qPremultiply(color.rgba());
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
      std::fill(line + rows.left(), line + rows.right() + 1, value);
    }
  }

  Chart& chart_;
  Role role_;
  QImage image_;
  QRect opaque_;
  // Whether every pixel is transparent.
  bool blank_ = false;
};

Chart::Chart(QWidget* parent, int pixels_per_inch)
    : vcl::ControlOf<QCustomPlot>(parent), pixels_per_inch_(pixels_per_inch > 0 ? pixels_per_inch : 96) {
  // The axes label their ticks as the program writes numbers.
  setLocale(vcl::NumberLocale());
  setBackground(Qt::white);
  axisRect()->setBackground(Qt::white);
  xAxis2->setVisible(false);
  yAxis2->setVisible(false);
  yAxis2->grid()->setVisible(false);
  xAxis2->grid()->setVisible(false);
  bottom_ = AddAxis(xAxis);
  left_ = AddAxis(yAxis);
  right_ = AddAxis(yAxis2);
  // The cursor line and the annotations paint on a buffer of their own on
  // top of everything, so following the mouse repaints only them. The
  // plot's overlay layer (for selections, which this chart does not make)
  // shares the buffer below: two buffers, both the chart's own.
  layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
  addLayer(QStringLiteral("cursor"), layer(layerCount() - 1), limAbove);
  layer(QStringLiteral("cursor"))->setMode(QCPLayer::lmBuffered);
  const QSize buffer_size = mViewport.size();
  mPaintBuffers.clear();
  mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
      new PaintBuffer(*this, PaintBuffer::Role::kBottom, buffer_size, mBufferDevicePixelRatio)));
  mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
      new PaintBuffer(*this, PaintBuffer::Role::kTop, buffer_size, mBufferDevicePixelRatio)));
  setupPaintBuffers();
  setCurrentLayer(QStringLiteral("main"));
  series_layer_ = new SeriesLayer(*this);
  raster_ = std::make_unique<ColumnRaster>();
  column_ends_ = std::make_unique<ColumnEnds>();
  helper_column_ends_ = std::make_unique<ColumnEnds>();
  cursor_ = std::make_unique<CursorTool>(*this);
  replot_timer_.setSingleShot(true);
  replot_timer_.setInterval(0);
  connect(&replot_timer_, &QTimer::timeout, this, &Chart::QueuedReplot);
  // Every full redraw (a resize redraws too) draws the newest data: a
  // redraw left for later is then done.
  connect(this, &QCustomPlot::beforeReplot, this, [this] { replot_deferred_ = false; });
}

Chart::~Chart() {
  replot_timer_.stop();
  // The series, annotations and cursor take their parts out of the plot
  // while it still exists.
  series_.clear();
  delete series_layer_;
  annotations_.clear();
  cursor_.reset();
}

int Chart::Scaled(int design) const {
  const int scaled = vcl::ScaleForPixelsPerInch(design, pixels_per_inch_);
  return design >= 1 ? std::max(scaled, 1) : scaled;
}

QFont Chart::ChartFont(int points, bool bold) const {
  QFont chart_font = font();
  chart_font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * pixels_per_inch_ / 72.0))));
  chart_font.setBold(bold);
  return chart_font;
}

void Chart::ApplyLook(QCPAxis* axis) {
  axis->setTickLabelFont(ChartFont(kFontPoints));
  axis->setLabelFont(ChartFont(kFontPoints));
  axis->setTickLength(0, Scaled(5));
  axis->setSubTickLength(0, Scaled(2));
  axis->setTickLabelPadding(Scaled(4));
  axis->setLabelPadding(Scaled(4));
  axis->setPadding(Scaled(4));
}

Axis* Chart::AddAxis(QCPAxis* axis) {
  ApplyLook(axis);
  axes_.push_back(std::make_unique<Axis>(*this, axis));
  return axes_.back().get();
}

Axis* Chart::AddValueAxis(AxisSide side) {
  QCPAxis* axis = axisRect()->addAxis(side == AxisSide::kLeft ? QCPAxis::atLeft : QCPAxis::atRight);
  axis->grid()->setVisible(false);
  Axis* added = AddAxis(axis);
  LayoutChanged();
  return added;
}

bool Chart::HasAxis(const Axis* axis) const {
  return std::any_of(axes_.begin(), axes_.end(), [axis](const auto& own) { return own.get() == axis; });
}

LineSeries* Chart::AddLineSeries(Axis* vertical) {
  auto series = std::make_unique<LineSeries>(*this, vertical ? *vertical : *left_);
  LineSeries* added = series.get();
  series_.push_back(std::move(series));
  if (vertical != nullptr) added->SetVerticalAxis(vertical);
  RequestReplot();
  return added;
}

PointSeries* Chart::AddPointSeries(Axis* vertical) {
  auto series = std::make_unique<PointSeries>(*this, vertical ? *vertical : *left_);
  PointSeries* added = series.get();
  series_.push_back(std::move(series));
  if (vertical != nullptr) added->SetVerticalAxis(vertical);
  RequestReplot();
  return added;
}

Series* Chart::GetSeries(int index) const {
  return series_.at(static_cast<std::size_t>(index)).get();
}

Series* Chart::FindSeries(const QString& name) const {
  for (const auto& series : series_) {
    if (series->GetName() == name) return series.get();
  }
  return nullptr;
}

Annotation* Chart::AddAnnotation() {
  annotations_.push_back(std::make_unique<Annotation>(*this));
  return annotations_.back().get();
}

void Chart::SetTitle(const QString& title) {
  title_ = title;
  if (title_element_ != nullptr) title_element_->setText(title);
  LayoutChanged();
}

void Chart::SetTitleVisible(bool visible) {
  if (visible == (title_element_ != nullptr)) return;
  if (visible) {
    plotLayout()->insertRow(0);
    title_element_ = new QCPTextElement(this, title_, ChartFont(kTitleFontPoints, true));
    plotLayout()->addElement(0, 0, title_element_);
  } else {
    plotLayout()->remove(title_element_);
    title_element_ = nullptr;
    plotLayout()->simplify();
  }
  LayoutChanged();
}

QRect Chart::PlotRect() {
  EnsureLayout();
  return axisRect()->rect();
}

void Chart::SetPlotMargins(const QMargins& margins) {
  axisRect()->setAutoMargins(QCP::msNone);
  axisRect()->setMargins(margins);
  LayoutChanged();
}

void Chart::SetAutomaticPlotMargins() {
  axisRect()->setAutoMargins(QCP::msAll);
  LayoutChanged();
}

void Chart::SetAutoRepaint(bool on) {
  auto_repaint_ = on;
}

void Chart::Refresh() {
  if (!replot_timer_.isActive()) replot_timer_.start();
}

void Chart::QueuedReplot() {
  // Hidden (on a page not in front, or not placed in a window yet): nobody
  // sees the drawing, so it waits for the show, or for a paint of the
  // hidden chart (a picture of it). The ranges follow the data as ever; the
  // layout (margins, ticks), the dearest part of a redraw after the drawing,
  // is left until something maps values and pixels (EnsureLayout) or the
  // chart is drawn, so both map as they would after a redraw.
  if (!isVisible()) {
    ApplyAutomaticRanges();
    layout_dirty_ = true;
    replot_deferred_ = true;
    return;
  }
  replot(rpQueuedRefresh);
}

void Chart::CatchUpReplot() {
  if (!replot_deferred_) return;
  // A redraw still queued would only repeat this one.
  replot_timer_.stop();
  replot(rpQueuedRefresh);
}

void Chart::ReplotNow() {
  replot_timer_.stop();
  if (viewport() != rect()) setViewport(rect());
  replot(rpImmediateRefresh);
}

void Chart::RequestReplot() {
  if (auto_repaint_) Refresh();
}

void Chart::LayoutChanged() {
  layout_dirty_ = true;
  RequestReplot();
}

void Chart::EnsureLayout() {
  if (viewport() != rect()) {
    setViewport(rect());
    layout_dirty_ = true;
  }
  if (layout_dirty_) updateLayout();
}

void Chart::updateLayout() {
  ApplyAutomaticRanges();
  QCustomPlot::updateLayout();
  layout_dirty_ = false;
}

void Chart::ApplyAutomaticRanges() {
  for (const auto& axis : axes_) {
    if (!axis->GetAutomatic()) continue;
    const bool horizontal = axis.get() == bottom_;
    double low = 0.0;
    double high = 0.0;
    bool found = false;
    for (const auto& series : series_) {
      if (!series->GetActive() || (!horizontal && series->GetVerticalAxis() != axis.get())) continue;
      double min = 0.0;
      double max = 0.0;
      const bool has = horizontal ? series->Data().XRange(min, max) : series->Data().YRange(min, max);
      if (!has) continue;
      low = found ? std::min(low, min) : min;
      high = found ? std::max(high, max) : max;
      found = true;
    }
    if (found) axis->ApplyAutomaticRange(low, high);
  }
}

void Chart::DrawSeries(QCPPainter& painter) {
  // A series that cannot be drawn (its decimation ran out of memory, on
  // either thread) is left out and the others are drawn: nothing may leave
  // the plot's redraw, which would keep the plot's guard against a redraw
  // within a redraw set, and no redraw would run again. The first failure is
  // reported once the redraw is over; the redraws after it that fail as well
  // report nothing more until one has drawn every series, so a failure that
  // lasts shows once, not at every redraw.
  std::exception_ptr failure;
  const auto keep = [&failure] {
    if (!failure) failure = std::current_exception();
  };
  try {
    const QRect plot = axisRect()->rect();
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    raster_->Reset(static_cast<int>(std::lround(plot.width() * ratio)),
                   static_cast<int>(std::lround(plot.height() * ratio)));
    const std::size_t count = series_.size();
    drawings_.assign(count, SeriesDrawing::kNothing);
    jobs_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (series_[i]->GetActive()) drawings_[i] = series_[i]->PlanColumns(*raster_, jobs_[i]);
    }
    // The samples or the axes may have changed since the last redraw.
    column_ends_->Clear();
    helper_column_ends_->Clear();
    ColumnDecimation decimation(series_, drawings_, jobs_, *helper_column_ends_);
    for (std::size_t i = 0; i < count; ++i) {
      if (drawings_[i] == SeriesDrawing::kNothing) continue;
      try {
        // A series' colour may be one the raster has no room for.
        if (raster_->PaletteFull()) raster_->DrawTo(painter, plot.topLeft(), ratio);
        if (drawings_[i] == SeriesDrawing::kColumns) {
          series_[i]->PaintColumns(*raster_, decimation.Await(i, *column_ends_), ratio);
          // Not kept until the next redraw.
          jobs_[i].entries = {};
          continue;
        }
        raster_->DrawTo(painter, plot.topLeft(), ratio);
        // A series sets the pen and brush it draws with and nothing else of
        // the painter's state, which the layer restores after all of them:
        // no saving and restoring of the whole state for each.
        series_[i]->Draw(painter);
      } catch (...) {
        keep();
      }
    }
    raster_->DrawTo(painter, plot.topLeft(), ratio);
  } catch (...) {
    keep();
  }
  if (failure && !redraw_failing_) ReportRedrawFailure(failure);
  redraw_failing_ = failure != nullptr;
}

void Chart::ReportRedrawFailure(std::exception_ptr failure) {
  // Thrown again by a call of its own after the redraw, it comes back to the
  // message loop as an error of any event handler does, and is shown there.
  // The application, not the chart, receives the call: a chart closed
  // meanwhile would drop it.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [failure] { std::rethrow_exception(failure); }, Qt::QueuedConnection);
}

void Chart::ZoomRect(const QRect& pixels) {
  const QRect area = pixels.normalized();
  if (!zoomed_) {
    before_zoom_.clear();
    for (const auto& axis : axes_) {
      before_zoom_.push_back(SavedRange{axis.get(), axis->GetMinimum(), axis->GetMaximum(), axis->GetAutomatic()});
    }
  }
  // Every new range is read off the present layout before any axis changes.
  std::vector<std::pair<double, double>> ranges;
  for (const auto& axis : axes_) {
    if (axis->IsVertical()) {
      ranges.emplace_back(axis->CalcPosPoint(area.bottom()), axis->CalcPosPoint(area.top()));
    } else {
      ranges.emplace_back(axis->CalcPosPoint(area.left()), axis->CalcPosPoint(area.right()));
    }
  }
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    if (axes_[i].get() == bottom_ || axes_[i]->IsVertical()) axes_[i]->SetMinMax(ranges[i].first, ranges[i].second);
  }
  zoomed_ = true;
  if (on_zoom_) on_zoom_(this);
}

void Chart::UndoZoom() {
  if (zoomed_) {
    for (const SavedRange& saved : before_zoom_) {
      saved.axis->SetMinMax(saved.minimum, saved.maximum);
      saved.axis->SetAutomatic(saved.automatic);
    }
    before_zoom_.clear();
    zoomed_ = false;
  }
  if (on_undo_zoom_) on_undo_zoom_(this);
}

void Chart::PanBy(QPoint from, QPoint to) {
  for (const auto& axis : axes_) {
    const bool vertical = axis->IsVertical();
    if (!vertical && axis.get() != bottom_) continue;
    const int a = vertical ? from.y() : from.x();
    const int b = vertical ? to.y() : to.x();
    if (a == b) continue;
    axis->Scroll(axis->CalcPosPoint(a) - axis->CalcPosPoint(b));
  }
}

void Chart::RaiseClickEvents(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  vcl::MouseButton button = vcl::MouseButton::Left;
  if (event->button() == Qt::RightButton) button = vcl::MouseButton::Right;
  if (event->button() == Qt::MiddleButton) button = vcl::MouseButton::Middle;
  const vcl::ShiftState shift = vcl::ShiftStateFrom(event->modifiers(), event->buttons());
  // The series drawn last lies on top.
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
    const int index = (*it)->Clicked(at.x(), at.y());
    if (index < 0) continue;
    if (on_click_series_) on_click_series_(this, it->get(), index, button, shift, at.x(), at.y());
    return;
  }
  if (on_click_background_) on_click_background_(this, button, shift, at.x(), at.y());
}

void Chart::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  press_ = current_ = at;
  moved_ = false;
  drag_ = Drag::kNone;
  const bool over_plot = PlotRect().contains(at);
  if (event->button() == Qt::LeftButton && allow_zoom_ && over_plot) drag_ = Drag::kZoom;
  if (event->button() == Qt::RightButton && allow_panning_ && over_plot) drag_ = Drag::kPan;
  vcl::ControlOf<QCustomPlot>::mousePressEvent(event);
  RaiseClickEvents(event);
  event->accept();
}

void Chart::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (drag_ != Drag::kNone && (std::abs(at.x() - press_.x()) > Scaled(kClickSlopPixels) ||
                               std::abs(at.y() - press_.y()) > Scaled(kClickSlopPixels))) {
    moved_ = true;
  }
  if (drag_ == Drag::kZoom) {
    current_ = at;
    update();
  } else if (drag_ == Drag::kPan && at != current_) {
    PanBy(current_, at);
    current_ = at;
    if (on_scroll_) on_scroll_(this);
  }
  if (PlotRect().contains(at)) cursor_->MouseMovedTo(at.x());
  vcl::ControlOf<QCustomPlot>::mouseMoveEvent(event);
  if (on_mouse_move_) {
    on_mouse_move_(this, vcl::ShiftStateFrom(event->modifiers(), event->buttons()), at.x(), at.y());
  }
}

void Chart::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const Drag drag = drag_;
  drag_ = Drag::kNone;
  vcl::ControlOf<QCustomPlot>::mouseReleaseEvent(event);
  if (drag == Drag::kZoom) {
    update();
    const int dx = at.x() - press_.x();
    const int dy = at.y() - press_.y();
    const int minimum = Scaled(kZoomMinimumPixels);
    if (dx >= minimum && dy >= minimum) {
      ZoomRect(QRect(press_, at));
    } else if (dx <= -minimum || dy <= -minimum) {
      UndoZoom();
    }
  }
  if (on_mouse_up_) {
    vcl::MouseButton button = vcl::MouseButton::Left;
    if (event->button() == Qt::RightButton) button = vcl::MouseButton::Right;
    if (event->button() == Qt::MiddleButton) button = vcl::MouseButton::Middle;
    on_mouse_up_(this, button, vcl::ShiftStateFrom(event->modifiers(), event->buttons()), at.x(), at.y());
  }
  if (event->button() == Qt::LeftButton && !moved_ && rect().contains(at)) Click();
  moved_ = false;
}

bool Chart::TopLayerShown() const {
  const QCPLayer* top = layer(layerCount() - 1);
  if (top == nullptr || !top->visible()) return false;
  const QList<QCPLayerable*> parts = top->children();
  return std::any_of(parts.begin(), parts.end(), [](const QCPLayerable* part) { return part->realVisibility(); });
}

bool Chart::TopBufferShown() const {
  // The top layer is buffered, so the last buffer holds it alone.
  const QCPLayer* top = layer(layerCount() - 1);
  if (top == nullptr || top->mode() != QCPLayer::lmBuffered || mPaintBuffers.size() < 2) return true;
  return TopLayerShown();
}

QRect Chart::PlotBackgroundCover() const {
  // The plot rectangle's background is drawn first, on the bottom layer,
  // clipped one row up as every part of the plot is.
  const QCPAxisRect* plot_area = axisRect();
  if (plot_area == nullptr || !plot_area->realVisibility() || !plot_area->backgroundBrush().isOpaque() ||
      !plot_area->background().isNull() || mViewport.topLeft() != QPoint(0, 0)) {
    return {};
  }
  for (const QCPLayer* below : mLayers) {
    if (below->mode() != QCPLayer::lmLogical) return {};
    if (below == plot_area->layer()) break;
  }
  return plot_area->rect().intersected(mViewport.translated(0, -1));
}

void Chart::showEvent(QShowEvent* event) {
  vcl::ControlOf<QCustomPlot>::showEvent(event);
  // Before the first paint on screen, so the newest data shows at once.
  CatchUpReplot();
}

void Chart::paintEvent(QPaintEvent*) {
  // A grab of the chart while it is hidden paints it with the newest data.
  // Hidden, the redraw's own update request is void.
  CatchUpReplot();
  {
    // The plot's own paint, except that a top buffer with nothing shown on
    // it is left out: drawing a transparent buffer of the widget's size
    // costs as much as drawing one with lines on it.
    QCPPainter painter(this);
    if (painter.isActive()) {
      // Under the bottom buffer's opaque part nothing shows.
      const auto* bottom =
          mPaintBuffers.isEmpty() ? nullptr : dynamic_cast<const PaintBuffer*>(mPaintBuffers.front().data());
      if (mBackgroundBrush.style() != Qt::NoBrush) {
        if (bottom == nullptr || bottom->Opaque().isEmpty()) {
          painter.fillRect(mViewport, mBackgroundBrush);
        } else {
          for (const QRect& part : PaintBuffer::Around(bottom->Opaque(), mViewport)) {
            if (!part.isEmpty()) painter.fillRect(part, mBackgroundBrush);
          }
        }
      }
      drawBackground(&painter);
      const qsizetype shown = TopBufferShown() ? mPaintBuffers.size() : mPaintBuffers.size() - 1;
      for (qsizetype i = 0; i < shown; ++i) mPaintBuffers.at(i)->draw(&painter);
    }
  }
  if (drag_ != Drag::kZoom || !moved_) return;
  // The rubber band of a zoom being dragged.
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, Scaled(1), Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(press_, current_).normalized());
}

}  // namespace charts
