// The map chart on its frame, bound to a generation-2 model fed by the
// emulated controller: edits with real keys and mouse reach the controller
// through the parameters, the correction map's colour scale, the views and
// the playback of recorded maps, and pictures of the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointF>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MapChartRig.h"
#include "app/ApplicationRig.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"
#include "emulator/Vexo2Controller.h"
#include "ui/charts/ChartThemes.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/Label.h"

namespace {

using maps_test::kCorrectionBytes;
using maps_test::kCorrectionZero;
using maps_test::kMultiplierBytes;
using maps_test::kPointBytes;
using maps_test::kWriteCorrectionMap;
using maps_test::kWriteMultiplier;
using maps_test::Repeat;

class MapChartTest : public maps_test::MapChartFixture<TVexo_v2, emulator::Vexo2Controller> {
 protected:
  MapChartTest() {
    for (std::size_t i = 0; i < 256; ++i) controller_.SetImageByte(kMultiplierBytes + i, 100);
    for (std::size_t i = 0; i < 338; ++i) controller_.SetImageByte(kCorrectionBytes + i, kCorrectionZero);
    // One movable point, the first, at 5.0 ms; the others not placed.
    for (std::size_t i = 0; i < 10; ++i) controller_.SetImageByte(kPointBytes + i, i == 0 ? 50 : 0);
  }

  void SetUp() override {
    rig_.Connect();
    Show(96);
  }

  // The live operating point as the next live frame reports it: the
  // petrol injection time 1001 in tenths of a millisecond (bytes 6 and 7,
  // low first) and the engine speed 1030 (hundreds in byte 38, units in 39).
  void SetLive(double ms, int rpm) {
    const long tenths = std::lround(ms * 10.0);
    controller_.SetLiveFrameByte(6, static_cast<std::uint8_t>(tenths & 0xFF));
    controller_.SetLiveFrameByte(7, static_cast<std::uint8_t>(tenths >> 8));
    controller_.SetLiveFrameByte(38, static_cast<std::uint8_t>(rpm / 100));
    controller_.SetLiveFrameByte(39, static_cast<std::uint8_t>(rpm % 100));
    rig_.ReadLiveFrame();
  }
};

TEST_F(MapChartTest, TenUpPressesRaiseTheCurveAndWriteItOnceASecondAfterTheLast) {
  // The curve the controller holds shows from the binding on.
  EXPECT_NEAR(Gui().GetLiniaMnoznika().GetValue(100), 1.0, 0.006);
  // A left click on the background leaves no control point selected: the
  // keys then move the whole curve.
  const QRect plot = Chart().PlotRect();
  testing_support::MouseClick(frame_->ChartMap, QPoint(plot.center().x(), plot.top() + 5));
  ASSERT_EQ(Gui().GetAktywnyPunkt(), nullptr);
  for (int press = 0; press < 10; ++press) {
    testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Up);
    Wait(100);
  }
  Wait(800);
  EXPECT_TRUE(rig_.Received(kWriteMultiplier).empty()) << "written before a second without edits";
  Wait(300);
  // Ten steps of 2.55 / 254 on 1.00: 1.10, 110 hundredths, on every sample.
  EXPECT_EQ(rig_.Received(kWriteMultiplier), std::vector<std::string>{Repeat("6E", 256)});
  EXPECT_NEAR(rig_.Scalar(405).GetValue(0), 1.10, 0.005);
}

TEST_F(MapChartTest, ASelectedPointMovesAndShowsItsPosition) {
  // The program shows its numbers with a decimal comma.
  vcl::UseDecimalComma();
  // Ctrl+Right with no point selected picks the left end point.
  const QRect plot = Chart().PlotRect();
  testing_support::MouseClick(frame_->ChartMap, QPoint(plot.center().x(), plot.top() + 5));
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Right, Qt::ControlModifier);
  ASSERT_NE(Gui().GetAktywnyPunkt(), nullptr);
  EXPECT_EQ(Gui().GetAktywnyPunkt()->GetX(), 0.0);
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(frame_->LebelPozycjaWskX->text(), "0,0");
  EXPECT_EQ(frame_->LebelPozycjaWskY->text(),
            QString::number(Gui().GetAktywnyPunkt()->GetY(), 'f', 2).replace('.', ','));
  EXPECT_GT(Gui().GetAktywnyPunkt()->GetY(), 1.05);
  // Insert places a new point 1 ms to the right and selects it.
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Insert);
  ASSERT_NE(Gui().GetAktywnyPunkt(), nullptr);
  EXPECT_NEAR(Gui().GetAktywnyPunkt()->GetX(), 1.0, 1e-9);
  Wait(1100);
  // The new point took one of the free movable points (451 … 459); the
  // first stays at 5 ms.
  EXPECT_NEAR(rig_.Scalar(450).GetFirstValue(), 5.0, 1e-9);
  int at_one = 0;
  for (int number = 451; number <= 459; ++number) at_one += rig_.Scalar(number).GetFirstValue() == 1.0 ? 1 : 0;
  EXPECT_EQ(at_one, 1);
  // Ctrl+Right walks to the next point, the one at 5 ms.
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Right, Qt::ControlModifier);
  ASSERT_NE(Gui().GetAktywnyPunkt(), nullptr);
  EXPECT_NEAR(Gui().GetAktywnyPunkt()->GetX(), 5.0, 1e-9);
}

TEST_F(MapChartTest, CtrlUpInPointEditingRaisesTheCursorCellAndWritesTheMap) {
  ASSERT_TRUE(frame_->Button3DView->isVisible()) << "the controller type offers the engine-speed correction";
  SwitchTo3D();
  // The cursor starts at 10 ms and 3000 rpm: column 10, row 6, cell 166.
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Gui().GetMapaKorekcji()->GetValueByIndex(166), 1.0);
  Wait(1100);
  // 1 % is (1 + 99.955) / 0.78125 = 129.2: code 129; 0 % code 128.
  const std::string expected = Repeat("80", 166) + " 81 " + Repeat("80", 338 - 167);
  EXPECT_EQ(rig_.Received(kWriteCorrectionMap), std::vector<std::string>{expected});
}

// Space puts the selection on the cell of the live marker alone, whatever
// range was being selected and whatever modifier is held with it: Ctrl+Up
// then raises that one cell.
TEST_F(MapChartTest, SpaceSelectsTheLiveCellAloneForTheNextRaise) {
  // The anchor two columns left of the live cell, the range three columns
  // wide.
  const auto shift_right_three_times = [this] {
    for (int i = 0; i < 2; ++i) testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Left);
    for (int i = 0; i < 3; ++i) {
      testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Right, Qt::ShiftModifier);
    }
  };
  struct Case {
    const char* name;
    // What the installer does before the last Space, the live marker at
    // 12.3 ms and 2600 rpm.
    std::function<void()> before;
    Qt::KeyboardModifiers space_modifiers;
    // Cell 142 one step further each case: 1 % (100.955 / 0.78125 = 129.2:
    // 81), 2 % (130.5: 83), 3 % (131.8: 84), 4 % (133.1: 85).
    const char* raised;
  };
  const Case cases[] = {
      {"after Left twice, Shift+Right three times", shift_right_three_times, Qt::NoModifier, "81"},
      {"after a Space at another live cell",
       [this] {
         SetLive(7.0, 4000);
         testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Space);
         SetLive(12.3, 2600);
       },
       Qt::NoModifier, "83"},
      {"Ctrl+Space after Left twice, Shift+Right three times", shift_right_three_times, Qt::ControlModifier, "84"},
      {"Shift+Space after Left twice, Shift+Right three times", shift_right_three_times, Qt::ShiftModifier, "85"},
  };
  SwitchTo3D();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLive(12.3, 2600);
    c.before();
    testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Space, c.space_modifiers);
    // The nearest cell of the default grid: column 12, row 5.
    EXPECT_EQ(Gui().GetMapaKorekcji()->GetCursorColumn(), 12);
    EXPECT_EQ(Gui().GetMapaKorekcji()->GetCursorRow(), 5);
    controller_.ClearRequests();
    testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Up, Qt::ControlModifier);
    Wait(1100);
    // Cell 5 · 26 + 12 = 142; every other cell at 0 % (80).
    EXPECT_EQ(rig_.Received(kWriteCorrectionMap),
              std::vector<std::string>{Repeat("80", 142) + " " + c.raised + " " + Repeat("80", 338 - 143)});
  }
}

// Surface editing raises the cell by at most the room left below 50 %,
// and the cells around it by that step times their weights.
TEST_F(MapChartTest, CtrlShiftUpInSurfaceEditingIsCappedAtTheTop) {
  SwitchTo3D();
  SetLive(12.3, 2600);
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Space);
  // Point editing takes the live cell alone to 45 %.
  for (int i = 0; i < 4; ++i) {
    testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  }
  for (int i = 0; i < 5; ++i) {
    testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Up, Qt::ControlModifier);
  }
  ASSERT_EQ(Gui().GetMapaKorekcji()->GetValueByIndex(142), 45.0);
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D_2, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  Wait(1100);
  // The step is 5: the cell reaches 50 % (149.955 / 0.78125 = 191.9: C0);
  // a neighbour d² cells away rises by 5 · (1 − d²/8): 4.375 % (133.5: 86),
  // 3.75 % (132.7: 85), 2.5 % (131.1: 83), 1.875 % (130.3: 82); at d² = 8
  // and farther nothing (80).
  const std::map<int, std::string> by_distance = {{0, "C0"}, {1, "86"}, {2, "85"}, {4, "83"}, {5, "82"}};
  std::string expected;
  for (int index = 0; index < 338; ++index) {
    const int dc = index % 26 - 12;
    const int dr = index / 26 - 5;
    const auto code = by_distance.find(dc * dc + dr * dr);
    expected += (index ? " " : "") + (code == by_distance.end() ? std::string("80") : code->second);
  }
  const std::vector<std::string> written = rig_.Received(kWriteCorrectionMap);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), expected);
}

TEST_F(MapChartTest, AClickOnTheSurfacePutsTheCursorOnTheNearestCorner) {
  SwitchTo3D();
  charts::SurfaceSeries* surface = Gui().Wykres3DMapaKorekcji;
  // Just inside the quad of points 5·26 + 3, 5·26 + 4, 6·26 + 3, 6·26 + 4,
  // next to its corner at column 4, row 6.
  const int corner = 6 * 26 + 4;
  const QPointF near =
      Chart().Calculate3DPosition(surface->XValue(corner), surface->YValue(corner), surface->ZValue(corner));
  const int opposite = 5 * 26 + 3;
  const QPointF far =
      Chart().Calculate3DPosition(surface->XValue(opposite), surface->YValue(opposite), surface->ZValue(opposite));
  const QPointF inside = near + (far - near) * 0.2;
  testing_support::MouseClick(frame_->ChartMap, inside.toPoint());
  EXPECT_EQ(Gui().GetMapaKorekcji()->GetCursorColumn(), 4);
  EXPECT_EQ(Gui().GetMapaKorekcji()->GetCursorRow(), 6);
  // Off the surface nothing is found.
  EXPECT_EQ(Gui().ZnajdzPunktPodMysza(surface, 26, 2, 2), -1);
  // The keyboard goes to surface editing, which shows the surface in its
  // colours (palette 13, 0 %: 250, 250, 250), and the keys edit the cell.
  ASSERT_EQ(QApplication::focusWidget(), frame_->KlawiaturaWykresuMapa3D_2);
  EXPECT_EQ(Gui().GetPaletaKorekcji()[13], 250 + 250 * 256 + 250 * 65536);
  testing_support::KeyClick(QApplication::focusWidget(), Qt::Key_Right);
  testing_support::KeyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Gui().GetMapaKorekcji()->GetValueByIndex(6 * 26 + 5), 1.0);
}

TEST_F(MapChartTest, TheColourScaleStepsOffTheMiddleForAnyCorrection) {
  const std::vector<vcl::TColor>& palette = Gui().GetPaletaKorekcji();
  ASSERT_EQ(palette.size(), 27u);
  // Greyed while the surface is not edited.
  EXPECT_EQ(palette[13], 249 + 249 * 256 + 249 * 65536);
  Gui().SzarzenieMapyKorekcji.RestoreColors();
  EXPECT_EQ(palette[13], 250 + 250 * 256 + 250 * 65536);
  const struct {
    double value;
    int index;
  } cases[] = {{0.0, 13}, {1.0, 14}, {4.0, 15}, {-1.0, 12}, {46.0, 25}, {50.0, 26}, {-50.0, 0}, {0.6, 14}, {0.4, 13}};
  for (const auto& c : cases) EXPECT_EQ(TGuiWykresMap::GetIndeksKoloru(palette, c.value, 50, -50), c.index) << c.value;
}

TEST_F(MapChartTest, ASingleFullCellColoursTheFourQuadsAroundIt) {
  Gui().SzarzenieMapyKorekcji.RestoreColors();
  TEditableMap_v2& map = *Gui().GetMapaKorekcji();
  const int cell = 6 * 26 + 10;
  map.GetPoint(10, 6)->SetValue(50.0);
  Gui().KolorujMapeKorekcji();
  const std::vector<vcl::TColor>& palette = Gui().GetPaletaKorekcji();
  charts::SurfaceSeries* surface = Gui().Wykres3DMapaKorekcji;
  for (int owner : {cell, cell - 1, cell + 26, cell + 25})
    EXPECT_EQ(surface->GetValueColor(owner), palette[17]) << owner;
  for (int i = 0; i < surface->Count(); ++i) EXPECT_NE(surface->GetValueColor(i), palette[26]);
  EXPECT_EQ(surface->GetValueColor(cell + 1), palette[13]);
}

TEST_F(MapChartTest, TheDeviationViewNeedsBothFittedCurves) {
  EXPECT_FALSE(Gui().ShowWidokOdchylki());
  TStrukturaPlikuOscyloskopu_v1_13 recording;
  recording.petrolMapX.assign(256, 0.0);
  recording.petrolMapY.assign(256, 0.0);
  recording.gasMapX.assign(256, 0.0);
  recording.gasMapY.assign(256, 0.0);
  for (int k = 0; k < 8; ++k) {
    recording.petrolMapX[30 + k * 5] = 2.0 + k;
    recording.petrolMapY[30 + k * 5] = 30.0 + k * 5;
    recording.gasMapX[30 + k * 5] = 2.2 + k * 1.1;
    recording.gasMapY[30 + k * 5] = 30.0 + k * 5;
  }
  Gui().StartOdtwarzania(&recording);
  EXPECT_TRUE(Gui().ShowWidokOdchylki());
  EXPECT_TRUE(Gui().WykresOdchylka->GetActive());
  EXPECT_GT(Gui().WykresOdchylka->Count(), 0);
  EXPECT_FALSE(Gui().WykresMapaBenz->GetActive());
  EXPECT_EQ(Chart().RightAxis().minimum, -30.0);
  EXPECT_EQ(Chart().RightAxis().maximum, 30.0);
  Gui().StopOdtwarzania();
}

TEST_F(MapChartTest, PlaybackShowsTheRecordedMapsAndGivesTheLiveOnesBack) {
  TStrukturaPlikuOscyloskopu_v1_13 recording;
  recording.petrolMapX.assign(256, 0.0);
  recording.petrolMapY.assign(256, 0.0);
  recording.gasMapX.assign(256, 0.0);
  recording.gasMapY.assign(256, 0.0);
  recording.petrolMapX[20] = 0.01;  // absent
  recording.petrolMapX[21] = 0.011;
  recording.petrolMapY[21] = 21.0;
  for (int k = 0; k < 6; ++k) {
    recording.gasMapX[40 + k] = 3.0 + k;
    recording.gasMapY[40 + k] = 40.0 + k;
  }
  Gui().StartOdtwarzania(&recording);
  EXPECT_TRUE(Gui().IsOdtwarzanie());
  ASSERT_EQ(Gui().WykresMapaBenz->Count(), 1);
  EXPECT_EQ(Gui().WykresMapaBenz->XValue(0), 0.011);
  EXPECT_EQ(Gui().WykresMapaGaz->Count(), 6);
  EXPECT_GT(Gui().WykresMapaGazAproksymacja->Count(), 0);
  EXPECT_FALSE(Gui().WykresMnoznik->GetActive());
  EXPECT_FALSE(Chart().isEnabled());
  EXPECT_FALSE(frame_->Button3DView->isEnabled());
  params_test::SavePicture(frame_.get(), "maps_playback", 96);

  Gui().StopOdtwarzania();
  EXPECT_FALSE(Gui().IsOdtwarzanie());
  EXPECT_TRUE(Chart().isEnabled());
  EXPECT_TRUE(Gui().WykresMnoznik->GetActive());
  EXPECT_EQ(Gui().WykresMapaGaz->Count(), 0);  // the controller collected nothing
}

// The program's application controller, without a controller of its own;
// its ticks reach the brand controller's refresh, where they are counted.
class CountedTicks {
 public:
  CountedTicks() {
    TKontrolerAplikacji::Services services;
    services.portRS232.reset(new TCommPort_RS232(errors_));
    services.portFTDI.reset(new TCommPort_FTDI(errors_, std::make_unique<app_test::EmulatedFtdiAdapters>()));
    services.initializer.reset(new TInicjalizatorWersji());
    services.singleInstance = std::make_unique<app_test::ScriptedSingleInstance>(true, &instance_name_);
    services.power = std::make_unique<app_test::ScriptedSystemPower>(&keep_awake_, &power_);
    services.processPendingEvents = [] {};
    services.messageBoxes = &boxes_;
    brand_ = new testing_support::RecordingBrandController();
    SetKontrolerAplikacjiMarki(brand_);
    application_ = std::make_unique<TKontrolerAplikacji>(std::move(services));
  }
  ~CountedTicks() {
    application_.reset();
    EXPECT_TRUE(errors_->Messages().empty());
  }
  CountedTicks(const CountedTicks&) = delete;
  CountedTicks& operator=(const CountedTicks&) = delete;

  int Count() const { return brand_->processCount; }

 private:
  boost::shared_ptr<testing_support::RecordingErrorSink> errors_{new testing_support::RecordingErrorSink};
  testing_support::ScriptedMessageBoxSink boxes_;
  std::string instance_name_;
  int keep_awake_ = 0;
  vexo::ISystemPower::PowerHandler power_;
  testing_support::RecordingBrandController* brand_ = nullptr;  // the application controller's
  std::unique_ptr<TKontrolerAplikacji> application_;
};

// Binding takes the curve and its points from the model without running
// the program's tick (the other screens still hold the old model then), and
// the first edit afterwards changes the controller's curve, not a flat one.
TEST_F(MapChartTest, BindingRunsNoTickAndTheFirstEditWritesTheControllersCurve) {
  CountedTicks ticks;
  // The controller's curve after a reconnect: 0.50 at 0 ms, a hundredth
  // more every four samples; its second movable point at 12.0 ms.
  for (std::size_t i = 0; i < 256; ++i) controller_.SetImageByte(kMultiplierBytes + i, 50 + i / 4);
  controller_.SetImageByte(kPointBytes + 1, 120);
  std::unique_ptr<TVexo_v2> old = rig_.Reconnect();
  rig_.model->InitializeParams();
  const int before = ticks.Count();
  frame_->SetVirtualVexo(rig_.Shared());
  EXPECT_EQ(ticks.Count(), before) << "ticks run inside the binding";
  old.reset();

  // Nothing selected: Up raises the whole curve one step of 2.55 / 254, and
  // the change runs the tick at once.
  testing_support::MouseClick(frame_->ChartMap, QPoint(Chart().PlotRect().center().x(), Chart().PlotRect().top() + 5));
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Up);
  EXPECT_GT(ticks.Count(), before);
  Wait(1100);
  // Each sample one hundredth up (x + 1.0039, rounded).
  std::string expected;
  for (int i = 0; i < 256; ++i) {
    char code[4];
    std::snprintf(code, sizeof code, i < 255 ? "%02X " : "%02X", 50 + i / 4 + 1);
    expected += code;
  }
  EXPECT_EQ(rig_.Received(kWriteMultiplier), std::vector<std::string>{expected});
  // The points as the controller holds them, the new one at 12.0 ms
  // included: the first edit of a point writes them so.
  controller_.ClearRequests();
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Right, Qt::ControlModifier);
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Right, Qt::ControlModifier);
  ASSERT_NE(Gui().GetAktywnyPunkt(), nullptr);
  ASSERT_EQ(Gui().GetAktywnyPunkt()->GetX(), 5.0);
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Right);
  Wait(1100);
  EXPECT_EQ(rig_.Received(maps_test::kWriteMultiplierPoints),
            std::vector<std::string>{"33 78 00 00 00 00 00 00 00 00"});
}

// Autocalibration gets the chart's own control points, not copies: the
// point the curve finds at 5 ms is the first movable one handed out, and a
// move on the chart shows through what was handed out.
TEST_F(MapChartTest, TheMultiplierPointsAreHandedOutAsPointers) {
  const std::vector<TLibPunktNaLinii*> points = Gui().GetPunktyMnoznika();
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(points[0]->GetX(), 0.0);
  EXPECT_EQ(points[1]->GetX(), 25.5);
  EXPECT_EQ(Gui().GetLiniaMnoznika().FindActivePointAt(5.0), points[2]);
  // Nothing selected, then the left end point, then the next one.
  const QRect plot = Chart().PlotRect();
  testing_support::MouseClick(frame_->ChartMap, QPoint(plot.center().x(), plot.top() + 5));
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Right, Qt::ControlModifier);
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(Gui().GetAktywnyPunkt(), points[2]);
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa, Qt::Key_Right);
  EXPECT_NEAR(points[2]->GetX(), 5.1, 1e-9);
}

// What the chart shows at a place of its 3-D space, in the picture of it.
QColor ShownAt(charts::Chart3D& chart, const QImage& picture, double x, double y, double z) {
  return picture.pixelColor(chart.Calculate3DPosition(x, y, z).toPoint());
}

QColor Rgb(vcl::TColor colour) {
  return vcl::ToQColor(colour);
}

// The pictures of the maps page, and what they must show: the recorded
// maps in playback, the multiplier curve, and in the 3-D view of each theme
// its background and walls with the correction map in its colours.
TEST_F(MapChartTest, PicturesOfTheMapsPage) {
  for (int ppi : {96, 120}) {
    SCOPED_TRACE(ppi);
    Show(ppi);
    TStrukturaPlikuOscyloskopu_v1_13 recording;
    recording.petrolMapX.assign(256, 0.0);
    recording.petrolMapY.assign(256, 0.0);
    recording.gasMapX.assign(256, 0.0);
    recording.gasMapY.assign(256, 0.0);
    for (int k = 0; k < 12; ++k) {
      recording.petrolMapX[25 + k * 5] = 2.0 + k * 0.9;
      recording.petrolMapY[25 + k * 5] = 25.0 + k * 5;
      recording.gasMapX[25 + k * 5] = 2.3 + k * 1.0;
      recording.gasMapY[25 + k * 5] = 25.0 + k * 5;
    }
    Gui().StartOdtwarzania(&recording);
    params_test::SavePicture(frame_.get(), "maps_2d_playback", ppi);
    QImage picture = Chart().grab().toImage();
    for (int k : {0, 6, 11}) {
      EXPECT_EQ(
          picture.pixelColor(
              Chart().Calculate3DPosition(2.0 + k * 0.9, 25.0 + k * 5, 0.0, charts::VerticalAxis::kRight).toPoint()),
          Rgb(Gui().WykresMapaBenz->GetColor()))
          << "petrol point " << k;
    }
    Gui().StopOdtwarzania();
    params_test::SavePicture(frame_.get(), "maps_2d", ppi);
    picture = Chart().grab().toImage();
    // The controller's curve, 1.00 everywhere.
    EXPECT_EQ(ShownAt(Chart(), picture, 15.0, 1.0, 0.0), Rgb(Gui().WykresMnoznik->GetColor()));

    SwitchTo3D();
    TEditableMap_v2& map = *Gui().GetMapaKorekcji();
    map.GetPoint(10, 6)->SetValue(30.0);
    map.GetPoint(4, 3)->SetValue(-20.0);
    map.NotifyAll();
    // Written to the controller, the values stay when a theme binds the
    // model again.
    Wait(1100);
    charts::SurfaceSeries* surface = Gui().Wykres3DMapaKorekcji;
    // The back wall near its top: light cyan, plain button face, black.
    enum class Wall { kCyan, kFace, kBlack };
    using enum Wall;
    const struct {
      const char* name;
      bool black_background;
      Wall wall;
    } themes[] = {{"THEME_0", false, kCyan},
                  {"THEME_1", false, kCyan},
                  {"THEME_2", false, kFace},
                  {"THEME_3", false, kBlack},
                  {"THEME_4", true, kBlack}};
    for (const auto& theme : themes) {
      SCOPED_TRACE(theme.name);
      Gui().ZmianaWidoku().LoadTheme(theme.name);
      ASSERT_EQ(Chart().GetTheme().name, theme.name);
      // A click on the surface, away from those cells, starts its editing:
      // it shows in its colours, not greyed.
      const int far = 10 * 26 + 20;
      const QPointF corner =
          Chart().Calculate3DPosition(surface->XValue(far), surface->YValue(far), surface->ZValue(far));
      testing_support::MouseClick(frame_->ChartMap, corner.toPoint() + QPoint(2, 1));
      Wait(200);
      params_test::SavePicture(frame_.get(), std::string("maps_3d_") + theme.name, ppi);
      picture = Chart().grab().toImage();
      const QColor background = picture.pixelColor(2, picture.height() - 3);
      EXPECT_EQ(background == QColor(Qt::black), theme.black_background) << background.name().toStdString();
      const QColor wall = ShownAt(Chart(), picture, 5.0, 2.45, Chart().DepthAxis().maximum);
      switch (theme.wall) {
        case kCyan:
          EXPECT_GT(wall.blue(), wall.red() + 20) << wall.name().toStdString();
          break;
        case kFace:
          EXPECT_TRUE(wall.red() == wall.green() && wall.green() == wall.blue() && wall.red() > 200)
              << wall.name().toStdString();
          break;
        case kBlack:
          EXPECT_EQ(wall, QColor(Qt::black)) << wall.name().toStdString();
          break;
      }
      // The quads around the 30 % cell: a level of ceil(8 / 4) = 2 above
      // white, palette 15 (250, 200, 200); around the −20 % cell
      // floor(−6 / 4) = −2, palette 11 (200, 250, 200). A quad is seen at
      // the middle of its four corners (of the dip, only the far side on
      // the left shows: the near side lies behind the cells in front, and
      // the multiplier's point at 5 ms over the right).
      for (const auto& [owner, rgb] :
           {std::pair{6 * 26 + 10, QColor(250, 200, 200)}, std::pair{7 * 26 + 9, QColor(250, 200, 200)},
            std::pair{4 * 26 + 3, QColor(200, 250, 200)}}) {
        QPointF middle;
        for (int corner_index : {owner, owner + 1, owner - 26, owner - 25}) {
          middle += Chart().Calculate3DPosition(surface->XValue(corner_index), surface->YValue(corner_index),
                                                surface->ZValue(corner_index)) /
                    4.0;
        }
        EXPECT_EQ(picture.pixelColor(middle.toPoint()), rgb) << "quad " << owner;
      }
    }
  }
}

}  // namespace
