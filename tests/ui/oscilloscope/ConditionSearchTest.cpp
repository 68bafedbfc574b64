// The search for conditions: a row's relation with its tolerance, AND and OR
// over the ticked rows, the runs of matching samples found in a hand-made
// recorder file, the value editor's step for a channel, and moving between
// results.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/oscilloscope/ConditionSearch.h"
#include "core/oscilloscope/CzytnikPlikuRejestratora.h"
#include "core/oscilloscope/RecorderFiles.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/FileBytes.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestPaths.h"
#include "ui/oscilloscope/OpiekunWykresu.h"

namespace {

namespace osc = vexo::oscilloscope;
using osc::SearchCondition;
using osc::SearchRun;
using namespace recorder_test;

// A keeper whose value, step and limits the test sets.
class SetKeeper : public TOpiekunWykresu {
 public:
  double GetWartosc() override { return value; }
  double GetKrok() override { return step; }
  double GetMin() override { return minimum; }
  double GetMax() override { return maximum; }
  double value = 0.0;
  double step = 1.0;
  double minimum = 0.0;
  double maximum = 1.0;
};

TEST(ConditionSearchTest, RelationsCompareWithTheTolerance) {
  SetKeeper keeper;
  struct Case {
    const char* relation;
    double value;
    bool met;
  };
  const Case cases[] = {
      {"=", 1.5, true},       {"=", 1.500009, true},  {"=", 1.499991, true}, {"=", 1.50002, false},
      {"=", 1.49998, false},  {">", 1.500005, false}, {">", 1.50002, true},  {">", 1.5, false},
      {"<", 1.499995, false}, {"<", 1.49998, true},   {"<", 1.5, false},     {"<>", 1.0, false},
      {"", 1.0, false},       {">=", 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.relation << " " << c.value);
    keeper.value = c.value;
    EXPECT_EQ(osc::IsConditionMet({true, &keeper, c.relation, 1.5}), c.met);
    // An unticked row always holds.
    EXPECT_TRUE(osc::IsConditionMet({false, &keeper, c.relation, 1.5}));
  }
  // A ticked row without a channel has nothing to test.
  EXPECT_FALSE(osc::IsConditionMet({true, nullptr, "=", 0.0}));
  EXPECT_TRUE(osc::IsConditionMet({false, nullptr, "=", 0.0}));
}

TEST(ConditionSearchTest, AndNeedsEveryTickedRowOrNeedsOne) {
  SetKeeper high, low;
  high.value = 10;
  low.value = 1;
  const SearchCondition highOver5{true, &high, ">", 5};
  const SearchCondition lowOver5{true, &low, ">", 5};
  const SearchCondition unticked{false, &low, ">", 5};
  struct Case {
    const char* name;
    std::vector<SearchCondition> rows;
    bool andMet;
    bool orMet;
  };
  const Case cases[] = {
      {"no rows", {}, true, false},
      {"no ticked row", {unticked}, true, false},
      {"one met", {highOver5}, true, true},
      {"one failed", {lowOver5}, false, false},
      {"met and failed", {highOver5, lowOver5}, false, true},
      {"failed, unticked, met", {lowOver5, unticked, highOver5}, false, true},
      {"met and unticked", {highOver5, unticked}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(osc::AreConditionsMet(c.rows, true), c.andMet);
    EXPECT_EQ(osc::AreConditionsMet(c.rows, false), c.orMet);
  }
}

TEST(ConditionSearchTest, RunsEndAtTheSampleAfterTheirLast) {
  struct Case {
    const char* name;
    int count;
    std::vector<int> matching;
    std::vector<SearchRun> runs;
  };
  std::vector<int> last20;
  for (int i = 480; i < 500; ++i) last20.push_back(i);
  const Case cases[] = {
      {"no samples", 0, {}, {}},
      {"samples 5 to 9", 20, {5, 6, 7, 8, 9}, {{5, 10}}},
      {"to the last sample", 500, last20, {{480, 500}}},
      {"first and single samples", 10, {0, 3, 5, 6}, {{0, 1}, {3, 4}, {5, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int at = -1;
    std::vector<int> visited;
    const auto runs = osc::FindRuns(
        c.count, [&](int i) { at = i, visited.push_back(i); },
        [&] { return std::find(c.matching.begin(), c.matching.end(), at) != c.matching.end(); });
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(static_cast<int>(visited.size()), c.count);
  }
  EXPECT_EQ(osc::RunText({480, 500}), "480 - 500");
}

TEST(ConditionSearchTest, ProgressIsReportedEveryElevenSamples) {
  std::vector<int> reported;
  osc::FindRuns(
      40, [](int) {}, [] { return false; }, [&](int i) { reported.push_back(i); });
  EXPECT_EQ(reported, (std::vector<int>{10, 21, 32}));
}

TEST(ConditionSearchTest, ValueEditorFollowsTheChannelsStep) {
  SetKeeper keeper;
  keeper.minimum = -20;
  keeper.maximum = 80;
  struct Case {
    double step;
    int decimals;
    double increment;
  };
  // Step 5: log10 5 = 0.699 rounds to 1.
  const Case cases[] = {{0.01, 2, 0.01}, {0.1, 1, 0.1},    {1, 0, 1},    {5, 0, 10},
                        {0, 0, 1},       {-0.01, 2, 0.01}, {100, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    keeper.step = c.step;
    const osc::ValueEditorSettings settings = osc::EditorSettingsFor(&keeper);
    EXPECT_EQ(settings.decimals, c.decimals);
    EXPECT_DOUBLE_EQ(settings.increment, c.increment);
    EXPECT_DOUBLE_EQ(settings.minimum, -20);
    EXPECT_DOUBLE_EQ(settings.maximum, 80);
  }
  const osc::ValueEditorSettings none = osc::EditorSettingsFor(nullptr);
  EXPECT_EQ(none.decimals, 0);
  EXPECT_DOUBLE_EQ(none.increment, 1.0);
  EXPECT_DOUBLE_EQ(none.minimum, 0.0);
  EXPECT_DOUBLE_EQ(none.maximum, 0.0);
}

TEST(ConditionSearchTest, PreviousAndNextStayAmongTheResults) {
  EXPECT_EQ(osc::PreviousResultRow(1), 1);
  EXPECT_EQ(osc::PreviousResultRow(3), 2);
  EXPECT_EQ(osc::NextResultRow(3, 3), 3);
  EXPECT_EQ(osc::NextResultRow(1, 3), 2);
  EXPECT_EQ(osc::NextResultRow(1, 0), 1);
}

// A recorder file of a drive whose places the search must find: engine
// speed 800 at idle, 1500 on samples 5 to 9, 2600 from sample 120 to 179
// and over 3000 from sample 480 to the end; on gas from sample 100 on.
class RecordingSearchTest : public ::testing::Test {
 protected:
  static constexpr int kSamples = 500;

  RecordingSearchTest() {
    Bytes bytes = Header(1, 0, VersionBlock(2, 5));
    for (int i = 0; i < kSamples; ++i) {
      int rpm = 800;
      if (i >= 5 && i <= 9) rpm = 1500;
      if (i >= 120 && i < 180) rpm = 2600;
      if (i >= 480) rpm = 3000 + i;
      Append(bytes, Record(Gen2Sample(rpm, 40, i >= 100)));
    }
    testing_support::WriteBytes(dir.File("drive.rec"), bytes);
    EXPECT_TRUE(reader.Open(dir.File("drive.rec")));
    structure = dynamic_cast<TStrukturaPlikuRejestratora_v1_0*>(reader.GetStruktura());
    EXPECT_NE(structure, nullptr);
    rpm.SetNumerParametru(1030);
    rpm.SetVirtualVexo(structure->GetModel());
    onGas.SetNumerParametru(1310);
    onGas.SetVirtualVexo(structure->GetModel());
  }

  std::vector<SearchRun> Search(const std::vector<SearchCondition>& rows, bool allMustHold) {
    return osc::FindRuns(
        static_cast<int>(structure->GetRecordCount()),
        [this](int i) { structure->ReadRecord(static_cast<unsigned>(i)); },
        [&] { return osc::AreConditionsMet(rows, allMustHold); });
  }

  testing_support::ScopedManualClock clock{1000};
  testing_support::ManualTimerScheduler timers{clock};
  testing_support::TempDir dir;
  TInicjalizatorWersji initializer;
  TCzytnikPlikuRejestratora reader{{&initializer, {}, {}}};
  TStrukturaPlikuRejestratora_v1_0* structure = nullptr;
  TOpiekunWykresu rpm;
  TOpiekunWykresu onGas;
};

TEST_F(RecordingSearchTest, FindsThePlacesTheRecordingHolds) {
  ASSERT_EQ(structure->GetRecordCount(), static_cast<unsigned>(kSamples));
  struct Case {
    const char* name;
    std::vector<SearchCondition> rows;
    bool allMustHold;
    std::vector<SearchRun> runs;
  };
  const Case cases[] = {
      {"engine speed 1500", {{true, &rpm, "=", 1500}}, true, {{5, 10}}},
      {"over 3000 to the end", {{true, &rpm, ">", 3000}}, true, {{480, 500}}},
      {"over 2000", {{true, &rpm, ">", 2000}}, true, {{120, 180}, {480, 500}}},
      {"over 1000 on petrol", {{true, &rpm, ">", 1000}, {true, &onGas, "=", 0}}, true, {{5, 10}}},
      {"1500 or over 3000", {{true, &rpm, "=", 1500}, {true, &rpm, ">", 3000}}, false, {{5, 10}, {480, 500}}},
      {"no ticked row, AND", {{false, &rpm, ">", 1e6}}, true, {{0, kSamples}}},
      {"no ticked row, OR", {{false, &rpm, ">", 0}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Search(c.rows, c.allMustHold), c.runs);
  }
}

}  // namespace
