// The dashboard switch view and the car-state panel against the emulated
// controller's live frame.
#include <gtest/gtest.h>

#include <memory>

#include "ControllerFixture.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoImage.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/controller/FrameCentralka.h"
#include "ui/controller/FrameStanSamochoduPanel.h"
#include "ui/controller/GuiCentralka.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"

namespace controller_test {
namespace {

// Live-frame bytes of the states: ignition, and valve | automatic << 1.
constexpr std::uint8_t kOff = 0x00;
constexpr std::uint8_t kOn = 0x01;
constexpr std::uint8_t kClosed = 0x00;
constexpr std::uint8_t kOpen = 0x01;
constexpr std::uint8_t kClosedAutomatic = 0x02;

class DashboardTest : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    window_ = std::make_unique<vcl::Form>();
    window_->SetClientWidth(TFrameCentralka::kDesignWidth);
    window_->SetClientHeight(TFrameCentralka::kDesignHeight + TFrameStanSamochoduPanel::kDesignHeight);
    auto* top = new vcl::Panel(window_.get());
    top->SetBounds(0, 0, TFrameStanSamochoduPanel::kDesignWidth, TFrameStanSamochoduPanel::kDesignHeight);
    top->SetBevelOuter(vcl::BevelCut::None);
    state_ = new TFrameStanSamochoduPanel(top);
    state_->LangTranslator.SetLanguageFileName(EnglishFile());
    auto* bottom = new vcl::Panel(window_.get());
    bottom->SetBounds(0, TFrameStanSamochoduPanel::kDesignHeight, TFrameCentralka::kDesignWidth,
                      TFrameCentralka::kDesignHeight);
    bottom->SetBevelOuter(vcl::BevelCut::None);
    switch_ = new TFrameCentralka(bottom);
    switch_->LangTranslator.SetLanguageFileName(EnglishFile());
    switch_->GetGui().SetOnShowLedThresholds(TSimpleEvent(this, &DashboardTest::LedThresholds));
    state_->SetVirtualVexo(Shared());
    switch_->SetVirtualVexo(Shared());
    screens = [this] {
      state_->Process();
      switch_->Process();
    };
    Settle();
  }
  void TearDown() override {
    screens = nullptr;
    window_.reset();
    ControllerFixture::TearDown();
  }

  void State(std::uint8_t ignition, std::uint8_t valve) {
    emulator_.SetLiveFrameByte(kLiveIgnition, ignition);
    Live(kLiveValve, valve);
  }
  // Which of the five level LEDs show their lit picture.
  std::vector<bool> Lit() const {
    std::vector<bool> lit;
    for (TQZVexoImage* led : {switch_->LED0Rezerwa, switch_->LED1, switch_->LED2, switch_->LED3, switch_->LED4}) {
      lit.push_back(led->GetPicture().toImage() == led->GetAbovePicture().toImage());
    }
    return lit;
  }
  vcl::TColor FuelLed() const { return switch_->LedRodzajPaliwa->GetBrushColor(); }
  void LedThresholds() { ++led_thresholds_; }

  std::unique_ptr<vcl::Form> window_;
  TFrameStanSamochoduPanel* state_ = nullptr;
  TFrameCentralka* switch_ = nullptr;
  int led_thresholds_ = 0;
};

TEST_F(DashboardTest, CarStatePanelShowsTheThreeStates) {
  struct Case {
    std::uint8_t ignition, valve;
    const char* caption;
    vcl::TColor colour;
  };
  const Case cases[] = {
      {kOff, kOpen, "Ignition off", vcl::clGray},
      {kOn, kClosed, "Running on petrol", vcl::clBlue},
      {kOn, kOpen, "Running on gas", vcl::clGreen},
      {kOff, kClosed, "Ignition off", vcl::clGray},
  };
  for (const Case& c : cases) {
    State(c.ignition, c.valve);
    EXPECT_EQ(state_->Panel1->GetCaption(), c.caption) << int(c.ignition) << int(c.valve);
    EXPECT_EQ(state_->Panel1->GetColor(), c.colour) << int(c.ignition) << int(c.valve);
  }
}

TEST_F(DashboardTest, FuelLedAndLevelLedsFollowTheSwitchState) {
  emulator_.SetLiveFrameByte(kLiveLevel, 2);
  struct Case {
    const char* name;
    std::uint8_t ignition, valve;
    vcl::TColor led;
    bool blinking;
    std::vector<bool> lit;
  };
  const std::vector<bool> dark = {true, false, false, false, false};
  const std::vector<bool> level2 = {true, true, true, false, false};
  const Case cases[] = {
      {"ignition off", kOff, kOpen, vcl::clBlack, false, dark},
      {"petrol, automatic off", kOn, kClosed, vcl::clBlack, false, dark},
      {"gas", kOn, kOpen, vcl::clGreen, false, level2},
      {"petrol, automatic on", kOn, kClosedAutomatic, vcl::clGreen, true, level2},
  };
  for (const Case& c : cases) {
    State(c.ignition, c.valve);
    EXPECT_EQ(FuelLed(), c.led) << c.name;
    EXPECT_EQ(switch_->GetGui().GetBlinkTimer().GetEnabled(), c.blinking) << c.name;
    EXPECT_EQ(Lit(), c.lit) << c.name;
  }
  EXPECT_EQ(Scalar(1100).GetFirstValue(), 2);
  EXPECT_EQ(switch_->LED1->GetParameterValue(), 2);
  // Level 0 with the level display on: every LED dark.
  Live(kLiveLevel, 0);
  EXPECT_EQ(Lit(), std::vector<bool>(5, false));
}

TEST_F(DashboardTest, FuelLedBlinksEvery500MsWhileConnected) {
  State(kOn, kClosed);
  ASSERT_EQ(FuelLed(), vcl::clBlack);
  State(kOn, kClosedAutomatic);
  ASSERT_TRUE(switch_->GetGui().GetBlinkTimer().GetEnabled());
  const vcl::TColor first = FuelLed();
  timers_.Advance(499);
  EXPECT_EQ(FuelLed(), first);
  timers_.Advance(1);
  EXPECT_NE(FuelLed(), first);
  timers_.Advance(500);
  EXPECT_EQ(FuelLed(), first);
  // Disconnected: the timer may run on but the LED stays.
  model_->Disconnect();
  timers_.Advance(1500);
  EXPECT_EQ(FuelLed(), first);
}

TEST_F(DashboardTest, PressingTheButtonTogglesTheGasValve) {
  State(kOn, kClosed);
  emulator_.ClearRequests();
  testing_support::MousePress(switch_->PrzyciskShape, {20, 20});
  testing_support::MouseRelease(switch_->PrzyciskShape, {20, 20});
  Settle();
  ASSERT_EQ(Received(kCmdInjectorActivity).size(), 1u);
  EXPECT_EQ(Received(kCmdInjectorActivity)[0].substr(0, 2), "01");
  EXPECT_EQ(emulator_.GetLiveFrame()[kLiveValve] & 0x01, 1);
  // The state comes back with the next live frame; the label presses too.
  Live(kLiveValve, emulator_.GetLiveFrame()[kLiveValve]);
  EXPECT_EQ(FuelLed(), vcl::clGreen);
  emulator_.ClearRequests();
  testing_support::MousePress(switch_->PrzyciskNadrukLabel, {5, 5});
  Settle();
  ASSERT_EQ(Received(kCmdInjectorActivity).size(), 1u);
  EXPECT_EQ(Received(kCmdInjectorActivity)[0].substr(0, 2), "00");
}

TEST_F(DashboardTest, ClickingALevelLedOpensTheThresholds) {
  testing_support::MouseClick(switch_->LED3);
  EXPECT_EQ(led_thresholds_, 1);
}

TEST_F(DashboardTest, Pictures) {
  for (const PictureCase& picture : PictureCases()) {
    const int ppi = picture.ppi;
    vcl::Form window;
    window.SetClientWidth(TFrameCentralka::kDesignWidth);
    window.SetClientHeight(TFrameCentralka::kDesignHeight + TFrameStanSamochoduPanel::kDesignHeight + 8);
    auto* top = new vcl::Panel(&window);
    top->SetBounds(0, 0, TFrameStanSamochoduPanel::kDesignWidth, TFrameStanSamochoduPanel::kDesignHeight);
    auto* state = new TFrameStanSamochoduPanel(top);
    state->LangTranslator.SetLanguageFileName(picture.language);
    auto* bottom = new vcl::Panel(&window);
    bottom->SetBounds(0, TFrameStanSamochoduPanel::kDesignHeight + 8, TFrameCentralka::kDesignWidth,
                      TFrameCentralka::kDesignHeight);
    auto* dashboard = new TFrameCentralka(bottom);
    dashboard->LangTranslator.SetLanguageFileName(picture.language);
    state->SetVirtualVexo(Shared());
    dashboard->SetVirtualVexo(Shared());
    screens = [&] {
      state->Process();
      dashboard->Process();
    };
    emulator_.SetLiveFrameByte(kLiveLevel, 3);
    State(kOn, kOpen);
    // The application marks every parameter changed after a bind.
    model_->InitializeParams();
    screens();
    ScaleForScreen(&window, ppi);
    window.show();
    SavePicture(&window, "ui_controller_dashboard" + picture.suffix, ppi);
    screens = [this] {
      state_->Process();
      switch_->Process();
    };
  }
}

}  // namespace
}  // namespace controller_test
