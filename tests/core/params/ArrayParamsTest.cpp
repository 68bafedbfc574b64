#include "core/params/ArrayParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/params/FakePacket.h"
#include "core/params/ParamTestSupport.h"

namespace {

using testing_support::Bytes;
using testing_support::FakePacket;
using testing_support::RawBitsOf;
using testing_support::RawBytesOf;
using testing_support::Receive;

// The engine-speed correction map: -99.955 + 0.78125 x raw, limits -100..+100 %.
TVXPar_templateMultiByteWithOffsetParam CorrectionMap(TVirtualVexoTransmissionPacket* packet, int count = 4) {
  return TVXPar_templateMultiByteWithOffsetParam(packet, count, -99.955, 0.78125, -100.0, 100.0);
}

// ---- bytes with offset --------------------------------------------------------

struct CodeCase {
  const char* name;
  double value;
  std::uint8_t code;
  double shown;  // after the next decode
};

class OffsetArrayCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(OffsetArrayCodeTest, SetValueWritesTheCappedCodeAndReadsBackNearTheValue) {
  FakePacket packet;
  auto p = CorrectionMap(&packet);
  p.SetValue(1, GetParam().value);
  EXPECT_EQ(p.GetByteToSend(1), GetParam().code);
  p.DecodeRaw();
  EXPECT_NEAR(p.GetValue(1), GetParam().shown, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Values, OffsetArrayCodeTest,
                         ::testing::Values(CodeCase{"Zero", 0.0, 128, 0.045}, CodeCase{"Bottom", -99.955, 0, -99.955},
                                           CodeCase{"ClampedBelowBottom", -150.0, 0, -99.955},
                                           CodeCase{"TopOfTheByte", 99.26375, 255, 99.26375},
                                           // code 256: capped, not wrapped to 0 (which reads as -100 %)
                                           CodeCase{"PlusHundredIsTheTopCode", 100.0, 255, 99.26375},
                                           CodeCase{"ClampedAboveTop", 250.0, 255, 99.26375},
                                           CodeCase{"NaNIsTheMinimum", std::nan(""), 0, -99.955}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OffsetArrayTest, DecodesEveryByte) {
  auto p = CorrectionMap(nullptr, 3);
  Receive(p, {0, 128, 255}, {});
  p.DecodeRaw();
  EXPECT_NEAR(p.GetValue(0), -99.955, 1e-9);
  EXPECT_NEAR(p.GetValue(1), 0.045, 1e-9);
  EXPECT_NEAR(p.GetValue(2), 99.26375, 1e-9);
}

TEST(OffsetArrayTest, ASingleWriteReencodesTheWholeArray) {
  FakePacket packet;
  auto p = CorrectionMap(&packet, 3);
  Receive(p, {10, 20, 30}, {});
  p.DecodeRaw();
  p.SetValue(1, 0.0);
  EXPECT_EQ(RawBytesOf(p), (Bytes{10, 128, 30}));
  EXPECT_EQ(packet.sends, 1);
  packet.Fail();  // the whole image returns
  EXPECT_EQ(RawBytesOf(p), (Bytes{10, 20, 30}));
}

TEST(OffsetArrayTest, EncodeRawCapsWithoutClamping) {
  auto p = CorrectionMap(nullptr, 2);
  p.SetValue(0, 100.0);
  p.SetValue(1, -100.0);
  p.SetMinMax(-1000, 1000);
  p.SetVirtualVexo(nullptr);  // marks the image for encoding
  p.EncodeRaw();
  EXPECT_EQ(RawBytesOf(p), (Bytes{255, 0}));
  EXPECT_EQ(p.GetValue(0), 100.0);  // EncodeRaw does not clamp the stored values
}

TEST(OffsetArrayTest, SetCountZeroesTheImageAndKeepsTheValuesUntilDecoded) {
  auto p = CorrectionMap(nullptr, 2);
  Receive(p, {100, 200}, {});
  p.DecodeRaw();
  const double first = p.GetValue(0);
  p.SetCount(2);
  EXPECT_EQ(RawBytesOf(p), (Bytes{100, 200}));
  p.SetCount(3);
  EXPECT_EQ(RawBytesOf(p), (Bytes{0, 0, 0}));
  EXPECT_EQ(p.GetValueCount(), 3u);
  EXPECT_EQ(p.GetValue(0), first);
  EXPECT_EQ(p.GetValue(2), 0.0);
  p.DecodeRaw();  // no flag was set
  EXPECT_EQ(p.GetValue(0), first);
}

TEST(OffsetArrayTest, AnIndexOutsideTheArrayThrowsBeforeAnEdit) {
  FakePacket packet;
  auto p = CorrectionMap(&packet, 2);
  EXPECT_THROW(p.SetValue(2, 0.0), std::out_of_range);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_EQ(p.GetClassName(), "TVXPar_templateMultiByteWithOffsetParam");
  EXPECT_EQ(p.GetResolution(), 1.0);
}

// ---- bytes -----------------------------------------------------------------------

TEST(ByteArrayTest, RoundsHalfUpAndCapsTheCode) {
  TVXPar_templateMultiByteParam p(nullptr, 4, 0.5, 0.0, 127.5);
  EXPECT_EQ(p.GetValueCount(), 4u);
  p.SetValue(0, 10.25);  // 20.5 goes up
  p.SetValue(1, 127.5);  // the top code
  p.SetValue(2, 0.2);    // 0.4 goes down
  p.SetValue(3, -1.0);   // clamped to 0
  EXPECT_EQ(RawBytesOf(p), (Bytes{21, 255, 0, 0}));
  p.SetMinMax(0.0, 1000.0);
  p.SetValue(1, 500.0);  // code 1000 capped
  EXPECT_EQ(p.GetByteToSend(1), 255);
  p.DecodeRaw();
  EXPECT_DOUBLE_EQ(p.GetValue(0), 10.5);
  EXPECT_DOUBLE_EQ(p.GetValue(1), 127.5);
  EXPECT_EQ(p.GetClassName(), "TVXPar_templateMultiByteParam");
}

// ---- bits with offset ---------------------------------------------------------

TEST(BitArrayTest, PacksEightValuesToAByteAndSendsUnusedBitsAsZero) {
  TVXPar_templateMultiBitWithOffsetParam p(nullptr, 338, 0.0, 1.0, 0.0, 1.0);
  EXPECT_EQ(p.GetByteCount(), 43);
  EXPECT_EQ(p.GetBitCount(), 338);
  p.PutReceivedByte(42, 0xFF);
  EXPECT_EQ(p.GetBitToSend(336), 1);
  EXPECT_EQ(p.GetBitToSend(337), 1);
  EXPECT_EQ(p.GetByteToSend(42), 0x03);  // value 337 is bit 1 of byte 42
  p.DecodeRaw();
  p.SetValue(337, 0.0);
  EXPECT_EQ(p.GetByteToSend(42), 0x01);
  EXPECT_THROW(p.GetByteToSend(43), std::out_of_range);
}

TEST(BitArrayTest, AReceivedByteSetsItsEightValues) {
  TVXPar_templateMultiBitWithOffsetParam p(nullptr, 16, 5.0, 2.0, 0.0, 10.0);
  p.PutReceivedByte(1, 0x05);
  p.DecodeRaw();
  for (unsigned i = 8; i < 16; ++i) {
    EXPECT_EQ(p.GetValue(i), (i == 8 || i == 10) ? 7.0 : 5.0) << i;
  }
}

TEST(BitArrayTest, AReceivedByteIsDroppedWhileALocalEditIsPending) {
  FakePacket packet;
  TVXPar_templateMultiBitWithOffsetParam p(&packet, 16, 0.0, 1.0, 0.0, 1.0);
  p.SetValue(0, 1.0);
  p.PutReceivedByte(1, 0x05);
  EXPECT_EQ(p.GetByteToSend(1), 0x00);
  EXPECT_EQ(p.GetByteToSend(0), 0x01);
  packet.Complete();
  p.PutReceivedByte(1, 0x05);
  EXPECT_EQ(p.GetByteToSend(1), 0x05);
}

struct BitCodeCase {
  const char* name;
  double value;
  std::uint8_t bit;
};

class BitArrayCodeTest : public ::testing::TestWithParam<BitCodeCase> {};

TEST_P(BitArrayCodeTest, AValueCodingAboveOneHalfSetsTheBit) {
  TVXPar_templateMultiBitWithOffsetParam p(nullptr, 3, 10.0, 4.0, 0.0, 100.0);
  p.SetValue(1, GetParam().value);
  EXPECT_EQ(p.GetBitToSend(1), GetParam().bit);
  EXPECT_EQ(p.GetBitToSend(0), 0);  // the other values, still 0.0, are re-encoded too
}

INSTANTIATE_TEST_SUITE_P(Values, BitArrayCodeTest,
                         ::testing::Values(BitCodeCase{"Offset", 10.0, 0}, BitCodeCase{"BelowHalfAStep", 11.9, 0},
                                           BitCodeCase{"HalfAStepRoundsUp", 12.0, 1}, BitCodeCase{"OneStep", 14.0, 1},
                                           BitCodeCase{"TwoSteps", 18.0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitArrayTest, EncodeRawOnlyNormalisesTheBits) {
  TVXPar_templateMultiBitWithOffsetParam p(nullptr, 4, 0.0, 1.0, 0.0, 1.0);
  p.SetValue(2, 1.0);
  p.SetVirtualVexo(nullptr);
  p.EncodeRaw();
  EXPECT_EQ(RawBitsOf(p), (Bytes{0, 0, 1, 0}));
  EXPECT_EQ(p.GetClassName(), "TVXPar_templateMultiBitWithOffsetParam");
}

TEST(BitArrayTest, SetCountResizesBitsAndBytes) {
  TVXPar_templateMultiBitWithOffsetParam p(nullptr, 8, 0.0, 1.0, 0.0, 1.0);
  p.PutReceivedByte(0, 0xAA);
  p.SetCount(8);
  EXPECT_EQ(p.GetByteToSend(0), 0xAA);
  p.SetCount(9);
  EXPECT_EQ(p.GetByteCount(), 2);
  EXPECT_EQ(p.GetBitCount(), 9);
  EXPECT_EQ(p.GetByteToSend(0), 0x00);
}

}  // namespace
