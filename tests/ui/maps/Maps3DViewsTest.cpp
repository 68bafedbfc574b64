// The map chart's 3-D views against the emulated controller of generation
// 8 with the 3-D adaptation: the map-collection state with the cells each row's pressure window
// still has to fill, the view buttons and their row, turning the view with
// the mouse and the keys, and the 3-D angles kept in the settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MapChartRig.h"
#include "app/IniFile.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo8Controller.h"
#include "support/TestPaths.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/SpeedButton.h"

namespace maps_3d_views_test {

using Map = emulator::Vexo7Controller::Map;

// 19 columns (10 … 100 kPa, 5 kPa apart) × 12 rows; a byte is a tenth of a
// millisecond, then the filled flags.
constexpr int kColumns = 19;
constexpr int kCells = 19 * 12;
constexpr int kBitmapBytes = 29;

int Cell(int row, int x_kpa) {
  return row * kColumns + (x_kpa - 10) / 5;
}

class Maps3DViewsTest : public maps_test::MapChartFixture<TVexo_v8, emulator::Vexo8Controller> {
 protected:
  Maps3DViewsTest() {
    // Petrol: nothing collected yet; gas: every cell.
    emulator::Bytes petrol(kBitmapBytes + kCells, 40);
    std::fill(petrol.begin(), petrol.begin() + kBitmapBytes, 0x00);
    emulator::Bytes gas(kBitmapBytes + kCells, 50);
    std::fill(gas.begin(), gas.begin() + kBitmapBytes, 0xFF);
    controller_.SetMap3D(Map::kPetrol, petrol);
    controller_.SetMap3D(Map::kGas, gas);
    controller_.SetMapStatus(true, true);
    // The pressure windows (kPa) of the rows, then the row of the filling
    // condition: rows 0 and 1 below it, row 4 above.
    emulator::Bytes pressures(25, 0);
    const std::pair<int, int> windows[] = {{32, 58}, {30, 60}, {0, 0}, {61, 60}, {30, 40}};
    for (std::size_t row = 0; row < std::size(windows); ++row) {
      pressures[row] = static_cast<std::uint8_t>(windows[row].first);
      pressures[12 + row] = static_cast<std::uint8_t>(windows[row].second);
    }
    pressures[24] = 1;
    controller_.SetAdaptationPressures(pressures);
  }

  void SetUp() override {
    rig_.Connect();
    Show();
    rig_.model->GetKontroler7()->RequestAdaptationPressures();
    rig_.RunUntilIdle();
  }

  // Live frames until a pass of the petrol map has been drawn.
  void StreamPass() {
    charts::SurfaceSeries* bottom = Gui().WykresMapaWarunkowZebraniaBottom_3Dsurface;
    for (int frame = 0; frame < 200; ++frame) {
      rig_.ReadLiveFrame();
      if (bottom->Count() == kCells && bottom->GetValueColor(Cell(0, 30)) == charts::clDefault) return;
    }
    FAIL() << "the collection conditions were never coloured";
  }

  void Show(int ppi = 96, const std::string& language = params_test::EnglishFile()) {
    keys_.SetLanguageFile(language);
    maps_test::MapChartFixture<TVexo_v8, emulator::Vexo8Controller>::Show(ppi);
    frame_->SetLanguageFileName(language);
    frame_->SetVirtualVexo(rig_.Shared());
    rig_.RunUntilIdle();
  }
};

// The cells still to be collected where the pressure window of their row
// reaches them: red below the row of the filling condition, yellow above,
// hatched on the petrol surface seen from above.
TEST_F(Maps3DViewsTest, TheCollectionStateShowsTheCellsEachRowStillHasToFill) {
  StreamPass();
  // Row 0 (32 … 58 kPa): the columns from 30 (which holds 32) to 55 (which
  // holds 58); row 1 (30 … 60): 30 to 60; row 2 has no window (maximum 0),
  // row 3 an empty one (61 … 60); row 4 (30 … 40), above the condition's
  // row 1, on the upper surface.
  std::set<int> bottom;
  std::set<int> top;
  for (int x = 30; x <= 55; x += 5) bottom.insert(Cell(0, x));
  for (int x = 30; x <= 60; x += 5) bottom.insert(Cell(1, x));
  for (int x = 30; x <= 40; x += 5) top.insert(Cell(4, x));
  TGuiWykresMap& gui = Gui();
  for (int i = 0; i < kCells; ++i) {
    EXPECT_EQ(gui.WykresMapaWarunkowZebraniaBottom_3Dsurface->GetValueColor(i),
              bottom.count(i) ? charts::clDefault : charts::clNone)
        << i;
    EXPECT_EQ(gui.WykresMapaWarunkowZebraniaTop_3Dsurface->GetValueColor(i),
              top.count(i) ? charts::clDefault : charts::clNone)
        << i;
  }

  struct Counter {
    int count = 0;
    void Count() { ++count; }
  } shown;
  const TSimpleEvent count(&shown, &Counter::Count);
  gui.PokazanieMapy.AddSimpleEvent(count);
  ASSERT_TRUE(frame_->Button3DView->isVisible());
  gui.ZmianaWidoku().Show3D(true);
  ASSERT_TRUE(frame_->ButtonShowStan->isVisible()) << "the 3-D adaptation is there";
  testing_support::MouseClick(frame_->ButtonShowStan);
  Wait(100);
  EXPECT_EQ(shown.count, 1);
  gui.PokazanieMapy.RemoveSimpleEvent(count);
  EXPECT_TRUE(gui.ZmianaWidoku().IsCollectionStateView());
  EXPECT_TRUE(frame_->ButtonShowStan->GetDown());
  for (vcl::SpeedButton* other :
       {frame_->ButtonShowMapa, frame_->ButtonShowBenz, frame_->ButtonShowGaz, frame_->ButtonShowOdchylka}) {
    EXPECT_FALSE(other->GetDown());
  }
  // Seen from above.
  EXPECT_EQ(Chart().GetElevation(), 270);
  EXPECT_EQ(Chart().GetRotation(), 360);
  EXPECT_EQ(Chart().GetZoom(), 80);
  EXPECT_EQ(Chart().GetPerspective(), 0);
  EXPECT_FALSE(Chart().LeftAxis().visible);
  EXPECT_TRUE(gui.WykresMapaWarunkowZebraniaBottom_3Dsurface->GetActive());
  EXPECT_TRUE(gui.WykresMapaWarunkowZebraniaTop_3Dsurface->GetActive());

  // The hatching: red lines across a cell of row 1, yellow across one of
  // row 4, neither across row 2.
  params_test::SavePicture(frame_.get(), "maps_3d_collection_state", 96);
  const QImage picture = Chart().grab().toImage();
  const auto hatched = [&](int row, int x_kpa, const QColor& colour) {
    // The middle three fifths of the cell, from above.
    const double z0 = gui.WykresMapaWarunkowZebraniaBottom_3Dsurface->ZValue(Cell(row, x_kpa));
    const double z1 = gui.WykresMapaWarunkowZebraniaBottom_3Dsurface->ZValue(Cell(row + 1, x_kpa));
    const QPointF a = Chart().Calculate3DPosition(x_kpa + 1.0, 0.0, z0 + (z1 - z0) * 0.2);
    const QPointF b = Chart().Calculate3DPosition(x_kpa + 4.0, 0.0, z0 + (z1 - z0) * 0.8);
    const QRect area = QRectF(a, b).normalized().toRect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (picture.pixelColor(x, y) == colour) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hatched(1, 45, QColor(Qt::red)));
  EXPECT_TRUE(hatched(4, 35, QColor(Qt::yellow)));
  EXPECT_FALSE(hatched(2, 45, QColor(Qt::red)));
  EXPECT_FALSE(hatched(2, 45, QColor(Qt::yellow)));
}

// Turned with the right mouse button and with the arrows of the rotation
// edit, the view keeps its angles in the settings' "Map3D" section; the
// view from above of the collection state is not kept.
TEST_F(Maps3DViewsTest, TheTurnedViewIsKeptInTheSettings) {
  const std::filesystem::path path = testing_support::OutputDir() / "map3d_settings.ini";
  std::filesystem::remove(path);
  vexo::IniFile ini(QString::fromStdString(path.string()));
  // No section: the angles the view opens with.
  Gui().LoadSettings(ini);
  EXPECT_EQ(Gui().ZmianaWidoku().GetElevation3D(), 350.0);
  EXPECT_EQ(Gui().ZmianaWidoku().GetRotation3D(), 355.0);
  // An elevation below the lowest is held at 270.
  ini.WriteInteger("Map3D", "Elevation3D", 100);
  ini.WriteInteger("Map3D", "Rotation3D", 330);
  Gui().LoadSettings(ini);
  EXPECT_EQ(Gui().ZmianaWidoku().GetElevation3D(), 270.0);
  ini.WriteInteger("Map3D", "Elevation3D", 300);
  Gui().LoadSettings(ini);
  SwitchTo3D();
  EXPECT_EQ(Chart().GetElevation(), 300);
  EXPECT_EQ(Chart().GetRotation(), 330);

  // 30 pixels to the left and 8 up with the right button: rotation + 10,
  // elevation + 2, shown on the next 40 ms tick.
  const QPoint start = Chart().PlotRect().center();
  testing_support::MouseMove(frame_->ChartMap, start, Qt::NoButton);
  testing_support::MousePress(frame_->ChartMap, start, Qt::RightButton);
  EXPECT_TRUE(frame_->ImageRotateIndicator->isVisible());
  testing_support::MouseMove(frame_->ChartMap, start - QPoint(30, 8), Qt::RightButton);
  testing_support::MouseRelease(frame_->ChartMap, start - QPoint(30, 8), Qt::RightButton);
  EXPECT_FALSE(frame_->ImageRotateIndicator->isVisible());
  Wait(T3DViewChanger::kTickMs + 20);
  EXPECT_EQ(Chart().GetRotation(), 340);
  EXPECT_EQ(Chart().GetElevation(), 302);
  // Without the button the view stays.
  testing_support::MouseMove(frame_->ChartMap, start, Qt::NoButton);
  Wait(T3DViewChanger::kTickMs + 20);
  EXPECT_EQ(Chart().GetRotation(), 340);
  // The arrows: Left turns by 3, Up tilts by −2; past 360 nothing turns.
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3DObrot, Qt::Key_Left);
  testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3DObrot, Qt::Key_Up);
  Wait(T3DViewChanger::kTickMs + 20);
  EXPECT_EQ(Chart().GetRotation(), 343);
  EXPECT_EQ(Chart().GetElevation(), 300);
  for (int i = 0; i < 7; ++i) testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3DObrot, Qt::Key_Left);
  Wait(T3DViewChanger::kTickMs + 20);
  EXPECT_EQ(Chart().GetRotation(), 358);

  Gui().SaveSettings(ini);
  EXPECT_EQ(ini.ReadInteger("Map3D", "Elevation3D", 0), 300);
  EXPECT_EQ(ini.ReadInteger("Map3D", "Rotation3D", 0), 358);
  // From above, the angles kept are those of the turned view.
  testing_support::MouseClick(frame_->ButtonShowStan);
  ASSERT_EQ(Chart().GetElevation(), 270);
  Gui().SaveSettings(ini);
  EXPECT_EQ(ini.ReadInteger("Map3D", "Elevation3D", 0), 300);
  EXPECT_EQ(ini.ReadInteger("Map3D", "Rotation3D", 0), 358);
}

// The view buttons (M, B, G, O, the collection state) and the correction
// map's erase button stand in a row without overlapping one another or the
// legend, on the chart, at 96 and 120 ppi in English and Polish; each
// button shows its view.
TEST_F(Maps3DViewsTest, TheViewButtonsStandInARow) {
  for (const auto& [language, name] :
       {std::pair{params_test::EnglishFile(), "en"}, std::pair{params_test::PolishFile(), "pl"}}) {
    for (int ppi : {96, 120}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(ppi));
      Show(ppi, language);
      SwitchTo3D();
      TFrameWykresMap& frame = *frame_;
      const std::vector<std::pair<vcl::SpeedButton*, bool (T3DViewChanger::*)() const>> views = {
          {frame.ButtonShowBenz, &T3DViewChanger::IsPetrolSurfaceView},
          {frame.ButtonShowGaz, &T3DViewChanger::IsGasSurfaceView},
          {frame.ButtonShowOdchylka, &T3DViewChanger::IsDeviationSurfaceView},
          {frame.ButtonShowStan, &T3DViewChanger::IsCollectionStateView},
          {frame.ButtonShowMapa, &T3DViewChanger::IsCorrectionMapShown}};
      for (const auto& [button, shown] : views) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        testing_support::MouseClick(button);
        Wait(100);
        EXPECT_TRUE((Gui().ZmianaWidoku().*shown)()) << button->objectName().toStdString();
        EXPECT_TRUE(button->GetDown()) << button->objectName().toStdString();
      }
      ASSERT_TRUE(frame.ButtonKasujMapeOdObrotow->isVisible());
      std::vector<QWidget*> row = {frame.ButtonShowMapa,     frame.ButtonShowBenz, frame.ButtonShowGaz,
                                   frame.ButtonShowOdchylka, frame.ButtonShowStan, frame.ButtonKasujMapeOdObrotow};
      const QRect chart = Chart().rect();
      const charts::Legend3D& legend = Chart().Legend();
      const QRect legend_box(legend.left, legend.top, legend.width, legend.height);
      for (std::size_t i = 0; i < row.size(); ++i) {
        const QRect box = row[i]->geometry();
        EXPECT_TRUE(chart.contains(box)) << row[i]->objectName().toStdString();
        EXPECT_FALSE(legend.active && box.intersects(legend_box)) << row[i]->objectName().toStdString();
        // The caption fits its button.
        const auto* button = static_cast<vcl::SpeedButton*>(row[i]);
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->GetCaption()), box.width())
            << row[i]->objectName().toStdString();
        for (std::size_t j = i + 1; j < row.size(); ++j) {
          EXPECT_FALSE(box.intersects(row[j]->geometry()))
              << row[i]->objectName().toStdString() << " on " << row[j]->objectName().toStdString();
        }
      }
      params_test::SavePicture(frame_.get(), std::string("maps_3d_view_buttons_") + name, ppi);
    }
  }
}

}  // namespace maps_3d_views_test
