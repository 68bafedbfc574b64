// The parameter tabs against a generation-2 and a generation-4 model fed by
// the emulated controller: the values shown, the installer's changes made
// with the mouse and the keys and the bytes the controller receives, the
// lambda-type confirmation, the rows of the model, the group heights, the
// stack order and the tabs' pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <memory>

#include "FrameFixture.h"
#include "LayoutChecks.h"
#include "ScreenRig.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/params/DisableValueParams.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo4Controller.h"
#include "emulator/Vexo7Controller.h"
#include "support/qt/RecordingBrandController.h"
#include "support/qt/RecordingCanvas.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/components/QZVexoRadioButton.h"
#include "ui/params/FormKorekcjeWtr.h"
#include "ui/params/FormUstawienieLED.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/params/GuiFrameParametry.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"

namespace {

using params_test::ScreenRig;
using testing_support::KeyClick;
using testing_support::MouseClick;
namespace mb = vexo::message_box;

using params_test::ClickMark;
using params_test::FrameFixture;
using params_test::kReducerTemperatureByte;

// The commands that write the settings the tests change.
constexpr std::uint8_t kWriteReducerTemperature = 0x0F;
constexpr std::uint8_t kWriteCylinderCount = 0x1B;
constexpr std::uint8_t kWriteOffAtFirstPressureError = 0x2E;
constexpr std::uint8_t kWriteCngFuel = 0x33;
constexpr std::uint8_t kWriteLambdaKind = 0x39;

using Generation2 = FrameFixture<TVexo_v2, emulator::Vexo2Controller>;

using Generation4 = FrameFixture<TVexo_v4, emulator::Vexo4Controller>;

using Generation7 = FrameFixture<TVexo_v7, emulator::Vexo7Controller>;

TEST_F(Generation2, TheTabsShowTheControllersSettingsInEnglish) {
  EXPECT_EQ(frame_->TabParametrySamochodu->GetCaption(), "Car parameters");
  EXPECT_EQ(frame_->TabUstSterownikaGazu->GetCaption(), "Gas controller settings");
  EXPECT_EQ(frame_->TabZaawansowane->GetCaption(), "Advanced settings");
  EXPECT_TRUE(frame_->PageControl1->GetOwnerDraw());
  EXPECT_EQ(frame_->PageControl1->GetActivePage(), frame_->TabParametrySamochodu);
  EXPECT_EQ(Find<TQZVexoLabel>("PanelLiczbaCylindrow_Label")->GetCaption(), "Number of cylinders");
  EXPECT_EQ(Find<TQZVexoComboBox_2wer>("ComboBoxLiczbaCylindrow")->GetText(), "4");
  EXPECT_EQ(Find<TQZVexoRXSpinEdit>("QZVexoRXSpinEdit1")->GetText(), "42");
  // Numbers with the program's decimal comma.
  EXPECT_EQ(Find<TQZVexoRXSpinEdit>("QZVexoRXSpinEdit10")->GetText(), "0,60");
  EXPECT_EQ(frame_->ButtonOdczytUstawien[1]->GetCaption(), "Read settings file");
  EXPECT_TRUE(Find<TQZVexoRadioButton>("QZVexoRadioButton1")->GetChecked());
  EXPECT_FALSE(Find<TQZVexoRadioButton>("QZVexoRadioButton2")->GetChecked());
}

TEST_F(Generation2, ChangesMadeOnTheTabsReachTheController) {
  // A spin edit stepped with the arrow key.
  auto* temperature = Find<TQZVexoRXSpinEdit>("QZVexoRXSpinEdit1");
  frame_->PageControl1->SetActivePage(frame_->TabUstSterownikaGazu);
  KeyClick(temperature, Qt::Key_Up);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteReducerTemperature), std::vector<std::string>{"2B"});
  EXPECT_EQ(controller_.GetImageByte(kReducerTemperatureByte), 43);
  EXPECT_EQ(temperature->GetText(), "43");

  // A combo box: one cylinder less.
  frame_->PageControl1->SetActivePage(frame_->TabParametrySamochodu);
  auto* cylinders = Find<TQZVexoComboBox_2wer>("ComboBoxLiczbaCylindrow");
  KeyClick(cylinders, Qt::Key_Up);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteCylinderCount), std::vector<std::string>{"02"});
  EXPECT_EQ(cylinders->GetText(), "3");

  // A check box clicked with the mouse.
  frame_->PageControl1->SetActivePage(frame_->TabUstSterownikaGazu);
  auto* first_drop = Find<TQZVexoCheckBox>("QZVexoCheckBox2");
  const bool was = first_drop->GetChecked();
  ClickMark(first_drop);
  rig_.RunUntilIdle();
  EXPECT_EQ(first_drop->GetChecked(), !was);
  EXPECT_EQ(rig_.Received(kWriteOffAtFirstPressureError).size(), 1u);
  EXPECT_EQ(rig_.Scalar(220).GetFirstValue(), was ? 0 : 1);

  // A radio button: CNG.
  ClickMark(Find<TQZVexoRadioButton>("QZVexoRadioButton2"));
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteCngFuel).size(), 1u);
  EXPECT_EQ(rig_.Scalar(221).GetFirstValue(), 1);
  EXPECT_FALSE(Find<TQZVexoRadioButton>("QZVexoRadioButton1")->GetChecked());
}

TEST_F(Generation2, LambdaTypesOneAndTwoAreConfirmedFirst) {
  auto* lambda = frame_->ComboBoxLambdaType;
  ASSERT_TRUE(Shown("PanelTypLambdy"));
  EXPECT_TRUE(lambda->GetEnabled());  // three types
  EXPECT_EQ(lambda->GetText(), "Type 0");

  // Type 1, answered No: nothing written, the old type shown.
  dialogs_.sink.QueueAnswer(mb::kIdNo);
  KeyClick(lambda, Qt::Key_Down);
  rig_.RunUntilIdle();
  ASSERT_EQ(dialogs_.sink.boxes().size(), 1u);
  EXPECT_NE(dialogs_.sink.last().text.find("The lambda probe type you chose"), std::string::npos);
  EXPECT_EQ(dialogs_.sink.last().flags & mb::kButtonsMask, mb::kYesNo);
  EXPECT_TRUE(rig_.Received(kWriteLambdaKind).empty());
  EXPECT_EQ(lambda->GetText(), "Type 0");

  // Answered Yes: written.
  dialogs_.sink.QueueAnswer(mb::kIdYes);
  KeyClick(lambda, Qt::Key_Down);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteLambdaKind), std::vector<std::string>{"01"});
  EXPECT_EQ(lambda->GetText(), "Type 1");

  // Back to type 0: no question.
  KeyClick(lambda, Qt::Key_Up);
  rig_.RunUntilIdle();
  EXPECT_EQ(dialogs_.sink.boxes().size(), 2u);
  EXPECT_EQ(rig_.Received(kWriteLambdaKind), (std::vector<std::string>{"01", "00"}));
}

TEST_F(Generation2, OnlyTheRowsOfGenerationTwoAreShown) {
  // 96 pixels per inch: the design heights 22, 22, 22 and 51.
  EXPECT_EQ(frame_->GroupBoxPrzelaczenieNaBenzyne->GetHeight(), 141);
  EXPECT_FALSE(frame_->PanelMaxObciazenieNaGazie->GetVisible());
  // No manifold pressure sensor on this controller: two sensor rows.
  ASSERT_FALSE(rig_.model->ParamExists(164));
  EXPECT_EQ(frame_->GroupBoxSensors->GetHeight(), 64);
  EXPECT_FALSE(frame_->PanelPressureSensor->GetVisible());
  for (const char* later :
       {"PanelFiltrSilnika", "QZVexoPanel19", "PanelLiczbaImpulsowNaObrot", "QZVexoPanel6", "PanelCieplyStart",
        "PanelMaxObciazenieNaGazie", "PanelObcinanieDotryskow", "PanelZubozanieMazda", "PanelWylaczajElektrozawor",
        "PanelEmulacjaSondyLambda", "QZVexoGroupBox9", "QZVexoGroupBox8", "PanelZubozanie"}) {
    EXPECT_FALSE(frame_->Find<QWidget>(later)->isVisibleTo(frame_.get())) << later;
  }
  for (const char* own : {"PanelTypLambdy", "PanelTypWtrysku", "PanelTypSterWtrysku", "PanelLiczbaCylNaCewke"}) {
    EXPECT_TRUE(Shown(own)) << own;
  }
  // Without the camshaft signal the coil row is usable.
  EXPECT_TRUE(Find<TQZVexoComboBox_2wer>("ComboBoxLiczbaCylNaCewke")->isEnabled());
  EXPECT_FALSE(Find<TQZVexoRXSpinEdit>("RXSpinEditLiczbaImpulsowNaObrot")->GetEnabled());
  // The stack: injector type, heating, corrections button.
  const int type_top = Find<vcl::Panel>("PanelTypWtryskiwacza")->GetTop();
  const int heating_top = frame_->PanelPodgrzewanieWtr->GetTop();
  EXPECT_LT(type_top, heating_top);
  EXPECT_LT(heating_top, frame_->PanelButtonKorekcjeWtr->GetTop());
}

TEST_F(Generation4, TheGenerationFourRowsAppear) {
  ASSERT_TRUE(rig_.model->ParamExists(710));
  EXPECT_TRUE(frame_->PanelMaxObciazenieNaGazie->GetVisible());
  EXPECT_EQ(frame_->GroupBoxPrzelaczenieNaBenzyne->GetHeight(), 163);
  EXPECT_EQ(rig_.model->ParamExists(700), frame_->PanelObcinanieDotryskow->GetVisible());
  EXPECT_EQ(rig_.model->ParamExists(702), frame_->PanelZubozanieMazda->GetVisible());
  EXPECT_EQ(rig_.model->ParamExists(715), Find<vcl::Panel>("PanelFiltrSilnika")->GetVisible());
  ASSERT_TRUE(frame_->PanelObcinanieDotryskow->GetVisible());
  // The cut-off row moves under the heating row, above the button.
  const int heating_top = frame_->PanelPodgrzewanieWtr->GetTop();
  const int cut_off_top = frame_->PanelObcinanieDotryskow->GetTop();
  EXPECT_LT(Find<vcl::Panel>("PanelTypWtryskiwacza")->GetTop(), heating_top);
  EXPECT_LT(heating_top, cut_off_top);
  EXPECT_LT(cut_off_top, frame_->PanelButtonKorekcjeWtr->GetTop());
}

// A generation-7 model given the leaning parameters of the later
// generations, kept locally (no packet carries them). The warning after a
// settings write comes from the logic of generation 7 and later.
class Leaning : public Generation7 {
 protected:
  void SetUp() override {
    rig_.Connect();
    leaning_ = std::make_unique<TVXPar_template1OffsetByteWithDisable>(nullptr, 0, 25, 0.1, 0);
    leaning_->SetDisabledValue(0);
    threshold_ = std::make_unique<TVXPar_template1ByteZnakWithDisable>(nullptr, -40, 120, 1);
    threshold_->SetDisabledValue(0x80);
    rpm_ = std::make_unique<TVXPar_template1ByteParam>(nullptr, 0, 25500, 100);
    rig_.model->GetBucket().RegisterParam(leaning_.get(), 2200, "Par_Sterownik_GasInjTimeLimit");
    rig_.model->GetBucket().RegisterParam(threshold_.get(), 2201, "Par_Sterownik_TempRed4GasInjTimeLimit");
    rig_.model->GetBucket().RegisterParam(rpm_.get(), 2202, "Par_Sterownik_Rpm4GasInjTimeLimit");
    leaning_->PutRawByte(0, 30);
    threshold_->PutRawByte(0, 40);
    Show(96);
    frame_->PageControl1->SetActivePage(frame_->TabZaawansowane);
  }

  void TearDown() override {
    Generation7::TearDown();
    for (auto* param : {static_cast<TVirtualVexoInternalParam*>(leaning_.get()),
                        static_cast<TVirtualVexoInternalParam*>(threshold_.get()),
                        static_cast<TVirtualVexoInternalParam*>(rpm_.get())}) {
      rig_.model->GetBucket().DisableParam(param);
    }
  }

  std::unique_ptr<TVXPar_template1OffsetByteWithDisable> leaning_;
  std::unique_ptr<TVXPar_template1ByteZnakWithDisable> threshold_;
  std::unique_ptr<TVXPar_template1ByteParam> rpm_;
};

TEST_F(Leaning, LeaningWithoutItsTemperatureThresholdWarns) {
  ASSERT_TRUE(Shown("PanelZubozanie"));
  EXPECT_TRUE(frame_->CheckBoxZubozanie->GetChecked());
  EXPECT_TRUE(frame_->CheckBoxZubozanie_ProgTempRed->GetChecked());
  EXPECT_EQ(frame_->RXSpinEditZubozanie_MaxCzasWtr->GetText(), "3,0");
  EXPECT_EQ(frame_->RXSpinEditZubozanie_ProgTempRed->GetText(), "40");

  // The threshold switched off with the mouse: "---" and the warning.
  ClickMark(frame_->CheckBoxZubozanie_ProgTempRed);
  rig_.RunUntilIdle();
  EXPECT_FALSE(threshold_->IsEnabled());
  EXPECT_EQ(frame_->RXSpinEditZubozanie_ProgTempRed->GetText(), "---");
  EXPECT_FALSE(frame_->RXSpinEditZubozanie_ProgTempRed->GetEnabled());
  ASSERT_EQ(dialogs_.sink.boxes().size(), 1u);
  EXPECT_NE(dialogs_.sink.last().text.find("its reducer temperature threshold is off"), std::string::npos);

  // After a settings file: warned again.
  rig_.model->GetKontroler()->EventSettingsWritten.Fire();
  EXPECT_EQ(dialogs_.sink.boxes().size(), 2u);

  // Both on again: no warning.
  ClickMark(frame_->CheckBoxZubozanie_ProgTempRed);
  rig_.RunUntilIdle();
  EXPECT_TRUE(threshold_->IsEnabled());
  EXPECT_EQ(frame_->RXSpinEditZubozanie_ProgTempRed->GetText(), "40");
  rig_.model->GetKontroler()->EventSettingsWritten.Fire();
  EXPECT_EQ(dialogs_.sink.boxes().size(), 2u);

  // Leaning off: its edits lose their binding and grey out.
  ClickMark(frame_->CheckBoxZubozanie);
  rig_.RunUntilIdle();
  EXPECT_FALSE(leaning_->IsEnabled());
  EXPECT_FALSE(frame_->RXSpinEditZubozanie_MaxCzasWtr->GetEnabled());
  EXPECT_FALSE(frame_->CheckBoxZubozanie_ProgTempRed->GetEnabled());
  EXPECT_EQ(dialogs_.sink.boxes().size(), 2u);
  params_test::SavePicture(frame_.get(), "params_tab_advanced_leaning", 96);
}

TEST(FrameTabParametryDrawing, TabsAreDrawnCentredInTheirColours) {
  params_test::EnglishKeys keys;
  TFrameTabParametry frame;
  frame.TabUstSterownikaGazu->SetCaption("Gas");
  testing_support::RecordingCanvas canvas;
  frame.PageControl1DrawTab(frame.PageControl1, canvas, 1, QRect(10, 0, 100, 28), false);
  // 3 characters of 6 pixels and 13 pixels of height centred in 100 x 28.
  ASSERT_FALSE(canvas.calls.empty());
  EXPECT_EQ(canvas.calls.front(), "FillRect 10,0 100x28");
  EXPECT_EQ(canvas.calls.back(), "TextRect 10,0 100x28 51,7 Gas");
  EXPECT_EQ(canvas.GetFont().GetColor(), vcl::clGreen);
}

// Pictures of the three tabs at 96 and 120 pixels per inch, with the rows
// of generation 4, in English and in Polish.
TEST_F(Generation4, PicturesOfTheTabs) {
  for (const auto& [file, suffix] : {std::pair{params_test::EnglishFile(), ""}, {params_test::PolishFile(), "_pl"}}) {
    for (int ppi : {96, 120}) {
      Show(ppi, file);
      const char* names[] = {"params_tab_car", "params_tab_gas", "params_tab_advanced"};
      for (int page = 0; page < 3; ++page) {
        frame_->PageControl1->SetActivePageIndex(page);
        params_test::SavePicture(frame_.get(), std::string(names[page]) + suffix, ppi);
      }
      // Whatever the installer chooses shows whole; only the gas injector
      // list holds names longer than a row (its list opens wider).
      for (auto* combo : frame_->findChildren<TQZVexoComboBox_2wer*>()) {
        if (combo == frame_->ComboBoxRodzajWtr) continue;
        EXPECT_THAT(layout_test::ItemsCut(combo), ::testing::IsEmpty()) << ppi << suffix;
      }
    }
  }
}

// Gas injector names can be longer than the row: the opened list shows
// them whole.
TEST_F(Generation2, TheInjectorListOpensWideEnoughForItsLongestName) {
  auto* injectors = frame_->ComboBoxRodzajWtr;
  ASSERT_GT(injectors->count(), 1);
  const QFontMetrics metrics(injectors->font());
  for (int i = 0; i < injectors->count(); ++i) {
    EXPECT_LT(metrics.horizontalAdvance(injectors->itemText(i)), injectors->view()->minimumWidth())
        << injectors->itemText(i).toStdString();
  }
  EXPECT_GE(injectors->view()->minimumWidth(), injectors->width());
}

TEST_F(Generation2, PicturesOfTheTabs) {
  for (int ppi : {96, 120}) {
    Show(ppi);
    frame_->PageControl1->SetActivePageIndex(1);
    params_test::SavePicture(frame_.get(), "params_tab_gas_generation2", ppi);
  }
}

}  // namespace

namespace {

// A generation-4 model given the optional settings of generation 7 (reducer
// pressure emptying, starts in failure mode, the camshaft signal), kept
// locally.
class OptionalSettings : public Generation4 {
 protected:
  void SetUp() override {
    rig_.Connect();
    emptying_ = std::make_unique<TVXPar_template1OffsetByteWithDisable>(nullptr, 1.6, 2.5, 0.1, 0);
    emptying_->SetDisabledValue(0);
    frequency_ = std::make_unique<TVXPar_template1ByteFunkcjaOdwroconaParam>(nullptr, 0.01, 100, 100, 0);
    camshaft_ = std::make_unique<TVXPar_template1ByteParam>(nullptr, 0, 1, 1);
    starts_ = std::make_unique<TVXPar_template1OffsetByteWithDisable>(nullptr, 0, 10, 1, 0);
    starts_->SetDisabledValue(0xFF);
    executed_ = std::make_unique<TVXPar_template1ByteParam>(nullptr, 0, 255, 1);
    Register(emptying_.get(), 1320);
    Register(frequency_.get(), 1330);
    Register(camshaft_.get(), 1333);
    Register(starts_.get(), 1355);
    Register(executed_.get(), 1356);
    emptying_->PutRawByte(0, 20);
    frequency_->PutReceivedByte(0, 10);
    starts_->PutRawByte(0, 3);
    executed_->PutReceivedByte(0, 1);
    Show(96);
    frame_->PageControl1->SetActivePage(frame_->TabZaawansowane);
  }

  void TearDown() override {
    Generation4::TearDown();
    for (TVirtualVexoInternalParam* param : registered_) rig_.model->GetBucket().DisableParam(param);
  }

  void Register(TVirtualVexoInternalParam* param, unsigned number) {
    rig_.model->GetBucket().RegisterParam(param, number, "Par_" + std::to_string(number));
    registered_.push_back(param);
  }

  std::unique_ptr<TVXPar_template1OffsetByteWithDisable> emptying_;
  std::unique_ptr<TVXPar_template1ByteFunkcjaOdwroconaParam> frequency_;
  std::unique_ptr<TVXPar_template1ByteParam> camshaft_;
  std::unique_ptr<TVXPar_template1OffsetByteWithDisable> starts_;
  std::unique_ptr<TVXPar_template1ByteParam> executed_;
  std::vector<TVirtualVexoInternalParam*> registered_;
};

TEST_F(OptionalSettings, PressureEmptyingIsSwitchedByItsBox) {
  ASSERT_TRUE(Shown("QZVexoGroupBox8"));
  ASSERT_TRUE(Shown("QZVexoGroupBox9"));
  auto* check = frame_->CheckBoxOproznianieCisnienia;
  auto* threshold = frame_->RXSpinEditOproznianieCisnienia_Prog;
  auto* frequency = frame_->RXSpinEditOproznianieCisnienia_Intensywnosc;
  EXPECT_TRUE(check->GetChecked());
  EXPECT_EQ(threshold->GetText(), "2,0");
  EXPECT_EQ(frequency->GetText(), "10,00");  // a rounding step other than 1: two decimals
  EXPECT_TRUE(threshold->GetEnabled());

  // Off with the mouse: the disabled value, the edits grey and unbound.
  ClickMark(check);
  EXPECT_FALSE(threshold->GetEnabled());
  EXPECT_FALSE(frequency->GetEnabled());
  rig_.RunUntilIdle();
  EXPECT_FALSE(emptying_->IsEnabled());
  EXPECT_EQ(emptying_->GetByteToSend(0), 0);
  EXPECT_EQ(threshold->GetVirtualVexoSource(), nullptr);
  EXPECT_FALSE(check->GetChecked());

  // On again: the last value it had.
  ClickMark(check);
  rig_.RunUntilIdle();
  EXPECT_TRUE(emptying_->IsEnabled());
  EXPECT_DOUBLE_EQ(emptying_->GetFirstValue(), 2.0);
  EXPECT_TRUE(threshold->GetEnabled());
  EXPECT_NE(threshold->GetVirtualVexoSource(), nullptr);
  EXPECT_EQ(threshold->GetText(), "2,0");
  for (int ppi : {96, 120}) {
    Show(ppi);
    frame_->PageControl1->SetActivePage(frame_->TabZaawansowane);
    params_test::SavePicture(frame_.get(), "params_tab_advanced_optional", ppi);
  }
}

TEST_F(OptionalSettings, TheCamshaftSignalChoosesBetweenCoilAndPulses) {
  auto* coil = frame_->Find<TQZVexoComboBox_2wer>("ComboBoxLiczbaCylNaCewke");
  auto* pulses = frame_->Find<TQZVexoRXSpinEdit>("RXSpinEditLiczbaImpulsowNaObrot");
  EXPECT_TRUE(coil->GetEnabled());
  EXPECT_FALSE(pulses->GetEnabled());
  rig_.Scalar(1333).SetFirstValue(1);
  rig_.RunUntilIdle();
  EXPECT_FALSE(coil->GetEnabled());
  EXPECT_TRUE(pulses->GetEnabled());
  EXPECT_FALSE(frame_->PanelLiczbaCylNaCewke->GetEnabled());
}

TEST_F(OptionalSettings, ClearingTheExecutedStartsAsksFirst) {
  EXPECT_TRUE(frame_->CheckBoxDopuszczalneUruchomieniaAwaryjne->GetChecked());
  EXPECT_EQ(frame_->RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetText(), "3");
  dialogs_.sink.QueueAnswer(mb::kIdNo);
  MouseClick(frame_->ButtonKasujWykonaneUruchAwaryjne);
  ASSERT_EQ(dialogs_.sink.boxes().size(), 1u);
  EXPECT_EQ(dialogs_.sink.last().flags & (mb::kButtonsMask | mb::kDefaultButtonMask), 0x104);
  EXPECT_NE(dialogs_.sink.last().text.find("executed starts in failure mode"), std::string::npos);
}

TEST_F(Generation2, TheButtonsOpenTheDialogsAndTheSettingsFiles) {
  TFormUstawienieLED led;
  TFormKorekcjeWtr corrections;
  frame_->SetDialogs(&led, &corrections);
  frame_->SetVirtualVexo(rig_.Shared());
  led.SetVirtualVexo(rig_.Shared());
  corrections.SetVirtualVexo(rig_.Shared());
  frame_->PageControl1->SetActivePage(frame_->TabUstSterownikaGazu);
  MouseClick(frame_->ButtonWskaznikPoziomuGazu);
  EXPECT_TRUE(led.isVisible());
  MouseClick(frame_->ButtonKorekcjeWtr);
  EXPECT_TRUE(corrections.isVisible());

  std::vector<std::string> log;
  {
    testing_support::RecordingBrandController brand(&log);
    SetKontrolerAplikacjiMarki(&brand);
    MouseClick(frame_->ButtonOdczytUstawien[0]);
    MouseClick(frame_->ButtonZapisUstawien[2]);
    SetKontrolerAplikacjiMarki(nullptr);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"OpenSettingsFile", "SaveSettingsFileAs"}));
  led.Close();
  led.SetVirtualVexo(nullptr);
  corrections.SetVirtualVexo(nullptr);
  frame_->SetDialogs(nullptr, nullptr);
  frame_->SetVirtualVexo(rig_.Shared());
}

}  // namespace

namespace {

// A generation-4 model given the injector-characteristic bytes of later
// generations: only the logic of generation 8 and later tells which
// characteristics the controller holds, so no type is drawn green (the
// generation-8 and generation-9 controllers mark theirs: Generation8TabsTest).
TEST_F(Generation4, InjectorTypesAreNotMarkedBeforeGenerationEight) {
  TVXPar_template1ByteParam available(nullptr, 0, 255, 1);
  rig_.model->GetBucket().RegisterParam(&available, 2101, "Par_2101");
  available.PutReceivedByte(0, 0x02);  // type 1
  Show(96);
  auto* combo = frame_->ComboBoxRodzajWtr;
  ASSERT_GT(combo->GetItemCount(), 2);
  for (int i = 0; i < combo->GetItemCount(); ++i) {
    TQZVexoComboBoxValue* item = combo->GetValueItem(i);
    EXPECT_NE(item->font.GetColor(), vcl::clGreen) << item->text.toStdString();
  }
  EXPECT_FALSE(GuiFrameParametry()->IsUnknownInjectorType());
  frame_->SetVirtualVexo(nullptr);
  rig_.model->GetBucket().DisableParam(&available);
}

}  // namespace

namespace {

// A controller type with the lambda-type setting but only one type to
// choose (controller model 8, the VEXO-9 eco): the list is locked.
class SingleLambdaType : public Generation2 {
 protected:
  SingleLambdaType() {
    controller_.SetImageByte(9, 8);
    controller_.SetImageByte(21, 8);
  }
};

TEST_F(SingleLambdaType, TheLambdaListIsLocked) {
  ASSERT_TRUE(rig_.model->ParamExists(120));
  EXPECT_EQ(frame_->ComboBoxLambdaType->GetItemCount(), 1);
  EXPECT_FALSE(frame_->ComboBoxLambdaType->GetEnabled());
}

}  // namespace

namespace {

// A generation-4 model given every setting the tabs can show that it lacks
// (those of later generations, kept locally): every optional row is shown
// at once, the most the tabs ever hold.
class EveryRow : public Generation4 {
 protected:
  void SetUp() override {
    rig_.Connect();
    const auto with_disable = [this](unsigned number, double min, double max, double resolution, double disabled) {
      auto param = std::make_unique<TVXPar_template1OffsetByteWithDisable>(nullptr, min, max, resolution, 0);
      param->SetDisabledValue(disabled);
      param->PutRawByte(0, 20);
      Register(std::move(param), number);
    };
    with_disable(1320, 1.6, 2.5, 0.1, 0);
    with_disable(1355, 0, 10, 1, 0xFF);
    with_disable(2200, 0, 25, 0.1, 0);
    auto threshold = std::make_unique<TVXPar_template1ByteZnakWithDisable>(nullptr, -40, 120, 1);
    threshold->SetDisabledValue(0x80);
    threshold->PutRawByte(0, 40);
    Register(std::move(threshold), 2201);
    for (unsigned number : {121u, 164u, 171u, 177u,  120u,  170u,  223u,  224u,  700u,  702u,  710u,
                            715u, 900u, 901u, 1326u, 1330u, 1333u, 1334u, 1356u, 1400u, 2202u, 2205u}) {
      Register(std::make_unique<TVXPar_template1ByteParam>(nullptr, 0, 255, 1), number);
    }
  }

  void TearDown() override {
    Generation4::TearDown();
    for (const auto& param : registered_) rig_.model->GetBucket().DisableParam(param.get());
  }

  void Register(std::unique_ptr<TVirtualVexoInternalParam> param, unsigned number) {
    if (rig_.model->ParamExists(number)) return;
    rig_.model->GetBucket().RegisterParam(param.get(), number, "Par_" + std::to_string(number));
    registered_.push_back(std::move(param));
  }

  std::vector<std::unique_ptr<TVirtualVexoInternalParam>> registered_;
};

// At its smallest, on a screen of 96 or 120 pixels per inch, in English and
// in Polish, with every row shown: every caption is whole (wrapped where it
// needs more lines) and every row, group and control lies inside the page.
TEST_F(EveryRow, EveryRowFitsTheSmallestFrameInEveryLanguage) {
  for (const auto& [file, suffix] :
       {std::pair{params_test::EnglishFile(), "_en"}, {params_test::PolishFile(), "_pl"}}) {
    for (int ppi : {96, 120}) {
      Show(ppi, file);
      const vexo::params::DesignScale scale(ppi);
      ASSERT_EQ(frame_->width(), scale(TFrameTabParametry::kMinWidth));
      ASSERT_EQ(frame_->height(), scale(TFrameTabParametry::kMinHeight));
      for (const char* row : {"QZVexoPanel19", "PanelLiczbaImpulsowNaObrot", "QZVexoPanel6", "PanelCieplyStart",
                              "PanelMaxObciazenieNaGazie", "PanelPressureSensor", "PanelObcinanieDotryskow",
                              "PanelZubozanie_MaxObroty", "PanelWylaczajElektrozawor", "PanelEmulacjaSondyLambda"}) {
        EXPECT_FALSE(frame_->Find<QWidget>(row)->isHidden()) << row;
      }
      const char* names[] = {"params_tab_car_all_rows", "params_tab_gas_all_rows", "params_tab_advanced_all_rows"};
      for (int page = 0; page < 3; ++page) {
        frame_->PageControl1->SetActivePageIndex(page);
        QApplication::processEvents();
        const std::vector<std::string> problems = layout_test::FitProblems(frame_.get());
        EXPECT_TRUE(problems.empty()) << names[page] << suffix << " at " << ppi << " ppi:\n"
                                      << ::testing::PrintToString(problems);
        params_test::SavePicture(frame_.get(), std::string(names[page]) + suffix, ppi);
      }
      // Whatever the installer chooses shows whole; only the gas injector
      // list holds names longer than a row (its list opens wider).
      for (auto* combo : frame_->findChildren<TQZVexoComboBox_2wer*>()) {
        if (combo == frame_->ComboBoxRodzajWtr) continue;
        EXPECT_THAT(layout_test::ItemsCut(combo), ::testing::IsEmpty()) << ppi << suffix;
      }
    }
  }
}

// Wider than its smallest, the frame's right-hand columns take the room and
// their captions need fewer lines.
TEST_F(EveryRow, TheRightHandColumnsGrowWithTheFrame) {
  Show(96, params_test::PolishFile());
  frame_->PageControl1->SetActivePage(frame_->TabUstSterownikaGazu);
  auto* heating = frame_->PanelPodgrzewanieWtr;
  const int narrow_column = frame_->Find<QWidget>("ColumnGaz2")->width();
  const int narrow_height = heating->GetHeight();
  frame_->resize(800, 560);
  QApplication::processEvents();
  EXPECT_EQ(frame_->Find<QWidget>("ColumnGaz2")->width(), narrow_column + 800 - TFrameTabParametry::kMinWidth);
  EXPECT_LT(heating->GetHeight(), narrow_height);
  EXPECT_TRUE(layout_test::FitProblems(frame_.get()).empty());
  params_test::SavePicture(frame_.get(), "params_tab_gas_wide_pl", 96);
}

}  // namespace
