/*
 * Fits the labels of an axis into an area by shifting their boxes inside it and then leaving
 * labels out at regular intervals until the rest stand apart.
 */
#include "ui/charts/AxisLabelLayout.h"

#include <algorithm>

namespace charts {

namespace {

// Whether two label boxes come closer than `gap` (touching boxes with no
// gap count as apart when the gap is 0).
bool LabelBoxesCrowd(const QRectF& a, const QRectF& b, double gap) {
  // Each box grows by half the gap on every side: with a gap of 4, boxes 3 pixels apart overlap by
  // 1.
  const double half = gap / 2.0;
  return a.adjusted(-half, -half, half, half).intersects(b.adjusted(-half, -half, half, half));
}

}  // namespace

QRectF MovedInside(const QRectF& box, const QRectF& bounds) {
  QRectF moved = box;
  if (moved.right() > bounds.right()) moved.moveRight(bounds.right());
  if (moved.left() < bounds.left()) moved.moveLeft(bounds.left());
  if (moved.bottom() > bounds.bottom()) moved.moveBottom(bounds.bottom());
  if (moved.top() < bounds.top()) moved.moveTop(bounds.top());
  return moved;
}

std::vector<int> ThinAxisLabels(std::vector<QRectF>& boxes, const QRectF& bounds, double gap) {
  for (QRectF& box : boxes) box = MovedInside(box, bounds);
  const int count = static_cast<int>(boxes.size());
  std::vector<int> kept;
  // At a step of count only the first label is left, so a result is certain; no labels give an
  // empty list.
  for (int step = 1; step <= std::max(count, 1); ++step) {
    kept.clear();
    bool apart = true;
    for (int i = 0; i < count && apart; i += step) {
      // Compares with every kept box, since shifting can pile several up at one edge.
      for (int earlier : kept) {
        if (LabelBoxesCrowd(boxes[static_cast<std::size_t>(earlier)], boxes[static_cast<std::size_t>(i)], gap)) {
          apart = false;
          break;
        }
      }
      kept.push_back(i);
    }
    if (apart) return kept;
  }
  return kept;
}

}  // namespace charts
