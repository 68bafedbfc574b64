#pragma once

#include <QPen>
#include <QRect>
#include <QString>
#include <Qt>
#include <cstddef>
#include <vector>

#include "ui/charts/SeriesData.h"
#include "ui/vcl/Color.h"

class QCPPainter;

namespace charts {

class Axis;
class Chart;
class ColumnRaster;
struct RasterPen;

// A series' pixel columns for one redraw: the samples and the range the
// series asks to be decimated over the raster's columns, and what the
// decimation gave. The chart decimates; the series paints the entries.
struct ColumnJob {
  std::size_t begin = 0;
  std::size_t end = 0;
  double x_from = 0.0;
  double x_to = 0.0;
  int columns = 0;
  std::vector<ColumnEnvelope> entries;
};

// How a series is drawn at a redraw.
enum class SeriesDrawing {
  kNothing,  // nothing of it shows
  kColumns,  // one bar per pixel column of the chart's raster
  kPainter,  // by its own Draw
};

// A series of a chart: its points (X against the bottom axis, Y against its
// value axis), its look, and whether it is shown (Active). The chart owns
// its series; screens keep plain pointers to them.
//
// Points are kept in the order they are added. A null point keeps its place
// and its X and Y but is not drawn, so the line breaks there. Every change
// asks the chart for a redraw, which the chart coalesces into one.
// Indexes outside 0 … Count() − 1 throw std::out_of_range.
class Series {
 public:
  virtual ~Series();
  Series(const Series&) = delete;
  Series& operator=(const Series&) = delete;

  Chart& GetChart() const { return chart_; }

  int Count() const { return static_cast<int>(data_.Count()); }
  double XValue(int index) const { return data_.X(Index(index)); }
  double YValue(int index) const { return data_.Y(Index(index)); }
  bool IsNull(int index) const { return data_.IsNull(Index(index)); }
  void SetXValue(int index, double x);
  void SetYValue(int index, double y);
  void SetNull(int index, bool null);
  // Every Y value and null mark moves one point toward the start, the X
  // values staying; the last point keeps its own.
  void ShiftValuesBack();
  // Appends a point; the result is its index.
  int Add(double x, double y);
  // Appends a null point (a gap).
  int AddNull(double x, double y = 0.0);
  // Removes a point; those after it move one index down.
  void Delete(int index);
  void Clear();
  const SeriesData& Data() const { return data_; }

  bool GetActive() const { return active_; }
  void SetActive(bool active);
  vcl::TColor GetColor() const { return color_; }
  void SetColor(vcl::TColor color);
  // Width of the line at 96 pixels per inch; the chart scales it.
  int GetPenWidth() const { return pen_width_; }
  void SetPenWidth(int width);
  Qt::PenStyle GetPenStyle() const { return pen_style_; }
  void SetPenStyle(Qt::PenStyle style);
  Qt::PenCapStyle GetPenCap() const { return pen_cap_; }
  void SetPenCap(Qt::PenCapStyle cap);
  // Whether the points are joined by the line.
  bool GetLineVisible() const { return line_visible_; }
  void SetLineVisible(bool visible);
  const QString& GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  Axis* GetVerticalAxis() const { return vertical_; }
  // A value axis of the same chart.
  void SetVerticalAxis(Axis* axis);

  // The index of the point drawn at the chart pixel (x, y), −1 when the
  // pixel hits none (also for a series that is not shown).
  virtual int Clicked(int x, int y) const = 0;

  // Paints the points within the plot rectangle; called by the chart.
  virtual void Draw(QCPPainter& painter) const = 0;
  // How the series is drawn at this redraw: when column by column, `job`
  // tells what to decimate over the columns of `raster`.
  virtual SeriesDrawing PlanColumns(const ColumnRaster& raster, ColumnJob& job) const;
  // Paints the decimated columns of `job` into the chart's raster, whose
  // pixels are the plot's at `device_pixel_ratio`.
  virtual void PaintColumns(ColumnRaster& raster, const ColumnJob& job, double device_pixel_ratio) const;

 protected:
  Series(Chart& chart, Axis& vertical);

  std::size_t Index(int index) const;
  // The chart's plot rectangle, through the bottom axis: the chart's own
  // look-up walks its whole layout, and a redraw asks once a series or more.
  QRect PlotRect() const;
  // The line's pen at the chart's pixels per inch, and as the column
  // raster paints it.
  QPen LinePen() const;
  RasterPen LineRasterPen(double device_pixel_ratio) const;
  // Joins the drawable points begin … end − 1 in index order, breaking at
  // the others; a point between two breaks is drawn as a dot.
  void DrawPolyline(QCPPainter& painter, std::size_t begin, std::size_t end) const;
  // A drawable point between two breaks, in the line's colour and width.
  void DrawDot(QCPPainter& painter, QPointF at) const;
  // The chart pixel of a point, unrounded, kept within a band around the
  // plot rectangle. The rectangle is passed in: the chart's look-up of it
  // walks the whole layout, so a loop over points takes it once.
  QPointF Pixel(double x, double y, const QRect& plot) const;
  // A chart pixel (px, py) kept within that band.
  static QPointF NearPlot(double px, double py, const QRect& plot);
  // The index of the drawable point nearest to (x, y) whose line segment to
  // a neighbour, or which itself, lies within `tolerance` pixels; −1 if none.
  int NearestOnLine(int x, int y, double tolerance) const;
  void Changed();

 private:
  Chart& chart_;
  Axis* vertical_;
  SeriesData data_;
  bool active_ = true;
  vcl::TColor color_ = vcl::clRed;
  int pen_width_ = 1;
  Qt::PenStyle pen_style_ = Qt::SolidLine;
  Qt::PenCapStyle pen_cap_ = Qt::RoundCap;
  bool line_visible_ = true;
  QString name_;
};

// A line through the points (a fast line): a long series is drawn as one
// min/max bar per pixel column, joined column to column, so that a recording
// of hours draws in about the time of a screen-wide one.
class LineSeries final : public Series {
 public:
  LineSeries(Chart& chart, Axis& vertical);

  int Clicked(int x, int y) const override;
  void Draw(QCPPainter& painter) const override;
  SeriesDrawing PlanColumns(const ColumnRaster& raster, ColumnJob& job) const override;
  void PaintColumns(ColumnRaster& raster, const ColumnJob& job, double device_pixel_ratio) const override;
};

enum class PointerStyle { kRectangle, kCircle };

// A mark at every point, optionally joined by a line.
class PointSeries final : public Series {
 public:
  PointSeries(Chart& chart, Axis& vertical);

  bool GetPointerVisible() const { return pointer_visible_; }
  void SetPointerVisible(bool visible);
  PointerStyle GetPointerStyle() const { return pointer_style_; }
  void SetPointerStyle(PointerStyle style);
  // Half the mark's width and height at 96 pixels per inch: a mark of size
  // 4 spans the point's pixel and 4 pixels to each side.
  int GetPointerSize() const { return pointer_size_; }
  void SetPointerSize(int half_size);

  int Clicked(int x, int y) const override;
  void Draw(QCPPainter& painter) const override;

 private:
  bool pointer_visible_ = true;
  PointerStyle pointer_style_ = PointerStyle::kRectangle;
  int pointer_size_ = 4;
};

}  // namespace charts
