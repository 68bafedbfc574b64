#pragma once

#include <vector>

#include "core/foundation/EditableMap.h"
#include "core/foundation/NotifyEventList.h"

// The editable map of correction grids whose cells hold a percentage: each
// column has a reference value, and each cell's result is that reference
// corrected by the cell's value in percent. Adds a keyboard cursor with a
// rectangular selection between an anchor and the cursor, and raise and lower
// that shrink the step so the first selected cell that would run past the
// value range stops exactly at it.
class TEditableMap_v2 : public TEditableMap {
 public:
  TEditableMap_v2();
  ~TEditableMap_v2() override;

  // The base operation, then one reference value per column.
  void SetResolutionX(double min, double max, unsigned count) override;
  unsigned AddPoint(TEditableMapPoint* point) override;

  // One value per column; throws "error! TEditableMap_v2@SetReferencePoints"
  // for another count.
  void SetReferencePoints(const std::vector<double>& values);
  void RecalculateResults();
  double GetResult(unsigned index) const;
  double GetResultAt(double x, double z) const;

  void SetCursor(int column, int row);
  void SetCursorAt(double x, double z);
  double GetCursorX() const;
  double GetCursorZ() const;
  int GetCursorColumn() const { return cursor_column_; }
  int GetCursorRow() const { return cursor_row_; }
  void CursorPrevColumn();
  void CursorNextColumn();
  void CursorPrevRow();
  void CursorNextRow();
  // While on, cursor moves keep the anchor where the mode was entered.
  void BeginRangeSelection() { range_selection_ = true; }
  void EndRangeSelection() { range_selection_ = false; }
  void UpdateSelection();

  void RaiseSelected(double delta) override;
  void LowerSelected(double delta) override;

  TNotifyEventList OnResultsChanged;

 private:
  const TEditableMapPoint* CursorPoint() const;

  int cursor_column_ = 0;
  int cursor_row_ = 0;
  int anchor_column_ = 0;
  int anchor_row_ = 0;
  bool range_selection_ = false;
  std::vector<double> reference_;
  std::vector<double> results_;
};
