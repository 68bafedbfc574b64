#pragma once

#include <QRectF>
#include <vector>

namespace charts {

// A box moved (not resized) so that it lies inside `bounds`; a box larger
// than the bounds keeps its left or top edge on theirs.
QRectF MovedInside(const QRectF& box, const QRectF& bounds);

// The labels along one axis, as boxes in the axis' order. Each box is first
// moved inside `bounds`; then every n-th label is kept, starting with the
// first, for the smallest n at which no two kept boxes come closer than
// `gap` pixels. A projected axis may run in any direction, so only the boxes
// decide, never the axis' length. Returns the kept indices; `boxes` then
// hold the moved boxes.
std::vector<int> ThinAxisLabels(std::vector<QRectF>& boxes, const QRectF& bounds, double gap);

}  // namespace charts
