/*
 * Keeps a grid of numeric cells that can be selected, edited, looked up by position and
 * soft-edited around a selection. Each point registers itself with the map in its constructor and
 * takes its index, column, row and value limits from it, so the resolutions and the value range
 * must be set first. Later SetX and SetZ calls notify the map, which rebuilds the sorted axis
 * values that the nearest-cell lookup searches. Edits of the selection run through the points' own
 * methods, which hold values inside the range and send no event; the map notifies after the batch.
 */
#include "core/foundation/EditableMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// Two cells with coordinates closer than this are on the same axis value.
constexpr double kCoordinateTolerance = 0.001;
// Values strictly inside ±this are stored as 0.
constexpr double kZeroBand = 0.1;
// The soft edit reaches two cells beyond the selection's border; its weight
// falls to 0 at the farthest corner of that square, (2, 2) away.
constexpr int kSoftEditRadius = 2;
constexpr int kSoftEditReach = 2 * kSoftEditRadius * kSoftEditRadius;

int SquaredCellDistance(const TEditableMapPoint* a, const TEditableMapPoint* b) {
  const int dc = a->GetColumn() - b->GetColumn();
  const int dr = a->GetRow() - b->GetRow();
  return dc * dc + dr * dr;
}

// The index of the first axis value strictly greater than v, minus 1; the
// last index when none is greater. Never below 0: a position before the first
// axis value belongs to the first cell.
int CellBefore(const std::vector<double>& axis, double v) {
  // On the axis 0, 10, 20 the value 10 gives 1, 25 gives 2, and -5 gives -1, which becomes 0. An
  // empty axis also ends at 0.
  const auto first_greater = std::upper_bound(axis.begin(), axis.end(), v);
  const auto index = static_cast<int>(first_greater - axis.begin()) - 1;
  return std::max(index, 0);
}

}  // namespace

// ------------------------------------------------------------ TEditableMapPoint

TEditableMapPoint::TEditableMapPoint(TEditableMap* map) : map_(map) {
  const unsigned columns = map_->GetResolutionX();
  // The map takes ownership here and subscribes to both coordinate events while x_ and z_ are
  // still 0; the index it returns fixes the cell's place.
  index_ = map_->AddPoint(this);
  // A map whose columns were never set has its points in one row.
  row_ = columns == 0 ? 0 : static_cast<int>(index_ / columns);
  // With 3 columns, index 7 gives row 2 and column 7 - 2 * 3 = 1.
  column_ = static_cast<int>(index_ - static_cast<unsigned>(row_) * columns);
  // These copies stay in step with the map, since SetResolutionY throws once a point exists.
  max_y_ = map_->GetMaxY();
  min_y_ = map_->GetMinY();
}

void TEditableMapPoint::SetX(double x) {
  x_ = x;
  OnXChanged.Notify(nullptr);
}

void TEditableMapPoint::SetZ(double z) {
  z_ = z;
  OnZChanged.Notify(nullptr);
}

void TEditableMapPoint::SetValue(double value) {
  if (value >= max_y_) value = max_y_;
  if (!(value > min_y_)) value = min_y_;  // also a value that is not a number
  if (value > -kZeroBand && value < kZeroBand) value = 0.0;
  value_ = value;
  read_.Edit();
}

void TEditableMapPoint::Load(double value) {
  SetValue(value);
  // Must follow SetValue, whose Edit call would otherwise discard the loaded number. With a top of
  // 100, loading 120 leaves value_ at 100 and GetRealValue at 120.
  read_ = TValueAsRead(value, value_);
}

void TEditableMapPoint::StepUp(double delta) {
  // A cell loaded as 120 under a top of 100 has value_ 100; a step up from there would lower its
  // real value to 100, so it is left alone, while StepDown(1) gives 99.
  if (GetRealValue() > max_y_) return;
  SetValue(value_ + delta);
}

void TEditableMapPoint::StepDown(double delta) {
  if (GetRealValue() < min_y_) return;
  SetValue(value_ - delta);
}

void TEditableMapPoint::Carry(double delta) {
  const double real = GetRealValue();
  // value_ is already held inside the range and would hide the excess, so the real value is
  // tested. A real 120 over a top of 100 carried by -5 is loaded as 115, with value_ still 100.
  if (real < min_y_ || real > max_y_) {
    // Held at the edge, it keeps its own value moved by delta, as if the
    // controller held that: so never more than the controller can hold.
    Load(std::clamp(real + delta, map_->GetMinHeld(), map_->GetMaxHeld()));
  } else {
    SetValue(value_ + delta);
  }
}

// ----------------------------------------------------------------- TEditableMap

TEditableMap::~TEditableMap() = default;

void TEditableMap::SetResolutionX(double /*min*/, double /*max*/, unsigned count) {
  // Existing points have computed their row and column from this count, and lookups index points_
  // with it, so it cannot change under them.
  if (!points_.empty()) {
    throw std::runtime_error(
        "error! TEditableMap@SetResolutionX. You have points on map - you can't change resolution now");
  }
  resolution_x_ = count;
}

void TEditableMap::SetResolutionZ(double /*min*/, double /*max*/, unsigned count) {
  if (!points_.empty()) {
    throw std::runtime_error(
        "error! TEditableMap@SetResolutionZ. You have points on map - you can't change resolution now");
  }
  resolution_z_ = count;
}

void TEditableMap::SetResolutionY(double min, double max) {
  if (!points_.empty()) {
    throw std::runtime_error(
        "error! TEditableMap@SetResolutionY. You have points on map - you can't change resolution now");
  }
  min_y_ = min;
  max_y_ = max;
}

void TEditableMap::SetHeldRange(double min, double max) {
  // Needs no guard against existing points, because Carry reads these limits from the map at each
  // call. The minimum must not exceed the maximum, as std::clamp requires.
  min_held_ = min;
  max_held_ = max;
}

unsigned TEditableMap::AddPoint(TEditableMapPoint* point) {
  points_.emplace_back(point);
  // A coordinate change only marks the maxima for a later recalculation, but rebuilds the axis
  // lists at once by walking all points.
  const TSimpleEvent invalidate(this, &TEditableMap::InvalidateAxisMaximum);
  const TSimpleEvent rebuild(this, &TEditableMap::RebuildAxisValues);
  point->OnXChanged.AddSimpleEvent(invalidate);
  point->OnXChanged.AddSimpleEvent(rebuild);
  point->OnZChanged.AddSimpleEvent(invalidate);
  point->OnZChanged.AddSimpleEvent(rebuild);
  return static_cast<unsigned>(points_.size() - 1);
}

std::vector<TEditableMapPoint*> TEditableMap::GetPoints() const {
  std::vector<TEditableMapPoint*> points;
  points.reserve(points_.size());
  for (const auto& p : points_) points.push_back(p.get());
  return points;
}

std::vector<TEditableMapPoint*> TEditableMap::GetSelectedPoints() const {
  std::vector<TEditableMapPoint*> selected;
  for (const auto& p : points_) {
    if (p->IsSelected()) selected.push_back(p.get());
  }
  return selected;
}

void TEditableMap::SelectRange(int column1, int row1, int column2, int row2) {
  for (const auto& p : points_) {
    // The bounds are inclusive and must be in ascending order: with column1 above column2 nothing
    // matches. Cells selected before stay selected, so a fresh selection needs DeselectAll first.
    if (column1 <= p->GetColumn() && p->GetColumn() <= column2 && row1 <= p->GetRow() && p->GetRow() <= row2) {
      p->Select();
    }
  }
  OnSelectionChanged.Notify(nullptr);
}

void TEditableMap::DeselectAll() {
  for (const auto& p : points_) p->Deselect();
  OnSelectionChanged.Notify(nullptr);
}

void TEditableMap::SetValueOfSelected(double value) {
  for (const auto& p : points_) {
    if (p->IsSelected()) p->SetValue(value);
  }
  OnValuesChanged.Notify(nullptr);
}

void TEditableMap::AddToSelected(double delta) {
  for (const auto& p : points_) {
    if (p->IsSelected()) p->StepUp(delta);
  }
  OnValuesChanged.Notify(nullptr);
}

void TEditableMap::SubtractFromSelected(double delta) {
  for (const auto& p : points_) {
    if (p->IsSelected()) p->StepDown(delta);
  }
  OnValuesChanged.Notify(nullptr);
}

void TEditableMap::RaiseSelected(double delta) {
  // AddToSelected already sends OnValuesChanged, before the neighbours have moved; the second
  // notification after SoftEdit lets subscribers see those too.
  AddToSelected(delta);
  SoftEdit(delta, +1.0);
  OnValuesChanged.Notify(nullptr);
}

void TEditableMap::LowerSelected(double delta) {
  SubtractFromSelected(delta);
  SoftEdit(delta, -1.0);
  OnValuesChanged.Notify(nullptr);
}

void TEditableMap::SoftEdit(double delta, double sign) {
  // Each unselected cell near the border, in the order first met, with its
  // squared distance to the nearest border cell. Cells inside the selection
  // do not count: only the border of the bounding rectangle does.
  std::vector<std::pair<TEditableMapPoint*, int>> reached;
  // Collecting first and moving afterwards gives each neighbour a single move, however many border
  // cells reach it.
  for (TEditableMapPoint* border : GetSelectionBorder()) {
    for (TEditableMapPoint* q : GetPointsAround(border->GetX(), border->GetZ(), kSoftEditRadius)) {
      if (q->IsSelected()) continue;
      const int e = SquaredCellDistance(border, q);
      const auto known = std::find_if(reached.begin(), reached.end(), [q](const auto& r) { return r.first == q; });
      if (known == reached.end()) {
        reached.emplace_back(q, e);
      } else {
        known->second = std::min(known->second, e);
      }
    }
  }
  // The weight is 1 - e / 8: for a delta of 8, squared distance 1 moves a cell by 7, 4 by 4 and 8
  // by 0. Carry, unlike SetValue, does not pull a loaded number beyond the range to its edge.
  for (const auto& [q, e] : reached) q->Carry(sign * (delta - delta * e / kSoftEditReach));
}

double TEditableMap::GetValueAt(double x, double z) const {
  return FindNearestPoint(x, z)->GetValue();
}

double TEditableMap::GetValueByIndex(unsigned index) const {
  return points_.at(index)->GetValue();
}

TEditableMapPoint* TEditableMap::FindPoint(double x, double z) const {
  for (const auto& p : points_) {
    if (std::fabs(p->GetX() - x) <= kCoordinateTolerance && std::fabs(p->GetZ() - z) <= kCoordinateTolerance) {
      return p.get();
    }
  }
  return nullptr;
}

TEditableMapPoint* TEditableMap::GetPoint(int column, int row) const {
  if (column < 0 || row < 0 || column >= static_cast<long long>(resolution_x_) ||
      row >= static_cast<long long>(resolution_z_)) {
    return nullptr;
  }
  const std::size_t index = static_cast<std::size_t>(row) * resolution_x_ + static_cast<std::size_t>(column);
  // The resolution may promise more cells than have been added; at() then throws
  // std::out_of_range.
  return points_.at(index).get();
}

std::vector<TEditableMapPoint*> TEditableMap::GetPointsAround(double x, double z, int radius) const {
  std::vector<TEditableMapPoint*> around;
  const TEditableMapPoint* centre = FindPoint(x, z);
  if (!centre) return around;
  const int c = centre->GetColumn();
  const int w = centre->GetRow();
  // The centre is included, and GetPoint returns null outside the grid, which clips the square: on
  // a large map radius 2 gives 25 cells in the middle and 9 in a corner.
  for (int column = c - radius; column <= c + radius; ++column) {
    for (int row = w - radius; row <= w + radius; ++row) {
      if (TEditableMapPoint* p = GetPoint(column, row)) around.push_back(p);
    }
  }
  return around;
}

TEditableMapPoint* TEditableMap::FindNearestPoint(double x, double z) const {
  // Positions on the axes serve as column and row numbers, so coordinates must rise along both and
  // be shared by the whole column or row.
  const int column = CellBefore(axis_x_, x);
  const int row = CellBefore(axis_z_, z);
  const std::size_t base = static_cast<std::size_t>(row) * resolution_x_ + static_cast<std::size_t>(column);
  // The four corners of the cell; the first must exist, the others may not.
  TEditableMapPoint* best = points_.at(base).get();
  double best_d = std::numeric_limits<double>::infinity();
  // In the last of several columns base + 1 is the first cell of the next row. It cannot win,
  // because base + resolution_x_ lies in that same row and nearer in x.
  for (const std::size_t index : {base, base + 1, base + resolution_x_, base + resolution_x_ + 1}) {
    if (index >= points_.size()) continue;
    TEditableMapPoint* p = points_[index].get();
    const double dx = p->GetX() - x;
    const double dz = p->GetZ() - z;
    const double d = dx * dx + dz * dz;
    // The strict comparison keeps the earlier index on a tie. If x or z is not a number, no
    // comparison succeeds and the base cell stays.
    if (d < best_d) {
      best_d = d;
      best = p;
    }
  }
  return best;
}

std::vector<TEditableMapPoint*> TEditableMap::GetSelectionBorder() const {
  const std::vector<TEditableMapPoint*> selected = GetSelectedPoints();
  int min_column = static_cast<int>(resolution_x_);
  int max_column = -1;
  int min_row = static_cast<int>(resolution_z_);
  int max_row = -1;
  for (const TEditableMapPoint* p : selected) {
    min_column = std::min(min_column, p->GetColumn());
    max_column = std::max(max_column, p->GetColumn());
    min_row = std::min(min_row, p->GetRow());
    max_row = std::max(max_row, p->GetRow());
  }
  std::vector<TEditableMapPoint*> border;
  for (TEditableMapPoint* p : selected) {
    if (p->GetColumn() == min_column || p->GetColumn() == max_column || p->GetRow() == min_row ||
        p->GetRow() == max_row) {
      border.push_back(p);
    }
  }
  return border;
}

std::vector<TEditableMapPoint*> TEditableMap::GetSelectionOutline() const {
  std::vector<TEditableMapPoint*> remaining = GetSelectionBorder();
  std::vector<TEditableMapPoint*> outline;
  if (remaining.empty()) return outline;
  outline.reserve(remaining.size());
  // Starts at the border cell with the lowest index. A 3 by 3 block at (0, 0) is walked down the
  // first column, along the last row and up the last column, and ends at (1, 0).
  TEditableMapPoint* current = remaining.front();
  const std::size_t n = remaining.size();
  for (std::size_t step = 0; step < n; ++step) {
    outline.push_back(current);
    remaining.erase(std::find(remaining.begin(), remaining.end(), current));
    // The nearest remaining border cell; among equally near ones the last in
    // index order, which makes the walk go round the border.
    TEditableMapPoint* next = current;
    int best = std::numeric_limits<int>::max();
    for (TEditableMapPoint* p : remaining) {
      const int d = SquaredCellDistance(current, p);
      if (d <= best) {
        best = d;
        next = p;
      }
    }
    current = next;
  }
  return outline;
}

double TEditableMap::GetMaxX() {
  if (axis_maximum_stale_) {
    axis_maximum_stale_ = false;
    RecalculateAxisMaximum();
  }
  return axis_maximum_x_;
}

double TEditableMap::GetMaxZ() {
  if (axis_maximum_stale_) {
    axis_maximum_stale_ = false;
    RecalculateAxisMaximum();
  }
  return axis_maximum_z_;
}

void TEditableMap::RecalculateAxisMaximum() {
  // Starting at 0 means that an axis with only negative coordinates, or a map without points,
  // reports 0.
  axis_maximum_x_ = 0.0;
  axis_maximum_z_ = 0.0;
  for (const auto& p : points_) {
    if (p->GetX() > axis_maximum_x_) axis_maximum_x_ = p->GetX();
    if (p->GetZ() > axis_maximum_z_) axis_maximum_z_ = p->GetZ();
  }
}

void TEditableMap::RebuildAxisValues() {
  axis_x_.clear();
  axis_z_.clear();
  const auto add_distinct = [](std::vector<double>& axis, double v) {
    // The first value met stands for those within the tolerance: 1.0 followed by 1.0005 leaves one
    // entry, so rounding differences do not add a column.
    const bool known =
        std::any_of(axis.begin(), axis.end(), [v](double a) { return std::fabs(a - v) <= kCoordinateTolerance; });
    if (!known) axis.push_back(v);
  };
  // Points whose coordinates are not yet set count as 0, so the lists describe the grid only after
  // every point has been placed.
  for (const auto& p : points_) {
    add_distinct(axis_x_, p->GetX());
    add_distinct(axis_z_, p->GetZ());
  }
  // CellBefore uses a binary search, which needs ascending order.
  std::sort(axis_x_.begin(), axis_x_.end());
  std::sort(axis_z_.begin(), axis_z_.end());
}

void TEditableMap::NotifyAll() {
  OnSelectionChanged.Notify(nullptr);
  OnValuesChanged.Notify(nullptr);
  OnMapChanged.Notify(nullptr);
}
