// The generation-8 model: its 24 parameters and their scales, the 14 new
// requests byte for byte, the older requests it changes, the 1567-byte image,
// the 80-byte live frame with its new bits, the four answer handlers and the
// reshaped injector-type list. Expected bytes and values are worked out by
// hand from the controller's documented layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/params/CustomByteParam.h"
#include "core/params/DisableValueParams.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Gen8Fixture.h"

namespace {

using gen8_test::Bytes;
using gen8_test::Gen8Packet;
using gen8_test::Hex;
using vexo::gen2::Packet;

using Gen8ModelTest = gen8_test::Gen8Test;

// Adds the bytes in a wider type and keeps the low eight bits, so a carry is dropped: F0 + 6F + 00
// is 0x15F, which gives 5F.
std::uint8_t Sum(const Bytes& bytes) {
  unsigned sum = 0;
  for (const std::uint8_t byte : bytes) sum += byte;
  return static_cast<std::uint8_t>(sum & 0xFF);
}

// Takes its own copy, so the caller's bytes stay without a sum. The sum covers the bytes before
// it, never itself.
Bytes WithSum(Bytes bytes) {
  bytes.push_back(Sum(bytes));
  return bytes;
}

TEST_F(Gen8ModelTest, ModelVersionImageLengthsAndImageRequest) {
  EXPECT_DOUBLE_EQ(Value(1), 8.0);
  // These four requests are answered with the whole image: 339 bytes ahead of the settings part
  // plus its 1228 bytes make 1567.
  for (Packet image :
       {Packet::kAbortCalibration, Packet::kMemoryImage, Packet::kMemoryImageKeepResets, Packet::kFactorySettings}) {
    EXPECT_EQ(model_->GetPacket(image)->GetDataLength(), 1567);
  }
  EXPECT_EQ(model_->GetPacket(Packet::kLiveFrameFast)->GetDataLength(), 80);
  // Sub-byte 1 where generations 2 to 7 asked with 0.
  EXPECT_EQ(RequestOf(*model_->GetPacket(Packet::kMemoryImage)), "F0 0C 01 FD");
}

// Request bytes with their sums, the answer data each request expects and
// whether it waits for the PC's write permission.
TEST_F(Gen8ModelTest, EveryNewRequestByteForByte) {
  // The values must be in place before the loop builds the requests, because they appear there as
  // data bytes: 5.0 / 0.019607 rounds to 255, the FF after F0 70, and 825 gives the 01 after F0
  // 74. The raw 0x10 received for 182 is the data byte after F0 72.
  Scalar(823).SetFirstValue(5.0);  // raw 255
  Scalar(825).SetFirstValue(1);
  Receive(182, 0x10);
  const struct {
    Gen8Packet packet;
    const char* request;
    int answer_data;
    bool write;
  } cases[] = {
      {Gen8Packet::kReadOpenLoopCorrectionMap, "F0 6F 00 5F", 96, false},
      {Gen8Packet::kLambdaThreshold, "F0 70 FF 5F", 0, true},
      {Gen8Packet::kReadLambdaThreshold, "F0 71 00 61", 1, false},
      {Gen8Packet::kGasTemperatureCalibration, "F0 72 10 72", 0, true},
      {Gen8Packet::kAutoStop, "F0 74 01 65", 0, true},
      {Gen8Packet::kHotStart, "F0 75 00 65", 0, true},
      {Gen8Packet::kReadInjectorCharacteristics, "F0 76 00 66", 5, false},
      {Gen8Packet::kObdCorrectionReduction, "F0 77 00 67", 0, true},
      {Gen8Packet::kCommand121, "F0 79 01 6A", 1, false},
      {Gen8Packet::kReadOptionFlags, "F0 7A 00 6A", 1, false},
      // Bare until the logic knows the firmware.
      {Gen8Packet::kGasInjectionTimeLimit, "F0 7B 6B", 0, true},
      {Gen8Packet::kValveOffWhilePetrolSilent, "F0 7C 00 6C", 0, true},
  };
  for (const auto& c : cases) {
    TVXTransmissionCombinedPacket_v2& packet = Packet8(c.packet);
    EXPECT_EQ(RequestOf(packet), c.request);
    EXPECT_EQ(packet.GetDataLength(), c.answer_data) << c.request;
    // The answer length is the data plus five bytes of framing, so a request without answer data
    // still expects 5 bytes and the 96-byte map expects 101.
    EXPECT_EQ(packet.GetAnswerLength(), c.answer_data + 5) << c.request;
    EXPECT_EQ(packet.GetModifiesSettings(), c.write) << c.request;
    // The timeout is compared with that of another request in the same table, so this check only
    // holds the requests equal to each other. The difference checked after the loop ties down the
    // size: with a ratio of ten, 450 means 50 against 500.
    EXPECT_EQ(packet.GetTimeout(), Packet8(Gen8Packet::kAutoStop).GetTimeout()) << c.request;
  }
  // The pressure-correction map waits ten times as long as the others.
  EXPECT_EQ(Packet8(Gen8Packet::kPressureCorrectionMap).GetTimeout() - Packet8(Gen8Packet::kAutoStop).GetTimeout(),
            450);
  // The owners.
  for (const auto& [number, packet] : {std::pair{823, Gen8Packet::kLambdaThreshold},
                                       {1216, Gen8Packet::kPressureCorrectionMap},
                                       {1217, Gen8Packet::kPressureCorrectionMap},
                                       {825, Gen8Packet::kAutoStop},
                                       {828, Gen8Packet::kOpenLoopCorrectionMap},
                                       {1400, Gen8Packet::kHotStart},
                                       {2120, Gen8Packet::kObdCorrectionReduction},
                                       {2200, Gen8Packet::kGasInjectionTimeLimit},
                                       {2201, Gen8Packet::kGasInjectionTimeLimit},
                                       {2202, Gen8Packet::kGasInjectionTimeLimit},
                                       {2205, Gen8Packet::kValveOffWhilePetrolSilent}}) {
    // Comparing addresses proves that it is the very same packet object. Parameters may share an
    // owner: 2200, 2201 and 2202 travel in one request, and the map 1216 goes together with its
    // anchors 1217.
    EXPECT_EQ(Hard(number).GetOwnerPacket(), &Packet8(packet)) << number;
  }
  // These parameters have no request of their own, so the owner pointer is null and code that
  // follows it has to allow for that.
  for (int number : {821, 827, 831, 1385, 194, 1402, 1405, 2101, 2105}) {
    EXPECT_EQ(Hard(number).GetOwnerPacket(), nullptr) << number;
  }
  // 1513 is new here but belongs to a request taken over from the older generations, so it is
  // checked apart from the table above.
  EXPECT_EQ(Hard(1513).GetOwnerPacket(), model_->GetPacket(Packet::kClearErrors));
}

// Both map requests are built from edited cells and compared whole, header and sum included.
// Marking the first and last cells with values unlike the rest shows a shifted or shortened map at
// once.
TEST_F(Gen8ModelTest, MapWritesCarryEveryRawByte) {
  // 1216: cell 0 at -100 % (raw 0), cell 125 at 99.21875 % (raw 255), the
  // rest at 0 % (raw 128); anchors 0.02 bar a step.
  for (unsigned i = 0; i < 126; ++i) Scalar(1216).SetValue(i, 0.0);
  Scalar(1216).SetValue(0, -100.0);
  // One step is 100 / 128 = 0.78125 %, so raw 255 is 127 steps above the neutral 128: 127 x
  // 0.78125 = 99.21875, the highest value a byte can hold on this scale.
  Scalar(1216).SetValue(125, 99.21875);
  for (unsigned i = 0; i < 10; ++i) Scalar(1217).SetValue(i, 0.2 * (i + 1));
  // The expected frame is two header bytes, 126 cells, 10 anchors and the sum, 139 bytes in all.
  // The cells must come before the anchors.
  Bytes pressure = {0xF0, 0x73};
  for (unsigned i = 0; i < 126; ++i) pressure.push_back(i == 0 ? 0 : i == 125 ? 255 : 128);
  // An anchor of 0.2 x (i + 1) divided by 0.02 gives 10 x (i + 1), so the raw bytes run from 10 to
  // 100.
  for (unsigned i = 0; i < 10; ++i) pressure.push_back(static_cast<std::uint8_t>(10 * (i + 1)));
  EXPECT_EQ(RequestOf(Packet8(Gen8Packet::kPressureCorrectionMap)), Hex(WithSum(pressure)));

  // 828: raw x 0.7812 - 99.9936; 0 % is raw 128, 0.7812 % raw 129.
  for (unsigned i = 0; i < 96; ++i) Scalar(828).SetValue(i, i == 95 ? 0.7812 : 0.0);
  Bytes openLoop = {0xF0, 0x78};
  for (unsigned i = 0; i < 96; ++i) openLoop.push_back(i == 95 ? 129 : 128);
  EXPECT_EQ(RequestOf(Packet8(Gen8Packet::kOpenLoopCorrectionMap)), Hex(WithSum(openLoop)));
}

// The generation-7 request is built first as the yardstick: five data bytes between the two header
// bytes and the sum. Generation 8 must send exactly one more, placed after the older ones and
// before the sum.
TEST_F(Gen8ModelTest, CalibrationEndRequestEndsWithTheManifoldPressure) {
  TVexo_v7 gen7(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  gen7.Initialize(nullptr);
  TVXTransmissionCombinedPacket_v2& older = *gen7.GetPacket(Packet::kEndCalibration);
  older.BuildRequest();
  const Bytes olderRequest = older.GetRequest();
  ASSERT_EQ(olderRequest.size(), 2u + 5u + 1u);

  Scalar(194).SetFirstValue(0.5);  // raw 50
  TVXTransmissionCombinedPacket_v2& request = *model_->GetPacket(Packet::kEndCalibration);
  request.BuildRequest();
  const Bytes& bytes = request.GetRequest();
  ASSERT_EQ(bytes.size(), 2u + 6u + 1u);
  // Index 7 is the sixth data byte (2 header bytes + 5 older ones), the last position before the
  // sum. At 0.01 a step, 0.5 is raw 50.
  EXPECT_EQ(bytes[7], 50);
  EXPECT_EQ(bytes.back(), Sum(Bytes(bytes.begin(), bytes.end() - 1)));
}

// The settings block is the 1228-byte settings part of the image: F0 1A,
// the bytes, the sum.
TEST_F(Gen8ModelTest, SettingsBlockIsTheSettingsPartOfTheImage) {
  // All edits are made before the block is built, so that it carries them. They are spread over
  // the generation's settings, and the table below looks for each at its own position.
  Scalar(1405).SetFirstValue(1);
  Scalar(823).SetFirstValue(5.0);
  Scalar(1402).SetFirstValue(60);
  Scalar(2200).SetFirstValue(10.0);  // 50 steps of 0.2
  Scalar(2201).SetFirstValue(40);
  Scalar(2202).SetFirstValue(4000);  // 40 steps of 100
  Scalar(1216).SetValue(0, 0.0);
  Scalar(1216).SetValue(125, 99.21875);
  Scalar(1217).SetValue(9, 3.0);
  Scalar(194).SetFirstValue(0.5);
  Scalar(825).SetFirstValue(1);
  Scalar(2205).SetFirstValue(1);
  TVXTransmissionCombinedPacket_v2& settings = *model_->GetPacket(Packet::kSettingsBlock);
  settings.BuildRequest();
  const Bytes& request = settings.GetRequest();
  // Two header bytes, 1228 settings bytes and one sum byte make 1231. This has to be an ASSERT,
  // since the indexing below would run past a shorter request.
  ASSERT_EQ(request.size(), 1231u);
  EXPECT_EQ(request[0], 0xF0);
  EXPECT_EQ(request[1], 0x1A);
  EXPECT_EQ(request.back(), Sum(Bytes(request.begin(), request.end() - 1)));
  // Translates a position in the settings part into one in the request by skipping F0 1A, so the
  // numbers below are the same settings offsets that the image test uses.
  auto at = [&request](std::size_t settingsByte) { return request[2 + settingsByte]; };
  // Only bit 7, which holds 1405, is compared, because the byte is shared: 1232 sits in bit 0 of
  // it.
  EXPECT_EQ(at(1054) & 0x80, 0x80);
  const struct {
    std::size_t position;
    // The positions follow the layout of the maps: 1216 fills 1090 to 1215 and 1217 fills 1216 to
    // 1225, so cell 9 at 3.0 is 3.0 / 0.02 = 150 in byte 1225. In byte 1227, 0x11 is the sum of
    // the two switches set above, 825 and 2205, one bit each.
    std::uint8_t raw;
  } cases[] = {{1055, 255}, {1061, 60},  {1062, 50},  {1063, 40}, {1064, 40},
               {1090, 128}, {1215, 255}, {1225, 150}, {1226, 50}, {1227, 0x11}};
  for (const auto& c : cases) EXPECT_EQ(at(c.position), c.raw) << c.position;
}

// Image bytes are settings bytes + 339.
TEST_F(Gen8ModelTest, ImageDecodesTheGenerationEightSettings) {
  // Everything not set below stays zero, so a field read from a wrong offset shows up as a wrong
  // value instead of passing by chance.
  Bytes image(1567, 0);
  image[0] = 8;
  // 96 x 0.7812 - 99.9936 = -24.9984, the value expected in the table.
  image[339 + 1010] = 96;    // 911, a generation-6 field
  image[339 + 1011] = 0x01;  // lock bit 0
  image[339 + 1054] = 0x81;  // 1405 and 1232
  image[339 + 1055] = 255;   // 823: 4.999785 V
  image[339 + 1056] = 10;    // 1320: 1.6
  image[339 + 1061] = 70;    // 1402
  image[339 + 1062] = 25;    // 2200: 5.0 ms
  // Read as a signed byte, 0xF6 is 246 - 256 = -10.
  image[339 + 1063] = 0xF6;  // 2201: -10, signed
  image[339 + 1064] = 45;    // 2202: 4500
  image[339 + 1065] = 5;     // 1355
  image[339 + 1066] = 11;    // 1380[0]
  image[339 + 1089] = 111;   // 1381[11]
  image[339 + 1090] = 0;     // 1216[0]: -100
  image[339 + 1215] = 255;   // 1216[125]: 99.21875
  image[339 + 1216] = 150;   // 1217[0]: 3.0
  image[339 + 1225] = 50;    // 1217[9]: 1.0
  image[339 + 1226] = 123;   // 194: 1.23
  // 0x15 sets bits 0, 2 and 4. The two switches left out, 1400 and 831, use bits 1 and 3 and must
  // therefore read 0.
  image[339 + 1227] = 0x15;  // 825, 2120, 2205
  // A longer image is still accepted and decoded; only one that is too short is refused, as
  // ShortImageIsRefusedWhole shows.
  image.push_back(0xEE);     // beyond the image: ignored
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  const struct {
    int number;
    unsigned index;
    double value;
  } cases[] = {
      {41, 0, 8},     {911, 0, -24.9984}, {1230, 0, 1},    {1405, 0, 1},          {1232, 0, 1},    {823, 0, 4.999785},
      {1320, 0, 1.6}, {1402, 0, 70},      {2200, 0, 5.0},  {2201, 0, -10},        {2202, 0, 4500}, {1355, 0, 5},
      {1380, 0, 11},  {1381, 11, 111},    {1216, 0, -100}, {1216, 125, 99.21875}, {1217, 0, 3.0},  {1217, 9, 1.0},
      {194, 0, 1.23}, {825, 0, 1},        {1400, 0, 0},    {2120, 0, 1},          {831, 0, 0},     {2205, 0, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(Value(c.number, c.index), c.value, 1e-9) << c.number << "[" << c.index << "]";

  // The option byte with every flag, and with only the unused bits.
  for (const auto& [byte, expected] : {std::pair{0x1F, 1.0}, {0xE0, 0.0}}) {
    // 0x1F sets the five low bits, one for each switch, and 0xE0 sets only the three above them.
    // The second image must also clear the switches the first one set.
    image[339 + 1227] = static_cast<std::uint8_t>(byte);
    ASSERT_TRUE(model_->DecodeMemoryImage(image));
    for (int number : {825, 1400, 2120, 831, 2205}) EXPECT_DOUBLE_EQ(Value(number), expected) << byte << " " << number;
  }
}

// Each parameter has one raw byte that means switched off: 0 for the time 2200 and 125 for the
// temperature 2201. Any change to the scales must keep these two bytes apart from ordinary values.
TEST_F(Gen8ModelTest, InjectionTimeLimitAndItsTemperatureSwitchOffAtTheirRawBytes) {
  auto& time = dynamic_cast<TVXPar_template1OffsetByteWithDisable&>(*Param(2200));
  auto& temperature = dynamic_cast<TVXPar_template1ByteZnakWithDisable&>(*Param(2201));
  EXPECT_TRUE(time.IsEnabled()) << "starts enabled";
  Bytes image(1567, 0);
  image[339 + 1062] = 0;
  image[339 + 1063] = 125;
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  // DecodeRaw runs before the enabled states are read here. In the second half no such call is
  // made, but the states are read only after Value has been asked for.
  Param(2200)->DecodeRaw();
  Param(2201)->DecodeRaw();
  EXPECT_FALSE(time.IsEnabled());
  EXPECT_FALSE(temperature.IsEnabled());
  image[339 + 1062] = 30;  // 6.0 ms
  image[339 + 1063] = 50;
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  EXPECT_DOUBLE_EQ(Value(2200), 6.0);
  EXPECT_DOUBLE_EQ(Value(2201), 50);
  EXPECT_TRUE(time.IsEnabled());
  EXPECT_TRUE(temperature.IsEnabled());
}

// A short image, a generation-7 image among them, changes nothing.
TEST_F(Gen8ModelTest, ShortImageIsRefusedWhole) {
  Bytes image(1567, 0);
  image[0] = 8;
  image[339 + 1226] = 40;
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  // 1566 is a single byte short, the tightest case. The bytes written into the short images differ
  // from those decoded before, so even a partly applied image would be noticed.
  for (std::size_t length : {1566u, 1429u}) {
    Bytes shortImage(length, 0);
    shortImage[0] = 9;
    shortImage[339 + 1010] = 96;
    // Byte 339 + 1226 = 1565 exists in the 1566-byte image, as its last one, but not in the
    // 1429-byte image, where the write would fall outside the vector.
    if (length > 339 + 1226) shortImage[339 + 1226] = 99;
    EXPECT_FALSE(model_->DecodeMemoryImage(shortImage)) << length;
    EXPECT_DOUBLE_EQ(Value(41), 8) << length;
    EXPECT_EQ(Byte(911), 0) << length;
    // Raw 40 from the full image is 0.4; had the short image been taken over, raw 99 would show
    // 0.99.
    EXPECT_DOUBLE_EQ(Value(194), 0.4) << length;
  }
}

// Writes and reads are tested apart because they need not mirror each other: 5.0 is stored as raw
// 255, which reads back as 255 x 0.019607 = 4.999785.
TEST_F(Gen8ModelTest, ScalesOfTheNewSettings) {
  const struct {
    int number;
    double set;
    std::uint8_t raw;
  } writes[] = {
      {823, 5.0, 255},   // 0.019607 a step
      {823, 6.0, 255},   // clamped to 5.0 first
      {823, 0.45, 23},   // 22.95 steps
      {828, 0.0, 128},   //
      {1216, 0.0, 128},  //
      {194, 2.55, 255},  //
      {2202, 20000, 200},
  };
  for (const auto& w : writes) {
    Scalar(w.number).SetFirstValue(w.set);
    EXPECT_EQ(Byte(w.number), w.raw) << w.number << " := " << w.set;
    Settle();
  }
  const struct {
    int number;
    std::uint8_t raw;
    double value;
  } reads[] = {
      {823, 255, 4.999785}, {828, 128, 0.0},     {828, 0, -99.9936},    {828, 255, 99.2124},
      {1216, 128, 0.0},     {1216, 0, -100.0},   {1216, 255, 99.21875}, {1217, 150, 3.0},
      {1402, 127, 127},     {2201, 0xEC, -20.0}, {2202, 40, 4000},
  };
  for (const auto& r : reads) {
    Receive(r.number, r.raw);
    EXPECT_NEAR(Value(r.number), r.value, 1e-9) << r.number << " raw " << int(r.raw);
  }
}

// The raw bit of 1513 means the opposite of its value: a clear bit reads as 1, an error, and a set
// bit as 0. The other switches take the bit as it is.
TEST_F(Gen8ModelTest, SwitchTextsAndTheInvertedPressureSensorError) {
  Hard(1513).PutReceivedBitValue(0, 0);
  EXPECT_DOUBLE_EQ(Value(1513), 1);
  // With a start position of 0, rfind can only match at the very beginning, so this tests the
  // prefix and leaves the rest of the text open.
  EXPECT_EQ(Text(1513).rfind("Par1513_V1", 0), 0u) << Text(1513);
  Hard(1513).PutReceivedBitValue(0, 1);
  EXPECT_DOUBLE_EQ(Value(1513), 0);
  for (int number : {821, 827, 825, 1400, 2120, 2205}) {
    Hard(number).PutReceivedBitValue(0, 1);
    EXPECT_EQ(Text(number).rfind("ParCustom3_Yes", 0), 0u) << number << " " << Text(number);
    Hard(number).PutReceivedBitValue(0, 0);
    EXPECT_EQ(Text(number).rfind("ParCustom2_No", 0), 0u) << number << " " << Text(number);
  }
}

// Codes 2, 4, 5, 10 and 14 are gone and 23 to 30 are added: 31 codes from 0 to 30 less five leaves
// 26. The code table and the text list are separate and must both agree with this.
TEST_F(Gen8ModelTest, InjectorTypeListLosesFiveCodesAndGainsEight) {
  std::vector<std::uint8_t> codes;
  std::vector<double> values;
  dynamic_cast<TVXPar_template1ByteCustomParam&>(*Param(112)).GetCodeTable(codes, values);
  const std::vector<std::uint8_t> expected = {0,  1,  3,  6,  7,  8,  9,  11, 12, 13, 15, 16, 17,
                                              18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  EXPECT_EQ(codes, expected);
  // The size check above does not stop the test when it fails, so the loop is bounded by both
  // vectors. The value shown for a type is its code.
  for (std::size_t i = 0; i < codes.size() && i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i], codes[i]);
  std::vector<double> textValues;
  std::vector<std::string> texts;
  dynamic_cast<TVirtualVexoParamWithString&>(*Param(112)).GetValueTexts(textValues, texts);
  ASSERT_EQ(textValues.size(), 26u);
  const struct {
    std::uint8_t code;
    const char* text;
  } literal[] = {{1, "MATRIX"},
                 {3, "QZ DELMO 01 (3 Ohm)"},
                 {23, "HANA 2000 GREEN"},
                 {24, "IG5 RAIL (3 Ohm)"},
                 {25, "VALTEK TYPE 30 (3 Ohm)"},
                 {26, "IG1 RAIL (3 Ohm)"},
                 {28, "Matrix HD344 (3ohm)"},
                 {29, "Matrix HD544 (2ohm)"},
                 {30, "HANA 2000 BLUE"}};
  for (const auto& c : literal) {
    Receive(112, c.code);
    EXPECT_EQ(Text(112), c.text) << int(c.code);
  }
  // Codes 0 and 27 follow the language file.
  Receive(112, 27);
  EXPECT_EQ(Text(112), model_->Translate("Par112_V27"));
  Receive(112, 0);
  EXPECT_EQ(Text(112), model_->Translate("Par112_V0"));
}

// ---- live frame ------------------------------------------------------------

class Gen8LiveFrameTest : public gen8_test::Gen8Test {
 protected:
  void Decode(const Bytes& frame) { model_->DecodeLiveFrame(frame); }
};

TEST_F(Gen8LiveFrameTest, NewBitsAndTheNdr4TrimOfTheLastByte) {
  Bytes frame(80, 0);
  // Each new flag is a single bit: 0x10 is bit 4 of byte 2, and 0x88 combines bits 7 and 3 of byte
  // 3 for two parameters.
  frame[2] = 0x10;   // 821
  frame[3] = 0x88;   // 827, 1385
  frame[47] = 0x00;  // 1513's raw bit clear: an error
  frame[79] = 160;   // 806: 25.0 %
  Decode(frame);
  EXPECT_DOUBLE_EQ(Value(821), 1);
  EXPECT_DOUBLE_EQ(Value(827), 1);
  EXPECT_DOUBLE_EQ(Value(1385), 1);
  EXPECT_DOUBLE_EQ(Value(1513), 1);
  EXPECT_NEAR(Value(806), 160 * 0.7812 - 99.9936, 1e-9);

  // Now every bit is the complement of the first frame's in bytes 2 and 3. The neighbours are all
  // set while the flags are clear, so reading a wrong bit would give 1.
  frame[2] = 0xEF;
  frame[3] = 0x77;
  frame[47] = 0x10;
  Decode(frame);
  for (int number : {821, 827, 1385, 1513}) EXPECT_DOUBLE_EQ(Value(number), 0) << number;

  // A frame of 79 bytes changes nothing.
  Bytes shortFrame(79, 0xFF);
  // The frame lacks only the byte that carries 806, yet none of it may be applied: its 0xFF bytes
  // would otherwise turn the flags on.
  Decode(shortFrame);
  for (int number : {821, 827, 1385}) EXPECT_DOUBLE_EQ(Value(number), 0) << number;
  EXPECT_NEAR(Value(806), 160 * 0.7812 - 99.9936, 1e-9);
}

// The low bits of byte 56 choose a chunk of four cells, so chunk 2 starts at 8 and chunk 3 at 12.
// Bits 0 and 1 also decide what bits 6 and 7 mean, so the high bits must never be read without
// looking at the low ones first.
TEST_F(Gen8LiveFrameTest, StatusByteSelectsWhatItsHighBitsCarry) {
  Bytes frame(80, 0);
  // Bits 0 and 1 clear: the maps' enabled states (gas 0x80, petrol 0x40).
  frame[56] = 0xC0;
  Decode(frame);
  EXPECT_TRUE(PetrolMap().IsFittingEnabled());
  EXPECT_TRUE(GasMap().IsFittingEnabled());
  // Cleared first, so that the 1 found after the next frame can only come from that frame.
  Hard(813).PutReceivedBitValue(0, 0);
  // 0x82: chunk 2, bit 1 alone: bit 7 is the assistant's raw bit; the maps
  // keep their states.
  frame[56] = 0x82;
  // Bit 6 is clear here. Were it still taken as the petrol map's state, that map would switch off,
  // which the checks below rule out.
  Decode(frame);
  EXPECT_EQ(Bit(813), 1);
  EXPECT_TRUE(PetrolMap().IsFittingEnabled());
  EXPECT_TRUE(GasMap().IsFittingEnabled());
  EXPECT_EQ(PetrolMap().GetLiveChunkStart(), 8);
  EXPECT_EQ(GasMap().GetLiveChunkStart(), 8);
  frame[56] = 0x02;
  Decode(frame);
  EXPECT_EQ(Bit(813), 0);
  // Both low bits: nothing beside the chunk.
  frame[56] = 0xC3;
  Decode(frame);
  EXPECT_EQ(Bit(813), 0);
  EXPECT_EQ(PetrolMap().GetLiveChunkStart(), 12);
  // Bits 0 and 1 clear again: both maps off.
  frame[56] = 0x00;
  Decode(frame);
  EXPECT_FALSE(PetrolMap().IsFittingEnabled());
  EXPECT_FALSE(GasMap().IsFittingEnabled());
}

// The corrections combine as factors around the neutral 128: 160 / 128 = 1.25, and 1.25 x 1.25 x
// 128 = 200, where adding the two offsets would give 192. The inverse case fits mirroring the
// first byte alone, 256 - 96 = 160, and then the same product.
TEST_F(Gen8LiveFrameTest, ObdCorrectionsWhileActiveNeutralWhileNot) {
  const struct {
    bool inverse;
    std::uint8_t s1, l1;
    std::uint8_t expected;
  } cases[] = {{false, 128, 128, 128}, {false, 160, 160, 200}, {true, 96, 160, 200}};
  for (const auto& c : cases) {
    Scalar(1336).SetFirstValue(c.inverse ? 1 : 0);
    Settle();
    Bytes frame(80, 0);
    // Bit 0 of byte 67 marks the corrections as active; without it the bytes from 69 on are not
    // used.
    frame[67] = 0x01;  // active
    frame[69] = c.s1;
    frame[70] = c.l1;
    frame[71] = c.s1;
    frame[72] = c.l1;
    frame[73] = 0x20;
    frame[74] = 0x03;
    Decode(frame);
    EXPECT_EQ(Byte(665), c.expected) << int(c.s1) << " " << int(c.l1) << " inverse " << c.inverse;
    EXPECT_EQ(Byte(666), c.expected) << int(c.s1) << " " << int(c.l1) << " inverse " << c.inverse;
    EXPECT_EQ(Byte(655, 0), 0x20);
    EXPECT_EQ(Byte(655, 1), 0x03);
  }
  // Byte 67 is zero, so the correction bytes filled in below must be ignored. The results also
  // have to be reset, since the last active frame left 200 in 665 and 666.
  Bytes idle(80, 0);
  idle[69] = 10;
  idle[70] = 20;
  idle[73] = 0x55;
  Decode(idle);
  for (int number : {653, 654, 660, 661, 665, 666}) EXPECT_EQ(Byte(number), 128) << number;
  EXPECT_EQ(Byte(655, 0), 0);
  EXPECT_EQ(Byte(655, 1), 0);
}

// ---- answers ---------------------------------------------------------------

TEST_F(Gen8ModelTest, OptionFlagsAnswerSetsTheFiveSwitches) {
  // The third byte, 0x0A, sets bits 1 and 3 only, which gives the switches different values. Its
  // expected value of -1 is a marker that leads to the separate checks in the else branch.
  for (const auto& [byte, expected] : {std::pair{0x1F, 1.0}, {0xE0, 0.0}, {0x0A, -1.0}}) {
    Answer(Gen8Packet::kReadOptionFlags, {static_cast<std::uint8_t>(byte)});
    if (expected >= 0) {
      for (int number : {825, 1400, 2120, 831, 2205})
        EXPECT_DOUBLE_EQ(Value(number), expected) << byte << " " << number;
    } else {
      EXPECT_DOUBLE_EQ(Value(825), 0);
      EXPECT_DOUBLE_EQ(Value(1400), 1);
      EXPECT_DOUBLE_EQ(Value(2120), 0);
      EXPECT_DOUBLE_EQ(Value(831), 1);
      EXPECT_DOUBLE_EQ(Value(2205), 0);
    }
  }
}

// Each answer byte fills one parameter from 2101 to 2105, with bit k at index k. A
// characteristic's number is 8 x byte + bit, so bit 3 of the third byte is 8 x 2 + 3 = 19.
TEST_F(Gen8ModelTest, CharacteristicMasksNeedTheWholeAnswer) {
  Answer(Gen8Packet::kReadInjectorCharacteristics, {0x01, 0x80, 0x08, 0x00, 0xFF});
  EXPECT_EQ(Bit(2101, 0), 1);
  EXPECT_EQ(Bit(2101, 1), 0);
  EXPECT_EQ(Bit(2102, 7), 1);
  EXPECT_EQ(Bit(2103, 3), 1);  // characteristic 19
  for (unsigned k = 0; k < 8; ++k) {
    EXPECT_EQ(Bit(2104, k), 0) << k;
    EXPECT_EQ(Bit(2105, k), 1) << k;
  }
  // Four bytes: not this request's answer; nothing changes.
  TVXTransmissionCombinedPacket_v2& request = Packet8(Gen8Packet::kReadInjectorCharacteristics);
  request.BuildRequest();
  // CheckAnswer turns down the answer because of its length, before anything is decoded. Its zero
  // bytes would have cleared the bits, so the two checks below show that the earlier masks
  // survive.
  EXPECT_FALSE(request.CheckAnswer(gen8_test::AnswerFrame(0x76, {0x00, 0x00, 0x00, 0x00})));
  EXPECT_EQ(Bit(2101, 0), 1);
  EXPECT_EQ(Bit(2105, 7), 1);
}

TEST_F(Gen8ModelTest, OpenLoopMapAndLambdaThresholdAnswers) {
  Bytes map(96);
  // The values run from 100 to 195, so they fit a byte and every cell differs, which exposes a
  // shift or a swap.
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i + 100);
  Answer(Gen8Packet::kReadOpenLoopCorrectionMap, map);
  for (unsigned i = 0; i < 96; ++i) EXPECT_EQ(Byte(828, i), i + 100) << i;
  Answer(Gen8Packet::kReadLambdaThreshold, {51});
  EXPECT_NEAR(Value(823), 51 * 0.019607, 1e-9);

  // An edit waiting to be sent keeps its value against an answer.
  Scalar(823).SetFirstValue(1.0);  // raw 51
  Scalar(828).SetValue(0, 0.0);    // raw 128
  // Both answers carry values unlike the pending edits, 200 against 51 and 7 against 128, so an
  // overwritten edit cannot go unnoticed. For the map, the edited cell 0 is the one compared.
  Answer(Gen8Packet::kReadLambdaThreshold, {200});
  Answer(Gen8Packet::kReadOpenLoopCorrectionMap, Bytes(96, 7));
  EXPECT_EQ(Byte(823), 51);
  EXPECT_EQ(Byte(828, 0), 128);
}

}  // namespace
