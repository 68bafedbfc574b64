// The parameter tabs and the LED-thresholds dialog against generation-8 and
// generation-9 models fed by the emulated controllers of their generations
// on a pseudo-terminal: the rows of warm start, leaning on a cold engine and
// closing the gas valve while petrol is silent show the controller's
// values, each change reaches the controller and reads back, the rows
// follow the firmware and the controller type, the injector list marks the
// types whose characteristic the controller reports, the LED dialog's
// thresholds hide while the controller's level-sensor settings are read,
// and the tabs' pictures.
//
// The controller answers in real time, so only outcomes are asserted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "LayoutChecks.h"
#include "ScreenRig.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Tables.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/Fault.h"
#include "emulator/Vexo8Controller.h"
#include "emulator/Vexo9Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/params/FormUstawienieLED.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/params/GuiFrameParametry.h"
#include "ui/params/GuiUstawienieLED.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/MaskEdit.h"
#include "ui/vcl/PageControl.h"

namespace {

using params_test::ClickMark;
using testing_support::KeyClick;
namespace mb = vexo::message_box;
using Bytes = std::vector<std::uint8_t>;

// Where the emulated controllers of generations 8 and 9 keep the new
// settings.
constexpr std::size_t kInjectorTypeByte = 339 + 24;    // 112: the type code
constexpr std::size_t kLeaningTimeByte = 1401;         // 2200: raw x 0.2 ms, 0 off
constexpr std::size_t kLeaningTemperatureByte = 1402;  // 2201: degrees, 125 off
constexpr std::size_t kLeaningSpeedByte = 1403;        // 2202: raw x 100 rpm
constexpr std::size_t kOptionFlagsByte = 1566;
constexpr std::uint8_t kHotStart = 0x02;             // 1400
constexpr std::uint8_t kValveOffWhileSilent = 0x10;  // 2205
constexpr std::size_t kLedThresholdsByte = 339 + 4;  // 150 to 153: raw x 0.02 V
// The commands that write them.
constexpr std::uint8_t kWriteHotStart = 0x75;
constexpr std::uint8_t kWriteLeaning = 0x7B;
constexpr std::uint8_t kWriteValveOffWhileSilent = 0x7C;
constexpr std::uint8_t kReadLevelSensor = 0x6E;

// The injector types whose characteristic the controller reports: bit k of
// mask byte j stands for type 8 j + k. Types 1 (MATRIX), 19 (QZ-K27) and 30
// (HANA 2000 BLUE); on generation 9 also 33 (DYMCO), and every one of the
// characteristics 40 to 47, which no type of the list has.
const Bytes kMasks8 = {0x02, 0x00, 0x08, 0x40, 0x00};
const Bytes kMasks9 = {0x02, 0x00, 0x08, 0x40, 0x02, 0xFF, 0x00, 0x00};

void PrepareGeneration(emulator::Vexo8Controller& controller) {
  controller.SetImageByte(kLeaningTimeByte, 50);         // 10.0 ms
  controller.SetImageByte(kLeaningTemperatureByte, 40);  // 40 C
  controller.SetImageByte(kLeaningSpeedByte, 40);        // 4000 rpm
  controller.SetImageByte(kOptionFlagsByte, kValveOffWhileSilent);
  controller.SetImageByte(kInjectorTypeByte, 19);
  controller.SetInjectorCharacteristics(kMasks8);
}
void PrepareGeneration(emulator::Vexo9Controller& controller) {
  PrepareGeneration(static_cast<emulator::Vexo8Controller&>(controller));
  controller.SetInjectorCharacteristics9(kMasks9);
}

// A VEXO-725 NDR4 (type 3) of firmware 8.9 or 9.0 with leaning on a cold
// engine on (10.0 ms up to 40 C and 4000 rpm), no warm start, the gas valve
// closed while petrol is silent, QZ-K27 injectors.
template <class Model, class Controller>
class NewTabs : public params_test::FrameFixture<Model, Controller> {
 protected:
  NewTabs() { PrepareGeneration(this->controller_); }

  TQZVexoCheckBox* Check(const char* name) { return this->template Find<TQZVexoCheckBox>(name); }
  void Page(vcl::TabSheet* page) { this->frame_->PageControl1->SetActivePage(page); }
  std::set<int> GreenTypes() {
    std::set<int> green;
    auto* injectors = this->frame_->ComboBoxRodzajWtr;
    for (int i = 0; i < injectors->GetItemCount(); ++i) {
      TQZVexoComboBoxValue* item = injectors->GetValueItem(i);
      if (item && item->font.GetColor() == vcl::clGreen) green.insert(static_cast<int>(item->value));
    }
    return green;
  }

  void ExpectTheNewRows() {
    Page(this->frame_->TabUstSterownikaGazu);
    ASSERT_TRUE(this->Shown("PanelCieplyStart"));
    EXPECT_FALSE(Check("QZVexoCheckBox8")->GetChecked());

    Page(this->frame_->TabZaawansowane);
    ASSERT_TRUE(this->Shown("PanelZubozanie"));
    ASSERT_TRUE(this->Shown("PanelZubozanie_MaxObroty"));
    ASSERT_TRUE(this->Shown("PanelWylaczajElektrozawor"));
    EXPECT_TRUE(this->frame_->CheckBoxZubozanie->GetChecked());
    EXPECT_TRUE(this->frame_->CheckBoxZubozanie_ProgTempRed->GetChecked());
    EXPECT_TRUE(this->frame_->CheckBoxZubozanie_ProgTempRed->GetEnabled());
    EXPECT_EQ(this->frame_->RXSpinEditZubozanie_MaxCzasWtr->GetText(), "10,0");
    EXPECT_EQ(this->frame_->RXSpinEditZubozanie_ProgTempRed->GetText(), "40");
    EXPECT_EQ(this->frame_->RXSpinEditZubozanie_MaxObroty->GetText(), "4000");
    for (TQZVexoRXSpinEdit* edit :
         {this->frame_->RXSpinEditZubozanie_MaxCzasWtr, this->frame_->RXSpinEditZubozanie_ProgTempRed,
          this->frame_->RXSpinEditZubozanie_MaxObroty}) {
      EXPECT_TRUE(edit->GetEnabled()) << edit->objectName().toStdString();
    }
    EXPECT_TRUE(Check("QZVexoCheckBox9")->GetChecked());
  }

  // Each new row changed as the installer changes it: the bytes the
  // controller receives, what it keeps, and what the tab shows after the
  // whole image is read again. The limit request carries time, temperature
  // and engine speed (firmware 8.7 and later).
  void ChangeTheNewRows() {
    auto& rig = this->rig_;
    auto& controller = this->controller_;
    Page(this->frame_->TabUstSterownikaGazu);
    ClickMark(Check("QZVexoCheckBox8"));
    rig.RunUntilIdle();
    EXPECT_EQ(rig.Received(kWriteHotStart), std::vector<std::string>{"01"});
    EXPECT_EQ(controller.GetImageByte(kOptionFlagsByte) & kHotStart, kHotStart);

    Page(this->frame_->TabZaawansowane);
    // 10.0 ms one step of 0.2 ms up: raw 51.
    KeyClick(this->frame_->RXSpinEditZubozanie_MaxCzasWtr, Qt::Key_Up);
    rig.RunUntilIdle();
    // 40 C one degree up.
    KeyClick(this->frame_->RXSpinEditZubozanie_ProgTempRed, Qt::Key_Up);
    rig.RunUntilIdle();
    // 4000 rpm one step of 100 rpm up.
    KeyClick(this->frame_->RXSpinEditZubozanie_MaxObroty, Qt::Key_Up);
    rig.RunUntilIdle();
    EXPECT_EQ(rig.Received(kWriteLeaning), (std::vector<std::string>{"33 28 28", "33 29 28", "33 29 29"}));
    EXPECT_EQ(controller.GetImageByte(kLeaningTimeByte), 0x33);
    EXPECT_EQ(controller.GetImageByte(kLeaningTemperatureByte), 0x29);
    EXPECT_EQ(controller.GetImageByte(kLeaningSpeedByte), 0x29);

    ClickMark(Check("QZVexoCheckBox9"));
    rig.RunUntilIdle();
    EXPECT_EQ(rig.Received(kWriteValveOffWhileSilent), std::vector<std::string>{"00"});
    EXPECT_EQ(controller.GetImageByte(kOptionFlagsByte) & kValveOffWhileSilent, 0);

    rig.ReadImageAgain();
    EXPECT_TRUE(Check("QZVexoCheckBox8")->GetChecked());
    EXPECT_EQ(this->frame_->RXSpinEditZubozanie_MaxCzasWtr->GetText(), "10,2");
    EXPECT_EQ(this->frame_->RXSpinEditZubozanie_ProgTempRed->GetText(), "41");
    EXPECT_EQ(this->frame_->RXSpinEditZubozanie_MaxObroty->GetText(), "4100");
    EXPECT_FALSE(Check("QZVexoCheckBox9")->GetChecked());
  }

  // The injector list marks in green the types whose characteristic the
  // controller reported to the query after the memory image; a later answer
  // that reports one more marks it too.
  void MarkTheReportedTypes(const std::set<int>& reported, const Bytes& more, int added) {
    EXPECT_EQ(GreenTypes(), reported);
    EXPECT_FALSE(GuiFrameParametry()->IsUnknownInjectorType());
    TQZVexoComboBoxValue* chosen =
        this->frame_->ComboBoxRodzajWtr->GetValueItem(this->frame_->ComboBoxRodzajWtr->GetItemIndex());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text, "QZ-K27");

    if constexpr (std::is_same_v<Controller, emulator::Vexo9Controller>) {
      this->controller_.SetInjectorCharacteristics9(more);
    } else {
      this->controller_.SetInjectorCharacteristics(more);
    }
    this->rig_.model->GetPacket8(vexo::gen8::Packet::kReadInjectorCharacteristics)->Send();
    this->rig_.RunUntilIdle();
    std::set<int> now = reported;
    now.insert(added);
    EXPECT_EQ(GreenTypes(), now);
  }

  // Pictures of the three tabs with generation-8 and generation-9
  // controllers (every row of their generation shown), at 96 and 120 pixels
  // per inch, in English and in Polish; everything shows whole.
  void TakePictures(const std::string& generation) {
    for (const auto& [file, suffix] : {std::pair{params_test::EnglishFile(), ""}, {params_test::PolishFile(), "_pl"}}) {
      for (int ppi : {96, 120}) {
        this->Show(ppi, file);
        this->rig_.RunUntilIdle();
        const std::string names[] = {"params_tab_car_" + generation, "params_tab_gas_" + generation,
                                     "params_tab_advanced_" + generation};
        for (int page = 0; page < 3; ++page) {
          this->frame_->PageControl1->SetActivePageIndex(page);
          QApplication::processEvents();
          const std::vector<std::string> problems = layout_test::FitProblems(this->frame_.get());
          EXPECT_TRUE(problems.empty()) << names[page] << suffix << " at " << ppi << " ppi:\n"
                                        << ::testing::PrintToString(problems);
          params_test::SavePicture(this->frame_.get(), names[page] + suffix, ppi);
        }
      }
    }
  }
};

using Generation8Tabs = NewTabs<TVexo_v8, emulator::Vexo8Controller>;
using Generation9Tabs = NewTabs<TVexo_v9, emulator::Vexo9Controller>;

TEST_F(Generation8Tabs, TheNewRowsShowTheControllersValues) {
  ExpectTheNewRows();
}
TEST_F(Generation9Tabs, TheNewRowsShowTheControllersValues) {
  ExpectTheNewRows();
}

TEST_F(Generation8Tabs, ChangesOfTheNewRowsReachTheControllerAndReadBack) {
  ChangeTheNewRows();
}
TEST_F(Generation9Tabs, ChangesOfTheNewRowsReachTheControllerAndReadBack) {
  ChangeTheNewRows();
}

// Leaning switched off and on by its box, and its temperature threshold
// off by its own box: the controller receives the bytes meaning off, then
// the last values; a threshold that is off shows "---" and warns that the
// leaning never ends.
TEST_F(Generation9Tabs, TheLeaningIsSwitchedByItsBoxes) {
  Page(frame_->TabZaawansowane);
  ClickMark(frame_->CheckBoxZubozanie);
  EXPECT_FALSE(frame_->RXSpinEditZubozanie_MaxCzasWtr->GetEnabled());
  EXPECT_FALSE(frame_->RXSpinEditZubozanie_MaxObroty->GetEnabled());
  EXPECT_FALSE(frame_->CheckBoxZubozanie_ProgTempRed->GetEnabled());
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteLeaning), std::vector<std::string>{"00 28 28"});
  EXPECT_EQ(controller_.GetImageByte(kLeaningTimeByte), 0);
  rig_.ReadImageAgain();
  EXPECT_FALSE(frame_->CheckBoxZubozanie->GetChecked());
  EXPECT_FALSE(frame_->RXSpinEditZubozanie_MaxCzasWtr->GetEnabled());
  EXPECT_FALSE(frame_->RXSpinEditZubozanie_ProgTempRed->GetEnabled());
  EXPECT_FALSE(frame_->RXSpinEditZubozanie_MaxObroty->GetEnabled());
  EXPECT_TRUE(dialogs_.sink.boxes().empty());

  // On again with the value it had.
  ClickMark(frame_->CheckBoxZubozanie);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteLeaning), (std::vector<std::string>{"00 28 28", "32 28 28"}));
  rig_.ReadImageAgain();
  EXPECT_TRUE(frame_->CheckBoxZubozanie->GetChecked());
  EXPECT_EQ(frame_->RXSpinEditZubozanie_MaxCzasWtr->GetText(), "10,0");
  EXPECT_TRUE(frame_->RXSpinEditZubozanie_MaxCzasWtr->GetEnabled());

  // The threshold off: raw 125, "---" and the warning.
  dialogs_.sink.QueueAnswer(mb::kIdOk);
  ClickMark(frame_->CheckBoxZubozanie_ProgTempRed);
  ASSERT_EQ(dialogs_.sink.boxes().size(), 1u);
  EXPECT_NE(dialogs_.sink.last().text.find("reducer temperature threshold is off"), std::string::npos);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteLeaning), (std::vector<std::string>{"00 28 28", "32 28 28", "32 7D 28"}));
  EXPECT_EQ(controller_.GetImageByte(kLeaningTemperatureByte), 125);
  rig_.ReadImageAgain();
  EXPECT_FALSE(frame_->CheckBoxZubozanie_ProgTempRed->GetChecked());
  EXPECT_FALSE(frame_->RXSpinEditZubozanie_ProgTempRed->GetEnabled());
  EXPECT_EQ(frame_->RXSpinEditZubozanie_ProgTempRed->GetText(), "---");
}

TEST_F(Generation8Tabs, TheInjectorListMarksTheTypesTheControllerHolds) {
  // Type 3 (QZ DELMO 01 (3 Ohm)) too.
  MarkTheReportedTypes({1, 19, 30}, {0x0A, 0x00, 0x08, 0x40, 0x00}, 3);
}
TEST_F(Generation9Tabs, TheInjectorListMarksTheTypesTheControllerHolds) {
  // Type 34 (HANA 2000 BLACK) too.
  MarkTheReportedTypes({1, 19, 30, 33}, {0x02, 0x00, 0x08, 0x40, 0x06, 0xFF, 0x00, 0x00}, 34);
}

// A type code the list of generation 9 does not have decodes as -1: the
// list's first entry is selected and the unknown type is told.
TEST_F(Generation9Tabs, AnInjectorTypeOffTheListIsToldUnknown) {
  controller_.SetImageByte(kInjectorTypeByte, 40);
  rig_.ReadImageAgain();
  EXPECT_EQ(rig_.Scalar(112).GetFirstValue(), -1.0);
  EXPECT_TRUE(GuiFrameParametry()->IsUnknownInjectorType());
  EXPECT_EQ(frame_->ComboBoxRodzajWtr->GetItemIndex(), 0);
}

// The rows follow the firmware and the controller type: leaning from
// firmware 8.6 (its engine-speed limit from 8.7), the valve from 8.9 with
// the 3-D adaptation (types 2, 3 and 7); warm start always.
TEST(Generation8TabsByFirmware, TheRowsFollowFirmwareAndType) {
  struct Case {
    std::uint8_t minor;
    std::uint8_t model;
    const char* name;
    bool leaning;
    bool speed;
    bool valve;
    const char* limit_request;  // after the time one step up
  };
  const Case cases[] = {
      {5, 3, "8.5, type 3", false, false, false, ""},       {6, 3, "8.6, type 3", true, false, false, "33 28"},
      {7, 3, "8.7, type 3", true, true, false, "33 28 28"}, {9, 3, "8.9, type 3", true, true, true, "33 28 28"},
      {9, 5, "8.9, type 4", true, true, false, "33 28 28"},
  };
  params_test::LanguageKeys keys;
  params_test::ScriptedDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emulator::Vexo2ControllerOptions options;
    options.firmware_major = 8;
    options.firmware_minor = c.minor;
    emulator::Vexo8Controller controller(options);
    controller.SetImageByte(9, c.model);
    controller.SetImageByte(21, c.model);
    PrepareGeneration(controller);
    params_test::ScreenRig<TVexo_v8, emulator::Vexo8Controller> rig(controller);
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
    EXPECT_TRUE(shown("PanelCieplyStart"));
    EXPECT_EQ(shown("PanelZubozanie"), c.leaning);
    EXPECT_EQ(shown("PanelZubozanie_MaxObroty"), c.speed);
    EXPECT_EQ(shown("PanelWylaczajElektrozawor"), c.valve);
    if (c.leaning) {
      frame.PageControl1->SetActivePage(frame.TabZaawansowane);
      KeyClick(frame.RXSpinEditZubozanie_MaxCzasWtr, Qt::Key_Up);
      rig.RunUntilIdle();
      EXPECT_EQ(rig.Received(kWriteLeaning), std::vector<std::string>{c.limit_request});
    }
    rig.screens = nullptr;
    frame.SetVirtualVexo(nullptr);
  }
}

// The LED thresholds dialog on a generation-8 or later model: from the
// moment the logic sends its read of the level-sensor settings until that
// read is done or has failed the four threshold edits are hidden; they show
// again on the next refresh, with the values read.
template <class Model, class Controller>
class NewLedDialog : public ::testing::Test {
 protected:
  NewLedDialog() {
    params_test::PrepareController(controller_);
    PrepareGeneration(controller_);
  }
  void SetUp() override {
    rig_.Connect();
    form_ = std::make_unique<TFormUstawienieLED>(nullptr, vexo::params::DesignScale(96));
    form_->SetLanguageFileName(params_test::EnglishFile());
    form_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { form_->Process(); };
    rig_.model->InitializeParams();
    form_->Process();
    TVXTransmissionCombinedPacket_v2& read = *rig_.model->GetPacket7(vexo::gen7::Packet::kReadLevelSensor);
    read.OnSent.AddEvent(this, &NewLedDialog::OnReadSent);
    read.OnDone.AddEvent(this, &NewLedDialog::OnReadEnded);
    read.OnFailed.AddEvent(this, &NewLedDialog::OnReadEnded);
  }
  void TearDown() override {
    TVXTransmissionCombinedPacket_v2& read = *rig_.model->GetPacket7(vexo::gen7::Packet::kReadLevelSensor);
    read.OnSent.RemoveEvent(this, &NewLedDialog::OnReadSent);
    read.OnDone.RemoveEvent(this, &NewLedDialog::OnReadEnded);
    read.OnFailed.RemoveEvent(this, &NewLedDialog::OnReadEnded);
    form_->SetVirtualVexo(nullptr);
    rig_.screens = nullptr;
  }

  // The edits shown, by the dialog's own handlers that ran before these.
  int EditsShown() const {
    int shown = 0;
    for (vcl::MaskEdit* edit : form_->MaskEdit) shown += edit->isVisibleTo(form_.get()) ? 1 : 0;
    return shown;
  }
  void OnReadSent() { shown_when_sent_.push_back(EditsShown()); }
  void OnReadEnded() { shown_when_ended_.push_back(EditsShown()); }

  void ExpectHiddenWhileRead() {
    // The controller's thresholds changed behind the tool's back: 1.20,
    // 2.40, 3.00 and 4.00 V.
    for (std::size_t i = 0; i < 4; ++i) {
      controller_.SetImageByte(kLedThresholdsByte + i, static_cast<std::uint8_t>(Bytes{60, 120, 150, 200}[i]));
    }
    // Shown, the dialog asks for fast reading, on which the logic reads the
    // level-sensor settings.
    GuiUstawienieLED()->ShowWindow();
    rig_.RunUntilIdle();
    // (The fast reading's value set and its write each ask for a read.)
    ASSERT_FALSE(rig_.Received(kReadLevelSensor).empty());
    EXPECT_THAT(rig_.Received(kReadLevelSensor), ::testing::Each(std::string("00")));
    ASSERT_FALSE(shown_when_sent_.empty());
    EXPECT_THAT(shown_when_sent_, ::testing::Each(0));
    EXPECT_EQ(shown_when_ended_.size(), shown_when_sent_.size());
    EXPECT_THAT(shown_when_ended_, ::testing::Each(0));
    EXPECT_EQ(EditsShown(), 4);
    const char* expected[] = {"1,20", "2,40", "3,00", "4,00"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form_->MaskEdit[i]->GetEditText(), expected[i]) << i;
  }

  void ExpectShownAgainAfterAFailedRead() {
    // Every answer spoilt: the read fails after its attempts.
    controller_.SetFault(emulator::Fault::WrongChecksum().ForCommand(kReadLevelSensor));
    rig_.model->GetPacket7(vexo::gen7::Packet::kReadLevelSensor)->Send();
    rig_.RunUntilIdle();
    controller_.ClearFault();
    EXPECT_GE(rig_.Received(kReadLevelSensor).size(), 2u);
    ASSERT_FALSE(shown_when_sent_.empty());
    EXPECT_THAT(shown_when_sent_, ::testing::Each(0));
    EXPECT_EQ(shown_when_ended_, std::vector<int>{0});
    EXPECT_EQ(EditsShown(), 4);
  }

  params_test::EnglishKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  Controller controller_{params_test::ControllerOptions<Controller>()};
  params_test::ScreenRig<Model, Controller> rig_{controller_};
  std::unique_ptr<TFormUstawienieLED> form_;
  std::vector<int> shown_when_sent_;
  std::vector<int> shown_when_ended_;
};

using Generation8LedDialog = NewLedDialog<TVexo_v8, emulator::Vexo8Controller>;
using Generation9LedDialog = NewLedDialog<TVexo_v9, emulator::Vexo9Controller>;

TEST_F(Generation8LedDialog, TheThresholdsHideWhileTheControllerIsRead) {
  ExpectHiddenWhileRead();
}
TEST_F(Generation9LedDialog, TheThresholdsHideWhileTheControllerIsRead) {
  ExpectHiddenWhileRead();
}
TEST_F(Generation8LedDialog, AFailedReadShowsThemAgain) {
  ExpectShownAgainAfterAFailedRead();
}

TEST_F(Generation8Tabs, PicturesOfTheTabs) {
  TakePictures("generation8");
}
TEST_F(Generation9Tabs, PicturesOfTheTabs) {
  TakePictures("generation9");
}

}  // namespace
