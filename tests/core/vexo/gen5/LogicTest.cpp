// The generation-5 controller logic: presets of the new injector types and
// gas-level sensors, which controllers and firmware offer the adaptation
// threshold, and its default.
#include <gtest/gtest.h>

#include "core/vexo/gen4/GasLevelSensorRule.h"
#include "core/vexo/gen5/KontrolerVexo_v5.h"
#include "core/vexo/gen5/LaterGenFixture.h"
#include "core/vexo/gen5/Vexo_v5.h"

namespace {

class Gen5LogicTest : public later_gen_test::LaterGenTest<TVexo_v5> {
 protected:
  TKontrolerVexo_v5& logic() { return *model_->GetKontroler5(); }
};

TEST_F(Gen5LogicTest, InjectorTypesPresetTheirTimingWhenPicked) {
  const later_gen_test::InjectorPresetCase cases[] = {
      {15, 0.4, 3.0, 30.0, 2.0}, {16, 0.5, 4.0, 35.0, 2.4}, {14, 0.9, 4.5, 50.0, 2.0}};
  ExpectInjectorPresets(cases);
}

TEST_F(Gen5LogicTest, InjectorTypeFromTheControllerPresetsNothing) {
  Scalar(111).SetFirstValue(1.0);
  Settle();
  Tick();
  Receive(112, 16);
  Tick();
  EXPECT_NEAR(Value(111), 1.0, 1e-9);
}

TEST_F(Gen5LogicTest, GasLevelSensorsSetTheLedThresholds) {
  const struct {
    double sensor;
    double led[4];
  } cases[] = {{10, {3.2, 1.7, 0.9, 0.4}}, {11, {2.8, 1.4, 0.85, 0.4}}};
  for (const auto& c : cases) {
    Scalar(160).SetFirstValue(c.sensor);
    for (int led = 0; led < 4; ++led) ExpectPreset(150 + led, c.led[led], "sensor " + std::to_string(c.sensor));
    Settle();
    Tick();
  }
}

// Generation 5 keeps the rule of generation 4; its sensors 10 and 11 come
// after those of generation 4 and are never withdrawn.
TEST_F(Gen5LogicTest, EarlyBoardRuleKeepsOfferedSensorsInPlace) {
  gas_level_sensor_test::ExpectSensorOrder<TVexo_v5>({
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
      {1, 3, 6, 7, 8, 10, 11},
      {1, 3, 6, 7, 8, 10, 11, 0, 2, 4, 5, 9},
  });
}

// Model codes: 6 is the VEXO-725 premium (type 6, with the OBD adapter), 3
// the VEXO-725 plus (type 3, without).
TEST_F(Gen5LogicTest, ThresholdOfferedByControllerAndFirmware) {
  const struct {
    std::int32_t model;
    int major, minor;
    bool threshold, substitute, openLoop;
  } cases[] = {
      {6, 5, 3, true, false, true}, {6, 5, 0, true, false, true},   {6, 5, 4, false, true, true},
      {6, 5, 9, false, true, true}, {3, 5, 3, false, false, false}, {3, 5, 4, false, false, false},
      {6, 5, 3, true, false, true},  // back again on the same model
  };
  for (const auto& c : cases) {
    Identify(c.model, 5, c.major, c.minor);
    const std::string label = std::to_string(c.model) + " " + std::to_string(c.major) + "." + std::to_string(c.minor);
    EXPECT_EQ(Offered(730), c.threshold) << label;
    EXPECT_EQ(Offered(731), c.substitute) << label;
    EXPECT_EQ(Offered(686), c.openLoop) << label;
  }
}

TEST_F(Gen5LogicTest, ThresholdLimitsFollowTheController) {
  Identify(6, 5, 5, 3);
  Scalar(730).SetFirstValue(20.0);
  EXPECT_NEAR(Value(730), 14.8428, 1e-9);  // raw 19: the limit 15 rounded to a step
  Settle();
  Identify(3, 5, 5, 3);
  Hard(730).PutReceivedByte(0, 19);
  Scalar(730).SetFirstValue(5.0);
  EXPECT_DOUBLE_EQ(Value(730), 0.0);  // no threshold without the adapter
}

TEST_F(Gen5LogicTest, DefaultThresholdIsSetWithoutSendingIt) {
  Identify(6, 5, 5, 3);  // the limits as registered, 0 to 15
  Receive(730, 19);
  Settle();
  logic().SetDefaults();
  EXPECT_EQ(Hard(730).GetByteToSend(0), 6);
  EXPECT_NEAR(Value(730), 4.6872, 1e-9);
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
  EXPECT_FALSE(Hard(730).IsWriteInProgress());
}

}  // namespace
