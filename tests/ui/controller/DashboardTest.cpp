// The dashboard switch view and the car-state panel against the emulated
// controller's live frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "ControllerFixture.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoImage.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/controller/FrameCentralka.h"
#include "ui/controller/FrameStanSamochoduPanel.h"
#include "ui/controller/GuiCentralka.h"
#include "ui/params/DesignScale.h"
#include "ui/params/LayoutChecks.h"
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

// Puts the car-state panel above the switch view in one form, binds both to the shared model and
// leaves their Process() calls in screens, so a test changes bytes in the emulator and then reads
// the widgets. state_ and switch_ are plain pointers to frames inside the form and are not deleted
// here; TearDown destroys the form before the base fixture is torn down.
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
    // screens reaches the frames through this, so it is emptied before the form that holds them is
    // destroyed. A pass run after the reset would call Process() on dead frames.
    screens = nullptr;
    window_.reset();
    ControllerFixture::TearDown();
  }

  void State(std::uint8_t ignition, std::uint8_t valve) {
    // The ignition byte is only stored in the emulator, and the valve byte then goes through
    // Live(), so a test sees both changes together. With the order turned round, the widgets could
    // be refreshed with the new valve and the old ignition.
    emulator_.SetLiveFrameByte(kLiveIgnition, ignition);
    Live(kLiveValve, valve);
  }
  // Which of the five level LEDs show their lit picture.
  std::vector<bool> Lit() const {
    std::vector<bool> lit;
    for (TQZVexoImage* led : {switch_->LED0Rezerwa, switch_->LED1, switch_->LED2, switch_->LED3, switch_->LED4}) {
      // QPixmap has no equality operator, so the pictures are compared as images. The entries
      // follow the order of the list above: index 0 is LED0Rezerwa and index 4 is LED4.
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
  // The ignition decides first: with it off the panel is gray whether the valve is open or closed.
  // The last case also checks that the panel leaves the green state when both bytes drop to 0.
  const Case cases[] = {
      {kOff, kOpen, "Ignition off", vcl::clGray},
      {kOn, kClosed, "Running on petrol", vcl::clBlue},
      {kOn, kOpen, "Running on gas", vcl::clGreen},
      {kOff, kClosed, "Ignition off", vcl::clGray},
  };
  for (const Case& c : cases) {
    State(c.ignition, c.valve);
    // The bytes are cast to int because a std::uint8_t would be streamed as a character,
    // unreadable for 0 or 1.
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
  // With the level display off, LED0Rezerwa still compares equal to its lit picture, so the first
  // entry is true. This differs from level 0 with the display on, where all five entries are
  // false.
  const std::vector<bool> dark = {true, false, false, false, false};
  const std::vector<bool> level2 = {true, true, true, false, false};
  // The level shows while running on gas, and on petrol with the automatic on. The automatic case
  // has to stay last, because the level 0 check after the loop needs the level display still on.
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
  // Starts from the automatic off, where the blink timer is stopped, so that the next State()
  // starts it afresh and the 500 ms are counted from a known moment.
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
  // 1500 ms is three periods, and the odd number matters: three swaps would leave the other
  // colour, while two would end on the first one and hide a LED that still blinks.
  timers_.Advance(1500);
  EXPECT_EQ(FuelLed(), first);
}

TEST_F(DashboardTest, PressingTheButtonTogglesTheGasValve) {
  State(kOn, kClosed);
  emulator_.ClearRequests();
  testing_support::MousePress(switch_->PrzyciskShape, {20, 20});
  testing_support::MouseRelease(switch_->PrzyciskShape, {20, 20});
  Settle();
  // Press and release together give one request. ASSERT stops the test here if there is none,
  // since the next check indexes the first.
  ASSERT_EQ(Received(kCmdInjectorActivity).size(), 1u);
  EXPECT_EQ(Received(kCmdInjectorActivity)[0].substr(0, 2), "01");
  EXPECT_EQ(emulator_.GetLiveFrame()[kLiveValve] & 0x01, 1);
  // The state comes back with the next live frame; the label presses too.
  Live(kLiveValve, emulator_.GetLiveFrame()[kLiveValve]);
  EXPECT_EQ(FuelLed(), vcl::clGreen);
  emulator_.ClearRequests();
  // Only a press, with no release: the command goes out on the press. The valve is now shown open,
  // so the same toggle sends 00 where the first one sent 01.
  testing_support::MousePress(switch_->PrzyciskNadrukLabel, {5, 5});
  Settle();
  ASSERT_EQ(Received(kCmdInjectorActivity).size(), 1u);
  EXPECT_EQ(Received(kCmdInjectorActivity)[0].substr(0, 2), "00");
}

TEST_F(DashboardTest, ClickingALevelLedOpensTheThresholds) {
  testing_support::MouseClick(switch_->LED3);
  EXPECT_EQ(led_thresholds_, 1);
}

// Both frames at the foot of the main window's right-hand column, laid out
// for the screen as the main window lays them out: at 120 pixels per inch
// they fill the wider column as they fill it at 96.
TEST_F(DashboardTest, PicturesAtTheFootOfTheRightHandColumn) {
  for (const PictureCase& picture : PictureCases()) {
    UseLanguage(picture.language);
    const vexo::params::DesignScale scale(picture.ppi);
    vcl::Form window;
    window.SetClientWidth(scale(165));
    window.SetClientHeight(scale(100));
    auto* status = new vcl::Panel(&window);
    status->SetBevelOuter(vcl::BevelCut::Lowered);
    status->SetHeight(scale(20));
    status->SetAlign(vcl::Align::Bottom);
    // The status panel takes 20 design units at the bottom and this one fills the rest: 100 - 20 =
    // 80, the height checked for PanelCentralki below.
    auto* centre = new vcl::Panel(&window);
    centre->SetBevelOuter(vcl::BevelCut::None);
    centre->SetAlign(vcl::Align::Client);
    auto* state = new TFrameStanSamochoduPanel(nullptr, scale);
    state->SetParent(status);
    state->SetAlign(vcl::Align::Client);
    state->SetVisible(true);
    state->LangTranslator.SetLanguageFileName(picture.language);
    auto* dashboard = new TFrameCentralka(nullptr, scale);
    dashboard->SetParent(centre);
    dashboard->SetAlign(vcl::Align::Client);
    dashboard->SetVisible(true);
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
    // Processed by hand, because InitializeParams() marks the parameters changed and the widgets
    // take the values in Process().
    screens();
    window.show();
    QApplication::processEvents();

    // The car-state line spans the column; the switch keeps its design
    // proportions at the column's foot.
    ASSERT_TRUE(state->Panel1->isVisible());
    ASSERT_TRUE(dashboard->PanelCentralki->isVisible());
    EXPECT_EQ(state->Panel1->width(), state->width()) << picture.ppi;
    EXPECT_EQ(state->Panel1->GetFont().GetHeight(), scale(13));
    EXPECT_EQ(dashboard->PanelCentralki->size(), QSize(scale(94), scale(80))) << picture.ppi;
    EXPECT_EQ(dashboard->PanelCentralki->y() + dashboard->PanelCentralki->height(), dashboard->height());
    EXPECT_EQ(dashboard->LED1->GetBoundsRect(), QRect(scale(10), scale(49), scale(14), scale(9)));
    EXPECT_EQ(dashboard->PrzyciskShape->GetBoundsRect(), QRect(scale(38), scale(26), scale(44), scale(44)));
    EXPECT_THAT(layout_test::FitProblems(&window), ::testing::IsEmpty()) << picture.ppi << picture.suffix;
    SavePicture(&window, "ui_controller_dashboard" + picture.suffix, picture.ppi);
    // Points back to the fixture's own frames before window, state and dashboard go out of scope.
    // The lambda above holds those locals by reference, so a later refresh would otherwise run on
    // destroyed frames.
    screens = [this] {
      state_->Process();
      switch_->Process();
    };
  }
}

}  // namespace
}  // namespace controller_test
