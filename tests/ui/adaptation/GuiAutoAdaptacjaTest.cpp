// The auto-adaptation controller in the real window against the emulated
// controllers: binding of generations 2, 4, 7 and 8 (window, radios, groups,
// rows), the switch-on threshold row with 730 and its stand-in 731 (also
// generation 5 from firmware 5.4), the mode shown, the on/off box and the
// mode radios writing the two switches (the bytes of command 77 checked),
// enabling by the OBD link, playback of a recording, and the window's
// settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "app/IniFile.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "support/qt/WidgetDriver.h"
#include "ui/adaptation/AdaptationRig.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/adaptation/RealWindow.h"
#include "ui/charts/Series.h"
#include "ui/oscilloscope/OpiekunWykresu.h"
#include "ui/vcl/Screen.h"

namespace adaptation_test {
namespace {

using Gen4Rig = AdaptationRig<RealWindow, TVexo_v4, emulator::Vexo4Controller>;
using Gen5Rig = AdaptationRig<RealWindow, TVexo_v5, emulator::Vexo5Controller>;
using Gen7Rig = AdaptationRig<RealWindow, TVexo_v7, emulator::Vexo7Controller>;
using Gen8Rig = AdaptationRig<RealWindow, TVexo_v8, emulator::Vexo8Controller>;
using ObdLink = emulator::Vexo7Controller::ObdLink;

// Command 77 carries [0, 0, 0, 0, 0, assistant (inverted), 1232, 720] in
// its first byte.
constexpr std::uint8_t kCmdAdaptationSwitches = 77;
// Command 85 writes the OBD adaptation's switch-on threshold (730).
constexpr std::uint8_t kCmdSwitchOnThreshold = 85;
// The live frame's byte 69, bit 0: OBD active (680), up to generation 6.
constexpr std::size_t kGen5ObdStateByte = 69;
constexpr std::uint8_t kGen5ObdActiveBit = 0x01;

template <class Model>
boost::shared_ptr<Model> PortlessModel() {
  boost::shared_ptr<Model> model(new Model(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
  model->Initialize(nullptr);
  return model;
}

// The first byte of command 77 for the given switches and assistant.
std::string SwitchByte(bool obd, bool ndr4, bool assistant_on) {
  const int byte = (obd ? 0x01 : 0) | (ndr4 ? 0x02 : 0) | (assistant_on ? 0 : 0x04);
  return testing_support::Hex({static_cast<std::uint8_t>(byte)});
}

// The switch byte of each command-77 request received.
template <class Rig>
std::vector<std::string> SwitchWrites(const Rig& rig) {
  std::vector<std::string> bytes;
  for (const std::string& payload : rig.Received(kCmdAdaptationSwitches)) bytes.push_back(payload.substr(0, 2));
  return bytes;
}

TEST(Binding, GenerationTwoClosesTheWindowAndDisablesBothModes) {
  testing_support::ScopedManualClock clock{1000};
  testing_support::ManualTimerScheduler timers{clock};
  params_test::LanguageKeys keys(params_test::EnglishFile());
  RealWindow window(vexo::params::DesignScale(96));
  window.show();
  window.SetVirtualVexo(PortlessModel<TVexo_v2>());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.RadioButtonAdaptacjaOBD->GetEnabled());
  EXPECT_FALSE(window.RadioButtonAdaptacjaNDR4->GetEnabled());
  EXPECT_FALSE(window.GroupBoxDaneOBD->GetVisible());
  EXPECT_FALSE(window.PanelStatus->GetVisible());
  EXPECT_FALSE(window.GroupBoxAdaptacja->GetVisible());
  // Neither switch: the rows that hide by parameter are hidden.
  EXPECT_FALSE(window.PanelProgWlaczeniaAdaptacjiOBD->GetVisible());
  EXPECT_FALSE(window.PanelZadanaKorekcjaB1->GetVisible());
  // Fitted, the height is the selection group's alone.
  EXPECT_EQ(window.GetClientHeight(), 46);
  EXPECT_EQ(window.PanelWithConstraints->GetConstraints().min_height, 210);
}

TEST(Binding, GenerationFourKeepsTheWindowAndOffersOnlyTheObdMode) {
  Gen4Rig rig(kTypeObd);
  rig.Connect();
  RealWindow& window = *rig.window;
  window.RadioButtonAdaptacjaNDR4->SetChecked(true);
  for (const bool visible : {false, true}) {
    SCOPED_TRACE(visible);
    window.setVisible(visible);
    window.SetVirtualVexo(rig.model);
    EXPECT_EQ(window.isVisible(), visible);
    EXPECT_FALSE(window.RadioButtonAdaptacjaNDR4->GetEnabled());
    EXPECT_TRUE(window.RadioButtonAdaptacjaOBD->GetEnabled());
    EXPECT_TRUE(window.RadioButtonAdaptacjaOBD->GetChecked());
    EXPECT_FALSE(window.RadioButtonAdaptacjaNDR4->GetChecked());
    EXPECT_EQ(window.gui->GetModeShown(), TGuiAutoAdaptacja::kModeObd);
    EXPECT_TRUE(window.GroupBoxDaneOBD->GetVisible());
    EXPECT_TRUE(window.PanelStatus->GetVisible());
    EXPECT_TRUE(window.PanelAdaptacjaOBD->GetVisible());
    EXPECT_FALSE(window.PanelAdaptacjaNDR4->GetVisible());
  }
  // Generation 4 lacks the threshold and the targets of generation 5 and 6.
  EXPECT_FALSE(window.PanelProgWlaczeniaAdaptacjiOBD->GetVisible());
  EXPECT_FALSE(window.PanelZadanaKorekcjaB1->GetVisible());
  EXPECT_FALSE(window.PanelAkceptowanyZakresB2->GetVisible());
  // The adaptation group folded to the four trims (4 x 17) over the
  // advanced bar (16), then OBD data (203) and status (22), under the
  // selection group (46); the constrained panel at least 310 high.
  EXPECT_EQ(window.PanelAdaptacjaOBD->GetHeight(), 4 * 17 + 16);
  const int folded = window.GroupBoxAdaptacja->GetHeight();
  EXPECT_EQ(window.PanelWithConstraints->GetConstraints().max_height, folded + 203 + 22);
  EXPECT_EQ(window.PanelWithConstraints->GetConstraints().min_height, 310);
  EXPECT_EQ(window.GetClientHeight(), folded + 203 + 22 + 46);
}

template <class Rig>
void ExpectBothModesBound(Rig& rig) {
  RealWindow& window = *rig.window;
  window.show();
  rig.Connect(true);
  // A model with both switches hides the window until OBD becomes active.
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.RadioButtonAdaptacjaOBD->GetEnabled());
  EXPECT_TRUE(window.RadioButtonAdaptacjaNDR4->GetEnabled());
  EXPECT_TRUE(window.GroupBoxAdaptacja->GetVisible());
  EXPECT_TRUE(window.PanelZadanaKorekcjaB1->GetVisible());
  EXPECT_TRUE(window.PanelZadanaKorekcjaB2->GetVisible());
  EXPECT_TRUE(window.PanelAkceptowanyZakresB1->GetVisible());
  EXPECT_TRUE(window.PanelAkceptowanyZakresB2->GetVisible());
  EXPECT_TRUE(window.PanelAdaptacjaPrzyPetliOtwartej->GetVisible());
}

TEST(Binding, GenerationSevenHidesTheWindowAndShowsItsRows) {
  Gen7Rig rig;
  ExpectBothModesBound(rig);
  // The correction reduction comes with generation 8.
  EXPECT_FALSE(rig.window->PanelRedukcjaKorekcjiOBD->GetVisible());
}

TEST(Binding, GenerationEightShowsTheCorrectionReductionRow) {
  Gen8Rig rig;
  ExpectBothModesBound(rig);
  EXPECT_TRUE(rig.window->PanelRedukcjaKorekcjiOBD->GetVisible());
}

TEST(Binding, NdrFourControllerOffersOnlyTheNdrFourMode) {
  Gen7Rig rig(kTypeNdr4);
  RealWindow& w = *rig.window;
  w.show();
  rig.Connect();
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.RadioButtonAdaptacjaOBD->GetEnabled());
  EXPECT_TRUE(w.RadioButtonAdaptacjaNDR4->GetEnabled());
  EXPECT_TRUE(w.RadioButtonAdaptacjaNDR4->GetChecked());
  EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeNdr4);
  EXPECT_FALSE(w.GroupBoxDaneOBD->GetVisible());
  EXPECT_FALSE(w.PanelStatus->GetVisible());
  EXPECT_TRUE(w.GroupBoxAdaptacja->GetVisible());
  EXPECT_TRUE(w.PanelAdaptacjaNDR4->GetVisible());
  EXPECT_FALSE(w.PanelAdaptacjaOBD->GetVisible());
  // The NDR4 group (210) and the selection group (46); no OBD data: the
  // constrained panel at least 210 high.
  EXPECT_EQ(w.GroupBoxAdaptacja->GetHeight(), 210);
  EXPECT_EQ(w.GetClientHeight(), 210 + 46);
  EXPECT_EQ(w.PanelWithConstraints->GetConstraints().min_height, 210);
}

TEST(Binding, PremiumControllerOffersOnlyTheObdMode) {
  Gen7Rig rig(kTypeObd);
  RealWindow& w = *rig.window;
  w.RadioButtonAdaptacjaNDR4->SetChecked(true);
  rig.Connect();
  EXPECT_TRUE(w.RadioButtonAdaptacjaOBD->GetEnabled());
  EXPECT_FALSE(w.RadioButtonAdaptacjaNDR4->GetEnabled());
  EXPECT_TRUE(w.RadioButtonAdaptacjaOBD->GetChecked());
  EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeObd);
  EXPECT_TRUE(w.GroupBoxDaneOBD->GetVisible());
  EXPECT_TRUE(w.PanelAdaptacjaPrzyPetliOtwartej->GetVisible());
}

TEST(Binding, RowsStackInTheirDesignedOrderWhateverOrderTheyWereShownIn) {
  Gen8Rig rig;
  rig.Connect(true);
  RealWindow& w = *rig.window;
  // Showing a row docks it last; arranging puts it back in its place.
  w.PanelSTFT_B1->Hide();
  w.PanelSTFT_B1->Show();
  rig.gui().ArrangeRows();
  const std::vector<vcl::Panel*> order = {w.PanelSTFT_B1,
                                          w.PanelLTFT_B1,
                                          w.PanelSTFT_B2,
                                          w.PanelLTFT_B2,
                                          w.PanelOdwrotnaKorekcjaOBD,
                                          w.PanelAdaptacjaPrzyPetliOtwartej,
                                          w.PanelRedukcjaKorekcjiOBD,
                                          w.PanelProgWlaczeniaAdaptacjiOBD,
                                          w.PanelProgRPMWlaczeniaAdaptacjiOBD,
                                          w.PanelZadanaKorekcjaB1,
                                          w.PanelZadanaKorekcjaB2,
                                          w.PanelAkceptowanyZakresB1,
                                          w.PanelAkceptowanyZakresB2,
                                          w.PanelButtonKasujAdaptacje};
  int top = 0;
  for (vcl::Panel* row : order) {
    if (!row->GetVisible()) continue;
    EXPECT_EQ(row->GetTop(), top) << row->objectName().toStdString();
    top += row->GetHeight();
  }
  // The advanced bar stands at the foot of the OBD panel.
  EXPECT_EQ(w.PanelButtonZaawansowane->GetTop(), w.PanelAdaptacjaOBD->GetHeight() - 16);
}

// The switch-on threshold row follows 730 and its stand-in 731, which a
// controller that takes no threshold of the PC offers instead: bound to 731
// the edit only shows it and stays disabled, also once the OBD link enables
// the adaptation's settings; the installer's arrow key writes nothing.
struct ThresholdCase {
  const char* name;
  bool offer_730;
  bool offer_731;
  bool shown;
  int bound_to;
  bool editable;
};

TEST(Threshold, TheRowFollows730And731AndTheStandInIsNeverEdited) {
  const ThresholdCase cases[] = {
      {"neither", false, false, false, 730, true},
      {"730", true, false, true, 730, true},
      {"731", false, true, true, 731, false},
      {"both: 731 wins", true, true, true, 731, false},
  };
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(c.name);
    Gen8Rig rig;
    rig.Connect(true);
    ASSERT_FALSE(rig.model->ParamExists(730));
    ASSERT_FALSE(rig.model->ParamExists(731));
    if (c.offer_730) rig.Offer(730);
    if (c.offer_731) rig.Offer(731);
    RealWindow& w = *rig.window;
    w.SetVirtualVexo(rig.model);
    TQZVexoRXSpinEdit* edit = w.RxSpinEditProgWlaczeniaAdaptacjiOBD;
    EXPECT_EQ(w.PanelProgWlaczeniaAdaptacjiOBD->GetVisible(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(edit->GetParameterNumber(), c.bound_to);
    EXPECT_EQ(edit->GetEnabled(), c.editable);

    // The OBD link up enables the adaptation's settings.
    rig.controller.SetObdLink({.active = true});
    rig.Run(300);
    ASSERT_TRUE(w.QZVexoLabelS2_0->GetEnabled());
    EXPECT_EQ(edit->GetEnabled(), c.editable);
    // Again after the link went down and came back.
    rig.controller.SetObdLink({});
    rig.Run(300);
    rig.controller.SetObdLink({.active = true});
    rig.Run(300);
    EXPECT_EQ(edit->GetEnabled(), c.editable);

    rig.controller.ClearRequests();
    testing_support::KeyClick(edit, Qt::Key_Up);
    rig.Run(1000);
    EXPECT_EQ(rig.Received(kCmdSwitchOnThreshold).empty(), !c.editable);
  }
}

// Firmware 5.4 of generation 5 offers 731 in place of 730.
TEST(Threshold, GenerationFiveFromFirmware54ShowsTheStandInDisabled) {
  Gen5Rig rig(kTypeObd);
  rig.Connect();
  ASSERT_FALSE(rig.model->ParamExists(730));
  ASSERT_TRUE(rig.model->ParamExists(731));
  RealWindow& w = *rig.window;
  EXPECT_TRUE(w.PanelProgWlaczeniaAdaptacjiOBD->GetVisible());
  EXPECT_EQ(w.RxSpinEditProgWlaczeniaAdaptacjiOBD->GetParameterNumber(), 731);
  EXPECT_FALSE(w.RxSpinEditProgWlaczeniaAdaptacjiOBD->GetEnabled());
  rig.controller.SetLiveFrameByte(kGen5ObdStateByte,
                                  rig.controller.GetLiveFrame()[kGen5ObdStateByte] | kGen5ObdActiveBit);
  rig.Run(300);
  ASSERT_DOUBLE_EQ(rig.Value(680), 1.0);
  EXPECT_TRUE(w.QZVexoLabelS2_0->GetEnabled());
  EXPECT_FALSE(w.RxSpinEditProgWlaczeniaAdaptacjiOBD->GetEnabled());
  rig.controller.ClearRequests();
  testing_support::KeyClick(w.RxSpinEditProgWlaczeniaAdaptacjiOBD, Qt::Key_Up);
  rig.Run(1000);
  EXPECT_TRUE(rig.Received(kCmdSwitchOnThreshold).empty());
}

TEST(Mode, FollowsTheSwitchesThenTheObdLinkThenTheRadios) {
  Gen8Rig rig;
  rig.Connect(true);
  RealWindow& w = *rig.window;
  // Both switches off, OBD inactive: the radio decides (the OBD one at
  // design).
  ASSERT_DOUBLE_EQ(rig.Value(720), 0.0);
  ASSERT_DOUBLE_EQ(rig.Value(1232), 0.0);
  EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeObd);
  EXPECT_FALSE(w.CheckBoxAdaptacjaWlaczona->GetChecked());

  // Adaptation off and OBD active: selecting NDR4 keeps the OBD rows.
  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  w.RadioButtonAdaptacjaNDR4->click();
  EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeObd);
  EXPECT_TRUE(w.PanelAdaptacjaOBD->GetVisible());
  EXPECT_TRUE(SwitchWrites(rig).empty()) << "adaptation off: the radios write nothing";

  // With OBD inactive the checked NDR4 radio wins.
  rig.controller.SetObdLink({});
  rig.Run(300);
  w.RadioButtonAdaptacjaNDR4->SetChecked(true);
  rig.gui().UpdateMode();
  EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeNdr4);
  EXPECT_TRUE(w.PanelAdaptacjaNDR4->GetVisible());
  EXPECT_FALSE(w.PanelAdaptacjaOBD->GetVisible());
  EXPECT_EQ(w.GroupBoxAdaptacja->GetHeight(), 210);
}

TEST(Switch, UncalibratedControllerWarnsAndWritesNothing) {
  Gen7Rig rig;
  rig.controller.SetImageByte(
      kCalibratedByte, rig.controller.GetImageByte(kCalibratedByte) & static_cast<std::uint8_t>(~kCalibratedBit));
  rig.Connect(true);
  ASSERT_DOUBLE_EQ(rig.Value(174), 0.0);
  rig.window->CheckBoxAdaptacjaWlaczona->click();
  ASSERT_EQ(rig.Boxes().size(), 1u);
  EXPECT_EQ(rig.Boxes()[0].text, TranslateKey("1920_1"));
  EXPECT_FALSE(rig.window->CheckBoxAdaptacjaWlaczona->GetChecked());
  rig.Run(1000);
  EXPECT_TRUE(SwitchWrites(rig).empty());
  EXPECT_DOUBLE_EQ(rig.Value(720), 0.0);
  EXPECT_DOUBLE_EQ(rig.Value(1232), 0.0);
}

TEST(Switch, OnOffBoxAndRadiosMoveTheOneBetweenTheSwitches) {
  Gen7Rig rig;
  rig.controller.SetImageByte(kCalibratedByte, rig.controller.GetImageByte(kCalibratedByte) | kCalibratedBit);
  rig.Connect(true);
  RealWindow& w = *rig.window;
  ASSERT_DOUBLE_EQ(rig.Value(174), 1.0);
  const bool assistant = rig.Value(813) == 1.0;  // written back as it is

  // On with the OBD radio: 720 = 1, 1232 = 0.
  w.CheckBoxAdaptacjaWlaczona->click();
  rig.Run(1000);
  EXPECT_EQ(SwitchWrites(rig), std::vector<std::string>{SwitchByte(true, false, assistant)});
  EXPECT_DOUBLE_EQ(rig.Value(720), 1.0);
  EXPECT_DOUBLE_EQ(rig.Value(1232), 0.0);
  EXPECT_TRUE(rig.Boxes().empty());
  EXPECT_TRUE(w.CheckBoxAdaptacjaWlaczona->GetChecked());

  // The NDR4 radio with adaptation on: 720 = 0, 1232 = 1.
  rig.controller.ClearRequests();
  w.RadioButtonAdaptacjaNDR4->click();
  rig.Run(1000);
  EXPECT_EQ(SwitchWrites(rig), std::vector<std::string>{SwitchByte(false, true, assistant)});
  EXPECT_DOUBLE_EQ(rig.Value(720), 0.0);
  EXPECT_DOUBLE_EQ(rig.Value(1232), 1.0);
  EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeNdr4);

  // Off: both 0.
  rig.controller.ClearRequests();
  w.CheckBoxAdaptacjaWlaczona->click();
  rig.Run(1000);
  EXPECT_EQ(SwitchWrites(rig), std::vector<std::string>{SwitchByte(false, false, assistant)});
  EXPECT_DOUBLE_EQ(rig.Value(720), 0.0);
  EXPECT_DOUBLE_EQ(rig.Value(1232), 0.0);
  EXPECT_FALSE(w.CheckBoxAdaptacjaWlaczona->GetChecked());
}

// Not connected, a switch written would reach no controller and yet read as
// set (the main window's button green). The on/off box is greyed and takes
// no click; a click that comes before a tick greys it writes nothing; with
// adaptation on the radios keep the mode the controller runs. The box and
// the radios show what the controller was last known to hold.
TEST(Switch, NotConnectedTheSwitchesTakeNoClick) {
  {
    SCOPED_TRACE("adaptation off");
    Gen7Rig rig;
    rig.controller.SetImageByte(kCalibratedByte, rig.controller.GetImageByte(kCalibratedByte) | kCalibratedBit);
    rig.Connect(true);
    RealWindow& w = *rig.window;
    TKontrolerVexo_v2& logic = *rig.model->GetKontroler();
    ASSERT_TRUE(w.CheckBoxAdaptacjaWlaczona->GetEnabled());
    ASSERT_FALSE(logic.IsAutoAdaptacjaOn());

    // The link goes; the click comes before the next tick.
    rig.model->Disconnect();
    w.CheckBoxAdaptacjaWlaczona->click();
    EXPECT_FALSE(w.CheckBoxAdaptacjaWlaczona->GetChecked());
    EXPECT_DOUBLE_EQ(rig.Value(720), 0.0);
    EXPECT_DOUBLE_EQ(rig.Value(1232), 0.0);
    EXPECT_FALSE(logic.IsAutoAdaptacjaOn());
    EXPECT_FALSE(w.CheckBoxAdaptacjaWlaczona->GetEnabled());
    // Greyed, it takes none.
    rig.Run(100);
    EXPECT_FALSE(w.CheckBoxAdaptacjaWlaczona->GetEnabled());
    w.CheckBoxAdaptacjaWlaczona->click();
    EXPECT_FALSE(w.CheckBoxAdaptacjaWlaczona->GetChecked());
    EXPECT_DOUBLE_EQ(rig.Value(720), 0.0);
    EXPECT_FALSE(logic.IsAutoAdaptacjaOn());
    EXPECT_TRUE(rig.Boxes().empty()) << "no calibration warning either";
  }
  {
    SCOPED_TRACE("adaptation on in OBD mode");
    Gen7Rig rig;
    rig.controller.SetImageByte(kCalibratedByte, rig.controller.GetImageByte(kCalibratedByte) | kCalibratedBit);
    rig.Connect(true);
    RealWindow& w = *rig.window;
    TKontrolerVexo_v2& logic = *rig.model->GetKontroler();
    w.CheckBoxAdaptacjaWlaczona->click();
    rig.Run(1000);
    ASSERT_DOUBLE_EQ(rig.Value(720), 1.0);
    ASSERT_EQ(SwitchWrites(rig).size(), 1u);

    rig.model->Disconnect();
    rig.Run(100);
    EXPECT_FALSE(w.CheckBoxAdaptacjaWlaczona->GetEnabled());
    EXPECT_TRUE(w.CheckBoxAdaptacjaWlaczona->GetChecked());
    w.RadioButtonAdaptacjaNDR4->click();
    EXPECT_TRUE(w.RadioButtonAdaptacjaOBD->GetChecked());
    EXPECT_FALSE(w.RadioButtonAdaptacjaNDR4->GetChecked());
    EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeObd);
    EXPECT_DOUBLE_EQ(rig.Value(720), 1.0);
    EXPECT_DOUBLE_EQ(rig.Value(1232), 0.0);
    EXPECT_TRUE(w.CheckBoxAdaptacjaWlaczona->GetChecked());
    EXPECT_TRUE(logic.IsAutoAdaptacjaOn());
  }
}

TEST(Enabling, FollowsTheObdLinkAndItsLoopInformation) {
  Gen8Rig rig;
  rig.Connect(true);
  RealWindow& w = *rig.window;
  const auto legend = [&](int i) { return rig.gui().GetLegend(i); };
  // OBD inactive: OBD data off, adaptation settings editable.
  EXPECT_FALSE(w.LabelOBDLiczbaBledow->GetEnabled());
  EXPECT_TRUE(w.QZVexoLabelS3_0->GetEnabled());
  for (int i = 0; i <= 10; ++i) EXPECT_FALSE(legend(i)->GetEnabled()) << i;
  EXPECT_TRUE(legend(11)->GetEnabled());
  EXPECT_TRUE(legend(12)->GetEnabled());

  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  EXPECT_TRUE(w.LabelOBDLiczbaBledow->GetEnabled());
  EXPECT_TRUE(w.QZVexoLabelS3_0->GetEnabled());
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(legend(i)->GetEnabled()) << i;
  // The legend greys its check box and the check box's panel too.
  EXPECT_TRUE(w.ChartBox("STFT_B1")->GetEnabled());

  // No loop information: the tick that sees it tells the installer once
  // and turns trims, loop and settings off, OBD data on.
  ASSERT_TRUE(rig.Boxes().empty());
  rig.controller.SetObdLink({.active = true, .no_loop_information = true});
  rig.Run(300);
  ASSERT_EQ(rig.Boxes().size(), 1u);
  EXPECT_EQ(rig.Boxes()[0].text, "The OBD data carry no information about the loop state.");
  EXPECT_TRUE(w.LabelOBDLiczbaBledow->GetEnabled());
  EXPECT_FALSE(w.QZVexoLabelS3_0->GetEnabled());
  for (int i : {4, 5, 8, 9, 10}) EXPECT_FALSE(legend(i)->GetEnabled()) << i;
  for (int i : {0, 1, 2, 3, 6, 7}) EXPECT_TRUE(legend(i)->GetEnabled()) << i;
  EXPECT_FALSE(w.ChartBox("STFT_B1")->GetEnabled());
  EXPECT_FALSE(w.ChartBox("STFT_B1")->parentWidget()->isEnabled());
}

TEST(Legends, GetTheOscilloscopeSeriesOfTheirParameters) {
  Gen8Rig rig;
  rig.Connect(true);
  const int parameters[] = {651, 653, 654, 655, 800, 801, 660, 661, 803, 804, 686, 806, 807};
  for (int i = 0; i < TGuiAutoAdaptacja::kLegendCount; ++i) {
    charts::Series* series = rig.gui().GetLegend(i)->GetSeries();
    ASSERT_NE(series, nullptr) << i;
    bool found = false;
    for (TOpiekunWykresu* keeper : rig.oscilloscope().GetOpiekunowie()) {
      if (keeper->Wykres == series) found = keeper->NumerParametru == parameters[i];
    }
    EXPECT_TRUE(found) << i;
  }
  // Each found its chart check box in the window.
  for (int i = 0; i < TGuiAutoAdaptacja::kLegendCount; ++i) {
    TLegendaWykresu* legend = rig.gui().GetLegend(i);
    ASSERT_NE(legend->GetCheckBox(), nullptr) << i;
    EXPECT_EQ(legend->GetCheckBox()->objectName(), "CheckBox" + legend->GetName());
    EXPECT_EQ(legend->parentWidget(), legend->GetCheckBox()->parentWidget());
  }
}

TEST(Playback, HidesTheWindowShowsItForObdDataAndRestoresIt) {
  Gen8Rig rig;
  rig.Connect(true);
  RealWindow& w = *rig.window;
  w.hide();
  const std::string without = rig.Recording("plain.osc", 10, 10);
  const std::string with = rig.Recording("obd.osc", 10, 0);

  ASSERT_TRUE(rig.oscilloscope().LoadFromFile(without));
  EXPECT_TRUE(rig.gui().IsPlayback());
  // The window binds the recorded controller and lays the window out again
  // for it.
  EXPECT_NE(rig.gui().GetVirtualVexo(), rig.model);
  EXPECT_NE(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeUndetermined);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(rig.gui().GetLegend(0)->GetEnabled());
  rig.oscilloscope().SetTrybLive();
  EXPECT_FALSE(rig.gui().IsPlayback());

  ASSERT_TRUE(rig.oscilloscope().LoadFromFile(with));
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(rig.gui().IsShowingPlaybackObdData());
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(rig.gui().GetLegend(i)->GetEnabled()) << i;
  // During playback no calibration test is made.
  w.CheckBoxAdaptacjaWlaczona->click();
  EXPECT_TRUE(rig.Boxes().empty());
  rig.oscilloscope().SetTrybLive();
  EXPECT_FALSE(w.isVisible()) << "it was hidden before the recording showed it";
  EXPECT_FALSE(rig.gui().IsShowingPlaybackObdData());

  // Visibility is remembered when the OBD data shows the window, after
  // playback start has hidden it.
  w.show();
  ASSERT_TRUE(rig.oscilloscope().LoadFromFile(with));
  rig.oscilloscope().SetTrybLive();
  EXPECT_FALSE(w.isVisible()) << "playback start hid it before the OBD data showed it";
}

TEST(Settings, RoundTripOfPositionSizeAndLegends) {
  Gen8Rig rig;
  rig.Connect(true);
  testing_support::TempDir dir;
  const QString path = QString::fromStdString(dir.File("settings.ini"));
  RealWindow& w = *rig.window;
  {
    // Empty section: centred, 1000 x 1000 before the height is fitted,
    // every series off, default colours kept.
    vexo::IniFile ini(path);
    rig.gui().LoadSettings(ini);
    EXPECT_EQ(w.GetPosition(), vcl::FormPosition::ScreenCenter);
    EXPECT_EQ(w.GetClientWidth(), 450) << "1000 bounded by the window's 450-pixel limit";
    EXPECT_EQ(rig.gui().GetLegend(0)->GetColor(), 255);
    EXPECT_EQ(rig.gui().GetLegend(10)->GetColor(), 712702);
    for (int i = 0; i < TGuiAutoAdaptacja::kLegendCount; ++i) {
      EXPECT_FALSE(rig.gui().GetLegend(i)->GetState()) << i;
      EXPECT_FALSE(rig.gui().GetLegend(i)->GetSeries()->GetActive()) << i;
    }
  }
  w.SetLeft(120);
  w.SetTop(80);
  w.SetClientWidth(440);
  rig.gui().GetLegend(3)->SetState(true);
  {
    vexo::IniFile ini(path);
    rig.gui().SaveSettings(ini);
    EXPECT_EQ(ini.ReadInteger("FormAutoAdaptacja", "Left", -1), 120);
    EXPECT_EQ(ini.ReadInteger("FormAutoAdaptacja", "Top", -1), 80);
    EXPECT_EQ(ini.ReadInteger("FormAutoAdaptacja", "ClientWidth", -1), 440);
    EXPECT_EQ(ini.ReadInteger("FormAutoAdaptacja", "OBDLiczbaBledowColor", -1), 255);
    EXPECT_TRUE(ini.ReadBool("FormAutoAdaptacja", "OBDObrotyState", false));
    EXPECT_FALSE(ini.ReadBool("FormAutoAdaptacja", "OBD_STFT_B1State", true));
    ini.WriteInteger("FormAutoAdaptacja", "NDR4_OdchylkaColor", 0x123456);
  }
  w.SetLeft(10);
  w.SetTop(10);
  w.SetClientWidth(300);
  {
    // Below the least width: bounded too.
    vexo::IniFile ini(path);
    ini.WriteInteger("FormAutoAdaptacja", "ClientWidth", 100);
    rig.gui().LoadSettings(ini);
    EXPECT_EQ(w.GetClientWidth(), 165);
    ini.WriteInteger("FormAutoAdaptacja", "ClientWidth", 440);
  }
  rig.gui().GetLegend(3)->SetState(false);
  {
    vexo::IniFile ini(path);
    rig.gui().LoadSettings(ini);
  }
  EXPECT_EQ(w.GetPosition(), vcl::FormPosition::Designed);
  EXPECT_EQ(w.GetLeft(), 120);
  EXPECT_EQ(w.GetTop(), 80);
  EXPECT_EQ(w.GetClientWidth(), 440);
  EXPECT_TRUE(rig.gui().GetLegend(3)->GetState());
  EXPECT_TRUE(rig.gui().GetLegend(3)->GetSeries()->GetActive());
  EXPECT_TRUE(w.ChartBox("OBDObroty")->GetChecked());
  EXPECT_EQ(rig.gui().GetLegend(12)->GetColor(), 0x123456);
  EXPECT_EQ(rig.gui().GetLegend(12)->GetSeries()->GetColor(), 0x123456);
}

// A place saved on a larger screen, or before the display's scaling
// changed, is brought back within the screen by as little as it takes; a
// place within it is kept as saved.
TEST(Settings, ARestoredPlaceIsKeptWithinTheScreen) {
  Gen8Rig rig;
  rig.Connect(true);
  testing_support::TempDir dir;
  const QString path = QString::fromStdString(dir.File("settings.ini"));
  RealWindow& w = *rig.window;
  const QRect area = vcl::Screen::WorkArea();
  const auto load = [&](int left, int top) {
    vexo::IniFile ini(path);
    ini.WriteInteger("FormAutoAdaptacja", "Left", left);
    ini.WriteInteger("FormAutoAdaptacja", "Top", top);
    ini.WriteInteger("FormAutoAdaptacja", "ClientWidth", 300);
    ini.WriteInteger("FormAutoAdaptacja", "ClientHeight", 200);
    rig.gui().LoadSettings(ini);
  };
  load(area.left() + 20, area.top() + 10);
  const int width = w.GetWidth();
  const int height = w.GetHeight();
  ASSERT_LE(width, area.width());
  ASSERT_LE(height, area.height());
  EXPECT_EQ(w.GetLeft(), area.left() + 20);
  EXPECT_EQ(w.GetTop(), area.top() + 10);
  struct Place {
    int left, top;            // as saved, from the work area's corner
    int kept_left, kept_top;  // as restored
  };
  const int right = area.width() - width;
  const int bottom = area.height() - height;
  const Place places[] = {
      {area.width() + 600, area.height() + 400, right, bottom},  // past the right and the bottom edge
      {right + 30, 10, right, 10},                               // partly past the right edge
      {20, bottom + 5, 20, bottom},                              // partly past the bottom edge
      {-2000, -500, 0, 0},                                       // before the left and the top edge
      {right, bottom, right, bottom},                            // just within
  };
  for (const Place& place : places) {
    load(area.left() + place.left, area.top() + place.top);
    EXPECT_EQ(w.GetLeft(), area.left() + place.kept_left) << place.left << "," << place.top;
    EXPECT_EQ(w.GetTop(), area.top() + place.kept_top) << place.left << "," << place.top;
    EXPECT_EQ(w.GetWidth(), width);
  }
}

}  // namespace
}  // namespace adaptation_test
