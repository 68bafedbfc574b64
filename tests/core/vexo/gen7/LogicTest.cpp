// The generation-7 controller logic on an offline model: which settings a
// controller type and firmware offer and how the others are held, the
// injector presets, the defaults, the two rules of every tick (one
// adaptation at a time, the OBD adaptation's engine speed above the lowest
// engine speed on gas), and the small queries. Expected values come from the
// controller's documented rules, worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/DisableValueParams.h"
#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/gen7/Gen7Fixture.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "emulator/Vexo2Layout.h"

namespace {

using gen7_test::Gen7Packet;
using later_gen_test::InjectorPresetCase;

class Gen7LogicTest : public gen7_test::Gen7Test {
 protected:
  static constexpr std::size_t kBootloaderModelInBlock = 9;
  static constexpr std::size_t kBootloaderBoardInBlock = 11;

  TKontrolerVexo_v7& logic() { return *model_->GetKontroler7(); }
  // A fresh model that read the image of controller `modelCode` on board
  // `board` with firmware `major`.`minor`.
  void IdentifyByImage(std::uint8_t modelCode, std::uint8_t board, std::uint8_t major = 7, std::uint8_t minor = 5) {
    model_ = std::make_unique<TVexo_v7>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model_->Initialize(nullptr);
    emulator::Bytes image = emulator::vexo2::DefaultImage(7, major, minor);
    image[emulator::vexo2::kFirmwareModelOffset] = modelCode;
    image[emulator::vexo2::kBootloaderBlockOffset + kBootloaderModelInBlock] = modelCode;
    image[emulator::vexo2::kBootloaderBlockOffset + kBootloaderBoardInBlock] = board;
    ASSERT_TRUE(model_->DecodeMemoryImage(image));
    Tick();
  }
  double Min(int number) { return dynamic_cast<TVirtualVexoScalarParam&>(Scalar(number)).GetMin(); }
  double Max(int number) { return dynamic_cast<TVirtualVexoScalarParam&>(Scalar(number)).GetMax(); }
  // Whether a switch is held at 0: a 1 set here is stored as 0.
  bool HeldAtZero(int number) {
    Hard(number).PutReceivedBitValue(0, 1);
    Hard(number).DecodeRaw();
    Scalar(number).SetFirstValue(1);
    Settle();
    return Bit(number) == 0;
  }
  // Whether the model's table offers the parameter.
  bool Available(int number) { return model_->ParamExists(number); }
};

// What each controller type is offered, in the order of `kNumbers`: camshaft
// pulses and their count (types 2, 3, 4, 6, 7), the Wankel engine (2, 3, 6,
// 7), the failure-mode starts (1, 2, 3, 4, 6, 7), reducer emptying (the
// same), both 3-D maps (the OBD adapter: 6, 7; or the 3-D adaptation: 2, 3,
// 7), the OBD adaptation options (6, 7), the NDR4 trim, locks, 3-D switch
// and minimum deviation (2, 3, 7).
TEST_F(Gen7LogicTest, SettingsOfferedByControllerType) {
  constexpr int kNumbers[] = {1333, 1334, 1326, 1355, 1356, 1320, 1330, 1220,
                              1221, 1324, 1336, 1357, 806,  1230, 1232, 1328};
  const struct {
    std::uint8_t model;
    std::uint8_t board;
    bool bootloader;
    int type;
    const char* offered;
  } cases[] = {
      {2, 5, false, 1, "0001111000000000"},  // VEXO-614
      {1, 9, false, 2, "1111111110001111"},  // VEXO-725 NDR4, early board
      {3, 5, false, 3, "1111111110001111"},  // VEXO-725 NDR4
      {5, 5, false, 4, "1101111000000000"},  // VEXO-9 plus
      {8, 5, false, 5, "0000000000000000"},  // VEXO-9 eco
      {6, 5, false, 6, "1111111111110000"},  // VEXO-725 premium
      {0, 5, true, 7, "1111111111111111"},   // seen through its bootloader
  };
  for (const auto& c : cases) {
    IdentifyByImage(c.model, c.board);
    if (c.bootloader) {
      model_ = std::make_unique<TVexo_v7>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
      model_->Initialize(nullptr);
      logic().SetBootloaderType();
      Tick();
    }
    ASSERT_EQ(logic().GetTypSterownika(), c.type);
    std::string offered;
    for (const int number : kNumbers) offered += Available(number) ? '1' : '0';
    EXPECT_EQ(offered, c.offered) << "type " << c.type;
  }
}

// What is not offered is held: switches at 0 (a 1 from the controller goes
// back as 0 with the next request that carries it), limits at 0 to 0; what
// is offered gets its range and is free.
TEST_F(Gen7LogicTest, SettingsNotOfferedAreHeld) {
  IdentifyByImage(8, 5);  // type 5: nothing of generation 7
  for (const int number : {1333, 1326, 1232}) EXPECT_TRUE(HeldAtZero(number)) << number;
  for (const int number : {1355, 1320, 1230, 1328}) {
    EXPECT_DOUBLE_EQ(Min(number), 0) << number;
    EXPECT_DOUBLE_EQ(Max(number), 0) << number;
  }

  IdentifyByImage(3, 5);  // type 3: all of them
  for (const int number : {1333, 1326, 1232}) EXPECT_FALSE(HeldAtZero(number)) << number;
  const struct {
    int number;
    double min, max;
  } limits[] = {{1355, 1, 255}, {1320, 1.6, 2.5}, {1230, 0, 1}, {1328, 0, 15}};
  for (const auto& l : limits) {
    EXPECT_DOUBLE_EQ(Min(l.number), l.min) << l.number;
    EXPECT_DOUBLE_EQ(Max(l.number), l.max) << l.number;
  }
}

// The assistant's LED is offered from firmware 7.5 on, with its own write
// request; it stays 0 on every firmware.
TEST_F(Gen7LogicTest, AssistantLedByFirmware) {
  const struct {
    std::uint8_t major, minor;
    bool offered;
  } cases[] = {{7, 4, false}, {7, 5, true}, {8, 0, true}};
  for (const auto& c : cases) {
    IdentifyByImage(3, 5, c.major, c.minor);
    const std::string label = std::to_string(c.major) + "." + std::to_string(c.minor);
    EXPECT_EQ(Available(815), c.offered) << label;
    EXPECT_EQ(Hard(815).GetOwnerPacket(), c.offered ? &Packet7(Gen7Packet::kAdaptationLedOff) : nullptr) << label;
    EXPECT_TRUE(HeldAtZero(815)) << label;
  }
}

TEST_F(Gen7LogicTest, NewInjectorTypesPresetTheirTimingsWhenChosenHere) {
  const InjectorPresetCase cases[] = {
      {21, 0.0, 4.8, 30.0, 2.0},  // REG-RAIL-SL (Fast REG)
      {22, 0.8, 3.8, 35.0, 1.0},  // HANA 2000 RED
  };
  ExpectInjectorPresets(cases);

  // The same code in an image presets nothing.
  Scalar(111).SetFirstValue(0.5);
  Settle();
  Tick(2);
  Receive(112, 21);
  Tick();
  EXPECT_NEAR(Value(111), 0.5, 0.05);
}

// 1230 all clear; 1320 1.6 and then switched off; 1330 0.1, which its
// limits of 1.0 to 10.0 make 1.0 (100 / 1.0 = raw 100); 1232 off; 1355
// switched off. Switched on again, 1320 comes back at 1.6.
TEST_F(Gen7LogicTest, DefaultsOfTheGenerationSevenSettings) {
  IdentifyByImage(3, 5);
  Scalar(1230).SetValue(3, 1);
  Scalar(1320).SetFirstValue(2.2);
  Scalar(1330).SetFirstValue(4.0);
  Scalar(1232).SetFirstValue(1);
  Scalar(1355).SetFirstValue(9);
  Settle();
  Tick();

  logic().SetDefaults();
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
  for (unsigned i = 0; i < 338; ++i) ASSERT_DOUBLE_EQ(Value(1230, i), 0) << i;
  auto& pressure = dynamic_cast<TVXPar_template1OffsetByteWithDisable&>(*Param(1320));
  auto& starts = dynamic_cast<TVXPar_template1OffsetByteWithDisable&>(*Param(1355));
  EXPECT_FALSE(pressure.IsEnabled());
  EXPECT_EQ(Byte(1320), 0);
  EXPECT_EQ(Byte(1330), 100);
  EXPECT_NEAR(Value(1330), 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(Value(1232), 0);
  EXPECT_FALSE(starts.IsEnabled());
  EXPECT_EQ(Byte(1355), 0);
  pressure.SetEnabled(true);
  EXPECT_NEAR(Value(1320), 1.6, 1e-9);
}

// The 3-D adaptation never runs beside the generation-4 adaptation; the
// generation-4 one stays, and 1232 goes back to the controller as 0.
TEST_F(Gen7LogicTest, ThreeDAdaptationGivesWayToTheGenerationFourAdaptation) {
  IdentifyByImage(3, 5);
  Hard(174).PutReceivedBitValue(0, 1);  // calibrated, so 720 may stay on
  Hard(720).PutReceivedBitValue(0, 1);
  Tick(2);
  Scalar(1232).SetFirstValue(1);
  Settle();
  Tick(2);
  EXPECT_DOUBLE_EQ(Value(1232), 0);
  EXPECT_DOUBLE_EQ(Value(720), 1);
  EXPECT_EQ(Bit(1232), 0);

  // Alone it stays on.
  Hard(720).PutReceivedBitValue(0, 0);
  Tick(2);
  Scalar(1232).SetFirstValue(1);
  Settle();
  Tick(2);
  EXPECT_DOUBLE_EQ(Value(1232), 1);
}

// The lower limit of 1324 is the lowest engine speed on gas rounded up to a
// whole hundred: 850 gives 900, 1150 and 1200 give 1200, 1201 gives 1300.
// A threshold below it is raised to it; one above stays.
TEST_F(Gen7LogicTest, ObdAdaptationSpeedStaysAboveTheLowestSpeedOnGas) {
  IdentifyByImage(6, 5);  // the premium, with the OBD adapter
  const struct {
    double gas_rpm;
    double threshold_before;
    double bound;
    double threshold_after;
  } cases[] = {
      {850, 800, 900, 900}, {850, 1000, 900, 1000}, {1150, 0, 1200, 1200}, {1200, 0, 1200, 1200}, {1201, 0, 1300, 1300},
  };
  for (const auto& c : cases) {
    Scalar(1324).SetFirstValue(c.threshold_before);
    Settle();
    Tick();
    Scalar(117).SetFirstValue(c.gas_rpm);
    Settle();
    Tick(2);
    const std::string label = std::to_string(c.gas_rpm) + " / " + std::to_string(c.threshold_before);
    EXPECT_DOUBLE_EQ(Min(1324), c.bound) << label;
    EXPECT_DOUBLE_EQ(Max(1324), 2500) << label;
    EXPECT_DOUBLE_EQ(Value(1324), c.threshold_after) << label;
    // Raised, it is written so: hundreds of rpm.
    EXPECT_EQ(Byte(1324), c.threshold_after / 100) << label;
    // Back to no limit for the next case.
    Scalar(117).SetFirstValue(0);
    Settle();
    Tick(2);
  }
}

TEST_F(Gen7LogicTest, AdaptationQueriesFollowBothSwitches) {
  IdentifyByImage(3, 5);
  Tick(2);
  EXPECT_FALSE(logic().IsAutoAdaptacjaOn());
  EXPECT_FALSE(logic().HasAutoAdaptacja());
  Hard(1232).PutReceivedBitValue(0, 1);
  Tick();
  EXPECT_TRUE(logic().IsAutoAdaptacjaOn());
  EXPECT_TRUE(logic().HasAutoAdaptacja());
  Tick();
  EXPECT_FALSE(logic().HasAutoAdaptacja());
  EXPECT_TRUE(logic().IsAutoAdaptacjaOn());
}

TEST_F(Gen7LogicTest, ClearingTheRpmCorrectionClearsTheLocks) {
  IdentifyByImage(3, 5);
  Hard(1210).PutReceivedByte(7, 40);
  Hard(1230).PutReceivedByte(0, 0x81);
  Hard(1230).PutReceivedByte(42, 0x02);
  Tick();
  ASSERT_DOUBLE_EQ(Value(1230, 337), 1);
  logic().ClearKorekcjaOdObrotow();
  // Every cell of 1210 as cleared.
  EXPECT_NE(Byte(1210, 7), 40);
  EXPECT_EQ(Byte(1210, 7), Byte(1210, 0));
  for (unsigned i = 0; i < 338; ++i) ASSERT_DOUBLE_EQ(Value(1230, i), 0) << i;
  // Written with the lock map's own request.
  EXPECT_TRUE(model_->GetMainQueue()->ContainsPacket(&Packet7(Gen7Packet::kWriteLockMap)));
}

// Only the user switching the 3-D adaptation on is announced: not switching
// it off, and not the controller reporting it on.
TEST_F(Gen7LogicTest, SwitchingThreeDAdaptationOnIsAnnounced) {
  IdentifyByImage(3, 5);
  kontroler2_test::EventCounter announced(logic().Adaptation3DOnEvent);
  Hard(1232).PutReceivedBitValue(0, 1);
  Tick();
  EXPECT_EQ(announced.count, 0);
  Scalar(1232).SetFirstValue(0);
  EXPECT_EQ(announced.count, 0);
  Scalar(1232).SetFirstValue(1);
  EXPECT_EQ(announced.count, 1);
}

}  // namespace
