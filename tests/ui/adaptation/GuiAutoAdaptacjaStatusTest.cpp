// The per-tick side of the auto-adaptation controller against the emulated
// generation-8 controller: the status line and the new-frame lamp following
// the OBD link bits of the live frame, the window's automatic showing, the
// loop lamps, the deviation value, and the one-shot warnings with their
// re-arming and their waiting for an open box to close.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "app/IniFile.h"
#include "core/foundation/TranslateKey.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Packets.h"
#include "emulator/EmulatedEngine.h"
#include "emulator/Vexo7Layout.h"
#include "emulator/Vexo8Layout.h"
#include "ui/adaptation/AdaptationRig.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/adaptation/RealWindow.h"
#include "ui/autocalibration/FormMsgBoxMapaNieZebrana.h"
#include "ui/vcl/FormatSettings.h"

namespace adaptation_test {
namespace {

using Gen8Rig = AdaptationRig<RealWindow, TVexo_v8, emulator::Vexo8Controller>;
using ObdLink = emulator::Vexo7Controller::ObdLink;

constexpr vcl::TColor kRed = 255;
constexpr vcl::TColor kYellow = 65535;
constexpr vcl::TColor kClosedLoopDefault = 712702;

QString Text(const char* key) {
  return QString::fromStdString(TranslateKey(key));
}

class StatusTest : public ::testing::Test {
 protected:
  StatusTest() {
    rig.controller.SetImageByte(kCalibratedByte, rig.controller.GetImageByte(kCalibratedByte) | kCalibratedBit);
    rig.Connect(true);
    rig.gui().SetPetrolMapBox(&map_box);
  }
  RealWindow& w() { return *rig.window; }
  vcl::TColor Background() { return rig.gui().GetBackgroundColor(); }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : rig.Boxes()) texts.push_back(box.text);
    return texts;
  }

  Gen8Rig rig;
  TFormMsgBoxMapaNieZebrana map_box;
};

TEST_F(StatusTest, ObdBecomingActiveShowsTheWindowOncePerConnection) {
  w().hide();
  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  EXPECT_TRUE(w().isVisible());
  EXPECT_EQ(w().LabelStatus->GetCaption(), Text("1925_1"));
  EXPECT_EQ(w().ShapeOBDNowaRamka->GetBrushColor(), Background());
  EXPECT_TRUE(rig.gui().IsAutoShown());

  // Closed by the installer, it stays closed while OBD stays active.
  w().Close();
  rig.Run(300);
  EXPECT_FALSE(w().isVisible());
  // OBD lost: "1925_2"; back again: still closed in this connection.
  rig.controller.SetObdLink({});
  rig.Run(300);
  EXPECT_EQ(w().LabelStatus->GetCaption(), Text("1925_2"));
  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  EXPECT_FALSE(w().isVisible());
  // The next connection shows it again on the first tick with OBD active.
  rig.gui().OnConnected(nullptr);
  rig.Run(20);
  EXPECT_TRUE(w().isVisible());
}

// "1931": OBD without loop information is told once per connection.
TEST_F(StatusTest, NoLoopInformationIsToldOncePerConnection) {
  const std::string no_loop = "The OBD data carry no information about the loop state.";
  rig.controller.SetObdLink({.active = true, .no_loop_information = true});
  rig.Run(300);
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{no_loop});
  EXPECT_EQ(rig.Boxes().back().flags & vexo::message_box::kButtonsMask, vexo::message_box::kOk);
  // The information comes back and goes again: not told twice.
  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  rig.controller.SetObdLink({.active = true, .no_loop_information = true});
  rig.Run(300);
  EXPECT_EQ(BoxTexts().size(), 1u);

  // The next connection re-arms it.
  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  rig.gui().OnConnected(nullptr);
  rig.controller.SetObdLink({.active = true, .no_loop_information = true});
  rig.Run(300);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{no_loop, no_loop}));
}

TEST_F(StatusTest, NewFrameLampBlinksOnEveryCompletedDataCycle) {
  struct Recorder {
    Gen8Rig* rig;
    std::vector<vcl::TColor> colours;
    void Record() { colours.push_back(rig->window->ShapeOBDNowaRamka->GetBrushColor()); }
  } recorder{&rig, {}};
  TKontrolerVexo_v2* logic = rig.model->GetKontroler();
  logic->EventCycleComplete.AddEvent(&recorder, &Recorder::Record);

  rig.controller.SetObdLink({.active = true, .new_frame = true});
  rig.Run(600);
  EXPECT_TRUE(rig.gui().IsBlinkOn());
  ASSERT_GE(recorder.colours.size(), 3u);
  // Each completed cycle turns red to background and back.
  for (std::size_t i = 1; i < recorder.colours.size(); ++i) {
    if (recorder.colours[i - 1] == kRed) {
      EXPECT_EQ(recorder.colours[i], Background()) << i;
    } else {
      EXPECT_EQ(recorder.colours[i], kRed) << i;
    }
  }

  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  recorder.colours.clear();
  rig.Run(300);
  EXPECT_FALSE(rig.gui().IsBlinkOn());
  EXPECT_EQ(w().ShapeOBDNowaRamka->GetBrushColor(), Background());
  for (vcl::TColor colour : recorder.colours) EXPECT_EQ(colour, Background());
  logic->EventCycleComplete.RemoveEvent(&recorder, &Recorder::Record);
}

TEST_F(StatusTest, ConnectingWithTheIgnitionOnThenIgnitionOff) {
  rig.controller.SetObdLink({.connecting = true});
  rig.Run(300);
  EXPECT_EQ(w().ShapeOBDNowaRamka->GetBrushColor(), kYellow);
  EXPECT_EQ(w().LabelStatus->GetCaption(), Text("1925_3"));
  // Live-frame byte 1, bit 0: the ignition.
  rig.controller.SetLiveFrameByte(1, rig.controller.GetLiveFrame()[1] & 0xFE);
  rig.Run(300);
  ASSERT_DOUBLE_EQ(rig.Value(1300), 0.0);
  EXPECT_EQ(w().ShapeOBDNowaRamka->GetBrushColor(), Background());
  EXPECT_EQ(w().LabelStatus->GetCaption(), Text("1925_2"));
}

TEST_F(StatusTest, ConnectionImpossible) {
  rig.controller.SetObdLink({.connecting = true});
  rig.Run(300);
  rig.controller.SetObdLink({.impossible = true});
  rig.Run(300);
  EXPECT_EQ(w().ShapeOBDNowaRamka->GetBrushColor(), Background());
  EXPECT_EQ(w().LabelStatus->GetCaption(), Text("1925_2"));
}

TEST_F(StatusTest, DuringPlaybackObdBecomingActiveLeavesTheLampRed) {
  // The window shows the recording: OBD comes up at its sixth sample.
  ASSERT_TRUE(rig.oscilloscope().LoadFromFile(rig.Recording("late_obd.osc", 10, 5)));
  ASSERT_NE(rig.gui().GetVirtualVexo(), rig.model);
  rig.oscilloscope().SetPozycja(2);
  EXPECT_EQ(w().LabelStatus->GetCaption(), Text("1925_2"));
  rig.oscilloscope().SetPozycja(7);
  EXPECT_EQ(w().ShapeOBDNowaRamka->GetBrushColor(), kRed);
  EXPECT_EQ(w().LabelStatus->GetCaption(), Text("1925_1"));
  rig.oscilloscope().SetTrybLive();
}

TEST_F(StatusTest, ObdLoopLampTakesTheClosedLoopChartColour) {
  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  EXPECT_EQ(w().ShapeOBDPetlaOtwarta->GetBrushColor(), kClosedLoopDefault);
  EXPECT_EQ(w().LabelOfShapeOBDPetlaOtwarta->GetCaption(), "CL");
  EXPECT_EQ(w().LabelOBDPetlaOtwarta->GetCaption(), Text("1930_2"));

  rig.controller.SetObdLink({.active = true, .open_loop = true});
  rig.Run(300);
  EXPECT_EQ(w().ShapeOBDPetlaOtwarta->GetBrushColor(), Background());
  EXPECT_EQ(w().LabelOfShapeOBDPetlaOtwarta->GetCaption(), "OL");
  EXPECT_EQ(w().LabelOBDPetlaOtwarta->GetCaption(), Text("1930_1"));

  // Another chart colour for the closed loop recolours the lamp at once.
  rig.controller.SetObdLink({.active = true});
  rig.Run(300);
  testing_support::TempDir dir;
  vexo::IniFile ini(QString::fromStdString(dir.File("colour.ini")));
  ini.WriteInteger("FormAutoAdaptacja", "OBDPetlaZamknietaColor", 0x00AA00);
  rig.gui().GetLegend(10)->LoadSettings("FormAutoAdaptacja", ini);
  EXPECT_EQ(w().ShapeOBDPetlaOtwarta->GetBrushColor(), 0x00AA00);
}

TEST_F(StatusTest, DeviationShowsOneDecimalWhileValid) {
  // The controller's own values of this pass, as its logic sets them.
  rig.Scalar(808).SetFirstValue(0.0);
  rig.Scalar(807).SetFirstValue(0.0);
  rig.window->Process();
  EXPECT_EQ(w().LabelValueIOdchylkaNDR4->GetCaption(), "--");
  rig.Scalar(808).SetFirstValue(1.0);
  rig.Scalar(807).SetFirstValue(2.36);
  rig.window->Process();
  // 2.36 with format "0.0" and the locale's separator.
  const QString expected = QString("2") + vcl::DecimalSeparator() + "4";
  EXPECT_EQ(w().LabelValueIOdchylkaNDR4->GetCaption(), expected);
}

TEST_F(StatusTest, MapStateLampFollowsTheTwoCollectionFlags) {
  struct Case {
    bool first;
    bool second;
    vcl::TColor lamp;
  };
  // Not collected, partly collected, collected.
  const Case cases[] = {{true, false, kYellow}, {true, true, 32768}, {false, false, vcl::clBtnFace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << c.second);
    rig.controller.SetMapStatus(c.first, false);
    rig.controller.SetMapSecondFlags(c.second, false);
    // Every chunk of the maps passes once in 57 live frames.
    rig.Run(6000);
    EXPECT_EQ(w().ShapeStanZebraniaMapy->GetBrushColor(), c.lamp);
  }
}

TEST_F(StatusTest, NdrFourLoopLampAndWarmUp) {
  rig.controller.SetLiveStates(true, false, false);
  rig.Run(300);
  EXPECT_EQ(w().LabelOfShapeNDR4PetlaOtwarta->GetCaption(), "M2");
  EXPECT_EQ(w().ShapeNDR4PetlaOtwarta->GetBrushColor(), Background());
  EXPECT_FALSE(w().LabelRozgrzewanieSilnika->GetVisible());
  // The trim label's right edge 10 pixels left of the lamp (x 252).
  EXPECT_EQ(w().ShapeNDR4PetlaOtwarta->GetLeft(), 252);
  EXPECT_EQ(w().LabelSTFT_NDR4->GetLeft() + w().LabelSTFT_NDR4->GetWidth(), 252 - 10);

  rig.controller.SetLiveStates(false, true, false);
  rig.Run(300);
  EXPECT_EQ(w().LabelOfShapeNDR4PetlaOtwarta->GetCaption(), "M1");
  EXPECT_EQ(w().ShapeNDR4PetlaOtwarta->GetBrushColor(), 712702);
  EXPECT_TRUE(w().LabelRozgrzewanieSilnika->GetVisible());
  EXPECT_FALSE(w().LabelSTFT_NDR4->GetEnabled());
  EXPECT_FALSE(w().LabelOfShapeNDR4PetlaOtwarta->GetEnabled());

  rig.controller.SetLiveStates(false, false, false);
  rig.Run(300);
  EXPECT_FALSE(w().LabelRozgrzewanieSilnika->GetVisible());
  EXPECT_TRUE(w().LabelSTFT_NDR4->GetEnabled());
}

TEST_F(StatusTest, NdrFourSwitchedOnWithLambdaKindFourInformsThenShowsTheMapText) {
  rig.Scalar(120).SetFirstValue(4.0);
  rig.Run(500);
  ASSERT_DOUBLE_EQ(rig.Value(120), 4.0);
  w().RadioButtonAdaptacjaNDR4->click();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::size_t before = rig.Boxes().size();
    w().CheckBoxAdaptacjaWlaczona->click();  // on, NDR4
    ASSERT_DOUBLE_EQ(rig.Value(1232), 1.0);
    // From firmware 8.5 the controller's option flags are read first.
    rig.Run(500);
    ASSERT_GT(rig.Boxes().size(), before);
    EXPECT_EQ(rig.Boxes()[before].text, TranslateKey("1828"));
    EXPECT_TRUE(map_box.isVisible());
    EXPECT_EQ(map_box.GetShownText(), Text("1892"));
    map_box.hide();
    w().CheckBoxAdaptacjaWlaczona->click();  // off
    rig.Run(500);
  }
  // Kind 4 has no voltage threshold: the edit is off whatever 823 holds.
  EXPECT_FALSE(w().EditProgMieszankiSondyLambda->GetEnabled());
}

TEST_F(StatusTest, ZeroLambdaThresholdWarnsOnceUntilReArmed) {
  ASSERT_NE(rig.Value(120), 4.0);
  w().RadioButtonAdaptacjaNDR4->click();
  w().CheckBoxAdaptacjaWlaczona->click();  // NDR4 on
  rig.Run(500);
  const auto warnings = [this] {
    int n = 0;
    for (const std::string& text : BoxTexts()) n += text == TranslateKey("1826") ? 1 : 0;
    return n;
  };
  const int at_start = warnings();
  rig.Scalar(823).SetFirstValue(0.0);
  rig.Run(500);
  EXPECT_EQ(warnings(), at_start + 1);
  EXPECT_TRUE(w().EditProgMieszankiSondyLambda->GetEnabled());
  // Changed again: evaluated already, no second warning.
  rig.Scalar(823).SetFirstValue(0.5);
  rig.Run(300);
  rig.Scalar(823).SetFirstValue(0.0);
  rig.Run(500);
  EXPECT_EQ(warnings(), at_start + 1);
  // The on/off box re-arms it (switching NDR4 on again checks it).
  w().CheckBoxAdaptacjaWlaczona->click();
  rig.Run(300);
  w().CheckBoxAdaptacjaWlaczona->click();
  rig.Run(500);
  EXPECT_EQ(warnings(), at_start + 2);
  // So does the program setting the lambda kind.
  rig.Scalar(120).SetFirstValue(rig.Value(120));
  rig.Run(500);
  EXPECT_EQ(warnings(), at_start + 3);
}

TEST_F(StatusTest, AssistantSwitchedOffTwiceInformsOnce) {
  w().RadioButtonAdaptacjaNDR4->click();
  w().CheckBoxAdaptacjaWlaczona->click();
  rig.Run(500);
  ASSERT_DOUBLE_EQ(rig.Value(1232), 1.0);
  const std::size_t before = rig.Boxes().size();
  for (int i = 0; i < 2; ++i) {
    bool allow = true;
    double value = 0.0;
    w().CheckBoxAsystentAdaptacji->GetOnValueSet()(allow, value);
    EXPECT_TRUE(allow);
  }
  ASSERT_EQ(rig.Boxes().size(), before + 1);
  EXPECT_EQ(rig.Boxes()[before].text, TranslateKey("1824_1"));
  // The next connection re-arms it.
  rig.gui().OnConnectedNotices();
  bool allow = true;
  double value = 0.0;
  w().CheckBoxAsystentAdaptacji->GetOnValueSet()(allow, value);
  EXPECT_EQ(rig.Boxes().size(), before + 2);
}

TEST_F(StatusTest, PendingMessagesWaitForTheOpenBoxToClose) {
  rig.Scalar(120).SetFirstValue(4.0);
  // An uncalibrated controller: the on/off box's warning stays open while
  // the ticks go on.
  rig.controller.SetImageByte(
      kCalibratedByte, rig.controller.GetImageByte(kCalibratedByte) & static_cast<std::uint8_t>(~kCalibratedBit));
  rig.model->GetPacket(vexo::gen2::Packet::kMemoryImage)->Send();
  rig.Run(1500);
  ASSERT_DOUBLE_EQ(rig.Value(174), 0.0);
  std::vector<std::string> while_open;
  bool map_box_while_open = true;
  rig.dialogs.sink.while_open = [&](const testing_support::ScriptedMessageBoxSink::Box& box) {
    if (box.text != TranslateKey("1920_1")) return;
    // Meanwhile the tool switches NDR4 on (as the post-calibration options
    // do): the information and the map text wait.
    rig.Scalar(1232).SetFirstValue(1.0);
    rig.Run(500);
    while_open = BoxTexts();
    map_box_while_open = map_box.isVisible();
  };
  w().CheckBoxAdaptacjaWlaczona->click();
  rig.dialogs.sink.while_open = nullptr;
  ASSERT_FALSE(while_open.empty());
  EXPECT_EQ(while_open.back(), TranslateKey("1920_1")) << "nothing shown over the open box";
  EXPECT_FALSE(map_box_while_open);
  rig.Run(20);
  EXPECT_EQ(rig.Boxes().back().text, TranslateKey("1828"));
  EXPECT_TRUE(map_box.isVisible());
  EXPECT_EQ(map_box.GetShownText(), Text("1892"));
}

}  // namespace
}  // namespace adaptation_test
