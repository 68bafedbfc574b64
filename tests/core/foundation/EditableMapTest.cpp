/*
 * Pins how an editable map stores, finds, selects and changes the points of a grid, and which of
 * its three event lists fire. Where a full grid is needed, FillGrid sets the resolutions before it
 * creates points, because the first point locks them. A point has two numbers: the value shown,
 * held within the Y range, and the real value, which keeps what was loaded until an edit reaches
 * the point. Plain edits change the selected cells alone, while raise and lower also spread to
 * neighbours with a falling weight. Tables of cases run through one shared body per suite.
 */
#include "core/foundation/EditableMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/EditableMapGrid.h"

namespace {

using testing_support::FillGrid;
using Cell = std::pair<int, int>;  // (column, row)

// Turns pointers into (column, row) pairs and keeps their order, so the tests can compare both the
// content of a result and its sequence.
std::vector<Cell> Cells(const std::vector<TEditableMapPoint*>& points) {
  std::vector<Cell> cells;
  for (const TEditableMapPoint* p : points) cells.emplace_back(p->GetColumn(), p->GetRow());
  return cells;
}

// Counts the firings of the map's three lists, in order.
struct ListProbe {
  // The events registered here hold the address of this probe, and nothing in it takes them back.
  // The map must not fire them once the probe is gone, and a copy of the probe would record
  // nothing.
  explicit ListProbe(TEditableMap& map) {
    map.OnSelectionChanged.AddNotifyEvent(TNotifyEvent(this, &ListProbe::Selection));
    map.OnValuesChanged.AddNotifyEvent(TNotifyEvent(this, &ListProbe::Values));
    map.OnMapChanged.AddNotifyEvent(TNotifyEvent(this, &ListProbe::Map));
  }
  void Selection(void*) { trace += 's'; }
  void Values(void*) { trace += 'v'; }
  void Map(void*) { trace += 'm'; }
  std::string trace;
};

// -------------------------------------------------------------- point values

struct ValueCase {
  double min_y, max_y, request, stored;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << "[" << c.min_y << ", " << c.max_y << "] " << c.request << " -> " << c.stored;
}

class PointValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(PointValue, IsHeldInTheRangeWithAZeroBand) {
  const ValueCase& c = GetParam();
  TEditableMap map;
  // Every point starts at the lower limit, so a request inside the range that was ignored would
  // read back as min_y.
  FillGrid(map, 1, 1, 1.0, c.min_y, c.max_y, c.min_y);
  TEditableMapPoint* p = map.GetPoint(0, 0);
  p->SetValue(c.request);
  EXPECT_DOUBLE_EQ(p->GetValue(), c.stored);
}

// The zero band is open at its ends: 0.05 becomes 0, but 0.1 and -0.1 stay. Requests beyond a
// limit stop at it, also where the range does not contain 0 (1.0 becomes 2.0 in [2, 50]), and NaN
// ends at the lower limit.
INSTANTIATE_TEST_SUITE_P(Cases, PointValue,
                         ::testing::Values(ValueCase{-50, 50, 0.05, 0.0}, ValueCase{-50, 50, -0.05, 0.0},
                                           ValueCase{-50, 50, -0.1, -0.1}, ValueCase{-50, 50, 0.1, 0.1},
                                           ValueCase{-50, 50, 12.5, 12.5}, ValueCase{-50, 50, 50.0, 50.0},
                                           ValueCase{-50, 50, 73.0, 50.0}, ValueCase{-50, 50, -50.0, -50.0},
                                           ValueCase{-50, 50, -51.0, -50.0}, ValueCase{2, 50, 1.0, 2.0},
                                           ValueCase{-50, 50, std::nan(""), -50.0}));

// A loaded point keeps the value it was loaded with, also beyond the range,
// until an edit reaches it; from then on its value is the real one, also
// when the edit ends where loading held it, at the range's edge. A step
// away from the range does not reach a point beyond it: held inside the
// range, it would move against the step.
struct RealCase {
  // Also used as the name of the test, so it must be unique within the suite and consist of
  // letters and digits.
  const char* label;
  double loaded;
  // Gets both the map and the point, so that a case can edit through the selection or set the
  // point directly.
  std::function<void(TEditableMap&, TEditableMapPoint&)> edit;
  double real;
};

void PrintTo(const RealCase& c, std::ostream* os) {
  *os << c.label;
}

class RealValue : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealValue, IsTheValueLoadedUntilAnEditReachesThePoint) {
  const RealCase& c = GetParam();
  TEditableMap map;
  FillGrid(map, 3, 1, 1.0, -50, 50, 0.0);
  TEditableMapPoint& point = *map.GetPoint(1, 0);
  // Has to follow FillGrid, whose SetValue counts as an edit. Loading afterwards makes the point
  // an unedited one again.
  point.Load(c.loaded);
  map.SelectRange(1, 0, 1, 0);
  c.edit(map, point);
  EXPECT_DOUBLE_EQ(point.GetRealValue(), c.real);
}

// The point is selected even in these cases, so they also show that selecting alone does not count
// as an edit.
const auto kNoEdit = [](TEditableMap&, TEditableMapPoint&) {};

// A step that does reach a point beyond the range starts from the edge it is held at, not from the
// loaded number: 79.73 is held at 50, and one step down gives 49.0, not 78.73. In the same way
// -53.08 stepped up gives -49.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealValue,
    ::testing::Values(
        RealCase{"BelowTheRangeNotEdited", -53.08, kNoEdit, -53.08},
        RealCase{"AboveTheRangeNotEdited", 79.73, kNoEdit, 79.73},
        // Raw 128 of the engine-speed map: shown as 0, written as read.
        RealCase{"InTheZeroBandNotEdited", 0.045, kNoEdit, 0.045},
        RealCase{"NotANumberIsTheEdge", std::nan(""), kNoEdit, -50.0},
        RealCase{"StepDownFromAbove", 79.73, [](TEditableMap& m, TEditableMapPoint&) { m.SubtractFromSelected(1.0); },
                 49.0},
        RealCase{"StepUpFromBelow", -53.08, [](TEditableMap& m, TEditableMapPoint&) { m.AddToSelected(1.0); }, -49.0},
        RealCase{"StepDownFromBelowLeavesIt", -53.08,
                 [](TEditableMap& m, TEditableMapPoint&) { m.SubtractFromSelected(1.0); }, -53.08},
        RealCase{"StepUpFromAboveLeavesIt", 79.73, [](TEditableMap& m, TEditableMapPoint&) { m.AddToSelected(1.0); },
                 79.73},
        RealCase{"StepDownEndingAtTheBottom", -49.5,
                 [](TEditableMap& m, TEditableMapPoint&) { m.SubtractFromSelected(1.0); }, -50.0},
        RealCase{"StepUpEndingAtTheTop", 49.5, [](TEditableMap& m, TEditableMapPoint&) { m.AddToSelected(1.0); }, 50.0},
        RealCase{"DownAndUpAgainToTheTop", 79.73,
                 [](TEditableMap& m, TEditableMapPoint&) {
                   // The first step takes 79.73 to 49 and makes that the real value. The second
                   // ends at 50, and the loaded 79.73 must not come back although the point is at
                   // the top edge again.
                   m.SubtractFromSelected(1.0);
                   m.AddToSelected(1.0);
                 },
                 50.0},
        RealCase{"SoftLowerFromBelowLeavesIt", -53.08,
                 [](TEditableMap& m, TEditableMapPoint&) { m.LowerSelected(1.0); }, -53.08},
        RealCase{"SoftRaiseFromAboveLeavesIt", 79.73, [](TEditableMap& m, TEditableMapPoint&) { m.RaiseSelected(1.0); },
                 79.73},
        RealCase{"SoftLowerEndingAtTheBottom", -49.5, [](TEditableMap& m, TEditableMapPoint&) { m.LowerSelected(1.0); },
                 -50.0},
        RealCase{"TheBottomGiven", -53.08, [](TEditableMap& m, TEditableMapPoint&) { m.SetValueOfSelected(-50.0); },
                 -50.0},
        RealCase{"BeyondTheBottomGiven", -53.08, [](TEditableMap&, TEditableMapPoint& p) { p.SetValue(-51.0); }, -50.0},
        RealCase{"InsideGiven", -53.08, [](TEditableMap&, TEditableMapPoint& p) { p.SetValue(-20.0); }, -20.0},
        RealCase{"LoadedAgainAfterAnEdit", -53.08,
                 [](TEditableMap&, TEditableMapPoint& p) {
                   // Loading discards the edit: the real value becomes -60 even though the range
                   // ends at -50.
                   p.SetValue(-20.0);
                   p.Load(-60.0);
                 },
                 -60.0}),
    [](const auto& info) { return std::string(info.param.label); });

// A cell beyond the range next to a soft raise or lower moves by its share
// from its own value, not from the edge it is held at, never past the held
// range; once back inside the range it is an ordinary cell. The selected
// cell (1, 1) of a 3 × 3 map at 0 moves by 8; its neighbour (2, 1) gets 7/8
// of that, (2, 2) 3/4.
struct CarryCase {
  const char* label;
  int column, row;
  double loaded;
  bool raise;
  // The value shown and the real value after the edit. They differ while the cell is still beyond
  // the range, and agree once it is back inside.
  double value, real;
  // Limits for the real value, wider than the Y range that limits the value shown. Cases that
  // leave them out run without a limit.
  double held_min = -std::numeric_limits<double>::infinity();
  double held_max = std::numeric_limits<double>::infinity();
};

void PrintTo(const CarryCase& c, std::ostream* os) {
  *os << c.label;
}

class NeighbourBeyondTheRange : public ::testing::TestWithParam<CarryCase> {};

TEST_P(NeighbourBeyondTheRange, MovesByItsShareFromItsOwnValue) {
  const CarryCase& c = GetParam();
  TEditableMap map;
  FillGrid(map, 3, 3, 1.0, -50, 50, 0.0);
  map.SetHeldRange(c.held_min, c.held_max);
  TEditableMapPoint& neighbour = *map.GetPoint(c.column, c.row);
  // This cell is never selected, so a change in it can come only from the spread of the edit on
  // (1, 1).
  neighbour.Load(c.loaded);
  map.SelectRange(1, 1, 1, 1);
  c.raise ? map.RaiseSelected(8.0) : map.LowerSelected(8.0);
  EXPECT_DOUBLE_EQ(neighbour.GetValue(), c.value);
  EXPECT_NEAR(neighbour.GetRealValue(), c.real, 1e-9);
  // The selected cell moves by the full amount, whatever its neighbour was loaded with.
  EXPECT_DOUBLE_EQ(map.GetPoint(1, 1)->GetRealValue(), c.raise ? 8.0 : -8.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeighbourBeyondTheRange,
    ::testing::Values(CarryCase{"BelowRaised", 2, 1, -88.24, true, -50.0, -81.24},
                      CarryCase{"BelowLowered", 2, 1, -88.24, false, -50.0, -95.24},
                      CarryCase{"AboveRaisedDiagonally", 2, 2, 79.73, true, 50.0, 85.73},
                      CarryCase{"AboveLoweredDiagonally", 2, 2, 79.73, false, 50.0, 73.73},
                      CarryCase{"BelowRaisedBackInside", 2, 1, -52.0, true, -45.0, -45.0},
                      CarryCase{"InsideRaised", 2, 1, -20.0, true, -13.0, -13.0},
                      CarryCase{"AboveRaisedToTheHeldTop", 2, 1, 98.48, true, 50.0, 100.0, -100.0, 100.0},
                      CarryCase{"AboveRaisedWithinTheHeldRange", 2, 1, 90.0, true, 50.0, 97.0, -100.0, 100.0},
                      CarryCase{"BelowLoweredToTheHeldBottom", 2, 2, -99.17, false, -50.0, -100.0, -100.0, 100.0}),
    [](const auto& info) { return std::string(info.param.label); });

// --------------------------------------------------------------- structure

TEST(EditableMapTest, PointsFillRowByRowWithTheColumnRunningFastest) {
  TEditableMap map;
  FillGrid(map, 4, 3, 500.0, -50, 50, 0);
  // With 4 columns, index 6 is 1 × 4 + 2, which is column 2 of row 1.
  const TEditableMapPoint* p = map.GetPoints()[6];
  EXPECT_EQ(p->GetIndex(), 6u);
  int column = -1, row = -1;
  p->GetCell(column, row);
  EXPECT_EQ(Cell(column, row), Cell(2, 1));
  EXPECT_EQ(map.GetPoint(2, 1), p);
  // A cell outside the grid gives null, on either side of either axis. An index past the end
  // throws instead: 12 is one beyond the last of the 4 × 3 points.
  EXPECT_EQ(map.GetPoint(-1, 0), nullptr);
  EXPECT_EQ(map.GetPoint(0, -1), nullptr);
  EXPECT_EQ(map.GetPoint(4, 0), nullptr);
  EXPECT_EQ(map.GetPoint(0, 3), nullptr);
  EXPECT_THROW(map.GetValueByIndex(12), std::out_of_range);
}

TEST(EditableMapTest, CellsInsideTheResolutionButNotYetCreatedAreOutOfRange) {
  TEditableMap map;
  map.SetResolutionX(0, 3, 4);
  map.SetResolutionZ(0, 2, 3);
  // Five of twelve points exist, with indices 0 to 4. Cell (0, 1) is index 4 and is found; (1, 2)
  // is index 9, inside the resolution but without a point, so it throws instead of returning null.
  for (int i = 0; i < 5; ++i) new TEditableMapPoint(&map);
  EXPECT_NE(map.GetPoint(0, 1), nullptr);
  EXPECT_THROW(map.GetPoint(1, 2), std::out_of_range);
}

struct ResolutionCase {
  const char* axis;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*change)(TEditableMap&);
  const char* message;
};

void PrintTo(const ResolutionCase& c, std::ostream* os) {
  *os << c.axis;
}

class ResolutionLocked : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionLocked, ThrowsOnceAPointExistsAndChangesNothing) {
  TEditableMap map;
  map.SetResolutionX(0, 1, 2);
  map.SetResolutionY(-5, 5);
  // One point is enough to lock the three axes, even though the X resolution leaves room for a
  // second.
  new TEditableMapPoint(&map);
  try {
    GetParam().change(map);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
  // The check must come before any assignment in the setters, or the refused 10 columns or the
  // range of -50 to 50 would show here.
  EXPECT_EQ(map.GetResolutionX(), 2u);
  EXPECT_DOUBLE_EQ(map.GetMinY(), -5.0);
  EXPECT_DOUBLE_EQ(map.GetMaxY(), 5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, ResolutionLocked,
    ::testing::Values(
        ResolutionCase{"X", [](TEditableMap& m) { m.SetResolutionX(0, 9, 10); },
                       "error! TEditableMap@SetResolutionX. You have points on map - you can't change resolution now"},
        ResolutionCase{"Z", [](TEditableMap& m) { m.SetResolutionZ(0, 9, 10); },
                       "error! TEditableMap@SetResolutionZ. You have points on map - you can't change resolution now"},
        ResolutionCase{"Y", [](TEditableMap& m) { m.SetResolutionY(-50, 50); },
                       "error! TEditableMap@SetResolutionY. You have points on map - you can't change resolution now"}),
    [](const auto& info) { return std::string(info.param.axis); });

TEST(EditableMapTest, AxisMaximaFollowTheCoordinatesAndNeverGoBelowZero) {
  TEditableMap map;
  FillGrid(map, 3, 2, 500.0, -50, 50, 0);
  EXPECT_DOUBLE_EQ(map.GetMaxX(), 2.0);
  EXPECT_DOUBLE_EQ(map.GetMaxZ(), 500.0);
  map.GetPoint(1, 1)->SetX(7.5);
  EXPECT_DOUBLE_EQ(map.GetMaxX(), 7.5);
  for (TEditableMapPoint* p : map.GetPoints()) {
    p->SetX(0.0);
    // The Z coordinates become -1 and -2, so their true maximum is -1, yet the map reports 0.
    p->SetZ(-p->GetRow() - 1.0);
  }
  EXPECT_DOUBLE_EQ(map.GetMaxX(), 0.0);
  EXPECT_DOUBLE_EQ(map.GetMaxZ(), 0.0);
}

struct FindCase {
  double x, z;
  bool found;
};

void PrintTo(const FindCase& c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.z << ")";
}

class FindPoint : public ::testing::TestWithParam<FindCase> {};

// The tolerance applies to each axis on its own: (-0.001, 500.001) is off by the full thousandth
// in both directions and is still found, although its straight distance of about 0.0014 is larger.
TEST_P(FindPoint, MatchesWithinOneThousandthInclusive) {
  TEditableMap map;
  FillGrid(map, 3, 2, 500.0, -50, 50, 0);
  const TEditableMapPoint* p = map.FindPoint(GetParam().x, GetParam().z);
  if (GetParam().found) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Cell(p->GetColumn(), p->GetRow()), Cell(0, 1));
  } else {
    EXPECT_EQ(p, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindPoint,
                         ::testing::Values(FindCase{0.0, 500.0, true}, FindCase{0.001, 500.0, true},
                                           FindCase{-0.001, 500.001, true}, FindCase{0.0011, 500.0, false},
                                           FindCase{0.0, 499.998, false}));

// ------------------------------------------------------- nearest and around

struct NearestCase {
  // Becomes the name of the test, so it may hold only letters and digits.
  const char* label;
  double x, z;
  Cell cell;
};

void PrintTo(const NearestCase& c, std::ostream* os) {
  *os << c.label;
}

class NearestPoint : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestPoint, IsTheNearestCornerOfTheCell) {
  // 4 columns at X 0 … 3, 3 rows at Z 0, 500, 1000.
  TEditableMap map;
  FillGrid(map, 4, 3, 500.0, -50, 50, 0);
  // Marks the expected cell, the others being 0, so GetValueAt below must read the same point that
  // FindNearestPoint returns.
  map.GetPoint(GetParam().cell.first, GetParam().cell.second)->SetValue(9.0);
  const TEditableMapPoint* p = map.FindNearestPoint(GetParam().x, GetParam().z);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Cell(p->GetColumn(), p->GetRow()), GetParam().cell);
  EXPECT_DOUBLE_EQ(map.GetValueAt(GetParam().x, GetParam().z), 9.0);
}

// Positions beyond the grid go to the closest edge cell: X 5.0 falls to column 3, and Z 480 still
// picks row 1 because 500 is nearer than 0. Exactly between corners, as at (1.5, 750), the lower
// column and row win.
INSTANTIATE_TEST_SUITE_P(Queries, NearestPoint,
                         ::testing::Values(NearestCase{"MiddleOfACellTakesItsLowerCorner", 1.5, 750.0, {1, 1}},
                                           NearestCase{"NearALowerCorner", 1.2, 560.0, {1, 1}},
                                           NearestCase{"NearAnUpperCorner", 2.9, 990.0, {3, 2}},
                                           NearestCase{"OnAPoint", 2.0, 500.0, {2, 1}},
                                           NearestCase{"RightOfTheLastColumn", 5.0, 480.0, {3, 1}},
                                           NearestCase{"AboveTheLastRow", 1.4, 1400.0, {1, 2}},
                                           NearestCase{"LeftOfTheFirstColumnOnALaterRow", -2.0, 600.0, {0, 1}},
                                           // Below and left of the axes: no cell lies there; the
                                           // nearest corner is still found.
                                           NearestCase{"LeftOfTheFirstColumnOnTheFirstRow", -2.0, 100.0, {0, 0}},
                                           NearestCase{"BelowTheFirstRow", 2.2, -300.0, {2, 0}},
                                           NearestCase{"BelowAndLeft", -4.0, -4000.0, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EditableMapTest, NearestPointOnAMapWithoutPointsIsOutOfRange) {
  TEditableMap map;
  // Unlike FindPoint, which answers null when nothing matches, this throws when there is no point
  // to choose from.
  EXPECT_THROW(map.FindNearestPoint(0.0, 0.0), std::out_of_range);
}

TEST(EditableMapTest, PointsAroundAreTheClippedSquareColumnByColumn) {
  TEditableMap map;
  FillGrid(map, 4, 3, 500.0, -50, 50, 0);
  // The distance counts cells, not coordinates, so 1 covers rows that lie 500 apart. The order is
  // column by column, unlike the row-by-row order of the indices.
  EXPECT_EQ(Cells(map.GetPointsAround(1.0, 500.0, 1)),
            (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
  // Around the corner cell (3, 0), column 4 and row -1 do not exist, which leaves 4 of the 9
  // cells.
  EXPECT_EQ(Cells(map.GetPointsAround(3.0, 0.0, 1)), (std::vector<Cell>{{2, 0}, {2, 1}, {3, 0}, {3, 1}}));
  EXPECT_EQ(Cells(map.GetPointsAround(0.0, 0.0, 0)), (std::vector<Cell>{{0, 0}}));
  // No point at the position: nothing around it.
  EXPECT_TRUE(map.GetPointsAround(1.5, 500.0, 1).empty());
  EXPECT_TRUE(map.GetPointsAround(1.0, 250.0, 2).empty());
}

// -------------------------------------------------------------- selection

TEST(EditableMapTest, SelectRangeAddsToTheSelectionAndAlwaysNotifies) {
  TEditableMap map;
  FillGrid(map, 5, 4, 500.0, -50, 50, 0);
  ListProbe probe(map);
  map.SelectRange(3, 1, 1, 2);  // columns reversed: nothing
  EXPECT_TRUE(map.GetSelectedPoints().empty());
  map.SelectRange(0, 0, 0, 0);
  // Cut down to the map, this is columns 0 to 1 of row 3. The cell selected before stays selected.
  map.SelectRange(-3, 3, 1, 9);
  EXPECT_EQ(Cells(map.GetSelectedPoints()), (std::vector<Cell>{{0, 0}, {0, 3}, {1, 3}}));
  map.DeselectAll();
  EXPECT_TRUE(map.GetSelectedPoints().empty());
  // Three SelectRange calls and one DeselectAll. The reversed range selects nothing but still
  // fires.
  EXPECT_EQ(probe.trace, "ssss");
}

TEST(EditableMapTest, BorderAndOutlineOfABlock) {
  TEditableMap map;
  FillGrid(map, 7, 7, 500.0, -50, 50, 0);
  EXPECT_TRUE(map.GetSelectionBorder().empty());
  EXPECT_TRUE(map.GetSelectionOutline().empty());
  map.SelectRange(2, 3, 4, 5);
  // The centre (3, 4) has selected cells on all sides and is left out. The border comes in index
  // order, row by row, and the outline below puts the same cells in walking order.
  EXPECT_EQ(Cells(map.GetSelectionBorder()),
            (std::vector<Cell>{{2, 3}, {3, 3}, {4, 3}, {2, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}}));
  // A walk round the border from its first cell; at the first step (1, 0)
  // and (0, 1) are equally near and the later one in index order wins.
  std::vector<Cell> relative;
  for (const Cell& c : Cells(map.GetSelectionOutline())) relative.emplace_back(c.first - 2, c.second - 3);
  EXPECT_EQ(relative, (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}}));
}

TEST(EditableMapTest, OutlineOfAnIrregularSelectionVisitsEachBorderCellOnce) {
  TEditableMap map;
  FillGrid(map, 8, 6, 500.0, -50, 50, 0);
  map.SelectRange(1, 1, 6, 1);
  map.SelectRange(1, 4, 2, 4);
  const std::vector<Cell> outline = Cells(map.GetSelectionOutline());
  // From the end of the long row at (6, 1) the walk jumps to the nearest cell not yet visited: (2,
  // 4) at squared distance 25 comes before (1, 4) at 34.
  EXPECT_EQ(outline, (std::vector<Cell>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {2, 4}, {1, 4}}));
}

// ------------------------------------------------------------------ edits

TEST(EditableMapTest, EditsOfTheSelectionClampAndNotifyOnce) {
  TEditableMap map;
  FillGrid(map, 3, 1, 500.0, -50, 50, 40.0);
  map.SelectRange(0, 0, 1, 0);
  ListProbe probe(map);
  // 40 + 15 would be 55 and is held at 50. The third cell is not selected and keeps its 40.
  map.AddToSelected(15.0);
  EXPECT_DOUBLE_EQ(map.GetValueByIndex(0), 50.0);
  EXPECT_DOUBLE_EQ(map.GetValueByIndex(2), 40.0) << "nothing spreads";
  // Starts from the held 50, not from 55: 50 - 49.95 leaves 0.05, which falls in the zero band.
  map.SubtractFromSelected(49.95);
  EXPECT_DOUBLE_EQ(map.GetValueByIndex(1), 0.0) << "inside the zero band";
  map.SetValueOfSelected(-80.0);
  EXPECT_DOUBLE_EQ(map.GetValueByIndex(0), -50.0);
  // One event per edit, not one per changed cell, although two cells are selected.
  EXPECT_EQ(probe.trace, "vvv");
  map.NotifyAll();
  // NotifyAll fires the three lists in the order selection, values, map.
  EXPECT_EQ(probe.trace, "vvvsvm");
}

// The soft edit on a 9 × 9 map of 10s with the middle cell (4, 4) selected:
// each cell by its offset from the middle.
struct SoftCase {
  const char* label;
  bool raise;
  // Indexed by absolute offsets, so one quarter of 5 × 5 numbers describes the whole 9 × 9 map and
  // requires the effect to be symmetric.
  double expected[5][5];  // [|dc|][|dr|]
};

void PrintTo(const SoftCase& c, std::ostream* os) {
  *os << c.label;
}

class SoftEdit : public ::testing::TestWithParam<SoftCase> {};

TEST_P(SoftEdit, WeightsFallWithTheSquaredDistance) {
  const SoftCase& s = GetParam();
  TEditableMap map;
  FillGrid(map, 9, 9, 500.0, -50, 50, 10.0);
  map.SelectRange(4, 4, 4, 4);
  ListProbe probe(map);
  s.raise ? map.RaiseSelected(8.0) : map.LowerSelected(8.0);
  for (const TEditableMapPoint* p : map.GetPoints()) {
    const int dc = std::abs(p->GetColumn() - 4);
    const int dr = std::abs(p->GetRow() - 4);
    // The weight follows 1 - d²/8 and is cut off at 0. At offset (1, 2), d² is 5, the weight 3/8
    // and the change 3, giving 13 or 7. At (0, 3) the formula would turn negative, so the cell
    // must stay at 10 and not move the other way.
    EXPECT_DOUBLE_EQ(p->GetValue(), s.expected[dc][dr]) << "offset (" << dc << ", " << dr << ")";
  }
  // A soft edit fires the values list twice here, where the plain edits fire it once.
  EXPECT_EQ(probe.trace, "vv");
}

// Weights 1, 7/8, 3/4, 1/2, 3/8 and 0 for squared distances 0, 1, 2, 4, 5, 8.
INSTANTIATE_TEST_SUITE_P(Directions, SoftEdit,
                         ::testing::Values(SoftCase{"Raise",
                                                    true,
                                                    {{18, 17, 14, 10, 10},
                                                     {17, 16, 13, 10, 10},
                                                     {14, 13, 10, 10, 10},
                                                     {10, 10, 10, 10, 10},
                                                     {10, 10, 10, 10, 10}}},
                                           SoftCase{"Lower",
                                                    false,
                                                    {{2, 3, 6, 10, 10},
                                                     {3, 4, 7, 10, 10},
                                                     {6, 7, 10, 10, 10},
                                                     {10, 10, 10, 10, 10},
                                                     {10, 10, 10, 10, 10}}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EditableMapTest, SoftRaiseTakesTheWeightOfTheNearerBorderCell) {
  TEditableMap map;
  FillGrid(map, 10, 9, 500.0, -50, 50, 10.0);
  map.SelectRange(3, 4, 3, 4);
  map.SelectRange(6, 4, 6, 4);
  map.RaiseSelected(8.0);
  // (5, 4) is first met from (3, 4) at squared distance 4, then from (6, 4) at 1.
  EXPECT_DOUBLE_EQ(map.GetPoint(5, 4)->GetValue(), 17.0);
  // The mirrored case: (3, 4) is at squared distance 1 and (6, 4) at 4. The larger weight has to
  // win in whichever order the border cells are met, and the weights do not add up: 10 + 7 is 17,
  // not 21.
  EXPECT_DOUBLE_EQ(map.GetPoint(4, 4)->GetValue(), 17.0);
  // Squared distance 2 from (3, 4) and 5 from (6, 4), so the weight is 3/4 and the change 6.
  EXPECT_DOUBLE_EQ(map.GetPoint(4, 5)->GetValue(), 16.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(1, 4)->GetValue(), 14.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(8, 4)->GetValue(), 14.0);
}

TEST(EditableMapTest, SoftRaiseCountsOnlyTheBorderOfTheSelection) {
  TEditableMap map;
  FillGrid(map, 11, 11, 500.0, -50, 50, 10.0);
  map.SelectRange(3, 3, 7, 7);  // 5 × 5: the middle cells are no border
  map.RaiseSelected(8.0);
  // The middle cell is two steps from the border, which would give it only half. Being selected,
  // it moves by the full 8.
  EXPECT_DOUBLE_EQ(map.GetPoint(5, 5)->GetValue(), 18.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(5, 2)->GetValue(), 17.0);
  // Diagonal to the border corner (3, 3), at squared distance 2, so it gets 6. One step further
  // out, (1, 1) is at 8, where the weight reaches 0.
  EXPECT_DOUBLE_EQ(map.GetPoint(2, 2)->GetValue(), 16.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(5, 1)->GetValue(), 14.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(1, 1)->GetValue(), 10.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(5, 0)->GetValue(), 10.0);
}

TEST(EditableMapTest, SoftRaiseIsHeldAtTheTop) {
  TEditableMap map;
  FillGrid(map, 5, 5, 500.0, -50, 50, 45.0);
  map.SelectRange(2, 2, 2, 2);
  map.RaiseSelected(8.0);
  // 45 + 8 and 45 + 7 both exceed the range and stop at 50. Two cells away the share is 4, which
  // gives 49 and needs no limit.
  EXPECT_DOUBLE_EQ(map.GetPoint(2, 2)->GetValue(), 50.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(2, 1)->GetValue(), 50.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(2, 0)->GetValue(), 49.0);
}

}  // namespace
