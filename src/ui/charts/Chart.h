#pragma once

#include <qcustomplot.h>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <exception>
#include <memory>
#include <vector>

#include "core/foundation/Closure.h"
#include "ui/vcl/Control.h"
#include "ui/vcl/Events.h"

class QCPTextElement;

namespace charts {

class Annotation;
class Axis;
class ColumnEnds;
struct ColumnJob;
class ColumnRaster;
class CursorTool;
class LineSeries;
class PointSeries;
class Series;
class SeriesLayer;
enum class SeriesDrawing;

enum class AxisSide { kLeft, kRight };

// A click that hit a point of a series.
using SeriesClickEvent = TClosure<void(QObject* sender, Series* series, int index, vcl::MouseButton button,
                                       vcl::ShiftState shift, int x, int y)>;
using MouseMoveEvent = TClosure<void(QObject* sender, vcl::ShiftState shift, int x, int y)>;

// A 2-D chart: a plot rectangle with a bottom (X) axis, a left and a right
// value axis and any further value axes, line and point series against
// them, a vertical cursor line, text annotations and a title. It is a
// control of the screens' layer, so it docks, shows hints and takes the
// mouse cursor shape like any other, and raises OnClick, OnMouseDown,
// OnMouseMove and OnMouseUp.
//
// The mouse: dragging the left button down and to the right over the plot
// zooms into the dragged rectangle (OnZoom); dragging it up or to the left
// undoes the zoom (OnUndoZoom); dragging the right button pans every axis
// (OnScroll per step). A press that hits a point of a shown series raises
// OnClickSeries, any other press OnClickBackground; a left click without a
// drag raises OnClick. The wheel does nothing. A following cursor line moves
// with the mouse over the plot before OnMouseMove is raised.
//
// Redraws are coalesced: every change asks for one, and one redraw runs when
// the event loop next gets to it (while AutoRepaint is on). A hidden chart
// (on a page not in front, or in a window not shown) keeps its data and
// ranges but leaves the layout until something maps values and pixels, and
// the drawing until it is shown or painted for a picture of it (grab). Sizes
// are designed at 96 pixels per inch and scaled to the chart's.
class Chart : public vcl::ControlOf<QCustomPlot> {
 public:
  explicit Chart(QWidget* parent = nullptr, int pixels_per_inch = vcl::Screen::PixelsPerInch());
  ~Chart() override;

  Axis* BottomAxis() const { return bottom_; }
  Axis* LeftAxis() const { return left_; }
  // Hidden until shown.
  Axis* RightAxis() const { return right_; }
  // A further value axis, outside the axes already on that side.
  Axis* AddValueAxis(AxisSide side);
  bool HasAxis(const Axis* axis) const;

  // New series drawn against the given value axis (the left one when null);
  // the chart owns them. Later series are drawn over earlier ones.
  LineSeries* AddLineSeries(Axis* vertical = nullptr);
  PointSeries* AddPointSeries(Axis* vertical = nullptr);
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  Series* GetSeries(int index) const;
  // The first series of that name, null when none.
  Series* FindSeries(const QString& name) const;

  CursorTool* Cursor() const { return cursor_.get(); }
  Annotation* AddAnnotation();

  QString GetTitle() const { return title_; }
  void SetTitle(const QString& title);
  bool GetTitleVisible() const { return title_element_ != nullptr; }
  void SetTitleVisible(bool visible);

  // The plot rectangle in widget pixels.
  QRect PlotRect();
  // Fixed space around the plot rectangle for the axes, or (the default)
  // as much as their labels need.
  void SetPlotMargins(const QMargins& margins);
  void SetAutomaticPlotMargins();

  bool GetAutoRepaint() const { return auto_repaint_; }
  // Off: changes ask for no redraw until it is back on and something
  // changes, or until Refresh.
  void SetAutoRepaint(bool on);
  // One coalesced redraw, also while AutoRepaint is off.
  void Refresh();
  // Redraws now (for pictures and measurements).
  void ReplotNow();
  // A change asks for a redraw; axes and series call these.
  void RequestReplot();
  void LayoutChanged();
  // Lays the plot out for the current size and ranges if a change calls
  // for it, so that pixel positions hold before the next redraw.
  void EnsureLayout();

  bool GetAllowZoom() const { return allow_zoom_; }
  void SetAllowZoom(bool allow) { allow_zoom_ = allow; }
  bool GetAllowPanning() const { return allow_panning_; }
  void SetAllowPanning(bool allow) { allow_panning_ = allow; }
  // Shows the values within a rectangle of widget pixels on the bottom axis
  // and every value axis, then raises OnZoom.
  void ZoomRect(const QRect& pixels);
  // Returns the axes to the ranges they had before the first zoom (when
  // zoomed), then raises OnUndoZoom, zoomed or not.
  void UndoZoom();
  bool IsZoomed() const { return zoomed_; }

  int PixelsPerInch() const { return pixels_per_inch_; }
  // A size designed at 96 pixels per inch, at the chart's; at least 1 for
  // a design size of 1 or more.
  int Scaled(int design) const;

  const vcl::NotifyEvent& GetOnZoom() const { return on_zoom_; }
  void SetOnZoom(const vcl::NotifyEvent& handler) { on_zoom_ = handler; }
  const vcl::NotifyEvent& GetOnUndoZoom() const { return on_undo_zoom_; }
  void SetOnUndoZoom(const vcl::NotifyEvent& handler) { on_undo_zoom_ = handler; }
  const vcl::NotifyEvent& GetOnScroll() const { return on_scroll_; }
  void SetOnScroll(const vcl::NotifyEvent& handler) { on_scroll_ = handler; }
  const SeriesClickEvent& GetOnClickSeries() const { return on_click_series_; }
  void SetOnClickSeries(const SeriesClickEvent& handler) { on_click_series_ = handler; }
  const vcl::MouseEvent& GetOnClickBackground() const { return on_click_background_; }
  void SetOnClickBackground(const vcl::MouseEvent& handler) { on_click_background_ = handler; }
  const MouseMoveEvent& GetOnMouseMove() const { return on_mouse_move_; }
  void SetOnMouseMove(const MouseMoveEvent& handler) { on_mouse_move_ = handler; }
  const vcl::MouseEvent& GetOnMouseUp() const { return on_mouse_up_; }
  void SetOnMouseUp(const vcl::MouseEvent& handler) { on_mouse_up_ = handler; }

 protected:
  void updateLayout() override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  friend class SeriesLayer;
  friend class PaintBuffer;
  enum class Drag { kNone, kZoom, kPan };
  struct SavedRange {
    Axis* axis;
    double minimum;
    double maximum;
    bool automatic;
  };

  Axis* AddAxis(QCPAxis* axis);
  void ApplyLook(QCPAxis* axis);
  void ApplyAutomaticRanges();
  void PanBy(QPoint from, QPoint to);
  void RaiseClickEvents(QMouseEvent* event);
  // Paints the shown series in order: long ones through the column raster,
  // which is drawn before any series painted directly and at the end.
  // A series that fails to draw is left out of the redraw, and the first
  // failure reported after it, unless the redraw before failed too.
  void DrawSeries(QCPPainter& painter);
  // Throws `failure` from a call the message loop makes once the redraw is
  // over.
  void ReportRedrawFailure(std::exception_ptr failure);
  // Whether anything on the top layer (the cursor line and annotations) is
  // shown, and whether its buffer is to be drawn.
  bool TopLayerShown() const;
  bool TopBufferShown() const;
  // The part of the viewport that the plot rectangle's opaque background
  // fills at the start of every redraw, before anything else is drawn
  // there; empty when it is not opaque or not drawn first.
  QRect PlotBackgroundCover() const;
  QFont ChartFont(int points, bool bold = false) const;
  // The coalesced redraw, left for later while the chart cannot be seen.
  void QueuedReplot();
  // Draws a redraw left for later, if any.
  void CatchUpReplot();

  int pixels_per_inch_;
  std::vector<std::unique_ptr<Axis>> axes_;
  Axis* bottom_ = nullptr;
  Axis* left_ = nullptr;
  Axis* right_ = nullptr;
  std::vector<std::unique_ptr<Series>> series_;
  SeriesLayer* series_layer_;
  std::unique_ptr<ColumnRaster> raster_;
  // The column ends found at a redraw, by the GUI thread and by the pool
  // thread that helps it decimate.
  std::unique_ptr<ColumnEnds> column_ends_;
  std::unique_ptr<ColumnEnds> helper_column_ends_;
  // How each series is drawn at the redraw, and its columns.
  std::vector<SeriesDrawing> drawings_;
  std::vector<ColumnJob> jobs_;
  std::unique_ptr<CursorTool> cursor_;
  std::vector<std::unique_ptr<Annotation>> annotations_;
  QString title_;
  QCPTextElement* title_element_ = nullptr;

  QTimer replot_timer_;
  bool replot_deferred_ = false;
  bool auto_repaint_ = true;
  bool layout_dirty_ = true;
  // The last redraw left a series out, and its failure was reported.
  bool redraw_failing_ = false;

  bool allow_zoom_ = true;
  bool allow_panning_ = true;
  bool zoomed_ = false;
  std::vector<SavedRange> before_zoom_;
  Drag drag_ = Drag::kNone;
  QPoint press_;
  QPoint current_;
  bool moved_ = false;

  vcl::NotifyEvent on_zoom_;
  vcl::NotifyEvent on_undo_zoom_;
  vcl::NotifyEvent on_scroll_;
  SeriesClickEvent on_click_series_;
  vcl::MouseEvent on_click_background_;
  MouseMoveEvent on_mouse_move_;
  vcl::MouseEvent on_mouse_up_;
};

}  // namespace charts
