// The oscilloscope screen on its real frame: the channel table and the model
// binding, the live chart's 201-sample window and the live recording, saving
// and playing recordings of every file family and version and of the data
// recorder, the window buttons, zoom, scroll and cursor driven by real mouse
// events, the edge scrolling on simulated time; and the recordings it does
// not show, each told in one box and let go: those it cannot read, and those
// of more samples than it shows (a million).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TranslateKey.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "support/FileBytes.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/PipeReads.h"
#include "support/ProcessFiles.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/ModalWindows.h"
#include "support/qt/OscilloscopeFrame.h"
#include "support/qt/WidgetDriver.h"
#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/CursorTool.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/oscilloscope/FormOscyloskopSearch.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/params/ScreenRig.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/ScrollBar.h"
#include "ui/vcl/SpeedButton.h"
#include "ui/vcl/SpinEdit.h"

#include "core/oscilloscope/OscFormats.h"
#include "core/oscilloscope/RecorderFiles.h"

namespace {

namespace fs = std::filesystem;
namespace osc = vexo::oscilloscope;
using testing_support::MouseClick;
using testing_support::MouseMove;
using testing_support::MousePress;
using testing_support::MouseRelease;

// Counts the notifications it hears.
struct Counter {
  int n = 0;
  void Count() { ++n; }
  TSimpleEvent Event() { return TSimpleEvent(this, &Counter::Count); }
};

boost::shared_ptr<TVexo_v7> NewModel() {
  boost::shared_ptr<TVexo_v7> model(new TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
  model->Initialize(nullptr);
  return model;
}

// The keeper each record field of the live recording's channel table feeds, by the
// name of the field.
const std::map<std::string, osc::Keeper>& KeeperOfField() {
  static const std::map<std::string, osc::Keeper> table = {
      {"onGas", osc::kWykresPracaNaGazie},
      {"rpm", osc::kWykresRPM},
      {"gasPressure", osc::kWykresCisnGazu},
      {"mapPressure", osc::kWykresCisnMAP},
      {"lambda1", osc::kWykresLambda1},
      {"supplyVoltage", osc::kWykresZasilanie},
      {"petrolTime1", osc::kWykresCzasBenz1},
      {"petrolTime2", osc::kWykresCzasBenz2},
      {"petrolTime3", osc::kWykresCzasBenz3},
      {"petrolTime4", osc::kWykresCzasBenz4},
      {"petrolTime5", osc::kWykresCzasBenz5},
      {"petrolTime6", osc::kWykresCzasBenz6},
      {"petrolTime7", osc::kWykresCzasBenz7},
      {"petrolTime8", osc::kWykresCzasBenz8},
      {"gasTime1", osc::kWykresCzasGaz1},
      {"gasTime2", osc::kWykresCzasGaz2},
      {"gasTime3", osc::kWykresCzasGaz3},
      {"gasTime4", osc::kWykresCzasGaz4},
      {"gasTime5", osc::kWykresCzasGaz5},
      {"gasTime6", osc::kWykresCzasGaz6},
      {"gasTime7", osc::kWykresCzasGaz7},
      {"gasTime8", osc::kWykresCzasGaz8},
      {"gasTemperature", osc::kWykresTempGazu},
      {"reducerTemperature", osc::kWykresTempReduktora},
      {"lambda2", osc::kWykresLambda2},
      {"heatingOn", osc::kWykresPodgrzewanieWlaczone},
      {"engineLoad", osc::kWykresObciazenie},
      {"obdErrorCount", osc::kWykresOBD_IloscBledow},
      {"obdStftB1", osc::kWykresOBD_STFT_B1},
      {"obdLtftB1", osc::kWykresOBD_LTFT_B1},
      {"obdRpm", osc::kWykresOBD_Obroty},
      {"stftB1", osc::kWykresSTFT_B1},
      {"ltftB1", osc::kWykresLTFT_B1},
      {"obdActive", osc::kWykresOBD_Aktywnosc},
      {"obdStftB2", osc::kWykresOBD_STFT_B2},
      {"obdLtftB2", osc::kWykresOBD_LTFT_B2},
      {"stftB2", osc::kWykresSTFT_B2},
      {"ltftB2", osc::kWykresLTFT_B2},
      {"obdClosedLoop", osc::kWykresOBD_PetlaZamknieta},
      {"obdTotalCorrectionB1", osc::kWykresOBD_KorekcjaWypadkowa_B1},
      {"obdTotalCorrectionB2", osc::kWykresOBD_KorekcjaWypadkowa_B2},
      {"ndr4Stft", osc::kWykresNDR4_STFT},
      {"reducerEmptyingOn", osc::kWykresOproznianieWlaczone},
      {"ndr4Deviation", osc::kWykresNDR4_Odchylka},
      {"ndr4ForcedPetrol", osc::kWykresNDR4_WymuszonaPracaNaBenzynie},
      {"ndr4DeviationCorrect", osc::kWykresNDR4_OdchylkaPoprawna},
      {"ndr4OpenLoop", osc::kWykresNDR4_wTrybieOpenLoop},
      {"ndr4WaitingForWarmUp", osc::kWykresNDR4_OczekiwanieNaRozgrzanieSilnika},
  };
  return table;
}

// Display scale and offset of each keeper, from the channel table.
struct Display {
  double scale;
  double offset;
};
Display DisplayOf(osc::Keeper k) {
  switch (k) {
    case osc::kWykresTempGazu:
    case osc::kWykresTempReduktora:
    case osc::kWykresObciazenie:
      return {0.05, 0};
    case osc::kWykresZasilanie:
      return {0.1, 0};
    case osc::kWykresRPM:
    case osc::kWykresOBD_Obroty:
      return {0.001, 0};
    case osc::kWykresFakeLine:
      return {0, 0};
    case osc::kWykresPracaNaGazie:
    case osc::kWykresPodgrzewanieWlaczone:
    case osc::kWykresOproznianieWlaczone:
    case osc::kWykresNDR4_WymuszonaPracaNaBenzynie:
      return {-5, 10};
    case osc::kWykresOBD_PetlaZamknieta:
      return {5, 4.9};
    case osc::kWykresOBD_STFT_B1:
    case osc::kWykresOBD_LTFT_B1:
    case osc::kWykresOBD_STFT_B2:
    case osc::kWykresOBD_LTFT_B2:
    case osc::kWykresSTFT_B1:
    case osc::kWykresLTFT_B1:
    case osc::kWykresSTFT_B2:
    case osc::kWykresLTFT_B2:
    case osc::kWykresNDR4_STFT:
    case osc::kWykresNDR4_Odchylka:
      return {0.025, 2.5};
    default:
      break;
  }
  if (k >= osc::kWykresCzasBenz1 && k <= osc::kWykresCzasGaz8) return {0.1, 0};
  return {1, 0};
}

class GuiOscyloskopTest : public ::testing::Test {
 protected:
  GuiOscyloskopTest() {
    DialogBox.reset(new TDialogBox(boxes_));
    model_ = NewModel();
    frame_ =
        testing_support::NewOscilloscopeFrame([this] { return boost::shared_ptr<TAVirtualVexo>(model_); },
                                              [] { return boost::shared_ptr<TVexo_v2>(NewModel()); }, initializer_);
    frame_->resize(TFrameOscyloskop::kDesignWidth, TFrameOscyloskop::kDesignHeight);
    frame_->ChartOscyloskop->EnsureLayout();
    Gui().SetDialogRunner([this](bool save) {
      const std::string name = save ? save_as_ : open_;
      if (name.empty()) return false;
      (save ? static_cast<vcl::FileDialog&>(Gui().GetSaveDialog()) : Gui().GetOpenDialog())
          .SetFileName(QString::fromStdString(name));
      return true;
    });
    frame_->SetVirtualVexo(model_);
  }
  ~GuiOscyloskopTest() override {
    frame_.reset();
    DialogBox.reset();
  }

  TGuiOscyloskop& Gui() const { return frame_->GetGui(); }
  charts::Series& SeriesOf(osc::Keeper k) const { return *frame_->Wykresy.at(static_cast<std::size_t>(k)); }
  TAVirtualVexoScalarParam* Param(int number) const {
    TAVirtualVexoScalarParam* param = nullptr;
    model_->GetScalarParam(number, param);
    return param;
  }
  void Set(int number, double value) const {
    TAVirtualVexoScalarParam* param = Param(number);
    ASSERT_NE(param, nullptr) << number;
    param->SetFirstValue(value);
  }
  charts::Axis& Bottom() const { return *frame_->ChartOscyloskop->BottomAxis(); }
  // A second-family version-14 file of `count` samples whose engine speed
  // is 1000 + the sample, or 7000 on the samples in `high`.
  std::string LiveFile(const std::string& name, int count, std::pair<int, int> high = {-1, -1}) {
    TStrukturaPlikuOscyloskopu_VexoOscV2_v14 live;
    live.Open("");
    for (int i = 0; i < count; ++i) {
      const double rpm = (i >= high.first && i < high.second) ? 7000 : 1000 + i;
      for (const osc::RecordedChannel& channel : osc::RecordedChannels()) {
        if (channel.doubles) (live.*channel.doubles).push_back(channel.parameter == 1030 ? rpm : 0.0);
        if (channel.bytes) (live.*channel.bytes).push_back(0);
      }
      live.AppendRecord();
    }
    const std::string path = dir_.File(name);
    EXPECT_TRUE(live.Save(path));
    return path;
  }
  void Save(const std::string& name) const {
    const fs::path file = testing_support::OutputDir() / name;
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(frame_->grab().save(QString::fromStdString(file.string()))) << file;
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::ScriptedMessageBoxSink boxes_;
  testing_support::TempDir dir_;
  TInicjalizatorWersji initializer_;
  boost::shared_ptr<TVexo_v7> model_;
  std::unique_ptr<TFrameOscyloskop> frame_;
  std::string save_as_;
  std::string open_;
};

TEST_F(GuiOscyloskopTest, ChannelListScalesAndBinding) {
  const auto& keepers = Gui().GetOpiekunowie();
  ASSERT_EQ(keepers.size(), 49u);
  // C5 (supply voltage) before C4 (gas temperature), O0 after O9, N5 last.
  EXPECT_EQ(keepers[4]->Wykres->GetName(), "WykresZasilanie");
  EXPECT_EQ(keepers[5]->Wykres->GetName(), "WykresTempGazu");
  EXPECT_EQ(keepers[38]->Wykres->GetName(), "WykresOBD_Aktywnosc");
  EXPECT_EQ(keepers[48]->Wykres->GetName(), "WykresNDR4_OdchylkaPoprawna");
  for (int k = 0; k < osc::kKeeperCount; ++k) {
    const Display d = DisplayOf(static_cast<osc::Keeper>(k));
    EXPECT_DOUBLE_EQ(keepers[k]->Skala, d.scale) << k;
    EXPECT_DOUBLE_EQ(keepers[k]->Przesuniecie, d.offset) << k;
    EXPECT_EQ(keepers[k]->WykresOdniesienia, &SeriesOf(osc::kWykresFakeLine)) << k;
    EXPECT_EQ(keepers[k]->DoWyszukiwania, k != osc::kWykresFakeLine && k != osc::kWykresNDR4_OdchylkaPoprawna) << k;
    EXPECT_EQ(keepers[k]->Wykres, frame_->Wykresy[k]);
  }
  EXPECT_EQ(keepers[osc::kWykresRPM]->GetNumerParametru(), 1030);
  EXPECT_EQ(keepers[osc::kWykresOBD_Aktywnosc]->GetNumerParametru(), 680);
  EXPECT_EQ(static_cast<TOpiekunWykresuOBD*>(keepers[osc::kWykresOBD_STFT_B1])->NumerParametruAktywnosci, 680);
  EXPECT_EQ(static_cast<TOpiekunWykresuOBD*>(keepers[osc::kWykresNDR4_STFT])->NumerParametruAktywnosci, 1232);
  EXPECT_NE(keepers[osc::kWykresRPM]->Parametr, nullptr);
  // The first binding leaves the default view and the zoom buttons off.
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 200);
  EXPECT_EQ(Gui().GetZakresProbek(), 500);
  EXPECT_DOUBLE_EQ(Bottom().GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(Bottom().GetMaximum(), 200);
  EXPECT_FALSE(frame_->ButtonZmniejsz->isEnabled());
  EXPECT_TRUE(frame_->ButtonLupka->isHidden());
  EXPECT_FALSE(SeriesOf(osc::kWykresOBD_KorekcjaWypadkowa_B1).GetActive());
  // Without translations every translated part reads "err".
  EXPECT_EQ(keepers[osc::kWykresCzasBenz3]->Nazwa, "err err 3");
  EXPECT_EQ(keepers[osc::kWykresOBD_STFT_B2]->Nazwa, "err - err err2");
  EXPECT_EQ(keepers[osc::kWykresNDR4_wTrybieOpenLoop]->Nazwa, "err - M2");
  EXPECT_EQ(keepers[osc::kWykresFakeLine]->Nazwa, "");
}

TEST_F(GuiOscyloskopTest, ChannelNamesFollowTheTranslationAtEachBinding) {
  testing_support::ScopedKeyTranslator texts{{"610", "Inj."},  {"611_V0", "petrol"}, {"1900", "OBD"},
                                             {"1911", "STFT"}, {"1915_1", "bank "},  {"660", "Load"},
                                             {"1812", "NDR4"}, {"1823", "dev."}};
  frame_->SetVirtualVexo(model_);
  const auto& keepers = Gui().GetOpiekunowie();
  EXPECT_EQ(keepers[osc::kWykresCzasBenz1]->Nazwa, "Inj. petrol 1");
  EXPECT_EQ(keepers[osc::kWykresOBD_STFT_B1]->Nazwa, "OBD - STFT bank 1");
  EXPECT_EQ(keepers[osc::kWykresSTFT_B2]->Nazwa, "STFT bank 2");
  EXPECT_EQ(keepers[osc::kWykresObciazenie]->Nazwa, "Load [%]");
  EXPECT_EQ(keepers[osc::kWykresNDR4_Odchylka]->Nazwa, "NDR4 - dev.");
}

TEST_F(GuiOscyloskopTest, InjectionTimeShadesGrowLighterTowardWhite) {
  // The first binding's defaults: gas green, petrol blue, all shown.
  const std::vector<vcl::TColor> gas = Gui().GetKoloryCzasowWtryskuGazu();
  ASSERT_EQ(gas.size(), 8u);
  EXPECT_EQ(gas[0], vcl::clGreen);
  // clGreen has lightness 61, so the step is (240 - 61) div 9 = 19.
  // Cylinders 2 to 8 at lightness 80, 99, … 194 with the hue of clGreen
  // (red and blue equal, green above them); whole RGB components put the
  // lightness read back within one of it.
  for (int c = 1; c < 8; ++c) {
    EXPECT_NEAR(TGuiOscyloskop::JasnoscKoloru(gas[c]), 61 + 19 * c, 1) << c;
    const int r = gas[c] & 0xFF;
    const int g = (gas[c] >> 8) & 0xFF;
    const int b = (gas[c] >> 16) & 0xFF;
    EXPECT_EQ(r, b) << c;
    EXPECT_GT(g, r) << c;
    EXPECT_GT(TGuiOscyloskop::JasnoscKoloru(gas[c]), TGuiOscyloskop::JasnoscKoloru(gas[c - 1])) << c;
  }
  EXPECT_EQ(Gui().GetKoloryCzasowWtryskuBenzyny()[0], vcl::clBlue);
  EXPECT_EQ(TGuiOscyloskop::JasnoscKoloru(vcl::clBlue), 120);
  EXPECT_EQ(TGuiOscyloskop::JasnoscKoloru(vcl::clWhite), 240);
  // White gives white everywhere; an all-false vector hides all eight.
  Gui().ShowCzasyWtryskuBenzyny(std::vector<bool>(8, false), vcl::clWhite);
  for (int c = 0; c < 8; ++c) {
    EXPECT_FALSE(SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasBenz1 + c)).GetActive());
    EXPECT_EQ(Gui().GetKoloryCzasowWtryskuBenzyny()[c], vcl::clWhite);
  }
  // Too short a vector: out of range at the first missing cylinder.
  EXPECT_THROW(Gui().ShowCzasyWtryskuGazu(std::vector<bool>(3, true), vcl::clRed), std::out_of_range);
  Gui().ShowObroty(false, vcl::clNavy);
  EXPECT_FALSE(SeriesOf(osc::kWykresRPM).GetActive());
  EXPECT_EQ(SeriesOf(osc::kWykresRPM).GetColor(), vcl::clNavy);
  EXPECT_DOUBLE_EQ(Gui().Opiekun(osc::kWykresRPM).Skala, 0.001);
}

TEST_F(GuiOscyloskopTest, LiveChartKeeps201SamplesAndRecordsEveryOne) {
  const std::int64_t header = Gui().GetStrukturaLive().buffer.GetSize();
  for (int n = 0; n < 205; ++n) {
    Set(1030, 1000 + n);
    Gui().AddProbka();
  }
  charts::Series& rpm = SeriesOf(osc::kWykresRPM);
  ASSERT_EQ(rpm.Count(), 201);
  ASSERT_EQ(SeriesOf(osc::kWykresFakeLine).Count(), 201);
  // X = 0 … 200; the newest sample at X = 200, the oldest kept is sample 4.
  EXPECT_DOUBLE_EQ(rpm.XValue(200), 200);
  EXPECT_DOUBLE_EQ(rpm.XValue(0), 0);
  EXPECT_NEAR(rpm.YValue(200), 1204 * 0.001, 1e-12);
  EXPECT_NEAR(rpm.YValue(0), 1004 * 0.001, 1e-12);
  EXPECT_DOUBLE_EQ(SeriesOf(osc::kWykresFakeLine).YValue(100), 0);
  EXPECT_EQ(Gui().GetStrukturaLive().buffer.GetSize(),
            header + 205 * TStrukturaPlikuOscyloskopu_VexoOscV2_v14::kRecordBytes);

  // Stopped: nothing drawn, nothing recorded.
  MouseClick(frame_->ButtonStop);
  Set(1030, 5000);
  Gui().AddProbka();
  EXPECT_NEAR(rpm.YValue(200), 1204 * 0.001, 1e-12);
  EXPECT_EQ(Gui().GetStrukturaLive().buffer.GetSize(),
            header + 205 * TStrukturaPlikuOscyloskopu_VexoOscV2_v14::kRecordBytes);

  // Play restarts the chart and the recording.
  MouseClick(frame_->ButtonPlay);
  EXPECT_EQ(rpm.Count(), 0);
  EXPECT_EQ(Gui().GetStrukturaLive().buffer.GetSize(), header);
  Gui().AddProbka();
  EXPECT_NEAR(rpm.YValue(0), 5.0, 1e-12);
}

// The oscilloscope as a page of a shown window, laid out in front once and
// then behind another page until ShowOscilloscope; the frame goes back to
// the fixture after.
class OscilloscopePage {
 public:
  explicit OscilloscopePage(TFrameOscyloskop& frame) : frame_(frame) {
    window_.addWidget(other_);
    window_.addWidget(&frame_);
    window_.setCurrentWidget(&frame_);
    window_.resize(TFrameOscyloskop::kDesignWidth, TFrameOscyloskop::kDesignHeight);
    window_.show();
    QApplication::processEvents();
    ShowOther();
    QApplication::processEvents();
  }
  ~OscilloscopePage() {
    window_.removeWidget(&frame_);
    frame_.setParent(nullptr);
  }
  void ShowOscilloscope() { window_.setCurrentWidget(&frame_); }
  void ShowOther() { window_.setCurrentWidget(other_); }

 private:
  TFrameOscyloskop& frame_;
  QStackedWidget window_;
  QWidget* other_ = new QWidget(&window_);
};

QImage ChartPicture(charts::Chart& chart) {
  return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(GuiOscyloskopTest, AHiddenChartKeepsItsSamplesAndDrawsThemWhenShown) {
  OscilloscopePage page(*frame_);
  charts::Chart& chart = *frame_->ChartOscyloskop;
  ASSERT_FALSE(chart.isVisible());
  int replots = 0;
  QObject::connect(&chart, &QCustomPlot::afterReplot, [&replots] { ++replots; });
  charts::Series& rpm = SeriesOf(osc::kWykresRPM);
  const auto sample = [this](int n) {
    Set(1030, 1000 + 150 * (n % 20));
    Gui().AddProbka();
    QApplication::processEvents();
  };

  // Behind the other page: every sample is kept, none is drawn.
  for (int n = 0; n < 40; ++n) sample(n);
  EXPECT_EQ(replots, 0);
  ASSERT_EQ(rpm.Count(), 40);
  EXPECT_NEAR(rpm.YValue(39), (1000 + 150 * 19) * 0.001, 1e-12);

  // Shown: one redraw, before the first paint, with every sample on it.
  page.ShowOscilloscope();
  EXPECT_EQ(replots, 1);
  QApplication::processEvents();
  EXPECT_EQ(replots, 1);
  const QImage shown = ChartPicture(chart);
  chart.ReplotNow();
  EXPECT_TRUE(ChartPicture(chart) == shown);

  // In front, each sample is drawn as it comes.
  sample(40);
  EXPECT_EQ(replots, 3);

  // Hidden again: a picture taken of it meanwhile shows the newest samples.
  page.ShowOther();
  for (int n = 41; n < 60; ++n) sample(n);
  EXPECT_EQ(replots, 3);
  // Values and pixels map as they will once it is drawn.
  const auto newestAt = [&] {
    return QPoint(chart.BottomAxis()->CalcPosValue(rpm.XValue(59)),
                  rpm.GetVerticalAxis()->CalcPosValue(rpm.YValue(59)));
  };
  const QPoint hiddenNewest = newestAt();
  const QImage hidden = ChartPicture(chart);
  EXPECT_EQ(replots, 4);
  EXPECT_FALSE(hidden == shown);
  chart.ReplotNow();
  EXPECT_TRUE(ChartPicture(chart) == hidden);
  EXPECT_EQ(hiddenNewest, newestAt());
  ASSERT_EQ(replots, 5);

  // Shown while the redraw of a newer sample is still queued: the show's
  // redraw draws it, and the queued one is not run as well.
  page.ShowOther();
  sample(60);
  Set(1030, 1000);
  Gui().AddProbka();
  page.ShowOscilloscope();
  EXPECT_EQ(replots, 6);
  QApplication::processEvents();
  EXPECT_EQ(replots, 6);
  EXPECT_EQ(rpm.Count(), 62);
}

TEST_F(GuiOscyloskopTest, AnInvalidSampleIsAGapThatMovesLeft) {
  // The adaptation channels are valid while parameter 1232 reads 1.
  TAVirtualVexoScalarParam* valid = Param(1232);
  ASSERT_NE(valid, nullptr);
  ASSERT_NE(Param(806), nullptr);
  Set(806, 10);
  for (int n = 0; n < 201; ++n) {
    valid->SetFirstValue(n == 200 ? 0.0 : 1.0);
    Gui().AddProbka();
  }
  charts::Series& stft = SeriesOf(osc::kWykresNDR4_STFT);
  EXPECT_TRUE(stft.IsNull(200));
  EXPECT_FALSE(stft.IsNull(199));
  EXPECT_NEAR(stft.YValue(199), 10 * 0.025 + 2.5, 1e-12);
  valid->SetFirstValue(1.0);
  for (int n = 0; n < 200; ++n) Gui().AddProbka();
  EXPECT_TRUE(stft.IsNull(0));
  EXPECT_FALSE(stft.IsNull(1));
  EXPECT_FALSE(stft.IsNull(200));
  // A model without the OBD activity parameter draws only gaps there.
  EXPECT_TRUE(SeriesOf(osc::kWykresOBD_STFT_B1).IsNull(200));
}

TEST_F(GuiOscyloskopTest, RecSavesWhatPlaysBackAndSavingAgainStartsAfresh) {
  for (int n = 0; n < 30; ++n) {
    Set(1030, 800 + 10 * n);
    Set(1050, 1.0 + 0.01 * n);
    Gui().AddProbka();
  }
  save_as_ = dir_.File("live.osc");
  MouseClick(frame_->ButtonRec);
  ASSERT_TRUE(fs::exists(save_as_));
  // The chart starts again; the recording restarted after the save.
  EXPECT_EQ(SeriesOf(osc::kWykresRPM).Count(), 0);
  save_as_ = dir_.File("empty.osc");
  MouseClick(frame_->ButtonRec);
  EXPECT_EQ(fs::file_size(dir_.File("empty.osc")),
            fs::file_size(dir_.File("live.osc")) - 30u * TStrukturaPlikuOscyloskopu_VexoOscV2_v14::kRecordBytes);

  Counter started;
  Gui().EventsStartOdtwarzania.AddSimpleEvent(started.Event());
  open_ = dir_.File("live.osc");
  MouseClick(frame_->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  EXPECT_EQ(started.n, 1);
  EXPECT_FALSE(Gui().IsLiveWlaczony());
  EXPECT_EQ(Gui().GetLiczbaProbek(), 30);
  EXPECT_EQ(Gui().GetZakresProbek(), 30);
  for (int n = 0; n < 30; ++n) {
    EXPECT_NEAR(SeriesOf(osc::kWykresRPM).YValue(n), (800 + 10 * n) * 0.001, 1e-9) << n;
    EXPECT_NEAR(SeriesOf(osc::kWykresCisnGazu).YValue(n), 1.0 + 0.01 * n, 1e-6) << n;
  }
  EXPECT_TRUE(frame_->ChartOscyloskop->GetTitleVisible());
  EXPECT_TRUE(frame_->ChartOscyloskop->GetTitle().startsWith("live.osc"));
  EXPECT_FALSE(frame_->ScrollBar->isHidden());
  EXPECT_FALSE(frame_->ButtonLupka->isHidden());
  EXPECT_TRUE(frame_->ButtonZwieksz->isEnabled());
  // Rec on a shown ".osc" file does nothing.
  save_as_ = dir_.File("nothing.osc");
  MouseClick(frame_->ButtonRec);
  EXPECT_FALSE(fs::exists(dir_.File("nothing.osc")));
  // The cursor puts the recorded values into the playback model.
  Gui().SetPozycja(12);
  TAVirtualVexoScalarParam* playback_rpm = Gui().Opiekun(osc::kWykresRPM).ParametrOdtwarzania;
  ASSERT_NE(playback_rpm, nullptr);
  EXPECT_NEAR(playback_rpm->GetFirstValue(), 920, 1e-6);
  Save("oscilloscope_playback_96.png");

  // Play returns to live data with the application's model.
  Counter ended;
  Gui().EventsStopOdtwarzania.AddSimpleEvent(ended.Event());
  MouseClick(frame_->ButtonPlay);
  EXPECT_FALSE(Gui().IsOdtwarzanie());
  EXPECT_TRUE(Gui().IsLiveWlaczony());
  EXPECT_EQ(ended.n, 1);
  EXPECT_EQ(Gui().GetVirtualVexo(), model_);
  EXPECT_EQ(Gui().GetVirtualVexoOdtwarzania(), nullptr);
  EXPECT_TRUE(frame_->ScrollBar->isHidden());
  EXPECT_TRUE(frame_->ButtonLupka->isHidden());
  EXPECT_FALSE(frame_->ChartOscyloskop->GetTitleVisible());
}

// A map chart whose petrol and gas curves hold `points` points each.
class CurvesMapChart : public osc::IMapChartPlayback {
 public:
  std::size_t points = 256;
  void SaveMapyToStruktura(TStrukturaPlikuOscyloskopu& structure) override {
    auto& recording = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2&>(structure);
    for (auto* curve : {&recording.petrolMapX, &recording.petrolMapY, &recording.gasMapX, &recording.gasMapY}) {
      curve->assign(points, 0.0);
    }
  }
  void StartOdtwarzania(TStrukturaPlikuOscyloskopu&) override {}
  void StopOdtwarzania() override {}
};

// A map curve of 255 points refuses the save with "804"; the live recording
// keeps every sample, before and after, and saves them all once the curves
// are whole.
TEST_F(GuiOscyloskopTest, RecRefusedByAShortMapCurveShows804AndKeepsRecording) {
  testing_support::ScopedKeyTranslator texts{{"804", "not saved"}};
  CurvesMapChart map;
  Gui().SetMapChart(&map);
  for (int n = 0; n < 10; ++n) Gui().AddProbka();
  map.points = 255;
  save_as_ = dir_.File("short.osc");
  MouseClick(frame_->ButtonRec);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "not saved");
  EXPECT_FALSE(fs::exists(save_as_));
  for (int n = 0; n < 5; ++n) Gui().AddProbka();
  constexpr std::int64_t kHeader = 527;
  constexpr std::int64_t kRecord = TStrukturaPlikuOscyloskopu_VexoOscV2_v14::kRecordBytes;
  EXPECT_EQ(Gui().GetStrukturaLive().buffer.GetSize(), kHeader + 15 * kRecord);
  map.points = 256;
  save_as_ = dir_.File("whole.osc");
  MouseClick(frame_->ButtonRec);
  EXPECT_EQ(boxes_.boxes().size(), 1u);
  ASSERT_TRUE(fs::exists(save_as_));
  EXPECT_EQ(fs::file_size(save_as_), static_cast<std::uintmax_t>(kHeader + 15 * kRecord));
  Gui().SetMapChart(nullptr);
}

// After a Rec refused by a short map curve the installer presses Play to
// record afresh: the recording restarts without a word, and once the curves
// are whole Rec saves every sample recorded since, each as it was.
TEST_F(GuiOscyloskopTest, RecRefusedThenPlayRecordsAfreshAndRecSavesEverySample) {
  testing_support::ScopedKeyTranslator texts{{"804", "not saved"}};
  CurvesMapChart map;
  Gui().SetMapChart(&map);
  for (int n = 0; n < 10; ++n) Gui().AddProbka();
  map.points = 255;
  save_as_ = dir_.File("short.osc");
  MouseClick(frame_->ButtonRec);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "not saved");

  MouseClick(frame_->ButtonPlay);
  EXPECT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_TRUE(Gui().IsLiveWlaczony());
  constexpr std::int64_t kHeader = 527;
  constexpr std::int64_t kRecord = TStrukturaPlikuOscyloskopu_VexoOscV2_v14::kRecordBytes;
  EXPECT_EQ(Gui().GetStrukturaLive().buffer.GetSize(), kHeader);
  // Rec refused again, then the samples to keep.
  MouseClick(frame_->ButtonRec);
  EXPECT_EQ(boxes_.boxes().size(), 2u);
  for (int n = 0; n < 12; ++n) {
    Set(1030, 1500 + 100 * n);
    Gui().AddProbka();
  }
  EXPECT_EQ(Gui().GetStrukturaLive().buffer.GetSize(), kHeader + 12 * kRecord);
  map.points = 256;
  save_as_ = dir_.File("whole.osc");
  MouseClick(frame_->ButtonRec);
  EXPECT_EQ(boxes_.boxes().size(), 2u);
  ASSERT_TRUE(fs::exists(save_as_));
  EXPECT_EQ(fs::file_size(save_as_), static_cast<std::uintmax_t>(kHeader + 12 * kRecord));
  Gui().SetMapChart(nullptr);
  ASSERT_TRUE(Gui().LoadFromFile(save_as_));
  ASSERT_EQ(Gui().GetLiczbaProbek(), 12);
  for (int n = 0; n < 12; ++n) {
    EXPECT_NEAR(SeriesOf(osc::kWykresRPM).YValue(n), (1500 + 100 * n) * 0.001, 1e-9) << n;
  }
}

// Rec and Eject through their real dialogs: a name typed without its
// extension is saved as, and opened from, "name.osc".
TEST_F(GuiOscyloskopTest, RecAndEjectTakeANameTypedWithoutItsExtension) {
  Gui().SetDialogRunner(nullptr);
  const QString folder = QString::fromStdString(dir_.path().string());
  Gui().GetSaveDialog().SetInitialDir(folder);
  Gui().GetOpenDialog().SetInitialDir(folder);
  const auto type_name = [] {
    QTimer::singleShot(0, qApp, [] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      testing_support::TypeText(edit, "nagranie");
      // A list of the names that match may have opened over the name.
      if (edit->completer() && edit->completer()->popup()->isVisible()) edit->completer()->popup()->hide();
      testing_support::KeyClick(edit, Qt::Key_Return);
      if (dialog->isVisible()) dialog->reject();
    });
  };
  for (int n = 0; n < 7; ++n) Gui().AddProbka();
  type_name();
  MouseClick(frame_->ButtonRec);
  const std::string saved = dir_.File("nagranie.osc");
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(fs::file_size(saved), 527u + 7u * TStrukturaPlikuOscyloskopu_VexoOscV2_v14::kRecordBytes);
  type_name();
  MouseClick(frame_->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  EXPECT_EQ(Gui().GetLiczbaProbek(), 7);
  EXPECT_TRUE(frame_->ChartOscyloskop->GetTitle().startsWith("nagranie.osc"));
}

TEST_F(GuiOscyloskopTest, EveryFamilyAndVersionShowsItsChannels) {
  constexpr int kRecords = 12;
  for (const osc_test::Version& version : osc_test::Versions()) {
    SCOPED_TRACE(osc_test::Name(version));
    const std::string path = dir_.File(osc_test::Name(version) + ".osc");
    {
      const osc_test::Bytes bytes = osc_test::File(version, 0, osc_test::SampleTables(), kRecords);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Counter obd;
    Gui().EventsDaneOBD.AddSimpleEvent(obd.Event());
    ASSERT_TRUE(Gui().LoadFromFile(path)) << (boxes_.boxes().empty() ? "" : boxes_.last().text);
    Gui().EventsDaneOBD.RemoveSimpleEvent(obd.Event());
    EXPECT_EQ(Gui().GetLiczbaProbek(), kRecords);
    const std::vector<osc_test::Field> fields = osc_test::FieldsOf(version);
    std::vector<double> validity_obd(kRecords, 1.0);
    std::vector<double> validity_ndr4(kRecords, 1.0);
    for (std::size_t f = 0; f < fields.size(); ++f) {
      for (int r = 0; r < kRecords; ++r) {
        if (fields[f].name == "obdActive" && version.version >= 6)
          validity_obd[r] = osc_test::ChannelValue(fields[f], osc_test::StoredValue(fields[f], f, r));
        if (fields[f].name == "ndr4Active")
          validity_ndr4[r] = osc_test::ChannelValue(fields[f], osc_test::StoredValue(fields[f], f, r));
      }
    }
    std::vector<osc::Keeper> loaded;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const auto it = KeeperOfField().find(fields[f].name);
      if (it == KeeperOfField().end()) continue;
      const osc::Keeper k = it->second;
      loaded.push_back(k);
      const Display d = DisplayOf(k);
      charts::Series& series = SeriesOf(k);
      ASSERT_EQ(series.Count(), kRecords) << fields[f].name;
      const bool obd_channel = k >= osc::kWykresOBD_IloscBledow && k <= osc::kWykresLTFT_B2 &&
                               k != osc::kWykresOBD_Aktywnosc && version.version >= 6 &&
                               version.family == osc_test::Family::kSecond;
      const bool ndr4_channel = k >= osc::kWykresNDR4_STFT;
      for (int r = 0; r < kRecords; ++r) {
        const double value = osc_test::ChannelValue(fields[f], osc_test::StoredValue(fields[f], f, r));
        const bool gap = (obd_channel && validity_obd[r] != 1.0) || (ndr4_channel && validity_ndr4[r] != 1.0);
        EXPECT_EQ(series.IsNull(r), gap) << fields[f].name << " " << r;
        if (!gap) {
          EXPECT_NEAR(series.YValue(r), value * d.scale + d.offset, 1e-6) << fields[f].name << " " << r;
        }
      }
    }
    // Channels the version does not carry stay empty.
    for (int k = 0; k < osc::kKeeperCount; ++k) {
      if (k == osc::kWykresFakeLine) continue;
      if (std::find(loaded.begin(), loaded.end(), k) != loaded.end()) continue;
      EXPECT_EQ(SeriesOf(static_cast<osc::Keeper>(k)).Count(), 0) << k;
    }
    if (version.family == osc_test::Family::kSecond && version.version == 5) {
      EXPECT_EQ(obd.n, 1);
    }
    if (version.family == osc_test::Family::kFirst || version.version < 5) {
      EXPECT_EQ(obd.n, 0);
    }
  }
}

TEST_F(GuiOscyloskopTest, WindowButtonsWidenAndNarrowInStepsOf100) {
  open_ = LiveFile("437.osc", 437);
  MouseClick(frame_->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  std::vector<int> widths;
  for (int i = 0; i < 4; ++i) {
    MouseClick(frame_->ButtonZwieksz);
    widths.push_back(Gui().GetSzerokoscOkna());
  }
  EXPECT_EQ(widths, (std::vector<int>{300, 400, 437, 437}));
  EXPECT_DOUBLE_EQ(Bottom().GetMaximum(), 437);
  EXPECT_EQ(frame_->ScrollBar->GetMax(), 0);
  MouseClick(frame_->ButtonZmniejsz);
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 300);
  EXPECT_EQ(frame_->ScrollBar->GetMax(), 137);

  open_ = LiveFile("250.osc", 250);
  MouseClick(frame_->ButtonEject);
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 200);
  MouseClick(frame_->ButtonZwieksz);
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 250);
  MouseClick(frame_->ButtonZmniejsz);
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 100);
  MouseClick(frame_->ButtonZmniejsz);
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 100);
  MouseClick(frame_->ButtonZwieksz);
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 200);

  // Held down, a window button repeats its step every 100 ms.
  open_ = LiveFile("1000.osc", 1000);
  MouseClick(frame_->ButtonEject);
  MousePress(frame_->ButtonZwieksz, frame_->ButtonZwieksz->rect().center());
  timers_.Advance(350);
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 500);
  MouseRelease(frame_->ButtonZwieksz, frame_->ButtonZwieksz->rect().center());
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 600);
  timers_.Advance(500);
  EXPECT_EQ(Gui().GetSzerokoscOkna(), 600);
}

TEST_F(GuiOscyloskopTest, PositionCentresTheWindowAndScrollingCarriesTheCursor) {
  open_ = LiveFile("5000.osc", 5000);
  MouseClick(frame_->ButtonEject);
  Gui().SetPozycja(50);
  EXPECT_DOUBLE_EQ(Bottom().GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(Bottom().GetMaximum(), 200);
  EXPECT_DOUBLE_EQ(frame_->KursorOscyloskopu->GetXValue(), 50);
  Gui().SetPozycja(1000);
  EXPECT_DOUBLE_EQ(Bottom().GetMinimum(), 900);
  EXPECT_DOUBLE_EQ(Bottom().GetMaximum(), 1100);
  EXPECT_DOUBLE_EQ(frame_->KursorOscyloskopu->GetXValue(), 1000);
  EXPECT_NEAR(Gui().Opiekun(osc::kWykresRPM).ParametrOdtwarzania->GetFirstValue(), 1000 + 1000, 1e-6);
  // The scroll bar moves the window and the cursor with it.
  Counter moved;
  Gui().EventsZmianaPozycji.AddSimpleEvent(moved.Event());
  frame_->ScrollBar->SetPosition(920);
  EXPECT_DOUBLE_EQ(Bottom().GetMinimum(), 920);
  EXPECT_DOUBLE_EQ(frame_->KursorOscyloskopu->GetXValue(), 1020);
  EXPECT_EQ(moved.n, 1);
  EXPECT_NEAR(Gui().Opiekun(osc::kWykresRPM).ParametrOdtwarzania->GetFirstValue(), 1000 + 1020, 1e-6);
}

TEST_F(GuiOscyloskopTest, MouseZoomsPansMovesTheCursorAndScrollsAtTheEdges) {
  open_ = LiveFile("3000.osc", 3000);
  MouseClick(frame_->ButtonEject);
  charts::Chart& chart = *frame_->ChartOscyloskop;
  chart.EnsureLayout();
  const QRect plot = chart.PlotRect();
  // The cursor follows the mouse and publishes the values under it.
  Counter moved;
  Gui().EventsZmianaPozycji.AddSimpleEvent(moved.Event());
  MouseMove(&chart, plot.center(), Qt::NoButton);
  EXPECT_GT(moved.n, 0);
  const double at = frame_->KursorOscyloskopu->GetXValue();
  EXPECT_NEAR(at, chart.BottomAxis()->CalcPosPoint(plot.center().x()), 0.5);

  // A drag down and right zooms; the scroll bar takes the zoomed range.
  MousePress(&chart, plot.topLeft() + QPoint(100, 20));
  MouseMove(&chart, plot.topLeft() + QPoint(200, 120));
  MouseRelease(&chart, plot.topLeft() + QPoint(200, 120));
  EXPECT_TRUE(Gui().IsPowiekszony());
  const double span = Bottom().GetMaximum() - Bottom().GetMinimum();
  EXPECT_LT(span, 200);
  EXPECT_NEAR(frame_->ScrollBar->GetMax(), 3000 - span, 1.0);
  EXPECT_EQ(frame_->ScrollBar->GetPosition(), static_cast<int>(Bottom().GetMinimum()));
  // A drag up and left undoes it: the saved view of 0 … 200 comes back.
  MousePress(&chart, plot.topLeft() + QPoint(200, 120));
  MouseMove(&chart, plot.topLeft() + QPoint(100, 20));
  MouseRelease(&chart, plot.topLeft() + QPoint(100, 20));
  EXPECT_FALSE(Gui().IsPowiekszony());
  EXPECT_DOUBLE_EQ(Bottom().GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(Bottom().GetMaximum(), 200);
  EXPECT_EQ(frame_->ScrollBar->GetMax(), 2800);

  // Held at the right edge the window scrolls 5 samples per 100 ms.
  const QPoint right_edge(plot.right() + 3, plot.center().y());
  MouseMove(&chart, right_edge, Qt::NoButton);
  EXPECT_EQ(chart.GetCursor(), vcl::Cursor::SizeWE);
  MousePress(&chart, right_edge);
  EXPECT_TRUE(Gui().IsTimerPrzewijaniaEnabled());
  timers_.Advance(300);
  EXPECT_EQ(frame_->ScrollBar->GetPosition(), 15);
  EXPECT_DOUBLE_EQ(Bottom().GetMinimum(), 15);
  MouseRelease(&chart, right_edge);
  timers_.Advance(300);
  EXPECT_EQ(frame_->ScrollBar->GetPosition(), 15);
  // Back in the plot the arrow returns.
  MouseMove(&chart, plot.center(), Qt::NoButton);
  EXPECT_EQ(chart.GetCursor(), vcl::Cursor::Arrow);
}

TEST_F(GuiOscyloskopTest, AClickOnTheChartHidesAndShowsTheButtons) {
  charts::Chart& chart = *frame_->ChartOscyloskop;
  const QPoint inside = chart.PlotRect().center();
  MouseClick(&chart, inside);
  for (TQZVexoBitBtn* button : {frame_->ButtonPlay, frame_->ButtonStop, frame_->ButtonRec, frame_->ButtonEject,
                                frame_->ButtonZmniejsz, frame_->ButtonZwieksz, frame_->ButtonLupka}) {
    EXPECT_TRUE(button->isHidden()) << button->objectName().toStdString();
  }
  MouseClick(&chart, inside);
  EXPECT_FALSE(frame_->ButtonPlay->isHidden());
  EXPECT_FALSE(frame_->ButtonZwieksz->isHidden());
  // In live mode the search buttons stay hidden.
  EXPECT_TRUE(frame_->ButtonSearchWPrzod->isHidden());
  // In live mode the cursor shape does not change at an edge.
  MouseMove(&chart, QPoint(chart.PlotRect().right() + 3, inside.y()), Qt::NoButton);
  EXPECT_NE(chart.GetCursor(), vcl::Cursor::SizeWE);
}

TEST_F(GuiOscyloskopTest, ARecorderFileIsReadOneWindowAtATime) {
  recorder_test::Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
  for (int i = 0; i < 150; ++i) {
    recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(1000 + 10 * i, 40, i % 2 == 1)));
  }
  const std::string path = dir_.File("recorder.osc");
  testing_support::WriteBytes(path, bytes);
  Counter shown;
  Gui().EventsPlikRejestratora.AddSimpleEvent(shown.Event());
  ASSERT_TRUE(Gui().LoadFromFile(path));
  EXPECT_TRUE(Gui().IsPlikRejestratora());
  EXPECT_EQ(shown.n, 1);
  EXPECT_EQ(Gui().GetLiczbaProbek(), 150);
  EXPECT_EQ(frame_->ScrollBar->GetMax(), 0);
  charts::Series& rpm = SeriesOf(osc::kWykresRPM);
  ASSERT_EQ(rpm.Count(), 150);
  for (int i : {0, 1, 77, 149}) {
    EXPECT_DOUBLE_EQ(rpm.XValue(i), i);
    EXPECT_NEAR(rpm.YValue(i), (1000 + 10 * i) * 0.001, 1e-9) << i;
    EXPECT_DOUBLE_EQ(SeriesOf(osc::kWykresPracaNaGazie).YValue(i), i % 2 == 1 ? 5.0 : 10.0) << i;
  }
  // The search steps the file's model record by record.
  Gui().SetProbkaSzukania(42);
  EXPECT_NEAR(Gui().Opiekun(osc::kWykresRPM).GetWartosc(), 1420, 1e-9);
  // Rec copies the recorder file byte for byte and leaves the chart.
  save_as_ = dir_.File("copy.osc");
  MouseClick(frame_->ButtonRec);
  std::ifstream copy(save_as_, std::ios::binary);
  const recorder_test::Bytes copied((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
  EXPECT_EQ(copied, bytes);
  EXPECT_EQ(rpm.Count(), 150);
  // Back to live: the application's model again, the file closed.
  MouseClick(frame_->ButtonPlay);
  EXPECT_FALSE(Gui().IsPlikRejestratora());
  EXPECT_EQ(Gui().GetVirtualVexo(), model_);
  EXPECT_EQ(Gui().Opiekun(osc::kWykresRPM).VirtualVexo, model_);
}

// Rec onto a file marked read-only while a recorder file plays: the copy
// is refused and told with the message of a recording that could not be
// saved; the file keeps its bytes and the recorder file plays on.
TEST_F(GuiOscyloskopTest, ARecorderFileCopyOntoAReadOnlyFileIsRefusedWith804) {
  testing_support::ScopedKeyTranslator texts{{"804", "not saved"}};
  recorder_test::Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
  for (int i = 0; i < 20; ++i) {
    recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(1000 + 10 * i, 40, false)));
  }
  const std::string path = dir_.File("recorder.osc");
  testing_support::WriteBytes(path, bytes);
  ASSERT_TRUE(Gui().LoadFromFile(path));
  save_as_ = dir_.File("locked.osc");
  const std::vector<std::uint8_t> kept{'k', 'e', 'p', 't'};
  testing_support::WriteBytes(save_as_, kept);
  fs::permissions(save_as_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  MouseClick(frame_->ButtonRec);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "not saved");
  EXPECT_EQ(boxes_.last().flags, vexo::message_box::kOk | vexo::message_box::kIconError | vexo::message_box::kTopMost);
  EXPECT_EQ(testing_support::ReadBytes(save_as_), kept);
  EXPECT_TRUE(Gui().IsPlikRejestratora());
  EXPECT_EQ(SeriesOf(osc::kWykresRPM).Count(), 20);
  // Onto a name that may be written the copy is made, without a word.
  save_as_ = dir_.File("copy.osc");
  MouseClick(frame_->ButtonRec);
  EXPECT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(testing_support::ReadBytes(save_as_), bytes);
}

// A recorder file cut short while it is shown: the next window that needs
// records it no longer holds returns the screen to the live chart, without
// a message, as if Play had been pressed.
TEST_F(GuiOscyloskopTest, ARecorderFileCutShortWhileShownReturnsToLiveMode) {
  recorder_test::Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
  for (int i = 0; i < 3000; ++i) {
    recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(1000 + i, 40, false)));
  }
  const std::string path = dir_.File("cut.osc");
  testing_support::WriteBytes(path, bytes);
  ASSERT_TRUE(Gui().LoadFromFile(path));
  ASSERT_TRUE(Gui().IsPlikRejestratora());
  EXPECT_EQ(frame_->ScrollBar->GetMax(), 2800);
  Counter ended;
  Gui().EventsStopOdtwarzania.AddSimpleEvent(ended.Event());
  // Scrolling within what is left still draws.
  frame_->ScrollBar->SetPosition(50);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  EXPECT_NEAR(SeriesOf(osc::kWykresRPM).YValue(0), 1050 * 0.001, 1e-9);

  // Cut to its first 1000 records while it plays.
  fs::resize_file(path, 41 + 1000 * 73);
  frame_->ScrollBar->SetPosition(2000);
  EXPECT_FALSE(Gui().IsOdtwarzanie());
  EXPECT_FALSE(Gui().IsPlikRejestratora());
  EXPECT_TRUE(Gui().IsLiveWlaczony());
  EXPECT_EQ(ended.n, 1);
  EXPECT_EQ(Gui().GetVirtualVexo(), model_);
  EXPECT_EQ(Gui().GetVirtualVexoOdtwarzania(), nullptr);
  EXPECT_TRUE(frame_->ScrollBar->isHidden());
  EXPECT_FALSE(frame_->ChartOscyloskop->GetTitleVisible());
  EXPECT_EQ(SeriesOf(osc::kWykresRPM).Count(), 0);
  EXPECT_TRUE(boxes_.boxes().empty());
  // The live chart runs again.
  Set(1030, 900);
  Gui().AddProbka();
  ASSERT_EQ(SeriesOf(osc::kWykresRPM).Count(), 1);
  EXPECT_NEAR(SeriesOf(osc::kWykresRPM).YValue(0), 0.9, 1e-12);
}

// The playback notifications in the order the screen fires them.
class Journal {
 public:
  explicit Journal(TGuiOscyloskop& gui) : gui_(gui) {
    gui_.EventsStartOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &Journal::Started));
    gui_.EventsPlikRejestratora.AddSimpleEvent(TSimpleEvent(this, &Journal::Shown));
    gui_.EventsStopOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &Journal::Ended));
  }
  ~Journal() {
    gui_.EventsStartOdtwarzania.RemoveSimpleEvent(TSimpleEvent(this, &Journal::Started));
    gui_.EventsPlikRejestratora.RemoveSimpleEvent(TSimpleEvent(this, &Journal::Shown));
    gui_.EventsStopOdtwarzania.RemoveSimpleEvent(TSimpleEvent(this, &Journal::Ended));
  }
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  std::vector<std::string> heard;

 private:
  void Started() { heard.push_back("started"); }
  void Shown() { heard.push_back("recorder file"); }
  void Ended() { heard.push_back("ended"); }
  TGuiOscyloskop& gui_;
};

// Everything that tells playback of a recorder file from live mode: the
// flags, the controls shown only while a recording plays, and the models
// the keepers and the indicator screens are bound to.
void ExpectWhollyPlayingRecorderFile(TFrameOscyloskop& frame) {
  TGuiOscyloskop& gui = frame.GetGui();
  EXPECT_TRUE(gui.IsOdtwarzanie());
  EXPECT_TRUE(gui.IsPlikRejestratora());
  EXPECT_FALSE(gui.IsLiveWlaczony());
  EXPECT_FALSE(frame.ScrollBar->isHidden());
  EXPECT_TRUE(frame.KursorOscyloskopu->GetActive());
  EXPECT_TRUE(frame.ChartOscyloskop->GetTitleVisible());
  EXPECT_TRUE(frame.ButtonZmniejsz->isEnabled());
  EXPECT_TRUE(frame.ButtonZwieksz->isEnabled());
  for (TQZVexoBitBtn* button : {frame.ButtonLupka, frame.ButtonSearchWTyl, frame.ButtonSearchWPrzod}) {
    EXPECT_FALSE(button->isHidden());
  }
  // The recording's own model feeds the keepers and the playback screens.
  ASSERT_NE(gui.GetVirtualVexoOdtwarzania(), nullptr);
  EXPECT_EQ(gui.GetVirtualVexo(), gui.GetVirtualVexoOdtwarzania());
  for (TOpiekunWykresu* keeper : gui.GetOpiekunowie()) {
    EXPECT_TRUE(keeper->Odtwarzanie);
    EXPECT_EQ(keeper->VirtualVexo, gui.GetVirtualVexoOdtwarzania());
  }
}

void ExpectWhollyLive(TFrameOscyloskop& frame, const boost::shared_ptr<TAVirtualVexo>& live) {
  TGuiOscyloskop& gui = frame.GetGui();
  EXPECT_FALSE(gui.IsOdtwarzanie());
  EXPECT_FALSE(gui.IsPlikRejestratora());
  EXPECT_TRUE(gui.IsLiveWlaczony());
  EXPECT_TRUE(frame.ScrollBar->isHidden());
  EXPECT_FALSE(frame.KursorOscyloskopu->GetActive());
  EXPECT_FALSE(frame.ChartOscyloskop->GetTitleVisible());
  EXPECT_FALSE(frame.ButtonZmniejsz->isEnabled());
  EXPECT_FALSE(frame.ButtonZwieksz->isEnabled());
  for (TQZVexoBitBtn* button : {frame.ButtonLupka, frame.ButtonSearchWTyl, frame.ButtonSearchWPrzod}) {
    EXPECT_TRUE(button->isHidden());
  }
  EXPECT_EQ(gui.GetVirtualVexo(), live);
  EXPECT_EQ(gui.GetVirtualVexoOdtwarzania(), nullptr);
  for (TOpiekunWykresu* keeper : gui.GetOpiekunowie()) {
    EXPECT_FALSE(keeper->Odtwarzanie);
    EXPECT_EQ(keeper->VirtualVexo, live);
  }
}

// Generation-2 recorder files whose first record declares a length other
// than the generation's 73 bytes. The count is in 73-byte frames while the
// records lie the declared length apart, so the count reaches beyond the
// last record the file holds; the window ends there and the file plays.
TEST_F(GuiOscyloskopTest, ARecorderFileOfAnotherRecordLengthPlaysAndPlayGoesBackToLive) {
  struct Case {
    int declared;
    int records;  // in the file, each `declared` bytes long (73 for 65535)
    int count;    // (file size - 41) / 73, rounded down
    int drawn;    // the records of the first window that the file holds
  };
  const Case cases[] = {
      // 150 x 74 = 11100 bytes: 152 frames of 73.
      {74, 150, 152, 150},
      // 60 x 258 = 15480 bytes: 212 frames of 73.
      {258, 60, 212, 60},
      // 20 records of 73 bytes, the first claiming 65535: none lies whole
      // in the file.
      {65535, 20, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    recorder_test::Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
    const std::size_t padding = c.declared == 65535 ? 0 : static_cast<std::size_t>(c.declared - 73);
    for (int i = 0; i < c.records; ++i) {
      recorder_test::Bytes data = recorder_test::Gen2Sample(1000 + 10 * i, 40, false);
      data.resize(data.size() + padding, 0);
      recorder_test::Append(bytes, recorder_test::Record(data));
    }
    bytes[41 + 1] = static_cast<std::uint8_t>(c.declared >> 8);
    bytes[41 + 2] = static_cast<std::uint8_t>(c.declared & 0xFF);
    const std::string path = dir_.File("length " + std::to_string(c.declared) + ".rec");
    testing_support::WriteBytes(path, bytes);

    Journal journal(Gui());
    ASSERT_TRUE(Gui().LoadFromFile(path));
    ExpectWhollyPlayingRecorderFile(*frame_);
    EXPECT_EQ(journal.heard, (std::vector<std::string>{"started", "recorder file"}));
    EXPECT_EQ(Gui().GetLiczbaProbek(), c.count);
    EXPECT_EQ(frame_->ScrollBar->GetMax(), std::max(0, c.count - 200));
    charts::Series& rpm = SeriesOf(osc::kWykresRPM);
    ASSERT_EQ(rpm.Count(), c.drawn);
    for (int i = 0; i < c.drawn; ++i) {
      EXPECT_NEAR(rpm.YValue(i), (1000 + 10 * i) * 0.001, 1e-9) << i;
    }
    EXPECT_TRUE(boxes_.boxes().empty());

    MouseClick(frame_->ButtonPlay);
    ExpectWhollyLive(*frame_, model_);
    EXPECT_EQ(journal.heard, (std::vector<std::string>{"started", "recorder file", "ended"}));
    EXPECT_TRUE(boxes_.boxes().empty());
    Set(1030, 900);
    Gui().AddProbka();
    ASSERT_EQ(SeriesOf(osc::kWykresRPM).Count(), 1);
    EXPECT_NEAR(SeriesOf(osc::kWykresRPM).YValue(0), 0.9, 1e-12);
  }
}

// A search window that deletes the shown file when the screen first hands
// it a model after being armed: inside the switch to the file, before its
// first window is read.
class FileRemovingSearchWindow : public osc::ISearchWindow {
 public:
  std::string armed;
  boost::shared_ptr<TAVirtualVexo> last = nullptr;
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override {
    last = model;
    if (!armed.empty()) fs::remove(armed);
    armed.clear();
  }
  void ClearWyniki() override {}
  void Process() override {}
  void ShowWindow() override {}
  void CloseWindow() override {}
  void PoprzedniWynik() override {}
  void NastepnyWynik() override {}
};

// A recorder file that vanishes while the screen switches to it: playback
// is left whole, after it was entered whole, and the load shows nothing.
TEST_F(GuiOscyloskopTest, ARecorderFileGoneWhileBeingShownLeavesPlaybackWhole) {
  recorder_test::Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
  for (int i = 0; i < 50; ++i) {
    recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(1000 + i, 40, false)));
  }
  const std::string path = dir_.File("going.rec");
  testing_support::WriteBytes(path, bytes);
  FileRemovingSearchWindow search;
  Gui().SetSearchWindow(&search);
  Journal journal(Gui());
  search.armed = path;

  EXPECT_FALSE(Gui().LoadFromFile(path));
  EXPECT_FALSE(fs::exists(path));
  ExpectWhollyLive(*frame_, model_);
  EXPECT_EQ(search.last, nullptr);
  EXPECT_EQ(journal.heard, (std::vector<std::string>{"started", "recorder file", "ended"}));
  EXPECT_EQ(SeriesOf(osc::kWykresRPM).Count(), 0);
  EXPECT_TRUE(boxes_.boxes().empty());
  // The live chart runs; another recording opens.
  Set(1030, 900);
  Gui().AddProbka();
  EXPECT_EQ(SeriesOf(osc::kWykresRPM).Count(), 1);
  EXPECT_TRUE(Gui().LoadFromFile(LiveFile("next.osc", 10)));
  EXPECT_TRUE(Gui().IsOdtwarzanie());
  EXPECT_EQ(Gui().GetLiczbaProbek(), 10);
  Gui().SetSearchWindow(nullptr);
}

TEST_F(GuiOscyloskopTest, MissingFilesAndReentryAreRefused) {
  EXPECT_FALSE(Gui().LoadFromFile(dir_.File("none.osc")));
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_FALSE(Gui().IsOdtwarzanie());
  // A load asked for while a reader's message is open is refused.
  const std::string bad = dir_.File("bad.osc");
  std::ofstream(bad) << "not a recording at all";
  bool inner = true;
  boxes_.while_open = [&](const auto&) { inner = Gui().LoadFromFile(LiveFile("inner.osc", 5)); };
  EXPECT_FALSE(Gui().LoadFromFile(bad));
  EXPECT_FALSE(inner);
  ASSERT_FALSE(boxes_.boxes().empty());
  boxes_.while_open = nullptr;
  EXPECT_TRUE(Gui().LoadFromFile(dir_.File("inner.osc")));
}

// A pipe chosen in Open that nobody writes to is refused at once with the
// message of a file that cannot be read: the window never waits for a
// writer.
TEST_F(GuiOscyloskopTest, APipeChosenInOpenIsRefusedWithoutWaiting) {
  testing_support::ScopedKeyTranslator texts{{"806", "cannot read %s"}};
  open_ = dir_.File("pipe.osc");
  ASSERT_EQ(::mkfifo(open_.c_str(), 0600), 0);
  EXPECT_TRUE(testing_support::ReturnsWithoutAWriter(open_, [this] { MouseClick(frame_->ButtonEject); }));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "cannot read " + open_);
  EXPECT_FALSE(Gui().IsOdtwarzanie());
}

TEST_F(GuiOscyloskopTest, TheSearchWindowFindsTheRunsOfAHandMadeRecording) {
  TFormOscyloskopSearch search(nullptr, vexo::params::DesignScale(96));
  Gui().SetSearchWindow(&search);
  // Engine speed 7000 on samples 5 to 9 of 500, 1000 + the sample elsewhere.
  open_ = LiveFile("search.osc", 500, {5, 10});
  MouseClick(frame_->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  MouseClick(frame_->ButtonLupka);
  EXPECT_TRUE(search.isVisible());
  ASSERT_EQ(search.GetWarunki().size(), 1u);
  TWarunekSzukania& row = *search.GetWarunki()[0];
  // The row lists the shown channels, each paired with its keeper.
  ASSERT_EQ(row.ComboKanal->GetItemCount(), static_cast<int>(row.Opiekunowie.size()));
  const auto rpm = std::find(row.Opiekunowie.begin(), row.Opiekunowie.end(), osc::kWykresRPM);
  ASSERT_NE(rpm, row.Opiekunowie.end());
  EXPECT_EQ(std::find(row.Opiekunowie.begin(), row.Opiekunowie.end(), osc::kWykresFakeLine), row.Opiekunowie.end());
  row.ComboKanal->SetItemIndex(static_cast<int>(rpm - row.Opiekunowie.begin()));
  row.OnChannelClick();
  EXPECT_EQ(row.Opiekun, &Gui().Opiekun(osc::kWykresRPM));
  row.ComboRelacja->SetItemIndex(0);
  EXPECT_EQ(row.ComboRelacja->GetText(), ">");
  row.EditWartosc->SetValue(5000);
  MouseClick(search.ButtonSearch);
  ASSERT_EQ(search.GetLiczbaWynikow(), 1);
  EXPECT_EQ(search.StringGridWynik->GetCell(0, 1), "5 - 10");
  // The oscilloscope shows the first result.
  EXPECT_DOUBLE_EQ(frame_->KursorOscyloskopu->GetXValue(), 5);
  EXPECT_DOUBLE_EQ(Bottom().GetMinimum(), 0);
  MouseClick(frame_->ButtonSearchWPrzod);
  EXPECT_EQ(search.StringGridWynik->GetRow(), 1);

  // "<" 1480 matches the samples before 5 and from 10 to 479.
  row.ComboRelacja->SetItemIndex(2);
  row.EditWartosc->SetValue(1480);
  MouseClick(search.ButtonSearch);
  ASSERT_EQ(search.GetLiczbaWynikow(), 2);
  EXPECT_EQ(search.StringGridWynik->GetCell(0, 1), "0 - 5");
  EXPECT_EQ(search.StringGridWynik->GetCell(0, 2), "10 - 480");
  MouseClick(frame_->ButtonSearchWPrzod);
  EXPECT_EQ(search.StringGridWynik->GetRow(), 2);
  EXPECT_DOUBLE_EQ(frame_->KursorOscyloskopu->GetXValue(), 10);
  MouseClick(frame_->ButtonSearchWPrzod);
  EXPECT_EQ(search.StringGridWynik->GetRow(), 2);
  MouseClick(frame_->ButtonSearchWTyl);
  EXPECT_EQ(search.StringGridWynik->GetRow(), 1);

  // No ticked row: AND matches every sample, OR none.
  row.CheckBox->SetChecked(false);
  MouseClick(search.ButtonSearch);
  ASSERT_EQ(search.GetLiczbaWynikow(), 1);
  EXPECT_EQ(search.StringGridWynik->GetCell(0, 1), "0 - 500");
  search.RadioButtonOR->SetChecked(true);
  MouseClick(search.ButtonSearch);
  EXPECT_EQ(search.GetLiczbaWynikow(), 0);

  // Rows are added and the focused one deleted (the window hidden, so that
  // no control holds the focus unless the test gives it).
  search.hide();
  MouseClick(search.ButtonAdd);
  ASSERT_EQ(search.GetWarunki().size(), 2u);
  EXPECT_EQ(search.DrawGridWarunki->GetRowCount(), 2);
  MouseClick(search.ButtonDelete);
  EXPECT_EQ(search.GetWarunki().size(), 2u);  // no row holds the focus
  search.GetWarunki()[1]->Wszedl = 1;
  MouseClick(search.ButtonDelete);
  EXPECT_EQ(search.GetWarunki().size(), 1u);
  const fs::path file = testing_support::OutputDir() / "oscilloscope_search_96.png";
  fs::create_directories(file.parent_path());
  search.grab().save(QString::fromStdString(file.string()));
  // Showing another file clears the results.
  open_ = LiveFile("other.osc", 50);
  MouseClick(frame_->ButtonEject);
  EXPECT_EQ(search.GetLiczbaWynikow(), 0);
  Gui().SetSearchWindow(nullptr);
}

// Whether a pixel of `colour` lies within `reach` pixels of `at`.
bool ColourNear(const QImage& picture, QPoint at, const QColor& colour, int reach = 2) {
  for (int dx = -reach; dx <= reach; ++dx) {
    for (int dy = -reach; dy <= reach; ++dy) {
      const QPoint p = at + QPoint(dx, dy);
      if (picture.rect().contains(p) && picture.pixelColor(p) == colour) return true;
    }
  }
  return false;
}

bool Dark(const QColor& colour) {
  return qGray(colour.rgb()) < 128;
}

// The live chart as the installer sees it: each channel drawn where its
// value maps (the bottom axis 0 … 200 samples and the left axis 0 … 5
// across the plot), nothing right of the newest sample, the frame's edges
// clear and the axis labels clear of the buttons.
TEST_F(GuiOscyloskopTest, LivePictureShowsEachChannelWhereItsValueMaps) {
  const auto rpm = [](int n) { return 2000 + 1500 * std::sin(n / 15.0); };
  const auto gas_pressure = [](int n) { return 1.2 + 0.1 * std::cos(n / 10.0); };
  const auto map_pressure = [](int n) { return 0.6 + 0.3 * std::sin(n / 7.0); };
  const auto petrol_time = [](int n) { return 4 + 2 * std::sin(n / 9.0); };
  const auto gas_time = [](int n) { return 5 + 2 * std::sin(n / 9.0); };
  for (int n = 0; n < 150; ++n) {
    Set(1030, rpm(n));
    Set(1050, gas_pressure(n));
    Set(1051, map_pressure(n));
    Set(1001, petrol_time(n));
    Set(1021, gas_time(n));
    Set(1310, n > 40 ? 1 : 0);
    Gui().AddProbka();
  }
  frame_->show();
  Save("oscilloscope_live_96.png");
  const QImage picture = frame_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  frame_->hide();
  charts::Chart& chart = *frame_->ChartOscyloskop;
  const QRect plot = chart.PlotRect().translated(chart.pos());
  // Sample n and drawn value v: x = left + n × width / 200, y = last row −
  // v × height / 5.
  const auto at = [&plot](double n, double v) {
    return QPoint(plot.left() + static_cast<int>(std::lround(n * plot.width() / 200.0)),
                  plot.bottom() - static_cast<int>(std::lround(v * plot.height() / 5.0)));
  };
  const QColor red(255, 0, 0), green(0, 128, 0), olive(128, 128, 0), blue(0, 0, 255);
  // Drawn values: engine speed × 0.001, pressures × 1, injection times × 0.1;
  // samples where no other channel passes near, on slopes and on peaks.
  struct Point {
    const char* what;
    int n;
    double drawn;
    QColor colour;
  };
  const Point points[] = {
      {"engine speed at its peak", 24, rpm(24) * 0.001, red},
      {"engine speed falling", 47, rpm(47) * 0.001, red},
      {"engine speed rising", 94, rpm(94) * 0.001, red},
      {"engine speed at its peak", 118, rpm(118) * 0.001, red},
      {"gas pressure", 0, gas_pressure(0), green},
      {"gas pressure", 31, gas_pressure(31), green},
      {"manifold pressure", 11, map_pressure(11), olive},
      {"petrol time 1", 14, petrol_time(14) * 0.1, blue},
      {"gas time 1", 14, gas_time(14) * 0.1, green},
  };
  for (const Point& p : points) {
    EXPECT_TRUE(ColourNear(picture, at(p.n, p.drawn), p.colour, 1)) << p.what << " at sample " << p.n;
  }
  // On gas from sample 41 on: the 8-pixel band at 5, the plot's top edge;
  // before it the band lies above the chart.
  EXPECT_TRUE(ColourNear(picture, at(100, 5.0) + QPoint(0, 1), green, 1));
  EXPECT_FALSE(ColourNear(picture, at(20, 5.0) + QPoint(0, 2), green, 2));
  // Nothing right of the newest sample, at X = 149.
  for (const double n : {155.0, 170.0, 190.0}) {
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
      const QColor c = picture.pixelColor(at(n, 0).x(), y);
      ASSERT_TRUE(c != red && c != green && c != olive && c != blue) << "sample " << n << " row " << y;
    }
  }
  // Nothing cut at the frame's edges: each is one plain colour.
  const QColor edge = picture.pixelColor(0, 0);
  for (int x = 0; x < picture.width(); ++x) {
    ASSERT_EQ(picture.pixelColor(x, 0), edge) << x;
    ASSERT_EQ(picture.pixelColor(x, picture.height() - 1), edge) << x;
  }
  for (int y = 0; y < picture.height(); ++y) {
    ASSERT_EQ(picture.pixelColor(0, y), edge) << y;
    ASSERT_EQ(picture.pixelColor(picture.width() - 1, y), edge) << y;
  }
  // The labels under the plot end above the buttons: "0" under the first
  // sample has ink, and the row just above the buttons has none there.
  const int buttons_top = frame_->ButtonPlay->mapTo(frame_.get(), QPoint(0, 0)).y();
  ASSERT_GT(buttons_top, plot.bottom());
  const int zero = at(0, 0).x();
  int ink_rows = 0;
  for (int y = plot.bottom() + 2; y < buttons_top; ++y) {
    bool ink = false;
    for (int x = zero - 6; x <= zero + 6; ++x) ink = ink || Dark(picture.pixelColor(x, y));
    if (ink) ++ink_rows;
  }
  EXPECT_GE(ink_rows, 5);
  for (int x = zero - 6; x <= zero + 6; ++x) EXPECT_FALSE(Dark(picture.pixelColor(x, buttons_top - 1))) << x;
}

// ---- Recordings the oscilloscope does not show ------------------------------

// The most samples the oscilloscope shows.
constexpr std::uint64_t kShownSamples = 1000000;
// A generation-2 recorder file: a 41-byte header, records of 73 bytes (68
// bytes of live data and 5 of frame).
constexpr std::uint64_t kRecorderHeaderBytes = 41;
constexpr std::uint64_t kGen2RecordBytes = 73;

// A generation-2 recorder file of `records` records; only its header and
// first record take room on the disk.
void WriteSparseRecorderFile(const std::string& path, std::uint64_t records) {
  recorder_test::Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
  recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(1200, 40, true)));
  testing_support::WriteBytes(path, bytes);
  fs::resize_file(path, kRecorderHeaderBytes + records * kGen2RecordBytes);
}

// An ".osc" file of `records` records of the version; only its header
// takes room on the disk.
void WriteSparseOscFile(const std::string& path, const osc_test::Version& version, std::uint64_t records) {
  testing_support::WriteBytes(path, osc_test::Header(version, osc_test::kProgramVersion, osc_test::SampleTables()));
  fs::resize_file(path, static_cast<std::uint64_t>(version.headerBytes) +
                            records * static_cast<std::uint64_t>(version.recordBytes));
}

// The text of `key` with its "%s" replaced by `argument`.
std::string Filled(const char* key, const std::string& argument) {
  std::string text = TranslateKey(key);
  text.replace(text.find("%s"), 2, argument);
  return text;
}

std::vector<std::string> Texts(const testing_support::ScriptedMessageBoxSink& boxes) {
  std::vector<std::string> texts;
  for (const auto& box : boxes.boxes()) texts.push_back(box.text);
  return texts;
}

// Files the oscilloscope cannot show, each tried first as a recorder file
// and then as an ".osc" file: one box says what is wrong with it, and
// nothing holds the file afterwards.
TEST_F(GuiOscyloskopTest, AFailedOpenShowsOneBoxAndLetsTheFileGo) {
  params_test::LanguageKeys keys;
  const Bytes recorder = [] {
    Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
    recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(800, 20, false)));
    return bytes;
  }();
  const auto cut = [](Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  const osc_test::Version& v14 = osc_test::VersionOf(osc_test::Family::kSecond, 14);
  const Bytes osc14 = osc_test::File(v14, osc_test::kProgramVersion, osc_test::SampleTables(), 1);
  struct Case {
    const char* name;
    Bytes content;
    std::string box;
  };
  const Case cases[] = {
      {"three bytes", {1, 2, 3}, TranslateKey("1550_2")},
      {"an empty file", {}, TranslateKey("1550_2")},
      {"the recorder's text cut short", cut(recorder, 16), TranslateKey("1550_2")},
      {"a recorder file ending inside its header", cut(recorder, 30), "Stream read error."},
      {"a recorder file of format 2.0",
       [] {
         Bytes bytes = recorder_test::Header(2, 0, recorder_test::VersionBlock(2, 5));
         recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(800, 20, false)));
         return bytes;
       }(),
       Filled("581", "2.7.1")},
      {"a recorder file of firmware 10", recorder_test::Header(1, 0, recorder_test::VersionBlock(10, 0)),
       Filled("581", "2.7.1")},
      {"an .osc file ending inside its header", cut(osc14, 300), TranslateKey("1550_2")},
      {"an .osc file of version 15",
       [&osc14] {
         Bytes bytes = osc14;
         osc_test::PutLittleEndian(bytes, 11, 15, 2);
         return bytes;
       }(),
       Filled("1550_1", std::to_string(osc_test::kProgramVersion))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_ = testing_support::ScriptedMessageBoxSink();
    const std::string path = dir_.File("failing.osc");
    testing_support::WriteBytes(path, c.content);
    EXPECT_FALSE(Gui().LoadFromFile(path));
    EXPECT_EQ(Texts(boxes_), std::vector<std::string>{c.box});
    EXPECT_FALSE(Gui().IsOdtwarzanie());
    EXPECT_EQ(testing_support::DescriptorsOpenOn(path), 0u);
  }
}

// A recording of more samples than the oscilloscope shows is refused with
// its message before any of it is held, read or shown, and let go: a
// recorder file one record past the bound and one of 16 GiB (the files
// sparse: header and first record on the disk, the rest holes), and ".osc"
// files of both families one record past it.
TEST_F(GuiOscyloskopTest, ARecordingOfMoreSamplesThanShownIsRefusedAndLetGo) {
  params_test::LanguageKeys keys;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
  };
  const Case cases[] = {
      {"a recorder file one record past", [](const std::string& p) { WriteSparseRecorderFile(p, kShownSamples + 1); }},
      {"a recorder file of 16 GiB",
       [](const std::string& p) {
         WriteSparseRecorderFile(p, ((std::uint64_t{16} << 30) - kRecorderHeaderBytes) / kGen2RecordBytes);
       }},
      {"an .osc file of version 14 one record past",
       [](const std::string& p) {
         WriteSparseOscFile(p, osc_test::VersionOf(osc_test::Family::kSecond, 14), kShownSamples + 1);
       }},
      {"an .osc file of the first family one record past",
       [](const std::string& p) {
         WriteSparseOscFile(p, osc_test::VersionOf(osc_test::Family::kFirst, 10), kShownSamples + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_ = testing_support::ScriptedMessageBoxSink();
    const std::string path = dir_.File("long.osc");
    fs::remove(path);
    c.write(path);
    const std::optional<std::uint64_t> before = testing_support::BytesReadSoFar();
    EXPECT_FALSE(Gui().LoadFromFile(path));
    if (before) {
      EXPECT_LT(*testing_support::BytesReadSoFar() - *before, std::uint64_t{1} << 20);
    }
    EXPECT_EQ(Texts(boxes_), std::vector<std::string>{TranslateKey("1550_3")});
    EXPECT_FALSE(Gui().IsOdtwarzanie());
    EXPECT_EQ(SeriesOf(osc::kWykresFakeLine).Count(), 0);
    EXPECT_EQ(testing_support::DescriptorsOpenOn(path), 0u);
  }
}

// A recorder file of exactly a million records is shown whole, and its file
// let go with the return to live.
TEST_F(GuiOscyloskopTest, ARecorderFileOfAMillionRecordsIsShown) {
  const std::string path = dir_.File("million.osc");
  WriteSparseRecorderFile(path, kShownSamples);
  ASSERT_TRUE(Gui().LoadFromFile(path));
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_TRUE(Gui().IsPlikRejestratora());
  EXPECT_EQ(Gui().GetLiczbaProbek(), static_cast<int>(kShownSamples));
  EXPECT_EQ(testing_support::DescriptorsOpenOn(path), 1u);
  testing_support::MouseClick(frame_->ButtonPlay);
  EXPECT_FALSE(Gui().IsOdtwarzanie());
  EXPECT_EQ(testing_support::DescriptorsOpenOn(path), 0u);
}

// The box that refuses a recording too long to show, in English and Polish
// at 96 and 120 pixels per inch: every text whole.
TEST_F(GuiOscyloskopTest, TheBoxOfARecordingTooLongShowsEverythingWhole) {
  params_test::LanguageKeys keys;
  const std::string path = dir_.File("long.osc");
  WriteSparseRecorderFile(path, kShownSamples + 1);
  struct Case {
    std::string language;
    const char* suffix;
    int ppi;
  };
  for (const Case& c : {Case{params_test::EnglishFile(), "", 96}, Case{params_test::EnglishFile(), "", 120},
                        Case{params_test::PolishFile(), "_pl", 96}, Case{params_test::PolishFile(), "_pl", 120}}) {
    SCOPED_TRACE(c.suffix);
    SCOPED_TRACE(c.ppi);
    keys.SetLanguageFile(c.language);
    testing_support::SaveCheckedPictureOfBox(
        [&] { EXPECT_FALSE(Gui().LoadFromFile(path)); },
        testing_support::OutputDir() /
            ("ui_oscilloscope_recording_too_long" + std::string(c.suffix) + "_" + std::to_string(c.ppi) + ".png"),
        c.ppi);
  }
}

}  // namespace
