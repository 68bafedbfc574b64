// The generation-6 controller logic: the adaptation threshold's lower
// limit, the emulation offered by controller and board with the narrowed
// lambda-probe type, the accepted ranges, the second lambda probe's scale,
// presets and defaults.
#include <gtest/gtest.h>

#include "core/params/CustomByteParam.h"
#include "core/vexo/gen4/GasLevelSensorRule.h"
#include "core/vexo/gen5/LaterGenFixture.h"
#include "core/vexo/gen6/KontrolerVexo_v6.h"
#include "core/vexo/gen6/Vexo_v6.h"

namespace {

using vexo::gen2::Packet;

class Gen6LogicTest : public later_gen_test::LaterGenTest<TVexo_v6> {
 protected:
  TKontrolerVexo_v6& logic() { return *model_->GetKontroler6(); }
  std::vector<std::uint8_t> LambdaCodes() {
    std::vector<std::uint8_t> codes;
    std::vector<double> values;
    dynamic_cast<TVXPar_template1ByteCustomParam&>(*Param(120)).GetCodeTable(codes, values);
    return codes;
  }
};

// Generation 6 adds no gas-level sensor and keeps the rule of generation 4.
TEST_F(Gen6LogicTest, EarlyBoardRuleKeepsOfferedSensorsInPlace) {
  gas_level_sensor_test::ExpectSensorOrder<TVexo_v6>({
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
      {1, 3, 6, 7, 8, 10, 11},
      {1, 3, 6, 7, 8, 10, 11, 0, 2, 4, 5, 9},
  });
}

// Model codes: 3 the VEXO-725 plus (type 3), 5 the VEXO-9 (type 4), 6 the
// VEXO-725 premium (type 6), 8 the VEXO-9 eco (type 5), 2 the VEXO-614
// (type 1).
TEST_F(Gen6LogicTest, EmulationOfferedByControllerTypeAndBoard) {
  const struct {
    std::int32_t model;
    std::int32_t board;
    bool offered;
  } cases[] = {{3, 1, true}, {5, 1, true}, {6, 1, true}, {3, 2, false}, {6, 0, false}, {8, 1, false}, {2, 1, false}};
  for (const auto& c : cases) {
    // Each controller gets a model of its own.
    model_ = std::make_unique<TVexo_v6>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model_->Initialize(nullptr);
    Identify(c.model, c.board, 6, 0);
    const std::string label = "model " + std::to_string(c.model) + " board " + std::to_string(c.board) + " type " +
                              std::to_string(logic().GetTypSterownika());
    EXPECT_EQ(Offered(900), c.offered) << label;
    EXPECT_EQ(Offered(901), c.offered) << label;
    if (c.offered) {
      // One lambda-probe type, written even before this PC may write.
      EXPECT_EQ(LambdaCodes(), std::vector<std::uint8_t>{0}) << label;
      EXPECT_FALSE(model_->GetPacket(Packet::kLambdaKind)->GetModifiesSettings()) << label;
      Scalar(901).SetFirstValue(2.0);
      EXPECT_EQ(Hard(901).GetByteToSend(0), 255) << label;
    } else {
      // The switch is held at 0 whatever the controller says.
      Hard(900).PutReceivedBitValue(0, 1);
      Hard(900).EncodeRaw();
      Scalar(900).SetFirstValue(1);
      EXPECT_EQ(Hard(900).GetBitToSend(0), 0) << label;
      Scalar(901).SetFirstValue(1.0);
      EXPECT_EQ(Hard(901).GetByteToSend(0), 0) << label;
    }
  }
}

// Without the emulation a VEXO-725 plus keeps its three lambda-probe types,
// written only with the PC's permission.
TEST_F(Gen6LogicTest, NoEmulationKeepsTheChoiceOfLambdaTypes) {
  Identify(3, 2, 6, 0);
  EXPECT_EQ(LambdaCodes(), (std::vector<std::uint8_t>{0, 1, 2}));
  EXPECT_TRUE(model_->GetPacket(Packet::kLambdaKind)->GetModifiesSettings());
}

TEST_F(Gen6LogicTest, OtherLambdaTypeFromTheControllerIsWrittenBackAsZero) {
  Identify(3, 1, 6, 0);
  Settle();
  Receive(120, 3);
  EXPECT_DOUBLE_EQ(Value(120), 0);
  EXPECT_EQ(Hard(120).GetByteToSend(0), 0);
  EXPECT_FALSE(model_->GetMainQueue()->IsEmpty());  // the write-back is queued
}

TEST_F(Gen6LogicTest, AdaptationThresholdOffersAtMostThreePerCent) {
  Identify(6, 1, 6, 0);
  EXPECT_TRUE(Offered(730));
  EXPECT_FALSE(Offered(731));  // major 6: no substitute
  Scalar(730).SetFirstValue(5.0);
  // Clamped to 3, on its steps of 0.7812: 3.84 rounds to raw 4.
  EXPECT_EQ(Hard(730).GetByteToSend(0), 4);
}

TEST_F(Gen6LogicTest, AcceptedRangesFollowTargetAndThreshold) {
  Identify(6, 1, 6, 0);
  const struct {
    std::uint8_t target;
    std::uint8_t threshold;
    double low, high;
  } cases[] = {{135, 3, 3, 7}, {96, 0, -25, -25}, {128, 1, -1, 1}, {160, 3, 23, 27}};
  for (const auto& c : cases) {
    // As the controller sends them: decoded in the model's next pass.
    Hard(910).PutReceivedByte(0, c.target);
    Hard(911).PutReceivedByte(0, c.target);
    Hard(730).PutReceivedByte(0, c.threshold);
    Tick();
    EXPECT_DOUBLE_EQ(Value(914), c.low) << int(c.target);
    EXPECT_DOUBLE_EQ(Value(915), c.high) << int(c.target);
    EXPECT_DOUBLE_EQ(Value(916), c.low) << int(c.target);
    EXPECT_DOUBLE_EQ(Value(917), c.high) << int(c.target);
  }
  // Only bank 2 changes.
  Hard(911).PutReceivedByte(0, 128);
  Tick();
  EXPECT_DOUBLE_EQ(Value(914), 23);
  EXPECT_DOUBLE_EQ(Value(916), -2);
}

TEST_F(Gen6LogicTest, SecondLambdaProbeShownWhileItMeansSomething) {
  Identify(3, 1, 6, 0);
  Receive(1041, 100);
  const struct {
    std::uint8_t emulation;
    std::uint8_t onGas;
    double volts;
  } cases[] = {{1, 1, 1.96}, {1, 0, 0.0}, {0, 1, 0.0}, {1, 1, 1.96}};
  for (const auto& c : cases) {
    Hard(900).PutReceivedBitValue(0, c.emulation);
    Hard(1310).PutReceivedBitValue(0, c.onGas);
    Tick();
    EXPECT_NEAR(Value(1041), c.volts, 1e-9) << int(c.emulation) << int(c.onGas);
  }
  // Without the emulation: a VEXO-9 eco shows 0 V, other types the voltage.
  const struct {
    std::int32_t model;
    double volts;
  } others[] = {{8, 0.0}, {2, 1.96}};
  for (const auto& o : others) {
    model_ = std::make_unique<TVexo_v6>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model_->Initialize(nullptr);
    Identify(o.model, 1, 6, 0);
    Receive(1041, 100);
    Tick();
    EXPECT_NEAR(Value(1041), o.volts, 1e-9) << o.model;
  }
}

TEST_F(Gen6LogicTest, InjectorTypesPresetTheirTimingWhenPicked) {
  const later_gen_test::InjectorPresetCase cases[] = {
      {17, 0.6, 4.5, 40.0, 1.0}, {18, 0.9, 4.8, 50.0, 2.0}, {19, 1.0, 5.0, 40.0, 2.0}, {20, 1.0, 5.0, 40.0, 2.0}};
  ExpectInjectorPresets(cases);
}

TEST_F(Gen6LogicTest, DefaultsAreZeroAndNotSent) {
  Identify(3, 1, 6, 0);
  Settle();
  for (const int number : {900, 687}) Hard(number).PutReceivedBitValue(0, 1);
  for (const int number : {901, 910, 911, 914, 915, 916, 917}) Receive(number, 140);
  logic().SetDefaults();
  const struct {
    int number;
    std::uint8_t raw;
  } cases[] = {{901, 0}, {910, 128}, {911, 128}, {914, 128}, {915, 128}, {916, 128}, {917, 128}};
  for (const auto& c : cases) EXPECT_EQ(Hard(c.number).GetByteToSend(0), c.raw) << c.number;
  EXPECT_EQ(Hard(900).GetBitToSend(0), 0);
  EXPECT_EQ(Hard(687).GetBitToSend(0), 0);
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
}

}  // namespace
