#include "ui/charts/ColumnRaster.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace charts {

namespace {

// Rows this far beyond the plot are all the same to a bar.
constexpr double kRowLimit = 1e7;
// Columns of the transposition handled together: one cache line of the
// image's row is written at a time, and the reads stay in one cache line
// per column.
constexpr int kTransposeColumns = 16;

// The nearest row, halves away from zero (as lround, without the library
// call a bar's two ends would cost). Not for NaN.
long Row(double y) {
  const double v = std::clamp(y, -kRowLimit, kRowLimit);
  const long whole = static_cast<long>(v);
  // Exact: v and its whole part lie within one of each other.
  const double rest = v - static_cast<double>(whole);
  // Without branches: which way a bar's end rounds is as good as random.
  return whole + static_cast<long>(rest >= 0.5) - static_cast<long>(rest <= -0.5);
}

}  // namespace

long long RasterPen::Period() const {
  long long period = 0;
  for (const int dash : dashes) period += std::max(dash, 0);
  return period;
}

bool RasterPen::Paints(long long position) const {
  const long long period = Period();
  if (period <= 0) return true;
  position %= period;
  if (position < 0) position += period;
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    if (position < dashes[i]) return i % 2 == 0;
    position -= std::max(dashes[i], 0);
  }
  return true;
}

void ColumnRaster::Reset(int columns, int rows) {
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  if (columns != columns_ || rows != rows_) {
    // A size no reset asks for until the buffers of the new one are had: a
    // buffer that could not be had (out of memory) leaves the raster to be
    // made anew at the next reset, never one whose buffers disagree with it.
    columns_ = -1;
    rows_ = -1;
    pixels_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), kClear);
    kept_top_.assign(static_cast<std::size_t>(columns), 1);
    kept_bottom_.assign(static_cast<std::size_t>(columns), 0);
    run_masks_.assign(static_cast<std::size_t>(rows), 0);
    columns_ = columns;
    rows_ = rows;
    image_ = columns > 0 && rows > 0 ? QImage(columns, rows, QImage::Format_ARGB32_Premultiplied) : QImage();
    image_.fill(Qt::transparent);
  } else {
    for (int c = kept_left_; c <= kept_right_; ++c) {
      kept_top_[static_cast<std::size_t>(c)] = 1;
      kept_bottom_[static_cast<std::size_t>(c)] = 0;
    }
    for (int c = touched_left_; c <= touched_right_; ++c) {
      auto column = pixels_.begin() + static_cast<std::ptrdiff_t>(c) * rows_;
      std::fill(column + touched_top_, column + touched_bottom_ + 1, kClear);
    }
  }
  palette_.assign(1, 0u);
  kept_argb_ = 0;
  kept_index_ = kClear;
  kept_left_ = 0;
  kept_right_ = -1;
  touched_left_ = touched_top_ = 0;
  touched_right_ = touched_bottom_ = -1;
}

void ColumnRaster::Touch(long left, long right, long top, long bottom) {
  if (touched_left_ > touched_right_) {
    touched_left_ = static_cast<int>(left);
    touched_right_ = static_cast<int>(right);
    touched_top_ = static_cast<int>(top);
    touched_bottom_ = static_cast<int>(bottom);
    return;
  }
  touched_left_ = std::min(touched_left_, static_cast<int>(left));
  touched_right_ = std::max(touched_right_, static_cast<int>(right));
  touched_top_ = std::min(touched_top_, static_cast<int>(top));
  touched_bottom_ = std::max(touched_bottom_, static_cast<int>(bottom));
}

bool ColumnRaster::PaletteFull() const {
  return palette_.size() > kMaxColours;
}

void ColumnRaster::TakeColour(std::uint32_t argb) {
  if (argb == kept_argb_) return;
  FillKept();
  kept_argb_ = argb;
  std::size_t index =
      static_cast<std::size_t>(std::find(palette_.begin() + 1, palette_.end(), argb) - palette_.begin());
  if (index == palette_.size()) {
    if (PaletteFull()) throw std::length_error("column raster: too many colours between two draws");
    palette_.push_back(argb);
  }
  kept_index_ = static_cast<std::uint8_t>(index);
}

void ColumnRaster::Fill(int column, int from_row, int to_row) {
  std::uint8_t* start = pixels_.data() + static_cast<std::ptrdiff_t>(column) * rows_;
  std::fill(start + from_row, start + to_row + 1, kept_index_);
}

void ColumnRaster::Keep(int column, int from_row, int to_row, std::uint32_t argb) {
  TakeColour(argb);
  int& top = kept_top_[static_cast<std::size_t>(column)];
  int& bottom = kept_bottom_[static_cast<std::size_t>(column)];
  if (top > bottom) {
    if (kept_left_ > kept_right_) {
      kept_left_ = kept_right_ = column;
    } else {
      kept_left_ = std::min(kept_left_, column);
      kept_right_ = std::max(kept_right_, column);
    }
  } else if (from_row <= bottom + 1 && to_row + 1 >= top) {
    top = std::min(top, from_row);
    bottom = std::max(bottom, to_row);
    return;
  } else {
    Fill(column, top, bottom);
  }
  top = from_row;
  bottom = to_row;
}

void ColumnRaster::FillKept() {
  for (int c = kept_left_; c <= kept_right_; ++c) {
    int& top = kept_top_[static_cast<std::size_t>(c)];
    int& bottom = kept_bottom_[static_cast<std::size_t>(c)];
    if (top <= bottom) Fill(c, top, bottom);
    top = 1;
    bottom = 0;
  }
  kept_left_ = 0;
  kept_right_ = -1;
}

void ColumnRaster::Paint(int column, long from_row, long to_row, const RasterPen& pen) {
  const int width = std::max(pen.width, 1);
  const long top = std::max(from_row - width / 2, 0L);
  const long bottom = std::min(to_row - width / 2 + width - 1, static_cast<long>(rows_) - 1);
  if (top > bottom) return;
  const long left = std::max(static_cast<long>(column) - width / 2, 0L);
  const long right = std::min(static_cast<long>(column) - width / 2 + width - 1, static_cast<long>(columns_) - 1);
  if (left > right) return;
  Touch(left, right, top, bottom);
  // A bar one pixel wide has no neighbours of its own to merge with: it is
  // filled at once, after any runs kept back in another colour.
  if (width == 1) {
    TakeColour(pen.argb);
    Fill(static_cast<int>(left), static_cast<int>(top), static_cast<int>(bottom));
    return;
  }
  for (long c = left; c <= right; ++c) {
    Keep(static_cast<int>(c), static_cast<int>(top), static_cast<int>(bottom), pen.argb);
  }
}

void ColumnRaster::Bar(int column, double y1, double y2, const RasterPen& pen, long long& path) {
  if (std::isnan(y1) || std::isnan(y2)) return;
  const long top = Row(std::min(y1, y2));
  const long bottom = Row(std::max(y1, y2));
  const long long period = pen.dashes.empty() ? 0 : pen.Period();
  if (period <= 0) {
    Paint(column, top, bottom, pen);
    return;
  }
  // Only the rows a widened run can bring into the plot are looked at.
  const long reach = std::max(pen.width, 1);
  const long first = std::max(top, -reach);
  const long last = std::min(bottom, static_cast<long>(rows_) + reach);
  const int width = std::max(pen.width, 1);
  const long left = std::max(static_cast<long>(column) - width / 2, 0L);
  const long right = std::min(static_cast<long>(column) - width / 2 + width - 1, static_cast<long>(columns_) - 1);
  // The dashes are filled at once: runs kept back in another colour go
  // first, those in this one may wait.
  TakeColour(pen.argb);
  if (width == 1) {
    DashedColumn(column, first, last, pen, path + (first - top));
    path = (path + (bottom - top) + 1) % period;
    return;
  }
  // From the run that the first row lies in, run by run; each painted run
  // widened by the pen and cut at the plot's edges.
  const std::size_t runs = pen.dashes.size();
  long long position = (path + (first - top)) % period;
  if (position < 0) position += period;
  std::size_t run = 0;
  while (position >= std::max(pen.dashes[run], 0)) {
    position -= std::max(pen.dashes[run], 0);
    run = run + 1 == runs ? 0 : run + 1;
  }
  // The rows of the widened runs are marked first, then painted in each
  // column of the pen's width at once: the runs of a wide dotted pen are
  // short and many.
  const long last_row = static_cast<long>(rows_) - 1;
  long painted_top = rows_;
  long painted_bottom = -1;
  for (long row = first; row <= last && left <= right;) {
    const long length = static_cast<long>(std::min<long long>(std::max(pen.dashes[run], 0) - position, last - row + 1));
    if (run % 2 == 0 && length > 0) {
      const long from = std::max(row - width / 2, 0L);
      const long to = std::min(row + length - 1 - width / 2 + width - 1, last_row);
      if (from <= to) {
        std::fill(run_masks_.begin() + from, run_masks_.begin() + to + 1, std::uint8_t{0xFF});
        if (painted_top > painted_bottom) painted_top = from;
        painted_bottom = to;
      }
    }
    row += length;
    position = 0;
    run = run + 1 == runs ? 0 : run + 1;
  }
  if (painted_top <= painted_bottom) {
    const std::uint8_t* masks = run_masks_.data() + painted_top;
    const long count = painted_bottom - painted_top + 1;
    for (long c = left; c <= right; ++c) PaintMasked(static_cast<int>(c), painted_top, count, masks);
    std::fill(run_masks_.begin() + painted_top, run_masks_.begin() + painted_bottom + 1, std::uint8_t{0});
    Touch(left, right, painted_top, painted_bottom);
  }
  path = (path + (bottom - top) + 1) % period;
}

void ColumnRaster::PaintMasked(int column, long from, long count, const std::uint8_t* masks) {
  // Neither array is written through the other: the loop may take many
  // pixels a step.
  const std::uint8_t* __restrict mask = masks;
  std::uint8_t* __restrict pixels = pixels_.data() + static_cast<std::ptrdiff_t>(column) * rows_ + from;
  const std::uint8_t index = kept_index_;
  for (long k = 0; k < count; ++k) pixels[k] = static_cast<std::uint8_t>((pixels[k] & ~mask[k]) | (index & mask[k]));
}

void ColumnRaster::DashedColumn(int column, long first, long last, const RasterPen& pen, long long position) {
  const long from = std::max(first, 0L);
  const long to = std::min(last, static_cast<long>(rows_) - 1);
  if (from > to || column < 0 || column >= columns_) return;
  const long long period = pen.Period();
  // One mask a row, all ones where the pen paints, over a period and then
  // as many rows as the plot has: any row's place along the line is then
  // a plain index into it.
  const std::size_t length = static_cast<std::size_t>(period) + static_cast<std::size_t>(rows_);
  if (pen.dashes != mask_dashes_ || dash_masks_.size() != length) {
    mask_dashes_ = pen.dashes;
    dash_masks_.resize(length);
    for (std::size_t i = 0; i < length; ++i) {
      dash_masks_[i] = pen.Paints(static_cast<long long>(i)) ? 0xFF : 0;
    }
  }
  long long start = (position + (from - first)) % period;
  if (start < 0) start += period;
  const std::uint8_t* masks = dash_masks_.data() + start;
  const long count = to - from + 1;
  PaintMasked(column, from, count, masks);
  long painted_top = 0;
  while (painted_top < count && masks[painted_top] == 0) ++painted_top;
  if (painted_top == count) return;
  long painted_bottom = count - 1;
  while (masks[painted_bottom] == 0) --painted_bottom;
  Touch(column, column, from + painted_top, from + painted_bottom);
}

void ColumnRaster::Segment(int x0, double y0, int x1, double y1, const RasterPen& pen, long long& path) {
  if (x1 <= x0) {
    Bar(x1, y0, y1, pen, path);
    return;
  }
  // Only the columns a bar of this width can reach are visited.
  const int reach = std::max(pen.width, 1);
  const long first = std::max(static_cast<long>(x0), -static_cast<long>(reach));
  const long last = std::min(static_cast<long>(x1), static_cast<long>(columns_) + reach);
  const double span = static_cast<double>(x1) - static_cast<double>(x0);
  auto yAt = [&](double x) { return y0 + (y1 - y0) * ((x - x0) / span); };
  for (long c = first; c <= last; ++c) {
    const double from = std::max(c - 0.5, static_cast<double>(x0));
    const double to = std::min(c + 0.5, static_cast<double>(x1));
    Bar(static_cast<int>(c), yAt(from), yAt(to), pen, path);
  }
}

std::uint32_t ColumnRaster::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return 0u;
  const std::size_t column = static_cast<std::size_t>(x);
  if (kept_top_[column] <= y && y <= kept_bottom_[column]) return kept_argb_;
  return palette_[pixels_[column * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(y)]];
}

void ColumnRaster::DrawTo(QPainter& painter, QPointF plot_top_left, double device_pixel_ratio) {
  FillKept();
  if (Empty()) return;
  const QRect area(QPoint(touched_left_, touched_top_), QPoint(touched_right_, touched_bottom_));
  // Every pixel of the area is written, painted or clear, so the image
  // needs no clearing between draws: only the area is drawn.
  std::uint8_t* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  const std::uint32_t* palette = palette_.data();
  for (int c0 = area.left(); c0 <= area.right(); c0 += kTransposeColumns) {
    const int count = std::min(kTransposeColumns, area.right() + 1 - c0);
    const std::uint8_t* columns[kTransposeColumns];
    for (int k = 0; k < count; ++k) columns[k] = pixels_.data() + static_cast<std::ptrdiff_t>(c0 + k) * rows_;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(bits + y * stride) + c0;
      for (int k = 0; k < count; ++k) line[k] = palette[columns[k][y]];
    }
  }
  const double ratio = device_pixel_ratio > 0.0 ? device_pixel_ratio : 1.0;
  image_.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(plot_top_left.x() + area.left() / ratio, plot_top_left.y() + area.top() / ratio), image_,
                    area);
  Reset(columns_, rows_);
}

}  // namespace charts
