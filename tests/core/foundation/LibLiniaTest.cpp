/*
 * Tests a curve of samples together with the handles that sit on it and edit it. A curve gets its
 * X and Y resolution first and its handles through AddPoint; a handle without a curve cannot be
 * placed. Active handles form a chain ordered by X, and moving one up or down makes the curve
 * redraw the samples between it and its neighbours. Besides the value held in the range the curve
 * keeps a real value per sample, and several tests compare the two. Events are collected as one
 * text, so their order is checked along with their number.
 */
#include "core/foundation/LibLinia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Writes a token into a shared trace for every list it watches, so a test can
// check which lists fired and in which order.
class Trace {
 public:
  // Each closure stores the bare address of its watcher. The watchers are held by unique_ptr so
  // that this address stays the same when the vector grows; plain Watcher objects would be moved
  // and leave the closures pointing at freed memory.
  void Watch(TLibPunktNaLinii& p, const std::string& name) {
    auto& w = watchers_.emplace_back(std::make_unique<Watcher>(this, name));
    p.OnMovedLeft.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Left));
    p.OnMovedRight.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Right));
    p.OnValueUp.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Up));
    p.OnValueDown.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Down));
    p.OnDeactivated.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Deactivated));
    p.OnPlaced.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Placed));
    p.OnChanged.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Changed));
  }
  void Watch(TLibLinia& line) {
    auto& w = watchers_.emplace_back(std::make_unique<Watcher>(this, "line"));
    line.OnPointPlaced.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Placed));
    line.OnValuesChanged.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::Values));
    line.OnValuesChangedForPoints.AddNotifyEvent(TNotifyEvent(w.get(), &Watcher::ValuesForPoints));
  }
  std::string str() const { return text_; }
  void clear() { text_.clear(); }

 private:
  struct Watcher {
    Watcher(Trace* t, std::string n) : trace(t), name(std::move(n)) {}
    void Add(const char* what) {
      if (!trace->text_.empty()) trace->text_ += ' ';
      trace->text_ += name + "." + what;
    }
    void Left(void*) { Add("left"); }
    void Right(void*) { Add("right"); }
    void Up(void*) { Add("up"); }
    void Down(void*) { Add("down"); }
    void Deactivated(void*) { Add("deactivated"); }
    void Placed(void*) { Add("placed"); }
    void Changed(void*) { Add("changed"); }
    void Values(void*) { Add("values"); }
    void ValuesForPoints(void*) { Add("values-for-points"); }
    Trace* trace;
    std::string name;
  };
  std::vector<std::unique_ptr<Watcher>> watchers_;
  std::string text_;
};

// A curve of 11 samples over X 0 … 10 (step 1) and values 0 … 10 in 21
// levels (step 0.5), all samples 2.0; handles A and B on the ends, C on
// sample 5, D parked at its default position (−10, 0).
class CurveFixture : public ::testing::Test {
 protected:
  // The order matters: the resolutions define the samples and levels that placing works with, and
  // the watchers come last, so the set-up leaves no tokens and the curve's own subscriptions stand
  // ahead of them. EXPECT is used because gtest's ASSERT macros return from the function and do
  // not compile in a constructor.
  CurveFixture() {
    line.SetResolutionX(11, 0.0, 10.0);
    line.SetResolutionY(21, 0.0, 10.0);
    // The order a, b, c, d is the one in which SetValues tells the handles and in which
    // PlaceFreePointAt looks for a free one.
    for (TLibPunktNaLinii* p : {&a, &b, &c, &d}) {
      p->SetDefaultPosition(-10.0, 0.0);
      line.AddPoint(p);
    }
    line.SetValues(std::vector<double>(11, 2.0));
    EXPECT_TRUE(a.PlaceOnLine(0.0));
    EXPECT_TRUE(b.PlaceOnLine(10.0));
    EXPECT_TRUE(c.PlaceOnLine(5.0));
    trace.Watch(a, "A");
    trace.Watch(b, "B");
    trace.Watch(c, "C");
    trace.Watch(d, "D");
    trace.Watch(line);
  }

  TLibPunktNaLinii* Named(char name) {
    switch (name) {
      case 'A':
        return &a;
      case 'B':
        return &b;
      case 'C':
        return &c;
      default:
        return &d;
    }
  }
  // Reads the values as held in the range; GetRealValue gives those beyond it.
  std::vector<double> Samples() const {
    std::vector<double> v;
    for (unsigned i = 0; i < line.GetResolutionX(); ++i) v.push_back(line.GetValue(i));
    return v;
  }

  // Declared before the curve so the handles outlive it: the curve must let
  // go of them cleanly.
  TLibPunktNaLinii a, b, c, d;
  TLibLinia line;
  Trace trace;
};

// ------------------------------------------------------------ sample geometry

struct IndexCase {
  double x;
  int index;
};

void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << "x " << c.x;
}

class IndexOfX : public ::testing::TestWithParam<IndexCase> {};

// The step is 125 / 25 = 5, and the index is the distance from −30 in steps, rounded. −27.5 is
// half a step and goes up to 1, −32.5 is minus half a step and goes up to 0, −32.6 gives −1. Since
// 110 gives 28 on a curve whose last index is 25, a caller has to check the index before using it.
TEST_P(IndexOfX, NearestSampleHalvesUpNotLimitedToTheRange) {
  // The temperature correction's curve: 26 samples over −30 … 95.
  TLibLinia line;
  line.SetResolutionX(26, -30.0, 95.0);
  EXPECT_EQ(line.GetIndexOfX(GetParam().x), GetParam().index) << "x " << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Temperatures, IndexOfX,
                         ::testing::Values(IndexCase{-30.0, 0}, IndexCase{-27.6, 0}, IndexCase{-27.5, 1},
                                           IndexCase{95.0, 25}, IndexCase{97.5, 26}, IndexCase{110.0, 28},
                                           IndexCase{-32.5, 0}, IndexCase{-32.6, -1}, IndexCase{-45.0, -3}));

struct ValueAtCase {
  double x;
  double value;
};

void PrintTo(const ValueAtCase& c, std::ostream* os) {
  *os << "x " << c.x;
}

class ValueAt : public ::testing::TestWithParam<ValueAtCase> {};

// At 3.25 the value is 6 + 0.25 × 4 = 7. Beyond the samples the end segment is continued and the
// value range is not applied: x 5 gives 10 + 4 = 14 although the range ends at 10.
TEST_P(ValueAt, InterpolatesAndExtendsTheEndSegments) {
  TLibLinia line;
  line.SetResolutionX(5, 0.0, 4.0);
  line.SetResolutionY(11, 0.0, 10.0);
  line.SetValues({0.0, 2.0, 2.0, 6.0, 10.0});
  EXPECT_DOUBLE_EQ(line.GetValueAt(GetParam().x), GetParam().value) << "x " << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Points, ValueAt,
                         ::testing::Values(ValueAtCase{0.0, 0.0}, ValueAtCase{0.5, 1.0}, ValueAtCase{1.5, 2.0},
                                           ValueAtCase{3.25, 7.0}, ValueAtCase{4.0, 10.0},
                                           // left of the first sample along the first segment (slope 2)
                                           ValueAtCase{-1.0, -2.0},
                                           // right of the last along the last segment (slope 4)
                                           ValueAtCase{5.0, 14.0}));

// Samples read 0 until values are given, and three samples have the indexes 0 to 2.
TEST(LibLiniaTest, GetValuePastTheLastSampleIsOutOfRange) {
  TLibLinia line;
  line.SetResolutionX(3, 0.0, 2.0);
  EXPECT_DOUBLE_EQ(line.GetValue(2), 0.0);
  EXPECT_THROW(line.GetValue(3), std::out_of_range);
}

// ------------------------------------------------------------------- placing

struct PlaceCase {
  const char* label;
  char point;
  double x;
  bool placed;
  double x_after;
  const char* trace;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.label;
}

class PlaceOnLine : public CurveFixture, public ::testing::WithParamInterface<PlaceCase> {};

// D starts unplaced, so a refusal leaves it at its default X of −10 with no event. Placing C on
// the sample it already holds returns false too, yet still fires its changed list. Only the handle
// reports here: the curve's own placed list stays silent, unlike after PlaceFreePointAt.
TEST_P(PlaceOnLine, PlacesOnAFreeSampleOrRefuses) {
  const PlaceCase& p = GetParam();
  TLibPunktNaLinii* point = Named(p.point);
  EXPECT_EQ(point->PlaceOnLine(p.x), p.placed);
  EXPECT_DOUBLE_EQ(point->GetX(), p.x_after);
  EXPECT_EQ(trace.str(), p.trace);
  const std::vector<double> unchanged(11, 2.0);
  EXPECT_EQ(Samples(), unchanged) << "placing never changes the curve";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceOnLine,
    ::testing::Values(PlaceCase{"FreeSample", 'D', 7.2, true, 7.0, "D.placed D.changed"},
                      PlaceCase{"SampleOfAnEndHandle", 'D', 9.6, false, -10.0, ""},  // B holds sample 10
                      PlaceCase{"SampleOfAnother", 'D', 5.4, false, -10.0, ""},
                      PlaceCase{"LeftOfRange", 'D', -0.3, false, -10.0, ""},
                      PlaceCase{"RightOfRange", 'D', 10.2, false, -10.0, ""},
                      PlaceCase{"OwnSample", 'C', 4.7, false, 5.0, "C.changed"},
                      PlaceCase{"ActiveToAnotherSample", 'C', 2.0, true, 2.0, "C.placed C.changed"}),
    [](const auto& info) { return std::string(info.param.label); });

// The last sample is 9.5 and not 10, so the check on Y shows that the handle reads sample 10
// itself, not the sample before it and not its own X.
TEST(LibLiniaTest, PlaceAtXMaxTakesTheLastSample) {
  TLibLinia other;
  other.SetResolutionX(11, 0.0, 10.0);
  other.SetResolutionY(21, 0.0, 10.0);
  other.SetValues({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9.5});
  TLibPunktNaLinii p;
  other.AddPoint(&p);
  ASSERT_TRUE(p.PlaceOnLine(10.0));
  EXPECT_DOUBLE_EQ(p.GetX(), 10.0);
  EXPECT_DOUBLE_EQ(p.GetY(), 9.5);
}

// The failed call leaves the handle inactive at its default position, which SetDefaultPosition
// applies at once to a handle that is not placed.
TEST(LibLiniaTest, PlacingAnUnboundPointThrows) {
  TLibPunktNaLinii p;
  p.SetDefaultPosition(-1.0, 3.0);
  try {
    p.PlaceOnLine(0.0);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error! TLibPunktNaLinii. You didnt use SetLineSource()");
  }
  EXPECT_FALSE(p.IsActive());
  EXPECT_DOUBLE_EQ(p.GetX(), -1.0);
}

// The links follow X, not the order of adding. 8.6 rounds to sample 9, so C has to be taken out
// between A and D and put back between D and B, which changes links on all four handles.
TEST_F(CurveFixture, PlacingAndMovingKeepTheChainInOrder) {
  ASSERT_TRUE(d.PlaceOnLine(7.0));  // A0 C5 D7 B10
  EXPECT_EQ(a.GetPrev(), nullptr);
  EXPECT_EQ(a.GetNext(), &c);
  EXPECT_EQ(c.GetNext(), &d);
  EXPECT_EQ(d.GetPrev(), &c);
  EXPECT_EQ(d.GetNext(), &b);
  EXPECT_EQ(b.GetPrev(), &d);

  ASSERT_TRUE(c.PlaceOnLine(8.6));  // C jumps over D: A0 D7 C9 B10
  EXPECT_EQ(a.GetNext(), &d);
  EXPECT_EQ(d.GetPrev(), &a);
  EXPECT_EQ(d.GetNext(), &c);
  EXPECT_EQ(c.GetPrev(), &d);
  EXPECT_EQ(c.GetNext(), &b);
  EXPECT_EQ(b.GetPrev(), &c);
  EXPECT_EQ(b.GetNext(), nullptr);
}

// D was added before E and is used first. The curve's own placed list fires after both lists of
// the handle. The local handle is destroyed before the fixture's curve, which has to let go of it
// at that point.
TEST_F(CurveFixture, PlaceFreePointAtUsesTheFirstInactiveHandle) {
  TLibPunktNaLinii e;
  e.SetDefaultPosition(-10.0, 0.0);
  line.AddPoint(&e);
  trace.clear();
  EXPECT_EQ(line.PlaceFreePointAt(3.0), &d);
  EXPECT_EQ(trace.str(), "D.placed D.changed line.placed");
  EXPECT_EQ(line.PlaceFreePointAt(3.0), nullptr) << "sample taken";
  EXPECT_EQ(line.PlaceFreePointAt(11.0), nullptr) << "outside";
  EXPECT_EQ(line.PlaceFreePointAt(8.0), &e);
  trace.clear();
  EXPECT_EQ(line.PlaceFreePointAt(1.0), nullptr) << "no handle left";
  EXPECT_EQ(trace.str(), "");
}

// ---------------------------------------------------------------- deactivate

TEST_F(CurveFixture, DeactivateLiftsOnlyAMiddleHandle) {
  // Lifting needs a handle on both sides: A has no previous one, B no next one, and D is not
  // placed at all.
  for (TLibPunktNaLinii* p : {&a, &b, &d}) {
    p->Deactivate();
  }
  EXPECT_TRUE(a.IsActive());
  EXPECT_TRUE(b.IsActive());
  EXPECT_EQ(trace.str(), "") << "ends and inactive handles do nothing";

  // Raising C first gives the curve a peak, so the comparison below would notice if lifting the
  // handle redrew a straight line from A to B.
  c.MoveUp(4);
  const std::vector<double> before = Samples();
  trace.clear();
  c.Deactivate();
  EXPECT_FALSE(c.IsActive());
  EXPECT_DOUBLE_EQ(c.GetX(), -10.0);
  EXPECT_DOUBLE_EQ(c.GetY(), 0.0);
  EXPECT_EQ(c.GetPrev(), nullptr);
  EXPECT_EQ(c.GetNext(), nullptr);
  EXPECT_EQ(a.GetNext(), &b);
  EXPECT_EQ(b.GetPrev(), &a);
  EXPECT_EQ(trace.str(), "C.deactivated C.changed");
  EXPECT_EQ(Samples(), before) << "lifting a handle leaves the curve";
}

// ---------------------------------------------------------------- moves

struct MoveCase {
  const char* label;
  double a_at;  // where A (C's left neighbour) sits
  char point;
  enum { kLeft, kRight } direction;
  unsigned n;
  double x_after;
  const char* trace;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.label;
}

class HorizontalMove : public CurveFixture, public ::testing::WithParamInterface<MoveCase> {};

// A step needs the neighbour at least two samples away, so the two do not end on one sample. With
// the neighbour on 2, C goes from 5 to 4 to 3 and drops the other three steps. A placed handle
// with a neighbour on that side fires its lists even when it stays put, for n = 0 or when blocked;
// without such a neighbour nothing fires.
TEST_P(HorizontalMove, StepsWhileTheNeighbourStaysTwoSamplesAway) {
  const MoveCase& m = GetParam();
  if (m.a_at != 0.0) {
    ASSERT_TRUE(d.PlaceOnLine(m.a_at));  // D becomes C's left neighbour
  }
  // Each sample now equals its index, so the handle's Y must equal its X after the move.
  line.SetValues({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  trace.clear();
  TLibPunktNaLinii* p = Named(m.point);
  if (m.direction == MoveCase::kLeft) {
    p->MoveLeft(m.n);
  } else {
    p->MoveRight(m.n);
  }
  EXPECT_DOUBLE_EQ(p->GetX(), m.x_after);
  if (p->IsActive()) {
    EXPECT_DOUBLE_EQ(p->GetY(), m.x_after) << "the handle takes the sample's value";
  }
  EXPECT_EQ(trace.str(), m.trace);
  EXPECT_EQ(Samples(), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HorizontalMove,
    ::testing::Values(
        // Previous three samples away: two steps, onto the sample next to it.
        MoveCase{"LeftFiveWithNeighbourThreeAway", 2.0, 'C', MoveCase::kLeft, 5, 3.0, "C.left C.changed"},
        MoveCase{"LeftWithNeighbourAdjacent", 4.0, 'C', MoveCase::kLeft, 5, 5.0, "C.left C.changed"},
        MoveCase{"LeftTwo", 0.0, 'C', MoveCase::kLeft, 2, 3.0, "C.left C.changed"},
        MoveCase{"RightFiveStopsNextToB", 0.0, 'C', MoveCase::kRight, 5, 9.0, "C.right C.changed"},
        MoveCase{"RightZero", 0.0, 'C', MoveCase::kRight, 0, 5.0, "C.right C.changed"},
        MoveCase{"FirstHandleHasNoPrevious", 0.0, 'A', MoveCase::kLeft, 1, 0.0, ""},
        MoveCase{"LastHandleHasNoNext", 0.0, 'B', MoveCase::kRight, 1, 10.0, ""},
        MoveCase{"InactiveHandle", 0.0, 'D', MoveCase::kRight, 1, -10.0, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// From D's 2 to C's 4 the line rises by 1 a sample, which gives 3 on sample 4; from C to B's 2 it
// falls by 0.4 a sample, from 3.6 to 2.4. Samples 0 to 2, left of D, are not touched.
TEST_F(CurveFixture, RaisingAHandleRedrawsExactlyItsTwoSegments) {
  ASSERT_TRUE(d.PlaceOnLine(3.0));  // A0 D3 C5 B10; C moves, D and B bound its segments
  trace.clear();
  c.MoveUp(4);  // 2.0 + 4 × 0.5
  EXPECT_DOUBLE_EQ(c.GetY(), 4.0);
  const std::vector<double> expected{2.0, 2.0, 2.0, 2.0, 3.0, 4.0, 3.6, 3.2, 2.8, 2.4, 2.0};
  const std::vector<double> samples = Samples();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(samples[i], expected[i], 1e-12) << "sample " << i;
  // The curve, subscribed when the handle was added, redraws before the
  // handle's later listeners hear of it; the other handles keep their values
  // and hear nothing.
  EXPECT_EQ(trace.str(), "line.values C.up C.changed");
  EXPECT_DOUBLE_EQ(d.GetY(), 2.0);

  trace.clear();
  // Eight levels of 0.5 take C from 4 to 0. Sample 4 is then midway between 2 and 0, and sample 7
  // is two fifths of the way up to B: 2 × 0.4 = 0.8.
  c.MoveDown(8);
  EXPECT_DOUBLE_EQ(c.GetY(), 0.0);
  EXPECT_NEAR(line.GetValue(4), 1.0, 1e-12);
  EXPECT_NEAR(line.GetValue(7), 0.8, 1e-12);
  EXPECT_EQ(trace.str(), "line.values C.down C.changed");
}

struct VerticalCase {
  bool up;
  unsigned n;
  double y_after;
};

void PrintTo(const VerticalCase& c, std::ostream* os) {
  *os << (c.up ? "up " : "down ") << c.n;
}

class VerticalMove : public CurveFixture, public ::testing::WithParamInterface<VerticalCase> {};

// C starts at 2.0 and a level is 0.5: 16 levels up reach 10 exactly, and 100 are cut at the edge,
// not refused. Downwards, 4 levels already reach 0.
TEST_P(VerticalMove, IsHeldAtTheValueRange) {
  const VerticalCase& v = GetParam();
  v.up ? c.MoveUp(v.n) : c.MoveDown(v.n);
  EXPECT_DOUBLE_EQ(c.GetY(), v.y_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, VerticalMove,
                         ::testing::Values(VerticalCase{true, 3, 3.5}, VerticalCase{true, 16, 10.0},
                                           VerticalCase{true, 100, 10.0}, VerticalCase{false, 3, 0.5},
                                           VerticalCase{false, 4, 0.0}, VerticalCase{false, 100, 0.0}));

TEST_F(CurveFixture, VerticalMovesOfAnInactiveHandleDoNothing) {
  d.MoveUp(2);
  d.MoveDown(2);
  EXPECT_DOUBLE_EQ(d.GetY(), 0.0);
  EXPECT_EQ(trace.str(), "");
}

// ------------------------------------------------------------------ SetY

struct SetYCase {
  double start;  // the sample under C
  double y;
  double y_after;
  const char* trace;
};

void PrintTo(const SetYCase& c, std::ostream* os) {
  *os << "from " << c.start << " SetY " << c.y;
}

class SetY : public CurveFixture, public ::testing::WithParamInterface<SetYCase> {};

// A step cell is 0.5 high: 1.2 lies in the cell from 1.0 to 1.5 and gives its centre, 1.25. A
// value outside 0 … 10 is ignored without an event. Unlike MoveUp and MoveDown, SetY fires the up
// or down list but not the handle's changed list.
TEST_P(SetY, TakesTheCentreOfTheStepCellInsideTheRange) {
  const SetYCase& s = GetParam();
  std::vector<double> values(11, 2.0);
  values[5] = s.start;
  line.SetValues(values);
  trace.clear();
  c.SetY(s.y);
  EXPECT_DOUBLE_EQ(c.GetY(), s.y_after);
  EXPECT_EQ(trace.str(), s.trace);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetY,
                         ::testing::Values(SetYCase{0.0, 1.2, 1.25, "line.values C.up"},
                                           // the cell of the current value: not up, so down
                                           SetYCase{1.25, 1.3, 1.25, "line.values C.down"},
                                           SetYCase{3.0, 0.1, 0.25, "line.values C.down"},
                                           // at the top the centre of the cell lies half a step above it
                                           SetYCase{2.0, 10.0, 10.25, "line.values C.up"},
                                           SetYCase{2.0, 10.01, 2.0, ""}, SetYCase{2.0, -0.01, 2.0, ""}));

// ------------------------------------------------------------ whole curve

TEST_F(CurveFixture, SetValuesClampsAndEveryHandleRereads) {
  // The handles are told in the order they were added, D included although it is parked. The
  // values-for-points list comes last, so its listeners find handles that have already read the
  // new samples.
  line.SetValues({-1.0, 1.0, 2.0, 3.0, 4.0, 7.5, 6.0, 7.0, 8.0, 9.0, 11.0});
  EXPECT_DOUBLE_EQ(line.GetValue(0), 0.0);
  EXPECT_DOUBLE_EQ(line.GetValue(10), 10.0);
  EXPECT_DOUBLE_EQ(c.GetY(), 7.5);
  EXPECT_DOUBLE_EQ(b.GetY(), 10.0);
  EXPECT_EQ(trace.str(), "line.values A.changed B.changed C.changed D.changed line.values-for-points");
  EXPECT_DOUBLE_EQ(d.GetY(), 0.0) << "an inactive handle stays parked";

  std::vector<double> with_nan(11, 5.0);
  with_nan[3] = std::nan("");
  line.SetValues(with_nan);
  EXPECT_DOUBLE_EQ(line.GetValue(3), 0.0);
}

// A sample keeps the value it was given, also beyond the value range, until
// an edit redraws it; a value that is not a number gives the held sample.
TEST_F(CurveFixture, RealValuesAreTheValuesGivenUntilAnEditRedrawsTheSample) {
  std::vector<double> values(11, 2.0);
  values[1] = -3.0;
  values[2] = std::nan("");
  values[10] = 12.0;
  line.SetValues(values);
  ASSERT_TRUE(d.PlaceOnLine(3.0));  // A0 D3 C5 B10
  EXPECT_DOUBLE_EQ(line.GetValue(1), 0.0);
  EXPECT_DOUBLE_EQ(line.GetRealValue(1), -3.0);
  EXPECT_DOUBLE_EQ(line.GetRealValue(10), 12.0);
  EXPECT_DOUBLE_EQ(b.GetY(), 10.0);

  // C from 2 to 4 redraws samples 3 … 10: D's and B's own samples stay as
  // they were, the others between take the straight lines. B's sample holds
  // 12, beyond the range, so the line to it rises by 1.6 a sample from C's
  // 4; where it passes the range (10.4) the curve holds the top.
  c.MoveUp(4);
  // Samples 0 to 2 lie left of D and keep what they had, so −3 stays as a real value; the NaN
  // given for sample 2 had already become 0 when the values were set.
  const std::vector<double> real{2.0, -3.0, 0.0, 2.0, 3.0, 4.0, 5.6, 7.2, 8.8, 10.4, 12.0};
  for (unsigned i = 0; i < real.size(); ++i) EXPECT_NEAR(line.GetRealValue(i), real[i], 1e-12) << "sample " << i;
  EXPECT_DOUBLE_EQ(line.GetValue(9), 10.0);
  EXPECT_DOUBLE_EQ(line.GetValue(10), 10.0);
  // Given again, the samples are as given.
  line.SetValues(std::vector<double>(11, 2.0));
  EXPECT_DOUBLE_EQ(line.GetRealValue(1), 2.0);
}

// A segment redrawn next to a handle whose sample was given beyond the
// value range starts at that sample's value: A's sample holds −4, so C
// lowered from 2 to 1 redraws samples 1 … 4 on the line from −4 to 1 (1.0
// a sample), the first two below the range, held at 0 on the curve.
TEST_F(CurveFixture, ASegmentStartsAtTheRealValueOfAHandleBeyondTheRange) {
  std::vector<double> values(11, 2.0);
  values[0] = -4.0;
  line.SetValues(values);
  c.MoveDown(2);
  // C's left neighbour is A, five samples away, so the line rises by (1 + 4) / 5 = 1 a sample. In
  // the shown row samples 0 to 3 are held at 0, while sample 4 is 0 in both rows.
  const std::vector<double> real{-4.0, -3.0, -2.0, -1.0, 0.0, 1.0};
  const std::vector<double> shown{0.0, 0.0, 0.0, 0.0, 0.0, 1.0};
  for (unsigned i = 0; i < real.size(); ++i) {
    EXPECT_NEAR(line.GetRealValue(i), real[i], 1e-12) << "sample " << i;
    EXPECT_NEAR(line.GetValue(i), shown[i], 1e-12) << "sample " << i;
  }
}

// A key step away from the range on a handle whose sample was given beyond
// it leaves the sample and the handle as they are, and fires nothing:
// held inside the range, the sample would move against the key.
struct AwayCase {
  const char* label;
  unsigned sample;
  double given;
  char handle;
  bool up;
};

void PrintTo(const AwayCase& c, std::ostream* os) {
  *os << c.label;
}

class StepAwayFromTheRange : public CurveFixture, public ::testing::WithParamInterface<AwayCase> {};

// With −3 given, C shows 0. One level down would be −0.5, held at 0, and storing that would lift
// the real value from −3 to 0 on a downward step. The same holds at the top for 12 and a step up.
TEST_P(StepAwayFromTheRange, LeavesTheSampleAsGiven) {
  const AwayCase& c = GetParam();
  std::vector<double> values(11, 2.0);
  values[c.sample] = c.given;
  line.SetValues(values);
  TLibPunktNaLinii& handle = *Named(c.handle);
  const double y = handle.GetY();
  trace.clear();
  c.up ? handle.MoveUp(1) : handle.MoveDown(1);
  EXPECT_DOUBLE_EQ(line.GetRealValue(c.sample), c.given);
  EXPECT_DOUBLE_EQ(handle.GetY(), y);
  EXPECT_EQ(trace.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, StepAwayFromTheRange,
                         ::testing::Values(AwayCase{"HandleBelowStepsDown", 5, -3.0, 'C', false},
                                           AwayCase{"EndHandleAboveStepsUp", 10, 12.0, 'B', true},
                                           AwayCase{"FirstEndHandleBelowStepsDown", 0, -1.0, 'A', false}),
                         [](const auto& info) { return std::string(info.param.label); });

// An edit that ends a sample given beyond the value range at the range's
// edge makes the edge its real value: the edit reached it.
struct EdgeCase {
  const char* label;
  unsigned sample;
  double given;
  // A plain function pointer, so the lambdas in the table cannot capture anything; the curve and
  // the three placed handles are passed in instead.
  void (*edit)(TLibLinia&, TLibPunktNaLinii& a, TLibPunktNaLinii& b, TLibPunktNaLinii& c);
  double real;
};

void PrintTo(const EdgeCase& e, std::ostream* os) {
  *os << e.label;
}

class SampleEndingAtTheEdge : public CurveFixture, public ::testing::WithParamInterface<EdgeCase> {};

// The first check makes sure the value beyond the range was stored, so the last one measures the
// edit alone. C at −3 shows 0, goes up to 0.5 and back to 0, and its real value is then 0, not −3.
// B steps from 10 to 9.5, and the two levels up are cut at 10.
TEST_P(SampleEndingAtTheEdge, TakesTheEdgeAsItsRealValue) {
  const EdgeCase& e = GetParam();
  std::vector<double> values(11, 2.0);
  values[e.sample] = e.given;
  line.SetValues(values);
  ASSERT_DOUBLE_EQ(line.GetRealValue(e.sample), e.given);
  e.edit(line, a, b, c);
  EXPECT_DOUBLE_EQ(line.GetRealValue(e.sample), e.real);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleEndingAtTheEdge,
    ::testing::Values(EdgeCase{"HandleBelowStepsUpAndBackDown", 5, -3.0,
                               [](TLibLinia&, TLibPunktNaLinii&, TLibPunktNaLinii&, TLibPunktNaLinii& c) {
                                 c.MoveUp(1);
                                 c.MoveDown(1);
                               },
                               0.0},
                      EdgeCase{"EndHandleAboveStepsDownAndBackUp", 10, 12.0,
                               [](TLibLinia&, TLibPunktNaLinii&, TLibPunktNaLinii& b, TLibPunktNaLinii&) {
                                 b.MoveDown(1);
                                 b.MoveUp(2);
                               },
                               10.0},
                      EdgeCase{"CurveShiftedUpAndBackDown", 7, -3.0,
                               [](TLibLinia& l, TLibPunktNaLinii&, TLibPunktNaLinii&, TLibPunktNaLinii&) {
                                 l.ShiftUp(1);
                                 l.ShiftDown(1);
                               },
                               0.0}),
    [](const auto& info) { return std::string(info.param.label); });

// Ten values for eleven samples are refused before any sample is written or any list fires.
TEST_F(CurveFixture, SetValuesOfAnotherCountThrowsAndKeepsTheSamples) {
  trace.clear();
  try {
    line.SetValues(std::vector<double>(10, 1.0));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error in TLibLinia");
  }
  EXPECT_EQ(Samples(), std::vector<double>(11, 2.0));
  EXPECT_EQ(trace.str(), "");
}

// One sample that would pass the range blocks the shift for all, whereas a handle's own move is
// cut at the edge. Reaching an edge exactly is allowed: 9.5 + 0.5 = 10 going up, 2.5 − 5 × 0.5 = 0
// going down.
TEST_F(CurveFixture, ShiftMovesTheWholeCurveOrNothing) {
  std::vector<double> values(11, 2.0);
  values[7] = 9.5;
  line.SetValues(values);
  trace.clear();
  line.ShiftUp(2);  // 9.5 + 1.0 would pass 10
  EXPECT_EQ(Samples(), values);
  EXPECT_EQ(trace.str(), "");

  line.ShiftUp(1);
  EXPECT_DOUBLE_EQ(line.GetValue(7), 10.0);
  EXPECT_DOUBLE_EQ(c.GetY(), 2.5) << "handles re-read the shifted curve";
  line.ShiftDown(5);  // 2.5 − 2.5 = 0: allowed
  EXPECT_DOUBLE_EQ(line.GetValue(0), 0.0);
  trace.clear();
  line.ShiftDown(1);
  EXPECT_DOUBLE_EQ(line.GetValue(0), 0.0);
  EXPECT_EQ(trace.str(), "");
}

// -------------------------------------------------------------- searches

struct NearestCase {
  double x;
  char expected;
};

void PrintTo(const NearestCase& c, std::ostream* os) {
  *os << "x " << c.x;
}

class NearestActive : public CurveFixture, public ::testing::WithParamInterface<NearestCase> {};

// 2.5 is as far from A as from C and goes to C; 7.5 likewise goes to B. An x outside the curve
// gives the end handle on that side.
TEST_P(NearestActive, PrefersTheNearerAndOnTiesTheRight) {
  // Active handles at 0 (A), 5 (C) and 10 (B).
  EXPECT_EQ(line.FindNearestActivePoint(GetParam().x), Named(GetParam().expected)) << "x " << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestActive,
                         ::testing::Values(NearestCase{2.4, 'A'}, NearestCase{2.5, 'C'}, NearestCase{7.5, 'B'},
                                           NearestCase{5.4, 'C'}, NearestCase{-3.0, 'A'}, NearestCase{12.0, 'B'}));

// While no handle is active the search returns null. Seen from 8, the handle at 2 is both the
// nearest and the previous one, and there is no next.
TEST(LibLiniaTest, NearestWithASingleActiveHandleIsThatHandle) {
  TLibLinia line;
  line.SetResolutionX(11, 0.0, 10.0);
  line.SetResolutionY(11, 0.0, 10.0);
  TLibPunktNaLinii p;
  line.AddPoint(&p);
  EXPECT_EQ(line.FindNearestActivePoint(5.0), nullptr);
  ASSERT_TRUE(p.PlaceOnLine(2.0));
  EXPECT_EQ(line.FindNearestActivePoint(8.0), &p);
  EXPECT_EQ(line.FindPrevActivePoint(8.0), &p);
  EXPECT_EQ(line.FindNextActivePoint(8.0), nullptr);
}

// ------------------------------------------------------------ lifetimes

TEST(LibLiniaTest, DestroyedHandleLeavesTheChainAndTheCurve) {
  TLibLinia line;
  line.SetResolutionX(11, 0.0, 10.0);
  line.SetResolutionY(11, 0.0, 10.0);
  TLibPunktNaLinii first, last;
  line.AddPoint(&first);
  line.AddPoint(&last);
  first.PlaceOnLine(0.0);
  last.PlaceOnLine(10.0);
  {
    TLibPunktNaLinii middle;
    line.AddPoint(&middle);
    middle.PlaceOnLine(5.0);
    EXPECT_EQ(first.GetNext(), &middle);
  }
  EXPECT_EQ(first.GetNext(), &last);
  EXPECT_EQ(last.GetPrev(), &first);
  line.SetValues(std::vector<double>(11, 3.0));  // no handle that is gone is told
  EXPECT_EQ(line.PlaceFreePointAt(5.0), nullptr);
  last.MoveDown(1);
  EXPECT_DOUBLE_EQ(line.GetValue(5), 2.5);
}

// The handle outlives its curve and ends up unbound again: it has no line source, moving it does
// nothing, and placing it throws as for a handle that was not added to a curve.
TEST(LibLiniaTest, CurveDestroyedBeforeItsHandlesLetsThemGo) {
  TLibPunktNaLinii p;
  {
    auto line = std::make_unique<TLibLinia>();
    line->SetResolutionX(3, 0.0, 2.0);
    line->SetResolutionY(3, 0.0, 2.0);
    line->AddPoint(&p);
    ASSERT_TRUE(p.PlaceOnLine(1.0));
  }
  EXPECT_EQ(p.GetLineSource(), nullptr);
  p.MoveUp(1);  // nothing to redraw any more
  EXPECT_THROW(p.PlaceOnLine(1.0), std::runtime_error);
}

}  // namespace
