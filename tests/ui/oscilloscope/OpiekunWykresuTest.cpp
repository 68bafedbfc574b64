// The chart keepers over offline generation-2 models (a live one and a
// playback one): drawing a parameter's value by scale and offset, the gaps
// of OBD channels, loading recorded channels, the nearest sample to a
// position, writing the recorded value into the playback model and zeroing
// it when playback ends, the limits, and when a new parameter number takes
// effect.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/gen2/LiveFrame.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/oscilloscope/OpiekunWykresu.h"

namespace {

using Pokes = std::vector<std::pair<std::size_t, std::uint8_t>>;

// Parameters of the generation-2 live frame the tests set, and where.
constexpr int kGasPressure = 1050;  // bytes 40, 41: hundredths of a bar, high byte first
constexpr int kEngineSpeed = 1030;  // byte 38 hundreds, byte 39 units
constexpr int kHeater = 225;        // byte 3, bit 0x01
// Parameters a generation-2 model lacks.
constexpr int kObdActive = 680;
constexpr int kEngineLoad = 719;

// The communication port is an empty pointer, so nothing arrives from a device: the values the
// tests rely on come from Frame or from a keeper writing them.
boost::shared_ptr<TVexo_v2> OfflineModel() {
  auto model = boost::make_shared<TVexo_v2>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  model->Initialize(nullptr);
  return model;
}

// A live frame with these bytes, decoded into the model's values.
void Frame(TVexo_v2& model, const Pokes& pokes) {
  // Each call describes a whole frame, not a change to the last one: bytes left out of pokes are
  // 0. Sending only bytes 40 and 41 therefore also turns the heater off, because byte 3 is
  // cleared. An offset past the frame's end throws from at().
  std::vector<std::uint8_t> frame(vexo::gen2::kLiveFrameBytes, 0);
  for (const auto& [offset, value] : pokes) frame.at(offset) = value;
  model.DecodeLiveFrame(frame);
  model.InitializeParams();
}

// A helper that returns a value cannot use ASSERT_TRUE, which needs a void function, so a failed
// lookup is reported and the test goes on. Ask only for numbers the generation-2 model has,
// because callers dereference the result at once.
TAVirtualVexoScalarParam* Scalar(TVexo_v2& model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  EXPECT_TRUE(model.GetScalarParam(number, param)) << number;
  return param;
}

// Member order matters here. The clock comes before the timers that use it, and both come before
// the two models, so the models are destroyed first. Likewise chart_ must exist before the
// constructor asks it for the two series. Both models are ready when the constructor's body sends
// their first frames.
class KeeperTest : public ::testing::Test {
 protected:
  KeeperTest() : series_(chart_.AddLineSeries()), time_base_(chart_.AddLineSeries()) {
    // Gas pressure 4.00 bar, 850 rpm, heater on.
    Frame(*live_, {{40, 0x01}, {41, 0x90}, {38, 8}, {39, 50}, {3, 0x01}});
    // 0x0064 is 100 hundredths, or 1.00 bar, against 0x0190 = 400, or 4.00 bar, in the live model.
    // The two pressures differ so that a test can tell which model a value was read from or
    // written to.
    Frame(*playback_, {{40, 0x00}, {41, 0x64}});
  }

  // A keeper as the oscilloscope sets it up.
  template <class Keeper>
  void SetUpKeeper(Keeper& keeper, int number, double scale = 1.0, double offset = 0.0) {
    // Setting the number here binds nothing yet. Parametr is looked up in SetVirtualVexo and
    // ParametrOdtwarzania in StartOdtwarzania, so a test calls one of these after the setup when
    // it needs a parameter.
    keeper.Skala = scale;
    keeper.Przesuniecie = offset;
    keeper.Wykres = series_;
    keeper.WykresOdniesienia = time_base_;
    keeper.SetNumerParametru(number);
  }

  // One live sample at x: the keeper's point and the time base's.
  void Sample(TOpiekunWykresu& keeper, unsigned x) {
    // Both series get a point for the same x, which keeps their indices equal. The keeper finds an
    // index in the time base and uses it to read its own series, so a point added to only one of
    // them would shift later readings.
    keeper.AddPunkt(x);
    time_base_->Add(x, 0.0);
  }

  // Point i lies at x = first + i, so index and position differ when first is not 0. Old points
  // are cleared, and the keeper's own series is left as it is.
  void TimeBase(int count, int first = 0) {
    time_base_->Clear();
    for (int i = 0; i < count; ++i) time_base_->Add(first + i, 0.0);
  }

  // The models' timers run on a manual clock.
  testing_support::ScopedManualClock clock_;
  testing_support::ManualTimerScheduler timers_{clock_};
  charts::Chart chart_{nullptr, 96};
  charts::LineSeries* series_;
  charts::LineSeries* time_base_;
  boost::shared_ptr<TVexo_v2> live_ = OfflineModel();
  boost::shared_ptr<TVexo_v2> playback_ = OfflineModel();
};

// The OBD keeper is used because it has the base class's fields as well as the activity ones, so
// one object shows the starting state of both.
TEST_F(KeeperTest, StartsAsTheChannelTableExpects) {
  TOpiekunWykresuOBD keeper;
  EXPECT_FALSE(keeper.Odtwarzanie);
  EXPECT_EQ(keeper.NumerParametru, 0);
  EXPECT_EQ(keeper.Parametr, nullptr);
  EXPECT_EQ(keeper.ParametrOdtwarzania, nullptr);
  EXPECT_EQ(keeper.Skala, 1.0);
  EXPECT_EQ(keeper.Przesuniecie, 0.0);
  EXPECT_TRUE(keeper.DoWyszukiwania);
  EXPECT_TRUE(keeper.Nazwa.empty());
  EXPECT_EQ(keeper.Wykres, nullptr);
  EXPECT_EQ(keeper.WykresOdniesienia, nullptr);
  EXPECT_EQ(keeper.NumerParametruAktywnosci, 0);
  EXPECT_EQ(keeper.ParametrAktywnosci, nullptr);
  EXPECT_EQ(keeper.ParametrAktywnosciOdtwarzania, nullptr);
}

// Drawing computes value * Skala + Przesuniecie, here 4.0 * 0.5 + 10 = 12. Reading at a position
// undoes it: (12 - 10) / 0.5 = 4.0. The series thus holds chart heights, and the scale and offset
// must stay the same between drawing and reading back.
TEST_F(KeeperTest, DrawsTheValueByScaleAndOffsetAndReadsItBack) {
  TOpiekunWykresu keeper;
  SetUpKeeper(keeper, kGasPressure, 0.5, 10.0);
  keeper.Init();
  keeper.SetVirtualVexo(live_);
  EXPECT_EQ(keeper.Parametr, Scalar(*live_, kGasPressure));
  EXPECT_DOUBLE_EQ(keeper.GetWartosc(), 4.0);
  EXPECT_DOUBLE_EQ(keeper.GetWartoscWykresu(), 12.0);
  Sample(keeper, 0);
  ASSERT_EQ(series_->Count(), 1);
  EXPECT_EQ(series_->XValue(0), 0.0);
  EXPECT_DOUBLE_EQ(series_->YValue(0), 12.0);
  EXPECT_FALSE(series_->IsNull(0));
  EXPECT_DOUBLE_EQ(keeper.GetWartoscNaPozycji(0.0), 4.0);
}

// With no parameter bound the value is 0.0, so the point lands at 0 * -5 + 10 = 10. The point is
// still added, and unlike an OBD channel's it is not a gap.
TEST_F(KeeperTest, AChannelWithoutItsParameterDrawsItsOffset) {
  TOpiekunWykresu keeper;
  SetUpKeeper(keeper, kEngineLoad, -5.0, 10.0);
  keeper.SetVirtualVexo(live_);
  EXPECT_EQ(keeper.Parametr, nullptr);
  EXPECT_EQ(keeper.GetWartosc(), 0.0);
  Sample(keeper, 0);
  EXPECT_EQ(series_->YValue(0), 10.0);
  // An empty model counts as one without the parameter.
  keeper.SetNumerParametru(kGasPressure);
  // The keeper had no parameter before this call either, so the pressure number is set first: it
  // is one the live model has, and only the empty model can explain the null result.
  keeper.SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>());
  EXPECT_EQ(keeper.Parametr, nullptr);
}

// One row of the search table: the time base has count points from x = first, and index is the
// expected answer for x, with -1 meaning that no sample matches.
struct IndexCase {
  const char* what;
  int first;
  int count;
  double x;
  int index;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of IndexCase. A failing row is then named by its text instead of being dumped as bytes.
void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.what;
}

class NearestSampleTest : public KeeperTest, public ::testing::WithParamInterface<IndexCase> {};

// The parameter number is 0 because the search needs only WykresOdniesienia; neither a model nor
// points in the keeper's own series are involved.
TEST_P(NearestSampleTest, FindsTheNearestSampleOfTheReferenceSeries) {
  const IndexCase& c = GetParam();
  TOpiekunWykresu keeper;
  SetUpKeeper(keeper, 0);
  TimeBase(c.count, c.first);
  EXPECT_EQ(keeper.ZnajdzIndeks(c.x), c.index);
}

// The result is an index, not an x: in the window from 1000, position 1100.4 is nearest to x =
// 1100, which is index 100. The range ends exactly at the first and last points, without half a
// step of tolerance, so 9.1 gives -1 although 9 is the nearest sample. A tie such as 2.5 goes to
// the lower index. The long series check that the search stays exact far from its start.
INSTANTIATE_TEST_SUITE_P(
    Table, NearestSampleTest,
    ::testing::Values(IndexCase{"the first sample", 0, 10, 0.0, 0}, IndexCase{"2.4 is nearer to 2", 0, 10, 2.4, 2},
                      IndexCase{"2.6 is nearer to 3", 0, 10, 2.6, 3},
                      IndexCase{"halfway goes to the earlier", 0, 10, 2.5, 2},
                      IndexCase{"the last sample", 0, 10, 9.0, 9}, IndexCase{"before the first", 0, 10, -0.1, -1},
                      IndexCase{"beyond the last", 0, 10, 9.1, -1}, IndexCase{"no points", 0, 0, 0.0, -1},
                      IndexCase{"a window from sample 1000", 1000, 200, 1100.4, 100},
                      IndexCase{"before the window", 1000, 200, 999.9, -1},
                      IndexCase{"deep in an hour", 0, 36000, 30000.6, 30001},
                      IndexCase{"the end of an hour", 0, 36000, 35999.0, 35999}));

// A keeper that was never given a series must answer too: the search returns -1, and the value
// read at a position becomes 0.0 instead of a null series being used.
TEST_F(KeeperTest, NoReferenceSeriesFindsNothing) {
  TOpiekunWykresu keeper;
  EXPECT_EQ(keeper.ZnajdzIndeks(0.0), -1);
  EXPECT_EQ(keeper.GetWartoscNaPozycji(0.0), 0.0);
}

// The heater bit plays the activity parameter because a generation-2 frame can switch it on and
// off. The three samples cover activity 1, activity 0 and no activity parameter, while the
// pressure stays at 4.0, so only the activity can turn a point into a gap.
TEST_F(KeeperTest, AnObdChannelIsAGapUnlessItsActivityReadsOne) {
  TOpiekunWykresuOBD keeper;
  SetUpKeeper(keeper, kGasPressure, 0.025, 2.5);
  keeper.SetNumerParametruAktywnosci(kHeater);
  keeper.SetVirtualVexo(live_);
  EXPECT_EQ(keeper.ParametrAktywnosci, Scalar(*live_, kHeater));
  Sample(keeper, 0);  // heater on: valid
  Frame(*live_, {{40, 0x01}, {41, 0x90}});
  Sample(keeper, 1);  // heater off: a gap
  keeper.SetNumerParametruAktywnosci(kObdActive);
  // The new activity number has to be bound again to take effect. As this model lacks it, the
  // lookup must also replace the heater pointer with null; a stale pointer would go on reading the
  // heater.
  keeper.SetVirtualVexo(live_);
  EXPECT_EQ(keeper.ParametrAktywnosci, nullptr);
  Sample(keeper, 2);  // no activity parameter: a gap
  ASSERT_EQ(series_->Count(), 3);
  EXPECT_FALSE(series_->IsNull(0));
  EXPECT_DOUBLE_EQ(series_->YValue(0), 4.0 * 0.025 + 2.5);
  for (int i : {1, 2}) {
    // A gap is a real point with its own x and a height of 0.0, marked as null. Leaving it out
    // would move the later samples to lower indices than their time base points.
    EXPECT_TRUE(series_->IsNull(i)) << i;
    EXPECT_EQ(series_->XValue(i), i);
    EXPECT_EQ(series_->YValue(i), 0.0);
  }
  // A recorded gap reads 0.0 at the cursor, a recorded value itself.
  EXPECT_NEAR(keeper.GetWartoscNaPozycji(0.2), 4.0, 1e-9);
  // Position 1.1 is nearest to sample 1, a gap. Its stored height of 0.0 must not go through the
  // scale, which would give (0 - 2.5) / 0.025 = -100.
  EXPECT_EQ(keeper.GetWartoscNaPozycji(1.1), 0.0);
  // Through the base class as the oscilloscope calls it.
  TOpiekunWykresu& base = keeper;
  // AddPunkt must be virtual: the activity parameter is null by now, so the OBD version adds a
  // gap, while the base version would have drawn the pressure as a valid point.
  base.AddPunkt(3);
  EXPECT_TRUE(series_->IsNull(3));
}

// A parameter number of 0 skips the lookup of the value's parameter but not that of the activity
// parameter. The casts fix the class relation: an NDR4 keeper is also an OBD keeper, but a plain
// OBD keeper is not an NDR4 one.
TEST_F(KeeperTest, TheObdBindingAlwaysLooksUpTheActivityParameter) {
  TOpiekunWykresuNDR4 keeper;
  SetUpKeeper(keeper, 0);
  keeper.SetNumerParametruAktywnosci(kHeater);
  keeper.SetVirtualVexo(live_);
  EXPECT_EQ(keeper.Parametr, nullptr);
  EXPECT_EQ(keeper.ParametrAktywnosci, Scalar(*live_, kHeater));
  TOpiekunWykresu* base = &keeper;
  EXPECT_NE(dynamic_cast<TOpiekunWykresuOBD*>(base), nullptr);
  EXPECT_NE(dynamic_cast<TOpiekunWykresuNDR4*>(base), nullptr);
  TOpiekunWykresuOBD obd;
  base = &obd;
  EXPECT_EQ(dynamic_cast<TOpiekunWykresuNDR4*>(base), nullptr);
}

TEST_F(KeeperTest, LoadsRecordedChannelsIntoTheSeries) {
  TOpiekunWykresu keeper;
  SetUpKeeper(keeper, kEngineSpeed, 0.001, 0.0);
  // This stray point must be gone after loading: LoadValues replaces the series' contents, and x
  // becomes the index within the vector, starting from 0.
  series_->Add(99.0, 99.0);
  keeper.LoadValues({850.0, 2500.0, 5000.0});
  ASSERT_EQ(series_->Count(), 3);
  EXPECT_EQ(series_->XValue(2), 2.0);
  EXPECT_DOUBLE_EQ(series_->YValue(0), 0.85);
  EXPECT_DOUBLE_EQ(series_->YValue(2), 5.0);
  keeper.Skala = -5.0;
  keeper.Przesuniecie = 10.0;
  // Byte channels use the same scale and offset, so with -5 and 10 a 1 is drawn at 5 and a 0 at
  // 10. The scale is applied while loading, so the new one affects only points loaded after it was
  // set.
  keeper.LoadByteValues({1, 0, 1, 1});
  ASSERT_EQ(series_->Count(), 4);
  EXPECT_EQ(series_->YValue(0), 5.0);
  EXPECT_EQ(series_->YValue(1), 10.0);
  EXPECT_EQ(series_->XValue(3), 3.0);
}

TEST_F(KeeperTest, LoadingWithValidityLeavesGapsWhereTheByteIsNotOne) {
  TOpiekunWykresuOBD keeper;
  SetUpKeeper(keeper, 653, 0.025, 2.5);
  keeper.LoadValuesWithValidity({5.0, 6.0, 7.0}, {1, 0, 1});
  ASSERT_EQ(series_->Count(), 3);
  EXPECT_FALSE(series_->IsNull(0));
  EXPECT_TRUE(series_->IsNull(1));
  EXPECT_FALSE(series_->IsNull(2));
  EXPECT_DOUBLE_EQ(series_->YValue(0), 5.0 * 0.025 + 2.5);
  EXPECT_DOUBLE_EQ(series_->YValue(2), 7.0 * 0.025 + 2.5);
  EXPECT_EQ(series_->XValue(1), 1.0);
  // Only a validity byte of exactly 1 makes a point valid, so the 2 gives a gap. The zero in the
  // third place is valid data and is drawn at the offset, 0 * 0.025 + 2.5 = 2.5.
  keeper.LoadByteValuesWithValidity({1, 1, 0}, {2, 1, 1});
  ASSERT_EQ(series_->Count(), 3);
  EXPECT_TRUE(series_->IsNull(0));
  EXPECT_NEAR(series_->YValue(1), 2.525, 1e-12);
  EXPECT_DOUBLE_EQ(series_->YValue(2), 2.5);
}

// Points are added one by one and the validity is looked up with a bounds check, so those before
// the missing byte stay: one in the first call. The second call fails on its first element, yet
// the count drops from 1 to 0, which shows that the series is cleared before loading begins.
TEST_F(KeeperTest, AShortValidityVectorEndsTheLoadingWithOutOfRange) {
  TOpiekunWykresuOBD keeper;
  SetUpKeeper(keeper, 653);
  EXPECT_THROW(keeper.LoadValuesWithValidity({5.0, 6.0, 7.0}, {1}), std::out_of_range);
  EXPECT_EQ(series_->Count(), 1);
  EXPECT_THROW(keeper.LoadByteValuesWithValidity({5, 6}, {}), std::out_of_range);
  EXPECT_EQ(series_->Count(), 0);
}

// Follows one keeper through playback: bound to the live model, switched to the playback model,
// moved along the recording and switched back. The recorded pointer is fetched up front because
// the keeper drops its own on leaving, while the fixture keeps the model alive.
TEST_F(KeeperTest, PlaybackWritesTheRecordedValueAndLeavingItZeroesIt) {
  TOpiekunWykresu keeper;
  SetUpKeeper(keeper, kGasPressure, 0.5, 10.0);
  keeper.SetVirtualVexo(live_);
  TAVirtualVexoScalarParam* recorded = Scalar(*playback_, kGasPressure);
  // Not in playback: nothing is written.
  keeper.SetPozycja(0.0);
  EXPECT_DOUBLE_EQ(recorded->GetFirstValue(), 1.0);
  keeper.StartOdtwarzania(playback_);
  EXPECT_TRUE(keeper.Odtwarzanie);
  EXPECT_EQ(keeper.VirtualVexoOdtwarzania, playback_);
  EXPECT_EQ(keeper.ParametrOdtwarzania, recorded);
  // In playback the current value comes from the playback model, 1.0 from its frame, although the
  // live parameter, at 4.0, is still bound.
  EXPECT_DOUBLE_EQ(keeper.GetWartosc(), 1.0);
  keeper.LoadValues({1.5, 2.5, 3.5});
  // SetPozycja finds its sample through the time base, so that needs as many points as were
  // loaded. Position 1.2 then gives index 1 and the value 2.5.
  TimeBase(3);
  keeper.SetPozycja(1.2);
  EXPECT_DOUBLE_EQ(recorded->GetFirstValue(), 2.5);
  EXPECT_DOUBLE_EQ(keeper.GetWartosc(), 2.5);
  EXPECT_DOUBLE_EQ(Scalar(*live_, kGasPressure)->GetFirstValue(), 4.0);
  // Outside the recording the value written is 0.0.
  keeper.SetPozycja(7.0);
  EXPECT_EQ(recorded->GetFirstValue(), 0.0);
  keeper.SetPozycja(2.0);
  EXPECT_DOUBLE_EQ(recorded->GetFirstValue(), 3.5);
  keeper.StopOdtwarzania();
  EXPECT_EQ(recorded->GetFirstValue(), 0.0);
  EXPECT_FALSE(keeper.Odtwarzanie);
  EXPECT_EQ(keeper.ParametrOdtwarzania, nullptr);
  EXPECT_FALSE(keeper.VirtualVexoOdtwarzania);
  EXPECT_DOUBLE_EQ(keeper.GetWartosc(), 4.0);
}

TEST_F(KeeperTest, AnObdKeeperInPlaybackWritesOnlyTheValue) {
  TOpiekunWykresuOBD keeper;
  SetUpKeeper(keeper, kGasPressure);
  keeper.SetNumerParametruAktywnosci(kHeater);
  keeper.SetVirtualVexo(live_);
  // The heater is set to 1 in the playback model so that a write to it would be noticed: it must
  // still read 1 after the keeper has been moved onto a gap.
  Frame(*playback_, {{40, 0x00}, {41, 0x64}, {3, 0x01}});
  keeper.StartOdtwarzania(playback_);
  EXPECT_EQ(keeper.ParametrAktywnosciOdtwarzania, Scalar(*playback_, kHeater));
  // The first sample is invalid, so position 0 writes 0.0 to the pressure, not the recorded 3.0;
  // position 1 writes 4.0.
  keeper.LoadValuesWithValidity({3.0, 4.0}, {0, 1});
  TimeBase(2);
  keeper.SetPozycja(1.0);
  EXPECT_DOUBLE_EQ(Scalar(*playback_, kGasPressure)->GetFirstValue(), 4.0);
  keeper.SetPozycja(0.0);
  EXPECT_EQ(Scalar(*playback_, kGasPressure)->GetFirstValue(), 0.0);
  EXPECT_EQ(Scalar(*playback_, kHeater)->GetFirstValue(), 1.0);
  keeper.StopOdtwarzania();
  EXPECT_EQ(keeper.ParametrAktywnosciOdtwarzania, nullptr);
  EXPECT_EQ(keeper.ParametrAktywnosci, Scalar(*live_, kHeater));
  EXPECT_EQ(Scalar(*playback_, kGasPressure)->GetFirstValue(), 0.0);
}

// The frame gives both parameters non-zero values first, 0x012C = 300 or 3.00 bar and 25 * 100 + 0
// = 2500 rpm, because otherwise the zeros at the end would prove nothing. The time base keeper has
// number 0 and so no playback parameter, and StopOdtwarzania must accept that.
TEST_F(KeeperTest, LeavingPlaybackZeroesTheParameterOfEveryKeeperThatHadOne) {
  TOpiekunWykresu pressure;
  SetUpKeeper(pressure, kGasPressure);
  TOpiekunWykresu speed;
  SetUpKeeper(speed, kEngineSpeed);
  TOpiekunWykresu time_base;
  SetUpKeeper(time_base, 0, 0.0);
  Frame(*playback_, {{40, 0x01}, {41, 0x2C}, {38, 25}, {39, 0}});
  for (TOpiekunWykresu* keeper : {&pressure, &speed, &time_base}) keeper->StartOdtwarzania(playback_);
  EXPECT_EQ(time_base.ParametrOdtwarzania, nullptr);
  EXPECT_DOUBLE_EQ(Scalar(*playback_, kEngineSpeed)->GetFirstValue(), 2500.0);
  for (TOpiekunWykresu* keeper : {&pressure, &speed, &time_base}) keeper->StopOdtwarzania();
  EXPECT_EQ(Scalar(*playback_, kGasPressure)->GetFirstValue(), 0.0);
  EXPECT_EQ(Scalar(*playback_, kEngineSpeed)->GetFirstValue(), 0.0);
}

// The time base is drawn with a scale of 0, so its value cannot be recovered by dividing: 0 / 0
// would give NaN, which fails the comparison with 0.0. Reading it has to return 0.0 instead.
TEST_F(KeeperTest, TheTimeBaseReadsNoRecordedValue) {
  TOpiekunWykresu keeper;
  SetUpKeeper(keeper, 0, 0.0);
  Sample(keeper, 0);
  EXPECT_EQ(series_->YValue(0), 0.0);
  EXPECT_EQ(keeper.GetWartoscNaPozycji(0.0), 0.0);
}

// Checks the three sources in turn: with no parameter the limits are 0 to 1 in steps of 1, then
// they come from the playback parameter, then from the live one. The casts are needed because the
// expected limits are read through TVirtualVexoScalarParam.
TEST_F(KeeperTest, LimitsComeFromTheLiveParameterElseThePlaybackOne) {
  TOpiekunWykresu keeper;
  EXPECT_EQ(keeper.GetMin(), 0.0);
  EXPECT_EQ(keeper.GetMax(), 1.0);
  EXPECT_EQ(keeper.GetKrok(), 1.0);
  auto* pressure = dynamic_cast<TVirtualVexoScalarParam*>(Scalar(*playback_, kGasPressure));
  auto* speed = dynamic_cast<TVirtualVexoScalarParam*>(Scalar(*live_, kEngineSpeed));
  ASSERT_NE(pressure, nullptr);
  ASSERT_NE(speed, nullptr);
  SetUpKeeper(keeper, kGasPressure);
  keeper.StartOdtwarzania(playback_);
  EXPECT_EQ(keeper.GetMin(), pressure->GetMin());
  EXPECT_EQ(keeper.GetMax(), pressure->GetMax());
  EXPECT_EQ(keeper.GetKrok(), pressure->GetResolution());
  // The live parameter is preferred, also in playback.
  keeper.Parametr = speed;
  // Parametr was assigned by hand, so the keeper still has the pressure's number while bound to
  // the engine speed. The limits follow the bound pointer, not the number.
  EXPECT_EQ(keeper.GetMin(), speed->GetMin());
  EXPECT_EQ(keeper.GetMax(), speed->GetMax());
  EXPECT_EQ(keeper.GetKrok(), speed->GetResolution());
  keeper.StopOdtwarzania();
}

// SetNumerParametru only stores the number, and the old parameter stays bound. Each binding call
// then uses the number for its own side: StartOdtwarzania picks the engine speed in the playback
// model, while Parametr changes only at the next SetVirtualVexo.
TEST_F(KeeperTest, ANewParameterNumberTakesEffectAtTheNextBinding) {
  TOpiekunWykresu keeper;
  SetUpKeeper(keeper, kGasPressure);
  keeper.SetVirtualVexo(live_);
  keeper.SetNumerParametru(kEngineSpeed);
  EXPECT_EQ(keeper.GetNumerParametru(), kEngineSpeed);
  EXPECT_EQ(keeper.Parametr, Scalar(*live_, kGasPressure));
  keeper.StartOdtwarzania(playback_);
  EXPECT_EQ(keeper.ParametrOdtwarzania, Scalar(*playback_, kEngineSpeed));
  keeper.StopOdtwarzania();
  keeper.SetVirtualVexo(live_);
  EXPECT_EQ(keeper.Parametr, Scalar(*live_, kEngineSpeed));
  EXPECT_EQ(keeper.VirtualVexo, live_);
  // A number of 0 binds nothing and leaves the parameter as it was.
  keeper.SetNumerParametru(0);
  keeper.SetVirtualVexo(playback_);
  // Parametr still points into the live model although VirtualVexo is now the playback one, so
  // after such a call the two fields belong to different models.
  EXPECT_EQ(keeper.Parametr, Scalar(*live_, kEngineSpeed));
  EXPECT_EQ(keeper.VirtualVexo, playback_);
}

TEST_F(KeeperTest, VisibilityIsTheSeriesShownState) {
  TOpiekunWykresu keeper;
  keeper.SetVisible(false);  // no series yet: nothing to do
  SetUpKeeper(keeper, kGasPressure);
  keeper.SetVisible(false);
  EXPECT_FALSE(series_->GetActive());
  keeper.SetVisible(true);
  EXPECT_TRUE(series_->GetActive());
}

}  // namespace
