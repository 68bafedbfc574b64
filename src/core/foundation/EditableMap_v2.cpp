/*
 * Derives a result for each cell as its column's reference value plus the cell's percentage of it,
 * and moves a cursor whose position drives the selection. A values event from the base map
 * triggers RecalculateResults, which then sends OnResultsChanged. Setting reference values
 * recalculates too, so the grid must be filled by then. Cursor moves end in UpdateSelection, while
 * raise and lower choose a step before handing over to the base.
 */
#include "core/foundation/EditableMap_v2.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The largest step a capped raise or lower takes.
constexpr double kMaxCappedStep = 99999.0;

}  // namespace

TEditableMap_v2::TEditableMap_v2() {
  // An argument-less subscriber runs after the sender closures, so those
  // still see the old results.
  OnValuesChanged.AddSimpleEvent(TSimpleEvent(this, &TEditableMap_v2::RecalculateResults));
}

TEditableMap_v2::~TEditableMap_v2() {
  OnValuesChanged.RemoveSimpleEvent(TSimpleEvent(this, &TEditableMap_v2::RecalculateResults));
}

void TEditableMap_v2::SetResolutionX(double min, double max, unsigned count) {
  // The base call comes first because it throws once points exist, which leaves reference_
  // unchanged.
  TEditableMap::SetResolutionX(min, max, count);
  reference_.resize(count, 0.0);
}

unsigned TEditableMap_v2::AddPoint(TEditableMapPoint* point) {
  // Grows together with the base's point list, so both share one index; the result stays 0 until
  // the next recalculation.
  results_.push_back(0.0);
  return TEditableMap::AddPoint(point);
}

void TEditableMap_v2::SetReferencePoints(const std::vector<double>& values) {
  if (values.size() != GetResolutionX()) throw std::runtime_error("error! TEditableMap_v2@SetReferencePoints");
  reference_ = values;
  RecalculateResults();
}

void TEditableMap_v2::RecalculateResults() {
  const unsigned columns = GetResolutionX();
  const unsigned rows = GetResolutionZ();
  for (unsigned row = 0; row < rows; ++row) {
    for (unsigned column = 0; column < columns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row) * columns + column;
      const long double reference = reference_.at(column);
      const long double value = PointAt(index)->GetValue();
      // The percentage and the correction in extended precision, the sum
      // rounded once, as the results have always been computed.
      const long double correction = reference * (value * static_cast<long double>(0.01));
      // A reference of 200 with a cell value of 5 gives 200 + 10 = 210.
      results_.at(index) = static_cast<double>(reference + correction);
    }
  }
  OnResultsChanged.Notify(nullptr);
}

double TEditableMap_v2::GetResult(unsigned index) const {
  return results_.at(index);
}

double TEditableMap_v2::GetResultAt(double x, double z) const {
  return results_.at(FindNearestPoint(x, z)->GetIndex());
}

void TEditableMap_v2::SetCursor(int column, int row) {
  cursor_column_ = column;
  cursor_row_ = row;
  UpdateSelection();
}

void TEditableMap_v2::SetCursorAt(double x, double z) {
  const TEditableMapPoint* p = FindNearestPoint(x, z);
  SetCursor(p->GetColumn(), p->GetRow());
}

const TEditableMapPoint* TEditableMap_v2::CursorPoint() const {
  const long long index = static_cast<long long>(cursor_row_) * GetResolutionX() + cursor_column_;
  if (index < 0) throw std::out_of_range("TEditableMap_v2: cursor outside the map");
  return PointAt(static_cast<std::size_t>(index));
}

double TEditableMap_v2::GetCursorX() const {
  return CursorPoint()->GetX();
}
double TEditableMap_v2::GetCursorZ() const {
  return CursorPoint()->GetZ();
}

void TEditableMap_v2::CursorPrevColumn() {
  if (cursor_column_ <= 0) return;
  --cursor_column_;
  UpdateSelection();
}

void TEditableMap_v2::CursorNextColumn() {
  // In unsigned arithmetic a count of 0 minus 1 would wrap to a huge number; the signed type gives
  // -1, so the cursor stays put without columns.
  if (cursor_column_ >= static_cast<long long>(GetResolutionX()) - 1) return;
  ++cursor_column_;
  UpdateSelection();
}

void TEditableMap_v2::CursorPrevRow() {
  if (cursor_row_ <= 0) return;
  --cursor_row_;
  UpdateSelection();
}

void TEditableMap_v2::CursorNextRow() {
  if (cursor_row_ >= static_cast<long long>(GetResolutionZ()) - 1) return;
  ++cursor_row_;
  UpdateSelection();
}

void TEditableMap_v2::UpdateSelection() {
  if (!range_selection_) {
    anchor_column_ = cursor_column_;
    anchor_row_ = cursor_row_;
  }
  // SelectRange only adds cells and needs ordered corners, hence the clearing here and the min and
  // max below: anchor (4, 3) and cursor (2, 5) select columns 2 to 4, rows 3 to 5. Subscribers get
  // OnSelectionChanged twice, first with nothing selected.
  DeselectAll();
  SelectRange(std::min(anchor_column_, cursor_column_), std::min(anchor_row_, cursor_row_),
              std::max(anchor_column_, cursor_column_), std::max(anchor_row_, cursor_row_));
}

void TEditableMap_v2::RaiseSelected(double delta) {
  // Only the first selected cell that would pass the top shortens the step;
  // later ones are held at the top by the clamp.
  double step = delta;
  for (const TEditableMapPoint* p : GetSelectedPoints()) {
    if (p->GetValue() + delta > GetMaxY()) {
      // With a top of 100, a delta of 15 and cells at 90 and 98, the first sets a step of 10. Both
      // end at 100, and the soft edit of the neighbours also works from 10.
      step = std::min(kMaxCappedStep, GetMaxY() - p->GetValue());
      break;
    }
  }
  TEditableMap::RaiseSelected(step);
}

void TEditableMap_v2::LowerSelected(double delta) {
  double step = delta;
  for (const TEditableMapPoint* p : GetSelectedPoints()) {
    if (p->GetValue() - delta < GetMinY()) {
      // A cell at 3 with a bottom of 0 and a delta of 5 gives a step of 3.
      step = std::min(kMaxCappedStep, p->GetValue() - GetMinY());
      break;
    }
  }
  TEditableMap::LowerSelected(step);
}
