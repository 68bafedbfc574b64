// The generation-4 controller logic: presets, availability by controller
// type, the per-tick rules, the correction-map axes and the defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/link/ScriptedChannel.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/params/BitParams.h"
#include "core/vexo/gen4/GasLevelSensorRule.h"
#include "core/vexo/gen4/Gen4Fixture.h"

namespace {

using namespace gen4_test;

class Gen4LogicTest : public Gen4Test {};

TEST_F(Gen4LogicTest, LovatoInjectorPresetsItsTimingsOnlyWhenChosenLocally) {
  Scalar(112).SetFirstValue(14);
  Settle();
  EXPECT_NEAR(Value(111), 0.9, 1e-9);
  EXPECT_NEAR(Value(116), 4.5, 1e-9);
  EXPECT_NEAR(Value(119), 50.0, 0.392 / 2);
  EXPECT_NEAR(Value(226), 2.0, 1e-9);

  Scalar(116).SetFirstValue(1.0);
  Settle();
  Receive(112, 14);  // reported by the controller
  Tick();
  EXPECT_NEAR(Value(116), 1.0, 1e-9);
}

TEST_F(Gen4LogicTest, GasLevelSensorKindPresetsTheLedThresholds) {
  const struct {
    double kind;
    double led[4];
  } cases[] = {
      {4, {4.0, 3.0, 2.0, 1.0}}, {5, {0.6, 1.2, 1.8, 2.4}}, {6, {4.0, 3.0, 2.0, 1.0}},
      {7, {1.0, 2.0, 3.0, 4.0}}, {8, {4.0, 3.0, 2.0, 1.0}}, {9, {4.0, 3.0, 2.0, 1.0}},
  };
  Identify(6);  // every generation-4 sensor is offered
  for (const auto& c : cases) {
    Scalar(160).SetFirstValue(c.kind);
    Settle();
    for (int led = 0; led < 4; ++led) EXPECT_NEAR(Value(150 + led), c.led[led], 1e-9) << c.kind << " LED " << led;
  }
}

TEST_F(Gen4LogicTest, ObdParametersShowOnlyOnTheControllerWithTheAdapter) {
  Identify(6);
  for (int number : {650, 684, 720, 750, 2011, 2018, 2112}) EXPECT_TRUE(model_->ParamExists(number)) << number;
  EXPECT_TRUE(logic().HasDaneOBD());

  Identify(3);
  for (int number : {650, 684, 720, 750, 2011, 2018, 2112}) EXPECT_FALSE(model_->ParamExists(number)) << number;
  EXPECT_FALSE(logic().HasDaneOBD());
  // Auto-adaptation stays off and every bank on, whatever the controller
  // reports.
  Hard(720).PutReceivedBitValue(0, 1);
  Hard(2013).PutReceivedBitValue(0, 0);
  Tick();
  EXPECT_DOUBLE_EQ(Value(720), 0);
  Scalar(2013).SetFirstValue(0);
  EXPECT_DOUBLE_EQ(Value(2013), 1);
}

TEST_F(Gen4LogicTest, TypeWithoutTheTuningSettingsPinsThem) {
  Identify(3);  // has them
  EXPECT_TRUE(model_->ParamExists(710));
  Scalar(700).SetFirstValue(4.0);
  EXPECT_NEAR(Value(700), 4.0, 1e-9);

  Identify(5);  // VEXO-9 (model 5): none of them
  for (int number : {700, 702, 710, 719}) EXPECT_FALSE(model_->ParamExists(number)) << number;
  Scalar(710).SetFirstValue(40);
  EXPECT_DOUBLE_EQ(Value(710), 100);
  Scalar(700).SetFirstValue(4.0);
  EXPECT_DOUBLE_EQ(Value(700), 0);
  Scalar(702).SetFirstValue(30);
  EXPECT_NEAR(Value(702), 0, 0.7812);
}

TEST_F(Gen4LogicTest, EarlyBoardsWithdrawThreeGasLevelSensors) {
  auto offered = [this] {
    std::vector<double> values;
    std::vector<std::string> texts;
    dynamic_cast<TVirtualVexoParamWithString&>(*Param(160)).GetValueTexts(values, texts);
    return texts;
  };
  auto has = [](const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  Identify(8, 0);  // VEXO-9 eco on board 0
  std::vector<std::string> texts = offered();
  EXPECT_FALSE(has(texts, "WPG1"));
  EXPECT_FALSE(has(texts, "WPG2"));
  EXPECT_FALSE(has(texts, "WPG 20K"));
  EXPECT_TRUE(has(texts, "WPG4"));
  EXPECT_TRUE(has(texts, "WPGH 2"));
  Identify(8, 1);
  texts = offered();
  EXPECT_TRUE(has(texts, "WPG1"));
  EXPECT_TRUE(has(texts, "WPG2"));
  EXPECT_TRUE(has(texts, "WPG 20K"));
  Identify(6, 0);  // the premium offers them on every board
  EXPECT_TRUE(has(offered(), "WPG1"));
}

// Generation 4 registers the sensors 0 to 3 of generation 2 and adds 4 to 9
// after them. The first boards of types 0 and 5 lose 0 and 2 (generation 2)
// and 4, 5 and 9 (generation 4).
TEST_F(Gen4LogicTest, EarlyBoardRuleKeepsOfferedSensorsInPlace) {
  gas_level_sensor_test::ExpectSensorOrder<TVexo_v4>({
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
      {1, 3, 6, 7, 8},
      {1, 3, 6, 7, 8, 0, 2, 4, 5, 9},
  });
}

TEST_F(Gen4LogicTest, AutoAdaptationFallsBackToOffInAnUncalibratedController) {
  Identify(6);
  Hard(174).PutReceivedBitValue(0, 0);
  Scalar(720).SetFirstValue(1);
  EXPECT_TRUE(logic().IsAutoAdaptacjaOn());
  Tick();
  Tick();
  EXPECT_DOUBLE_EQ(Value(720), 0);
  EXPECT_FALSE(logic().IsAutoAdaptacjaOn());

  Hard(174).PutReceivedBitValue(0, 1);
  Tick();
  Scalar(720).SetFirstValue(1);
  Tick();
  Tick();
  EXPECT_DOUBLE_EQ(Value(720), 1);
}

TEST_F(Gen4LogicTest, DefaultAxesFillTheAddressTables) {
  std::vector<double> time;
  for (int i = 0; i < 26; ++i) time.push_back(i);
  ASSERT_TRUE(logic().SetInjectionTimeAxis(time));
  for (unsigned i = 0; i < 256; ++i) {
    const double expected = i < 250 ? static_cast<double>(i / 10) : 25.0;
    EXPECT_DOUBLE_EQ(Value(705, i), expected) << i;
  }
  EXPECT_EQ(logic().GetInjectionTimeAxis(), time);

  std::vector<double> rpm;
  for (int i = 0; i < 13; ++i) rpm.push_back(500.0 * i);
  ASSERT_TRUE(logic().SetRpmAxis(rpm));
  // One entry per 100 rpm: segment k from 5k on.
  EXPECT_NEAR(Value(706, 0), 0, 1e-9);
  EXPECT_NEAR(Value(706, 4), 0, 1e-9);
  EXPECT_NEAR(Value(706, 5), 1, 1e-9);
  EXPECT_NEAR(Value(706, 59), 11, 1e-9);
  EXPECT_NEAR(Value(706, 60), 12, 1e-9);
  EXPECT_EQ(logic().GetRpmAxis(), rpm);
}

TEST_F(Gen4LogicTest, AutoAdaptationButtonFollowsChangesOfTheSwitch) {
  Identify(6);
  Hard(174).PutReceivedBitValue(0, 1);
  Tick();
  Tick();
  EXPECT_FALSE(logic().HasAutoAdaptacja());
  Hard(720).PutReceivedBitValue(0, 1);
  Tick();
  EXPECT_TRUE(logic().HasAutoAdaptacja());
  EXPECT_TRUE(logic().IsAutoAdaptacjaOn());
  Tick();
  EXPECT_FALSE(logic().HasAutoAdaptacja());
}

TEST_F(Gen4LogicTest, ClosePointsAdvanceTheTableOneSegmentPerEntry) {
  // 0.3, 0.35 and 0.4 ms round (halves to even) to entries 3, 4 and 4.
  std::vector<double> time = {7, 0.3, 0.35, 0.4};  // the first is forced to 0
  for (int i = 4; i < 26; ++i) time.push_back(i);
  ASSERT_TRUE(logic().SetInjectionTimeAxis(time));
  EXPECT_DOUBLE_EQ(Value(705, 0), 0);
  EXPECT_DOUBLE_EQ(Value(705, 2), 0);
  EXPECT_DOUBLE_EQ(Value(705, 3), 1);
  EXPECT_DOUBLE_EQ(Value(705, 4), 2);
  EXPECT_DOUBLE_EQ(Value(705, 5), 3);  // one entry late
  EXPECT_DOUBLE_EQ(Value(705, 39), 3);
  EXPECT_DOUBLE_EQ(Value(705, 40), 4);
}

TEST_F(Gen4LogicTest, SegmentsTheTableNeverReachesAreFilledUpWhenReadBack) {
  // The 25th point lies beyond the table's last entry (25.5 ms); the 26th
  // is forced to 25 ms and so is never reached either.
  std::vector<double> time;
  for (int i = 0; i < 24; ++i) time.push_back(i);
  time.push_back(25.5);
  time.push_back(30);
  ASSERT_TRUE(logic().SetInjectionTimeAxis(time));
  EXPECT_DOUBLE_EQ(Value(705, 254), 23);
  EXPECT_DOUBLE_EQ(Value(705, 255), 24);
  const std::vector<double> axis = logic().GetInjectionTimeAxis();
  ASSERT_EQ(axis.size(), 26u);
  EXPECT_NEAR(axis[0], 0.0, 1e-9);
  EXPECT_NEAR(axis[1], 0.1, 1e-9);  // the smallest index no segment starts at
  EXPECT_NEAR(axis[2], 1.0, 1e-9);
  EXPECT_NEAR(axis[25], 25.5, 1e-9);
}

TEST_F(Gen4LogicTest, ShortAxisIsRefusedAndChangesNothing) {
  std::vector<double> time;
  for (int i = 0; i < 26; ++i) time.push_back(i);
  ASSERT_TRUE(logic().SetInjectionTimeAxis(time));
  EXPECT_FALSE(logic().SetInjectionTimeAxis(std::vector<double>(25, 3.0)));
  EXPECT_FALSE(logic().SetInjectionTimeAxis({}));
  EXPECT_FALSE(logic().SetRpmAxis(std::vector<double>(12, 100.0)));
  EXPECT_EQ(logic().GetInjectionTimeAxis(), time);
  EXPECT_DOUBLE_EQ(Value(705, 255), 25);
}

TEST_F(Gen4LogicTest, FirstInjectionTimeEntryIsKeptAtZero) {
  Scalar(705).SetValue(0, 3);
  Tick();
  EXPECT_DOUBLE_EQ(Value(705, 0), 0);
}

TEST_F(Gen4LogicTest, LocallySetTrimsGiveTheResultingCorrection) {
  Identify(6);
  // Set within the tick, after its refresh pass (as the decode pass's own
  // handlers do), so the logic's step sees the local set.
  Scalar(653).SetFirstValue(0.0);      // raw 128
  Scalar(654).SetFirstValue(12.4992);  // raw 144
  logic().Process();
  EXPECT_EQ(Hard(665).GetByteToSend(0), 144);
  Scalar(660).SetFirstValue(99.2124);  // raw 255
  Scalar(661).SetFirstValue(99.2124);
  logic().Process();
  EXPECT_EQ(Hard(666).GetByteToSend(0), 255);  // saturated, not 508 mod 256
  Tick();
  EXPECT_NEAR(Value(666), 99.2124, 1e-9);
}

TEST_F(Gen4LogicTest, DefaultsOfTheGenerationFourSettings) {
  Identify(6);
  Scalar(710).SetFirstValue(20);
  Scalar(723).SetFirstValue(20);
  Settle();
  logic().SetDefaults();
  const struct {
    int number;
    double value;
  } expected[] = {
      {700, 0},   {701, 100}, {702, 100}, {710, 100}, {715, 0},   {719, 0}, {740, 500}, {741, 6000},
      {742, 500}, {745, 5},   {746, 100}, {747, 5},   {723, 100}, {720, 0}, {800, 0},   {665, 0},
  };
  // 701 and 702 read 0 % leaning as raw 128 (0.0064 %); they are set to 0.
  for (const auto& e : expected) {
    if (e.number == 701 || e.number == 702) {
      EXPECT_NEAR(Value(e.number), 0.0, 0.01) << e.number;
    } else {
      EXPECT_NEAR(Value(e.number), e.value, 1e-9) << e.number;
    }
  }
  EXPECT_NEAR(Value(750, 239), 0.0, 0.7812 / 2);
  EXPECT_EQ(logic().GetRpmAxis().back(), 6000);
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty()) << "nothing is sent";
}

}  // namespace

namespace {

// The generation-4 logic, counting how often it restarts the link time-out.
class CountingKontroler final : public TKontrolerVexo_v4 {
 public:
  void RestartTimeout() override {
    ++restarts;
    TKontrolerVexo_v4::RestartTimeout();
  }
  int restarts = 0;
};

class CountingVexo4 final : public TVexo_v4 {
 public:
  using TVexo_v4::TVexo_v4;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override { return new CountingKontroler(); }
};

// An adapter exchange on the main queue over a scripted channel.
class Gen4LinkTimeoutTest : public ::testing::Test {
 protected:
  Gen4LinkTimeoutTest() {
    model_.Initialize(nullptr);
    for (int i = 0; i < 1000 && !model_.GetMainQueue()->IsEmpty(); ++i) model_.GetMainQueue()->Process();
    model_.GetMainQueue()->SetChannel(&channel_);
  }
  ~Gen4LinkTimeoutTest() override { model_.GetMainQueue()->SetChannel(nullptr); }
  CountingKontroler& logic() { return dynamic_cast<CountingKontroler&>(*model_.GetKontroler()); }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  CountingVexo4 model_{boost::shared_ptr<TAVirtualVexoCommPort>(), ""};
  testing_support::ScriptedChannel channel_;
};

TEST_F(Gen4LinkTimeoutTest, TimeOutRestartsOnlyWhileAnAdapterRequestIsInFlight) {
  TVXAdapterOBDPacket& probe = *model_.GetAdapterPacket(vexo::gen4::AdapterPacket::kSecondProbe);
  probe.Send();
  model_.GetMainQueue()->Process();
  ASSERT_TRUE(channel_.busy);
  logic().restarts = 0;
  logic().CheckTimeout();
  EXPECT_EQ(logic().restarts, 1) << "in flight: the exchange is no silence";

  // Answered: the probe stays the queue's last packet, but nothing is in
  // flight any more, so silence counts again.
  channel_.Answer({0xF0, 0x00, 0x07, 0x52, 0x00, 0xFE, 0x47});
  model_.GetMainQueue()->Process();
  ASSERT_TRUE(probe.WasSuccessful());
  ASSERT_EQ(model_.GetMainQueue()->GetCurrentPacket(), &probe);
  ASSERT_FALSE(model_.GetMainQueue()->IsWorking());
  logic().restarts = 0;
  logic().CheckTimeout();
  EXPECT_EQ(logic().restarts, 0);

  // A generation-2 request in flight is judged by the generation-2 rule.
  model_.GetPacket(vexo::gen2::Packet::kLiveFrame)->Send();
  model_.GetMainQueue()->Process();
  ASSERT_TRUE(channel_.busy);
  logic().CheckTimeout();
  EXPECT_EQ(logic().restarts, 0);
}

}  // namespace
