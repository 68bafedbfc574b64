// The generation-7 model: its parameters and their kinds, the 22 requests
// byte for byte, the older requests it widens, the 1429-byte image, the
// seven answer handlers and the factory restore. Expected bytes and values
// are worked out by hand from the controller's documented layout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/params/CustomByteParam.h"
#include "core/params/DisableValueParams.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Gen7Fixture.h"

namespace {

using gen7_test::AnswerFrame;
using gen7_test::Bytes;
using gen7_test::Gen7Packet;
using gen7_test::Hex;
using Gen2Packet = vexo::gen2::Packet;

using Gen7ModelTest = gen7_test::Gen7Test;

TEST_F(Gen7ModelTest, ModelVersionAndLengthsOfTheWidenedRequests) {
  EXPECT_DOUBLE_EQ(Value(1), 7.0);
  for (Gen2Packet image : {Gen2Packet::kAbortCalibration, Gen2Packet::kMemoryImage, Gen2Packet::kMemoryImageKeepResets,
                           Gen2Packet::kFactorySettings}) {
    EXPECT_EQ(model_->GetPacket(image)->GetDataLength(), 1429);
  }
  EXPECT_EQ(model_->GetPacket(Gen2Packet::kLiveFrame)->GetDataLength(), 80);
  EXPECT_EQ(model_->GetPacket(Gen2Packet::kLiveFrameFast)->GetDataLength(), 80);
}

// Request bytes with their sums, the answer data each request expects and
// whether it waits for the PC's write permission.
TEST_F(Gen7ModelTest, EveryRequestByteForByte) {
  Receive(1320, 50);                   // switched on
  Scalar(1320).SetFirstValue(1.6);     // raw 10
  Scalar(1324).SetFirstValue(1200);    // raw 12
  Scalar(1326).SetFirstValue(1);       //
  Scalar(1328).SetFirstValue(7.8125);  // raw 10
  Scalar(1330).SetFirstValue(2.0);     // 100 / 2 = raw 50
  Scalar(1333).SetFirstValue(1);       //
  Scalar(1334).SetFirstValue(4);       //
  Scalar(1336).SetFirstValue(1);       //
  Receive(1355, 5);                    // switched on
  Scalar(1355).SetFirstValue(3);       //
  Scalar(1357).SetFirstValue(1);       //
  Scalar(815).SetFirstValue(1);        //
  const struct {
    Gen7Packet packet;
    const char* request;
    int answer_data;
    bool write;
  } cases[] = {
      {Gen7Packet::kReadPetrolMap, "F0 5A 01 4B", 257, false},
      {Gen7Packet::kReadGasMap, "F0 5A 02 4C", 257, false},
      {Gen7Packet::kReadRpmCorrectionMap, "F0 5D 4D", 338, false},
      {Gen7Packet::kReadLockMap, "F0 5E 4E", 43, false},
      {Gen7Packet::kReducerEmptyingPressure, "F0 61 0A 5B", 0, true},
      {Gen7Packet::kObdAdaptationRpm, "F0 62 0C 5E", 0, true},
      {Gen7Packet::kWankelEngine, "F0 63 01 54", 0, true},
      {Gen7Packet::kMinDeviationFor3D, "F0 64 0A 5E", 0, true},
      {Gen7Packet::kReducerEmptyingIntensity, "F0 65 32 87", 0, true},
      {Gen7Packet::kCamshaftPulses, "F0 66 01 57", 0, true},
      {Gen7Packet::kCamshaftPulsesPerRev, "F0 67 04 5B", 0, true},
      {Gen7Packet::kInverseObdCorrection, "F0 68 01 59", 0, true},
      {Gen7Packet::kReadAdaptationPressures, "F0 69 00 59", 25, false},
      {Gen7Packet::kMaxFailureStarts, "F0 6A 00 03 5D", 0, true},
      {Gen7Packet::kResetFailureStarts, "F0 6A 01 03 5E", 0, true},
      {Gen7Packet::kReadFailureStarts, "F0 6B 00 5B", 1, false},
      {Gen7Packet::kObdAdaptationInOpenLoop, "F0 6C 01 5D", 0, true},
      // The logic holds the assistant's LED at 0 on every firmware.
      {Gen7Packet::kAdaptationLedOff, "F0 6D 00 5D", 0, true},
      {Gen7Packet::kReadLevelSensor, "F0 6E 00 5E", 5, false},
  };
  for (const auto& c : cases) {
    TVXTransmissionCombinedPacket_v2& packet = Packet7(c.packet);
    EXPECT_EQ(RequestOf(packet), c.request);
    EXPECT_EQ(packet.GetDataLength(), c.answer_data) << c.request;
    EXPECT_EQ(packet.GetAnswerLength(), c.answer_data + 5) << c.request;
    EXPECT_EQ(packet.GetModifiesSettings(), c.write) << c.request;
  }
  // The acknowledgement of a write is the 5-byte answer.
  TVXTransmissionCombinedPacket_v2& wankel = Packet7(Gen7Packet::kWankelEngine);
  EXPECT_TRUE(wankel.CheckAnswer({0xF0, 0x00, 0x05, 0x63, 0x58}));
  EXPECT_FALSE(wankel.CheckAnswer({0xF0, 0x00, 0x06, 0x63, 0x00, 0x59}));
  TVXTransmissionCombinedPacket_v2& starts = Packet7(Gen7Packet::kReadFailureStarts);
  EXPECT_TRUE(starts.CheckAnswer({0xF0, 0x00, 0x06, 0x6B, 0x07, 0x68}));
  EXPECT_FALSE(starts.CheckAnswer({0xF0, 0x00, 0x05, 0x6B, 0x60}));
}

TEST_F(Gen7ModelTest, MapAndLockWritesCarryTheWholeRawImages) {
  // Cells 0 and 2 filled; cell 0 = 4.0 ms (raw 40), cell 2 = 2.5 ms (raw 25).
  Receive(1220, 0x05, 0);
  Receive(1220, 40, 29);
  Receive(1220, 25, 31);
  Bytes petrol = {0xF0, 0x5B, 0x05};
  petrol.resize(2 + 257, 0x00);
  petrol[2 + 29] = 40;
  petrol[2 + 31] = 25;
  petrol.push_back(0x91);  // F0 + 5B + 05 + 28 + 19 = 0x191
  EXPECT_EQ(RequestOf(Packet7(Gen7Packet::kWritePetrolMap)), Hex(petrol));

  Bytes gas = {0xF0, 0x5C};
  gas.resize(2 + 257, 0x00);
  gas.push_back(0x4C);
  EXPECT_EQ(RequestOf(Packet7(Gen7Packet::kWriteGasMap)), Hex(gas));

  // Lock bits 0 and 9: byte 0 = 0x01, byte 1 = 0x02.
  Scalar(1230).SetValue(0, 1);
  Scalar(1230).SetValue(9, 1);
  Bytes locks = {0xF0, 0x5F, 0x01, 0x02};
  locks.resize(2 + 43, 0x00);
  locks.push_back(0x52);
  EXPECT_EQ(RequestOf(Packet7(Gen7Packet::kWriteLockMap)), Hex(locks));
}

// Command 77 becomes one byte: 813 (inverted) in bit 2, 1232 in bit 1, 720
// in bit 0.
TEST_F(Gen7ModelTest, AdaptationSwitchCarriesAssistantThreeDAndAdaptation) {
  // A controller seen through its bootloader (type 7), which has both the
  // OBD adapter and the 3-D adaptation: the logic leaves all three switches
  // free.
  Identify(6, 1, 7, 5);
  model_->GetKontroler()->SetBootloaderType();
  TVXTransmissionCombinedPacket_v2& adaptation = *model_->GetPacket4(vexo::gen4::Packet::kAdaptation);
  // The assistant's raw bit starts at 1: it reads off.
  EXPECT_EQ(RequestOf(adaptation), "F0 4D 04 41");
  EXPECT_DOUBLE_EQ(Value(813), 0.0);
  Scalar(813).SetFirstValue(1);
  Scalar(1232).SetFirstValue(1);
  Scalar(720).SetFirstValue(1);
  EXPECT_EQ(RequestOf(adaptation), "F0 4D 03 40");
  // All three are written by it.
  for (int number : {813, 1232, 720}) EXPECT_EQ(Hard(number).GetOwnerPacket(), &adaptation) << number;
}

TEST_F(Gen7ModelTest, SettingsBlockGrowsBySeventyNineBytesInImageOrder) {
  TVexo_v6 gen6(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  gen6.Initialize(nullptr);
  TVXTransmissionCombinedPacket_v2& older = *gen6.GetPacket(Gen2Packet::kSettingsBlock);
  older.BuildRequest();
  const Bytes gen6Request = older.GetRequest();

  Scalar(1230).SetValue(0, 1);
  Scalar(1230).SetValue(9, 1);
  Scalar(1232).SetFirstValue(1);
  Scalar(1326).SetFirstValue(1);
  Scalar(815).SetFirstValue(1);
  Scalar(1322).SetFirstValue(7);
  Receive(1320, 10);
  Scalar(1320).SetFirstValue(2.0);
  Scalar(1324).SetFirstValue(1200);
  Scalar(1328).SetFirstValue(7.8125);
  Scalar(1330).SetFirstValue(2.0);
  Scalar(1334).SetFirstValue(4);
  for (int i = 0; i < 4; ++i) Scalar(1350 + i).SetFirstValue(i + 1);
  Receive(1355, 5);
  Scalar(1355).SetFirstValue(3);
  for (unsigned i = 0; i < 12; ++i) {
    Scalar(1380).SetValue(i, 10 + i);
    Scalar(1381).SetValue(i, 100 + i);
  }
  TVXTransmissionCombinedPacket_v2& settings = *model_->GetPacket(Gen2Packet::kSettingsBlock);
  settings.BuildRequest();
  const Bytes& request = settings.GetRequest();
  ASSERT_EQ(request.size(), gen6Request.size() + 79);
  ASSERT_EQ(request.size(), 2u + 1090u + 1u);
  // The generation-6 part is unchanged.
  EXPECT_EQ(Hex(Bytes(request.begin(), request.begin() + 2 + 1011)),
            Hex(Bytes(gen6Request.begin(), gen6Request.end() - 1)));

  Bytes tail = {0x01, 0x02};
  tail.resize(43, 0x00);
  // Flags: 815 held at 0 by the logic (0x40 clear), 813 off so its raw bit
  // 1 (0x20), 1326 (0x02), 1232 (0x01); then 1322, 1320 (raw 50), 1324 (12),
  // 1328 (10), 1330 (50), 1334, 1350 to 1353, 1355.
  for (std::uint8_t byte : {0x23, 7, 50, 12, 10, 50, 4, 1, 2, 3, 4, 3}) tail.push_back(byte);
  for (std::uint8_t i = 0; i < 12; ++i) tail.push_back(static_cast<std::uint8_t>(10 + i));
  for (std::uint8_t i = 0; i < 12; ++i) tail.push_back(static_cast<std::uint8_t>(100 + i));
  ASSERT_EQ(tail.size(), 79u);
  EXPECT_EQ(Hex(Bytes(request.begin() + 2 + 1011, request.end() - 1)), Hex(tail));
}

// The image from offset 1350 on, with the fields of generation 6 before it.
TEST_F(Gen7ModelTest, ImageDecodesTheSeventyNineBytesOfGenerationSeven) {
  Bytes image(1429, 0);
  image[0] = 7;
  image[339 + 1010] = 96;  // 911, a generation-6 field: -24.9984 %
  image[1350] = 0x01;      // lock bit 0
  image[1351] = 0x02;      // lock bit 9
  image[1392] = 0xFD;      // lock bit 336; 337 clear; the six bits above have no cell
  image[1393] = 0x5E;      // 815, 1357, 1336, 1333, 1326; 813's raw bit and 1232 clear
  image[1394] = 200;       // 1322
  image[1395] = 10;        // 1320: 1.6
  image[1396] = 12;        // 1324: 1200
  image[1397] = 16;        // 1328: 16 x 0.78125 = 12.5
  image[1398] = 40;        // 1330: 100 / 40 = 2.5
  image[1399] = 6;         // 1334
  for (int i = 0; i < 4; ++i) image[1400 + i] = static_cast<std::uint8_t>(i + 1);
  image[1404] = 5;  // 1355
  for (int i = 0; i < 12; ++i) {
    image[1405 + i] = static_cast<std::uint8_t>(10 + i);
    image[1417 + i] = static_cast<std::uint8_t>(100 + i);
  }
  ASSERT_TRUE(model_->DecodeMemoryImage(image));

  const struct {
    int number;
    unsigned index;
    double value;
  } cases[] = {
      {911, 0, -24.9984}, {1230, 0, 1},   {1230, 1, 0},   {1230, 9, 1},    {1230, 336, 1},  {1230, 337, 0},
      {815, 0, 1},        {813, 0, 1},    {1357, 0, 1},   {1336, 0, 1},    {1333, 0, 1},    {1326, 0, 1},
      {1232, 0, 0},       {1322, 0, 200}, {1320, 0, 1.6}, {1324, 0, 1200}, {1328, 0, 12.5}, {1330, 0, 2.5},
      {1334, 0, 6},       {1350, 0, 1},   {1351, 0, 2},   {1352, 0, 3},    {1353, 0, 4},    {1355, 0, 5},
      {1380, 0, 10},      {1380, 11, 21}, {1381, 0, 100}, {1381, 11, 111},
  };
  for (const auto& c : cases) EXPECT_NEAR(Value(c.number, c.index), c.value, 1e-9) << c.number << "[" << c.index << "]";

  // 0x21: 1232 on, the assistant's raw bit 1, so the assistant reads off.
  image[1393] = 0x21;
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  EXPECT_DOUBLE_EQ(Value(1232), 1);
  EXPECT_EQ(Bit(813), 1);
  EXPECT_DOUBLE_EQ(Value(813), 0);
  EXPECT_DOUBLE_EQ(Value(815), 0);
}

// A short image is refused before any field changes, those of the earlier
// generations included.
TEST_F(Gen7ModelTest, ShortImageChangesNothing) {
  Bytes image(1429, 0);
  image[0] = 7;
  image[1394] = 5;
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  EXPECT_DOUBLE_EQ(Value(41), 7);

  Bytes shortImage(1428, 0);
  shortImage[0] = 9;
  shortImage[339 + 1010] = 96;
  shortImage[1394] = 99;
  EXPECT_FALSE(model_->DecodeMemoryImage(shortImage));
  EXPECT_DOUBLE_EQ(Value(41), 7);
  EXPECT_EQ(Byte(911), 0);
  EXPECT_DOUBLE_EQ(Value(1322), 5);
}

TEST_F(Gen7ModelTest, TrimScaleOfTheNdr4ShortTermTrim) {
  const struct {
    std::uint8_t raw;
    double value;
  } cases[] = {{128, 0.0}, {0, -99.9936}, {255, 99.2124}, {129, 0.7812}};
  for (const auto& c : cases) {
    Receive(806, c.raw);
    EXPECT_NEAR(Value(806), c.value, 1e-9) << int(c.raw);
  }
  // The deviation: whole per cent, raw 128 is 0.
  for (const auto& [raw, value] : {std::pair{128, 0.0}, {153, 25.0}, {28, -100.0}}) {
    Receive(807, static_cast<std::uint8_t>(raw));
    EXPECT_DOUBLE_EQ(Value(807), value) << raw;
  }
}

TEST_F(Gen7ModelTest, InvertedAssistantReadsOnWhenItsRawBitIsClear) {
  EXPECT_EQ(Bit(813), 1) << "the raw bit starts at 1";
  EXPECT_DOUBLE_EQ(Value(813), 0);
  Hard(813).PutReceivedBitValue(0, 0);
  EXPECT_DOUBLE_EQ(Value(813), 1);
  EXPECT_EQ(Text(813).rfind("ParCustom3_Yes", 0), 0u) << Text(813);
  Hard(813).PutReceivedBitValue(0, 1);
  EXPECT_EQ(Text(813).rfind("ParCustom2_No", 0), 0u) << Text(813);
  // 1512 has a text for 1 only.
  Hard(1512).PutReceivedBitValue(0, 1);
  EXPECT_EQ(Text(1512).rfind("Par1512_V1", 0), 0u) << Text(1512);
}

TEST_F(Gen7ModelTest, EmptyingPressureAndFailureStartLimitSwitchOffAtRawZero) {
  auto& pressure = dynamic_cast<TVXPar_template1OffsetByteWithDisable&>(*Param(1320));
  const struct {
    std::uint8_t raw;
    bool enabled;
    double value;
  } reads[] = {{0, false, 0.0}, {10, true, 1.6}, {100, true, 2.5}, {55, true, 2.05}};
  for (const auto& r : reads) {
    Receive(1320, r.raw);
    EXPECT_EQ(pressure.IsEnabled(), r.enabled) << int(r.raw);
    EXPECT_NEAR(Value(1320), r.value, 1e-9) << int(r.raw);
  }
  // A value entered: (value - 1.5) / 0.01, within 1.6 ... 2.5.
  for (const auto& [set, raw] : {std::pair{2.0, 50}, {3.0, 100}, {1.0, 10}, {1.87, 37}}) {
    Scalar(1320).SetFirstValue(set);
    EXPECT_EQ(Byte(1320), raw) << set;
    Settle();
  }

  auto& limit = dynamic_cast<TVXPar_template1OffsetByteWithDisable&>(*Param(1355));
  Receive(1355, 0);
  EXPECT_FALSE(limit.IsEnabled());
  Receive(1355, 5);
  EXPECT_TRUE(limit.IsEnabled());
  EXPECT_DOUBLE_EQ(Value(1355), 5);
  for (const auto& [set, raw] : {std::pair{300.0, 255}, {0.0, 1}, {17.0, 17}}) {
    Scalar(1355).SetFirstValue(set);
    EXPECT_EQ(Byte(1355), raw) << set;
    Settle();
  }
}

// 100 / raw, to two decimal places; an entered value is stored as the whole
// raw byte nearest to 100 / value.
TEST_F(Gen7ModelTest, EmptyingIntensityIsTheInverseOfItsByte) {
  for (const auto& [raw, value] : {std::pair{10, 10.0}, {100, 1.0}, {33, 3.03}, {14, 7.14}, {67, 1.49}}) {
    Receive(1330, static_cast<std::uint8_t>(raw));
    EXPECT_NEAR(Value(1330), value, 1e-9) << raw;
  }
  const struct {
    double set;
    std::uint8_t raw;
    double reads;
  } writes[] = {{3.0, 33, 3.03}, {7.0, 14, 7.14}, {1.5, 67, 1.49}, {0.5, 100, 1.0}, {20.0, 10, 10.0}, {2.0, 50, 2.0}};
  for (const auto& w : writes) {
    Scalar(1330).SetFirstValue(w.set);
    EXPECT_EQ(Byte(1330), w.raw) << w.set;
    Settle();
    EXPECT_NEAR(Value(1330), w.reads, 1e-9) << w.set;
  }
}

TEST_F(Gen7ModelTest, ByteScalesOfTheNewSettings) {
  const struct {
    int number;
    double set;
    std::uint8_t raw;
  } cases[] = {
      {1324, 1250, 12},  // 12.5 steps of 100: ties to even
      {1324, 1350, 14},  //
      {1324, 3000, 25},  // at most 2500
      {1328, 7.8, 10},   // 7.8 / 0.78125 = 9.98
      {1328, 20, 19},    // at most 15: 19.2 steps
      {1334, 0, 1},      // at least 1
      {1334, 20, 16},    // at most 16
      {1322, 255, 255},  //
  };
  for (const auto& c : cases) {
    Scalar(c.number).SetFirstValue(c.set);
    EXPECT_EQ(Byte(c.number), c.raw) << c.number << " := " << c.set;
    Settle();
  }
}

TEST_F(Gen7ModelTest, ThreeDMapsShapeAndScale) {
  for (TVXPar_template3DMap* map : {&PetrolMap(), &GasMap()}) {
    EXPECT_EQ(map->GetCellCount(), 228);
    EXPECT_EQ(map->GetColumnCount(), 19);
    EXPECT_EQ(map->GetRowCount(), 12);
    EXPECT_EQ(map->GetByteCount(), 257);
    EXPECT_DOUBLE_EQ(map->GetX(0), 10.0);
    EXPECT_DOUBLE_EQ(map->GetX(18), 100.0);
    EXPECT_DOUBLE_EQ(map->GetY(0), 500.0);
    EXPECT_DOUBLE_EQ(map->GetY(227), 6000.0);
    // Cell 20 is column 1 of row 1.
    EXPECT_DOUBLE_EQ(map->GetX(20), 15.0);
    EXPECT_DOUBLE_EQ(map->GetY(20), 1000.0);
  }
  Receive(1220, 255, 29 + 5);
  EXPECT_DOUBLE_EQ(PetrolMap().GetCellValue(5), 25.5);
}

TEST_F(Gen7ModelTest, TwoDimensionalMapFlagsAreSwitchedOffTheEraseCommandsStay) {
  for (int number : {1200, 1201, 1202, 1203}) EXPECT_FALSE(model_->ParamExists(number)) << number;
  for (int number : {1204, 1205}) EXPECT_TRUE(model_->ParamExists(number)) << number;
  // The model has every generation-7 parameter; which of them a controller
  // offers is the logic's choice.
  for (int number :
       {806,  807,  808,  811,  813,  815,  1220, 1221, 1230, 1232, 1320, 1322, 1324, 1326, 1328, 1330, 1333,
        1334, 1336, 1340, 1350, 1351, 1352, 1353, 1355, 1356, 1357, 1360, 1361, 1362, 1380, 1381, 1512}) {
    EXPECT_NE(model_->GetParamObject(number), nullptr) << number;
  }
}

TEST_F(Gen7ModelTest, NewInjectorTypesAndGasTemperatureSensor) {
  const struct {
    int number;
    std::uint8_t raw;
    const char* text;
  } cases[] = {{112, 21, "REG-RAIL-SL (Fast REG)"},
               {112, 22, "HANA 2000 RED"},
               {112, 20, "QZ-K27 BFC"},
               {162, 10, "REG RAIL SL"}};
  for (const auto& c : cases) {
    Receive(c.number, c.raw);
    EXPECT_DOUBLE_EQ(Value(c.number), c.raw);
    EXPECT_EQ(Text(c.number), c.text);
  }
}

// A list entry whose code the list holds already changes nothing: neither
// the code's value nor its text, nor the texts of other values. A new code
// is added with its text.
TEST_F(Gen7ModelTest, ListEntryWithACodeTheListHoldsLeavesTheListUnchanged) {
  struct ListEditor : TVexo_v7 {
    ListEditor() : TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), "") {}
    using TVexo_v7::AddListEntries;
  } model;
  const auto table = [&model](int number) {
    std::vector<double> values;
    std::vector<std::string> texts;
    dynamic_cast<TVirtualVexoParamWithString&>(*model.GetParamObject(number)).GetValueTexts(values, texts);
    return std::make_pair(values, texts);
  };
  const auto before112 = table(112);
  const auto before160 = table(160);
  // 21 and 22 are generation 7's, 59 (value 10, "TAA MSG352370 CNG") generation 5's.
  const vexo::gen5::ListEntry entries[] = {
      {112, 21, 21.0, "other text"}, {112, 22, 50.0, "other value"}, {160, 59, 12.0, "other sensor"}};
  model.AddListEntries(entries);
  EXPECT_EQ(table(112), before112);
  EXPECT_EQ(table(160), before160);
  auto& types = dynamic_cast<TVXPar_template1ByteCustomParam&>(*model.GetParamObject(112));
  types.PutReceivedByte(0, 22);
  types.DecodeRaw();
  EXPECT_DOUBLE_EQ(types.GetFirstValue(), 22.0);
  EXPECT_EQ(dynamic_cast<TVirtualVexoParamWithString&>(types).GetText(), "HANA 2000 RED");

  const vexo::gen5::ListEntry added[] = {{112, 40, 40.0, "NEW TYPE"}};
  model.AddListEntries(added);
  types.PutReceivedByte(0, 40);
  types.DecodeRaw();
  EXPECT_DOUBLE_EQ(types.GetFirstValue(), 40.0);
  EXPECT_EQ(dynamic_cast<TVirtualVexoParamWithString&>(types).GetText(), "NEW TYPE");
  EXPECT_EQ(table(112).first.size(), before112.first.size() + 1);
}

// ---- answers -------------------------------------------------------------

TEST_F(Gen7ModelTest, PetrolMapAnswerMarksItsFilledCells) {
  Bytes data(257, 0);
  data[0] = 0x05;  // cells 0 and 2
  data[29] = 40;
  data[30] = 33;
  data[31] = 25;
  data[28] = 0x08;  // cell 227
  data[29 + 227] = 12;
  Answer(Gen7Packet::kReadPetrolMap, data);
  TVXPar_template3DMap& map = PetrolMap();
  EXPECT_TRUE(map.IsCellFilled(0));
  EXPECT_FALSE(map.IsCellFilled(1));
  EXPECT_TRUE(map.IsCellFilled(2));
  EXPECT_TRUE(map.IsCellFilled(227));
  EXPECT_DOUBLE_EQ(map.GetCellValue(0), 4.0);
  EXPECT_DOUBLE_EQ(map.GetCellValue(1), 3.3);
  EXPECT_DOUBLE_EQ(map.GetCellValue(2), 2.5);
  EXPECT_DOUBLE_EQ(map.GetCellValue(227), 1.2);
  // The gas map is its own.
  EXPECT_FALSE(GasMap().IsCellFilled(0));
  Answer(Gen7Packet::kReadGasMap, data);
  EXPECT_TRUE(GasMap().IsCellFilled(2));
  EXPECT_EQ(Hex(Bytes{Byte(1221, 0), Byte(1221, 29), Byte(1221, 256)}), "05 28 0C");
}

// An answer of another length than asked for cannot be the map: it is
// refused whole, and the map keeps what it had.
TEST_F(Gen7ModelTest, MapAndLockAnswersOfAnotherLengthAreRefusedWhole) {
  Bytes good(257, 0);
  good[0] = 0x01;
  good[29] = 40;
  Answer(Gen7Packet::kReadPetrolMap, good);
  for (std::size_t size : {256u, 258u, 0u, 29u}) {
    Bytes other(size, 0xFF);
    Answer(Gen7Packet::kReadPetrolMap, other);
    TVXPar_template3DMap& map = PetrolMap();
    EXPECT_DOUBLE_EQ(map.GetCellValue(0), 4.0) << size;
    EXPECT_FALSE(map.IsCellFilled(1)) << size;
    EXPECT_EQ(Byte(1220, 0), 0x01) << size;
  }

  Bytes locks(43, 0);
  locks[0] = 0x03;
  Answer(Gen7Packet::kReadLockMap, locks);
  EXPECT_DOUBLE_EQ(Value(1230, 1), 1);
  for (std::size_t size : {42u, 44u}) {
    Answer(Gen7Packet::kReadLockMap, Bytes(size, 0x00));
    EXPECT_DOUBLE_EQ(Value(1230, 0), 1) << size;
    EXPECT_DOUBLE_EQ(Value(1230, 1), 1) << size;
  }

  Bytes rpm(338, 0x90);
  Answer(Gen7Packet::kReadRpmCorrectionMap, rpm);
  EXPECT_EQ(Byte(1210, 337), 0x90);
  Answer(Gen7Packet::kReadRpmCorrectionMap, Bytes(337, 0x11));
  EXPECT_EQ(Byte(1210, 0), 0x90);
  EXPECT_EQ(Byte(1210, 336), 0x90);
}

TEST_F(Gen7ModelTest, LockAnswerUnpacksEightBitsAByteLeastSignificantFirst) {
  Bytes locks(43, 0);
  locks[1] = 0x80;  // bit 15
  locks[42] = 0x01;
  Answer(Gen7Packet::kReadLockMap, locks);
  EXPECT_DOUBLE_EQ(Value(1230, 15), 1);
  EXPECT_DOUBLE_EQ(Value(1230, 14), 0);
  EXPECT_DOUBLE_EQ(Value(1230, 336), 1);
  EXPECT_DOUBLE_EQ(Value(1230, 337), 0);
  locks[42] = 0xFE;  // 337 set; the six bits above belong to no cell
  Answer(Gen7Packet::kReadLockMap, locks);
  EXPECT_DOUBLE_EQ(Value(1230, 336), 0);
  EXPECT_DOUBLE_EQ(Value(1230, 337), 1);
  EXPECT_EQ(Scalar(1230).GetValueCount(), 338u);
  EXPECT_EQ(Byte(1230, 42), 0x02);
}

TEST_F(Gen7ModelTest, PressureFailureStartAndLevelSensorAnswers) {
  Bytes pressures;
  for (std::uint8_t i = 0; i < 12; ++i) pressures.push_back(static_cast<std::uint8_t>(20 + i));
  for (std::uint8_t i = 0; i < 12; ++i) pressures.push_back(static_cast<std::uint8_t>(60 + i));
  pressures.push_back(4);
  Answer(Gen7Packet::kReadAdaptationPressures, pressures);
  EXPECT_DOUBLE_EQ(Value(1360, 0), 20);
  EXPECT_DOUBLE_EQ(Value(1360, 11), 31);
  EXPECT_DOUBLE_EQ(Value(1361, 0), 60);
  EXPECT_DOUBLE_EQ(Value(1361, 11), 71);
  EXPECT_DOUBLE_EQ(Value(1362), 4);
  // 24 bytes: nothing of it is taken.
  Answer(Gen7Packet::kReadAdaptationPressures, Bytes(24, 1));
  EXPECT_DOUBLE_EQ(Value(1360, 0), 20);
  EXPECT_DOUBLE_EQ(Value(1361, 11), 71);
  EXPECT_DOUBLE_EQ(Value(1362), 4);

  Answer(Gen7Packet::kReadFailureStarts, {7});
  EXPECT_DOUBLE_EQ(Value(1356), 7);
  Answer(Gen7Packet::kReadFailureStarts, {});
  EXPECT_DOUBLE_EQ(Value(1356), 7);

  // Thresholds in steps of 0.02 V; the sensor kind bit by bit, bit 7 first.
  Answer(Gen7Packet::kReadLevelSensor, {0x10, 0x20, 0x30, 0x40, 0x80});
  EXPECT_NEAR(Value(150), 0.32, 1e-9);
  EXPECT_NEAR(Value(151), 0.64, 1e-9);
  EXPECT_NEAR(Value(152), 0.96, 1e-9);
  EXPECT_NEAR(Value(153), 1.28, 1e-9);
  for (unsigned bit = 0; bit < 8; ++bit) EXPECT_EQ(Bit(160, bit), bit == 7 ? 1 : 0) << bit;
  Answer(Gen7Packet::kReadLevelSensor, {0x01, 0x01, 0x01, 0x01});
  EXPECT_NEAR(Value(150), 0.32, 1e-9);
  EXPECT_EQ(Bit(160, 7), 1);
}

// The answer frames as the controller sends them pass the requests' checks.
TEST_F(Gen7ModelTest, AnswerFramesOfTheReadRequests) {
  EXPECT_EQ(Hex(AnswerFrame(0x6E, {0x10, 0x20, 0x30, 0x40, 0x80})), "F0 00 0A 6E 10 20 30 40 80 88");
  TVXTransmissionCombinedPacket_v2& level = Packet7(Gen7Packet::kReadLevelSensor);
  level.BuildRequest();
  EXPECT_TRUE(level.CheckAnswer(AnswerFrame(0x6E, {0x10, 0x20, 0x30, 0x40, 0x80})));
  EXPECT_FALSE(level.CheckAnswer(AnswerFrame(0x6E, {0x10, 0x20, 0x30, 0x40})));
  TVXTransmissionCombinedPacket_v2& petrol = Packet7(Gen7Packet::kReadPetrolMap);
  petrol.BuildRequest();
  EXPECT_TRUE(petrol.CheckAnswer(AnswerFrame(0x5A, Bytes(257, 0))));
  EXPECT_FALSE(petrol.CheckAnswer(AnswerFrame(0x5A, Bytes(256, 0))));
}

// Offline, and in update mode, a factory restore sends nothing.
TEST_F(Gen7ModelTest, FactoryRestoreWithoutLinkOrInUpdateModeQueuesNothing) {
  EXPECT_FALSE(model_->RestoreFactorySettings());
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
  model_->GetKontroler()->SetUpdateMode();
  EXPECT_FALSE(model_->RestoreFactorySettings());
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
}

}  // namespace
