// The column raster a long series is painted into: bars of a pen's width,
// lines between columns far apart, dashes along the columns, clipping to
// the plot, and the drawing of what was painted at the plot's place, also
// at two device pixels per pixel.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/charts/ColumnRaster.h"

namespace {

using charts::ColumnRaster;
using charts::RasterPen;

constexpr std::uint32_t kRedArgb = 0xFFFF0000u;

RasterPen Pen(int width, std::vector<int> dashes = {}) {
  RasterPen pen;
  pen.argb = kRedArgb;
  pen.width = width;
  pen.dashes = std::move(dashes);
  return pen;
}

// The painted rows of a column as a string, '#' painted, '.' not.
std::string ColumnOf(const ColumnRaster& raster, int column) {
  std::string rows;
  for (int y = 0; y < raster.Rows(); ++y) rows += raster.Pixel(column, y) == kRedArgb ? '#' : '.';
  return rows;
}

TEST(ColumnRasterTest, ABarCoversItsRoundedRowsInItsColumn) {
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(10, 10);
  EXPECT_TRUE(raster.Empty());
  raster.Bar(3, 6.6, 2.4, Pen(1), path);
  EXPECT_FALSE(raster.Empty());
  // Rows 2 (2.4) to 7 (6.6).
  EXPECT_EQ(ColumnOf(raster, 3), "..######..");
  EXPECT_EQ(ColumnOf(raster, 2), "..........");
  EXPECT_EQ(ColumnOf(raster, 4), "..........");
  // Halves round away from zero: rows 2 (1.5) to 5 (4.5).
  raster.Bar(6, 4.5, 1.5, Pen(1), path);
  EXPECT_EQ(ColumnOf(raster, 6), "..####....");
}

TEST(ColumnRasterTest, AWidePenCoversItsWidthAcrossAndHalfItMoreAtEitherEnd) {
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(10, 10);
  // Width 3 at row 4: rows 3 … 5 in columns 1 … 3.
  raster.Bar(2, 4.0, 4.0, Pen(3), path);
  for (int c : {1, 2, 3}) EXPECT_EQ(ColumnOf(raster, c), "...###....") << c;
  EXPECT_EQ(ColumnOf(raster, 0), "..........");
  EXPECT_EQ(ColumnOf(raster, 4), "..........");
  // Width 4 from row 4 to 5: rows 2 … 6 in columns 5 … 8.
  raster.Bar(7, 4.0, 5.0, Pen(4), path);
  for (int c : {5, 6, 7, 8}) EXPECT_EQ(ColumnOf(raster, c), "..#####...") << c;
  EXPECT_EQ(ColumnOf(raster, 9), "..........");
}

TEST(ColumnRasterTest, BarsAreCutAtThePlotsEdges) {
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(10, 10);
  raster.Bar(0, -5.0, 20.0, Pen(3), path);
  EXPECT_EQ(ColumnOf(raster, 0), "##########");
  EXPECT_EQ(ColumnOf(raster, 1), "##########");
  EXPECT_EQ(ColumnOf(raster, 2), "..........");
  raster.Bar(-3, 1.0, 2.0, Pen(1), path);
  raster.Bar(10, 1.0, 2.0, Pen(1), path);
  raster.Bar(5, -8.0, -1.0, Pen(1), path);
  raster.Bar(6, 11.0, 1e300, Pen(1), path);
  raster.Bar(7, std::numeric_limits<double>::quiet_NaN(), 3.0, Pen(1), path);
  for (int c = 2; c < 10; ++c) EXPECT_EQ(ColumnOf(raster, c), "..........") << c;
  EXPECT_EQ(raster.Pixel(-1, 0), 0u);
  EXPECT_EQ(raster.Pixel(0, 10), 0u);
}

TEST(ColumnRasterTest, ASegmentGivesEachColumnThePartOfTheLineOverIt) {
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(6, 10);
  // From (0, 0) to (4, 8): two rows a column; column c holds the line from
  // c − 0.5 to c + 0.5.
  raster.Segment(0, 0.0, 4, 8.0, Pen(1), path);
  EXPECT_EQ(ColumnOf(raster, 0), "##........");
  EXPECT_EQ(ColumnOf(raster, 1), ".###......");
  EXPECT_EQ(ColumnOf(raster, 2), "...###....");
  EXPECT_EQ(ColumnOf(raster, 3), ".....###..");
  EXPECT_EQ(ColumnOf(raster, 4), ".......##.");
  EXPECT_EQ(ColumnOf(raster, 5), "..........");
}

TEST(ColumnRasterTest, ASegmentFromFarOutsideVisitsOnlyThePlotsColumns) {
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(4, 10);
  // From column −1,000,000,000 at row 0 to column 3 at row 0: flat.
  raster.Segment(-1000000000, 0.0, 3, 0.0, Pen(1), path);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(ColumnOf(raster, c), "#.........") << c;
}

TEST(ColumnRasterTest, DashesAreRunsAlongTheLinePaintedAndLeftOut) {
  const RasterPen pen = Pen(1, {2, 1});
  EXPECT_EQ(pen.Period(), 3);
  const bool expected[] = {true, true, false, true, true, false, true};
  for (int p = 0; p < 7; ++p) EXPECT_EQ(pen.Paints(p), expected[p]) << p;
  EXPECT_FALSE(pen.Paints(-1));
  EXPECT_TRUE(pen.Paints(-2));
  EXPECT_TRUE(Pen(1).Paints(5));
  EXPECT_EQ(Pen(1).Period(), 0);
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(6, 10);
  // Along a flat line one pixel a column, then down a column 9 rows long
  // from place 6 of the line: 6 % 3 = 0, painted, painted, left out, …
  raster.Segment(0, 1.0, 5, 1.0, pen, path);
  std::string row;
  for (int c = 0; c < 6; ++c) row += raster.Pixel(c, 1) == kRedArgb ? '#' : '.';
  EXPECT_EQ(row, "##.##.");
  EXPECT_EQ(path, 0);
  raster.Reset(6, 10);
  raster.Bar(2, 0.0, 8.0, pen, path);
  EXPECT_EQ(ColumnOf(raster, 2), "##.##.##..");
  EXPECT_EQ(path, 0);
  // Starting one place into the pattern.
  path = 1;
  raster.Bar(3, 0.0, 4.0, pen, path);
  EXPECT_EQ(ColumnOf(raster, 3), "#.##......");
  EXPECT_EQ(path, 0);
  // A wide dashed pen widens each painted run: width 3, dashes 6 and 3.
  raster.Reset(6, 20);
  path = 0;
  raster.Bar(1, 2.0, 12.0, Pen(3, {6, 3}), path);
  // Rows 2 … 7 painted (1 … 8 widened), 8 … 10 left out, 11 … 12 painted
  // (10 … 13 widened).
  EXPECT_EQ(ColumnOf(raster, 1), ".########.####......");
  EXPECT_EQ(path, 2);
}

// A wide pen's bars overlap their neighbours: what they paint in one colour
// is filled once, after every run that came before it in another colour and
// before every run that comes after it in another.
TEST(ColumnRasterTest, ALaterColourStaysOverAnEarlierOne) {
  constexpr std::uint32_t kGreenArgb = 0xFF00FF00u;
  RasterPen green = Pen(1);
  green.argb = kGreenArgb;
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(6, 12);
  // Red, 3 wide, at rows 2 … 6 of column 2 and rows 5 … 9 of column 3:
  // rows 1 … 7 of columns 1 … 3 and 4 … 10 of columns 2 … 4.
  raster.Bar(2, 2.0, 6.0, Pen(3), path);
  raster.Bar(3, 5.0, 9.0, Pen(3), path);
  // Green over row 4 of column 2, then dashed over column 3.
  raster.Bar(2, 4.0, 4.0, green, path);
  green.dashes = {1, 1};
  raster.Bar(3, 0.0, 11.0, green, path);
  // Red again in column 0, twice with a gap between.
  raster.Bar(0, 0.0, 1.0, Pen(1), path);
  raster.Bar(0, 9.0, 10.0, Pen(1), path);
  auto column = [&](int c) {
    std::string rows;
    for (int y = 0; y < raster.Rows(); ++y) {
      const std::uint32_t pixel = raster.Pixel(c, y);
      rows += pixel == kRedArgb ? 'r' : pixel == kGreenArgb ? 'g' : '.';
    }
    return rows;
  };
  const std::string expected[] = {"rr.......rr.", ".rrrrrrr....", ".rrrgrrrrrr.", "grgrgrgrgrg.", "....rrrrrrr."};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(column(c), expected[c]) << c;
  QImage image(6, 12, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    raster.DrawTo(painter, QPointF(0.0, 0.0), 1.0);
  }
  for (int c = 0; c < 5; ++c) {
    std::string drawn;
    for (int y = 0; y < 12; ++y) {
      const QColor pixel = image.pixelColor(c, y);
      drawn += pixel == QColor(255, 0, 0) ? 'r' : pixel == QColor(0, 255, 0) ? 'g' : '.';
    }
    EXPECT_EQ(drawn, expected[c]) << c;
  }
}

TEST(ColumnRasterTest, DrawingPutsThePaintedPixelsAtThePlotsPlaceAndClearsThem) {
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(10, 10);
  raster.Bar(3, 2.0, 4.0, Pen(1), path);
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    raster.DrawTo(painter, QPointF(5.0, 6.0), 1.0);
  }
  EXPECT_TRUE(raster.Empty());
  EXPECT_EQ(raster.Pixel(3, 3), 0u);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool painted = x == 8 && y >= 8 && y <= 10;
      EXPECT_EQ(image.pixelColor(x, y), painted ? QColor(255, 0, 0) : QColor(255, 255, 255)) << x << " " << y;
    }
  }
  // Nothing painted since: nothing drawn.
  QImage again(20, 20, QImage::Format_ARGB32_Premultiplied);
  again.fill(Qt::white);
  {
    QPainter painter(&again);
    raster.DrawTo(painter, QPointF(5.0, 6.0), 1.0);
  }
  EXPECT_EQ(again.pixelColor(8, 9), QColor(255, 255, 255));
}

// Pixels hold an index into the colours painted since the last draw: 255
// of them fit, each keeps its own colour, one more is refused, and a draw
// makes room again.
TEST(ColumnRasterTest, HoldsTwoHundredFiftyFiveColoursBetweenDraws) {
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(300, 4);
  auto colour = [](int k) { return 0xFF000000u | static_cast<std::uint32_t>(k * 0x010305); };
  for (int k = 1; k <= 255; ++k) {
    RasterPen pen = Pen(1, k % 3 == 0 ? std::vector<int>{1, 1} : std::vector<int>{});
    pen.argb = colour(k);
    EXPECT_FALSE(raster.PaletteFull()) << k;
    raster.Bar(k, 0.0, 3.0, pen, path);
  }
  EXPECT_TRUE(raster.PaletteFull());
  // A colour already held still paints.
  RasterPen again = Pen(1);
  again.argb = colour(7);
  raster.Bar(290, 0.0, 3.0, again, path);
  for (int k = 1; k <= 255; ++k) {
    EXPECT_EQ(raster.Pixel(k, 0), colour(k)) << k;
    EXPECT_EQ(raster.Pixel(k, 1), k % 3 == 0 ? 0u : colour(k)) << k;
  }
  EXPECT_EQ(raster.Pixel(290, 1), colour(7));
  RasterPen one_more = Pen(1);
  one_more.argb = 0xFF123456u;
  EXPECT_THROW(raster.Bar(295, 0.0, 3.0, one_more, path), std::length_error);
  QImage image(300, 4, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&image);
    raster.DrawTo(painter, QPointF(0.0, 0.0), 1.0);
  }
  EXPECT_EQ(image.pixel(100, 1), colour(100));
  EXPECT_EQ(image.pixel(290, 2), colour(7));
  EXPECT_FALSE(raster.PaletteFull());
  raster.Bar(295, 0.0, 3.0, one_more, path);
  EXPECT_EQ(raster.Pixel(295, 2), 0xFF123456u);
}

TEST(ColumnRasterTest, AtTwoDevicePixelsPerPixelTheRasterHoldsDevicePixels) {
  // A plot of 10 x 10 pixels at (5, 5) on a device of twice the pixels.
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(20, 20);
  raster.Bar(6, 4.0, 4.0, Pen(1), path);
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2.0);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    raster.DrawTo(painter, QPointF(5.0, 5.0), 2.0);
  }
  // Device pixel (10 + 6, 10 + 4).
  EXPECT_EQ(image.pixelColor(16, 14), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(17, 14), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(16, 15), QColor(255, 255, 255));
}

TEST(ColumnRasterTest, ResizingStartsClear) {
  ColumnRaster raster;
  long long path = 0;
  raster.Reset(4, 4);
  raster.Bar(1, 0.0, 3.0, Pen(1), path);
  raster.Reset(4, 4);
  EXPECT_TRUE(raster.Empty());
  EXPECT_EQ(raster.Pixel(1, 2), 0u);
  raster.Bar(1, 0.0, 3.0, Pen(1), path);
  raster.Reset(6, 3);
  EXPECT_EQ(raster.Columns(), 6);
  EXPECT_EQ(raster.Rows(), 3);
  EXPECT_EQ(raster.Pixel(1, 2), 0u);
  raster.Reset(0, 0);
  raster.Bar(0, 0.0, 1.0, Pen(1), path);
  EXPECT_TRUE(raster.Empty());
}

}  // namespace
