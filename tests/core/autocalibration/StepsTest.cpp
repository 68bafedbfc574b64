// The calibration steps one by one against the emulated controller: the
// common checks, the injection-time measurement, the multiplier search, the
// cylinder mask and the finishing step's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/autocalibration/IKDobranieMnoznikaNaWolnychObrotach.h"
#include "core/autocalibration/IKUstawCylindryNaGaz.h"
#include "core/autocalibration/IKWyliczenieCzasuWtrysku.h"
#include "core/autocalibration/IKZakonczenieKalibracji.h"
#include "core/autocalibration/KrokiProste.h"
#include "core/autocalibration/StepRig.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/Vexo2Layout.h"

namespace steps_test {
namespace {

// Live-frame offsets of the values the tests set.
constexpr std::size_t kPetrolTime1 = 6;  // little-endian word, 0.1 ms
constexpr std::size_t kRpmHundreds = 38;
constexpr std::size_t kRpmUnits = 39;
constexpr std::size_t kManifoldLow = 43;
constexpr std::size_t kInjectorErrors = 48;  // set bit: no error
constexpr std::size_t kErrorFlags = 46;

void SetPetrolTime(emulator::Vexo2Controller& controller, int raw) {
  controller.SetLiveFrameByte(kPetrolTime1, static_cast<std::uint8_t>(raw & 0xFF));
  controller.SetLiveFrameByte(kPetrolTime1 + 1, static_cast<std::uint8_t>(raw >> 8));
}
void SetRpm(emulator::Vexo2Controller& controller, int rpm) {
  controller.SetLiveFrameByte(kRpmHundreds, static_cast<std::uint8_t>(rpm / 100));
  controller.SetLiveFrameByte(kRpmUnits, static_cast<std::uint8_t>(rpm % 100));
}

// ---- the common checks -------------------------------------------------------

struct CheckCase {
  const char* name;
  int rpm;
  int manifold_hundredths;
  bool rpm_check;
  bool aborts;
  std::vector<std::string> boxes;
};

class CommonChecks : public StepRig, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CommonChecks, AbortOrGoOn) {
  const CheckCase& c = GetParam();
  SetRpm(controller, c.rpm);
  controller.SetLiveFrameByte(kManifoldLow, static_cast<std::uint8_t>(c.manifold_hundredths));
  Connect();
  Run(300);
  auto* wait = new TIKPoczekaj(1.0);
  if (!c.rpm_check) wait->DisableRpmCheck();
  list->Add(wait);
  sink.default_answer = vexo::message_box::kIdYes;
  ASSERT_TRUE(RunToEnd(5000));
  EXPECT_EQ(aborts, c.aborts ? 1 : 0);
  EXPECT_EQ(BoxTexts(), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommonChecks,
                         ::testing::Values(CheckCase{"Idle", 850, 35, true, false, {}},
                                           CheckCase{"AtTheSpeedLimit", 1100, 35, true, false, {}},
                                           CheckCase{"AboveTheSpeedLimit", 1101, 35, true, true, {"Too fast"}},
                                           CheckCase{"AboveTheLimitUnchecked", 1500, 35, false, false, {}},
                                           CheckCase{"JustRunning", 50, 35, true, false, {"Slow 50"}},
                                           CheckCase{"NotRunning", 49, 35, true, true, {}},
                                           CheckCase{"AtFiveHundred", 500, 35, true, false, {}},
                                           CheckCase{"ManifoldAtTheEdges", 850, 20, true, false, {}},
                                           CheckCase{"ManifoldHigh", 850, 61, true, false, {"Manifold 0.61"}}),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(StepRig, ManifoldQuestionAnsweredNoAbortsAndIsAskedOnce) {
  controller.SetLiveFrameByte(kManifoldLow, 70);
  Connect();
  Run(300);
  list->Add(new TIKPoczekaj(1.0));
  list->Add(new TIKPoczekaj(1.0));
  sink.QueueAnswer(vexo::message_box::kIdYes);
  ASSERT_TRUE(RunToEnd(5000));
  EXPECT_EQ(aborts, 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Manifold 0.7"});

  // A new program may ask again; No aborts.
  list->Clear();
  list->Add(new TIKPoczekaj(1.0));
  sink.QueueAnswer(vexo::message_box::kIdNo);
  Run(2000);
  EXPECT_EQ(aborts, 1);
  EXPECT_EQ(BoxTexts().size(), 2u);
}

TEST_F(StepRig, InjectorErrorsNameTheCylinders) {
  // Cylinders 1 and 8 and the any-injector flag report an error (clear bit).
  controller.SetLiveFrameByte(kInjectorErrors, 0x7E);
  controller.SetLiveFrameByte(kErrorFlags, 0xFE);
  Connect();
  Run(300);
  list->Add(new TIKPoczekaj(1.0));
  ASSERT_TRUE(RunToEnd(5000));
  EXPECT_EQ(aborts, 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Injectors 1 8"});
}

TEST_F(StepRig, LostConnectionAbortsOnceWithoutABox) {
  Connect();
  list->Add(new TIKPoczekaj(30.0));
  Run(500);
  model->Disconnect();
  Run(500);
  EXPECT_TRUE(list->IsFinished());
  EXPECT_EQ(aborts, 1);
  EXPECT_TRUE(sink.boxes().empty());
}

// ---- start and abort -------------------------------------------------------------

TEST_F(StepRig, StartSetsTheMultiplierLocallyAndEndsOnTheAnswer) {
  Connect();
  list->Add(new TIKStartKalibracji(0));
  Run(150);  // the pass that starts it
  EXPECT_DOUBLE_EQ(Scalar(181).GetFirstValue(), 1.28);
  ASSERT_TRUE(RunToEnd(3000));
  EXPECT_EQ(Received(0x25), std::vector<std::string>{""});
  EXPECT_TRUE(Received(0x19).empty());  // 181 was not written on its own
  EXPECT_EQ(aborts, 0);
}

TEST_F(StepRig, StartRefusesAStoppedEngine) {
  SetRpm(controller, 49);
  Connect();
  Run(300);
  list->Add(new TIKStartKalibracji(0));
  Run(1000);
  // The refusal, then the checks of the one Process every step gets (a
  // program's stop handler would have jumped away before it).
  EXPECT_EQ(aborts, 2);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Engine must run"});
  EXPECT_TRUE(Received(0x25).empty());
}

TEST_F(StepRig, StartStepLeftByAnAbortNoLongerListens) {
  controller.SetFault(emulator::Fault::Silence().ForCommand(0x25));
  Connect();
  TVXTransmissionCombinedPacket_v2* packet = model->GetPacket(vexo::gen2::Packet::kStartCalibration);
  const int listeners = packet->OnDone.GetCount();
  auto* start = new TIKStartKalibracji(0);
  list->Add(start);
  Run(1000);
  EXPECT_FALSE(start->IsDone());
  // Waiting for the answer that never comes, the step listens for it.
  const int waiting = packet->OnDone.GetCount();
  EXPECT_GT(waiting, listeners);
  list->Clear();  // deletes the step, never stopped
  EXPECT_EQ(packet->OnDone.GetCount(), waiting - 1);
  controller.ClearFault();
  packet->Send();
  Run(1000);  // the answer's done event finds nobody to call
  EXPECT_GE(Received(0x25).size(), 2u);
}

// ---- reducer warm-up -------------------------------------------------------------

constexpr std::size_t kReducerTemperature = 44;  // signed byte, °C

TEST_F(StepRig, ReducerBelowFiftyStaysRedAndWaits) {
  controller.SetLiveFrameByte(kReducerTemperature, 49);
  Connect();
  Run(300);
  second.color = 0;
  list->Add(new TIKOczekiwanieNaTempReduktora());
  Run(150);
  EXPECT_EQ(list->GetPhase(), TListaInstrukcji::kRunning);
  EXPECT_EQ(second.color, vexo::calibration_colors::kRed);  // already on Start
  Run(10000);
  EXPECT_FALSE(list->IsFinished());
  EXPECT_EQ(second.color, vexo::calibration_colors::kRed);
  EXPECT_EQ(aborts, 0);
}

TEST_F(StepRig, ReducerWarmForTwoSecondsEnds) {
  controller.SetLiveFrameByte(kReducerTemperature, 50);
  Connect();
  Run(300);
  list->Add(new TIKOczekiwanieNaTempReduktora());
  Run(150, [this] { return list->GetPhase() == TListaInstrukcji::kRunning; });
  const long started = elapsed;  // the pass that started the step
  Run(150);                      // the first pass that sees 50 starts the two seconds
  EXPECT_EQ(second.color, vexo::calibration_colors::kYellow);
  ASSERT_TRUE(RunToEnd(5000));
  // Done on the first pass 2 s after that one, stopped on the next.
  EXPECT_GE(elapsed - started, 150 + 2000 + 150);
  EXPECT_LE(elapsed - started, 150 + 2000 + 3 * 150);
}

TEST_F(StepRig, ReducerDipBelowFiftyStartsTheTwoSecondsAgain) {
  controller.SetLiveFrameByte(kReducerTemperature, 50);
  Connect();
  Run(300);
  list->Add(new TIKOczekiwanieNaTempReduktora());
  Run(300);  // started, and the two seconds running
  Run(1500);
  controller.SetLiveFrameByte(kReducerTemperature, 49);
  Run(600);
  EXPECT_FALSE(list->IsFinished());
  EXPECT_EQ(second.color, vexo::calibration_colors::kRed);
  controller.SetLiveFrameByte(kReducerTemperature, 50);
  Run(300);  // the frame and the pass that see 50 again
  EXPECT_EQ(second.color, vexo::calibration_colors::kYellow);
  const long warm_again = elapsed;
  Run(1500);
  EXPECT_FALSE(list->IsFinished()) << "the two seconds counted from the dip's end";
  ASSERT_TRUE(RunToEnd(2000));
  EXPECT_GE(elapsed - warm_again, 2000 - 300);
  EXPECT_EQ(aborts, 0);
}

TEST_F(StepRig, AbortStepRunsWithoutChecksAndClosesTheValve) {
  SetRpm(controller, 0);
  Connect();
  Run(300);
  list->Add(new TIKPrzerwanieKalibracji(0));
  ASSERT_TRUE(RunToEnd(1000));
  Run(1000);
  EXPECT_EQ(aborts, 0);
  EXPECT_EQ(Received(0x05), std::vector<std::string>{"00"});
  EXPECT_DOUBLE_EQ(Scalar(1310).GetFirstValue(), 0.0);
}

// ---- injection-time measurement ------------------------------------------------

struct MeasureCase {
  const char* name;
  int first_raw;   // for the first half of the measurement
  int second_raw;  // for the second half
  double offset_ms;
  const char* values;  // the calibration values request: 180, 183, 181
  double average_ms;
  double hysteresis_ms;
};

class Measurement : public StepRig, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(Measurement, AverageAndHysteresisFromTheExtremes) {
  const MeasureCase& c = GetParam();
  SetPetrolTime(controller, c.first_raw);
  Connect();
  Run(300);
  auto* measure = new TIKWyliczenieCzasuWtrysku();
  measure->SetHysteresisOffset(c.offset_ms);
  measure->SetFixedMultipliers(1.1, 0.9);
  list->Add(measure);
  Run(5000);
  SetPetrolTime(controller, c.second_raw);
  ASSERT_TRUE(RunToEnd(10000));
  Run(1000);
  EXPECT_NEAR(measure->GetAverage(), c.average_ms, 1e-9);
  EXPECT_NEAR(measure->GetHysteresis(), c.hysteresis_ms, 1e-9);
  EXPECT_EQ(Received(0x19), std::vector<std::string>{c.values});
}

// 0x5A: the LPG multiplier 0.90; the CNG one would be 1.10.
INSTANTIATE_TEST_SUITE_P(Cases, Measurement,
                         ::testing::Values(MeasureCase{"Constant", 35, 35, 0.1, "23 01 5A", 3.5, 0.1},
                                           MeasureCase{"ConstantWithoutOffset", 35, 35, 0.0, "23 01 5A", 3.5, 0.1},
                                           MeasureCase{"SpreadBelowAMillisecond", 30, 49, 0.1, "27 01 5A", 3.9, 0.1},
                                           MeasureCase{"SpreadOfTwoMilliseconds", 30, 50, 0.1, "28 0B 5A", 4.0, 1.1},
                                           MeasureCase{"LongerThanTheByte", 300, 300, 0.1, "FF 15 5A", 27.7, 2.1}),
                         [](const ::testing::TestParamInfo<MeasureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(StepRig, TargetTimeModeDerivesTheMultiplier) {
  controller.SetImageByte(362, 10);  // opening and closing time 1.0 ms
  SetPetrolTime(controller, 30);
  Connect();
  Run(300);
  auto* measure = new TIKWyliczenieCzasuWtrysku();
  measure->SetTargetTimes(7.0, 5.5);
  list->Add(measure);
  ASSERT_TRUE(RunToEnd(12000));
  Run(1000);
  // (5.5 - 1.0) / 3.0 = 1.5
  EXPECT_EQ(Received(0x19), std::vector<std::string>{"1E 01 96"});
}

TEST_F(StepRig, TargetTimeModeWithoutAnyInjectionKeepsTheMultiplier) {
  SetPetrolTime(controller, 0);
  Connect();
  Run(300);
  const double before = Scalar(181).GetFirstValue();
  auto* measure = new TIKWyliczenieCzasuWtrysku();
  measure->SetTargetTimes(7.0, 5.5);
  measure->DisableRpmCheck();
  list->Add(measure);
  ASSERT_TRUE(RunToEnd(12000));
  EXPECT_DOUBLE_EQ(Scalar(181).GetFirstValue(), before);
}

// ---- multiplier search --------------------------------------------------------

TEST_F(StepRig, SearchEndsAfterTheSettleTimeInsideTheBand) {
  SetPetrolTime(controller, 30);
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Run(1000);
  auto* search = new TIKDobranieMnoznikaNaWolnychObrotach(0x55);
  list->Add(search);
  const long from = elapsed;
  ASSERT_TRUE(RunToEnd(60000));
  EXPECT_NEAR(search->GetBandLow(), 2.89, 1e-9);
  EXPECT_NEAR(search->GetBandHigh(), 3.11, 1e-9);
  // Started on the first pass, done on the first pass after 5 s, stopped on
  // the next.
  EXPECT_GE(elapsed - from, 5000);
  EXPECT_LE(elapsed - from, 5000 + 3 * 150);
  // Mask 0x55 on 4 cylinders: gas injectors 1 and 3.
  for (int cylinder = 1; cylinder <= 8; ++cylinder) {
    EXPECT_DOUBLE_EQ(Scalar(1060 + cylinder).GetFirstValue(), cylinder == 1 || cylinder == 3 ? 1.0 : 0.0) << cylinder;
  }
  EXPECT_DOUBLE_EQ(Scalar(1310).GetFirstValue(), 1.0);
  // Copied without a write: the multiplier the controller holds (1.00).
  EXPECT_DOUBLE_EQ(Scalar(181).GetFirstValue(), 1.0);
  EXPECT_DOUBLE_EQ(Scalar(106).GetFirstValue(), 1.05);
}

TEST_F(StepRig, SearchOutsideTheBandEndsAtTheTimeLimit) {
  SetPetrolTime(controller, 28);  // 2.8 ms, below 2.89
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Run(1000);
  auto* search = new TIKDobranieMnoznikaNaWolnychObrotach(0x01);
  search->SetTimeLimit(12.0);
  list->Add(search);
  const long from = elapsed;
  ASSERT_TRUE(RunToEnd(60000));
  EXPECT_GE(elapsed - from, 12000);
  EXPECT_LE(elapsed - from, 12000 + 3 * 150);
}

TEST_F(StepRig, BandFactorWidensTheBand) {
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Run(1000);
  auto* search = new TIKDobranieMnoznikaNaWolnychObrotach(0x01);
  search->EnableBandFactor();
  search->SetBandFactor(4.0);
  list->Add(search);
  Run(1000);
  EXPECT_NEAR(search->GetBandLow(), 2.59, 1e-9);
  EXPECT_NEAR(search->GetBandHigh(), 3.41, 1e-9);
}

// ---- the search's two questions --------------------------------------------------

// What the page does on an abort: the abort step appended and entered, so
// the step that aborted gets no Stop.
struct JumpToAbortStep {
  void Jump(void*) {
    list->Add(new TIKPrzerwanieKalibracji(0));
    list->SetCurrent(list->GetCount() - 1);
  }
  TListaInstrukcji_v2* list;
};

constexpr std::size_t kGasPressureHigh = 40;  // big-endian word, hundredths of a bar
constexpr std::size_t kGasTemperature = 45;   // signed byte, °C

void SetGasPressure(emulator::Vexo2Controller& controller, int hundredths) {
  controller.SetLiveFrameByte(kGasPressureHigh, static_cast<std::uint8_t>(hundredths >> 8));
  controller.SetLiveFrameByte(kGasPressureHigh + 1, static_cast<std::uint8_t>(hundredths & 0xFF));
}

struct PressureCase {
  const char* name;
  bool cng;
  int hundredths;
  std::vector<std::string> boxes;
};

class GasPressureQuestion : public StepRig, public ::testing::WithParamInterface<PressureCase> {};

// Inside the band all along, the search runs its 5 s; the pressure is
// looked at from half of that on.
TEST_P(GasPressureQuestion, AskedOnlyOutsideTheFuelsRange) {
  const PressureCase& c = GetParam();
  SetPetrolTime(controller, 30);
  SetGasPressure(controller, c.hundredths);
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Scalar(221).SetFirstValue(c.cng ? 1.0 : 0.0);
  Run(1000);
  long asked_at = -1;
  sink.while_open = [this, &asked_at](const testing_support::ScriptedMessageBoxSink::Box&) { asked_at = elapsed; };
  sink.default_answer = vexo::message_box::kIdYes;
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x01));
  Run(150, [this] { return list->GetPhase() == TListaInstrukcji::kRunning; });
  const long started = elapsed;
  ASSERT_TRUE(RunToEnd(10000));
  EXPECT_EQ(BoxTexts(), c.boxes);
  EXPECT_EQ(aborts, 0);
  if (!c.boxes.empty()) {
    // On the first pass at or after half the settle time.
    EXPECT_GE(asked_at - started, 2500);
    EXPECT_LT(asked_at - started, 2500 + 150);
    EXPECT_EQ(sink.last().flags & vexo::message_box::kButtonsMask, vexo::message_box::kYesNo);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GasPressureQuestion,
                         ::testing::Values(PressureCase{"LpgAtTheTop", false, 160, {}},
                                           PressureCase{"LpgAbove", false, 161, {"Gas pressure 1.61"}},
                                           PressureCase{"LpgAtTheBottom", false, 50, {}},
                                           PressureCase{"LpgBelow", false, 49, {"Gas pressure 0.49"}},
                                           PressureCase{"CngHigh", true, 2000, {}},
                                           PressureCase{"CngBelow", true, 49, {"Gas pressure 0.49"}}),
                         [](const ::testing::TestParamInfo<PressureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(StepRig, GasPressureIsAskedOnceInTheLifeOfTheList) {
  SetPetrolTime(controller, 30);
  SetGasPressure(controller, 170);
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Run(1000);
  sink.default_answer = vexo::message_box::kIdYes;
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x01));
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x55));
  ASSERT_TRUE(RunToEnd(20000));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Gas pressure 1.7"});

  // Not after a Clear either, unlike the other questions.
  list->Clear();
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x01));
  ASSERT_TRUE(RunToEnd(10000));
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(aborts, 0);
}

TEST_F(StepRig, GasPressureAnsweredNoAbortsWithoutCopying) {
  SetPetrolTime(controller, 30);
  SetGasPressure(controller, 170);
  controller.SetLiveFrameByte(kGasTemperature, 10);
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Run(1000);
  JumpToAbortStep page{list.get()};
  list->AbortEvent.AddNotifyEvent(TNotifyEvent(&page, &JumpToAbortStep::Jump));
  sink.QueueAnswer(vexo::message_box::kIdNo);
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x01));
  ASSERT_TRUE(RunToEnd(10000));
  Run(1000);
  EXPECT_EQ(aborts, 1);
  EXPECT_EQ(Received(0x05), std::vector<std::string>{"00"});
  // The search ended at the question and got no Stop: the calibration
  // values are the controller's (the abort's answer brings them), not the
  // pressure and temperature of the moment.
  EXPECT_DOUBLE_EQ(Scalar(106).GetFirstValue(), controller.GetImageByte(354) / 100.0);
  EXPECT_DOUBLE_EQ(Scalar(182).GetFirstValue(), static_cast<std::int8_t>(controller.GetImageByte(357)));
  EXPECT_NE(Scalar(106).GetFirstValue(), 1.7);
  EXPECT_NE(Scalar(182).GetFirstValue(), 10.0);
}

// The gas temperature is looked at when a search ends, once per program.
TEST_F(StepRig, GasTemperatureBelowZeroIsAskedOncePerProgram) {
  SetPetrolTime(controller, 30);
  controller.SetLiveFrameByte(kGasTemperature, 0xFF);  // -1 °C
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Run(1000);
  sink.default_answer = vexo::message_box::kIdYes;
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x01));
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x55));
  ASSERT_TRUE(RunToEnd(20000));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Gas temperature -1"});
  EXPECT_DOUBLE_EQ(Scalar(182).GetFirstValue(), -1.0);

  // A new program asks again.
  list->Clear();
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x01));
  ASSERT_TRUE(RunToEnd(10000));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Gas temperature -1", "Gas temperature -1"}));
  EXPECT_EQ(aborts, 0);
}

TEST_F(StepRig, GasTemperatureOfZeroAsksNothing) {
  SetPetrolTime(controller, 30);
  controller.SetLiveFrameByte(kGasTemperature, 0);
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Run(1000);
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x01));
  ASSERT_TRUE(RunToEnd(10000));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_DOUBLE_EQ(Scalar(182).GetFirstValue(), 0.0);
}

TEST_F(StepRig, GasTemperatureAnsweredNoAbortsWithoutCopying) {
  SetPetrolTime(controller, 30);
  controller.SetLiveFrameByte(kGasTemperature, 0xFB);  // -5 °C
  Connect();
  Scalar(180).SetFirstValue(3.0);
  Scalar(183).SetFirstValue(0.1);
  Scalar(181).SetFirstValue(0.5);
  Scalar(182).SetFirstValue(20.0);
  Run(1000);
  JumpToAbortStep page{list.get()};
  list->AbortEvent.AddNotifyEvent(TNotifyEvent(&page, &JumpToAbortStep::Jump));
  sink.QueueAnswer(vexo::message_box::kIdNo);
  list->Add(new TIKDobranieMnoznikaNaWolnychObrotach(0x01));
  ASSERT_TRUE(RunToEnd(10000));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Gas temperature -5"});
  EXPECT_EQ(aborts, 1);
  EXPECT_DOUBLE_EQ(Scalar(181).GetFirstValue(), 0.5);
  EXPECT_DOUBLE_EQ(Scalar(182).GetFirstValue(), 20.0);
}

// ---- cylinders and axes ---------------------------------------------------------

TEST(CylinderSelection, MaskBitsAreCylinders) {
  EXPECT_EQ(vexo::calibration::CylinderSelection(0x55),
            (std::vector<bool>{true, false, true, false, true, false, true, false}));
  EXPECT_EQ(vexo::calibration::CylinderSelection(0), std::vector<bool>(8, false));
  EXPECT_EQ(vexo::calibration::CylinderSelection(0xFF), std::vector<bool>(8, true));
}

TEST_F(StepRig, CylindersToGasStopsAtTheEnginesCount) {
  Connect();
  list->Add(new TIKUstawCylindryNaGaz(0xFF));
  ASSERT_TRUE(RunToEnd(2000));
  for (int cylinder = 1; cylinder <= 8; ++cylinder) {
    EXPECT_DOUBLE_EQ(Scalar(1060 + cylinder).GetFirstValue(), cylinder <= 4 ? 1.0 : 0.0) << cylinder;
  }
}

TEST(CorrectionAxes, KneeAtTheCalibratedPoint) {
  // T = 3.0 ms and R = 800 rpm.
  const double time[] = {0,     1.23,  2.28, 3.0,   3.40,  3.97,  4.65,  5.40,  6.21,  7.06,  7.96,  8.91,  9.88,
                         10.89, 11.93, 13.0, 14.10, 15.22, 16.37, 17.54, 18.73, 19.95, 21.18, 22.44, 23.71, 25.0};
  const double rpm[] = {0, 327.8, 608.2, 800, 1098.9, 1535.9, 2046.7, 2612.0, 3221.9, 3869.6, 4550.7, 5261.7, 6000};
  const std::vector<double> time_axis = vexo::calibration::InjectionTimeAxis(3.0);
  const std::vector<double> rpm_axis = vexo::calibration::RpmAxis(800.0);
  ASSERT_EQ(time_axis.size(), std::size(time));
  ASSERT_EQ(rpm_axis.size(), std::size(rpm));
  for (std::size_t i = 0; i < std::size(time); ++i) EXPECT_NEAR(time_axis[i], time[i], 0.006) << i;
  for (std::size_t i = 0; i < std::size(rpm); ++i) EXPECT_NEAR(rpm_axis[i], rpm[i], 0.06) << i;
  EXPECT_DOUBLE_EQ(vexo::calibration::InjectionTimeAxis(7.3).back(), 25.0);
  EXPECT_DOUBLE_EQ(vexo::calibration::RpmAxis(950.0).back(), 6000.0);
}

// ---- finishing step ---------------------------------------------------------------

struct FinishCase {
  int multiplier;  // hundredths, as the controller holds it
  std::vector<std::string> boxes;
};

class FinishBoxes : public StepRig, public ::testing::WithParamInterface<FinishCase> {};

// On an idling engine, so that the checks of the step pass.
TEST_P(FinishBoxes, TellWhetherTheMultiplierIsHighOrLow) {
  controller.AttachEngine();
  Connect();
  Scalar(181).SetFirstValue(GetParam().multiplier / 100.0);
  Run(1000);
  list->Add(new TIKZakonczenieKalibracji({}));
  ASSERT_TRUE(RunToEnd(3000));
  EXPECT_EQ(BoxTexts(), GetParam().boxes);
  EXPECT_EQ(aborts, 0);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, FinishBoxes,
                         ::testing::Values(FinishCase{180, {"Finished"}}, FinishCase{181, {"High", "Finished"}},
                                           FinishCase{100, {"Finished"}}, FinishCase{99, {"Low", "Finished"}}));

// Told finished only when the controller acknowledged every write of the
// step: the end request, the correction maps, and the curve its owner
// writes at once.
TEST_F(StepRig, FinishingIsToldOnlyOnceEveryWriteIsAcknowledged) {
  controller.AttachEngine();
  Connect();
  int handed_over = 0;
  auto* finishing = new TIKZakonczenieKalibracji({}, [&] {
    ++handed_over;
    TAVirtualVexoScalarParam& curve = Scalar(405);
    for (unsigned i = 0; i < curve.GetValueCount(); ++i) curve.SetValue(i, 1.2);
  });
  list->Add(finishing);
  bool queue_idle = false;
  sink.while_open = [&](const testing_support::ScriptedMessageBoxSink::Box&) {
    queue_idle = !model->GetMainQueue()->IsWorking();
  };
  ASSERT_TRUE(RunToEnd(5000));
  EXPECT_EQ(handed_over, 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Finished"});
  EXPECT_TRUE(queue_idle);
  EXPECT_TRUE(finishing->HasSucceeded());
  for (std::uint8_t command : {0x02, 0x3E, 0x3F, 0x0B}) {
    EXPECT_EQ(controller.CountRequests(command), 1u) << static_cast<int>(command);
  }
}

// The controller falls silent once it has taken the end request: the step
// says the calibration did not finish, aborts it and does not succeed.
TEST_F(StepRig, FinishingCutAfterTheEndRequestIsToldAsNotFinished) {
  controller.AttachEngine();
  Connect();
  auto* finishing = new TIKZakonczenieKalibracji({});
  list->Add(finishing);
  for (int ms = 0; ms < 10000 && !list->IsFinished(); ++ms) {
    Run(1);
    if (controller.CountRequests(0x02) > 0 && controller.GetFault().kind == emulator::FaultKind::kNone) {
      controller.SetFault(emulator::Fault::Silence());
    }
  }
  ASSERT_TRUE(list->IsFinished());
  EXPECT_FALSE(model->IsConnected());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Not finished"});
  EXPECT_EQ(aborts, 1);
  EXPECT_FALSE(finishing->HasSucceeded());
}

}  // namespace
}  // namespace steps_test
