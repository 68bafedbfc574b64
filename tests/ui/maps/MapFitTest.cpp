// The fit of a collected map: a least-squares fit from fixed start values
// (a cubic for the map chart), sampled every 0.1 ms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ui/maps/MapFit.h"

namespace {

constexpr double kStep = 0.1;
constexpr int kCubic = 3;

class MapFitTest : public ::testing::Test {
 protected:
  std::vector<double> sampleX_ = std::vector<double>(256, -1.0);
  std::vector<double> sampleY_ = std::vector<double>(256, -1.0);
};

TEST_F(MapFitTest, PointsOnACubicGiveThatCubic) {
  // y = 5 + 2x + 0.5x² − 0.01x³, worked out by hand at x = 1 … 8.
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> y = {7.49, 10.92, 15.23, 20.36, 26.25, 32.84, 40.07, 47.88};
  maps::FitAndSample(x, y, kStep, kCubic, sampleX_, sampleY_);
  ASSERT_EQ(sampleX_.size(), 254u);  // 0.0 … 25.3 ms
  EXPECT_NEAR(sampleX_.back(), 25.3, 1e-9);
  EXPECT_NEAR(sampleY_[0], 5.0, 1e-6);
  EXPECT_NEAR(sampleY_[100], 65.0, 1e-6);   // x = 10: 5 + 20 + 50 − 10
  EXPECT_NEAR(sampleY_[200], 165.0, 1e-5);  // x = 20: 5 + 40 + 200 − 80
}

// The degree travels with each fit: a straight-line fit leaves the next
// cubic fit a cubic.
TEST_F(MapFitTest, EachFitHasItsOwnDegree) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> y = {7.49, 10.92, 15.23, 20.36, 26.25, 32.84, 40.07, 47.88};
  std::vector<double> lineX;
  std::vector<double> lineY;
  maps::FitAndSample({1, 2, 3, 4}, {5, 7, 9, 11}, kStep, 1, lineX, lineY);
  ASSERT_EQ(lineY.size(), 254u);
  EXPECT_NEAR(lineY[0], 3.0, 1e-6);
  EXPECT_NEAR(lineY[100], 23.0, 1e-6);  // 3 + 2x at x = 10
  maps::FitAndSample(x, y, kStep, kCubic, sampleX_, sampleY_);
  EXPECT_NEAR(sampleY_[200], 165.0, 1e-5);
  // Four parameters, the first two used by a degree of 1.
  const std::vector<double> p = {1.0, 2.0, 3.0, 4.0};
  EXPECT_DOUBLE_EQ(maps::WartoscWielomianu(2.0, p, 1), 5.0);
  EXPECT_DOUBLE_EQ(maps::WartoscWielomianu(2.0, p, kCubic), 1.0 + 4.0 + 12.0 + 32.0);
}

TEST_F(MapFitTest, TooFewPointsKeepTheStartValues) {
  // Three points for four parameters: the minimiser does not run; the
  // curve is 0.01 + 18x − x² + 0.013x³.
  maps::FitAndSample({1, 2, 3}, {10, 20, 30}, kStep, kCubic, sampleX_, sampleY_);
  ASSERT_EQ(sampleY_.size(), 254u);
  EXPECT_NEAR(sampleY_[20], 0.01 + 36 - 4 + 0.104, 1e-9);
  EXPECT_NEAR(sampleY_[0], 0.01, 1e-12);
}

TEST_F(MapFitTest, AnArithmeticFaultGivesTheLineThroughTheFirstAndLastPoint) {
  // The point that cannot be computed makes the fit fail; the line runs
  // through the first and the last point as stored: p1 = 40, p0 = −30.
  const double bad = std::numeric_limits<double>::quiet_NaN();
  maps::FitAndSample({1, 3, 5, 2}, {10, 30, bad, 50}, kStep, kCubic, sampleX_, sampleY_);
  ASSERT_EQ(sampleY_.size(), 254u);
  EXPECT_NEAR(sampleY_[10], 10.0, 1e-9);
  EXPECT_NEAR(sampleY_[20], 50.0, 1e-9);
  EXPECT_NEAR(sampleY_[0], -30.0, 1e-9);
}

TEST_F(MapFitTest, ALineAtOneXIsLevel) {
  const double bad = std::numeric_limits<double>::quiet_NaN();
  maps::FitAndSample({4, 4, 4, 4}, {12, bad, 13, 14}, kStep, kCubic, sampleX_, sampleY_);
  for (double value : sampleY_) ASSERT_DOUBLE_EQ(value, 12.0);
}

TEST_F(MapFitTest, NoPointsLeaveTheSamplesAsTheyWere) {
  maps::FitAndSample({}, {}, kStep, kCubic, sampleX_, sampleY_);
  EXPECT_EQ(sampleX_.size(), 256u);
  EXPECT_EQ(sampleY_[7], -1.0);
}

}  // namespace
