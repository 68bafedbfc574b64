// The 3-D petrol, gas and deviation surfaces of the controllers of
// generations 7, 8 and 9, streamed by the emulated controller four cells a
// live frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "emulator/Vexo9Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/charts/Chart3D.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/params/LayoutChecks.h"
#include "ui/params/ScreenRig.h"
#include "ui/vcl/SpeedButton.h"

namespace {

using Map = emulator::Vexo7Controller::Map;

// 19 columns (10 … 100 kPa) × 12 rows (500 … 6000 rpm); a byte is tenths of
// a millisecond.
constexpr int kColumns = 19;
constexpr int kCells = 19 * 12;
constexpr int kBitmapBytes = 29;

emulator::Bytes MapImage(std::uint8_t value, int unfilled = -1) {
  emulator::Bytes image(kBitmapBytes + kCells, value);
  for (int i = 0; i < kBitmapBytes; ++i) image[static_cast<std::size_t>(i)] = 0;
  for (int cell = 0; cell < kCells; ++cell) {
    if (cell != unfilled) image[static_cast<std::size_t>(cell / 8)] |= static_cast<std::uint8_t>(1u << (cell % 8));
  }
  return image;
}

template <class Pair>
class Maps3DTest : public ::testing::Test {
  using Model = typename Pair::first_type;
  using Controller = typename Pair::second_type;

 protected:
  Maps3DTest() {
    params_test::PrepareController(controller_);
    emulator::Bytes petrol = MapImage(40);
    emulator::Bytes gas = MapImage(50, kUnfilledGasCell);
    // Petrol 5.0, gas 4.0: −25 %; petrol 3.0, gas 7.0: 57.1 %, shown as 50.
    petrol[kBitmapBytes + kMinus25Cell] = 50;
    gas[kBitmapBytes + kMinus25Cell] = 40;
    petrol[kBitmapBytes + kClampedCell] = 30;
    gas[kBitmapBytes + kClampedCell] = 70;
    // Filled, but with no gas value: no deviation.
    gas[kBitmapBytes + kZeroGasCell] = 0;
    controller_.SetMap3D(Map::kPetrol, petrol);
    controller_.SetMap3D(Map::kGas, gas);
    controller_.SetMapStatus(true, true);
  }

  void SetUp() override {
    rig_.Connect();
    frame_ = std::make_unique<TFrameWykresMap>(nullptr, vexo::params::DesignScale(96));
    frame_->resize(TFrameWykresMap::kDesignWidth, TFrameWykresMap::kDesignHeight);
    frame_->SetLanguageFileName(params_test::EnglishFile());
    frame_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { frame_->Process(); };
    frame_->show();
    QApplication::processEvents();
  }
  void TearDown() override { rig_.screens = nullptr; }

  static int Generation() {
    if constexpr (std::is_same_v<Model, TVexo_v7>) return 7;
    if constexpr (std::is_same_v<Model, TVexo_v8>) return 8;
    return 9;
  }

  // Live frames until the deviation of the test cell has been drawn (the
  // surfaces follow once per completed pass of the live data).
  void StreamPasses() {
    charts::SurfaceSeries* deviation = GuiWykresMap()->WykresMapaOdchylka_3Dsurface;
    for (int frame = 0; frame < 200; ++frame) {
      rig_.ReadLiveFrame();
      if (deviation->Count() == kCells && deviation->YValue(kPlainCell) != 0.0) return;
    }
    FAIL() << "the 3-D maps were never drawn";
  }

  static constexpr int kPlainCell = 5 * kColumns + 6;
  static constexpr int kMinus25Cell = 3 * kColumns + 4;
  static constexpr int kClampedCell = 8 * kColumns + 9;
  static constexpr int kUnfilledGasCell = 7 * kColumns + 12;
  static constexpr int kZeroGasCell = 2 * kColumns + 14;

  params_test::EnglishKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  Controller controller_{params_test::ControllerOptions<Controller>()};
  params_test::ScreenRig<Model, Controller> rig_{controller_};
  std::unique_ptr<TFrameWykresMap> frame_;
};

using Generations =
    ::testing::Types<std::pair<TVexo_v7, emulator::Vexo7Controller>, std::pair<TVexo_v8, emulator::Vexo8Controller>,
                     std::pair<TVexo_v9, emulator::Vexo9Controller>>;
TYPED_TEST_SUITE(Maps3DTest, Generations);

TYPED_TEST(Maps3DTest, TheDeviationSurfaceShowsGasAgainstPetrolInPercent) {
  this->StreamPasses();
  TGuiWykresMap& gui = *GuiWykresMap();
  charts::SurfaceSeries* deviation = gui.WykresMapaOdchylka_3Dsurface;
  EXPECT_NEAR(deviation->YValue(TestFixture::kPlainCell), 20.0, 1e-9);  // (5 − 4) / 5
  EXPECT_NEAR(deviation->YValue(TestFixture::kMinus25Cell), -25.0, 1e-9);
  EXPECT_NEAR(deviation->YValue(TestFixture::kClampedCell), 50.0, 1e-9);
  // The cell filled in the petrol map only, and the cell whose gas value is
  // 0, are not computed and their four quads stay hidden.
  for (int cell : {TestFixture::kUnfilledGasCell, TestFixture::kZeroGasCell}) {
    EXPECT_EQ(deviation->YValue(cell), 0.0) << cell;
    for (int owner : {cell, cell - 1, cell + kColumns, cell + kColumns - 1}) {
      EXPECT_EQ(deviation->GetValueColor(owner), charts::clNone) << owner;
    }
  }
  EXPECT_EQ(deviation->GetValueColor(TestFixture::kPlainCell), charts::clDefault);
  // The petrol surface: every quad of filled cells drawn, at the cells'
  // values; at or above the left axis' end (2.55 in the 2-D view) a
  // millionth lower.
  EXPECT_DOUBLE_EQ(gui.WykresMapaBenz_3Dsurface->YValue(TestFixture::kPlainCell), 4.0 - 0.000001);
  EXPECT_EQ(gui.WykresMapaBenz_3Dsurface->GetValueColor(TestFixture::kPlainCell), charts::clDefault);
  EXPECT_TRUE(gui.WykresMapaGaz_3Dpoint->IsNull(TestFixture::kUnfilledGasCell));
  EXPECT_FALSE(gui.WykresMapaGaz_3Dpoint->IsNull(TestFixture::kPlainCell));
}

TYPED_TEST(Maps3DTest, TheSurfaceViewsAndTheirPictures) {
  this->StreamPasses();
  TGuiWykresMap& gui = *GuiWykresMap();
  ASSERT_TRUE(this->frame_->Button3DView->isVisible());
  gui.ZmianaWidoku().Show3D(true);
  ASSERT_TRUE(this->frame_->ButtonShowBenz->isVisible()) << "both 3-D maps are bound";
  for (auto [button, name] :
       {std::pair{this->frame_->ButtonShowBenz, "petrol"}, std::pair{this->frame_->ButtonShowGaz, "gas"},
        std::pair{this->frame_->ButtonShowOdchylka, "deviation"}}) {
    testing_support::MouseClick(button);
    QApplication::processEvents();
    EXPECT_TRUE(button->GetDown()) << name;
    params_test::SavePicture(
        this->frame_.get(), std::string("maps_3d_surface_") + name + "_gen" + std::to_string(TestFixture::Generation()),
        96);
    EXPECT_THAT(layout_test::FitProblems(this->frame_.get()), ::testing::IsEmpty()) << name;
  }
  EXPECT_TRUE(gui.ZmianaWidoku().IsDeviationSurfaceView());
  EXPECT_EQ(this->frame_->ChartMap->LeftAxis().minimum, -50.0);
  testing_support::MouseClick(this->frame_->ButtonShowMapa);
  EXPECT_TRUE(gui.ZmianaWidoku().IsCorrectionMapShown());
  EXPECT_TRUE(this->frame_->ButtonKasujMapeOdObrotow->isVisible());
}

}  // namespace
