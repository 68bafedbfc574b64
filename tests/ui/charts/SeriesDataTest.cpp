// The blocks behind a chart series: points kept across block and bucket
// boundaries through appends, edits and deletions, the ranges and searches,
// and the min/max decimation checked against a brute-force pass over the
// same samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/charts/SeriesData.h"

namespace {

using charts::ColumnEnvelope;
using charts::SeriesData;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Point {
  double x;
  double y;
  bool null;
};

void Fill(SeriesData& data, const std::vector<Point>& points) {
  data.Clear();
  for (const Point& p : points) data.Append(p.x, p.y, p.null);
}

void ExpectHolds(const SeriesData& data, const std::vector<Point>& points) {
  ASSERT_EQ(data.Count(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (std::isnan(points[i].x)) {
      EXPECT_TRUE(std::isnan(data.X(i))) << i;
    } else {
      EXPECT_EQ(data.X(i), points[i].x) << i;
    }
    if (std::isnan(points[i].y)) {
      EXPECT_TRUE(std::isnan(data.Y(i))) << i;
    } else {
      EXPECT_EQ(data.Y(i), points[i].y) << i;
    }
    EXPECT_EQ(data.IsNull(i), points[i].null) << i;
  }
}

// Deterministic samples: X ascending (steps of 0 to 2, so repeated X values
// occur), Y noisy with rare spikes, every `null_every`-th point null (0: none)
// and, when asked, a run of nulls and a few values that are no number.
std::vector<Point> Samples(std::size_t count, unsigned seed, std::size_t null_every, bool damaged) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::uniform_int_distribution<int> step(0, 4);
  std::vector<Point> points;
  double x = 3.0;
  for (std::size_t i = 0; i < count; ++i) {
    x += step(random) * 0.5;
    double y = 10.0 + noise(random);
    if (random() % 997 == 0) y += 50.0 * noise(random);
    const bool null = null_every != 0 && i % null_every == null_every - 1;
    points.push_back({x, y, null});
  }
  if (damaged && count > 600) {
    for (std::size_t i = count / 3; i < count / 3 + 300; ++i) points[i].null = true;
    points[count / 2].y = kNaN;
    points[count / 2 + 7].y = kInf;
    points[count / 2 + 9].y = -kInf;
  }
  return points;
}

// What a pixel column must show, computed from every sample on its own.
struct Expected {
  double first;
  double min;
  double max;
  double last;
  bool gap_before;
};

std::map<int, Expected> BruteForce(const std::vector<Point>& points, std::size_t begin, std::size_t end, double from,
                                   double to, int columns) {
  std::map<int, Expected> expected;
  // Set by an undrawable sample, cleared by a drawable one: a column's first
  // drawable sample breaks the line when undrawable ones came before it,
  // at the end of the previous column or at the start of its own.
  bool gap = false;
  for (std::size_t i = begin; i < end; ++i) {
    const Point& p = points[i];
    const double t = std::floor((p.x - from) / (to - from) * columns);
    const int column = static_cast<int>(std::clamp(t, -1073741824.0, 1073741824.0));
    const bool drawable = !p.null && std::isfinite(p.x) && std::isfinite(p.y);
    if (!drawable) {
      gap = true;
      continue;
    }
    auto it = expected.find(column);
    if (it == expected.end()) {
      expected[column] = Expected{p.y, p.y, p.y, p.y, gap};
    } else {
      it->second.min = std::min(it->second.min, p.y);
      it->second.max = std::max(it->second.max, p.y);
      it->second.last = p.y;
      // A gap inside a column does not break its bar.
    }
    gap = false;
  }
  return expected;
}

void ExpectDecimation(const SeriesData& data, const std::vector<Point>& points, std::size_t begin, std::size_t end,
                      double from, double to, int columns, charts::ColumnEnds* shared = nullptr) {
  const std::map<int, Expected> expected = BruteForce(points, begin, end, from, to, columns);
  const std::vector<ColumnEnvelope> got = data.Decimate(begin, end, from, to, columns, shared);
  ASSERT_EQ(got.size(), expected.size());
  auto it = expected.begin();
  for (std::size_t k = 0; k < got.size(); ++k, ++it) {
    SCOPED_TRACE("column " + std::to_string(it->first));
    EXPECT_EQ(got[k].column, it->first);
    EXPECT_EQ(got[k].min, it->second.min);
    EXPECT_EQ(got[k].max, it->second.max);
    EXPECT_EQ(got[k].first, it->second.first);
    EXPECT_EQ(got[k].last, it->second.last);
    EXPECT_EQ(got[k].gap_before, it->second.gap_before);
  }
}

TEST(SeriesDataTest, KeepsEveryPointAcrossBlocksAndBuckets) {
  for (std::size_t count : {0u, 1u, 63u, 64u, 65u, 4095u, 4096u, 4097u, 9000u}) {
    SCOPED_TRACE(count);
    SeriesData data;
    const std::vector<Point> points = Samples(count, 7, 5, false);
    Fill(data, points);
    ExpectHolds(data, points);
  }
}

TEST(SeriesDataTest, DeleteMovesTheLaterPointsDownAcrossBlocks) {
  SeriesData data;
  std::vector<Point> points = Samples(8300, 3, 0, false);
  Fill(data, points);
  for (std::size_t index : {8299u, 4096u, 4095u, 64u, 0u, 5000u}) {
    data.Delete(index);
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
  }
  ExpectHolds(data, points);
  // Emptied to nothing and filled again.
  while (data.Count() > 0) data.Delete(data.Count() - 1);
  EXPECT_EQ(data.Count(), 0u);
  data.Append(1.0, 2.0);
  ExpectHolds(data, {{1.0, 2.0, false}});
}

TEST(SeriesDataTest, ShiftValuesBackMovesValuesAndGapsButNotXAcrossBlocks) {
  SeriesData data;
  std::vector<Point> points = Samples(4200, 5, 7, false);
  Fill(data, points);
  // The envelopes are computed before the shift, so stale ones would show.
  double min = 0;
  double max = 0;
  ASSERT_TRUE(data.YRange(min, max));
  data.ShiftValuesBack();
  std::vector<Point> shifted = points;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    shifted[i].y = points[i + 1].y;
    shifted[i].null = points[i + 1].null;
  }
  ExpectHolds(data, shifted);
  double shifted_min = 0;
  double shifted_max = 0;
  ASSERT_TRUE(data.YRange(shifted_min, shifted_max));
  double expected_min = std::numeric_limits<double>::infinity();
  double expected_max = -expected_min;
  for (const Point& p : shifted) {
    if (p.null || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    expected_min = std::min(expected_min, p.y);
    expected_max = std::max(expected_max, p.y);
  }
  EXPECT_DOUBLE_EQ(shifted_min, expected_min);
  EXPECT_DOUBLE_EQ(shifted_max, expected_max);
}

TEST(SeriesDataTest, IndexesOutsideThePointsThrow) {
  SeriesData data;
  EXPECT_THROW(data.X(0), std::out_of_range);
  data.Append(1.0, 1.0);
  EXPECT_THROW(data.Y(1), std::out_of_range);
  EXPECT_THROW(data.SetY(1, 0.0), std::out_of_range);
  EXPECT_THROW(data.Delete(1), std::out_of_range);
  EXPECT_THROW(data.IsNull(7), std::out_of_range);
}

TEST(SeriesDataTest, RangesLeaveOutNullsAndValuesThatAreNoNumber) {
  SeriesData data;
  double min = -1.0;
  double max = -1.0;
  EXPECT_FALSE(data.YRange(min, max));
  EXPECT_FALSE(data.XRange(min, max));
  data.Append(1.0, 100.0, true);
  data.Append(2.0, 4.0);
  data.Append(3.0, kNaN);
  data.Append(4.0, -2.5);
  data.Append(5.0, kInf);
  data.Append(6.0, -900.0, true);
  ASSERT_TRUE(data.YRange(min, max));
  EXPECT_EQ(min, -2.5);
  EXPECT_EQ(max, 4.0);
  ASSERT_TRUE(data.XRange(min, max));
  EXPECT_EQ(min, 2.0);
  EXPECT_EQ(max, 4.0);
  // An edit makes the envelope of its bucket count again.
  data.SetNull(0, false);
  data.SetY(3, -7.0);
  ASSERT_TRUE(data.YRange(min, max));
  EXPECT_EQ(min, -7.0);
  EXPECT_EQ(max, 100.0);
}

TEST(SeriesDataTest, AscendingUntilAnXComesBeforeItsNeighbour) {
  SeriesData data;
  EXPECT_TRUE(data.IsAscending());
  data.Append(1.0, 0.0);
  data.Append(1.0, 0.0);
  data.Append(2.0, 0.0);
  EXPECT_TRUE(data.IsAscending());
  data.SetX(1, 1.5);
  EXPECT_TRUE(data.IsAscending());
  data.SetX(1, 2.5);
  EXPECT_FALSE(data.IsAscending());
  data.Clear();
  EXPECT_TRUE(data.IsAscending());
  data.Append(1.0, 0.0);
  data.Append(kNaN, 0.0);
  EXPECT_FALSE(data.IsAscending());
  data.Clear();
  data.Append(3.0, 0.0);
  data.Append(2.0, 0.0);
  EXPECT_FALSE(data.IsAscending());
}

TEST(SeriesDataTest, SearchesByX) {
  SeriesData data;
  for (double x : {0.0, 1.0, 1.0, 1.0, 2.0, 5.0}) data.Append(x, 0.0);
  EXPECT_EQ(data.LowerBound(-1.0), 0u);
  EXPECT_EQ(data.LowerBound(1.0), 1u);
  EXPECT_EQ(data.UpperBound(1.0), 4u);
  EXPECT_EQ(data.LowerBound(3.0), 5u);
  EXPECT_EQ(data.UpperBound(5.0), 6u);
  EXPECT_EQ(data.LowerBound(6.0), 6u);
}

TEST(SeriesDataTest, ColumnOfFollowsTheDataToPixelArithmetic) {
  // 0 … 100 over 570 columns: 5.7 columns per unit.
  EXPECT_EQ(SeriesData::ColumnOf(0.0, 0.0, 100.0, 570), 0);
  EXPECT_EQ(SeriesData::ColumnOf(10.0, 0.0, 100.0, 570), 57);
  EXPECT_EQ(SeriesData::ColumnOf(10.1, 0.0, 100.0, 570), 57);
  EXPECT_EQ(SeriesData::ColumnOf(99.99, 0.0, 100.0, 570), 569);
  EXPECT_EQ(SeriesData::ColumnOf(100.0, 0.0, 100.0, 570), 570);
  EXPECT_EQ(SeriesData::ColumnOf(-0.1, 0.0, 100.0, 570), -1);
  EXPECT_EQ(SeriesData::ColumnOf(-kInf, 0.0, 100.0, 570), -(1 << 30));
  EXPECT_EQ(SeriesData::ColumnOf(kInf, 0.0, 100.0, 570), 1 << 30);
}

struct DecimationCase {
  const char* what;
  std::size_t count;
  std::size_t null_every;
  bool damaged;
  int columns;
  // The shown range as fractions of the X span of the samples.
  double from;
  double to;
};

void PrintTo(const DecimationCase& c, std::ostream* os) {
  *os << c.what;
}

class DecimationTest : public ::testing::TestWithParam<DecimationCase> {};

TEST_P(DecimationTest, EveryColumnKeepsItsMinimumAndMaximum) {
  const DecimationCase& c = GetParam();
  SeriesData data;
  const std::vector<Point> points = Samples(c.count, 11, c.null_every, c.damaged);
  Fill(data, points);
  const double span = points.back().x - points.front().x;
  const double from = points.front().x + c.from * span;
  const double to = points.front().x + c.to * span;
  // The shown samples and one beyond each end, as the chart draws them.
  std::size_t begin = data.LowerBound(from);
  std::size_t end = std::min(data.Count(), data.UpperBound(to) + 1);
  if (begin > 0) --begin;
  ExpectDecimation(data, points, begin, end, from, to, c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecimationTest,
    ::testing::Values(DecimationCase{"one hour over 1000 columns", 36000, 0, false, 1000, 0.0, 1.0},
                      DecimationCase{"one hour with nulls", 36000, 7, false, 1000, 0.0, 1.0},
                      DecimationCase{"damaged hour", 36000, 0, true, 1000, 0.0, 1.0},
                      DecimationCase{"zoomed into the middle", 36000, 13, true, 570, 0.41, 0.53},
                      DecimationCase{"one column", 5000, 3, false, 1, 0.0, 1.0},
                      DecimationCase{"seven columns", 5000, 0, true, 7, 0.1, 0.9},
                      DecimationCase{"many blocks, every bucket whole", 100000, 0, false, 600, 0.0, 1.0},
                      DecimationCase{"many blocks, with nulls", 100000, 64, true, 1920, 0.2, 0.95},
                      DecimationCase{"fewer samples than columns", 300, 5, false, 1000, 0.0, 1.0},
                      DecimationCase{"range past the samples", 20000, 0, false, 800, 0.9, 1.4}));

TEST(DecimationEditTest, EditsAndDeletionsAreDecimatedAsStored) {
  SeriesData data;
  std::vector<Point> points = Samples(20000, 5, 0, false);
  Fill(data, points);
  // Spikes written into the middle of buckets, points nulled and revived,
  // and the live chart's shift: every Y one place down, the last deleted.
  for (std::size_t i : {100u, 4100u, 8191u, 12345u}) {
    data.SetY(i, 80.0 + i);
    points[i].y = 80.0 + i;
  }
  for (std::size_t i = 6000; i < 6400; ++i) {
    data.SetNull(i, true);
    points[i].null = true;
  }
  data.SetNull(6200, false);
  points[6200].null = false;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    data.SetY(i, points[i + 1].y);
    data.SetNull(i, points[i + 1].null);
    points[i].y = points[i + 1].y;
    points[i].null = points[i + 1].null;
  }
  data.Delete(data.Count() - 1);
  points.pop_back();
  data.Delete(3000);
  points.erase(points.begin() + 3000);
  ExpectHolds(data, points);
  ExpectDecimation(data, points, 0, data.Count(), points.front().x, points.back().x, 997);
}

TEST(DecimationEdgeTest, EachColumnKeepsItsFirstMinimumMaximumAndLast) {
  SeriesData data;
  // x 0 … 11 over 3 columns of 4 units each (0 … 12); x 6 and 7 are nulls.
  const double y[] = {2, 9, 1, 5, 3, 4, 0, 0, 7, -2, 8, 6};
  for (int i = 0; i < 12; ++i) data.Append(i, y[i], i == 6 || i == 7);
  const std::vector<ColumnEnvelope> got = data.Decimate(0, data.Count(), 0.0, 12.0, 3);
  ASSERT_EQ(got.size(), 3u);
  const ColumnEnvelope expected[] = {
      {0, 2.0, 1.0, 9.0, 5.0, false},
      {1, 3.0, 3.0, 4.0, 4.0, false},
      // The nulls at the end of column 1 break the line before column 2.
      {2, 7.0, -2.0, 8.0, 6.0, true},
  };
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(got[k].column, expected[k].column);
    EXPECT_EQ(got[k].first, expected[k].first);
    EXPECT_EQ(got[k].min, expected[k].min);
    EXPECT_EQ(got[k].max, expected[k].max);
    EXPECT_EQ(got[k].last, expected[k].last);
    EXPECT_EQ(got[k].gap_before, expected[k].gap_before);
  }
}

TEST(DecimationEdgeTest, ExtremesInsideBucketsThatSpanTwoColumns) {
  SeriesData data;
  // x 0 … 199 over 2 columns (0 … 200); the bucket of samples 64 … 127
  // holds the end of column 0 and the start of column 1.
  for (int i = 0; i < 200; ++i) {
    double y = 0.0;
    if (i == 70) y = 5.0;
    if (i == 99) y = 2.0;
    if (i == 100) y = 7.0;
    if (i == 150) y = -3.0;
    data.Append(i, y);
  }
  const std::vector<ColumnEnvelope> got = data.Decimate(0, data.Count(), 0.0, 200.0, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, 0.0);
  EXPECT_EQ(got[0].min, 0.0);
  EXPECT_EQ(got[0].max, 5.0);
  EXPECT_EQ(got[0].last, 2.0);
  EXPECT_EQ(got[1].first, 7.0);
  EXPECT_EQ(got[1].min, -3.0);
  EXPECT_EQ(got[1].max, 7.0);
  EXPECT_EQ(got[1].last, 0.0);
}

TEST(DecimationEdgeTest, UndrawableColumnsGiveNoEntryAndBreakTheLine) {
  SeriesData data;
  // Columns of one unit: 0 … 10 over 10 columns.
  for (int i = 0; i < 40; ++i) data.Append(i * 0.25, i, i >= 12 && i < 20);
  const std::vector<ColumnEnvelope> got = data.Decimate(0, data.Count(), 0.0, 10.0, 10);
  // Columns 3 and 4 hold only nulls.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[2].column, 2);
  EXPECT_FALSE(got[2].gap_before);
  EXPECT_EQ(got[3].column, 5);
  EXPECT_TRUE(got[3].gap_before);
  EXPECT_EQ(got[3].first, 20.0);
  EXPECT_EQ(got[3].min, 20.0);
  EXPECT_EQ(got[3].max, 23.0);
  EXPECT_EQ(got[3].last, 23.0);
}

// Sample numbers as X, as the oscilloscope's series have them, and the same
// series after one X moved across a column's edge and after a point was
// deleted from the middle, which moves every later X down one place.
TEST(DecimationEdgeTest, SampleNumbersAndXValuesMovedOffThem) {
  SeriesData data;
  std::vector<Point> points;
  for (int i = 0; i < 20000; ++i) points.push_back({100.0 + i, 5.0 + (i * 37 % 101) / 10.0, i % 97 == 5});
  Fill(data, points);
  // 613 columns over 20,000 units: column 150 starts at x = 4993.96.
  ExpectDecimation(data, points, 0, data.Count(), 100.0, 20100.0, 613);
  std::vector<Point> moved = points;
  data.SetX(4893, 4993.97);
  moved[4893].x = 4993.97;
  ExpectDecimation(data, moved, 0, data.Count(), 100.0, 20100.0, 613);
  Fill(data, points);
  data.Delete(7000);
  std::vector<Point> deleted = points;
  deleted.erase(deleted.begin() + 7000);
  ExpectDecimation(data, deleted, 0, data.Count(), 100.0, 20100.0, 613);
  // One appended far past its number.
  Fill(data, points);
  data.Append(30000.0, 1.0);
  std::vector<Point> appended = points;
  appended.push_back({30000.0, 1.0, false});
  ExpectDecimation(data, appended, 0, data.Count(), 100.0, 30001.0, 613);
}

// Sample numbers as X with what a recording holds: runs of nulls longer
// than a column, single nulls, a value that is no number, and values
// rewritten after their envelopes were made; over columns of a few
// samples, of about 38 (a zoomed-out hour) and of several coarse
// envelopes.
TEST(DecimationEdgeTest, SampleNumbersWithRunsOfNulls) {
  std::vector<Point> points;
  for (int i = 0; i < 36000; ++i) {
    const bool null = (i / 900) % 3 == 1 || i % 1013 == 7;
    points.push_back({static_cast<double>(i), 2.5 + std::sin(i * 0.09) + (i * 7919 % 97) / 200.0, null});
  }
  points[20000].y = kNaN;
  SeriesData data;
  Fill(data, points);
  for (std::size_t i : {64u, 4100u, 12345u, 30001u}) {
    data.SetY(i, 9.0);
    points[i].y = 9.0;
  }
  for (int columns : {944, 300, 5000}) {
    SCOPED_TRACE(columns);
    ExpectDecimation(data, points, 0, data.Count(), 0.0, 36000.0, columns);
    ExpectDecimation(data, points, 1000, 30000, 1000.5, 29999.5, columns);
  }
}

// The series of one redraw decimated in turn with the column ends they
// share: each must still show its own samples when the one before it
// stopped earlier (its last column ended where its samples did), started
// later, had X values off the sample numbers or starting elsewhere, or was
// decimated over another range or number of columns; with columns of
// about 38 samples and columns narrower than a sample.
TEST(DecimationEdgeTest, SeriesShareTheColumnEndsTheyFind) {
  auto numbered = [](int count, double first_x, int seed) {
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
      const double y = 2.5 + std::sin(i * 0.07 * seed) + (i * 7919L * seed % 97) / 200.0;
      points.push_back({first_x + i, y, (i / 700) % 4 == seed % 4});
    }
    return points;
  };
  struct Turn {
    const char* what;
    int count;
    double first_x;
    std::size_t begin;
    double from;
    double to;
    int columns;
  };
  const std::vector<Turn> turns = {
      {"stops at sample 17000", 17000, 0.0, 0, 0.0, 36000.0, 944},
      {"the whole hour", 36000, 0.0, 0, 0.0, 36000.0, 944},
      {"starts later", 36000, 0.0, 12000, 0.0, 36000.0, 944},
      {"X half a sample on", 36000, 0.5, 0, 0.0, 36000.0, 944},
      {"the whole hour again", 36000, 0.0, 0, 0.0, 36000.0, 944},
      {"another start", 36000, 0.0, 0, 100.25, 36000.0, 944},
      {"another end", 36000, 0.0, 0, 100.25, 35900.75, 944},
      {"other columns", 36000, 0.0, 0, 100.25, 35900.75, 613},
      {"columns narrower than a sample", 3000, 0.0, 0, 0.0, 3000.0, 7001},
      {"and a longer one", 3500, 0.0, 0, 0.0, 3000.0, 7001},
  };
  charts::ColumnEnds shared;
  int seed = 1;
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.what);
    const std::vector<Point> points = numbered(turn.count, turn.first_x, seed++);
    SeriesData data;
    Fill(data, points);
    ExpectDecimation(data, points, turn.begin, data.Count(), turn.from, turn.to, turn.columns, &shared);
  }
  // X values off the sample numbers neither use nor spoil the ends kept.
  std::vector<Point> moved = numbered(36000, 0.0, 3);
  for (std::size_t i = 0; i < moved.size(); ++i) moved[i].x += (i % 5) * 0.1;
  SeriesData data;
  Fill(data, moved);
  ExpectDecimation(data, moved, 0, data.Count(), 100.25, 35900.75, 613, &shared);
  const std::vector<Point> points = numbered(36000, 0.0, 4);
  Fill(data, points);
  ExpectDecimation(data, points, 0, data.Count(), 100.25, 35900.75, 613, &shared);
}

TEST(DecimationEdgeTest, NothingToDecimate) {
  SeriesData data;
  EXPECT_TRUE(data.Decimate(0, 0, 0.0, 1.0, 10).empty());
  data.Append(0.5, 1.0);
  EXPECT_TRUE(data.Decimate(0, 1, 0.0, 1.0, 0).empty());
  EXPECT_TRUE(data.Decimate(0, 1, 1.0, 1.0, 10).empty());
  EXPECT_TRUE(data.Decimate(0, 1, 0.0, kNaN, 10).empty());
  EXPECT_EQ(data.Decimate(0, 5, 0.0, 1.0, 10).size(), 1u);
}

}  // namespace
