// The live indicators and the per-cylinder injection times against the
// emulated generation-4 and generation-7 controllers on a pseudo-terminal:
// the numbers are the values their live frames carry, decoded by hand; the
// engine-load gauge shows on both, the second lambda follows the lambda
// emulation of generation 7, the reducer's emptying blinks the injector
// icons, and the column's pictures at 96 and 120 ppi in English and Polish.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/TranslateKey.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "emulator/Vexo4Controller.h"
#include "emulator/Vexo7Controller.h"
#include "support/qt/ScreenChecks.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoImageSwitch.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/indicators/FrameWskazniki.h"
#include "ui/indicators/FrameWskaznikiCzasuWtr.h"
#include "ui/indicators/GuiPrzelacznikiWtryskiwaczy.h"
#include "ui/indicators/GuiWskazniki.h"
#include "ui/indicators/LiveFrameOffsets.h"
#include "ui/params/DesignScale.h"
#include "ui/params/LayoutChecks.h"
#include "ui/params/ScreenRig.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Panel.h"

namespace {

using params_test::EnglishFile;
using params_test::PolishFile;

using namespace indicators_test;

// The caption as the program writes numbers, with either decimal mark.
std::string Shown(const vcl::Label* label) {
  std::string text = label->GetCaption().toStdString();
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

struct Byte {
  std::size_t offset;
  std::uint8_t value;
};

template <class Model, class Controller>
class IndicatorsRig : public ::testing::Test {
 protected:
  void SetUp() override {
    params_test::PrepareController(controller_);
    Prepare();
    rig_.Connect();
    Build(96, EnglishFile());
  }
  void TearDown() override {
    rig_.screens = nullptr;
    window_.reset();
  }
  virtual void Prepare() {}

  // The column as the main window holds it, bound as the brand controller
  // binds it.
  void Build(int ppi, const std::string& language) {
    rig_.screens = nullptr;
    window_.reset();
    keys_.SetLanguageFile(language);
    const vexo::params::DesignScale scale(ppi);
    window_ = std::make_unique<vcl::Form>();
    window_->SetClientWidth(scale(165));
    window_->SetClientHeight(scale(TFrameWskazniki::kDesignHeight));
    frame_ = new TFrameWskazniki(nullptr, scale);
    frame_->SetParent(window_.get());
    frame_->SetAlign(vcl::Align::Client);
    frame_->SetVisible(true);
    frame_->LangTranslator.SetLanguageFileName(language);
    times_ = new TFrameWskaznikiCzasuWtr(nullptr, scale);
    times_->SetParent(frame_->PanelCzasWtr);
    times_->SetAlign(vcl::Align::Client);
    times_->SetVisible(true);
    times_->LangTranslator.SetLanguageFileName(language);
    frame_->SetVirtualVexo(rig_.Shared());
    times_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] {
      frame_->Process();
      times_->Process();
    };
    rig_.Tick();
  }

  // The controller's live state changes and the tool reads its live frame.
  void Live(const std::vector<Byte>& bytes) {
    for (const Byte& b : bytes) controller_.SetLiveFrameByte(b.offset, b.value);
    rig_.ReadLiveFrame();
  }

  // The column at both densities in both languages with the live values:
  // every text whole, no control on another, the engine speed and load that
  // the live frame carries on show.
  void TakePictures(const std::string& name, const std::vector<Byte>& live, const std::string& rpm, int load) {
    struct Picture {
      int ppi;
      std::string language;
      std::string suffix;
    };
    const Picture pictures[] = {
        {96, EnglishFile(), "en"}, {120, EnglishFile(), "en"}, {96, PolishFile(), "pl"}, {120, PolishFile(), "pl"}};
    // A column shows a value when it changes: each new column sees the live
    // values arrive from a frame of zeros.
    std::vector<Byte> zeros = live;
    for (Byte& byte : zeros) byte.value = 0;
    for (const Picture& picture : pictures) {
      Live(zeros);
      Build(picture.ppi, picture.language);
      rig_.model->SetLanguageFile(picture.language);
      Live(live);
      rig_.model->InitializeParams();
      rig_.Tick();
      window_->show();
      QApplication::processEvents();
      EXPECT_THAT(layout_test::FitProblems(window_.get()), ::testing::IsEmpty())
          << picture.ppi << " " << picture.suffix;
      EXPECT_THAT(testing_support::OverlappingControls(window_.get()), ::testing::IsEmpty())
          << picture.ppi << " " << picture.suffix;
      EXPECT_EQ(Shown(frame_->LabelValueRPM), rpm) << picture.ppi << " " << picture.suffix;
      EXPECT_TRUE(frame_->LabelValueRPM->isVisibleTo(window_.get()));
      ASSERT_NE(GuiWskazniki()->GetGauge(), nullptr);
      EXPECT_EQ(GuiWskazniki()->GetGauge()->GetProgress(), load) << picture.ppi << " " << picture.suffix;
      EXPECT_TRUE(frame_->GaugeOwner->isVisibleTo(window_.get()));
      params_test::SavePicture(window_.get(), name + "_" + picture.suffix, picture.ppi);
    }
  }

  params_test::LanguageKeys keys_;
  Controller controller_{params_test::ControllerOptions<Controller>()};
  params_test::ScreenRig<Model, Controller> rig_{controller_};
  std::unique_ptr<vcl::Form> window_;
  TFrameWskazniki* frame_ = nullptr;
  TFrameWskaznikiCzasuWtr* times_ = nullptr;
};

struct ValueCase {
  const char* name;
  const vcl::Label* label;
  std::string shown;
};

// ---------------------------------------------------------------------------

class Generation4Indicators : public IndicatorsRig<TVexo_v4, emulator::Vexo4Controller> {};

TEST_F(Generation4Indicators, ValuesShowWhatTheLiveFrameCarries) {
  Live({{kRpmHundreds, 31},
        {kRpmUnits, 75},
        {kGasPressure, 0x00},
        {kGasPressure + 1, 0xDC},
        {kMap, 0x00},
        {kMap + 1, 0x5A},
        {kReducerTemp, 0xFB},
        {kGasTemp, 18},
        {kSupply, 180},
        {kLambda1, 40},
        {kLambda2, 10},
        {kPetrol1, 0x52},
        {kPetrol1 + 1, 0x00},
        {kGas1 + 6, 0x64},
        {kGas1 + 7, 0x00},
        {kLoad4, 57}});
  const ValueCase cases[] = {
      {"engine speed: 31 hundreds and 75", frame_->LabelValueRPM, "3175"},
      {"gas pressure: 0x00DC hundredths of a bar", frame_->LabelValueCisnienieGazu, "2.20"},
      {"manifold pressure: 0x005A hundredths", frame_->LabelValueCisnienieMAP, "0.90"},
      {"reducer temperature: 0xFB signed", frame_->LabelValueTemperaturaReduktora, "-5"},
      {"gas temperature", frame_->LabelValueTemperaturaGaz, "18"},
      {"supply: 180 x 0.065 V", frame_->LabelValueNapiecieZasilanie, "11.70"},
      {"lambda 1: 40 x 0.0196 V", frame_->LabelValueNapiecieLambda1, "0.78"},
      {"lambda 2: 10 x 0.0196 V", frame_->LabelValueNapiecieLambda2, "0.20"},
      {"petrol time 1: 0x0052 tenths of a ms", times_->LabelValueBenz[0], "8.2"},
      {"gas time 4: 0x0064 tenths", times_->LabelValueGaz[3], "10.0"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(Shown(c.label), c.shown) << c.name;

  // Generation 4 has the engine load: its group shows below the engine
  // speed's, and the gauge shows the load in whole per cent.
  EXPECT_TRUE(frame_->GaugeOwner->isVisibleTo(window_.get()));
  EXPECT_EQ(frame_->GaugeOwner->y(), frame_->QZVexoGroupBox4->y() + frame_->QZVexoGroupBox4->height());
  TNiceGauge* gauge = GuiWskazniki()->GetGauge();
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->GetProgress(), 57);
  EXPECT_EQ(gauge->GetHint().toStdString(), TranslateKey("661_H"));
  Live({{kLoad4, 100}});
  EXPECT_EQ(gauge->GetProgress(), 100);

  // No lambda emulation before generation 6: the second lambda keeps its
  // own caption and, on this controller type, stays enabled.
  EXPECT_EQ(frame_->LabelNapiecieLambda2->GetCaption().toStdString(), TranslateKey("632"));
  EXPECT_TRUE(frame_->LabelNapiecieLambda2->GetEnabled());
  EXPECT_TRUE(frame_->LabelValueNapiecieLambda2->GetEnabled());

  // Every value row shows.
  for (const TQZVexoLabelValue* value :
       {frame_->LabelValueCisnienieGazu, frame_->LabelValueCisnienieMAP, frame_->LabelValueTemperaturaGaz,
        frame_->LabelValueTemperaturaReduktora, frame_->LabelValueNapiecieLambda1, frame_->LabelValueNapiecieLambda2,
        frame_->LabelValueNapiecieZasilanie, frame_->LabelValueRPM}) {
    EXPECT_TRUE(value->isVisibleTo(window_.get())) << value->objectName().toStdString();
  }
}

TEST_F(Generation4Indicators, InjectorIconsFollowTheActivityBitsOfFourCylinders) {
  // Injectors 2 and 4 active; the emulated controller drives 4 cylinders.
  Live({{kInjectors, 0x0A}});
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(frame_->QZVexoPanelWtr[n]->isVisibleTo(window_.get()), n < 4) << n + 1;
    TQZVexoImageSwitch* icon = frame_->QZVexoImageSwitchWtr[n];
    const bool active = n == 1 || n == 3;
    const QPixmap& expected = active ? icon->GetValue1Picture() : icon->GetValue2Picture();
    EXPECT_EQ(icon->GetPicture().toImage(), expected.toImage()) << n + 1;
  }
  // Generation 4 has no reducer emptying: the heater alone blinks.
  TGuiPrzelacznikiWtryskiwaczy& icons = *GuiPrzelacznikiWtryskiwaczy();
  Live({{kState, 0x11}});
  const std::uint8_t states[] = {1, 0, 1};
  for (std::uint8_t state : states) {
    icons.OnTimer(nullptr);
    EXPECT_EQ(icons.GetStan(), state);
  }
}

TEST_F(Generation4Indicators, Pictures) {
  TakePictures("ui_indicators_generation4",
               {{kRpmHundreds, 31},
                {kRpmUnits, 75},
                {kGasPressure + 1, 0xDC},
                {kMap + 1, 0x5A},
                {kReducerTemp, 0xFB},
                {kGasTemp, 18},
                {kSupply, 180},
                {kLambda1, 40},
                {kLambda2, 10},
                {kPetrol1, 0x52},
                {kGas1, 0x5A},
                {kInjectors, 0x0F},
                {kLoad4, 57}},
               "3175", 57);
}

// ---------------------------------------------------------------------------

// A six-cylinder engine on a controller built for eight, with the lambda
// emulation on (a VEXO-725 premium on board 1 offers it).
class Generation7Indicators : public IndicatorsRig<TVexo_v7, emulator::Vexo7Controller> {
 protected:
  void Prepare() override {
    controller_.SetImageByte(kBoardByte, 1);
    controller_.SetImageByte(kCylinderVariantByte, 8);
    controller_.SetImageByte(kCylinderCodeByte, 5);
    controller_.SetImageByte(
        kLambdaEmulationByte,
        static_cast<std::uint8_t>(controller_.GetImageByte(kLambdaEmulationByte) | kLambdaEmulationBit));
  }
};

TEST_F(Generation7Indicators, ValuesShowWhatTheLiveFrameCarries) {
  // On gas, so that the emulated second lambda reads its voltage.
  Live({{kValve, 0x03},
        {kRpmHundreds, 7},
        {kRpmUnits, 5},
        {kGasPressure, 0x01},
        {kGasPressure + 1, 0x04},
        {kMap, 0x00},
        {kMap + 1, 0x28},
        {kReducerTemp, 70},
        {kGasTemp, 0xEC},
        {kSupply, 210},
        {kLambda1, 45},
        {kLambda2, 30},
        {kPetrol1 + 14, 0x10},
        {kPetrol1 + 15, 0x00},
        {kGas1 + 10, 0xF4},
        {kGas1 + 11, 0x01},
        {kLoad7, 83}});
  const ValueCase cases[] = {
      {"engine speed: 7 hundreds and 5", frame_->LabelValueRPM, "705"},
      {"gas pressure: 0x0104 hundredths of a bar", frame_->LabelValueCisnienieGazu, "2.60"},
      {"manifold pressure: 0x0028 hundredths", frame_->LabelValueCisnienieMAP, "0.40"},
      {"reducer temperature", frame_->LabelValueTemperaturaReduktora, "70"},
      {"gas temperature: 0xEC signed", frame_->LabelValueTemperaturaGaz, "-20"},
      {"supply: 210 x 0.065 V", frame_->LabelValueNapiecieZasilanie, "13.65"},
      {"lambda 1: 45 x 0.0196 V", frame_->LabelValueNapiecieLambda1, "0.88"},
      {"lambda 2: 30 x 0.0196 V", frame_->LabelValueNapiecieLambda2, "0.59"},
      {"petrol time 8: 0x0010 tenths of a ms", times_->LabelValueBenz[7], "1.6"},
      {"gas time 6: 0x01F4 tenths", times_->LabelValueGaz[5], "50.0"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(Shown(c.label), c.shown) << c.name;
  TNiceGauge* gauge = GuiWskazniki()->GetGauge();
  ASSERT_NE(gauge, nullptr);
  EXPECT_TRUE(frame_->GaugeOwner->isVisibleTo(window_.get()));
  EXPECT_EQ(gauge->GetProgress(), 83);
  // On petrol the emulated second lambda reads 0 V.
  Live({{kValve, 0x02}});
  EXPECT_EQ(Shown(frame_->LabelValueNapiecieLambda2), "0.00");
}

TEST_F(Generation7Indicators, SecondLambdaFollowsTheEmulationAndTheGasValve) {
  // With the emulation the caption is lambda 1's followed by "/E", in a
  // 10-point font.
  EXPECT_EQ(frame_->LabelNapiecieLambda2->GetCaption().toStdString(), TranslateKey("631") + "/E");
  EXPECT_EQ(frame_->LabelNapiecieLambda2->GetFont().GetSize(), 10);
  // Enabled only while the emulation is on and the car runs on gas, looked
  // at again whenever either changes.
  Live({{kValve, 0x03}});
  EXPECT_TRUE(frame_->LabelNapiecieLambda2->GetEnabled());
  EXPECT_TRUE(frame_->LabelValueNapiecieLambda2->GetEnabled());
  Live({{kValve, 0x02}});
  EXPECT_FALSE(frame_->LabelNapiecieLambda2->GetEnabled());
  EXPECT_FALSE(frame_->LabelValueNapiecieLambda2->GetEnabled());
  Live({{kValve, 0x03}});
  EXPECT_TRUE(frame_->LabelNapiecieLambda2->GetEnabled());
  // The emulation switched off in the controller: disabled though on gas.
  controller_.SetImageByte(
      kLambdaEmulationByte,
      static_cast<std::uint8_t>(controller_.GetImageByte(kLambdaEmulationByte) & ~kLambdaEmulationBit));
  rig_.ReadImageAgain();
  EXPECT_FALSE(frame_->LabelNapiecieLambda2->GetEnabled());
  EXPECT_FALSE(frame_->LabelValueNapiecieLambda2->GetEnabled());
}

TEST_F(Generation7Indicators, SixInjectorIconsAndTheReducerEmptyingBlink) {
  // Injectors 1, 5 and 6 active.
  Live({{kInjectors, 0x31}});
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(frame_->QZVexoPanelWtr[n]->isVisibleTo(window_.get()), n < 6) << n + 1;
    EXPECT_EQ(frame_->QZVexoImageSwitchWtr[n]->GetParameterValue(), (n == 0 || n == 4 || n == 5) ? 1 : 0) << n + 1;
  }
  TGuiPrzelacznikiWtryskiwaczy& icons = *GuiPrzelacznikiWtryskiwaczy();
  const QImage normal = frame_->SwitchWtrPodgrzewanyWzor->GetValue1Picture().toImage();
  const QImage heating = frame_->SwitchWtrPodgrzewanyWzor->GetValue2Picture().toImage();
  const QImage emptying = frame_->SwitchWtrOproznianieWzor->GetValue2Picture().toImage();
  struct Step {
    std::uint8_t state;
    const QImage* picture;
    const char* caption_key;
    vcl::TColor colour;
  };
  // Emptying alone: normal, emptying, normal.
  Live({{kState, 0x10}});
  for (const Step& step : {Step{2, &emptying, "652", vcl::clBlue}, Step{0, &normal, "650", vcl::clWindowText}}) {
    icons.OnTimer(nullptr);
    EXPECT_EQ(icons.GetStan(), step.state);
    EXPECT_EQ(frame_->QZVexoImageSwitchWtr[0]->GetValue1Picture().toImage(), *step.picture);
    EXPECT_EQ(frame_->GroupBoxAktyWtr->GetCaption().toStdString(), TranslateKey(step.caption_key));
    EXPECT_EQ(frame_->GroupBoxAktyWtr->GetFontColor(), step.colour);
  }
  // Heater and emptying together: normal, heating, emptying, normal.
  Live({{kState, 0x11}});
  for (const Step& step : {Step{1, &heating, "651", vcl::clRed}, Step{2, &emptying, "652", vcl::clBlue},
                           Step{0, &normal, "650", vcl::clWindowText}}) {
    icons.OnTimer(nullptr);
    EXPECT_EQ(icons.GetStan(), step.state);
    EXPECT_EQ(frame_->QZVexoImageSwitchWtr[5]->GetValue1Picture().toImage(), *step.picture);
    EXPECT_EQ(frame_->GroupBoxAktyWtr->GetCaption().toStdString(), TranslateKey(step.caption_key));
    EXPECT_EQ(frame_->GroupBoxAktyWtr->GetFontColor(), step.colour);
  }
}

TEST_F(Generation7Indicators, Pictures) {
  TakePictures("ui_indicators_generation7",
               {{kRpmHundreds, 7},
                {kRpmUnits, 5},
                {kGasPressure, 0x01},
                {kGasPressure + 1, 0x04},
                {kMap + 1, 0x28},
                {kReducerTemp, 70},
                {kGasTemp, 0xEC},
                {kSupply, 210},
                {kLambda1, 45},
                {kLambda2, 30},
                {kValve, 0x03},
                {kPetrol1, 0x52},
                {kGas1, 0x5A},
                {kInjectors, 0x3F},
                {kLoad7, 83}},
               "705", 83);
}

}  // namespace
