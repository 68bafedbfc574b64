#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

class QPainter;

namespace charts {

// How a long series is painted column by column: an opaque colour, a width
// in device pixels, and dashes as runs of pixels along the line painted and
// left out (painted first; none for a solid line).
struct RasterPen {
  std::uint32_t argb = 0xFF000000u;
  int width = 1;
  std::vector<int> dashes;

  // The length of one painted and one left-out run and so on; 0 for a
  // solid line.
  long long Period() const;
  // Whether the pixel `position` pixels along the line lies in a painted
  // run.
  bool Paints(long long position) const;
};

// The pixels of the plot rectangle for series drawn one bar per pixel
// column. A decimated series is vertical runs of pixels, one or a few per
// column; the raster keeps each column's pixels next to one another, so a
// run is one contiguous fill, and turns them into an image only when the
// chart draws it. Coordinates are device pixels from the plot's top left;
// rows beyond the plot are cut off.
class ColumnRaster {
 public:
  // A raster of `columns` × `rows`, clear.
  void Reset(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  bool Empty() const { return touched_.isEmpty(); }

  // Paints the rows from y1 to y2 (either order, rounded to the nearest
  // row) in `column`: `width` columns around it, and width / 2 rows more
  // at either end, as a line of that width would cover. A dashed pen
  // paints the rows whose place along the line, counted from `path` at the
  // top row, lies in a painted run; `path` then moves on by the bar's rows.
  void Bar(int column, double y1, double y2, const RasterPen& pen, long long& path);
  // The line from (x0, y0) to (x1, y1), x0 < x1: each column from x0 to x1
  // gets a bar over the part of the line within half a column of it.
  void Segment(int x0, double y0, int x1, double y1, const RasterPen& pen, long long& path);

  // The pixel in column x and row y, 0 where nothing is painted.
  std::uint32_t Pixel(int x, int y) const;

  // Draws what was painted with its top left at `plot_top_left` (logical
  // pixels of the painter, `device_pixel_ratio` device pixels each), then
  // clears it.
  void DrawTo(QPainter& painter, QPointF plot_top_left, double device_pixel_ratio);

 private:
  void Fill(int column, int from_row, int to_row, std::uint32_t argb);
  // Rows from_row … to_row of the line through `column`, widened by the
  // pen and cut at the plot's edges.
  void Paint(int column, long from_row, long to_row, const RasterPen& pen);

  int columns_ = 0;
  int rows_ = 0;
  // Column after column.
  std::vector<std::uint32_t> pixels_;
  // The painted area, and an image of the plot's size to draw it through.
  QRect touched_;
  QImage image_;
};

}  // namespace charts
