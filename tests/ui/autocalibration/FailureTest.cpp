// What ends an autocalibration early, and where it leaves the controller: the
// installer's STOP at any step, a stalled engine, the ignition switched off,
// a controller that falls silent, and the checks before START.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/autocalibration/CalibrationLabel.h"
#include "core/autocalibration/KrokiProste.h"
#include "core/foundation/MessageBoxSink.h"
#include "ui/autocalibration/CalibrationRig.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/ProgressBar.h"

namespace autocal_test {
namespace {

using Gen2Rig = CalibrationRig<TVexo_v2, emulator::Vexo2Controller>;

// The gas valve bit of the injector-activity request (command 3).
bool ValveOpenIn(const std::string& payload) {
  return !payload.empty() && (std::stoi(payload.substr(0, 2), nullptr, 16) & 0x01) != 0;
}

// Runs until step `index` of the program is current.
void RunUntilStep(Gen2Rig& rig, int index) {
  rig.Run(300000, [&] { return rig.gui().GetLista().GetCurrentIndex() >= index || !rig.gui().IsRunning(); });
}

// After an early end: the program is over without success, the controller
// was told to abort and is on petrol, out of calibration mode, with none of
// the results written.
void ExpectAbortedCleanly(Gen2Rig& rig, const EventCount& succeeded) {
  EXPECT_FALSE(rig.gui().IsRunning());
  EXPECT_EQ(succeeded.count, 0);
  EXPECT_TRUE(dynamic_cast<TIKPrzerwanieKalibracji*>(rig.gui().GetLista().GetCurrent()));
  EXPECT_EQ(rig.Received(0x05), std::vector<std::string>{"00"});
  EXPECT_TRUE(rig.Received(0x02).empty());
  const std::vector<std::string> switches = rig.Received(0x03);
  ASSERT_FALSE(switches.empty());
  EXPECT_FALSE(ValveOpenIn(switches.back()));
  EXPECT_FALSE(rig.controller.IsCalibrating());
  EXPECT_EQ(rig.controller.GetImageByte(356), 100);  // the multiplier it had
  EXPECT_EQ(rig.frame->ProgressBar1->GetPosition(), 0);
  EXPECT_TRUE(rig.frame->ButtonStart->isEnabled());
  for (const auto& box : rig.dialogs.sink.boxes()) EXPECT_NE(box.text, "The calibration is finished.");
}

class StopAtStep : public ::testing::TestWithParam<int> {};

TEST_P(StopAtStep, EndsWithTheAbortStepAndLeavesTheControllerAsItWas) {
  Gen2Rig rig;
  rig.Connect();
  EventCount succeeded, finished;
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&succeeded, &EventCount::Count));
  rig.gui().EventsCalibrationFinished.AddSimpleEvent(TSimpleEvent(&finished, &EventCount::Count));
  rig.ClickStart();
  RunUntilStep(rig, GetParam());
  ASSERT_TRUE(rig.gui().IsRunning());
  const int progress = rig.frame->ProgressBar1->GetPosition();
  rig.ClickStop();
  // The abort step is appended and entered; the bar stays where it was.
  EXPECT_EQ(rig.gui().GetLista().GetCount(), 18);
  EXPECT_EQ(rig.frame->ProgressBar1->GetMax(), 16);
  rig.Run(100);
  EXPECT_EQ(rig.frame->ProgressBar1->GetPosition(), progress);
  rig.RunToEnd(5000);
  rig.Run(2000);
  EXPECT_EQ(finished.count, 1);
  ExpectAbortedCleanly(rig, succeeded);
}

// The start, the fuel switch, the waits on petrol, the measurement, both
// searches with some cylinders on gas, the switch to gas and the final search.
INSTANTIATE_TEST_SUITE_P(Steps, StopAtStep, ::testing::Values(0, 1, 4, 6, 7, 8, 11, 13, 15));

enum class Fault { kStall, kIgnitionOff };

class EngineFaultAtStep : public ::testing::TestWithParam<std::tuple<Fault, int>> {};

TEST_P(EngineFaultAtStep, AbortsSilentlyAndLeavesTheControllerAsItWas) {
  const auto [fault, step] = GetParam();
  Gen2Rig rig;
  rig.Connect();
  EventCount succeeded;
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&succeeded, &EventCount::Count));
  rig.ClickStart();
  RunUntilStep(rig, step);
  rig.Run(300);
  ASSERT_TRUE(rig.gui().IsRunning());
  rig.controller.SetEngineFault(fault == Fault::kStall ? emulator::EngineFault::kStalled
                                                       : emulator::EngineFault::kIgnitionOff);
  rig.RunToEnd(5000);
  rig.Run(2000);
  ExpectAbortedCleanly(rig, succeeded);
  // Nothing to tell: the page says what happened.
  EXPECT_TRUE(rig.dialogs.sink.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, EngineFaultAtStep,
                         ::testing::Combine(::testing::Values(Fault::kStall, Fault::kIgnitionOff),
                                            ::testing::Values(2, 6, 7, 15)));

// Gas at -5 °C: the first search asks "202_13" as it ends (the question of
// its Stop). No ends the run, and the controller is still told to abort:
// out of calibration mode, valve closed.
TEST(GasTemperatureQuestion, NoEndsTheRunWithTheAbortRequest) {
  emulator::EngineOptions engine;
  engine.gas_celsius = -5;
  Gen2Rig rig({}, engine);
  rig.Connect();
  const std::uint8_t temperature_before = rig.controller.GetImageByte(357);
  EventCount succeeded, finished;
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&succeeded, &EventCount::Count));
  rig.gui().EventsCalibrationFinished.AddSimpleEvent(TSimpleEvent(&finished, &EventCount::Count));
  rig.dialogs.sink.QueueAnswer(vexo::message_box::kIdNo);
  rig.ClickStart();
  rig.RunToEnd();
  rig.Run(2000);
  ASSERT_EQ(rig.dialogs.sink.boxes().size(), 1u);
  EXPECT_EQ(rig.dialogs.sink.last().text,
            "The gas temperature (-5 C) is below 0 C.\nLet the engine warm up first.\nContinue the calibration?");
  EXPECT_EQ(rig.dialogs.sink.last().flags & vexo::message_box::kButtonsMask, vexo::message_box::kYesNo);
  EXPECT_EQ(finished.count, 1);
  ExpectAbortedCleanly(rig, succeeded);
  // Nothing of the search was kept: the gas temperature at calibration is
  // still the one the controller held.
  EXPECT_EQ(rig.controller.GetImageByte(357), temperature_before);
  EXPECT_NE(rig.Scalar(182).GetFirstValue(), -5.0);
}

// Yes goes on; the question is not asked again by the later searches of
// the same program, and the calibration keeps the temperature measured.
TEST(GasTemperatureQuestion, YesIsAskedOncePerProgram) {
  emulator::EngineOptions engine;
  engine.gas_celsius = -5;
  Gen2Rig rig({}, engine);
  rig.Connect();
  rig.dialogs.sink.QueueAnswer(vexo::message_box::kIdYes);
  rig.ClickStart();
  rig.RunToEnd();
  rig.Run(2000);
  std::vector<std::string> texts;
  for (const auto& box : rig.dialogs.sink.boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                "The gas temperature (-5 C) is below 0 C.\nLet the engine warm up first.\nContinue the calibration?",
                "The calibration is finished."}));
  // -5 °C travels as the signed byte 0xFB.
  EXPECT_EQ(rig.Received(0x02), std::vector<std::string>{"69 1E 78 FB 3F"});
  EXPECT_TRUE(rig.Received(0x05).empty());

  // A new program may ask again.
  rig.dialogs.sink.QueueAnswer(vexo::message_box::kIdYes);
  rig.ClickStart();
  rig.RunToEnd();
  EXPECT_EQ(rig.dialogs.sink.boxes().size(), 4u);
  EXPECT_EQ(rig.dialogs.sink.boxes()[2].text, texts[0]);
}

// The page bound again while a step's question is open (the application
// binds every screen when the connection changes): the step that asked goes
// on writing the page's two lines when the box closes, and must reach the
// page's labels through what the binding left, not through what it threw
// away.
TEST(Rebinding, DuringAStepsQuestionLeavesTheStepWritingThePage) {
  Gen2Rig rig;
  rig.Connect();
  rig.ClickStart();
  RunUntilStep(rig, 2);  // waiting for the reducer to warm up
  ASSERT_TRUE(rig.gui().IsRunning());
  // The manifold pressure leaves the expected range, so the step asks.
  emulator::EngineOptions high_manifold;
  high_manifold.manifold_pressure = 70;
  high_manifold.reducer_celsius = 40;
  rig.controller.AttachEngine(high_manifold);
  int rebound = 0;
  rig.dialogs.sink.while_open = [&](const testing_support::ScriptedMessageBoxSink::Box&) {
    rig.frame->SetVirtualVexo(rig.model);
    ++rebound;
  };
  rig.dialogs.sink.default_answer = vexo::message_box::kIdYes;
  rig.Run(2000, [&] { return rebound > 0; });
  ASSERT_EQ(rebound, 1);
  EXPECT_NE(rig.dialogs.sink.last().text.find("0.7"), std::string::npos) << rig.dialogs.sink.last().text;
  // The binding stopped the program where it was; the step finished its
  // pass on the page's labels.
  EXPECT_FALSE(rig.gui().IsRunning());
  EXPECT_EQ(rig.frame->LabelStatusKalibracji->GetCaption().toStdString(), "Waiting for the reducer to warm up to 50 C");
  EXPECT_EQ(rig.frame->LabelInfoKalibracji->GetCaption().toStdString(), "Reducer temperature: 40 C");
  EXPECT_EQ(rig.frame->LabelInfoKalibracji->GetColor(), vexo::calibration_colors::kRed);
  // STOP still closes the valve and ends calibration in the controller.
  rig.ClickStop();
  rig.Run(1000);
  EXPECT_EQ(rig.Received(0x05), std::vector<std::string>{"00"});
}

TEST(LostLink, SilentControllerEndsTheRunWithoutSuccessOrResults) {
  Gen2Rig rig;
  rig.Connect();
  EventCount succeeded, finished;
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&succeeded, &EventCount::Count));
  rig.gui().EventsCalibrationFinished.AddSimpleEvent(TSimpleEvent(&finished, &EventCount::Count));
  rig.ClickStart();
  RunUntilStep(rig, 7);
  rig.controller.SetFault(emulator::Fault::Silence());
  rig.RunToEnd(20000);
  EXPECT_FALSE(rig.gui().IsRunning());
  EXPECT_EQ(finished.count, 1);
  EXPECT_EQ(succeeded.count, 0);
  EXPECT_FALSE(rig.model->IsConnected());
  EXPECT_TRUE(dynamic_cast<TIKPrzerwanieKalibracji*>(rig.gui().GetLista().GetCurrent()));
  // The results never reached the controller.
  rig.controller.ClearFault();
  EXPECT_EQ(rig.controller.GetImageByte(356), 100);
  for (const auto& request : rig.controller.GetRequests()) EXPECT_NE(request.command, 0x02);
  EXPECT_TRUE(rig.frame->ButtonStart->isEnabled());
}

TEST(StartChecks, NotConnectedShowsNoConnection) {
  Gen2Rig rig;
  rig.Connect();
  rig.model->Disconnect();
  rig.ClickStart();
  EXPECT_FALSE(rig.gui().IsRunning());
  ASSERT_EQ(rig.dialogs.sink.boxes().size(), 1u);
  EXPECT_EQ(rig.dialogs.sink.last().text, TranslateKey("801"));
}

TEST(StartChecks, EngineNotRunningShowsTheIgnitionMessage) {
  Gen2Rig rig;
  rig.Connect();
  rig.controller.SetEngineFault(emulator::EngineFault::kStalled);
  rig.Run(500);
  rig.ClickStart();
  EXPECT_FALSE(rig.gui().IsRunning());
  ASSERT_EQ(rig.dialogs.sink.boxes().size(), 1u);
  EXPECT_EQ(rig.dialogs.sink.last().text, TranslateKey("202_1"));
  rig.Run(1000);
  EXPECT_TRUE(rig.Received(0x25).empty());
}

TEST(StartChecks, ZeroPetrolTimeOnACylinderAsksAndNoStartsNothing) {
  emulator::EngineOptions engine;
  engine.cylinder_without_petrol_signal = 2;
  Gen2Rig rig({}, engine);
  rig.Connect();
  rig.Run(500);
  rig.dialogs.sink.QueueAnswer(vexo::message_box::kIdNo);
  rig.ClickStart();
  EXPECT_FALSE(rig.gui().IsRunning());
  ASSERT_EQ(rig.dialogs.sink.boxes().size(), 1u);
  EXPECT_NE(rig.dialogs.sink.last().text.find("cylinder(s): 2"), std::string::npos) << rig.dialogs.sink.last().text;
  EXPECT_EQ(rig.dialogs.sink.last().flags & vexo::message_box::kButtonsMask, vexo::message_box::kYesNo);
  rig.Run(1000);
  EXPECT_TRUE(rig.Received(0x25).empty());

  // Yes goes on to cylinders 3 and 4 and starts.
  rig.dialogs.sink.QueueAnswer(vexo::message_box::kIdYes);
  rig.ClickStart();
  EXPECT_TRUE(rig.gui().IsRunning());
  EXPECT_EQ(rig.dialogs.sink.boxes().size(), 2u);
}

TEST(StopWhileIdle, RunsTheAbortStepAtOnce) {
  Gen2Rig rig;
  rig.Connect();
  rig.ClickStop();
  EXPECT_FALSE(rig.gui().IsRunning());
  rig.Run(1000);
  EXPECT_EQ(rig.Received(0x05), std::vector<std::string>{"00"});
}

}  // namespace
}  // namespace autocal_test
