#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "core/foundation/NotifyEventList.h"
#include "core/foundation/ValueAsRead.h"

class TEditableMap;

// One cell of an editable map: its place in the grid, its X and Z axis
// coordinates and its value, held inside the map's value range. A point
// registers itself with its map when created; the map owns it from then on,
// so points are created with new and never deleted by their creator.
class TEditableMapPoint {
 public:
  explicit TEditableMapPoint(TEditableMap* map);
  virtual ~TEditableMapPoint() = default;
  TEditableMapPoint(const TEditableMapPoint&) = delete;
  TEditableMapPoint& operator=(const TEditableMapPoint&) = delete;

  unsigned GetIndex() const { return index_; }
  void GetCell(int& column, int& row) const {
    column = column_;
    row = row_;
  }
  int GetColumn() const { return column_; }
  int GetRow() const { return row_; }

  void SetX(double x);
  void SetZ(double z);
  double GetX() const { return x_; }
  double GetValue() const { return value_; }
  double GetZ() const { return z_; }

  // An edit of the point: holds the value inside the range and turns
  // anything strictly between −0.1 and 0.1 into 0. From then on the point's
  // value is its real one. No event.
  void SetValue(double value);
  // The value the controller holds: set as SetValue sets it, and kept as
  // given for GetRealValue until an edit reaches the point. No event.
  void Load(double value);
  // The value as loaded until an edit reaches the point, then the point's
  // value: the cell's number to show and to write back.
  double GetRealValue() const { return read_.Real(value_); }
  // A key step of the point by delta, up or down: a real value beyond the
  // range on the side the key moves to stays as it is, since holding it
  // inside the range would move it against the key; any other point moves
  // from its value as SetValue holds it. No event.
  void StepUp(double delta);
  void StepDown(double delta);
  // Moves the point by delta along with an edit of other points. A real
  // value beyond the range moves from where it is, held inside the map's
  // held range, and stays the value to write: the edit of a neighbour must
  // not pull it to the range's edge. No event.
  void Carry(double delta);

  void Select() { selected_ = true; }
  void Deselect() { selected_ = false; }
  bool IsSelected() const { return selected_; }

  TNotifyEventList OnXChanged;
  TNotifyEventList OnZChanged;

 private:
  TEditableMap* map_;
  unsigned index_ = 0;
  int column_ = 0;
  int row_ = 0;
  bool selected_ = false;
  double x_ = 0.0;
  double value_ = 0.0;
  double z_ = 0.0;
  double max_y_ = 0.0;
  double min_y_ = 0.0;
  TValueAsRead read_;
};

// A grid of cells in columns (X axis) and rows (Z axis), each holding a value
// (Y axis): selection of rectangles, edits of the selected values, a soft
// raise and lower that also moves nearby unselected cells, the nearest cell to
// any position, the border and outline of the selection, and change events.
// Cell (column, row) is point row × X resolution + column.
class TEditableMap {
 public:
  TEditableMap() = default;
  virtual ~TEditableMap();
  TEditableMap(const TEditableMap&) = delete;
  TEditableMap& operator=(const TEditableMap&) = delete;

  // Fixed once the first point exists; changing them later throws. Of the
  // ranges only the value range is kept: the axes take their values from the
  // points' coordinates.
  virtual void SetResolutionX(double min, double max, unsigned count);
  virtual void SetResolutionZ(double min, double max, unsigned count);
  virtual void SetResolutionY(double min, double max);
  unsigned GetResolutionX() const { return resolution_x_; }
  double GetMaxY() const { return max_y_; }
  double GetMinY() const { return min_y_; }
  // The values the owner of the cells can hold, wider than the value range:
  // a cell held beyond the value range that an edit carries along stays
  // inside them. Unbounded until set; may change while points exist.
  void SetHeldRange(double min, double max);
  double GetMinHeld() const { return min_held_; }
  double GetMaxHeld() const { return max_held_; }

  // Takes ownership of the point (called by its constructor) and returns its index.
  virtual unsigned AddPoint(TEditableMapPoint* point);

  std::vector<TEditableMapPoint*> GetPoints() const;
  std::vector<TEditableMapPoint*> GetSelectedPoints() const;

  void SelectRange(int column1, int row1, int column2, int row2);
  void DeselectAll();
  void SetValueOfSelected(double value);
  void AddToSelected(double delta);
  void SubtractFromSelected(double delta);
  // The soft edit: the selection moves by delta, unselected cells within two
  // cells of the selection's border by a weight falling with the distance.
  virtual void RaiseSelected(double delta);
  virtual void LowerSelected(double delta);

  double GetValueAt(double x, double z) const;
  double GetValueByIndex(unsigned index) const;
  TEditableMapPoint* FindPoint(double x, double z) const;
  TEditableMapPoint* GetPoint(int column, int row) const;
  // The square of cells around the point at (x, z); empty when no point is there.
  std::vector<TEditableMapPoint*> GetPointsAround(double x, double z, int radius) const;
  // The cell corner nearest to (x, z); std::out_of_range on a map without points.
  TEditableMapPoint* FindNearestPoint(double x, double z) const;
  std::vector<TEditableMapPoint*> GetSelectionBorder() const;
  std::vector<TEditableMapPoint*> GetSelectionOutline() const;
  double GetMaxX();
  double GetMaxZ();

  void NotifyAll();

  TNotifyEventList OnSelectionChanged;
  TNotifyEventList OnValuesChanged;
  TNotifyEventList OnMapChanged;

 protected:
  unsigned GetResolutionZ() const { return resolution_z_; }
  TEditableMapPoint* PointAt(std::size_t index) const { return points_.at(index).get(); }

 private:
  void SoftEdit(double delta, double sign);
  void InvalidateAxisMaximum() { axis_maximum_stale_ = true; }
  void RebuildAxisValues();
  void RecalculateAxisMaximum();

  // The X and Z ranges are the owner's business; only the value range is used.
  double min_y_ = 0.0;
  double max_y_ = 999999.0;
  double min_held_ = -std::numeric_limits<double>::infinity();
  double max_held_ = std::numeric_limits<double>::infinity();
  unsigned resolution_x_ = 0;
  unsigned resolution_z_ = 0;
  std::vector<std::unique_ptr<TEditableMapPoint>> points_;
  double axis_maximum_x_ = 0.0;
  double axis_maximum_z_ = 0.0;
  bool axis_maximum_stale_ = true;
  std::vector<double> axis_x_;
  std::vector<double> axis_z_;
};
