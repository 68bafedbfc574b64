// The built-in calibration curves of the gas injectors: which codes have
// one, the points at the places the injector makers' tables give, the curves
// that share points, and independent results. Expected points are the
// tables' decimals.
#include <gtest/gtest.h>

#include <vector>

#include "core/injectors/CharakterystykiKalibracyjneWtryskiwaczy.h"

namespace {

using Curves = TCharakterystykiKalibracyjneWtryskiwaczy;
using Points = std::vector<double>;

// The list holds the gaps between 11 and 34 (12, 14, 16, 17, 20 and 27), the neighbours 10 and 35,
// and the lowest int, written as a subtraction because 2147483648 does not fit an int. An unknown
// code must give empty vectors, not throw.
TEST(CalibrationCurves, CodesWithoutACurveGiveNothing) {
  const Curves curves;
  for (int code : {-1, 0, 2, 10, 12, 14, 16, 17, 20, 27, 35, 255, -2147483647 - 1}) {
    EXPECT_FALSE(curves.IsDefined(code)) << code;
    EXPECT_TRUE(curves.GetX(code).empty()) << code;
    EXPECT_TRUE(curves.GetY(code).empty()) << code;
  }
}

TEST(CalibrationCurves, EveryDefinedCurveRunsFromZeroToTwentyFivePointFive) {
  const Curves curves;
  const struct {
    int code;
    std::size_t points;
  } cases[] = {{11, 9}, {13, 7}, {15, 7}, {18, 8}, {19, 6}, {21, 6}, {22, 8}, {23, 7}, {24, 8},
               {25, 5}, {26, 9}, {28, 7}, {29, 8}, {30, 7}, {31, 8}, {32, 8}, {33, 8}, {34, 8}};
  for (const auto& c : cases) {
    // The asserts end the test before front(), back() and the loops touch a missing or short
    // curve; front() on an empty vector is undefined.
    ASSERT_TRUE(curves.IsDefined(c.code)) << c.code;
    const Points x = curves.GetX(c.code);
    const Points y = curves.GetY(c.code);
    ASSERT_EQ(x.size(), c.points) << c.code;
    ASSERT_EQ(y.size(), c.points) << c.code;
    EXPECT_EQ(x.front(), 0.0) << c.code;
    EXPECT_EQ(x.back(), 25.5) << c.code;
    // Strictly rising: two points at the same x fail as well.
    for (std::size_t i = 1; i < x.size(); ++i) EXPECT_LT(x[i - 1], x[i]) << c.code << " point " << i;
    for (double multiplier : y) {
      // Both bounds are reached: 0.97 is the last multiplier of code 18 and 1.70 the first of code
      // 24, so a wider table has to move them.
      EXPECT_GE(multiplier, 0.97) << c.code;
      EXPECT_LE(multiplier, 1.70) << c.code;
    }
  }
}

// Whole curves of the ends of the range and a few in between.
TEST(CalibrationCurves, PointsAsTheTablesGiveThem) {
  const Curves curves;
  const struct {
    int code;
    Points x, y;
  } cases[] = {
      {11, {0.0, 2.4, 3.2, 4.8, 5.9, 8.2, 10.6, 15.0, 25.5}, {1.11, 1.11, 1.12, 1.18, 1.19, 1.19, 1.15, 1.09, 1.06}},
      {18, {0.0, 2.1, 4.0, 5.3, 7.9, 10.5, 14.6, 25.5}, {1.12, 1.12, 1.15, 1.15, 1.12, 1.07, 0.99, 0.97}},
      {24, {0.0, 2.9, 3.2, 4.2, 5.5, 8.2, 13.6, 25.5}, {1.70, 1.70, 1.65, 1.43, 1.30, 1.22, 1.20, 1.19}},
      {25, {0.0, 2.9, 5.2, 10.1, 25.5}, {1.35, 1.35, 1.25, 1.16, 1.13}},
      {29, {0.0, 2.9, 4.8, 6.3, 8.0, 10.2, 13.2, 25.5}, {1.35, 1.35, 1.43, 1.44, 1.43, 1.39, 1.29, 1.27}},
      {33, {0.0, 3.2, 4.3, 6.4, 8.5, 10.6, 14.2, 25.5}, {1.48, 1.49, 1.46, 1.40, 1.29, 1.23, 1.11, 1.11}},
      {34, {0.0, 2.8, 3.7, 5.5, 7.3, 9.1, 11.2, 25.5}, {1.30, 1.30, 1.31, 1.29, 1.25, 1.19, 0.99, 0.99}},
  };
  for (const auto& c : cases) {
    // Compares doubles exactly, so a curve must hold the very values these decimals convert to; a
    // point worked out by arithmetic may differ in its last bit and fail.
    EXPECT_EQ(curves.GetX(c.code), c.x) << c.code;
    EXPECT_EQ(curves.GetY(c.code), c.y) << c.code;
  }
  // Single points of the other curves.
  const struct {
    int code;
    std::size_t index;
    double x, y;
  } points[] = {{13, 2, 5.2, 1.21},  {15, 1, 3.2, 1.30},  {19, 1, 5.5, 1.35},  {21, 4, 12.6, 1.21}, {22, 2, 3.9, 1.16},
                {23, 5, 13.5, 1.09}, {26, 7, 14.9, 1.15}, {28, 5, 14.3, 1.14}, {31, 6, 14.2, 1.11}, {32, 3, 6.4, 1.31}};
  for (const auto& p : points) {
    // The index counts from 0: {13, 2, 5.2, 1.21} is the third point of code 13. at() throws when
    // a curve is too short, where [] would read past its end.
    EXPECT_EQ(curves.GetX(p.code).at(p.index), p.x) << p.code;
    EXPECT_EQ(curves.GetY(p.code).at(p.index), p.y) << p.code;
  }
  // All but type 33 start flat.
  for (int code : {11, 13, 15, 18, 19, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32, 34}) {
    const Points y = curves.GetY(code);
    // Type 33 is left out because it climbs at once, from 1.48 to 1.49.
    EXPECT_EQ(y[0], y[1]) << code;
  }
}

TEST(CalibrationCurves, SharedPointsAndIndependentResults) {
  const Curves curves;
  EXPECT_EQ(curves.GetX(30), curves.GetX(23));
  EXPECT_EQ(curves.GetY(30), curves.GetY(23));
  EXPECT_EQ(curves.GetX(31), curves.GetX(32));
  EXPECT_EQ(curves.GetX(32), curves.GetX(33));
  // Equality of two pairs carries over to the third, but inequality does not, so all three pairs
  // are compared.
  EXPECT_NE(curves.GetY(31), curves.GetY(32));
  EXPECT_NE(curves.GetY(32), curves.GetY(33));
  EXPECT_NE(curves.GetY(31), curves.GetY(33));

  Points first = curves.GetY(24);
  const Points second = curves.GetY(24);
  // Altering one result must touch neither the copy taken before nor one fetched afterwards: that
  // still starts at 1.70 and has 8 points, though this vector now has 9.
  first[0] = 9.9;
  first.push_back(1.0);
  EXPECT_EQ(second.front(), 1.70);
  EXPECT_EQ(curves.GetY(24).front(), 1.70);
  EXPECT_EQ(curves.GetY(24).size(), 8u);
}

}  // namespace
