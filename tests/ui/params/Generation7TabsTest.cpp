// The parameter tabs against a generation-7 model fed by the emulated
// generation-7 controller on a pseudo-terminal: the rows of reducer
// pressure emptying, starts in failure mode, the camshaft signal and the
// Wankel engine show the controller's values, each change reaches the
// controller and reads back, the clear button resets the counter of starts
// in failure mode, the rows follow the controller type, the lambda and
// injector lists, and the tabs' pictures.
//
// The controller answers in real time, so only outcomes are asserted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdint>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "LayoutChecks.h"
#include "ScreenRig.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/Vexo7Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/params/GuiFrameParametry.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/PageControl.h"

namespace {

using params_test::ClickMark;
using testing_support::KeyClick;
using testing_support::MouseClick;
namespace mb = vexo::message_box;

// Where the emulated generation-7 controller keeps the new settings.
constexpr std::size_t kFlagsByte = 1393;                 // 0x02 Wankel engine (1326), 0x04 camshaft (1333)
constexpr std::size_t kEmptyingPressureByte = 1395;      // 1320: raw x 0.01 + 1.5 bar, 0 off
constexpr std::size_t kEmptyingIntensityByte = 1398;     // 1330: 100 / raw per second
constexpr std::size_t kPulsesPerRevolutionByte = 1399;   // 1334
constexpr std::size_t kAllowedFailureStartsByte = 1404;  // 1355: 0 off
constexpr std::uint8_t kWankel = 0x02;
constexpr std::uint8_t kCamshaft = 0x04;
// The commands that write them.
constexpr std::uint8_t kWriteEmptyingPressure = 0x61;
constexpr std::uint8_t kWriteWankel = 0x63;
constexpr std::uint8_t kWriteEmptyingIntensity = 0x65;
constexpr std::uint8_t kWriteCamshaft = 0x66;
constexpr std::uint8_t kWritePulsesPerRevolution = 0x67;
// Sub-byte 0 writes the allowed count, sub-byte 1 also clears the executed
// count.
constexpr std::uint8_t kWriteFailureStarts = 0x6A;
constexpr std::uint8_t kReadFailureStarts = 0x6B;

// A VEXO-725 premium (type 6) of firmware 7.5 that allows three starts in
// failure mode and has made one, empties the reducer above 2.0 bar at 5
// pulses a second, runs a Wankel engine and takes the engine speed from the
// ignition (four camshaft pulses a revolution set).
class Generation7Tabs : public params_test::FrameFixture<TVexo_v7, emulator::Vexo7Controller> {
 protected:
  Generation7Tabs() {
    controller_.SetImageByte(kEmptyingPressureByte, 50);
    controller_.SetImageByte(kEmptyingIntensityByte, 20);
    controller_.SetImageByte(kAllowedFailureStartsByte, 3);
    controller_.SetImageByte(kPulsesPerRevolutionByte, 4);
    controller_.SetImageByte(kFlagsByte, kWankel);
    controller_.SetFailureStarts(1);
  }

  TQZVexoRXSpinEdit* Spin(const char* name) { return Find<TQZVexoRXSpinEdit>(name); }
  TQZVexoCheckBox* Check(const char* name) { return Find<TQZVexoCheckBox>(name); }
  QString Executed() { return Find<TQZVexoLabelValue>("QZVexoLabelValue1")->GetCaption(); }
};

TEST_F(Generation7Tabs, TheNewRowsShowTheControllersValues) {
  frame_->PageControl1->SetActivePage(frame_->TabZaawansowane);
  ASSERT_TRUE(Shown("QZVexoGroupBox9"));
  ASSERT_TRUE(Shown("QZVexoGroupBox8"));
  EXPECT_EQ(Find<TQZVexoLabel>("QZVexoPanel1_Label")->GetCaption(), "Allowed number");
  EXPECT_TRUE(frame_->CheckBoxDopuszczalneUruchomieniaAwaryjne->GetChecked());
  EXPECT_EQ(frame_->RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetText(), "3");
  EXPECT_TRUE(frame_->RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetEnabled());
  EXPECT_EQ(Executed(), "1");
  EXPECT_TRUE(frame_->CheckBoxOproznianieCisnienia->GetChecked());
  EXPECT_EQ(frame_->RXSpinEditOproznianieCisnienia_Prog->GetText(), "2,0");  // 50 x 0.01 + 1.5
  // 100 / 20; the pulse frequency has a rounding step of 0.01: two decimals.
  EXPECT_EQ(frame_->RXSpinEditOproznianieCisnienia_Intensywnosc->GetText(), "5,00");

  frame_->PageControl1->SetActivePage(frame_->TabParametrySamochodu);
  ASSERT_TRUE(Shown("QZVexoPanel19"));
  ASSERT_TRUE(Shown("PanelLiczbaImpulsowNaObrot"));
  ASSERT_TRUE(Shown("QZVexoPanel6"));
  EXPECT_FALSE(Check("QZVexoCheckBox6")->GetChecked());
  EXPECT_EQ(Spin("RXSpinEditLiczbaImpulsowNaObrot")->GetText(), "4");
  EXPECT_TRUE(Check("QZVexoCheckBox5")->GetChecked());
  // The engine speed from the ignition: the coil row is used, the pulses
  // row greyed.
  EXPECT_TRUE(Find<TQZVexoComboBox_2wer>("ComboBoxLiczbaCylNaCewke")->GetEnabled());
  EXPECT_FALSE(Spin("RXSpinEditLiczbaImpulsowNaObrot")->GetEnabled());
}

// Each new row changed as the installer changes it: the bytes the
// controller receives, what it keeps, and what the tab shows after the
// whole image is read again.
TEST_F(Generation7Tabs, ChangesOfTheNewRowsReachTheControllerAndReadBack) {
  frame_->PageControl1->SetActivePage(frame_->TabZaawansowane);
  // The emptying threshold one step of 0.1 bar up: 2.1 bar is raw 60.
  KeyClick(frame_->RXSpinEditOproznianieCisnienia_Prog, Qt::Key_Up);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteEmptyingPressure), std::vector<std::string>{"3C"});
  EXPECT_EQ(controller_.GetImageByte(kEmptyingPressureByte), 60);

  // The pulse frequency one step up: the next raw byte down whose value
  // shows differently, 100 / 19 = 5.26.
  KeyClick(frame_->RXSpinEditOproznianieCisnienia_Intensywnosc, Qt::Key_Up);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteEmptyingIntensity), std::vector<std::string>{"13"});
  EXPECT_EQ(controller_.GetImageByte(kEmptyingIntensityByte), 19);

  // One start in failure mode more allowed.
  KeyClick(frame_->RXSpinEditDopuszczalneUruchomieniaAwaryjne, Qt::Key_Up);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteFailureStarts), std::vector<std::string>{"00 04"});
  EXPECT_EQ(controller_.GetImageByte(kAllowedFailureStartsByte), 4);

  // The engine speed from the camshaft, then five pulses a revolution.
  frame_->PageControl1->SetActivePage(frame_->TabParametrySamochodu);
  ClickMark(Check("QZVexoCheckBox6"));
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteCamshaft), std::vector<std::string>{"01"});
  EXPECT_EQ(controller_.GetImageByte(kFlagsByte) & kCamshaft, kCamshaft);
  EXPECT_FALSE(Find<TQZVexoComboBox_2wer>("ComboBoxLiczbaCylNaCewke")->GetEnabled());
  ASSERT_TRUE(Spin("RXSpinEditLiczbaImpulsowNaObrot")->GetEnabled());
  KeyClick(Spin("RXSpinEditLiczbaImpulsowNaObrot"), Qt::Key_Up);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWritePulsesPerRevolution), std::vector<std::string>{"05"});
  EXPECT_EQ(controller_.GetImageByte(kPulsesPerRevolutionByte), 5);

  // No Wankel engine.
  ClickMark(Check("QZVexoCheckBox5"));
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteWankel), std::vector<std::string>{"00"});
  EXPECT_EQ(controller_.GetImageByte(kFlagsByte) & kWankel, 0);

  rig_.ReadImageAgain();
  EXPECT_EQ(frame_->RXSpinEditOproznianieCisnienia_Prog->GetText(), "2,1");
  EXPECT_EQ(frame_->RXSpinEditOproznianieCisnienia_Intensywnosc->GetText(), "5,26");
  EXPECT_EQ(frame_->RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetText(), "4");
  EXPECT_TRUE(Check("QZVexoCheckBox6")->GetChecked());
  EXPECT_EQ(Spin("RXSpinEditLiczbaImpulsowNaObrot")->GetText(), "5");
  EXPECT_FALSE(Check("QZVexoCheckBox5")->GetChecked());
}

// The two optional settings switched off and on again by their boxes: the
// controller receives the byte meaning off, then the last value.
TEST_F(Generation7Tabs, TheOptionalSettingsAreSwitchedByTheirBoxes) {
  frame_->PageControl1->SetActivePage(frame_->TabZaawansowane);
  ClickMark(frame_->CheckBoxOproznianieCisnienia);
  EXPECT_FALSE(frame_->RXSpinEditOproznianieCisnienia_Prog->GetEnabled());
  EXPECT_FALSE(frame_->RXSpinEditOproznianieCisnienia_Intensywnosc->GetEnabled());
  ClickMark(frame_->CheckBoxDopuszczalneUruchomieniaAwaryjne);
  EXPECT_FALSE(frame_->RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetEnabled());
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteEmptyingPressure), std::vector<std::string>{"00"});
  EXPECT_EQ(rig_.Received(kWriteFailureStarts), std::vector<std::string>{"00 00"});
  EXPECT_EQ(controller_.GetImageByte(kEmptyingPressureByte), 0);
  EXPECT_EQ(controller_.GetImageByte(kAllowedFailureStartsByte), 0);

  // Read back as off.
  rig_.ReadImageAgain();
  EXPECT_FALSE(frame_->CheckBoxOproznianieCisnienia->GetChecked());
  EXPECT_FALSE(frame_->CheckBoxDopuszczalneUruchomieniaAwaryjne->GetChecked());
  EXPECT_FALSE(frame_->RXSpinEditOproznianieCisnienia_Prog->GetEnabled());
  EXPECT_FALSE(frame_->RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetEnabled());

  // On again: the values they had.
  ClickMark(frame_->CheckBoxOproznianieCisnienia);
  ClickMark(frame_->CheckBoxDopuszczalneUruchomieniaAwaryjne);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteEmptyingPressure), (std::vector<std::string>{"00", "32"}));
  EXPECT_EQ(rig_.Received(kWriteFailureStarts), (std::vector<std::string>{"00 00", "00 03"}));
  rig_.ReadImageAgain();
  EXPECT_TRUE(frame_->CheckBoxOproznianieCisnienia->GetChecked());
  EXPECT_EQ(frame_->RXSpinEditOproznianieCisnienia_Prog->GetText(), "2,0");
  EXPECT_TRUE(frame_->RXSpinEditOproznianieCisnienia_Prog->GetEnabled());
  EXPECT_TRUE(frame_->CheckBoxDopuszczalneUruchomieniaAwaryjne->GetChecked());
  EXPECT_EQ(frame_->RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetText(), "3");
}

// The clear button asks first; confirmed, it sends the reset with the
// allowed count, the executed count shows 0 and the controller's counter
// reads 0.
TEST_F(Generation7Tabs, TheClearButtonResetsTheExecutedStarts) {
  controller_.SetFailureStarts(2);
  rig_.model->GetPacket7(vexo::gen7::Packet::kReadFailureStarts)->Send();
  rig_.RunUntilIdle();
  frame_->PageControl1->SetActivePage(frame_->TabZaawansowane);
  ASSERT_EQ(Executed(), "2");

  // No: nothing goes out.
  dialogs_.sink.QueueAnswer(mb::kIdNo);
  MouseClick(frame_->ButtonKasujWykonaneUruchAwaryjne);
  rig_.RunUntilIdle();
  ASSERT_EQ(dialogs_.sink.boxes().size(), 1u);
  EXPECT_NE(dialogs_.sink.last().text.find("Clear the counter of executed starts in failure mode?"), std::string::npos);
  EXPECT_EQ(dialogs_.sink.last().flags & (mb::kButtonsMask | mb::kDefaultButtonMask), 0x104);
  EXPECT_TRUE(rig_.Received(kWriteFailureStarts).empty());
  EXPECT_EQ(Executed(), "2");

  // Yes: F0 6A 01 with the allowed count 3.
  dialogs_.sink.QueueAnswer(mb::kIdYes);
  MouseClick(frame_->ButtonKasujWykonaneUruchAwaryjne);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteFailureStarts), std::vector<std::string>{"01 03"});
  EXPECT_EQ(controller_.GetFailureStarts(), 0);
  EXPECT_EQ(controller_.GetImageByte(kAllowedFailureStartsByte), 3);
  EXPECT_EQ(Executed(), "0");

  // The counter read again from the controller: the 0 shown is the
  // controller's, not only the one the tool set when the reset went out.
  rig_.Scalar(1356).SetFirstValue(9);
  rig_.RunUntilIdle();
  ASSERT_EQ(Executed(), "9");
  rig_.model->GetPacket7(vexo::gen7::Packet::kReadFailureStarts)->Send();
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kReadFailureStarts), (std::vector<std::string>{"00", "00"}));
  EXPECT_EQ(Executed(), "0");
}

// The gas injector types of generation 7 are on the list; generation 7
// reports no injector characteristics, so no type is marked and a type off
// the list is not told apart.
TEST_F(Generation7Tabs, TheInjectorListHasTheGenerationSevenTypesUnmarked) {
  auto* injectors = frame_->ComboBoxRodzajWtr;
  std::vector<std::string> names;
  for (int i = 0; i < injectors->GetItemCount(); ++i) {
    TQZVexoComboBoxValue* item = injectors->GetValueItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->font.GetColor(), vcl::clGreen) << item->text.toStdString();
    if (item->value == 21 || item->value == 22) names.push_back(item->text.toStdString());
  }
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("REG-RAIL-SL (Fast REG)", "HANA 2000 RED"));
  EXPECT_FALSE(GuiFrameParametry()->IsUnknownInjectorType());
}

// The tabs' rows follow the controller type: reducer emptying and starts in
// failure mode on types 1 to 4 and 6, the camshaft signal on types 2 to 4
// and 6, the Wankel engine on types 2, 3 and 6; the VEXO-9 eco (type 5) has
// none of them.
TEST(Generation7TabsByType, TheRowsFollowTheControllerType) {
  struct Case {
    std::uint8_t model;
    std::uint8_t board;
    const char* name;
    bool emptying_and_failure_starts;
    bool camshaft;
    bool wankel;
  };
  const Case cases[] = {
      {2, 5, "type 1, VEXO-614", true, false, false},    {1, 9, "type 2, early VEXO-725", true, true, true},
      {3, 5, "type 3, VEXO-725 NDR4", true, true, true}, {5, 5, "type 4, VEXO-9 plus", true, true, false},
      {8, 5, "type 5, VEXO-9 eco", false, false, false}, {6, 5, "type 6, VEXO-725 premium", true, true, true},
  };
  params_test::LanguageKeys keys;
  params_test::ScriptedDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emulator::Vexo7Controller controller(params_test::ControllerOptions<emulator::Vexo7Controller>());
    controller.SetIdentity(c.model, c.board);
    controller.SetImageByte(kEmptyingPressureByte, 50);
    controller.SetImageByte(kAllowedFailureStartsByte, 3);
    params_test::ScreenRig<TVexo_v7, emulator::Vexo7Controller> rig(controller);
    rig.Connect();
    TFrameTabParametry frame;
    frame.SetVirtualVexo(rig.Shared());
    rig.screens = [&frame] { frame.Process(); };
    rig.RunUntilIdle();
    frame.show();
    QApplication::processEvents();
    const auto shown = [&frame](const char* name) {
      auto* control = frame.Find<QWidget>(name);
      return control && !control->isHidden();
    };
    EXPECT_EQ(shown("QZVexoGroupBox9"), c.emptying_and_failure_starts);
    EXPECT_EQ(shown("QZVexoGroupBox8"), c.emptying_and_failure_starts);
    EXPECT_EQ(shown("QZVexoPanel19"), c.camshaft);
    EXPECT_EQ(shown("PanelLiczbaImpulsowNaObrot"), c.camshaft);
    EXPECT_EQ(shown("QZVexoPanel6"), c.wankel);
    rig.screens = nullptr;
    frame.SetVirtualVexo(nullptr);
  }
}

// The lambda-probe list: three types to choose from, unless the controller
// emulates the probe (a VEXO-725 premium on board 1), which works with one
// type only and locks the list.
TEST(Generation7TabsByType, TheLambdaListIsLockedWhileTheProbeIsEmulated) {
  struct Case {
    std::uint8_t board;
    int types;
    bool enabled;
    bool emulation;
  };
  params_test::LanguageKeys keys;
  params_test::ScriptedDialogs dialogs;
  for (const Case& c : {Case{5, 3, true, false}, Case{1, 1, false, true}}) {
    SCOPED_TRACE("board " + std::to_string(c.board));
    emulator::Vexo7Controller controller(params_test::ControllerOptions<emulator::Vexo7Controller>());
    controller.SetIdentity(6, c.board);
    params_test::ScreenRig<TVexo_v7, emulator::Vexo7Controller> rig(controller);
    rig.Connect();
    TFrameTabParametry frame;
    frame.SetVirtualVexo(rig.Shared());
    rig.screens = [&frame] { frame.Process(); };
    rig.RunUntilIdle();
    EXPECT_FALSE(frame.PanelTypLambdy->isHidden());
    EXPECT_EQ(frame.ComboBoxLambdaType->GetItemCount(), c.types);
    EXPECT_EQ(frame.ComboBoxLambdaType->GetEnabled(), c.enabled);
    EXPECT_EQ(!frame.PanelEmulacjaSondyLambda->isHidden(), c.emulation);
    rig.screens = nullptr;
    frame.SetVirtualVexo(nullptr);
  }
}

// Pictures of the three tabs with a generation-7 controller (the advanced
// settings now have rows), at 96 and 120 pixels per inch, in English and in
// Polish; everything shows whole.
TEST_F(Generation7Tabs, PicturesOfTheTabs) {
  for (const auto& [file, suffix] : {std::pair{params_test::EnglishFile(), ""}, {params_test::PolishFile(), "_pl"}}) {
    for (int ppi : {96, 120}) {
      Show(ppi, file);
      rig_.RunUntilIdle();
      const char* names[] = {"params_tab_car_generation7", "params_tab_gas_generation7",
                             "params_tab_advanced_generation7"};
      for (int page = 0; page < 3; ++page) {
        frame_->PageControl1->SetActivePageIndex(page);
        QApplication::processEvents();
        const std::vector<std::string> problems = layout_test::FitProblems(frame_.get());
        EXPECT_TRUE(problems.empty()) << names[page] << suffix << " at " << ppi << " ppi:\n"
                                      << ::testing::PrintToString(problems);
        params_test::SavePicture(frame_.get(), std::string(names[page]) + suffix, ppi);
      }
    }
  }
}

}  // namespace
