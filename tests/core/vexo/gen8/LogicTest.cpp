// The generation-8 controller logic on an offline model: the gas
// injection-time limit request completed by firmware after recognition,
// which settings a controller type and firmware offer, the lambda-probe and
// injection-control lists, the injector presets and the codes generation 8
// dropped, the reducer emptying
// pressure above the working pressure, the defaults and the characteristic
// query. Expected values come from the controller's documented rules, worked
// out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/CustomByteParam.h"
#include "core/params/DisableValueParams.h"
#include "core/params/NumericParams.h"
#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/gen8/Gen8Fixture.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "emulator/Vexo2Layout.h"

namespace {

using gen8_test::Bytes;
using gen8_test::Gen8Packet;
using later_gen_test::InjectorPresetCase;

class Gen8LogicTest : public gen8_test::Gen8Test {
 protected:
  static constexpr std::size_t kBootloaderModelInBlock = 9;
  static constexpr std::size_t kBootloaderBoardInBlock = 11;

  TKontrolerVexo_v8& logic() { return *model_->GetKontroler8(); }
  // A fresh model that read the image of controller `modelCode` on board
  // `board` with firmware `major`.`minor`; `bootloader`: seen through its
  // bootloader (type 7).
  void IdentifyByImage(std::uint8_t modelCode, std::uint8_t board, std::uint8_t major, std::uint8_t minor,
                       bool bootloader = false) {
    model_ = std::make_unique<TVexo_v8>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model_->Initialize(nullptr);
    emulator::Bytes image = emulator::vexo2::DefaultImage(8, major, minor);
    image[emulator::vexo2::kFirmwareModelOffset] = modelCode;
    image[emulator::vexo2::kBootloaderBlockOffset + kBootloaderModelInBlock] = modelCode;
    image[emulator::vexo2::kBootloaderBlockOffset + kBootloaderBoardInBlock] = board;
    ASSERT_TRUE(model_->DecodeMemoryImage(image));
    if (bootloader) logic().SetBootloaderType();
    Tick();
  }
  double Min(int number) { return dynamic_cast<TVirtualVexoScalarParam&>(Scalar(number)).GetMin(); }
  double Max(int number) { return dynamic_cast<TVirtualVexoScalarParam&>(Scalar(number)).GetMax(); }
  bool Available(int number) { return model_->ParamExists(number); }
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
};

// After recognition the request carries, from firmware 8.6, the time and
// the reducer temperature, and from 8.7 the engine speed too; the raw
// bytes the parameters held stay.
TEST_F(Gen8LogicTest, InjectionTimeLimitRequestByFirmware) {
  const struct {
    std::uint8_t major, minor;
    const char* request;
  } cases[] = {
      {8, 5, "F0 7B 6B"},
      {8, 6, "F0 7B 32 2D CA"},     // F0 + 7B + 32 + 2D = 0x1CA
      {8, 7, "F0 7B 32 2D 28 F2"},  // + 28
      {9, 0, "F0 7B 32 2D 28 F2"},
  };
  for (const auto& c : cases) {
    IdentifyByImage(3, 5, c.major, c.minor);
    Receive(2200, 50);  // 10.0 ms
    Receive(2201, 45);
    Receive(2202, 40);  // 4000 rpm
    logic().OnRecognised();
    const std::string label = std::to_string(c.major) + "." + std::to_string(c.minor);
    EXPECT_EQ(RequestOf(Packet8(Gen8Packet::kGasInjectionTimeLimit)), c.request) << label;
    EXPECT_EQ(Byte(2200), 50) << label;
    EXPECT_EQ(Byte(2201), 45) << label;
    EXPECT_EQ(Byte(2202), 40) << label;
    // Once per logic: a second call changes nothing.
    Receive(2202, 41);
    logic().OnRecognised();
    EXPECT_EQ(RequestOf(Packet8(Gen8Packet::kGasInjectionTimeLimit)).size(), std::string(c.request).size()) << label;
  }
  // A model that no recognition built never gets the step: its request
  // stays bare whatever its firmware.
  IdentifyByImage(3, 5, 8, 7);
  EXPECT_EQ(RequestOf(Packet8(Gen8Packet::kGasInjectionTimeLimit)), "F0 7B 6B");
}

TEST_F(Gen8LogicTest, SettingsOfferedByFirmware) {
  const struct {
    std::uint8_t model, minor;
    bool bootloader;
    const char* offered;  // 2200, 2201, 2202, 2205
    bool valveForced;
  } cases[] = {
      {3, 5, false, "0000", false}, {3, 6, false, "1100", false}, {3, 7, false, "1110", false},
      {0, 9, true, "1111", false},  {5, 9, false, "1110", true},
  };
  for (const auto& c : cases) {
    IdentifyByImage(c.model, 5, 8, c.minor, c.bootloader);
    std::string offered;
    for (const int number : {2200, 2201, 2202, 2205}) offered += Offered(number) ? '1' : '0';
    const std::string label = "8." + std::to_string(c.minor) + " type " + std::to_string(logic().GetTypSterownika());
    EXPECT_EQ(offered, c.offered) << label;
    if (c.minor >= 9) {
      // Held at 0 without the 3-D adaptation: a 1 set here is stored as 0.
      Scalar(2205).SetFirstValue(1);
      EXPECT_EQ(Bit(2205), c.valveForced ? 0 : 1) << label;
      Settle();
    }
  }
  // From 8.5 the emptying intensity runs from 1 to 50 in whole steps.
  IdentifyByImage(3, 5, 8, 4);
  const double maxBefore85 = Max(1330);
  IdentifyByImage(3, 5, 8, 5);
  EXPECT_DOUBLE_EQ(Min(1330), 1.0);
  EXPECT_DOUBLE_EQ(Max(1330), 50.0);
  EXPECT_NE(maxBefore85, 50.0);
  EXPECT_DOUBLE_EQ(dynamic_cast<TVXPar_template1ByteFunkcjaOdwroconaParam&>(*Param(1330)).GetPrecision(), 1.0);
}

// The NDR4 values need the 3-D adaptation (types 2, 3, 7); the lambda-probe
// kinds 3 and 4 all types but 0 and 5; the injection control kinds 0 and 1
// types 2 to 7.
TEST_F(Gen8LogicTest, ListsAndNdr4ValuesByControllerType) {
  const struct {
    std::uint8_t model;
    bool bootloader;
    int type;
    bool ndr4, lambdaKinds, control;
  } cases[] = {
      {2, false, 1, false, true, false}, {3, false, 3, true, true, true},  {5, false, 4, false, true, true},
      {8, false, 5, false, false, true}, {6, false, 6, false, true, true}, {0, true, 7, true, true, true},
  };
  for (const auto& c : cases) {
    IdentifyByImage(c.model, 5, 8, 7, c.bootloader);
    ASSERT_EQ(logic().GetTypSterownika(), c.type);
    const std::string label = "type " + std::to_string(c.type);
    for (const int number : {821, 823, 827}) EXPECT_EQ(Available(number), c.ndr4) << label << " " << number;
    const std::vector<std::uint8_t> lambda = Codes(120);
    const std::vector<double> lambdaTexts = TextValues(120);
    const bool has128 = std::find(lambda.begin(), lambda.end(), 0x80) != lambda.end();
    const bool has3 = std::find(lambda.begin(), lambda.end(), 0x03) != lambda.end();
    EXPECT_EQ(has128, c.lambdaKinds) << label;
    EXPECT_EQ(has3, c.lambdaKinds) << label;
    EXPECT_EQ(std::count(lambdaTexts.begin(), lambdaTexts.end(), 4.0), c.lambdaKinds ? 1 : 0) << label;
    EXPECT_EQ(Available(223), c.control) << label;
    EXPECT_EQ(Codes(223), c.control ? std::vector<std::uint8_t>({0, 1}) : std::vector<std::uint8_t>({0})) << label;
    if (c.lambdaKinds) {
      Receive(120, 0x80);
      EXPECT_DOUBLE_EQ(Value(120), 3.0) << label;
      Receive(120, 0x03);
      EXPECT_DOUBLE_EQ(Value(120), 4.0) << label;
    }
  }
  // A second version change adds nothing twice.
  IdentifyByImage(3, 5, 8, 7);
  Receive(42, 8);
  Tick();
  const std::vector<std::uint8_t> lambda = Codes(120);
  EXPECT_EQ(std::count(lambda.begin(), lambda.end(), 0x80), 1);
}

TEST_F(Gen8LogicTest, NewInjectorTypesPresetTheirTimingsWhenChosenHere) {
  const InjectorPresetCase cases[] = {
      {23, 0.0, 3.8, 35.0, 1.0}, {24, 0.0, 4.5, 30.0, 1.0}, {25, 0.9, 4.8, 50.0, 2.0}, {26, 0.9, 4.8, 50.0, 2.0},
      {27, 0.9, 4.8, 50.0, 2.0}, {28, 0.0, 3.0, 30.0, 2.0}, {29, 0.0, 3.0, 30.0, 2.0}, {30, 0.0, 3.8, 35.0, 1.0},
  };
  ExpectInjectorPresets(cases);
  // The same code in an image presets nothing.
  Scalar(111).SetFirstValue(0.5);
  Settle();
  Tick(2);
  Receive(112, 25);
  Tick();
  EXPECT_NEAR(Value(111), 0.5, 0.05);
}

// An image with a code generation 8 dropped shows its replacement and
// writes nothing.
TEST_F(Gen8LogicTest, DroppedInjectorTypesShowTheirReplacement) {
  const struct {
    std::uint8_t raw;
    double shown;
  } cases[] = {{2, 0}, {4, 27}, {5, 27}, {10, 27}, {14, 27}, {11, 11}};
  for (const auto& c : cases) {
    Settle();
    Bytes image = emulator::vexo2::DefaultImage(8, 8, 7);
    image[339 + 24] = c.raw;
    ASSERT_TRUE(model_->DecodeMemoryImage(image));
    Tick();
    EXPECT_EQ(Byte(112), c.shown) << int(c.raw);
    EXPECT_DOUBLE_EQ(Value(112), c.shown) << int(c.raw);
    EXPECT_FALSE(model_->GetMainQueue()->ContainsPacket(Hard(112).GetOwnerPacket())) << int(c.raw);
  }
}

// 1320 stays at or above 1.25 times the working pressure, at least 1.6 and
// at most 2.5; the present value is clamped and written.
TEST_F(Gen8LogicTest, EmptyingPressureFollowsTheWorkingPressure) {
  IdentifyByImage(3, 5, 8, 7);
  Receive(1320, 60);  // 2.1, switched on
  Tick();
  const struct {
    double working;
    double min, max;
    double value;
  } cases[] = {{1.2, 1.6, 2.5, 2.1}, {1.6, 2.0, 2.5, 2.1}, {1.8, 2.25, 2.5, 2.25}, {2.4, 3.0, 2.5, 2.5}};
  for (const auto& c : cases) {
    Scalar(106).SetFirstValue(c.working);
    Settle();
    Tick(2);
    const std::string label = std::to_string(c.working);
    EXPECT_NEAR(Min(1320), c.min, 1e-9) << label;
    EXPECT_NEAR(Max(1320), c.max, 1e-9) << label;
    EXPECT_NEAR(Value(1320), c.value, 1e-9) << label;
    Settle();
  }
}

// The time limit 1.6 ms (below its range: 5.0) and switched off; reducer
// temperature 40 C; engine speed 4000 rpm; nothing sent.
TEST_F(Gen8LogicTest, DefaultsOfTheGenerationEightSettings) {
  Scalar(2201).SetFirstValue(60);
  Scalar(2202).SetFirstValue(2000);
  Settle();
  logic().SetDefaults();
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
  auto& limit = dynamic_cast<TVXPar_template1OffsetByteWithDisable&>(*Param(2200));
  EXPECT_FALSE(limit.IsEnabled());
  EXPECT_EQ(Byte(2200), 0);
  EXPECT_DOUBLE_EQ(Value(2201), 40);
  EXPECT_DOUBLE_EQ(Value(2202), 4000);
  limit.SetEnabled(true);
  EXPECT_DOUBLE_EQ(Value(2200), 5.0);
}

TEST_F(Gen8LogicTest, CharacteristicAvailabilityFromTheMasks) {
  Answer(Gen8Packet::kReadInjectorCharacteristics, {0x01, 0x00, 0x08, 0x00, 0x80});
  const struct {
    std::int32_t index;
    bool available;
  } cases[] = {{0, true}, {1, false}, {19, true}, {18, false}, {39, true}, {40, false}, {-1, false}, {63, false}};
  for (const auto& c : cases) EXPECT_EQ(logic().IsInjectorCharacteristicAvailable(c.index), c.available) << c.index;
}

// The gas-level sensor read is announced on every attempt and at its end.
TEST_F(Gen8LogicTest, LevelSensorReadEvents) {
  kontroler2_test::EventCounter started(logic().LevelSensorReadStartEvent);
  kontroler2_test::EventCounter ended(logic().LevelSensorReadEndEvent);
  TVXTransmissionCombinedPacket_v2& read = *model_->GetPacket7(vexo::gen7::Packet::kReadLevelSensor);
  read.OnSent.Fire();
  EXPECT_EQ(started.count, 1);
  read.OnDone.Fire();
  read.OnFailed.Fire();
  EXPECT_EQ(ended.count, 2);
}

}  // namespace
