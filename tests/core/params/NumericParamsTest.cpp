/*
 * Checks the scalar parameter kinds that turn a raw image of bytes or bits into one number and
 * back. Tables of cases pair a factory with expected numbers, so one test body serves several
 * kinds: a write goes value, clamp, code, raw image, and a decode then reads the image back as the
 * value shown. The kinds differ in rounding, offset and code width, and a code that does not fit
 * is capped at the end of its range instead of wrapping. Single tests cover when EncodeRaw and
 * DecodeRaw have work to do, which limits are copied, and how a wrong index is refused.
 */
#include "core/params/NumericParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/FakePacket.h"
#include "core/params/ParamTestSupport.h"

namespace {

using testing_support::Bytes;
using testing_support::FakePacket;
using testing_support::RawBitsOf;
using testing_support::RawBytesOf;
using testing_support::Receive;
using Factory = std::function<std::unique_ptr<TVirtualVexoScalarParam>()>;

// Captures by value, because the factory is stored in a test case and runs long after these
// arguments are gone. Each call builds a fresh parameter with no owner packet, so cases share no
// state.
Factory OneByte(double min, double max, double res) {
  return [=] { return std::make_unique<TVXPar_template1ByteParam>(nullptr, min, max, res); };
}
Factory WithOffset(double min, double max, double res, double offset) {
  return [=] { return std::make_unique<TVXPar_template1ByteWithOffsetParam>(nullptr, min, max, res, offset); };
}
Factory Signed(double min, double max, double res) {
  return [=] { return std::make_unique<TVXPar_template1ByteZnakParam>(nullptr, min, max, res); };
}
Factory TwoBytes(double min, double max, double res) {
  return [=] { return std::make_unique<TVXPar_template2ByteParam>(nullptr, min, max, res); };
}
Factory FourBytes(double min, double max, double res) {
  return [=] { return std::make_unique<TVXPar_template4ByteParam>(nullptr, min, max, res); };
}
Factory MultiBitValue(int bits, double min, double max, double step, double offset) {
  return [=] { return std::make_unique<TVXPar_templateMultiBitValueParam>(nullptr, bits, min, max, step, offset); };
}
// The precision goes in through a setter after construction, so it has to be set here, before a
// test writes or decodes a value that gets rounded to it.
Factory Inverse(double min, double max, double factor, double offset, double precision) {
  return [=] {
    auto p = std::make_unique<TVXPar_template1ByteFunkcjaOdwroconaParam>(nullptr, min, max, factor, offset);
    p->SetPrecision(precision);
    return p;
  };
}

// ---- local writes: clamp, rounding, code limits ----------------------------

struct WriteCase {
  const char* name;
  Factory make;
  double set;
  // The multi-bit cases fill bits and leave bytes empty; the other kinds do the reverse. Both are
  // compared, so a kind that grew an unexpected byte or bit would fail.
  Bytes bytes;
  Bytes bits;
  double shown;  // after the next decode
};

class LocalWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(LocalWriteTest, EncodesTheClampedValueWithTheKindsRounding) {
  const WriteCase& c = GetParam();
  auto p = c.make();
  // The write encodes at once, so the raw image is checked before any decode. The decode that
  // follows reads the code back: 12.3 at resolution 0.5 is 24.6, stored as 25 and shown as 12.5.
  p->SetFirstValue(c.set);
  EXPECT_EQ(RawBytesOf(*p), c.bytes);
  EXPECT_EQ(RawBitsOf(*p), c.bits);
  p->DecodeRaw();
  EXPECT_DOUBLE_EQ(p->GetFirstValue(), c.shown);
}

// Ties tell the rounding rules apart. With offset 10 and step 0.5, 11.25 gives 2.5 and goes to the
// even 2, while 11.75 gives 3.5 and goes to 4. Signed -5 at step 2 gives -2.5, hence -2, stored as
// 0xFE. Two bytes: 127.9 / 0.5 = 255.8 becomes 256, sent as 00 01. Four bytes: 1000.9 / 0.5 =
// 2001.8 is cut to 2001. Multi-bit 28 would need code 9, but three bits stop at 7, shown as 10 + 7
// * 2 = 24. Inverse 0.2 would need code 500; 255 shows 100 / 255, or 0.39.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LocalWriteTest,
    ::testing::Values(
        // one byte: half up
        WriteCase{"OneByteBelowHalf", OneByte(0, 100, 0.5), 12.3, {25}, {}, 12.5},
        WriteCase{"OneByteExactHalfGoesUp", OneByte(0, 100, 0.5), 12.25, {25}, {}, 12.5},
        WriteCase{"OneByteJustBelowHalf", OneByte(0, 100, 0.5), 12.2499, {24}, {}, 12.0},
        WriteCase{"OneByteHalfOfEvenGoesUp", OneByte(0, 100, 1), 2.5, {3}, {}, 3.0},
        WriteCase{"OneByteClampedToMax", OneByte(0, 100, 1), 150, {100}, {}, 100.0},
        WriteCase{"OneByteNaNBecomesMin", OneByte(4, 100, 1), std::nan(""), {4}, {}, 4.0},
        WriteCase{"OneByteCodeCappedAt255", OneByte(0, 300, 1), 300, {255}, {}, 255.0},
        WriteCase{"OneByteNegativeCodeCappedAt0", OneByte(-10, 300, 1), -3, {0}, {}, 0.0},
        // one byte with offset: half to even
        WriteCase{"OffsetHalfToEvenDown", WithOffset(10, 100, 0.5, 10), 11.25, {2}, {}, 11.0},
        WriteCase{"OffsetHalfToEvenUp", WithOffset(10, 100, 0.5, 10), 11.75, {4}, {}, 12.0},
        WriteCase{"OffsetAboveHalf", WithOffset(10, 100, 0.5, 10), 11.26, {3}, {}, 11.5},
        WriteCase{"OffsetBelowHalf", WithOffset(10, 100, 0.5, 10), 11.74, {3}, {}, 11.5},
        WriteCase{"OffsetClampedToMin", WithOffset(10, 100, 0.5, 10), 5, {0}, {}, 10.0},
        WriteCase{"OffsetCodeCapped", WithOffset(0, 1000, 1, 0), 400, {255}, {}, 255.0},
        WriteCase{"OffsetHundredths", WithOffset(1.6, 2.5, 0.01, 1.5), 2.0, {50}, {}, 2.0},
        // signed byte: half to even
        WriteCase{"SignedMinus30", Signed(-100, 100, 1), -30, {0xE2}, {}, -30.0},
        WriteCase{"SignedHalfToEvenDown", Signed(-100, 100, 2), 5, {2}, {}, 4.0},
        WriteCase{"SignedHalfToEvenUp", Signed(-100, 100, 2), 7, {4}, {}, 8.0},
        WriteCase{"SignedNegativeHalfToEven", Signed(-100, 100, 2), -5, {0xFE}, {}, -4.0},
        WriteCase{"SignedCodeCappedLow", Signed(-300, 300, 1), -200, {0x80}, {}, -128.0},
        WriteCase{"SignedCodeCappedHigh", Signed(-300, 300, 1), 200, {0x7F}, {}, 127.0},
        // two bytes: half up, low byte first
        WriteCase{"TwoBytes127_9", TwoBytes(0, 30000, 0.5), 127.9, {0x00, 0x01}, {}, 128.0},
        WriteCase{"TwoBytesHalfGoesUp", TwoBytes(0, 30000, 0.5), 500.25, {0xE9, 0x03}, {}, 500.5},
        WriteCase{"TwoBytesBelowHalf", TwoBytes(0, 30000, 0.5), 500.24, {0xE8, 0x03}, {}, 500.0},
        WriteCase{"TwoBytesClamped", TwoBytes(0, 1000, 1), 5000, {0xE8, 0x03}, {}, 1000.0},
        WriteCase{"TwoBytesWordCappedNotWrapped", TwoBytes(0, 1e6, 1), 70000, {0xFF, 0xFF}, {}, 65535.0},
        WriteCase{"TwoBytesNegativeWordCappedAt0", TwoBytes(-10, 10, 1), -3, {0x00, 0x00}, {}, 0.0},
        // four bytes: toward zero
        WriteCase{"FourBytesTruncates", FourBytes(0, 1e9, 0.5), 1000.9, {0xD1, 0x07, 0, 0}, {}, 1000.5},
        WriteCase{"FourBytesHalfTruncates", FourBytes(0, 1e9, 0.5), 500.25, {0xE8, 0x03, 0, 0}, {}, 500.0},
        WriteCase{
            "FourBytesTop", FourBytes(0, 4294967295.0, 1), 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}, {}, 4294967295.0},
        // counters above 2^31 s keep their value; above 2^32 - 1 they stay at the top
        WriteCase{"FourBytesAbove2To31", FourBytes(0, 1e12, 1), 2147483653.0, {0x05, 0, 0, 0x80}, {}, 2147483653.0},
        WriteCase{"FourBytesCappedNotWrapped", FourBytes(0, 1e12, 1), 5e9, {0xFF, 0xFF, 0xFF, 0xFF}, {}, 4294967295.0},
        WriteCase{"FourBytesNegativeCappedAt0", FourBytes(-10, 10, 1), -3, {0, 0, 0, 0}, {}, 0.0},
        // multi-bit value: half to even, bit group capped to its width
        WriteCase{"MultiBit14", MultiBitValue(3, 0, 30, 2, 10), 14, {}, {0, 1, 0}, 14.0},
        WriteCase{"MultiBitHalfToEvenUp", MultiBitValue(3, 0, 30, 2, 10), 13, {}, {0, 1, 0}, 14.0},
        WriteCase{"MultiBitHalfToEvenDown", MultiBitValue(3, 0, 30, 2, 10), 15, {}, {0, 1, 0}, 14.0},
        WriteCase{"MultiBitHalfToEvenUp2", MultiBitValue(3, 0, 30, 2, 10), 17, {}, {0, 0, 1}, 18.0},
        WriteCase{"MultiBitCappedToWidth", MultiBitValue(3, 0, 30, 2, 10), 28, {}, {1, 1, 1}, 24.0},
        WriteCase{"MultiBitBelowOffsetCappedTo0", MultiBitValue(3, 0, 30, 2, 10), 6, {}, {0, 0, 0}, 10.0},
        // inverse function: rounded to the precision, code half up
        WriteCase{"InverseRoundsToPrecision", Inverse(1, 10, 100, 0, 0.01), 3.333, {30}, {}, 3.33},
        WriteCase{"InverseClamped", Inverse(1, 10, 100, 0, 0.01), 20, {10}, {}, 10.0},
        WriteCase{"InverseCodeCappedAt255", Inverse(0.1, 10, 100, 0, 0.01), 0.2, {255}, {}, 0.39}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- decoding ---------------------------------------------------------------

struct DecodeCase {
  const char* name;
  Factory make;
  Bytes bytes;
  Bytes bits;
  double value;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, TurnsTheRawImageIntoTheValue) {
  const DecodeCase& c = GetParam();
  auto p = c.make();
  Receive(*p, c.bytes, c.bits);
  p->DecodeRaw();
  EXPECT_DOUBLE_EQ(p->GetFirstValue(), c.value);
}

// The byte order case uses unequal bytes: 0x34, 0x12 is 0x1234 = 4660, times 0.5 is 2330, where
// swapped bytes would give 6665. Bits 1, 0, 1 read as 1 + 4 = 5, so 10 + 5 * 2 = 20. Signed 0x80
// is -128, times 2 is -256. Inverse code 3 is 100 / 3, rounded to 33.33.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeTest,
    ::testing::Values(DecodeCase{"OneByte", OneByte(0, 200, 0.5), {25}, {}, 12.5},
                      DecodeCase{"OneByteTop", OneByte(0, 200, 1), {255}, {}, 255.0},
                      DecodeCase{"OffsetKind", WithOffset(1.6, 2.5, 0.01, 1.5), {20}, {}, 1.7},
                      DecodeCase{"SignedNegative", Signed(-128, 127, 1), {0xE2}, {}, -30.0},
                      DecodeCase{"SignedScaled", Signed(-300, 300, 2), {0x80}, {}, -256.0},
                      DecodeCase{"TwoBytesLowByteFirst", TwoBytes(0, 40000, 0.5), {0x34, 0x12}, {}, 2330.0},
                      DecodeCase{"FourBytesUnsigned", FourBytes(0, 5e9, 1), {0xFF, 0xFF, 0xFF, 0xFF}, {}, 4294967295.0},
                      DecodeCase{"MultiBitBit0Least", MultiBitValue(3, 0, 30, 2, 10), {}, {1, 0, 1}, 20.0},
                      DecodeCase{"InverseCode50", Inverse(1, 10, 100, 0, 0.01), {50}, {}, 2.0},
                      DecodeCase{"InverseCode3", Inverse(1, 100, 100, 0, 0.01), {3}, {}, 33.33}),
    [](const auto& info) { return std::string(info.param.name); });

// Code 0 cannot be used as a divisor, so it decodes to a huge stand-out value, and the maximum of
// 10 does not pull it back down. The tolerance of 1.0 absorbs rounding at a size near 1e15, where
// neighbouring doubles lie 0.125 apart.
TEST(InverseFunctionTest, CodeZeroDecodesFarAboveAnyLimit) {
  TVXPar_template1ByteFunkcjaOdwroconaParam p(nullptr, 1, 10, 100, 0);
  p.SetPrecision(0.01);
  p.DecodeRaw();
  EXPECT_NEAR(p.GetFirstValue(), 9999999999999.0 * 100, 1.0);
}

struct StepCase {
  const char* name;
  double start;
  bool up;
  double shown;
  std::uint8_t code;
};

class InverseStepTest : public ::testing::TestWithParam<StepCase> {};

// The value is 100 / code, so stepping up lowers the code. From 2.0 (code 50), up gives 100 / 49 =
// 2.04 and down gives 100 / 51 = 1.96. At the maximum, code 9 would show 11.11, so the value stays
// 10 with code 10; at the minimum, code 101 would show 0.99, so it stays 1 with code 100.
TEST_P(InverseStepTest, WalksToTheNextCodeThatShowsADifferentValue) {
  TVXPar_template1ByteFunkcjaOdwroconaParam p(nullptr, 1, 10, 100, 0);
  p.SetPrecision(0.01);
  p.SetFirstValue(GetParam().start);
  if (GetParam().up) {
    p.StepUp();
  } else {
    p.StepDown();
  }
  EXPECT_DOUBLE_EQ(p.GetFirstValue(), GetParam().shown);
  EXPECT_EQ(p.GetByteToSend(0), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Steps, InverseStepTest,
                         ::testing::Values(StepCase{"UpFrom2", 2.0, true, 2.04, 49},
                                           StepCase{"DownFrom10", 10.0, false, 9.09, 11},
                                           StepCase{"DownFrom2", 2.0, false, 1.96, 51},
                                           StepCase{"UpAtTheMaxStaysClamped", 10.0, true, 10.0, 10},
                                           StepCase{"DownAtTheMinStaysClamped", 1.0, false, 1.0, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- steps of the linear kinds ---------------------------------------------

struct LinearStepCase {
  const char* name;
  Factory make;
  double start;
  double up;
  double down;
};

class LinearStepTest : public ::testing::TestWithParam<LinearStepCase> {};

TEST_P(LinearStepTest, StepsByOneResolution) {
  const LinearStepCase& c = GetParam();
  auto up = c.make();
  up->SetFirstValue(c.start);
  up->StepUp();
  EXPECT_DOUBLE_EQ(up->GetFirstValue(), c.up);
  // A second parameter takes the downward step, since the first has already moved away from the
  // start value.
  auto down = c.make();
  down->SetFirstValue(c.start);
  down->StepDown();
  EXPECT_DOUBLE_EQ(down->GetFirstValue(), c.down);
}

// The steps sit on the code grid, so writing them loses nothing to rounding. The limits still
// hold: 10 + 0.5 stays at the maximum of 10, and 10 - 2 stays at the minimum of 10.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LinearStepTest,
    ::testing::Values(LinearStepCase{"OneByte", OneByte(0, 100, 0.5), 10, 10.5, 9.5},
                      LinearStepCase{"OneByteAtMax", OneByte(0, 10, 0.5), 10, 10, 9.5},
                      LinearStepCase{"Offset", WithOffset(10, 100, 0.5, 10), 20, 20.5, 19.5},
                      LinearStepCase{"SignedUsesItsResolution", Signed(-100, 100, 2), 0, 2, -2},
                      LinearStepCase{"TwoBytes", TwoBytes(0, 1000, 0.25), 1, 1.25, 0.75},
                      LinearStepCase{"FourBytesUsesItsResolution", FourBytes(0, 1000, 5), 50, 55, 45},
                      LinearStepCase{"MultiBitByStep", MultiBitValue(3, 10, 24, 2, 10), 12, 14, 10},
                      LinearStepCase{"MultiBitAtMin", MultiBitValue(3, 10, 24, 2, 10), 10, 12, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- EncodeRaw ---------------------------------------------------------------

TEST(EncodeRawTest, OneByteCapsTheCodeInsteadOfWrapping) {
  // The maximum of 300 lies above the top code, so the clamp alone does not protect the byte; a
  // wrapped 300 would read 44.
  TVXPar_template1ByteParam p(nullptr, 0, 300, 1);
  p.SetFirstValue(300);  // the value stays 300 until the next decode
  p.SetVirtualVexo(nullptr);
  p.EncodeRaw();
  EXPECT_EQ(p.GetByteToSend(0), 255);
}

TEST(EncodeRawTest, ClampingKindsClampTheStoredValueInPlace) {
  TVXPar_template1ByteWithOffsetParam p(nullptr, 0, 100, 1, 0);
  p.SetFirstValue(80);
  // Narrowing the range after the write leaves 80 stored above the new maximum. EncodeRaw must
  // bring both the code and the stored value to 50.
  p.SetMinMax(0, 50);
  p.SetVirtualVexo(nullptr);
  p.EncodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 50.0);
  EXPECT_EQ(p.GetByteToSend(0), 50);
}

TEST(EncodeRawTest, RunsOnlyWhileEncodeIsPending) {
  TVXPar_template2ByteParam p(nullptr, 0, 1000, 1);
  p.SetFirstValue(300);
  p.PutReceivedByte(0, 7);  // an answer marks the image for encoding
  // No decode has taken the received byte over, so the stored value is still 300 and encoding puts
  // the word back to 300.
  p.EncodeRaw();
  EXPECT_EQ(p.GetRawWord(), 300);
  // A loaded image is decoded, not encoded: nothing is pending now.
  TSerializacjaDanych record;
  // Eight bytes come ahead of the raw ones; the last two, 7 and 0, form the word 7, low byte
  // first.
  const Bytes image{0, 0, 0, 0, 2, 0, 0, 0, 7, 0};
  record.WriteBuffer(image.data(), static_cast<int>(image.size()));
  record.SetPosition(0);
  p.LoadRaw(record);
  // The stored value is still 300 here, so an encode that ran by mistake would overwrite the
  // loaded 7.
  p.EncodeRaw();
  EXPECT_EQ(p.GetRawWord(), 7);
}

// ---- limits setters ----------------------------------------------------------

TEST(LimitsTest, SetMinMaxDecodesAgainAndCopyLimitsTakesMinMaxAndResolution) {
  TVXPar_template1ByteParam p(nullptr, 0, 100, 1);
  // Uses up the first decode before the handler is attached. The next DecodeRaw then finds nothing
  // to do and raises no event.
  p.DecodeRaw();
  int changes = 0;
  struct Counter {
    int* n;
    void Inc() { ++*n; }
  } counter{&changes};
  p.ChangeEvent.AddEvent(&counter, &Counter::Inc);
  p.DecodeRaw();
  EXPECT_EQ(changes, 0);
  // The raw byte stays 0 and so does the value, yet one event comes: new limits request a decode,
  // and the decode raises the event whether or not the number moved.
  p.SetMinMax(0, 50);
  p.DecodeRaw();
  EXPECT_EQ(changes, 1);
  // The source is of another kind and its numbers all differ from the target's, so each getter
  // below shows a copied value. The copy also requests a decode, which brings the second event.
  TVXPar_template1ByteWithOffsetParam source(nullptr, 5, 60, 0.5, 7);
  p.CopyLimitsFrom(&source);
  EXPECT_EQ(p.GetMin(), 5);
  EXPECT_EQ(p.GetMax(), 60);
  EXPECT_EQ(p.GetResolution(), 0.5);
  p.DecodeRaw();
  EXPECT_EQ(changes, 2);
}

TEST(ClassNameTest, EachKindNamesItself) {
  EXPECT_EQ(OneByte(0, 1, 1)()->GetClassName(), "TVXPar_template1ByteParam");
  EXPECT_EQ(WithOffset(0, 1, 1, 0)()->GetClassName(), "TVXPar_template1ByteWithOffsetParam");
  EXPECT_EQ(Inverse(0, 1, 1, 0, 1)()->GetClassName(), "TVXPar_template1ByteFunkcjaOdwroconaParam");
  EXPECT_EQ(Signed(0, 1, 1)()->GetClassName(), "TVXPar_template1ByteZnakParam");
  EXPECT_EQ(TwoBytes(0, 1, 1)()->GetClassName(), "TVXPar_template2ByteParam");
  EXPECT_EQ(FourBytes(0, 1, 1)()->GetClassName(), "TVXPar_template4ByteParam");
  EXPECT_EQ(MultiBitValue(2, 0, 1, 1, 0)()->GetClassName(), "TVXPar_templateMultiBitValueParam");
  // The signed and four-byte kinds report resolution 1 although they were built with 4, and
  // although they scale and step by the number given. The multi-bit kind reports its real step.
  EXPECT_EQ(Signed(0, 1, 4)()->GetResolution(), 1.0);
  EXPECT_EQ(FourBytes(0, 1, 4)()->GetResolution(), 1.0);
  EXPECT_EQ(MultiBitValue(2, 0, 1, 3, 0)()->GetResolution(), 3.0);
}

TEST(IndexTest, AnIndexOutsideTheValuesThrowsBeforeAnEditOpens) {
  FakePacket packet;
  TVXPar_template1ByteParam p(&packet, 0, 100, 1);
  // A scalar holds a single value, so 1 is already past the end. The check has to come before the
  // edit opens, or the failed call would leave the parameter holding back received bytes.
  EXPECT_THROW(p.SetValue(1, 5), std::out_of_range);
  EXPECT_THROW(p.GetValue(1), std::out_of_range);
  EXPECT_EQ(packet.sends, 0);
  p.PutReceivedByte(0, 9);  // not held back: no edit was opened
  EXPECT_EQ(p.GetByteToSend(0), 9);
}

}  // namespace
