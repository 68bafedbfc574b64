// What the chart draws: null points break the line, a long series drawn one
// min/max bar per pixel column still shows every spike, and pictures at 96
// and 120 pixels per inch of a series with gaps, two value axes (each series
// where its axis maps it, nothing cut), a zoomed hour and the cursor line
// (also written to the test output folder to be looked at), and the same
// picture whichever thread decimates which series.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QString>
#include <cmath>
#include <memory>
#include <set>

#include "ChartRig.h"
#include "ui/charts/Annotation.h"
#include "ui/charts/CursorTool.h"
#include "ui/vcl/Screen.h"

namespace {

using namespace charts_test;

const QColor kRed(255, 0, 0);

// Whether a pixel of `colour` lies within `reach` pixels of `at`.
bool ColourNear(const QImage& picture, QPoint at, const QColor& colour, int reach) {
  for (int dx = -reach; dx <= reach; ++dx) {
    for (int dy = -reach; dy <= reach; ++dy) {
      const QPoint p = at + QPoint(dx, dy);
      if (picture.rect().contains(p) && picture.pixelColor(p) == colour) return true;
    }
  }
  return false;
}

// Whether a red pixel lies within one column and `rows` rows of (x, y).
bool RedNear(const QImage& image, int x, int y, int rows = 1) {
  for (int column = x - 1; column <= x + 1; ++column) {
    for (int row = y - rows; row <= y + rows; ++row) {
      if (image.pixelColor(column, row) == kRed) return true;
    }
  }
  return false;
}

TEST(ChartPicturesTest, NullPointsBreakTheLine) {
  auto chart = KnownChart();
  charts::LineSeries* line = chart->AddLineSeries();
  line->SetColor(vcl::clRed);
  // y = 5 is row 224; x = 0, 10, 20, 30, 40 are columns 40, 97, 154, 211, 268.
  line->Add(0.0, 5.0);
  line->Add(10.0, 5.0);
  line->AddNull(20.0, 5.0);
  line->Add(30.0, 5.0);
  line->Add(40.0, 5.0);
  line->Add(50.0, 5.0);
  line->SetNull(5, true);
  const QImage picture = Picture(*chart);
  EXPECT_TRUE(RedNear(picture, 70, 224));
  EXPECT_TRUE(RedNear(picture, 240, 224));
  for (int x : {115, 154, 190, 300}) EXPECT_FALSE(RedNear(picture, x, 224)) << x;
  // Revived, the point joins the line again.
  line->SetNull(2, false);
  EXPECT_TRUE(RedNear(Picture(*chart), 154, 224));
}

TEST(ChartPicturesTest, ALoneValidSampleShowsAlsoWithAWideFlatCappedPen) {
  // A two-state channel: 8 pixels wide, flat ends, one valid sample between
  // gaps, drawn from its samples and, long, from its pixel columns.
  for (int samples : {100, 100000}) {
    SCOPED_TRACE(samples);
    auto chart = KnownChart();
    charts::LineSeries* line = chart->AddLineSeries();
    line->SetColor(vcl::clRed);
    line->SetPenWidth(8);
    line->SetPenCap(Qt::FlatCap);
    const int lone = samples / 2;
    for (int i = 0; i < samples; ++i) {
      const double x = 100.0 * i / samples;
      if (i == lone) {
        line->Add(x, 5.0);
      } else {
        line->AddNull(x, 5.0);
      }
    }
    // x 50, y 5: (325, 224).
    EXPECT_TRUE(RedNear(Picture(*chart), 325, 224));
  }
}

TEST(ChartPicturesTest, ALongSeriesShowsEveryExtremeAndEveryGapOfItsPixelColumns) {
  auto chart = KnownChart();
  charts::LineSeries* line = chart->AddLineSeries();
  line->SetColor(vcl::clRed);
  // 100,000 samples over the 570 columns: 175 to a column.
  for (int i = 0; i < 100000; ++i) {
    double y = 5.0;
    if (i == 54321) y = 9.0;  // x 54.321: column 349, row 60
    if (i == 70000) y = 1.0;  // x 70: column 439, row 388
    if (i >= 20000 && i < 22000) {
      line->AddNull(i * 0.001, 0.0);  // x 20 … 22: columns 154 … 165
    } else {
      line->Add(i * 0.001, y);
    }
  }
  const QImage picture = Picture(*chart);
  EXPECT_TRUE(RedNear(picture, 349, 60));
  EXPECT_TRUE(RedNear(picture, 439, 388));
  EXPECT_TRUE(RedNear(picture, 100, 224));
  for (int x = 157; x <= 162; ++x) EXPECT_FALSE(RedNear(picture, x, 224)) << x;
  // Zoomed in to fewer samples than pixels, the spike is still there.
  chart->BottomAxis()->SetMinMax(54.2, 54.4);
  const int column = chart->BottomAxis()->CalcPosValue(54.321);
  EXPECT_TRUE(RedNear(Picture(*chart), column, 60, 2));
}

// More long series in colours of their own than the raster holds between
// two draws: each is drawn in its own colour.
TEST(ChartPicturesTest, MoreLongSeriesInOwnColoursThanTheRasterHolds) {
  auto chart = KnownChart();
  auto colour = [](int k) { return static_cast<vcl::TColor>(0x000100 * k + 0x40); };
  for (int k = 0; k < 300; ++k) {
    charts::LineSeries* line = chart->AddLineSeries();
    line->SetColor(colour(k));
    // 2,000 samples over the 570 columns: drawn one bar per column. Each
    // series about one row lower than the one before.
    const double y = 10.0 - (10.0 + k) / 41.0;
    for (int i = 0; i < 2000; ++i) line->Add(i * 0.05, y);
  }
  const QImage picture = Picture(*chart);
  std::set<QRgb> shown;
  for (int row = kPlotTop; row <= kPlotBottom; ++row) shown.insert(picture.pixel(kPlotLeft + 200, row));
  for (int k = 0; k < 300; ++k) EXPECT_EQ(shown.count(QColor(0x40, k & 0xFF, k >> 8).rgb()), 1u) << k;
}

// Long series are decimated by the GUI thread and a pool thread at once,
// each taking the next series nobody has, while the GUI thread paints
// them: which thread took which must not show. Two charts of the same
// series, one drawn with the pool free, the other with every pool thread
// held (the GUI thread decimating all), draw the same picture, also after
// edits left envelopes to recompute. (A series painted before its
// decimation is done shows here too, though not on every run.)
TEST(ChartPicturesTest, LongSeriesDrawTheSameWhicheverThreadDecimatesThem) {
  auto build = [] {
    auto chart = KnownChart();
    chart->BottomAxis()->SetMinMax(0.0, 20000.0);
    for (int k = 0; k < 24; ++k) {
      charts::LineSeries* line = chart->AddLineSeries();
      line->SetColor(static_cast<vcl::TColor>(0x0A1F33 * (k + 1) & 0xFFFFFF));
      if (k % 6 == 4) line->SetPenStyle(Qt::DashLine);
      if (k % 8 == 5) line->SetPenWidth(5);
      // Sample numbers for most (their column ends are shared); others
      // half a sample apart, or starting later.
      const double step = k % 5 == 3 ? 0.5 : 1.0;
      const double first = k % 7 == 6 ? 1500.0 : 0.0;
      for (int i = 0; first + i * step < 20000.0; ++i) {
        const double y = 5.0 + 3.0 * std::sin(i / (80.0 + k)) + ((i * 7919 + k * 131) % 97) / 50.0;
        if (k % 4 == 1 && (i / 700) % 3 == 2) {
          line->AddNull(first + i * step, y);
        } else {
          line->Add(first + i * step, k == 10 && i == 9000 ? std::nan("") : y);
        }
      }
    }
    return chart;
  };
  auto edit = [](charts::Chart& chart) {
    for (int k = 0; k < chart.SeriesCount(); k += 3) {
      charts::Series* series = chart.GetSeries(k);
      series->SetYValue(4000 + 37 * k, 9.5);
      series->SetNull(12000 + 11 * k, true);
    }
    chart.GetSeries(2)->Delete(6000);
  };
  auto free_chart = build();
  auto held_chart = build();
  QImage free_picture = Picture(*free_chart);
  QImage held_picture;
  {
    PoolHeld held;
    held_picture = Picture(*held_chart);
  }
  EXPECT_EQ(free_picture, held_picture);
  std::set<QRgb> colours;
  for (int x = kPlotLeft; x < kPlotLeft + kPlotWidth; x += 7) {
    for (int y = kPlotTop; y <= kPlotBottom; ++y) colours.insert(free_picture.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20u);
  edit(*free_chart);
  edit(*held_chart);
  {
    PoolHeld held;
    held_picture = Picture(*held_chart);
  }
  free_picture = Picture(*free_chart);
  EXPECT_EQ(free_picture, held_picture);
}

// The chart of the pictures: 640 x 400 designed, scaled to the ppi, the
// plot where the axes' labels leave room.
std::unique_ptr<charts::Chart> PictureChart(int ppi) {
  auto chart = std::make_unique<charts::Chart>(nullptr, ppi);
  chart->resize(vcl::ScaleForPixelsPerInch(640, ppi), vcl::ScaleForPixelsPerInch(400, ppi));
  return chart;
}

class ChartPictureSetTest : public ::testing::TestWithParam<int> {};

TEST_P(ChartPictureSetTest, SeriesWithGaps) {
  const int ppi = GetParam();
  auto chart = PictureChart(ppi);
  chart->BottomAxis()->SetMinMax(0.0, 200.0);
  chart->LeftAxis()->SetMinMax(0.0, 10.0);
  charts::LineSeries* signal = chart->AddLineSeries();
  signal->SetColor(vcl::clGreen);
  charts::LineSeries* state = chart->AddLineSeries();
  state->SetColor(vcl::clRed);
  state->SetPenWidth(5);
  state->SetPenCap(Qt::FlatCap);
  charts::LineSeries* trim = chart->AddLineSeries();
  trim->SetColor(vcl::RGBToColor(150, 150, 150));
  trim->SetPenStyle(Qt::DashLine);
  charts::PointSeries* marks = chart->AddPointSeries();
  marks->SetColor(vcl::clBlue);
  marks->SetPointerStyle(charts::PointerStyle::kCircle);
  for (int i = 0; i <= 200; ++i) {
    const double wave = 3.0 + 1.5 * std::sin(i / 12.0);
    if (i % 50 >= 30 && i % 50 < 38) {
      signal->AddNull(i);
    } else {
      signal->Add(i, wave);
    }
    state->Add(i, (i / 40) % 2 == 0 ? 5.0 : 8.0);
    if (i % 60 < 45) {
      trim->Add(i, 1.5 + 0.5 * std::cos(i / 7.0));
    } else {
      trim->AddNull(i);
    }
    if (i % 25 == 0) marks->Add(i, wave);
  }
  // A lone point inside the gap 105 … 119.
  trim->SetYValue(112, 1.5 + 0.5 * std::cos(112 / 7.0));
  trim->SetNull(112, false);
  SavePicture(*chart, "chart_series_with_gaps", ppi);
  // The lone point shows as a dot, with nothing of its line beside it.
  const QImage picture = Picture(*chart);
  const int x = chart->BottomAxis()->CalcPosValue(112.0);
  const int y = chart->LeftAxis()->CalcPosValue(1.5 + 0.5 * std::cos(112 / 7.0));
  const QColor grey(150, 150, 150);
  bool dot = false;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) dot = dot || At(picture, x + dx, y + dy) == grey;
  }
  EXPECT_TRUE(dot);
  for (int dx : {-8, 8}) {
    for (int dy = -3; dy <= 3; ++dy) EXPECT_NE(At(picture, x + dx, y + dy), grey) << dx << " " << dy;
  }
}

TEST_P(ChartPictureSetTest, TwoValueAxes) {
  const int ppi = GetParam();
  auto chart = PictureChart(ppi);
  chart->BottomAxis()->SetMinMax(0.0, 25.5);
  chart->BottomAxis()->SetTitle("Petrol injection time [ms]");
  chart->LeftAxis()->SetMinMax(0.0, 2.55);
  chart->LeftAxis()->SetTitle("Multiplier");
  chart->RightAxis()->SetVisible(true);
  chart->RightAxis()->SetMinMax(0.0, 100.0);
  chart->RightAxis()->SetIncrement(10.0);
  chart->RightAxis()->SetMinorTickCount(1);
  chart->RightAxis()->SetTitle("Manifold pressure [kPa]");
  charts::PointSeries* curve = chart->AddPointSeries();
  curve->SetColor(vcl::clBlue);
  curve->SetLineVisible(true);
  curve->SetPointerVisible(false);
  charts::PointSeries* handles = chart->AddPointSeries();
  handles->SetColor(vcl::clYellow);
  for (int i = 0; i < 256; ++i) curve->Add(i * 0.1, 1.0 + 0.3 * std::sin(i / 40.0));
  for (int i : {0, 60, 120, 200, 255}) handles->Add(i * 0.1, 1.0 + 0.3 * std::sin(i / 40.0));
  charts::PointSeries* petrol = chart->AddPointSeries(chart->RightAxis());
  petrol->SetColor(vcl::clRed);
  petrol->SetPointerSize(2);
  const auto petrol_time = [](int kpa) { return 2.0 + kpa * 0.15 + std::sin(kpa) * 0.4; };
  for (int kpa = 25; kpa < 95; kpa += 3) petrol->Add(petrol_time(kpa), kpa);
  SavePicture(*chart, "chart_two_value_axes", ppi);

  const QImage picture = Picture(*chart);
  const QRect plot = chart->PlotRect();
  // x = left + t / 25.5 × width; y = last row − v / top × height, with the
  // multiplier on the left axis (top 2.55) and the pressure on the right
  // (top 100).
  const auto x_of = [&plot](double t) { return plot.left() + static_cast<int>(std::lround(t / 25.5 * plot.width())); };
  const auto y_of = [&plot](double v, double top) {
    return plot.bottom() - static_cast<int>(std::lround(v / top * plot.height()));
  };
  const auto multiplier = [](int i) { return 1.0 + 0.3 * std::sin(i / 40.0); };
  const QColor blue(0, 0, 255), yellow(255, 255, 0), red(255, 0, 0);
  // The curve between the handles, on its slopes and its turns.
  for (int i : {30, 90, 100, 160, 230}) {
    EXPECT_TRUE(ColourNear(picture, QPoint(x_of(i * 0.1), y_of(multiplier(i), 2.55)), blue, 1)) << "curve " << i;
  }
  for (int i : {60, 120, 200}) {
    EXPECT_EQ(At(picture, x_of(i * 0.1), y_of(multiplier(i), 2.55)), yellow) << "handle " << i;
  }
  // The pressure points by the right axis: 25 kPa lies low on the plot,
  // where the left axis would put it far above.
  for (int kpa : {25, 52, 91}) {
    EXPECT_TRUE(ColourNear(picture, QPoint(x_of(petrol_time(kpa)), y_of(kpa, 100.0)), red, 1)) << kpa << " kPa";
  }
  // Nothing cut: every edge of the picture is one plain colour, and the
  // three axis titles show where no tick label is, beside the plot.
  const QColor edge = At(picture, 0, 0);
  for (int x = 0; x < picture.width(); ++x) {
    ASSERT_EQ(At(picture, x, 0), edge) << x;
    ASSERT_EQ(At(picture, x, picture.height() - 1), edge) << x;
  }
  for (int y = 0; y < picture.height(); ++y) {
    ASSERT_EQ(At(picture, 0, y), edge) << y;
    ASSERT_EQ(At(picture, picture.width() - 1, y), edge) << y;
  }
  const auto ink = [&picture](QPoint from, QPoint step, int count) {
    for (int k = 0; k < count; ++k, from += step) {
      if (qGray(At(picture, from.x(), from.y()).rgb()) < 128) return true;
    }
    return false;
  };
  const int ticks = chart->Scaled(10);
  // Left title at 1.25 (between the labels 1 and 1.5), right title at 50 kPa
  // (between 40 and 60), bottom title under 12.75 ms (between 10 and 15).
  EXPECT_TRUE(ink(QPoint(1, y_of(1.25, 2.55)), QPoint(1, 0), plot.left() - ticks)) << "left title";
  EXPECT_TRUE(
      ink(QPoint(plot.right() + ticks, y_of(50, 100.0)), QPoint(1, 0), picture.width() - plot.right() - ticks - 1))
      << "right title";
  EXPECT_TRUE(
      ink(QPoint(x_of(12.75), plot.bottom() + ticks), QPoint(0, 1), picture.height() - plot.bottom() - ticks - 1))
      << "bottom title";
}

// One hour of samples at ten a second, drawn whole and zoomed.
void FillHour(charts::Chart& chart) {
  charts::LineSeries* rpm = chart.AddLineSeries();
  rpm->SetColor(vcl::clRed);
  charts::LineSeries* pressure = chart.AddLineSeries();
  pressure->SetColor(vcl::clGreen);
  for (int i = 0; i < 36000; ++i) {
    const double t = i / 10.0;
    rpm->Add(i, 1.0 + 2.0 * std::abs(std::sin(t / 300.0)) + 0.4 * std::sin(t * 1.7));
    if (i > 12000 && i < 12600) {
      pressure->AddNull(i);
    } else {
      pressure->Add(i, 3.5 + 0.3 * std::sin(t / 40.0) + ((i * 7919) % 101) / 500.0);
    }
  }
  chart.LeftAxis()->SetMinMax(0.0, 5.0);
  chart.BottomAxis()->SetMinMax(0.0, 36000.0);
}

TEST_P(ChartPictureSetTest, AnHourAndAZoomedView) {
  const int ppi = GetParam();
  auto chart = PictureChart(ppi);
  FillHour(*chart);
  SavePicture(*chart, "chart_hour", ppi);
  const QRect plot = chart->PlotRect();
  // The stretch around the pressure gap, the upper half of the band.
  const int left = chart->BottomAxis()->CalcPosValue(11500.0);
  const int right = chart->BottomAxis()->CalcPosValue(13000.0);
  chart->ZoomRect(QRect(QPoint(left, plot.top()), QPoint(right, chart->LeftAxis()->CalcPosValue(2.5))));
  EXPECT_TRUE(chart->IsZoomed());
  EXPECT_NEAR(chart->BottomAxis()->GetMinimum(), 11500.0, 36000.0 / plot.width());
  SavePicture(*chart, "chart_zoomed", ppi);
}

TEST_P(ChartPictureSetTest, CursorLineTitleAndAnnotation) {
  const int ppi = GetParam();
  auto chart = PictureChart(ppi);
  FillHour(*chart);
  chart->BottomAxis()->SetMinMax(1000.0, 1200.0);
  chart->SetTitle("recording.osc 2024-05-17 10:42");
  chart->SetTitleVisible(true);
  chart->Cursor()->SetActive(true);
  chart->Cursor()->SetXValue(1100.0);
  charts::Annotation* note = chart->AddAnnotation();
  note->SetText("Cursor at sample 1100");
  const QRect plot = chart->PlotRect();
  note->SetPosition(plot.right() - note->GetWidth() - chart->Scaled(10), plot.top() + chart->Scaled(10));
  const QImage picture = Picture(*chart);
  const int x = chart->BottomAxis()->CalcPosValue(1100.0);
  EXPECT_EQ(At(picture, x, plot.top() + plot.height() / 2 + 7), QColor(0, 0, 0));
  EXPECT_TRUE(chart->GetTitleVisible());
  SavePicture(*chart, "chart_cursor", ppi);
  chart->SetTitleVisible(false);
  EXPECT_FALSE(chart->GetTitleVisible());
  // Without the title the plot grows upwards.
  EXPECT_LT(chart->PlotRect().top(), plot.top());
}

// The oscilloscope's kinds of line over an hour, drawn one bar per pixel
// column, and over a minute of it, drawn from every sample: a thin line, a
// dashed trim, a dotted closed-loop flag 4 wide, and the on-gas state 8
// wide with flat ends and gaps.
TEST_P(ChartPictureSetTest, PensOverAnHourAndAMinute) {
  const int ppi = GetParam();
  auto chart = PictureChart(ppi);
  charts::LineSeries* rpm = chart->AddLineSeries();
  rpm->SetColor(vcl::clRed);
  charts::LineSeries* trim = chart->AddLineSeries();
  trim->SetColor(vcl::RGBToColor(150, 150, 150));
  trim->SetPenStyle(Qt::DashLine);
  trim->SetPenCap(Qt::FlatCap);
  charts::LineSeries* loop = chart->AddLineSeries();
  loop->SetColor(vcl::RGBToColor(254, 223, 10));
  loop->SetPenStyle(Qt::DotLine);
  loop->SetPenWidth(4);
  charts::LineSeries* on_gas = chart->AddLineSeries();
  on_gas->SetColor(vcl::clGreen);
  on_gas->SetPenWidth(8);
  on_gas->SetPenCap(Qt::FlatCap);
  for (int i = 0; i < 36000; ++i) {
    const double t = i / 10.0;
    rpm->Add(i, 1.5 + std::sin(t / 200.0) + 0.2 * std::sin(t * 0.7));
    trim->Add(i, 2.5 + 0.4 * std::sin(t / 50.0));
    if ((i / 3000) % 4 == 3) {
      loop->AddNull(i);
    } else {
      loop->Add(i, (i / 1200) % 2 == 0 ? 4.9 : 3.9);
    }
    if (i > 20000 && i < 23000) {
      on_gas->AddNull(i);
    } else {
      on_gas->Add(i, (i / 7000) % 2 == 0 ? 4.5 : 0.4);
    }
  }
  chart->LeftAxis()->SetMinMax(0.0, 5.0);
  chart->BottomAxis()->SetMinMax(0.0, 36000.0);
  SavePicture(*chart, "chart_pens_hour", ppi);
  const QImage hour = Picture(*chart);
  // The on-gas state is 8 pixels (at 96 ppi) high at 4.5, and broken over
  // its gap.
  const int row = chart->LeftAxis()->CalcPosValue(4.5);
  const int band = chart->Scaled(8);
  const QColor green(0, 128, 0);
  const int before_gap = chart->BottomAxis()->CalcPosValue(1000.0);
  for (int dy = -band / 2; dy < band - band / 2; ++dy) EXPECT_EQ(At(hour, before_gap, row + dy), green) << dy;
  EXPECT_NE(At(hour, before_gap, row - band / 2 - 2), green);
  EXPECT_NE(At(hour, before_gap, row + band), green);
  chart->BottomAxis()->SetMinMax(13900.0, 14500.0);
  SavePicture(*chart, "chart_pens_minute", ppi);
}

INSTANTIATE_TEST_SUITE_P(PixelsPerInch, ChartPictureSetTest, ::testing::Values(96, 120));

}  // namespace
