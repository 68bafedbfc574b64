#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/foundation/Closure.h"
#include "ui/charts/ChartThemes.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Control.h"
#include "ui/vcl/Events.h"
#include "ui/vcl/Screen.h"

class QFontMetrics;
class QPainter;

namespace charts {

class Chart3D;

// A colour a series point may carry instead of its own: none hides the
// point's quad (or the point), default takes the series' colour or palette.
inline constexpr vcl::TColor clNone = 0x1FFFFFFF;
inline constexpr vcl::TColor clDefault = 0x20000000;

// One axis of the 3-D chart: the bottom (X), left and right (vertical, Y)
// and depth (Z) axes. Ranges are always set, never automatic.
struct Axis3D {
  double minimum = 0.0;
  double maximum = 1.0;
  QString title;
  bool visible = true;
  vcl::TColor label_color = vcl::clBlack;
  // Step between labelled ticks; 0 lets the chart choose about 5 steps.
  double increment = 0.0;
  // Labels drawn at the ticks (the depth axis of the maps has none: a
  // series writes them).
  bool labels = true;

  double Span() const { return maximum - minimum; }
};

enum class VerticalAxis { kLeft, kRight };

struct Point3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  bool null = false;
  vcl::TColor color = clDefault;
};

// A series of the 3-D chart: points with an X, a value (Y) and a depth (Z),
// each may be null (kept in place, not drawn) and carry its own colour.
class Series3D {
 public:
  explicit Series3D(Chart3D& chart, QString name) : chart_(chart), name_(std::move(name)) {}
  virtual ~Series3D() = default;
  Series3D(const Series3D&) = delete;
  Series3D& operator=(const Series3D&) = delete;

  const QString& GetName() const { return name_; }
  Chart3D& GetChart() const { return chart_; }

  int Count() const { return static_cast<int>(points_.size()); }
  const Point3D& At(int index) const { return points_.at(static_cast<std::size_t>(index)); }
  double XValue(int index) const { return At(index).x; }
  double YValue(int index) const { return At(index).y; }
  double ZValue(int index) const { return At(index).z; }
  bool IsNull(int index) const { return At(index).null; }
  vcl::TColor GetValueColor(int index) const { return At(index).color; }
  int Add(double x, double y, double z, vcl::TColor color = clDefault);
  int AddNull(double x, double y, double z = 0.0);
  void SetPoint(int index, double x, double y, double z);
  void SetXValue(int index, double x);
  void SetYValue(int index, double y);
  void SetZValue(int index, double z);
  void SetNull(int index, bool null);
  void SetValueColor(int index, vcl::TColor color);
  void Clear();

  bool GetActive() const { return active_; }
  void SetActive(bool active);
  vcl::TColor GetColor() const { return color_; }
  void SetColor(vcl::TColor color);

  // The point's colour as drawn: its own, else the series'.
  vcl::TColor DrawColor(int index) const;

 protected:
  Point3D& Mutable(int index) { return points_.at(static_cast<std::size_t>(index)); }
  void Changed();

 private:
  Chart3D& chart_;
  QString name_;
  std::vector<Point3D> points_;
  bool active_ = true;
  vcl::TColor color_ = vcl::clRed;
};

enum class Pointer3DStyle { kRectangle, kCircle, kDiamond };

// Marks at the points, optionally joined by a line; in the 2-D view drawn
// against the left or the right axis; marks (texts) beside the points.
class Point3DSeries final : public Series3D {
 public:
  using MarkTextFunction = std::function<QString(int index)>;

  using Series3D::Series3D;

  bool GetPointerVisible() const { return pointer_visible_; }
  void SetPointerVisible(bool visible);
  Pointer3DStyle GetPointerStyle() const { return pointer_style_; }
  void SetPointerStyle(Pointer3DStyle style);
  // Half width and height at 96 pixels per inch.
  int GetPointerSize() const { return pointer_size_; }
  void SetPointerSize(int half_size);
  bool GetLineVisible() const { return line_visible_; }
  void SetLineVisible(bool visible);
  vcl::TColor GetLineColor() const { return line_color_; }
  void SetLineColor(vcl::TColor color);
  int GetLineWidth() const { return line_width_; }
  void SetLineWidth(int width);
  VerticalAxis GetVerticalAxis() const { return vertical_; }
  void SetVerticalAxis(VerticalAxis axis);
  bool GetMarksVisible() const { return marks_visible_; }
  void SetMarksVisible(bool visible);
  // Left margin of the marks in pixels at 96 ppi.
  void SetMarksLeftMargin(int margin) { marks_left_margin_ = margin; }
  int GetMarksLeftMargin() const { return marks_left_margin_; }
  vcl::TColor GetMarksColor() const { return marks_color_; }
  void SetMarksColor(vcl::TColor color) { marks_color_ = color; }
  vcl::TColor GetMarksFontColor() const { return marks_font_color_; }
  void SetMarksFontColor(vcl::TColor color) { marks_font_color_ = color; }
  void SetOnGetMarkText(MarkTextFunction function) { mark_text_ = std::move(function); }
  QString MarkText(int index) const;
  // Marks that label an axis (the engine speeds along the depth): when the
  // view crowds them only every n-th is drawn, as with the axes' own
  // labels, and they stay inside the chart.
  bool GetMarksLabelAxis() const { return marks_label_axis_; }
  void SetMarksLabelAxis(bool labels_axis);

  // The index of the point whose mark covers the pixel, −1 when none.
  int Clicked(int x, int y) const;

 private:
  bool pointer_visible_ = true;
  Pointer3DStyle pointer_style_ = Pointer3DStyle::kRectangle;
  int pointer_size_ = 3;
  bool line_visible_ = false;
  vcl::TColor line_color_ = vcl::clBlack;
  int line_width_ = 1;
  VerticalAxis vertical_ = VerticalAxis::kLeft;
  bool marks_visible_ = false;
  int marks_left_margin_ = 0;
  vcl::TColor marks_color_ = vcl::clInfoBk;
  vcl::TColor marks_font_color_ = vcl::clBlack;
  bool marks_label_axis_ = false;
  MarkTextFunction mark_text_;
};

// A grid of points added row by row (rows of equal depth, columns of
// increasing X); point i (from the second row on, not the last column) owns
// the quad between points i − W, i − W + 1, i and i + 1 (W columns). A
// quad whose owner's value colour is none is hidden; default takes the
// palette colour of its height.
class SurfaceSeries final : public Series3D {
 public:
  using BeforeDrawValues = std::function<void(QPainter& painter)>;

  using Series3D::Series3D;

  // The number of columns: the points of the first row.
  int NumXValues() const;

  vcl::TColor GetStartColor() const { return start_color_; }
  vcl::TColor GetMidColor() const { return mid_color_; }
  vcl::TColor GetEndColor() const { return end_color_; }
  void SetStartColor(vcl::TColor color);
  void SetMidColor(vcl::TColor color);
  void SetEndColor(vcl::TColor color);
  void SetPalette(vcl::TColor start, vcl::TColor mid, vcl::TColor end);
  bool GetPenVisible() const { return pen_visible_; }
  void SetPenVisible(bool visible);
  vcl::TColor GetPenColor() const { return pen_color_; }
  void SetPenColor(vcl::TColor color);
  bool GetBrushClear() const { return brush_clear_; }
  void SetBrushClear(bool clear);
  void SetOnBeforeDrawValues(BeforeDrawValues handler) { before_draw_ = std::move(handler); }
  const BeforeDrawValues& GetOnBeforeDrawValues() const { return before_draw_; }

  // The colour quad `index` is filled with; none when it is hidden.
  vcl::TColor QuadColor(int index) const;
  // The owner of the quad under the pixel, moved to the lower left corner
  // (the quad's corners are then c − 1, c, c − 1 + W, c + W); −1 when none.
  int Clicked(int x, int y) const;

 private:
  vcl::TColor PaletteColor(double y, double low, double high) const;

  vcl::TColor start_color_ = vcl::clWhite;
  vcl::TColor mid_color_ = clNone;
  vcl::TColor end_color_ = vcl::clBlue;
  bool pen_visible_ = true;
  vcl::TColor pen_color_ = vcl::clGray;
  bool brush_clear_ = false;
  BeforeDrawValues before_draw_;
};

// A box of rows drawn over the chart (the legend of the 3-D views); the
// owner paints its rows after the chart has drawn it.
struct Legend3D {
  bool active = false;
  int left = 0;
  int top = 0;
  int width = 100;
  int height = 54;
};

// A text of the last drawing: a tick label, a mark of a series that labels
// an axis, or an axis title, with its box in the chart's pixels (a title
// read upwards has its box as it lies on the chart).
struct DrawnText3D {
  // "bottom", "left", "right" or "depth", or the name of the labelling
  // series.
  QString owner;
  QString text;
  QRectF box;
};

using Chart3DMouseEvent = TClosure<void(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y)>;
using Chart3DMoveEvent = TClosure<void(QObject* sender, vcl::ShiftState shift, int x, int y)>;
using Chart3DSeriesClick = TClosure<void(QObject* sender, Series3D* series, int index, vcl::MouseButton button,
                                         vcl::ShiftState shift, int x, int y)>;
using Chart3DSurfaceClick =
    TClosure<void(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y)>;

// A chart drawn by a small projection of our own with QPainter: a box of
// the bottom (X), left (Y) and depth (Z) axes seen at an elevation and a
// rotation (degrees; 360 and 360 is the flat front view), a zoom (percent)
// and a perspective (percent; 0 is parallel). With View3D off it draws the
// flat front view with a right value axis as well: the 2-D look of the same
// chart. It renders headless, colours single quads of its surfaces, hides
// quads, and maps data to pixels and pixels back to surface cells.
class Chart3D : public vcl::ControlOf<QWidget> {
 public:
  explicit Chart3D(QWidget* parent = nullptr, int pixels_per_inch = vcl::Screen::PixelsPerInch());
  ~Chart3D() override;

  Point3DSeries* AddPointSeries(const QString& name);
  SurfaceSeries* AddSurfaceSeries(const QString& name);
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  Series3D* GetSeries(int index) const { return series_.at(static_cast<std::size_t>(index)).get(); }
  Series3D* FindSeries(const QString& name) const;
  // Swaps two series in the drawing order.
  void ExchangeSeries(int a, int b);

  Axis3D& BottomAxis() { return bottom_; }
  Axis3D& LeftAxis() { return left_; }
  Axis3D& RightAxis() { return right_; }
  Axis3D& DepthAxis() { return depth_; }
  const Axis3D& BottomAxis() const { return bottom_; }
  const Axis3D& LeftAxis() const { return left_; }
  const Axis3D& RightAxis() const { return right_; }
  const Axis3D& DepthAxis() const { return depth_; }
  // An axis change asks for a redraw.
  void AxesChanged() { RequestRepaint(); }

  bool GetView3D() const { return view3d_; }
  void SetView3D(bool on);
  int GetElevation() const { return elevation_; }
  int GetRotation() const { return rotation_; }
  int GetZoom() const { return zoom_; }
  int GetPerspective() const { return perspective_; }
  void SetElevation(int degrees);
  void SetRotation(int degrees);
  void SetZoom(int percent);
  void SetPerspective(int percent);

  const ChartTheme& GetTheme() const { return *theme_; }
  // The look of a theme (walls, grid, axis and text colours); the series
  // keep theirs.
  void ApplyTheme(const ChartTheme& theme);

  Legend3D& Legend() { return legend_; }
  QString GetTitle() const { return title_; }
  void SetTitle(const QString& title);
  bool GetTitleVisible() const { return title_visible_; }
  void SetTitleVisible(bool visible);

  // The pixel of a point in data units; in the 2-D view a series on the
  // right axis takes its Y against that axis.
  QPointF Calculate3DPosition(double x, double y, double z, VerticalAxis vertical = VerticalAxis::kLeft) const;
  // The bottom-axis value at a pixel column of the flat front view.
  double XScreenToValue(int pixel) const;
  // The rectangle the axes' box fills at the front view.
  QRect PlotRect() const;
  int PixelsPerInch() const { return pixels_per_inch_; }
  int Scaled(int design) const;
  QFont ChartFont(int pixel_size, bool bold = false) const;

  // Fills and outlines a rectangle lying flat at height y between x0 … x1
  // and z0 … z1 (data units), as a surface draws its quads.
  void RectangleY(QPainter& painter, double x0, double x1, double y, double z0, double z1) const;

  // Paints the chart into the painter now (pictures, measurements).
  void Render(QPainter& painter);
  // The tick labels (and marks labelling an axis) and the axis titles the
  // last drawing placed.
  const std::vector<DrawnText3D>& LastAxisLabels() const { return drawn_labels_; }
  const std::vector<DrawnText3D>& LastAxisTitles() const { return drawn_titles_; }
  void RequestRepaint();

  void SetOnAfterDraw(std::function<void(QPainter&)> handler) { after_draw_ = std::move(handler); }
  void SetOnBeforeDrawSeries(std::function<void()> handler) { before_draw_series_ = std::move(handler); }
  void SetOnMouseDown3D(const Chart3DMouseEvent& handler) { on_mouse_down_ = handler; }
  void SetOnMouseMove3D(const Chart3DMoveEvent& handler) { on_mouse_move_ = handler; }
  void SetOnMouseUp3D(const Chart3DMouseEvent& handler) { on_mouse_up_ = handler; }
  // A press on a point of a point series.
  void SetOnClickSeries(const Chart3DSeriesClick& handler) { on_click_series_ = handler; }
  // A press on no point and on no surface.
  void SetOnClickBackground(const Chart3DMouseEvent& handler) { on_click_background_ = handler; }
  // A left or right press on an active surface's quad.
  void SetOnClickSurface(SurfaceSeries* surface, const Chart3DSurfaceClick& handler);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Projection;
  Projection MakeProjection() const;
  void DrawWalls(QPainter& painter, const Projection& projection) const;
  void DrawAxes(QPainter& painter, const Projection& projection);
  // Draws the labels of one axis (every n-th when crowded, inside the
  // chart) and records them under `owner`.
  void DrawAxisLabels(QPainter& painter, const QString& owner, const std::vector<QString>& texts,
                      const std::vector<QRectF>& boxes);
  // The left, bottom and right titles' places, before the labels.
  void PlaceAxisTitles(const Projection& projection);
  // `title` as it fits in `length` pixels in the font of `title_metrics`.
  static QString FittedTitle(const QFontMetrics& title_metrics, const QString& title, double length);
  // Draws the placed titles and places and draws the depth title.
  void DrawAxisTitles(QPainter& painter, const Projection& projection);
  // Whether the active legend covers the box.
  bool UnderLegend(const QRectF& box) const;
  // Whether the box lies under the legend or on a label or title drawn so
  // far.
  bool TextSpotTaken(const QRectF& box) const;
  void DrawSurfaces(QPainter& painter, const Projection& projection) const;
  void DrawPointSeries(QPainter& painter, const Point3DSeries& series, const Projection& projection) const;
  void DrawMarks(QPainter& painter, const Point3DSeries& series, const Projection& projection);
  void DrawLegendBox(QPainter& painter) const;
  QPointF Project(const Projection& projection, double x, double y, double z, VerticalAxis vertical) const;
  bool InsideAxes(const Point3D& point, VerticalAxis vertical, bool flat) const;

  int pixels_per_inch_;
  std::vector<std::unique_ptr<Series3D>> series_;
  Axis3D bottom_;
  Axis3D left_;
  Axis3D right_;
  Axis3D depth_;
  bool view3d_ = false;
  int elevation_ = 360;
  int rotation_ = 360;
  int zoom_ = 100;
  int perspective_ = 0;
  const ChartTheme* theme_;
  Legend3D legend_;
  QString title_;
  bool title_visible_ = false;
  bool repaint_pending_ = false;
  std::vector<DrawnText3D> drawn_labels_;
  std::vector<DrawnText3D> drawn_titles_;

  std::function<void(QPainter&)> after_draw_;
  std::function<void()> before_draw_series_;
  Chart3DMouseEvent on_mouse_down_;
  Chart3DMoveEvent on_mouse_move_;
  Chart3DMouseEvent on_mouse_up_;
  Chart3DSeriesClick on_click_series_;
  Chart3DMouseEvent on_click_background_;
  std::vector<std::pair<SurfaceSeries*, Chart3DSurfaceClick>> surface_clicks_;
};

}  // namespace charts
