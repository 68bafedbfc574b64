// Labels along a projected axis: every n-th is kept when neighbours would
// touch, the smallest such n, starting with the first, in whatever direction
// the axis runs; a label over the chart's edge is moved inside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRectF>
#include <vector>

#include "ui/charts/AxisLabelLayout.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const QRectF kAxisLabelBounds(0.0, 0.0, 400.0, 300.0);

// Boxes of `size` whose top left corners step by `step` from `first`.
std::vector<QRectF> AxisLabelRow(QPointF first, QPointF step, QSizeF size, int count) {
  std::vector<QRectF> boxes;
  for (int i = 0; i < count; ++i) boxes.emplace_back(first + i * step, size);
  return boxes;
}

struct ThinningCase {
  const char* name;
  QPointF step;
  QSizeF size;
  double gap;
  std::vector<int> kept;
};

TEST(AxisLabelLayoutTest, KeepsEveryNthLabelForTheSmallestNThatLeavesTheGap) {
  // Six labels from (10, 10); by hand: kept boxes i and i + n lie n × step
  // apart and must be at least width (or height) + gap apart.
  const ThinningCase cases[] = {
      // 30 apart, 20 wide, gap 2: 30 ≥ 22, all stay.
      {"roomy", {30.0, 0.0}, {20.0, 10.0}, 2.0, {0, 1, 2, 3, 4, 5}},
      // 15 apart: 15 < 22, 30 ≥ 22: every second.
      {"every second", {15.0, 0.0}, {20.0, 10.0}, 2.0, {0, 2, 4}},
      // 8 apart: 16 < 22, 24 ≥ 22: every third.
      {"every third", {8.0, 0.0}, {20.0, 10.0}, 2.0, {0, 3}},
      // Exactly width + gap apart still counts as apart.
      {"just apart", {22.0, 0.0}, {20.0, 10.0}, 2.0, {0, 1, 2, 3, 4, 5}},
      // An axis seen running down the chart: the heights decide.
      {"vertical", {0.0, 7.0}, {40.0, 12.0}, 2.0, {0, 2, 4}},
      // A slant: two steps (24 across, 10 down) still overlap both ways,
      // three (36 across) clear the width.
      {"slanted", {12.0, 5.0}, {30.0, 12.0}, 0.0, {0, 3}},
      // Every box on one spot: only the first is left.
      {"one spot", {0.0, 0.0}, {20.0, 10.0}, 2.0, {0}},
  };
  for (const ThinningCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QRectF> boxes = AxisLabelRow({10.0, 10.0}, c.step, c.size, 6);
    EXPECT_THAT(charts::ThinAxisLabels(boxes, kAxisLabelBounds, c.gap), ElementsAreArray(c.kept));
  }
}

TEST(AxisLabelLayoutTest, NoLabelsGiveNoneAndOneLabelIsAlwaysKept) {
  std::vector<QRectF> none;
  EXPECT_TRUE(charts::ThinAxisLabels(none, kAxisLabelBounds, 2.0).empty());
  std::vector<QRectF> one{QRectF(10.0, 10.0, 20.0, 10.0)};
  EXPECT_THAT(charts::ThinAxisLabels(one, kAxisLabelBounds, 2.0), ElementsAre(0));
}

TEST(AxisLabelLayoutTest, LabelsOverTheEdgeAreMovedInsideBeforeTheyAreThinned) {
  // The last two hang over the right edge (400): moved to 380 … 400 they
  // would lie on one another, so every second label is kept.
  std::vector<QRectF> boxes{QRectF(300.0, 10.0, 20.0, 10.0), QRectF(340.0, 10.0, 20.0, 10.0),
                            QRectF(385.0, 10.0, 20.0, 10.0), QRectF(395.0, 10.0, 20.0, 10.0)};
  EXPECT_THAT(charts::ThinAxisLabels(boxes, kAxisLabelBounds, 2.0), ElementsAre(0, 2));
  EXPECT_EQ(boxes[2], QRectF(380.0, 10.0, 20.0, 10.0));
  EXPECT_EQ(boxes[3], QRectF(380.0, 10.0, 20.0, 10.0));
  EXPECT_EQ(boxes[0], QRectF(300.0, 10.0, 20.0, 10.0));
}

TEST(AxisLabelLayoutTest, ABoxIsMovedNotResizedIntoTheBounds) {
  const QRectF bounds(0.0, 0.0, 100.0, 50.0);
  EXPECT_EQ(charts::MovedInside(QRectF(-5.0, 45.0, 20.0, 10.0), bounds), QRectF(0.0, 40.0, 20.0, 10.0));
  EXPECT_EQ(charts::MovedInside(QRectF(90.0, -3.0, 20.0, 10.0), bounds), QRectF(80.0, 0.0, 20.0, 10.0));
  EXPECT_EQ(charts::MovedInside(QRectF(30.0, 20.0, 20.0, 10.0), bounds), QRectF(30.0, 20.0, 20.0, 10.0));
  // Wider than the bounds: its left edge on theirs.
  EXPECT_EQ(charts::MovedInside(QRectF(40.0, 20.0, 150.0, 10.0), bounds), QRectF(0.0, 20.0, 150.0, 10.0));
}

}  // namespace
