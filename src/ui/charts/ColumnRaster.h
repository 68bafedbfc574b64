#pragma once

#include <QImage>
#include <QPointF>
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
//
// A pixel holds the index of its colour in a palette of the colours painted
// since the last draw (0: clear), a quarter of the memory of the colour
// itself to fill, clear and read; the palette turns indexes into colours
// when the raster is drawn.
//
// The solid runs of one colour are kept back per column and merged while
// they overlap, then filled once: a wide pen covers each column with the
// bars of its neighbours, which overlap one another, and painting the same
// pixels in the same colour again changes nothing.
class ColumnRaster {
 public:
  // A raster of `columns` × `rows`, clear.
  void Reset(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  bool Empty() const { return touched_left_ > touched_right_; }

  // Paints the rows from y1 to y2 (either order, rounded to the nearest
  // row) in `column`: `width` columns around it, and width / 2 rows more
  // at either end, as a line of that width would cover. A dashed pen
  // paints the rows whose place along the line, counted from `path` at the
  // top row, lies in a painted run; `path` then moves on by the bar's rows.
  void Bar(int column, double y1, double y2, const RasterPen& pen, long long& path);
  // The line from (x0, y0) to (x1, y1), x0 < x1: each column from x0 to x1
  // gets a bar over the part of the line within half a column of it.
  void Segment(int x0, double y0, int x1, double y1, const RasterPen& pen, long long& path);

  // Whether the palette holds as many colours as it can: the raster must
  // be drawn before a series in a colour it does not hold is painted (a
  // colour beyond them throws std::length_error).
  bool PaletteFull() const;

  // The pixel in column x and row y, 0 where nothing is painted.
  std::uint32_t Pixel(int x, int y) const;

  // Draws what was painted with its top left at `plot_top_left` (logical
  // pixels of the painter, `device_pixel_ratio` device pixels each), then
  // clears it.
  void DrawTo(QPainter& painter, QPointF plot_top_left, double device_pixel_ratio);

 private:
  static constexpr std::uint8_t kClear = 0;
  static constexpr std::size_t kMaxColours = 255;
  // Paints from now on in `argb`: runs kept back in another colour are
  // filled first.
  void TakeColour(std::uint32_t argb);
  // Fills the rows in the colour taken last.
  void Fill(int column, int from_row, int to_row);
  // Rows from_row … to_row of the line through `column`, widened by the
  // pen and cut at the plot's edges.
  void Paint(int column, long from_row, long to_row, const RasterPen& pen);
  // The rows first … last of a dashed line one pixel wide in `column`, row
  // `first` lying `position` pixels along the line.
  void DashedColumn(int column, long first, long last, const RasterPen& pen, long long position);
  // Paints the colour taken last into the `count` rows of `column` from
  // row `from` on where their mask is 0xFF (0: left as they are).
  void PaintMasked(int column, long from, long count, const std::uint8_t* masks);
  // Keeps back rows from_row … to_row of `column` in `argb`, merged with
  // the run kept there when they overlap or touch; the kept run is filled
  // first when they do not, and every kept run when the colour changes.
  void Keep(int column, int from_row, int to_row, std::uint32_t argb);
  // Fills every kept run.
  void FillKept();
  void Touch(long left, long right, long top, long bottom);

  int columns_ = 0;
  int rows_ = 0;
  // Column after column, palette indexes.
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint32_t> palette_{0u};
  // The run kept back in each column (none where the top lies below the
  // bottom), all in one colour, and the columns that may hold one.
  std::vector<int> kept_top_;
  std::vector<int> kept_bottom_;
  std::uint32_t kept_argb_ = 0;
  std::uint8_t kept_index_ = kClear;
  int kept_left_ = 0;
  int kept_right_ = -1;
  // Whether each row of a dashed pen's pattern is painted, repeated over
  // the plot's rows from every place in the period, and the dashes it was
  // made for.
  std::vector<std::uint8_t> dash_masks_;
  std::vector<int> mask_dashes_;
  // The rows a wide dashed bar paints, marked while its runs are gathered;
  // all clear between bars.
  std::vector<std::uint8_t> run_masks_;
  // The painted area (empty while left lies right of right), and an image
  // of the plot's size to draw it through.
  int touched_left_ = 0;
  int touched_right_ = -1;
  int touched_top_ = 0;
  int touched_bottom_ = -1;
  QImage image_;
};

}  // namespace charts
