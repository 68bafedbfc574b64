// The search for conditions: a row's relation with its tolerance, AND and OR
// over the ticked rows, the runs of matching samples found in a hand-made
// recorder file, the channels decoded from records placed without a refresh
// as a refresh decodes them, the value editor's step for a channel, moving
// between results, and the search window over a recorder file cut short
// while it searches and the playback model it leaves.
#include <gtest/gtest.h>

#include <QObject>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/CodePage.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/oscilloscope/ConditionSearch.h"
#include "core/oscilloscope/CzytnikPlikuRejestratora.h"
#include "core/oscilloscope/RecorderFiles.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/WersjaSterownika.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "support/FileBytes.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/OscilloscopeFrame.h"
#include "support/qt/ScreenChecks.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/oscilloscope/FormOscyloskopSearch.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/oscilloscope/OpiekunWykresu.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/ProgressBar.h"
#include "ui/vcl/SpeedButton.h"
#include "ui/vcl/SpinEdit.h"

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
    // Samples from this one on cannot be reached (-1: every one can).
    int unreachable = -1;
  };
  std::vector<int> last20;
  for (int i = 480; i < 500; ++i) last20.push_back(i);
  const Case cases[] = {
      {"no samples", 0, {}, {}},
      {"samples 5 to 9", 20, {5, 6, 7, 8, 9}, {{5, 10}}},
      {"to the last sample", 500, last20, {{480, 500}}},
      {"first and single samples", 10, {0, 3, 5, 6}, {{0, 1}, {3, 4}, {5, 7}}},
      // What lies past the last sample reached is not listed, and a run
      // open there ends with it.
      {"cut after a match", 20, {2, 7, 8, 9, 10, 15}, {{2, 3}, {7, 9}}, 9},
      {"nothing reachable", 20, {0, 1}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int at = -1;
    std::vector<int> visited;
    const auto runs = osc::FindRuns(
        c.count,
        [&](int i) {
          visited.push_back(i);
          if (c.unreachable >= 0 && i >= c.unreachable) return false;
          at = i;
          return true;
        },
        [&] { return std::find(c.matching.begin(), c.matching.end(), at) != c.matching.end(); });
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(static_cast<int>(visited.size()), c.unreachable >= 0 ? c.unreachable + 1 : c.count);
  }
  EXPECT_EQ(osc::RunText({480, 500}), "480 - 500");
}

TEST(ConditionSearchTest, ProgressIsReportedEveryElevenSamples) {
  std::vector<int> reported;
  osc::FindRuns(
      40, [](int) { return true; }, [] { return false; }, [&](int i) { reported.push_back(i); });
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
        [this](int i) { return structure->ReadRecord(static_cast<unsigned>(i)); },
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

boost::shared_ptr<TVexo_v7> NewGeneration7Model() {
  boost::shared_ptr<TVexo_v7> model(new TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
  model->Initialize(nullptr);
  return model;
}

// Cuts a file to `size` bytes the first time the search's progress bar
// reaches `reached`: a file cut short while the search runs.
struct CutWhenReached {
  CutWhenReached(vcl::ProgressBar* bar, const std::string& path, int reached, std::uintmax_t size) {
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [this, path, reached, size](int value) {
      if (cut || value < reached) return;
      std::filesystem::resize_file(path, size);
      cut = true;
    });
  }
  bool cut = false;
};

// The search window over the real oscilloscope frame.
class SearchWindowTest : public ::testing::Test {
 protected:
  SearchWindowTest() {
    DialogBox.reset(new TDialogBox(boxes_));
    model_ = NewGeneration7Model();
    frame_ = testing_support::NewOscilloscopeFrame([this] { return boost::shared_ptr<TAVirtualVexo>(model_); },
                                                   [] { return boost::shared_ptr<TVexo_v2>(NewGeneration7Model()); },
                                                   initializer_);
    frame_->resize(TFrameOscyloskop::kDesignWidth, TFrameOscyloskop::kDesignHeight);
    frame_->SetVirtualVexo(model_);
    Gui().SetSearchWindow(&search_);
  }
  ~SearchWindowTest() override {
    Gui().SetSearchWindow(nullptr);
    frame_.reset();
    DialogBox.reset();
  }

  TGuiOscyloskop& Gui() const { return frame_->GetGui(); }

  // A short recording of the program's own format, whose playback model
  // lists the channels in the condition rows.
  std::string OwnRecording() {
    osc::LiveRecording live;
    live.Open("");
    for (int i = 0; i < 5; ++i) {
      for (const osc::RecordedChannel& channel : osc::RecordedChannels()) {
        if (channel.doubles) (live.*channel.doubles).push_back(0.0);
        if (channel.bytes) (live.*channel.bytes).push_back(0);
      }
      live.AppendRecord();
    }
    const std::string path = dir_.File("own.osc");
    EXPECT_TRUE(live.Save(path));
    return path;
  }

  // The window shown over a short recording of the program's own format,
  // its first row asking for engine speed over `above`.
  TWarunekSzukania& AskEngineSpeedOver(double above) {
    EXPECT_TRUE(Gui().LoadFromFile(OwnRecording()));
    testing_support::MouseClick(frame_->ButtonLupka);
    EXPECT_TRUE(search_.isVisible());
    TWarunekSzukania& row = *search_.GetWarunki().at(0);
    const auto rpm = std::find(row.Opiekunowie.begin(), row.Opiekunowie.end(), osc::kWykresRPM);
    EXPECT_NE(rpm, row.Opiekunowie.end());
    row.ComboKanal->SetItemIndex(static_cast<int>(rpm - row.Opiekunowie.begin()));
    row.OnChannelClick();
    row.ComboRelacja->SetItemIndex(0);
    EXPECT_EQ(row.ComboRelacja->GetText(), ">");
    row.EditWartosc->SetValue(above);
    return row;
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::ScriptedMessageBoxSink boxes_;
  testing_support::TempDir dir_;
  TInicjalizatorWersji initializer_;
  boost::shared_ptr<TVexo_v7> model_;
  std::unique_ptr<TFrameOscyloskop> frame_;
  TFormOscyloskopSearch search_{nullptr, vexo::params::DesignScale(96)};
};

// A recorder file of 3000 records with engine speed over 3000 on record 999
// alone, cut to its first 1000 records while the search runs: the search
// ends at the first record it cannot read, and the run at record 999 ends
// there too.
TEST_F(SearchWindowTest, ARecorderFileCutWhileSearchedListsOnlyTheRunsRead) {
  TWarunekSzukania& row = AskEngineSpeedOver(3000);

  constexpr int kRecords = 3000;
  Bytes bytes = Header(1, 0, VersionBlock(2, 5));
  for (int i = 0; i < kRecords; ++i) Append(bytes, Record(Gen2Sample(i == 999 ? 5000 : 800, 40, true)));
  const std::string path = dir_.File("cut.rec");
  testing_support::WriteBytes(path, bytes);
  ASSERT_TRUE(Gui().LoadFromFile(path));
  ASSERT_TRUE(Gui().IsPlikRejestratora());
  ASSERT_EQ(Gui().GetLiczbaProbek(), kRecords);
  // The row keeps its channel: a generation-2 model leaves the lists.
  ASSERT_EQ(row.Opiekun, &Gui().Opiekun(osc::kWykresRPM));

  // The 41-byte header and 1000 records of 73 bytes are left.
  CutWhenReached cutter(search_.ProgressBarSearch, path, 500, 41 + 1000 * 73);
  testing_support::MouseClick(search_.ButtonSearch);
  ASSERT_TRUE(cutter.cut);
  ASSERT_EQ(search_.GetLiczbaWynikow(), 1);
  EXPECT_EQ(search_.StringGridWynik->GetCell(0, 1).toStdString(), "999 - 1000");
}

// A search without results leaves the oscilloscope on the last sample it
// searched, its playback model as a refresh there leaves it: a channel the
// conditions do not read shows that sample too. Gas comes on at the last of
// 300 records only; the window shows the first 200.
TEST_F(SearchWindowTest, ASearchLeavesThePlaybackModelAtTheLastSampleSearched) {
  TWarunekSzukania& row = AskEngineSpeedOver(9000);
  Bytes bytes = Header(1, 0, VersionBlock(2, 5));
  for (int i = 0; i < 300; ++i) Append(bytes, Record(Gen2Sample(800, 40, i == 299)));
  const std::string path = dir_.File("gas.rec");
  testing_support::WriteBytes(path, bytes);
  ASSERT_TRUE(Gui().LoadFromFile(path));
  ASSERT_EQ(row.Opiekun, &Gui().Opiekun(osc::kWykresRPM));
  TOpiekunWykresu& onGas = Gui().Opiekun(osc::kWykresPracaNaGazie);
  ASSERT_DOUBLE_EQ(onGas.GetWartosc(), 0.0);
  testing_support::MouseClick(search_.ButtonSearch);
  EXPECT_EQ(search_.GetLiczbaWynikow(), 0);
  EXPECT_TRUE(Gui().IsPlikRejestratora());
  EXPECT_DOUBLE_EQ(onGas.GetWartosc(), 1.0);
  EXPECT_NEAR(Gui().Opiekun(osc::kWykresRPM).GetWartosc(), 800, 1e-9);
}

// The search places each record into the playback model without
// refreshing it, and only the channels its ticked rows read decode it.
// Recordings of every generation, their records any bytes at all: each
// channel read alone by the search shows what a refresh at every record
// gives, a value the model works out at its refresh among them.
TEST_F(SearchWindowTest, EachChannelTheSearchReadsShowsWhatARefreshGives) {
  std::mt19937 random(7);
  for (int generation = 2; generation <= 9; ++generation) {
    SCOPED_TRACE("generation " + std::to_string(generation));
    const Bytes block = VersionBlock(generation, 0);
    TWersjaSterownika version;
    ASSERT_TRUE(initializer_.DecodeVersion(block, version));
    const boost::shared_ptr<TVexo_v2> probe = initializer_.CreateModel(version, {});
    ASSERT_TRUE(probe);
    const int length = probe->GetPacket(vexo::gen2::Packet::kLiveFrameFast)->GetAnswerLength();
    ASSERT_GT(length, 5);
    constexpr unsigned kRecords = 100;
    Bytes bytes = Header(1, 0, block);
    for (unsigned r = 0; r < kRecords; ++r) {
      Bytes data(static_cast<std::size_t>(length - 5));
      for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(random());
      Append(bytes, Record(data));
    }
    const std::string path = dir_.File("generation" + std::to_string(generation) + ".rec");
    testing_support::WriteBytes(path, bytes);
    ASSERT_TRUE(Gui().LoadFromFile(path));
    ASSERT_TRUE(Gui().IsPlikRejestratora());
    ASSERT_EQ(Gui().GetLiczbaProbek(), static_cast<int>(kRecords));
    // The same file refreshed at every record, read through keepers of the
    // same parameters. Its model first reads the records the chart shows
    // (all of them), as the oscilloscope's did: what the model works out
    // may depend on what it saw before, the maps it learned.
    TCzytnikPlikuRejestratora reader{{&initializer_, {}, {}}};
    ASSERT_TRUE(reader.Open(path));
    auto* refreshed = dynamic_cast<TStrukturaPlikuRejestratora_v1_0*>(reader.GetStruktura());
    ASSERT_NE(refreshed, nullptr);
    for (unsigned r = 0; r < kRecords; ++r) ASSERT_TRUE(refreshed->ReadRecord(r));
    std::vector<TOpiekunWykresu*> channels;
    std::vector<std::unique_ptr<TOpiekunWykresu>> byRefresh;
    for (TOpiekunWykresu* keeper : Gui().GetOpiekunowie()) {
      if (keeper->GetNumerParametru() <= 0) continue;
      channels.push_back(keeper);
      byRefresh.push_back(std::make_unique<TOpiekunWykresu>());
      byRefresh.back()->SetNumerParametru(keeper->GetNumerParametru());
      byRefresh.back()->StartOdtwarzania(refreshed->GetModel());
    }
    int differences = 0;
    for (unsigned r = 0; r < kRecords; ++r) {
      ASSERT_TRUE(refreshed->ReadRecord(r));
      refreshed->GetModel()->Process();
      for (std::size_t k = 0; k < channels.size(); ++k) {
        ASSERT_TRUE(Gui().SetProbkaSzukaniaBezOdswiezania(static_cast<int>(r), {channels[k]}));
        if (channels[k]->GetWartosc() == byRefresh[k]->GetWartosc()) continue;
        if (++differences <= 5) {
          ADD_FAILURE() << "record " << r << ", parameter " << channels[k]->GetNumerParametru() << ": "
                        << channels[k]->GetWartosc() << " instead of " << byRefresh[k]->GetWartosc();
        }
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

// A key translator answering from one of the program's language files, as
// the program translates its texts.
class LanguageFileKeys final : public vexo::IKeyTranslator {
 public:
  LanguageFileKeys() : previous_(vexo::GetKeyTranslator()) { vexo::SetKeyTranslator(this); }
  ~LanguageFileKeys() override { vexo::SetKeyTranslator(previous_); }
  LanguageFileKeys(const LanguageFileKeys&) = delete;
  LanguageFileKeys& operator=(const LanguageFileKeys&) = delete;
  void SetLanguageFile(const std::string& file) { lang_.SetLanguageFileName(file); }
  std::string Translate(const std::string& key) override { return lang_.Translate(key); }

 private:
  vexo::LanguageFileDecoding decoding_;
  TQZVexoLangTranslator lang_;
  vexo::IKeyTranslator* previous_;
};

// The window at 96 and 120 pixels per inch in both languages, with results
// listed: every text whole, the results' heading (longer than the column in
// both languages) wrapped onto as many lines as it needs.
TEST(SearchWindowPictures, EveryTextWholeInBothLanguages) {
  struct Picture {
    const char* language;
    const char* suffix;
    int ppi;
  };
  LanguageFileKeys keys;
  for (const Picture& picture : {Picture{"English.lng", "", 96}, Picture{"English.lng", "", 120},
                                 Picture{"Polish.lng", "_pl", 96}, Picture{"Polish.lng", "_pl", 120}}) {
    const std::string file = (testing_support::SourceDir() / "Lang" / picture.language).string();
    keys.SetLanguageFile(file);
    TFormOscyloskopSearch search(nullptr, vexo::params::DesignScale(picture.ppi));
    search.SetLanguageFileName(file);
    search.StringGridWynik->SetRowCount(3);
    search.StringGridWynik->SetCell(0, 1, "5 - 10");
    search.StringGridWynik->SetCell(0, 2, "10 - 480");
    search.show();
    // Each condition's controls lie on its row of the conditions' grid, by
    // the window's design.
    testing_support::PlacedOnPurpose rows;
    for (QWidget* control : search.GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control != search.DrawGridWarunki && control->geometry().intersects(search.DrawGridWarunki->geometry())) {
        rows.push_back(control);
      }
    }
    testing_support::SaveCheckedPicture(
        &search,
        testing_support::OutputDir() /
            ("ui_oscilloscope_search" + std::string(picture.suffix) + "_" + std::to_string(picture.ppi) + ".png"),
        rows);
    search.hide();
  }
}

}  // namespace
