#pragma once

// The map chart on its frame, bound to a model of one generation fed by the
// emulated controller on a pseudo-terminal (the parameter screens' rig):
// simulated time with the refresh running, the switch to the 3-D view, and
// a reconnect that binds a new model as the program does.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "support/qt/WidgetDriver.h"
#include "ui/charts/Chart3D.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/params/ScreenRig.h"

namespace maps_test {

// Where the settings live in the emulated controllers' memory image (the
// same places from generation 2 to 7).
inline constexpr std::size_t kSettings = 339;
inline constexpr std::size_t kMultiplierBytes = kSettings + 35;   // 405: 256 bytes, hundredths
inline constexpr std::size_t kCorrectionBytes = kSettings + 308;  // 1210: 338 bytes, raw × 0.78125 − 99.955
inline constexpr std::size_t kPointBytes = kSettings + 25;        // 450 … 459: tenths of a millisecond
inline constexpr std::uint8_t kWriteMultiplier = 0x0B;
inline constexpr std::uint8_t kWriteMultiplierPoints = 0x20;
inline constexpr std::uint8_t kWriteCorrectionMap = 0x3E;
// Raw 128 reads 0.045 %, which the editable map takes as 0.
inline constexpr std::uint8_t kCorrectionZero = 128;

// `byte` `count` times, blank-separated, as the rig shows payloads.
inline std::string Repeat(const std::string& byte, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i ? " " : "") + byte;
  return text;
}

template <class Model, class Controller>
class MapChartFixture : public ::testing::Test {
 protected:
  MapChartFixture() { params_test::PrepareController(controller_); }

  void TearDown() override { rig_.screens = nullptr; }

  // A new frame at `ppi`, bound to the rig's model and refreshed on its
  // ticks.
  void Show(int ppi = 96) {
    rig_.screens = nullptr;
    frame_.reset();
    frame_ = std::make_unique<TFrameWykresMap>(nullptr, vexo::params::DesignScale(ppi));
    frame_->resize(vexo::params::DesignScale(ppi)(TFrameWykresMap::kDesignWidth),
                   vexo::params::DesignScale(ppi)(TFrameWykresMap::kDesignHeight));
    frame_->SetLanguageFileName(params_test::EnglishFile());
    frame_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { frame_->Process(); };
    frame_->show();
    QApplication::processEvents();
    rig_.RunUntilIdle();
  }

  // Disconnected and connected again: the new model is bound as the program
  // binds it, and only then does the old one go.
  void Reconnect() {
    std::unique_ptr<Model> old = rig_.Reconnect();
    rig_.model->InitializeParams();
    frame_->SetVirtualVexo(rig_.Shared());
    old.reset();
    rig_.RunUntilIdle();
    controller_.ClearRequests();
  }

  TGuiWykresMap& Gui() { return *GuiWykresMap(); }
  charts::Chart3D& Chart() { return *frame_->ChartMap; }

  void Wait(platform::Tick ms) { rig_.RunFor(ms); }

  void SwitchTo3D() {
    testing_support::MouseClick(frame_->Button3DView);
    Wait(7 * T3DViewChanger::kTickMs);
    ASSERT_TRUE(Chart().GetView3D());
    ASSERT_TRUE(Gui().ZmianaWidoku().IsCorrectionMapShown());
  }

  params_test::EnglishKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  Controller controller_{params_test::ControllerOptions<Controller>()};
  params_test::ScreenRig<Model, Controller> rig_{controller_};
  std::unique_ptr<TFrameWykresMap> frame_;
};

}  // namespace maps_test
