// Data to pixels and back on a plot rectangle of known place and size, for
// the bottom axis, the left and right value axes and a further value axis;
// the axes' automatic ranges; ticks at a set increment.
#include <gtest/gtest.h>

#include <QLocale>
#include <QRect>
#include <algorithm>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "ChartRig.h"

namespace {

using namespace charts_test;

// One row of a mapping table. A bottom axis test reads the pixel as a column, a left axis test as
// a row; rows count downwards, so a larger value there means a smaller pixel.
struct MappingCase {
  const char* what;
  double value;
  int pixel;
};

// googletest finds this overload through the argument's namespace, so it must stay beside the
// struct; a failing case is then named by its words instead of its raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << c.what;
}

TEST(ChartMappingTest, ThePlotRectangleIsTheKnownOne) {
  auto chart = KnownChart();
  EXPECT_EQ(chart->PlotRect(), QRect(kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight));
  EXPECT_EQ(chart->LeftAxis()->GetPosAxis(), kPlotLeft);
  EXPECT_EQ(chart->BottomAxis()->GetPosAxis(), kPlotBottom);
  chart->RightAxis()->SetVisible(true);
  // The axis line sits on the plot's last column, 40 + 570 − 1 = 609, one short of the pixel 610
  // to which the bottom axis maps its maximum.
  EXPECT_EQ(chart->RightAxis()->GetPosAxis(), kPlotLeft + kPlotWidth - 1);
}

// Bottom axis 0 … 100 over 570 pixels from 40: x = 40 + v × 5.7.
class BottomAxisTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(BottomAxisTest, ValueToPixelAndBack) {
  auto chart = KnownChart();
  const MappingCase& c = GetParam();
  // Positions are rounded to whole pixels, 33 giving 40 + 188.1 = 228.1 and so 228. Values outside
  // the range are extrapolated, not clamped: −10 gives 40 − 57 = −17.
  EXPECT_EQ(chart->BottomAxis()->CalcPosValue(c.value), c.pixel);
  // The inverse of the pixel itself: v = (x − 40) / 5.7.
  EXPECT_NEAR(chart->BottomAxis()->CalcPosPoint(c.pixel), (c.pixel - 40) / 5.7, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, BottomAxisTest,
                         ::testing::Values(MappingCase{"minimum at the left edge", 0.0, 40},
                                           MappingCase{"10 at 97", 10.0, 97}, MappingCase{"33 at 228.1", 33.0, 228},
                                           MappingCase{"middle", 50.0, 325},
                                           MappingCase{"maximum one past the last column", 100.0, 610},
                                           MappingCase{"left of the plot", -10.0, -17},
                                           MappingCase{"right of the plot", 150.0, 895}));

// Left axis 0 … 10 over 410 rows whose last is 429: y = 429 − v × 41.
class LeftAxisTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(LeftAxisTest, ValueToPixelAndBack) {
  auto chart = KnownChart();
  const MappingCase& c = GetParam();
  EXPECT_EQ(chart->LeftAxis()->CalcPosValue(c.value), c.pixel);
  // The expected value comes from the rounded pixel, not from the case's value: 7.3 lands on row
  // 130, which maps back to 299 / 41 ≈ 7.293, far outside the tolerance around 7.3.
  EXPECT_NEAR(chart->LeftAxis()->CalcPosPoint(c.pixel), (429 - c.pixel) / 41.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, LeftAxisTest,
                         ::testing::Values(MappingCase{"minimum on the last row", 0.0, 429},
                                           MappingCase{"3 at 306", 3.0, 306}, MappingCase{"middle", 5.0, 224},
                                           MappingCase{"7.3 at 129.7", 7.3, 130},
                                           MappingCase{"maximum one above the first row", 10.0, 19},
                                           MappingCase{"below the plot", -1.0, 470}));

TEST(ChartMappingTest, EveryValueAxisMapsOverTheSamePlotRectangle) {
  auto chart = KnownChart();
  chart->RightAxis()->SetVisible(true);
  chart->RightAxis()->SetMinMax(-30.0, 30.0);
  // A further axis on the left side gets a scale of its own, independent of the left axis's 0 …
  // 10.
  charts::Axis* pressure = chart->AddValueAxis(charts::AxisSide::kLeft);
  pressure->SetMinMax(0.0, 255.0);
  // The fixed margins keep the plot where it was.
  EXPECT_EQ(chart->PlotRect(), QRect(kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight));
  // y = 429 − (v + 30) / 60 × 410
  EXPECT_EQ(chart->RightAxis()->CalcPosValue(0.0), 224);
  // 42 / 60 × 410 = 287 rows above 429 is row 142; the inverse below takes the same 287 rows back
  // to 12.
  EXPECT_EQ(chart->RightAxis()->CalcPosValue(12.0), 142);
  EXPECT_EQ(chart->RightAxis()->CalcPosValue(-30.0), 429);
  EXPECT_NEAR(chart->RightAxis()->CalcPosPoint(142), (429 - 142) / 410.0 * 60.0 - 30.0, 1e-9);
  // y = 429 − v / 255 × 410
  EXPECT_EQ(pressure->CalcPosValue(127.5), 224);
  // 51 is a fifth of 255, so 82 of the 410 rows: 429 − 82 = 347.
  EXPECT_EQ(pressure->CalcPosValue(51.0), 347);
  EXPECT_NEAR(pressure->CalcPosPoint(347), 82.0 / 410.0 * 255.0, 1e-9);
  EXPECT_TRUE(pressure->IsVertical());
  EXPECT_FALSE(chart->BottomAxis()->IsVertical());
  EXPECT_TRUE(chart->HasAxis(pressure));
}

TEST(ChartMappingTest, TheMappingFollowsTheChartsSize) {
  auto chart = KnownChart();
  chart->resize(800, 600);
  // The plot keeps its margins: 730 wide, 530 high, last row 549.
  EXPECT_EQ(chart->PlotRect(), QRect(40, 20, 730, 530));
  // The scale is now 7.3 pixels per unit: 40 + 365 = 405. Column 113 below is 73 past the left
  // edge, hence exactly 10.
  EXPECT_EQ(chart->BottomAxis()->CalcPosValue(50.0), 405);
  // Half of 530 rows up from the new last row: 549 − 265 = 284.
  EXPECT_EQ(chart->LeftAxis()->CalcPosValue(5.0), 284);
  EXPECT_NEAR(chart->BottomAxis()->CalcPosPoint(113), 10.0, 1e-9);
}

TEST(ChartMappingTest, SettingARangeTurnsAutomaticOffAndScrollKeepsItsWidth) {
  auto chart = KnownChart();
  charts::Axis* bottom = chart->BottomAxis();
  EXPECT_FALSE(bottom->GetAutomatic());
  // Scrolling adds the distance to both ends, so the width stays 100 and the new minimum takes
  // over the left edge.
  bottom->Scroll(25.0);
  EXPECT_EQ(bottom->GetMinimum(), 25.0);
  EXPECT_EQ(bottom->GetMaximum(), 125.0);
  EXPECT_EQ(bottom->CalcPosValue(25.0), 40);
  // Moving one end alone changes the width, here to 200, or 2.85 pixels per unit.
  bottom->SetMaximum(225.0);
  EXPECT_EQ(bottom->GetMinimum(), 25.0);
  EXPECT_EQ(bottom->GetMaximum(), 225.0);
  // A range that is no number is refused: the axis keeps its own.
  bottom->SetMinMax(std::numeric_limits<double>::quiet_NaN(), 3.0);
  bottom->SetMinimum(std::numeric_limits<double>::infinity());
  EXPECT_EQ(bottom->GetMinimum(), 25.0);
  EXPECT_EQ(bottom->GetMaximum(), 225.0);
  // The mapping still uses 25 … 225 after the refused calls: 100 / 200 × 570 = 285, plus 40.
  EXPECT_EQ(bottom->CalcPosValue(125.0), 325);
}

TEST(ChartMappingTest, AutomaticAxesSpanTheDrawablePointsOfTheShownSeriesOnThem) {
  auto chart = KnownChart();
  chart->LeftAxis()->SetAutomatic(true);
  chart->BottomAxis()->SetAutomatic(true);
  chart->RightAxis()->SetAutomatic(true);
  charts::LineSeries* left = chart->AddLineSeries();
  left->Add(10.0, -3.0);
  left->Add(20.0, 7.0);
  // Were this null point counted, the left maximum would be 100 and the bottom one 30; the NaN
  // point after it would likewise stretch the bottom axis to 40.
  left->AddNull(30.0, 100.0);
  left->Add(40.0, std::numeric_limits<double>::quiet_NaN());
  charts::LineSeries* hidden = chart->AddLineSeries();
  hidden->Add(-500.0, 1000.0);
  hidden->SetActive(false);
  // This series feeds the right axis with its values but shares the bottom axis; its x of 15 and
  // 16 lie inside 10 … 20 and leave that range alone.
  charts::PointSeries* right = chart->AddPointSeries(chart->RightAxis());
  right->Add(15.0, 250.0);
  right->Add(16.0, 200.0);
  chart->ReplotNow();
  EXPECT_EQ(chart->LeftAxis()->GetMinimum(), -3.0);
  EXPECT_EQ(chart->LeftAxis()->GetMaximum(), 7.0);
  EXPECT_EQ(chart->BottomAxis()->GetMinimum(), 10.0);
  EXPECT_EQ(chart->BottomAxis()->GetMaximum(), 20.0);
  EXPECT_EQ(chart->RightAxis()->GetMinimum(), 200.0);
  EXPECT_EQ(chart->RightAxis()->GetMaximum(), 250.0);
  // Pixel positions hold at once, before any redraw.
  left->Add(20.0, 17.0);
  // The new point raises the maximum from 7 to 17 without a replot, and a maximum maps one row
  // above the plot's first.
  EXPECT_EQ(chart->LeftAxis()->CalcPosValue(17.0), kPlotTop - 1);
  EXPECT_EQ(chart->LeftAxis()->CalcPosValue(-3.0), kPlotBottom);
  // The hidden series counts once it is shown.
  hidden->SetActive(true);
  chart->ReplotNow();
  EXPECT_EQ(chart->LeftAxis()->GetMaximum(), 1000.0);
  EXPECT_EQ(chart->BottomAxis()->GetMinimum(), -500.0);
}

TEST(ChartMappingTest, TicksAtTheSetIncrementWithTheSetMinorTicks) {
  auto chart = KnownChart();
  chart->BottomAxis()->SetIncrement(25.0);
  chart->BottomAxis()->SetMinorTickCount(4);
  chart->ReplotNow();
  // QCustomPlot refreshes the tick vector during a replot, so the replot above has to come first.
  const QVector<double> ticks = chart->BottomAxis()->GetQcpAxis()->tickVector();
  EXPECT_EQ(std::vector<double>(ticks.begin(), ticks.end()), (std::vector<double>{0.0, 25.0, 50.0, 75.0, 100.0}));
  QVector<double> major;
  QVector<double> minor;
  QCPAxis* axis = chart->BottomAxis()->GetQcpAxis();
  // The tick vector holds major ticks only, so the ticker is asked directly for the minor ones;
  // the null last argument leaves out the labels.
  axis->ticker()->generate(axis->range(), QLocale::c(), 'g', 6, major, &minor, nullptr);
  // Strict bounds leave out the major ticks at 0 and 25; evenly spaced, the four are 5, 10, 15 and
  // 20.
  EXPECT_EQ(std::count_if(minor.begin(), minor.end(), [](double v) { return v > 0.0 && v < 25.0; }), 4);
  EXPECT_EQ(chart->BottomAxis()->GetIncrement(), 25.0);
  EXPECT_EQ(chart->BottomAxis()->GetMinorTickCount(), 4);
}

TEST(ChartMappingTest, SeriesGoOnlyOnValueAxesOfTheirChart) {
  auto chart = KnownChart();
  // A second chart supplies an axis of the right kind but the wrong owner, so the first refusal
  // below can only be about ownership.
  auto other = KnownChart();
  charts::LineSeries* series = chart->AddLineSeries();
  EXPECT_EQ(series->GetVerticalAxis(), chart->LeftAxis());
  EXPECT_THROW(series->SetVerticalAxis(other->LeftAxis()), std::invalid_argument);
  EXPECT_THROW(series->SetVerticalAxis(chart->BottomAxis()), std::invalid_argument);
  EXPECT_THROW(series->SetVerticalAxis(nullptr), std::invalid_argument);
  series->SetVerticalAxis(chart->RightAxis());
  EXPECT_EQ(series->GetVerticalAxis(), chart->RightAxis());
  series->SetName("WykresRPM");
  EXPECT_EQ(chart->FindSeries("WykresRPM"), series);
  EXPECT_EQ(chart->FindSeries("WykresMAP"), nullptr);
  // Changing its axis leaves the series in the chart's list, still at index 0 and counted once.
  EXPECT_EQ(chart->GetSeries(0), series);
  EXPECT_EQ(chart->SeriesCount(), 1);
}

}  // namespace
