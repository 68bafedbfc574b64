/*
 * Checks the two layers a map derives from its filled cells: a fitted layer made of least-squares
 * lines and a gap layer that bridges short holes in a row. The line fit is first compared with a
 * closed formula on its own. The map tests then open the fit gate, load an image and decode, since
 * the fit runs inside DecodeRaw. It needs fitting enabled and two passes begun since then, and it
 * runs once in a pass; live chunk 0 begins a pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/params/Par3DMap.h"
#include "core/params/Par3DMapSupport.h"

namespace {

using testing_support::Bytes;
using testing_support::LiveFrame;
using testing_support::LoadMapImage;
using testing_support::MapCell;
using testing_support::MapImage;
using testing_support::OpenFitGate;
using Points = std::vector<double>;

// The closed-form least-squares straight line through the points.
struct Line {
  double intercept;
  double slope;
  double At(double x) const { return intercept + slope * x; }
};
Line ClosedFormLine(const Points& x, const Points& y) {
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= static_cast<double>(x.size());
  my /= static_cast<double>(y.size());
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
  }
  const double slope = sxy / sxx;
  return Line{my - slope * mx, slope};
}

// ---- FitLine -------------------------------------------------------------------

struct LineCase {
  const char* name;
  Points x;
  Points y;
};

class FitLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FitLineTest, MatchesTheClosedFormLeastSquaresLine) {
  // Some positions lie outside the points of the cases, so the line is checked where it is
  // extended as well.
  const Points positions{-10, 0, 2.5, 10, 95};
  Points results;
  TVXPar_template3DMap::FitLine(GetParam().x, GetParam().y, results, positions);
  const Line line = ClosedFormLine(GetParam().x, GetParam().y);
  ASSERT_EQ(results.size(), positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // The tolerance grows with the expected value, and the 1 keeps it above zero where the line
    // crosses zero.
    EXPECT_NEAR(results[i], line.At(positions[i]), 1e-6 * (1 + std::fabs(line.At(positions[i])))) << positions[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Points, FitLineTest,
    ::testing::Values(LineCase{"TwoPoints", {10, 15}, {2.0, 3.5}},
                      LineCase{"TwoPointsFalling", {500, 1000}, {20.0, 4.0}},
                      LineCase{"CollinearRow", {10, 15, 20, 25, 30, 35, 40, 45}, {1, 2, 3, 4, 5, 6, 7, 8}},
                      LineCase{"Scattered", {10, 15, 20, 25, 30, 35, 40, 45}, {1.2, 1.9, 3.4, 3.8, 5.3, 5.9, 7.4, 7.7}},
                      LineCase{"Flat", {500, 1500, 2500}, {3.3, 3.3, 3.3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitLineEdgeTest, TwoPointsLineGoesThroughBoth) {
  Points results;
  TVXPar_template3DMap::FitLine({10, 15}, {2.0, 3.5}, results, {10, 15});
  EXPECT_NEAR(results[0], 2.0, 1e-9);
  EXPECT_NEAR(results[1], 3.5, 1e-9);
}

TEST(FitLineEdgeTest, OnePointGivesAHorizontalLine) {
  // The five old entries must be replaced by three, one for each position.
  Points results{7, 7, 7, 7, 7};
  TVXPar_template3DMap::FitLine({1000}, {4.2}, results, {0, 500, 1000});
  EXPECT_EQ(results, (Points{4.2, 4.2, 4.2}));
}

TEST(FitLineEdgeTest, NoPointsLeaveTheResultsAsTheyWere) {
  Points results{1, 2};
  // Without points the results are not even resized: two entries remain for three positions.
  TVXPar_template3DMap::FitLine({}, {}, results, {0, 1, 2});
  EXPECT_EQ(results, (Points{1, 2}));
}

TEST(FitLineEdgeTest, PointsAtOneXStillGiveFiniteResults) {
  Points results;
  // All X are equal, so the slope has no defined value and the closed formula cannot serve as the
  // reference. The test asks for finite numbers and for the mean (1 + 2 + 3) / 3 = 2 at that X.
  TVXPar_template3DMap::FitLine({20, 20, 20}, {1, 2, 3}, results, {20, 25});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(std::isfinite(results[0]));
  EXPECT_TRUE(std::isfinite(results[1]));
  EXPECT_NEAR(results[0], 2.0, 1e-6);  // through the mean at that X
}

TEST(FitLineEdgeTest, EvaluatePolynomialIsAStraightLine) {
  // The line is 1.5 + 0.25 x, so X = 4 gives 2.5; the nines would show in the result if further
  // parameters were used.
  const std::vector<double> parameters{1.5, 0.25, 9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_DOUBLE_EQ(TVXPar_template3DMap::EvaluatePolynomial(4.0, parameters), 2.5);
  EXPECT_DOUBLE_EQ(TVXPar_template3DMap::EvaluatePolynomial(0.0, parameters), 1.5);
}

// ---- FitMap ----------------------------------------------------------------------

// A small map: 10 columns at X = 0..9, 3 rows at Y = 0, 10, 20; factor 0.1.
class FitMapTest : public ::testing::Test {
 protected:
  FitMapTest() {
    map.SetFactor(0.1);
    map.SetStepX(1.0);
    map.SetStepY(10.0);
    map.SetMinMax(0.0, 25.5);
  }
  // Loads a complete cell image and decodes it. This does not begin a pass, so a test calls
  // OpenFitGate or SetLiveChunk(0) beforehand.
  void Collect(const std::vector<MapCell>& cells) {
    LoadMapImage(map, MapImage(map, cells));
    map.RefreshChangedFlag();
    map.DecodeRaw();
  }
  // Cells are numbered row by row with ten to a row, so column 0 of row 1 is cell 10.
  double Fitted(int column, int row) const { return map.GetFittedValue(static_cast<unsigned>(column + row * 10)); }
  // A row of filled cells on y = a + b x at the given columns.
  static std::vector<MapCell> RowOnLine(int row, std::vector<int> columns, double a, double b) {
    std::vector<MapCell> cells;
    for (int c : columns) cells.push_back({c, row, a + b * c});
    return cells;
  }
  TVXPar_template3DMap map{4, 10, 3};
};

TEST_F(FitMapTest, NothingIsFittedWhileDisabledOrBeforeTwoPasses) {
  const auto cells = RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 1.0, 0.5);
  // These two passes begin while fitting is disabled and do not count towards the two it needs.
  map.SetLiveChunk(0);
  map.SetLiveChunk(0);
  Collect(cells);  // fitting not enabled
  EXPECT_FALSE(map.IsFitDone());
  map.SetEnabledFromStatus(0, 1);  // the controller reports it disabled: counter B restarts
  map.SetEnabledFromStatus(1, 1);
  // The slope changes between 0.5 and 0.6 from one image to the next, so a missing fit cannot be
  // put down to unchanged cells.
  Collect(RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 1.0, 0.6));
  EXPECT_FALSE(map.IsFitDone());
  map.SetLiveChunk(0);
  Collect(RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 1.0, 0.5));
  EXPECT_FALSE(map.IsFitDone());  // one pass since it was enabled
  EXPECT_EQ(Fitted(9, 0), 0.0);
  map.SetLiveChunk(0);
  Collect(RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 1.0, 0.6));
  EXPECT_TRUE(map.IsFitDone());
}

TEST_F(FitMapTest, ARowWithEightPointsGetsItsLineAndTheColumnsCarryIt) {
  OpenFitGate(map);
  // Eight filled cells are enough for a row line, which also covers the empty columns: 1.0 + 0.5 x
  // 4 = 3.0 and 1.0 + 0.5 x 9 = 5.5.
  Collect(RowOnLine(1, {0, 1, 2, 3, 5, 6, 7, 8}, 1.0, 0.5));
  ASSERT_TRUE(map.IsFitDone());
  for (int c = 0; c < 10; ++c) {
    EXPECT_NEAR(Fitted(c, 1), 1.0 + 0.5 * c, 1e-6) << c;  // also the unfilled columns 4 and 9
    // rows 0 and 2 come from columns with one row-fitted point: horizontal lines
    EXPECT_NEAR(Fitted(c, 0), 1.0 + 0.5 * c, 1e-6) << c;
    EXPECT_NEAR(Fitted(c, 2), 1.0 + 0.5 * c, 1e-6) << c;
  }
}

TEST_F(FitMapTest, ARowWithSevenPointsGetsNoLine) {
  OpenFitGate(map);
  // One point short of a row line. The fit still runs, but columns 4, 8 and 9 have no point at all
  // and stay 0.
  Collect(RowOnLine(1, {0, 1, 2, 3, 5, 6, 7}, 1.0, 0.5));
  ASSERT_TRUE(map.IsFitDone());
  // each filled cell is the one point of its column; the others have none
  for (int c : {0, 1, 2, 3, 5, 6, 7}) EXPECT_NEAR(Fitted(c, 2), 1.0 + 0.5 * c, 1e-6) << c;
  for (int c : {4, 8, 9}) {
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Fitted(c, r), 0.0) << c << "," << r;
  }
}

TEST_F(FitMapTest, AColumnLineRunsThroughFilledCellsOfOtherRows) {
  OpenFitGate(map);
  // Column lines run over Y: from 2.0 at Y = 0 to 6.0 at Y = 20 gives 4.0 at Y = 10. Column 3 has
  // no point and stays 0.
  Collect({{4, 0, 2.0}, {4, 2, 6.0}});
  EXPECT_NEAR(Fitted(4, 0), 2.0, 1e-6);
  EXPECT_NEAR(Fitted(4, 1), 4.0, 1e-6);
  EXPECT_NEAR(Fitted(4, 2), 6.0, 1e-6);
  EXPECT_EQ(Fitted(3, 1), 0.0);
}

TEST_F(FitMapTest, AColumnWithOnePointTakesItsValueEverywhere) {
  OpenFitGate(map);
  Collect({{3, 1, 1.7}});
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(Fitted(3, r), 1.7, 1e-9) << r;
}

TEST_F(FitMapTest, ALineRisingAboveTheRangeIsHeldAtItsTop) {
  // The range is set before the fit, which limits the values it stores: 0.5 + 0.2 x 8 = 2.1 is
  // held at 2.0.
  map.SetMinMax(0.0, 2.0);
  OpenFitGate(map);
  Collect(RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 0.5, 0.2));  // 0.5 .. 1.9, then 2.1, 2.3
  EXPECT_NEAR(Fitted(7, 0), 1.9, 1e-6);
  EXPECT_EQ(Fitted(8, 0), 2.0);
  EXPECT_EQ(Fitted(9, 0), 2.0);
}

TEST_F(FitMapTest, ALineFallingBelowTheRangeIsHeldAtItsBottom) {
  map.SetMinMax(1.0, 25.5);
  OpenFitGate(map);
  // The line is X - 1, so columns 0 and 1 would get -1 and 0 and are held at 1.0, while column 5
  // keeps its 4.0.
  Collect(RowOnLine(0, {2, 3, 4, 5, 6, 7, 8, 9}, -1.0, 1.0));  // 1 .. 8; -1 and 0 at X = 0 and 1
  EXPECT_EQ(Fitted(0, 0), 1.0);
  EXPECT_EQ(Fitted(1, 0), 1.0);
  EXPECT_NEAR(Fitted(5, 0), 4.0, 1e-6);
}

TEST_F(FitMapTest, OnlyTheFirstDecodeOfAPassFits) {
  OpenFitGate(map);
  Collect(RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 1.0, 0.5));
  ASSERT_TRUE(map.IsFitDone());
  // a chunk later in the same pass changes the cells but not the layers
  LiveFrame(map, 1, {200, 200, 200, 200}, 0x0F);
  map.DecodeRaw();
  EXPECT_DOUBLE_EQ(map.GetCellValue(4), 20.0);
  EXPECT_NEAR(Fitted(4, 0), 3.0, 1e-6);
  // the next pass begins: chunk 0 clears fit done and the layers follow the cells
  LiveFrame(map, 0, {10, 15, 20, 25}, 0x0F);
  map.DecodeRaw();
  EXPECT_TRUE(map.IsFitDone());
  EXPECT_GT(Fitted(4, 0), 3.5);
}

TEST_F(FitMapTest, DisablingFittingClearsFitDoneAndTheLayersStay) {
  OpenFitGate(map);
  Collect(RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 1.0, 0.5));
  map.SetEnabledFromStatus(0, 1);
  // Chunk 1 does not begin a pass, so fit done is cleared by the disabling. The old line still
  // reads 1.0 + 0.5 x 9 = 5.5.
  map.SetLiveChunk(1);
  map.DecodeRaw();
  EXPECT_FALSE(map.IsFitDone());
  EXPECT_NEAR(Fitted(9, 0), 5.5, 1e-6);
}

TEST_F(FitMapTest, ClearCellsEmptiesTheFittedLayerAndNeedsTwoNewPasses) {
  OpenFitGate(map);
  Collect(RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 1.0, 0.5));
  map.ClearCells();
  EXPECT_FALSE(map.IsFitDone());
  EXPECT_EQ(Fitted(9, 0), 0.0);
  EXPECT_FALSE(map.IsCellFilled(0));
  // One pass after clearing is not enough, because clearing restarts the count of passes.
  map.SetLiveChunk(0);
  Collect(RowOnLine(0, {0, 1, 2, 3, 4, 5, 6, 7}, 2.0, 0.5));
  EXPECT_FALSE(map.IsFitDone());
}

// ---- the gap layer ------------------------------------------------------------------

struct GapCase {
  const char* name;
  std::vector<MapCell> cells;  // row 0
  // Pairs up with gap_values by index; a column not listed here must have no gap value.
  std::vector<int> gap_columns;
  std::vector<double> gap_values;
};

class GapLayerTest : public FitMapTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapLayerTest, ShortGapsBetweenFilledCellsGetTheStraightLine) {
  OpenFitGate(map);
  Collect(GetParam().cells);
  for (int c = 0; c < 10; ++c) {
    // Looks for column c in the expected list; k ends at the list's size when c is not in it.
    std::size_t k = 0;
    while (k < GetParam().gap_columns.size() && GetParam().gap_columns[k] != c) ++k;
    if (k < GetParam().gap_columns.size()) {
      EXPECT_TRUE(map.HasGapValue(static_cast<unsigned>(c))) << c;
      EXPECT_NEAR(map.GetGapValue(static_cast<unsigned>(c)), GetParam().gap_values[k], 1e-9) << c;
    } else {
      EXPECT_FALSE(map.HasGapValue(static_cast<unsigned>(c))) << c;
      // A missing gap value reads as 0.0, so HasGapValue is what tells it from a real zero.
      EXPECT_EQ(map.GetGapValue(static_cast<unsigned>(c)), 0.0) << c;
    }
  }
}

// A gap is one or two empty cells with a filled cell on both sides. From 1.0 in column 2 to 4.0 in
// column 5 the step is 1.0, giving 2.0 and 3.0. Three empty cells are too many, and cells at the
// ends of a row lack one side. The falling gap uses just its neighbours: (5.0 + 1.0) / 2 = 3.0.
INSTANTIATE_TEST_SUITE_P(Rows, GapLayerTest,
                         ::testing::Values(GapCase{"OneCellGapIsTheMean", {{2, 0, 1.0}, {4, 0, 3.0}}, {3}, {2.0}},
                                           GapCase{"TwoCellGap", {{2, 0, 1.0}, {5, 0, 4.0}}, {3, 4}, {2.0, 3.0}},
                                           GapCase{"ThreeCellsAreNoGap", {{2, 0, 1.0}, {6, 0, 4.0}}, {}, {}},
                                           GapCase{"OneSideOnly", {{2, 0, 1.0}}, {}, {}},
                                           GapCase{"AtTheRowsEnds", {{1, 0, 1.0}, {8, 0, 2.0}}, {}, {}},
                                           GapCase{"FallingGap", {{0, 0, 4.0}, {1, 0, 5.0}, {3, 0, 1.0}}, {2}, {3.0}},
                                           GapCase{
                                               "FilledCellsHaveNone", {{0, 0, 1.0}, {1, 0, 2.0}, {2, 0, 3.0}}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FitMapTest, AGapDoesNotReachIntoTheRowAbove) {
  OpenFitGate(map);
  // These are cells 9 and 11, so cell 10 lies between them by number, but cell 9 belongs to the
  // row before.
  Collect({{9, 0, 1.0}, {1, 1, 3.0}});
  EXPECT_FALSE(map.HasGapValue(10));  // column 0 of row 1
}

// ---- the petrol map at full size ----------------------------------------------------

TEST(FullMapFitTest, EveryRowAndColumnIsFittedWithinTheRange) {
  TVXPar_template3DMap map(4, 19, 12);
  map.SetFactor(0.1);
  map.SetOriginX(10.0);
  map.SetStepX(5.0);
  map.SetOriginY(500.0);
  map.SetStepY(500.0);
  map.SetMinMax(0.0, 25.5);
  std::vector<MapCell> cells;
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 19; ++c) {
      // Each row keeps 12 or 13 of its 19 cells, enough for the eight a row line needs, and each
      // column keeps 8 of 12.
      if ((c + r) % 3 == 0) continue;  // a third of the cells missing
      // The largest sum, 1.0 + 12.6 + 14.3 = 27.9, wraps to 2.9, so the cells stay inside the
      // range but do not lie on one plane.
      cells.push_back({c, r, std::fmod(1.0 + 0.7 * c + 1.3 * r, 25.0)});
    }
  }
  OpenFitGate(map);
  LoadMapImage(map, MapImage(map, cells));
  map.DecodeRaw();
  ASSERT_TRUE(map.IsFitDone());
  // 19 x 12 = 228 cells. The cells follow no single line, so the test checks the range and not
  // exact values.
  for (unsigned n = 0; n < 228; ++n) {
    ASSERT_GE(map.GetFittedValue(n), 0.0) << n;
    ASSERT_LE(map.GetFittedValue(n), 25.5) << n;
  }
}

}  // namespace
