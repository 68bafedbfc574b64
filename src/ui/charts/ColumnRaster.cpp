#include "ui/charts/ColumnRaster.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace charts {

namespace {

// Rows this far beyond the plot are all the same to a bar.
constexpr double kRowLimit = 1e7;
// Columns of the transposition handled together, so that the reads stay in
// a few cache lines per column.
constexpr int kTransposeColumns = 64;

long Row(double y) {
  return std::lround(std::clamp(y, -kRowLimit, kRowLimit));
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
    columns_ = columns;
    rows_ = rows;
    pixels_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0u);
    image_ = columns > 0 && rows > 0 ? QImage(columns, rows, QImage::Format_ARGB32_Premultiplied) : QImage();
    image_.fill(Qt::transparent);
  } else if (!touched_.isEmpty()) {
    for (int c = touched_.left(); c <= touched_.right(); ++c) {
      auto column = pixels_.begin() + static_cast<std::ptrdiff_t>(c) * rows_;
      std::fill(column + touched_.top(), column + touched_.bottom() + 1, 0u);
    }
  }
  touched_ = QRect();
}

void ColumnRaster::Fill(int column, int from_row, int to_row, std::uint32_t argb) {
  auto start = pixels_.begin() + static_cast<std::ptrdiff_t>(column) * rows_;
  std::fill(start + from_row, start + to_row + 1, argb);
  touched_ |= QRect(column, from_row, 1, to_row - from_row + 1);
}

void ColumnRaster::Paint(int column, long from_row, long to_row, const RasterPen& pen) {
  const int width = std::max(pen.width, 1);
  const long top = std::max(from_row - width / 2, 0L);
  const long bottom = std::min(to_row - width / 2 + width - 1, static_cast<long>(rows_) - 1);
  if (top > bottom) return;
  const long left = std::max(static_cast<long>(column) - width / 2, 0L);
  const long right = std::min(static_cast<long>(column) - width / 2 + width - 1, static_cast<long>(columns_) - 1);
  for (long c = left; c <= right; ++c) {
    Fill(static_cast<int>(c), static_cast<int>(top), static_cast<int>(bottom), pen.argb);
  }
}

void ColumnRaster::Bar(int column, double y1, double y2, const RasterPen& pen, long long& path) {
  if (std::isnan(y1) || std::isnan(y2)) return;
  const long top = Row(std::min(y1, y2));
  const long bottom = Row(std::max(y1, y2));
  const long long period = pen.Period();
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
  // From the run that the first row lies in, run by run; each painted run
  // widened by the pen and cut at the plot's edges.
  const std::size_t runs = pen.dashes.size();
  long long position = (path + (first - top)) % period;
  if (position < 0) position += period;
  std::size_t run = 0;
  while (position >= std::max(pen.dashes[run], 0)) {
    position -= std::max(pen.dashes[run], 0);
    run = (run + 1) % runs;
  }
  long painted_top = rows_;
  long painted_bottom = -1;
  for (long row = first; row <= last && left <= right;) {
    const long length = static_cast<long>(std::min<long long>(std::max(pen.dashes[run], 0) - position, last - row + 1));
    if (run % 2 == 0 && length > 0) {
      const long from = std::max(row - width / 2, 0L);
      const long to = std::min(row + length - 1 - width / 2 + width - 1, static_cast<long>(rows_) - 1);
      if (from <= to) {
        for (long c = left; c <= right; ++c) {
          auto start = pixels_.begin() + static_cast<std::ptrdiff_t>(c) * rows_;
          std::fill(start + from, start + to + 1, pen.argb);
        }
        painted_top = std::min(painted_top, from);
        painted_bottom = std::max(painted_bottom, to);
      }
    }
    row += length;
    position = 0;
    run = (run + 1) % runs;
  }
  if (painted_top <= painted_bottom) {
    touched_ |= QRect(static_cast<int>(left), static_cast<int>(painted_top), static_cast<int>(right - left + 1),
                      static_cast<int>(painted_bottom - painted_top + 1));
  }
  path = (path + (bottom - top) + 1) % period;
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
  return pixels_[static_cast<std::size_t>(x) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(y)];
}

void ColumnRaster::DrawTo(QPainter& painter, QPointF plot_top_left, double device_pixel_ratio) {
  if (touched_.isEmpty()) return;
  const QRect area = touched_;
  for (int c0 = area.left(); c0 <= area.right(); c0 += kTransposeColumns) {
    const int c1 = std::min(c0 + kTransposeColumns, area.right() + 1);
    for (int y = area.top(); y <= area.bottom(); ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
      for (int c = c0; c < c1; ++c) line[c] = pixels_[static_cast<std::size_t>(c) * rows_ + y];
    }
  }
  const double ratio = device_pixel_ratio > 0.0 ? device_pixel_ratio : 1.0;
  image_.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(plot_top_left.x() + area.left() / ratio, plot_top_left.y() + area.top() / ratio), image_,
                    area);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
    std::fill(line + area.left(), line + area.right() + 1, 0u);
  }
  Reset(columns_, rows_);
}

}  // namespace charts
