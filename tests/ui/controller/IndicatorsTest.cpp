// The live indicators and the per-cylinder injection times against the
// emulated generation-2 controller's live frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "ControllerFixture.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoImageSwitch.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/indicators/FrameWskazniki.h"
#include "ui/indicators/FrameWskaznikiCzasuWtr.h"
#include "ui/indicators/GuiPrzelacznikiWtryskiwaczy.h"
#include "ui/indicators/GuiWskazniki.h"
#include "ui/params/DesignScale.h"
#include "ui/params/LayoutChecks.h"
#include "ui/params/ZmienionyCheckBox.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Panel.h"

namespace controller_test {
namespace {

// Live-frame offsets of the values the indicators show.
constexpr std::size_t kHeater = 3;
constexpr std::size_t kInjectors = 4;
// Each time takes two bytes, so the eight petrol times run from offset 6 to 21: cylinder 8 starts
// at 6 + 7 x 2 = 20. The gas times follow in the same way from 22.
constexpr std::size_t kPetrol1 = 6;  // low byte first, 0.1 ms
constexpr std::size_t kPetrol8 = 20;
constexpr std::size_t kGas1 = 22;
constexpr std::size_t kGas8 = 36;
constexpr std::size_t kRpmHundreds = 38;
constexpr std::size_t kRpmUnits = 39;
// The byte order is the reverse of the times above: here the high byte comes first, so a small
// value is written at kGasPressure + 1.
constexpr std::size_t kGasPressure = 40;  // high byte first, 0.01 bar
constexpr std::size_t kMap = 42;
constexpr std::size_t kReducerTemp = 44;  // signed, 1 °C
constexpr std::size_t kGasTemp = 45;
constexpr std::size_t kSupply = 50;   // 0.065 V
constexpr std::size_t kLambda1 = 53;  // 0.0196 V
constexpr std::size_t kLambda2 = 54;

// The caption as the program writes numbers, with either decimal mark.
std::string Shown(const vcl::Label* label) {
  std::string text = label->GetCaption().toStdString();
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

// Holds the indicator frame with the injection-time frame nested in its PanelCzasWtr, both bound
// to the shared model and processed through screens. SetUp and the picture test share build(), the
// first at the default scale and the second once for each picture case, so frame_ and times_ point
// into the window built last.
class IndicatorsTest : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    window_ = std::make_unique<vcl::Form>();
    window_->SetClientWidth(165);
    window_->SetClientHeight(TFrameWskazniki::kDesignHeight);
    build(window_.get(), vexo::params::DesignScale(), EnglishFile());
    Settle();
  }
  void TearDown() override {
    screens = nullptr;
    window_.reset();
    ControllerFixture::TearDown();
  }
  // Overwrites frame_ and times_ without deleting the old frames. A caller that builds again must
  // first empty screens and destroy the old window, as the picture test does.
  void build(QWidget* parent, vexo::params::DesignScale scale, const std::string& language) {
    frame_ = new TFrameWskazniki(nullptr, scale);
    frame_->SetParent(parent);
    frame_->SetAlign(vcl::Align::Client);
    frame_->SetVisible(true);
    frame_->LangTranslator.SetLanguageFileName(language);
    times_ = new TFrameWskaznikiCzasuWtr(nullptr, scale);
    // The times sit inside a panel of the other frame, so frame_ has to be built first.
    times_->SetParent(frame_->PanelCzasWtr);
    times_->SetAlign(vcl::Align::Client);
    times_->SetVisible(true);
    times_->LangTranslator.SetLanguageFileName(language);
    frame_->SetVirtualVexo(Shared());
    times_->SetVirtualVexo(Shared());
    screens = [this] {
      frame_->Process();
      times_->Process();
    };
  }

  std::unique_ptr<vcl::Form> window_;
  TFrameWskazniki* frame_ = nullptr;
  TFrameWskaznikiCzasuWtr* times_ = nullptr;
};

TEST_F(IndicatorsTest, ValuesShowWhatTheLiveFrameCarries) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    const vcl::Label* label;
    std::string shown;
  };
  const Case cases[] = {
      // 25 hundreds and 40 units.
      {"engine speed", {{kRpmHundreds, 25}, {kRpmUnits, 40}}, frame_->LabelValueRPM, "2540"},
      // 0x007B = 123 hundredths of a bar.
      {"gas pressure", {{kGasPressure, 0x00}, {kGasPressure + 1, 0x7B}}, frame_->LabelValueCisnienieGazu, "1.23"},
      // 0x0164 = 356 hundredths.
      {"manifold pressure", {{kMap, 0x01}, {kMap + 1, 0x64}}, frame_->LabelValueCisnienieMAP, "3.56"},
      // 0xF6 is -10 as a signed byte.
      {"reducer temperature", {{kReducerTemp, 0xF6}}, frame_->LabelValueTemperaturaReduktora, "-10"},
      {"gas temperature", {{kGasTemp, 35}}, frame_->LabelValueTemperaturaGaz, "35"},
      // 200 x 0.065 V.
      {"supply voltage", {{kSupply, 200}}, frame_->LabelValueNapiecieZasilanie, "13.00"},
      // 51 x 0.0196 = 0.9996 V, 25 x 0.0196 = 0.49 V.
      {"lambda 1", {{kLambda1, 51}}, frame_->LabelValueNapiecieLambda1, "1.00"},
      {"lambda 2", {{kLambda2, 25}}, frame_->LabelValueNapiecieLambda2, "0.49"},
      // 45 tenths of a millisecond; 0x012C = 300 tenths.
      {"petrol time 1", {{kPetrol1, 45}, {kPetrol1 + 1, 0}}, times_->LabelValueBenz[0], "4.5"},
      {"petrol time 8", {{kPetrol8, 0x2C}, {kPetrol8 + 1, 0x01}}, times_->LabelValueBenz[7], "30.0"},
      {"gas time 1", {{kGas1, 55}, {kGas1 + 1, 0}}, times_->LabelValueGaz[0], "5.5"},
      {"gas time 8", {{kGas8, 123}, {kGas8 + 1, 0}}, times_->LabelValueGaz[7], "12.3"},
  };
  for (const Case& c : cases) {
    // Stores all pairs but the last without a refresh, so that a two-byte value is complete when
    // the label is read. For the engine speed, 25 goes to offset 38 here and 40 to offset 39
    // through Live(), which gives 25 x 100 + 40 = 2540. A case with one pair skips the loop; an
    // empty one is not allowed, since back() needs an element.
    for (std::size_t i = 0; i + 1 < c.bytes.size(); ++i)
      emulator_.SetLiveFrameByte(c.bytes[i].first, c.bytes[i].second);
    Live(c.bytes.back().first, c.bytes.back().second);
    EXPECT_EQ(Shown(c.label), c.shown) << c.name;
  }
}

TEST_F(IndicatorsTest, InjectorIconsFollowTheActivityBitsAndTheCylinderCount) {
  TGuiPrzelacznikiWtryskiwaczy& gui = *GuiPrzelacznikiWtryskiwaczy();
  // Injectors 1 and 3 active.
  Live(kInjectors, 0x05);
  // Bit n of the byte belongs to injector n + 1, so 0x05, bits 0 and 2, makes indexes 0 and 2
  // active. The values of all eight icons are checked, also of those that the cylinder count
  // hides.
  for (int n = 0; n < 8; ++n) {
    TQZVexoImageSwitch* icon = frame_->QZVexoImageSwitchWtr[n];
    const bool active = n == 0 || n == 2;
    EXPECT_EQ(icon->GetParameterValue(), active ? 1 : 0) << n + 1;
    const QPixmap& expected = active ? icon->GetValue1Picture() : icon->GetValue2Picture();
    EXPECT_EQ(icon->GetPicture().toImage(), expected.toImage()) << n + 1;
  }
  const int cylinders = static_cast<int>(Scalar(102).GetFirstValue());
  // With 4 cylinders, for example, panels 0 to 3 are visible and 4 to 7 hidden.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(frame_->QZVexoPanelWtr[n]->GetVisible(), n < cylinders) << n + 1;
  // Playback hides every icon; its end brings them back.
  gui.OnPlaybackStarted();
  for (int n = 0; n < 8; ++n) EXPECT_FALSE(frame_->QZVexoPanelWtr[n]->GetVisible()) << n + 1;
  gui.OnPlaybackEnded();
  // The end of playback goes back to the cylinder count and does not show all eight icons.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(frame_->QZVexoPanelWtr[n]->GetVisible(), n < cylinders) << n + 1;
}

TEST_F(IndicatorsTest, WorkingHeaterBlinksTheIconsAndTheCaption) {
  TGuiPrzelacznikiWtryskiwaczy& gui = *GuiPrzelacznikiWtryskiwaczy();
  // SwitchWtrPodgrzewanyWzor supplies both looks: its first picture is the normal one and its
  // second the heating one. The blinking swaps them in as the icons' first picture, which the loop
  // below compares with these two.
  const QImage normal = frame_->SwitchWtrPodgrzewanyWzor->GetValue1Picture().toImage();
  const QImage heating = frame_->SwitchWtrPodgrzewanyWzor->GetValue2Picture().toImage();
  EXPECT_EQ(frame_->GroupBoxAktyWtr->GetFontColor(), vcl::clWindowText);
  Live(kHeater, 1);
  // One entry for each tick: the first tick after the heater starts already gives the heating
  // look, and each further tick flips it.
  const std::uint8_t expected[] = {1, 0, 1, 0};
  for (std::uint8_t stan : expected) {
    gui.OnTimer(nullptr);
    EXPECT_EQ(gui.GetStan(), stan);
    // Checks the stored picture for the active state and not the one on display, so the result
    // does not depend on whether injector 8 is active.
    EXPECT_EQ(frame_->QZVexoImageSwitchWtr[7]->GetValue1Picture().toImage(), stan ? heating : normal);
    EXPECT_EQ(frame_->GroupBoxAktyWtr->GetFontColor(), stan ? vcl::clRed : vcl::clWindowText);
    EXPECT_EQ(frame_->GroupBoxAktyWtr->GetFont().GetStyle().bold, stan == 1);
  }
  // The heater stops: the icons stay normal.
  Live(kHeater, 0);
  gui.OnTimer(nullptr);
  gui.OnTimer(nullptr);
  EXPECT_EQ(gui.GetStan(), 0);
}

TEST_F(IndicatorsTest, GrayedMasterBoxDisablesTheOtherBoxesOfItsColumn) {
  TGuiWskazniki& gui = *GuiWskazniki();
  // The cast gives null unless the box at this place is a TZmienionyCheckBox, the type that
  // replaces the plain check box.
  auto* box3 = dynamic_cast<TZmienionyCheckBox*>(gui.GetBenzyna(2));
  ASSERT_NE(box3, nullptr);
  ASSERT_EQ(times_->CheckBoxBenz[2], gui.GetBenzyna(2));
  // The replacements start unchecked until the settings give their states.
  for (int n = 1; n < 8; ++n) EXPECT_FALSE(gui.GetBenzyna(n)->GetChecked()) << n + 1;
  // One box is left unchecked so that the test can tell restored states from a plain check of the
  // whole column.
  for (int n = 1; n < 8; ++n) gui.GetBenzyna(n)->SetChecked(n != 2);
  // Index 0 is the master. Graying it disables and clears boxes 2 to 8 of the petrol column, but
  // their states are remembered and come back when the master is checked. The gas column has its
  // own master and stays enabled.
  gui.GetBenzyna(0)->SetState(vcl::CheckState::Grayed);
  for (int n = 1; n < 8; ++n) {
    EXPECT_FALSE(gui.GetBenzyna(n)->GetEnabled()) << n + 1;
    EXPECT_FALSE(gui.GetBenzyna(n)->GetChecked()) << n + 1;
    EXPECT_TRUE(gui.GetGaz(n)->GetEnabled()) << n + 1;
  }
  gui.GetBenzyna(0)->SetState(vcl::CheckState::Checked);
  for (int n = 1; n < 8; ++n) EXPECT_EQ(gui.GetBenzyna(n)->GetChecked(), n != 2) << n + 1;
  // Only the masters may be grayed.
  EXPECT_TRUE(gui.GetBenzyna(0)->GetAllowGrayed());
  EXPECT_TRUE(gui.GetGaz(0)->GetAllowGrayed());
  for (int n = 1; n < 8; ++n) EXPECT_FALSE(gui.GetBenzyna(n)->GetAllowGrayed()) << n + 1;
}

TEST_F(IndicatorsTest, GenerationTwoHasNoLoadGaugeAndNoLambdaEmulation) {
  // Generation 2 registers neither engine load nor lambda emulation.
  EXPECT_FALSE(frame_->GaugeOwner->GetVisible());
  // Compared through the translation key, so new wording in the language file does not break the
  // test.
  EXPECT_EQ(frame_->LabelNapiecieLambda2->GetCaption().toStdString(), TranslateKey("632"));
  // The casts give the braced list one element type, which the range-based loop needs to deduce
  // it.
  for (const vcl::Control* row : {static_cast<vcl::Control*>(frame_->LabelValueRPM),
                                  static_cast<vcl::Control*>(frame_->LabelValueCisnienieGazu)}) {
    EXPECT_TRUE(row->GetVisible());
  }
}

TEST_F(IndicatorsTest, PicturesOfTheIndicatorsColumn) {
  for (const PictureCase& picture : PictureCases()) {
    // The window from SetUp or from the last pass goes before a new one is built, and screens goes
    // before the window. Until build() sets them again, frame_ and times_ point to destroyed
    // frames, so nothing may use them in between.
    screens = nullptr;
    window_.reset();
    UseLanguage(picture.language);
    const vexo::params::DesignScale scale(picture.ppi);
    window_ = std::make_unique<vcl::Form>();
    window_->SetClientWidth(scale(165));
    window_->SetClientHeight(scale(470));
    build(window_.get(), scale, picture.language);
    emulator_.SetLiveFrameByte(kRpmHundreds, 8);
    emulator_.SetLiveFrameByte(kRpmUnits, 50);
    emulator_.SetLiveFrameByte(kGasPressure + 1, 0x7B);
    emulator_.SetLiveFrameByte(kGas1, 55);
    emulator_.SetLiveFrameByte(kPetrol1, 45);
    Live(kInjectors, 0x0F);
    model_->InitializeParams();
    screens();
    window_->show();
    QApplication::processEvents();
    EXPECT_THAT(layout_test::FitProblems(window_.get()), ::testing::IsEmpty()) << picture.ppi << picture.suffix;
    SavePicture(window_.get(), "ui_indicators_column" + picture.suffix, picture.ppi);
  }
}

}  // namespace
}  // namespace controller_test
