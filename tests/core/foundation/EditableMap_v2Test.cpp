/*
 * Tests an editable map whose cells hold percentages and whose results are the column's reference
 * value corrected by the cell. Edits act on the selection, so the tests first place the cursor or
 * span a range and then add, raise or lower. A value change runs the sender closures first; after
 * them the results are computed again and their own list fires. The later tests check where the
 * cursor stops and how an edit is shortened at the value range.
 */
#include "core/foundation/EditableMap_v2.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/EditableMapGrid.h"

namespace {

using testing_support::FillGrid;
using Cell = std::pair<int, int>;

std::vector<Cell> SelectedCells(const TEditableMap& map) {
  std::vector<Cell> cells;
  for (const TEditableMapPoint* p : map.GetSelectedPoints()) cells.emplace_back(p->GetColumn(), p->GetRow());
  return cells;
}

// Counts selection and result notifications, and records the result of cell
// 0 as a sender closure on the values list sees it.
struct Probe {
  // The closures carry this probe's address, so the probe has to stay in place and alive for as
  // long as the map notifies.
  explicit Probe(TEditableMap_v2& m) : map(m) {
    map.OnSelectionChanged.AddNotifyEvent(TNotifyEvent(this, &Probe::Selection));
    map.OnResultsChanged.AddNotifyEvent(TNotifyEvent(this, &Probe::Results));
    map.OnValuesChanged.AddNotifyEvent(TNotifyEvent(this, &Probe::Values));
  }
  void Selection(void*) { ++selections; }
  void Results(void*) { ++results; }
  void Values(void*) { seen_by_values.push_back(map.GetResult(0)); }
  TEditableMap_v2& map;
  int selections = 0;
  int results = 0;
  std::vector<double> seen_by_values;
};

// The map chart's grid: 26 columns over X 0 … 25, 13 rows over Z 0 … 6000,
// values −50 … 50.
class ChartMap : public ::testing::Test {
 protected:
  ChartMap() { FillGrid(map, 26, 13, 500.0, -50.0, 50.0, 0.0); }
  TEditableMap_v2 map;
};

// ---------------------------------------------------------------- results

struct ResultCase {
  double reference;
  double value;
  double result;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << c.reference << " at " << c.value << "%";
}

class Results : public ::testing::TestWithParam<ResultCase> {};

// In a 2 by 2 grid index 3 is column 1, row 1, and takes the second reference value: 4 at −50 %
// gives 4 × 0.5 = 2. The position (1.1, 480) gives exactly the same, because it takes the nearest
// cell and does not blend. Cell 0 holds 0 % and returns its reference unchanged.
TEST_P(Results, AreTheReferenceCorrectedByTheValueInPercent) {
  const ResultCase& c = GetParam();
  TEditableMap_v2 map;
  FillGrid(map, 2, 2, 500.0, -50.0, 50.0, 0.0);
  map.GetPoint(1, 1)->SetValue(c.value);
  map.SetReferencePoints({7.0, c.reference});
  EXPECT_DOUBLE_EQ(map.GetResult(3), c.result);
  EXPECT_DOUBLE_EQ(map.GetResultAt(1.1, 480.0), c.result);
  EXPECT_DOUBLE_EQ(map.GetResult(0), 7.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Results,
                         ::testing::Values(ResultCase{4.0, -50.0, 2.0}, ResultCase{4.0, 0.0, 4.0},
                                           ResultCase{4.0, 25.0, 5.0}, ResultCase{4.0, 50.0, 6.0},
                                           ResultCase{12.5, -10.0, 11.25}, ResultCase{0.0, 30.0, 0.0}));

// The references are set before the probe subscribes, so its count starts with the first edit. 10
// at 20 % gives 12, and at 30 % gives 13; the cell beside it takes 0.875 of the raise, 8.75 %. The
// soft edit notifies twice, which brings the count from 1 to 3.
TEST_F(ChartMap, EveryValueEditRecomputesTheResultsAfterTheSenderClosures) {
  map.SetReferencePoints(std::vector<double>(26, 10.0));
  Probe probe(map);
  map.SetCursor(0, 0);
  map.AddToSelected(20.0);
  EXPECT_DOUBLE_EQ(map.GetResult(0), 12.0);
  EXPECT_EQ(probe.seen_by_values, std::vector<double>{10.0}) << "sender closures still see the old results";
  EXPECT_EQ(probe.results, 1);

  map.RaiseSelected(10.0);  // a soft edit changes the values twice
  EXPECT_EQ(probe.results, 3);
  EXPECT_DOUBLE_EQ(map.GetResult(0), 13.0);
  EXPECT_DOUBLE_EQ(map.GetResult(1), 10.0 + 10.0 * 0.0875);
  map.NotifyAll();
  EXPECT_EQ(probe.results, 4);
}

// A refused vector leaves the old references in force, so cell 0 still gives 3. Cells are numbered
// 0 to 337, which makes 26 × 13 the first index outside.
TEST_F(ChartMap, ReferenceValuesOfAnotherCountAreRefused) {
  map.SetReferencePoints(std::vector<double>(26, 3.0));
  try {
    map.SetReferencePoints(std::vector<double>(25, 9.0));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "error! TEditableMap_v2@SetReferencePoints");
  }
  EXPECT_DOUBLE_EQ(map.GetResult(0), 3.0);
  EXPECT_THROW(map.GetResult(26 * 13), std::out_of_range);
}

TEST_F(ChartMap, ColumnsAreFixedOnceThePointsExist) {
  EXPECT_THROW(map.SetResolutionX(0, 30, 31), std::runtime_error);
  // The reference vector kept its 26 entries.
  EXPECT_NO_THROW(map.SetReferencePoints(std::vector<double>(26, 1.0)));
}

TEST(EditableMapV2Test, ReferenceVectorFollowsTheColumnCountBeforeThePoints) {
  TEditableMap_v2 map;
  map.SetResolutionX(0, 3, 4);
  EXPECT_NO_THROW(map.SetReferencePoints({1, 2, 3, 4}));  // no points yet: nothing to compute
  EXPECT_THROW(map.SetReferencePoints({1, 2, 3}), std::runtime_error);
}

// ----------------------------------------------------------------- cursor

TEST_F(ChartMap, CursorStopsAtTheEdgesWithoutNotifying) {
  // Column 0, row 12 is a corner, so both steps are refused, and a refused step does not even
  // deselect. The opposite corner adds the two notifications of its own SetCursor, hence 4.
  Probe probe(map);
  map.SetCursor(0, 12);
  EXPECT_EQ(probe.selections, 2);  // deselect, select
  map.CursorPrevColumn();
  map.CursorNextRow();
  EXPECT_EQ(probe.selections, 2);
  EXPECT_EQ(SelectedCells(map), (std::vector<Cell>{{0, 12}}));

  map.SetCursor(25, 0);
  map.CursorNextColumn();
  map.CursorPrevRow();
  EXPECT_EQ(probe.selections, 4);
  EXPECT_EQ(Cell(map.GetCursorColumn(), map.GetCursorRow()), Cell(25, 0));
  EXPECT_DOUBLE_EQ(map.GetCursorX(), 25.0);
  EXPECT_DOUBLE_EQ(map.GetCursorZ(), 0.0);
}

// The anchor stays at (2, 3) while the cursor goes to (0, 4), which spans columns 0 to 2 and rows
// 3 to 4, listed row by row. Once the mode has ended, the next cursor move selects a single cell
// again.
TEST_F(ChartMap, RangeSelectionSpansFromTheAnchorToTheCursor) {
  map.SetCursor(2, 3);
  map.BeginRangeSelection();
  map.CursorPrevColumn();
  map.CursorPrevColumn();
  map.CursorNextRow();
  EXPECT_EQ(SelectedCells(map), (std::vector<Cell>{{0, 3}, {1, 3}, {2, 3}, {0, 4}, {1, 4}, {2, 4}}));
  map.EndRangeSelection();
  EXPECT_EQ(SelectedCells(map).size(), 6u) << "ending the mode changes nothing by itself";
  map.CursorNextColumn();
  EXPECT_EQ(SelectedCells(map), (std::vector<Cell>{{1, 4}}));
}

// 2240 is 4.48 rows of 500 and rounds to row 4. SetCursor accepts column −1, but there is no X to
// read for it, so GetCursorX throws.
TEST_F(ChartMap, CursorAtAPositionTakesTheNearestCell) {
  map.SetCursorAt(7.4, 2240.0);
  EXPECT_EQ(Cell(map.GetCursorColumn(), map.GetCursorRow()), Cell(7, 4));
  EXPECT_EQ(SelectedCells(map), (std::vector<Cell>{{7, 4}}));
  map.SetCursor(-1, 0);
  EXPECT_THROW(map.GetCursorX(), std::out_of_range);
}

// ---------------------------------------------------------- capped edits

struct CappedCase {
  const char* label;
  bool raise;
  double first, second;  // values of the two selected cells, lower index first
  double delta;
  double first_after, second_after;
};

void PrintTo(const CappedCase& c, std::ostream* os) {
  *os << c.label;
}

// ChartMap already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CappedEdit : public ChartMap, public ::testing::WithParamInterface<CappedCase> {};

// The step comes from the first cell in selection order that would leave the range, not from the
// one with the least room. Lowering −45 and −48 by 10 shortens the step to 5, and the second cell,
// at −53, is held at −50.
TEST_P(CappedEdit, FirstSelectedCellThatWouldPassTheRangeSetsTheStep) {
  const CappedCase& c = GetParam();
  map.GetPoint(4, 6)->SetValue(c.first);
  map.GetPoint(5, 6)->SetValue(c.second);
  map.SetCursor(4, 6);
  map.BeginRangeSelection();
  map.CursorNextColumn();
  c.raise ? map.RaiseSelected(c.delta) : map.LowerSelected(c.delta);
  EXPECT_DOUBLE_EQ(map.GetPoint(4, 6)->GetValue(), c.first_after);
  EXPECT_DOUBLE_EQ(map.GetPoint(5, 6)->GetValue(), c.second_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, CappedEdit,
                         ::testing::Values(
                             // 45 has room for 5: the step becomes 5 and 48 is held at the top.
                             CappedCase{"RaiseFirstHasMoreRoom", true, 45, 48, 10, 50, 50},
                             // 48 has room for 2: the step becomes 2.
                             CappedCase{"RaiseFirstHasLessRoom", true, 48, 45, 10, 50, 47},
                             CappedCase{"RaiseWithRoom", true, 10, 20, 10, 20, 30},
                             CappedCase{"LowerFirstHasMoreRoom", false, -45, -48, 10, -50, -50},
                             CappedCase{"LowerFirstHasLessRoom", false, -48, -45, 10, -50, -47},
                             CappedCase{"LowerWithRoom", false, 10, -20, 5, 5, -25}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ChartMap, CappedRaiseMovesTheNeighboursByTheShortenedStep) {
  for (TEditableMapPoint* p : map.GetPoints()) p->SetValue(40.0);
  map.GetPoint(10, 6)->SetValue(46.0);
  map.SetCursor(10, 6);
  map.RaiseSelected(8.0);  // step 4
  EXPECT_DOUBLE_EQ(map.GetPoint(10, 6)->GetValue(), 50.0);
  EXPECT_DOUBLE_EQ(map.GetPoint(11, 6)->GetValue(), 43.5);
  EXPECT_DOUBLE_EQ(map.GetPoint(12, 7)->GetValue(), 41.5);
}

}  // namespace
