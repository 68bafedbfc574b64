/*
 * Runs one set of checks over many parameter kinds by keeping the kinds in tables and the rules in
 * parameterized tests. A table row holds a factory, and the test body calls it to get a fresh
 * parameter, so no state passes from one test to another. The bodies then drive the parameter
 * through the base class: put a raw image in or write a value, call DecodeRaw or EncodeRaw, and
 * compare the stored value, the changed flag or the raw image. Because both calls do nothing
 * unless they are due, the order of the steps decides what a check proves. A final test looks at
 * copied limits in detail.
 */
#include "core/params/ScalarKind.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/ArrayParams.h"
#include "core/params/BcdParams.h"
#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/DateTimeParams.h"
#include "core/params/DisableValueParams.h"
#include "core/params/NumericParams.h"
#include "core/params/ParamTestSupport.h"

// The rules every scalar kind shares through its common frame, checked kind by
// kind, so that a kind that stops following the frame (or follows it where it
// must not) shows up by name.

namespace {

using testing_support::Bytes;
using testing_support::RawBitsOf;
using testing_support::RawBytesOf;
using testing_support::Receive;
using Param = std::unique_ptr<TVirtualVexoScalarParam>;
using Factory = std::function<Param()>;

// The arguments are captured by value, so the factory can be called long after the table is built
// and as often as needed; EncodeRunsOnlyWhileMarked calls it twice for two independent parameters.
// The null goes in as the first constructor argument, ahead of those listed in the table.
template <class Kind, class... Args>
Factory Make(Args... args) {
  return [=] { return Param(std::make_unique<Kind>(nullptr, args...)); };
}

// ---- DecodeRaw and EncodeRaw run only while they are due --------------------

struct FrameCase {
  const char* name;
  Factory make;
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, DecodeRunsOnlyWhileMarked) {
  Param p = GetParam().make();
  p->DecodeRaw();  // a new parameter is marked for decoding
  EXPECT_TRUE(p->IsChanged());
  // Resets the flag that the first decode raised. The second DecodeRaw would raise it again if it
  // ran without being marked, so a flag that stays false shows it was skipped.
  p->RefreshChangedFlag();
  p->DecodeRaw();
  EXPECT_FALSE(p->IsChanged());
}

TEST_P(FrameTest, EncodeRunsOnlyWhileMarked) {
  // A loaded image is marked for decoding only: encoding the values, which
  // are not decoded yet, would overwrite it.
  Param donor = GetParam().make();
  // Sized by the kind itself, so one body serves byte and bit kinds alike: where a count is 0 the
  // vector is empty and its loop does nothing.
  Bytes bytes(static_cast<std::size_t>(donor->GetByteCount()));
  Bytes bits(static_cast<std::size_t>(donor->GetBitCount()));
  // Neighbouring bytes differ (0x35, 0x36, 0x37) and the bits run 1, 0, 0, 1, so an image that was
  // reset, shifted or swapped would not compare equal.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x35 + i);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 1 : 0);
  Receive(*donor, bytes, bits);
  TSerializacjaDanych record;
  donor->SaveRaw(record);
  // Back to the start, so that LoadRaw reads what SaveRaw has just written.
  record.SetPosition(0);

  Param p = GetParam().make();
  p->EncodeRaw();  // clears the mark a new parameter starts with
  p->LoadRaw(record);
  // Has to do nothing. If LoadRaw also marked the image for encoding, or the first EncodeRaw had
  // left its mark standing, the undecoded values of p would replace the loaded bytes here.
  p->EncodeRaw();
  EXPECT_EQ(RawBytesOf(*p), RawBytesOf(*donor));
  EXPECT_EQ(RawBitsOf(*p), RawBitsOf(*donor));
}

// Each row runs through both tests above. The name becomes the last part of the test's name, as in
// Kinds/FrameTest.DecodeRunsOnlyWhileMarked/Bcd, so it must be unique within the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameTest,
    ::testing::Values(
        FrameCase{"OneByte", Make<TVXPar_template1ByteParam>(0.0, 300.0, 1.0)},
        FrameCase{"OneByteWithOffset", Make<TVXPar_template1ByteWithOffsetParam>(0.0, 300.0, 1.0, 2.0)},
        FrameCase{"Inverse", Make<TVXPar_template1ByteFunkcjaOdwroconaParam>(1.0, 100.0, 100.0, 0.0)},
        FrameCase{"Signed", Make<TVXPar_template1ByteZnakParam>(-100.0, 100.0, 1.0)},
        FrameCase{"TwoBytes", Make<TVXPar_template2ByteParam>(0.0, 1e6, 1.0)},
        FrameCase{"FourBytes", Make<TVXPar_template4ByteParam>(0.0, 1e12, 1.0)},
        FrameCase{"MultiBitValue", Make<TVXPar_templateMultiBitValueParam>(5, 0.0, 100.0, 1.0, 3.0)},
        FrameCase{"Bcd", Make<TVXPar_template2ByteBCDParam>(0.0, 9999.0, 1.0, 100.0)},
        FrameCase{"OffsetByteWithDisable", Make<TVXPar_template1OffsetByteWithDisable>(0.0, 300.0, 1.0, 2.0)},
        FrameCase{"SignedWithDisable", Make<TVXPar_template1ByteZnakWithDisable>(-100.0, 100.0, 1.0)},
        FrameCase{"ByteArray", Make<TVXPar_templateMultiByteParam>(3, 1.0, 0.0, 300.0)},
        FrameCase{"ByteArrayWithOffset", Make<TVXPar_templateMultiByteWithOffsetParam>(3, 2.0, 1.0, 0.0, 300.0)},
        FrameCase{"BitArrayWithOffset", Make<TVXPar_templateMultiBitWithOffsetParam>(11, 0.0, 1.0, 0.0, 1.0)},
        FrameCase{"Switch", Make<TVXPar_template1BitParam>(true)},
        FrameCase{"BitChoice", Make<TVXPar_templateMultiBitParam>(4)},
        FrameCase{"ByteChoice", Make<TVXPar_template1ByteCustomParam>()},
        FrameCase{"DateTime", Make<TVXPar_DataCzas>()}, FrameCase{"TimeArea", Make<TVXPar_ObszarCzas>()}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- EncodeRaw: which kinds clamp the stored value first -------------------

// The kind with limits 0..100 (or wider), 80 written, then limits 0..50:
// narrower limits do not touch the stored value; only EncodeRaw may.
template <class Kind, class... Args>
Factory Narrowed(Args... args) {
  // The order matters: 80 is written while the limits still admit it, and only then is the maximum
  // lowered to 50. The other way round, the case would test a write beyond the limits instead of a
  // stored value that the limits have left behind. The pointer keeps its concrete type until the
  // return, because SetMinMax is called on the kind itself.
  return [=] {
    auto p = std::make_unique<Kind>(nullptr, args...);
    p->SetFirstValue(80.0);
    p->SetMinMax(0.0, 50.0);
    p->SetVirtualVexo(nullptr);  // marks the image for encoding
    return Param(std::move(p));
  };
}

// bytes and bits are the whole expected image, not an excerpt; an empty list states that the kind
// has no image of that sort.
struct ClampCase {
  const char* name;
  Factory make;
  double stored;  // the first value after EncodeRaw
  Bytes bytes;
  Bytes bits;
};

class EncodeRawClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(EncodeRawClampTest, ClampsOnlyInTheKindsThatDo) {
  const ClampCase& c = GetParam();
  Param p = c.make();
  p->EncodeRaw();
  // Value and image are checked together because a clamp has to reach both: a kind that clamps
  // ends with 50 stored and 50 encoded, one that does not keeps 80 in both places.
  EXPECT_EQ(p->GetValue(0), c.stored);
  EXPECT_EQ(RawBytesOf(*p), c.bytes);
  EXPECT_EQ(RawBitsOf(*p), c.bits);
}

// The images are listed low part first. The bits 0,0,0,0,1,0,1,0 are 16 + 64 = 80, and {50, 0} is
// 50 + 0 * 256 for two bytes. For Bcd the last argument is the weight of the high byte, here 100,
// so 50 fits wholly in the low one. The byte 2 expected of the inverse kind equals 100 / 50.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EncodeRawClampTest,
    ::testing::Values(
        ClampCase{"OneByteDoesNot", Narrowed<TVXPar_template1ByteParam>(0.0, 100.0, 1.0), 80.0, {80}, {}},
        ClampCase{"OffsetDoes", Narrowed<TVXPar_template1ByteWithOffsetParam>(0.0, 100.0, 1.0, 0.0), 50.0, {50}, {}},
        ClampCase{
            "InverseDoes", Narrowed<TVXPar_template1ByteFunkcjaOdwroconaParam>(1.0, 100.0, 100.0, 0.0), 50.0, {2}, {}},
        ClampCase{"SignedDoes", Narrowed<TVXPar_template1ByteZnakParam>(-100.0, 100.0, 1.0), 50.0, {50}, {}},
        ClampCase{"TwoBytesDoes", Narrowed<TVXPar_template2ByteParam>(0.0, 100.0, 1.0), 50.0, {50, 0}, {}},
        ClampCase{"FourBytesDoes", Narrowed<TVXPar_template4ByteParam>(0.0, 100.0, 1.0), 50.0, {50, 0, 0, 0}, {}},
        ClampCase{"MultiBitValueDoesNot",
                  Narrowed<TVXPar_templateMultiBitValueParam>(8, 0.0, 100.0, 1.0, 0.0),
                  80.0,
                  {},
                  {0, 0, 0, 0, 1, 0, 1, 0}},
        ClampCase{"BcdDoes", Narrowed<TVXPar_template2ByteBCDParam>(0.0, 100.0, 1.0, 100.0), 50.0, {50, 0}, {}},
        ClampCase{"OffsetWithDisableDoes",
                  Narrowed<TVXPar_template1OffsetByteWithDisable>(0.0, 100.0, 1.0, 0.0),
                  50.0,
                  {50},
                  {}},
        ClampCase{
            "SignedWithDisableDoes", Narrowed<TVXPar_template1ByteZnakWithDisable>(-100.0, 100.0, 1.0), 50.0, {50}, {}},
        ClampCase{"ByteArrayDoesNot", Narrowed<TVXPar_templateMultiByteParam>(2, 1.0, 0.0, 100.0), 80.0, {80, 0}, {}},
        ClampCase{"ByteArrayWithOffsetDoesNot",
                  Narrowed<TVXPar_templateMultiByteWithOffsetParam>(2, 0.0, 1.0, 0.0, 100.0),
                  80.0,
                  {80, 0},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The controller holds a value beyond the limits (0..50 here; 80 received):
// decoded and then encoded for a request that carries it, the image keeps
// the controller's bytes in every kind that clamps what is written locally.
template <class Kind, class... Args>
Factory Limited(Args... args) {
  // Unlike Narrowed, this writes no value: the 80 has to arrive through the raw image, which is
  // what sets a value held by the controller apart from a local one.
  return [=] {
    auto p = std::make_unique<Kind>(nullptr, args...);
    p->SetMinMax(0.0, 50.0);
    return Param(std::move(p));
  };
}

// There is no field for bits, and the test passes an empty list for them, so a kind whose image is
// made of bits cannot be added without extending this struct.
struct HeldCase {
  const char* name;
  Factory make;
  Bytes bytes;  // as received, and as they must stay
};

class ControllerValueTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(ControllerValueTest, BeyondTheLimitsIsEncodedAsTheControllerHoldsIt) {
  const HeldCase& c = GetParam();
  Param p = c.make();
  Receive(*p, c.bytes, {});
  p->DecodeRaw();
  // Decoding does not clamp: 80 is kept although the maximum is 50. The test stops here if that
  // fails, since the checks after it would then say nothing about a value beyond the limits.
  ASSERT_EQ(p->GetValue(0), 80.0);
  p->EncodeRaw();
  EXPECT_EQ(p->GetValue(0), 80.0);
  EXPECT_EQ(RawBytesOf(*p), c.bytes);
  // A local write is still held within the limits.
  p->SetFirstValue(70.0);
  // The allowance belongs to the received value and ends with the local write: 70 is also above
  // the maximum, but it comes out as 50, where the received 80 was left alone.
  p->EncodeRaw();
  EXPECT_EQ(p->GetValue(0), 50.0);
}

// Whatever the kind, the bytes must decode to exactly 80, because the test body has that number
// built in. {80, 0} and {80, 0, 0, 0} are low byte first.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ControllerValueTest,
    ::testing::Values(
        HeldCase{"Offset", Limited<TVXPar_template1ByteWithOffsetParam>(0.0, 100.0, 1.0, 0.0), {80}},
        HeldCase{"Signed", Limited<TVXPar_template1ByteZnakParam>(-100.0, 100.0, 1.0), {80}},
        HeldCase{"TwoBytes", Limited<TVXPar_template2ByteParam>(0.0, 100.0, 1.0), {80, 0}},
        HeldCase{"FourBytes", Limited<TVXPar_template4ByteParam>(0.0, 100.0, 1.0), {80, 0, 0, 0}},
        // 80 is the tens digit 8 in the high byte, 0 units in the low one.
        HeldCase{"Bcd", Limited<TVXPar_template2ByteBCDParam>(0.0, 100.0, 1.0, 10.0), {0, 8}},
        HeldCase{"OffsetWithDisable", Limited<TVXPar_template1OffsetByteWithDisable>(0.0, 100.0, 1.0, 0.0), {80}},
        HeldCase{"SignedWithDisable", Limited<TVXPar_template1ByteZnakWithDisable>(-100.0, 100.0, 1.0), {80}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- which setters decode again ---------------------------------------------

using Action = std::function<void(TVirtualVexoScalarParam&)>;

// Lets a table row call setters that exist only on the concrete kind. The cast is to a reference,
// so a row whose factory builds a different kind throws std::bad_cast and fails instead of calling
// into the wrong type.
template <class Kind, class F>
Action On(F f) {
  return [f](TVirtualVexoScalarParam& p) { f(dynamic_cast<Kind&>(p)); };
}

// make and act must name the same kind, which the compiler does not check.
struct SetterCase {
  const char* name;
  Factory make;
  Action act;
  bool decodes_again;
};

class SetterTest : public ::testing::TestWithParam<SetterCase> {};

TEST_P(SetterTest, MarksTheImageForDecodingOnlyWhereTheSettingChangesTheValue) {
  const SetterCase& c = GetParam();
  Param p = c.make();
  // Uses up the mark a new parameter starts with. Without this decode, the one after the setter
  // would run in every case and the setter's own effect could not be seen.
  p->DecodeRaw();
  // Lowers the flag again, so that after the setter it can only tell of the last decode.
  p->RefreshChangedFlag();
  c.act(*p);
  p->DecodeRaw();
  // The flag stands in for the mark, which is not read directly: it is raised if the setter made a
  // decode due and stays down if it did not.
  EXPECT_EQ(p->IsChanged(), c.decodes_again);
}

using OneByteKind = TVXPar_template1ByteParam;
using TwoBytesKind = TVXPar_template2ByteParam;
using MultiBitValueKind = TVXPar_templateMultiBitValueParam;
using InverseKind = TVXPar_template1ByteFunkcjaOdwroconaParam;

// The same setter name does not mean the same behaviour: SetOffset makes a decode due in the
// multi-bit value, but not in the offset byte or the inverse kind. SetCount does not in either
// array kind, and CopyLimitsFrom with null leaves the parameter unmarked.
INSTANTIATE_TEST_SUITE_P(
    Setters, SetterTest,
    ::testing::Values(
        SetterCase{"OneByteMinMax", Make<OneByteKind>(0.0, 100.0, 1.0),
                   On<OneByteKind>([](OneByteKind& p) { p.SetMinMax(0, 9); }), true},
        SetterCase{"OneByteResolution", Make<OneByteKind>(0.0, 100.0, 1.0),
                   On<OneByteKind>([](OneByteKind& p) { p.SetResolution(2); }), true},
        SetterCase{"OneByteCopyLimits", Make<OneByteKind>(0.0, 100.0, 1.0), On<OneByteKind>([](OneByteKind& p) {
                     // This source is destroyed when the action returns, while p is decoded
                     // afterwards, so p has to take the limits as values and keep no link to it.
                     OneByteKind other(nullptr, 1, 2, 3);
                     p.CopyLimitsFrom(&other);
                   }),
                   true},
        SetterCase{"OneByteCopyLimitsFromNothing", Make<OneByteKind>(0.0, 100.0, 1.0),
                   On<OneByteKind>([](OneByteKind& p) { p.CopyLimitsFrom(nullptr); }), false},
        SetterCase{"OffsetOffset", Make<TVXPar_template1ByteWithOffsetParam>(0.0, 100.0, 1.0, 0.0),
                   On<TVXPar_template1ByteWithOffsetParam>([](auto& p) { p.SetOffset(5); }), false},
        SetterCase{"InverseOffset", Make<InverseKind>(1.0, 100.0, 100.0, 0.0),
                   On<InverseKind>([](InverseKind& p) { p.SetOffset(5); }), false},
        SetterCase{"InversePrecision", Make<InverseKind>(1.0, 100.0, 100.0, 0.0),
                   On<InverseKind>([](InverseKind& p) { p.SetPrecision(0.1); }), false},
        SetterCase{"SignedMinMax", Make<TVXPar_template1ByteZnakParam>(-10.0, 10.0, 1.0),
                   On<TVXPar_template1ByteZnakParam>([](auto& p) { p.SetMinMax(0, 9); }), true},
        SetterCase{"TwoBytesMinMax", Make<TwoBytesKind>(0.0, 100.0, 1.0),
                   On<TwoBytesKind>([](TwoBytesKind& p) { p.SetMinMax(0, 9); }), true},
        SetterCase{"TwoBytesResolution", Make<TwoBytesKind>(0.0, 100.0, 1.0),
                   On<TwoBytesKind>([](TwoBytesKind& p) { p.SetResolution(2); }), true},
        SetterCase{"TwoBytesCopyLimits", Make<TwoBytesKind>(0.0, 100.0, 1.0), On<TwoBytesKind>([](TwoBytesKind& p) {
                     // All three settings differ from those of p (0, 100 and 1), so the copy is a
                     // real change.
                     TwoBytesKind other(nullptr, 1, 2, 3);
                     p.CopyLimitsFrom(&other);
                   }),
                   true},
        SetterCase{"TwoBytesCopyLimitsFromNothing", Make<TwoBytesKind>(0.0, 100.0, 1.0),
                   On<TwoBytesKind>([](TwoBytesKind& p) { p.CopyLimitsFrom(nullptr); }), false},
        SetterCase{"FourBytesMinMax", Make<TVXPar_template4ByteParam>(0.0, 100.0, 1.0),
                   On<TVXPar_template4ByteParam>([](auto& p) { p.SetMinMax(0, 9); }), true},
        SetterCase{"MultiBitValueMinMax", Make<MultiBitValueKind>(3, 0.0, 100.0, 1.0, 0.0),
                   On<MultiBitValueKind>([](MultiBitValueKind& p) { p.SetMinMax(0, 9); }), true},
        SetterCase{"MultiBitValueStep", Make<MultiBitValueKind>(3, 0.0, 100.0, 1.0, 0.0),
                   On<MultiBitValueKind>([](MultiBitValueKind& p) { p.SetStep(2); }), true},
        SetterCase{"MultiBitValueOffset", Make<MultiBitValueKind>(3, 0.0, 100.0, 1.0, 0.0),
                   On<MultiBitValueKind>([](MultiBitValueKind& p) { p.SetOffset(2); }), true},
        SetterCase{"BcdMinMax", Make<TVXPar_template2ByteBCDParam>(0.0, 100.0, 1.0, 100.0),
                   On<TVXPar_template2ByteBCDParam>([](auto& p) { p.SetMinMax(0, 9); }), true},
        SetterCase{"ByteArrayMinMax", Make<TVXPar_templateMultiByteParam>(2, 1.0, 0.0, 100.0),
                   On<TVXPar_templateMultiByteParam>([](auto& p) { p.SetMinMax(0, 9); }), true},
        SetterCase{"ByteArrayWithOffsetCount", Make<TVXPar_templateMultiByteWithOffsetParam>(2, 0.0, 1.0, 0.0, 100.0),
                   On<TVXPar_templateMultiByteWithOffsetParam>([](auto& p) { p.SetCount(3); }), false},
        SetterCase{"BitArrayMinMax", Make<TVXPar_templateMultiBitWithOffsetParam>(9, 0.0, 1.0, 0.0, 1.0),
                   On<TVXPar_templateMultiBitWithOffsetParam>([](auto& p) { p.SetMinMax(0, 9); }), true},
        SetterCase{"BitArrayCount", Make<TVXPar_templateMultiBitWithOffsetParam>(9, 0.0, 1.0, 0.0, 1.0),
                   On<TVXPar_templateMultiBitWithOffsetParam>([](auto& p) { p.SetCount(3); }), false}),
    [](const auto& info) { return std::string(info.param.name); });

// 300 lies far above the copied maximum of 60, yet the value and the raw word both stay at 300:
// copying neither clamps nor encodes again under the new resolution of 0.5. As the setter cases
// show, it only makes a decode due, so the old value stands until DecodeRaw is called.
TEST(CopyLimitsTest, TwoBytesTakesMinMaxAndResolutionButNotTheValue) {
  TwoBytesKind p(nullptr, 0, 1000, 1);
  p.SetFirstValue(300);
  TwoBytesKind source(nullptr, 5, 60, 0.5);
  p.CopyLimitsFrom(&source);
  EXPECT_EQ(p.GetMin(), 5);
  EXPECT_EQ(p.GetMax(), 60);
  EXPECT_EQ(p.GetResolution(), 0.5);
  EXPECT_EQ(p.GetFirstValue(), 300);
  EXPECT_EQ(p.GetRawWord(), 300);
}

}  // namespace
