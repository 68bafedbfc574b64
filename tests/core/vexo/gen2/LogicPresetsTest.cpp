// Parameter availability and value texts by controller type, presets that
// follow the installer's choices, and the default values.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/vexo/gen2/LogicFixture.h"
#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/ControllerTypes.h"

namespace kontroler2_test {
namespace {

class PresetsTest : public KontrolerVexo2Test {
 protected:
  // Makes the controller one of the given bootloader model and board.
  void Identify(std::uint8_t controllerModel, std::uint8_t board) {
    Receive(47, board);
    Receive(45, controllerModel);
    logic().OnVersionChanged();
  }
  std::vector<std::uint8_t> Codes(int number) {
    std::vector<std::uint8_t> codes;
    std::vector<double> values;
    dynamic_cast<TVXPar_template1ByteCustomParam&>(*Param(number)).GetCodeTable(codes, values);
    return codes;
  }
  std::vector<double> TextValues(int number) {
    std::vector<double> values;
    std::vector<std::string> texts;
    dynamic_cast<TVirtualVexoParamWithString&>(*Param(number)).GetValueTexts(values, texts);
    return values;
  }
  // What the controller shows for a multi-bit choice whose bits say `code`.
  double MultiBitValueOf(int number, std::uint8_t code) {
    auto& hard = Hard(number);
    for (unsigned bit = 0; bit < static_cast<unsigned>(hard.GetBitCount()); ++bit) {
      hard.PutReceivedBitValue(bit, (code >> bit) & 1u);
    }
    return Value(number);
  }
};

TEST_F(PresetsTest, UnrecognisedControllerGetsTheReducedParameterSet) {
  Identify(0, 0);
  for (int hidden : {119, 120, 121, 170, 177, 1041, 223, 224}) EXPECT_FALSE(Available(hidden)) << hidden;
  EXPECT_TRUE(Available(171));
  EXPECT_EQ(Codes(120), std::vector<std::uint8_t>({0}));
  EXPECT_EQ(TextValues(120), std::vector<double>({0}));
  EXPECT_FALSE(Request(vexo::gen2::Packet::kLambdaKind).GetModifiesSettings());
  // The bit of 177 is written as 0 whatever is set.
  Scalar(177).SetFirstValue(1);
  EXPECT_EQ(Value(177), 0);
  // A controller reporting another lambda kind is set back to kind 0.
  Receive(120, 2);
  EXPECT_EQ(Value(120), 0);
}

TEST_F(PresetsTest, ExtendedControllerGetsEveryParameter) {
  Identify(3, 0);
  for (int shown : {119, 120, 121, 170, 177, 1041, 223, 224}) EXPECT_TRUE(Available(shown)) << shown;
  EXPECT_FALSE(Available(171));
  EXPECT_EQ(Codes(120), std::vector<std::uint8_t>({0, 1, 2}));
  EXPECT_EQ(TextValues(120), std::vector<double>({0, 1, 2}));
  EXPECT_TRUE(Request(vexo::gen2::Packet::kLambdaKind).GetModifiesSettings());
  EXPECT_EQ(Codes(223), std::vector<std::uint8_t>({0, 1, 2}));
  EXPECT_EQ(MultiBitValueOf(224, 1), 1);
  Scalar(177).SetFirstValue(1);
  EXPECT_EQ(Value(177), 1);
  // The second lambda probe's voltage is measured.
  Receive(1041, 100);
  EXPECT_DOUBLE_EQ(Value(1041), 1.96);
}

TEST_F(PresetsTest, Vexo614KeepsItsSwitchesAndGetsRenixOnlyFromType2) {
  Identify(2, 0);  // VEXO-614, first boards
  EXPECT_FALSE(Available(170));
  EXPECT_TRUE(Available(177));
  EXPECT_TRUE(Available(171));
  EXPECT_TRUE(Available(1041));
  Identify(8, 0);  // VEXO-9 eco
  EXPECT_FALSE(Available(170));
  EXPECT_FALSE(Available(177));
  EXPECT_TRUE(Available(121));
}

TEST_F(PresetsTest, GasLevelSensorKindsZeroAndTwoNeedALaterBoard) {
  Identify(8, 0);  // not in S, board 0
  EXPECT_EQ(TextValues(160), std::vector<double>({1, 3}));
  EXPECT_EQ(MultiBitValueOf(160, 3), 3);
  Identify(8, 1);  // a later board offers them again
  EXPECT_EQ(TextValues(160), std::vector<double>({1, 3, 0, 2}));
  EXPECT_EQ(MultiBitValueOf(160, 2), 2);
}

TEST_F(PresetsTest, CylinderChoicesFollowTheVariant) {
  struct Case {
    std::uint8_t variant;
    std::vector<double> cylinders;
    std::vector<double> perCoil;
    double defaultCount;
  } cases[] = {
      {3, {}, {}, -1},
      {4, {1, 2, 3, 4}, {1, 2, 3, 4}, 4},
      {6, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 6},
      {8, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 8}, 8},
  };
  for (const Case& c : cases) {
    Receive(48, c.variant);
    EXPECT_EQ(TextValues(102), c.cylinders) << int(c.variant);
    EXPECT_EQ(TextValues(101), c.perCoil) << int(c.variant);
    if (c.defaultCount > 0) {
      // A code the list does not have shows (and writes back) the default.
      Receive(102, static_cast<std::uint8_t>(0xE0 + c.variant));
      EXPECT_EQ(Value(102), c.defaultCount) << int(c.variant);
      Settle();
    }
  }
  // Ignition coils never serve 7 cylinders: code 6 is 8 per coil.
  Receive(101, 6);
  EXPECT_EQ(Value(101), 8);
}

TEST_F(PresetsTest, WorkingPressureStaysAboveTheValveMinimum) {
  Scalar(106).SetFirstValue(2.0);
  Scalar(107).SetFirstValue(1.2);
  Scalar(106).SetFirstValue(0.8);
  EXPECT_NEAR(Value(106), 1.2, 1e-9);
  Scalar(107).SetFirstValue(2.0);
  EXPECT_NEAR(Value(107), 1.2, 1e-9);
  Scalar(106).SetFirstValue(1.5);
  Scalar(107).SetFirstValue(1.0);
  EXPECT_NEAR(Value(106), 1.5, 1e-9);
  EXPECT_NEAR(Value(107), 1.0, 1e-9);
}

TEST_F(PresetsTest, GasLevelSensorKindSetsTheLedThresholds) {
  struct Case {
    std::uint8_t kind;
    std::array<double, 4> volts;
  } cases[] = {
      {0, {0.6, 1.2, 1.8, 2.4}},
      {1, {1, 2, 3, 4}},
      {2, {2.4, 1.8, 1.2, 0.6}},
      {3, {4, 3, 2, 1}},
  };
  Identify(3, 0);
  for (const Case& c : cases) {
    Scalar(160).SetFirstValue(c.kind);
    for (int led = 0; led < 4; ++led) EXPECT_NEAR(Value(150 + led), c.volts[led], 1e-9) << int(c.kind);
  }
  // A decoded sensor kind is the controller's: it presets nothing.
  Settle();
  EXPECT_EQ(MultiBitValueOf(160, 1), 1);
  EXPECT_NEAR(Value(150), 4, 1e-9);
}

TEST_F(PresetsTest, InjectorTypePresetsItsTimings) {
  struct Case {
    int type;
    double openClose, limitationStart, limitationFill, heater;
  } cases[] = {
      {0, 0, 0, 100, 0.1},  {1, 0.6, 3, 40, 1},   {2, 1, 0, 100, 2},     {3, 0.9, 4.8, 50, 2},
      {4, 0.6, 4.5, 50, 2}, {5, 0.6, 5, 50, 2},   {6, 0.6, 3, 40, 1},    {7, 0.6, 3, 40, 1},
      {8, 0.6, 3, 35, 2},   {9, 0.6, 4.5, 40, 1}, {10, 0.9, 4.5, 50, 2}, {11, 0.9, 4.5, 50, 2},
  };
  for (const Case& c : cases) {
    Scalar(112).SetFirstValue(c.type);
    EXPECT_NEAR(Value(111), c.openClose, 1e-9) << c.type;
    EXPECT_NEAR(Value(116), c.limitationStart, 1e-9) << c.type;
    // 119 is kept in steps of 0.392 %.
    EXPECT_NEAR(Value(119), c.limitationFill, 0.392 / 2) << c.type;
    EXPECT_NEAR(Value(226), c.heater, 1e-9) << c.type;
  }
}

TEST_F(PresetsTest, InjectorTypeFromTheControllerOrOutsideTheTablePresetsNothing) {
  Scalar(111).SetFirstValue(2.5);
  Receive(112, 3);  // decoded, not set locally
  EXPECT_DOUBLE_EQ(Value(111), 2.5);
  auto& type = dynamic_cast<TVXPar_template1ByteCustomParam&>(*Param(112));
  type.AddCode(12, 12);
  type.SetFirstValue(12);
  EXPECT_DOUBLE_EQ(Value(111), 2.5);
}

TEST_F(PresetsTest, GeneralPetrolTimeIsTheFirstActiveCylinder) {
  Tick();
  EXPECT_EQ(Value(1010), 0);
  Receive(1003, 25);
  Receive(1005, 40);
  Tick();
  EXPECT_DOUBLE_EQ(Value(1010), 2.5);
  Receive(1003, 0);
  Tick();
  EXPECT_DOUBLE_EQ(Value(1010), 4.0);
}

class DefaultsTest : public PresetsTest {};

TEST_F(DefaultsTest, DefaultsAreSetWithTheirPresetsAndSendNothing) {
  Receive(107, 200);  // the controller's minimum pressure, 2.0
  logic().SetDefaults();
  // The sensor kind re-derived the LED thresholds set before it.
  const double led[] = {0.6, 1.2, 1.8, 2.4};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Value(150 + i), led[i], 1e-9);
  // Injector type 3 preset 111; its own rows then set 116, 119 and 226.
  EXPECT_NEAR(Value(111), 0.9, 1e-9);
  EXPECT_DOUBLE_EQ(Value(116), 0);
  EXPECT_DOUBLE_EQ(Value(119), 0);
  EXPECT_DOUBLE_EQ(Value(226), 2);
  // The working pressure was raised to the old minimum before that was set.
  EXPECT_NEAR(Value(106), 2.0, 1e-9);
  EXPECT_NEAR(Value(107), 0.6, 1e-9);
  for (unsigned i = 0; i < 256; ++i) ASSERT_DOUBLE_EQ(Value(405, i), 1.0) << i;
  for (unsigned i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(Value(1215, i), -128.0);
  for (unsigned i = 0; i < 338; ++i) ASSERT_NEAR(Value(1210, i), 0.0, 0.78125 / 2);
  EXPECT_DOUBLE_EQ(Value(103), 660);
  EXPECT_NEAR(Value(121), 2.5, 0.058823 / 2);
  EXPECT_EQ(Value(163), 4);  // disabled, yet given its value
  EXPECT_TRUE(MainQueue().IsEmpty());
  EXPECT_FALSE(MainQueue().IsPaused());
}

TEST_F(DefaultsTest, FreshModelEndsWithWorkingPressureOne) {
  logic().SetDefaults();
  EXPECT_NEAR(Value(106), 1.0, 1e-9);
  EXPECT_NEAR(Value(107), 0.6, 1e-9);
}

TEST_F(DefaultsTest, ConnectedControllerHearsNothingOfTheDefaults) {
  Connect();
  logic().SetDefaults();
  Tick(5);
  port_->ProcessChannels();
  EXPECT_TRUE(port_->Written().empty());
  EXPECT_TRUE(MainQueue().IsEmpty());
  EXPECT_FALSE(MainQueue().IsPaused());
}

}  // namespace
}  // namespace kontroler2_test
