#include "core/params/DateTimeParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/FakePacket.h"
#include "core/params/NumericParams.h"
#include "core/params/ParamTestSupport.h"

namespace {

using testing_support::Bytes;
using testing_support::Counter;
using testing_support::FakePacket;
using testing_support::RawBytesOf;
using testing_support::Receive;

std::vector<double> ValuesOf(const TVirtualVexoScalarParam& p) {
  std::vector<double> values;
  for (unsigned i = 0; i < p.GetValueCount(); ++i) values.push_back(p.GetValue(i));
  return values;
}

// ---- date and time: decode and encode are each other's inverse -------------

struct DateCase {
  const char* name;
  Bytes bytes;
  std::vector<double> values;  // year, month, day, hour, minute, second
};

class DateCodecTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateCodecTest, DecodesTheBytes) {
  TVXPar_DataCzas p(nullptr);
  Receive(p, GetParam().bytes, {});
  p.DecodeRaw();
  EXPECT_EQ(ValuesOf(p), GetParam().values);
}

TEST_P(DateCodecTest, EncodesTheValuesFieldByField) {
  FakePacket packet;
  TVXPar_DataCzas p(&packet);
  for (unsigned i = 0; i < 6; ++i) p.SetValue(i, GetParam().values[i]);
  EXPECT_EQ(RawBytesOf(p), GetParam().bytes);
  EXPECT_EQ(packet.sends, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DateCodecTest,
    ::testing::Values(DateCase{"May2012", {0xDC, 0x07, 0x05, 0x0F, 0x0E, 0x1E, 0x2D}, {2012, 5, 15, 14, 30, 45}},
                      DateCase{"NewYear2000", {0xD0, 0x07, 0x01, 0x01, 0x00, 0x00, 0x00}, {2000, 1, 1, 0, 0, 0}},
                      DateCase{"EndOf2099", {0x33, 0x08, 0x0C, 0x1F, 0x17, 0x3B, 0x3B}, {2099, 12, 31, 23, 59, 59}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTest, NamedGettersTruncateAndSettersWriteTheirField) {
  TVXPar_DataCzas p(nullptr);
  Receive(p, {0xDC, 0x07, 0x05, 0x0F, 0x0E, 0x1E, 0x2D}, {});
  p.DecodeRaw();
  EXPECT_EQ(p.GetYear(), 2012);
  EXPECT_EQ(p.GetMonth(), 5);
  EXPECT_EQ(p.GetDay(), 15);
  EXPECT_EQ(p.GetHour(), 14);
  EXPECT_EQ(p.GetMinute(), 30);
  EXPECT_EQ(p.GetSecond(), 45);
  p.SetMinute(7);
  EXPECT_EQ(p.GetByteToSend(5), 7);
  EXPECT_EQ(p.GetClassName(), "TVXPar_DataCzas");
}

TEST(DateTest, AFractionIsRoundedInTheBytesAndShownUntilTheNextDecode) {
  TVXPar_DataCzas p(nullptr);
  p.SetValue(0, 2012.4);
  EXPECT_EQ(p.GetByteToSend(0), 0xDC);
  EXPECT_EQ(p.GetByteToSend(1), 0x07);
  EXPECT_EQ(p.GetValue(0), 2012.4);
  p.DecodeRaw();
  EXPECT_EQ(p.GetValue(0), 2012.0);
}

TEST(DateTest, ASetWithEveryValueOutOfRangeIsRefused) {
  FakePacket packet;
  TVXPar_DataCzas p(&packet);
  p.SetYear(2012);  // from all zeros: accepted
  EXPECT_EQ(p.GetYear(), 2012);
  EXPECT_EQ(packet.sends, 1);
  packet.Complete();
  // month 13 and every other value out of range, then a year of 20000
  p.SetValue(1, 13);
  p.SetValue(2, 99);
  p.SetValue(3, 99);
  p.SetValue(4, 99);
  p.SetValue(5, 99);
  packet.Complete();
  const int sends = packet.sends;
  p.SetYear(20000);
  EXPECT_EQ(p.GetYear(), 2012);
  EXPECT_EQ(packet.sends, sends);
  p.SetValue(0, std::nan(""));  // a NaN fails its test as well
  EXPECT_EQ(p.GetYear(), 2012);
  EXPECT_EQ(packet.sends, sends);
}

TEST(DateTest, AnIndexAboveFiveIsIgnored) {
  FakePacket packet;
  TVXPar_DataCzas p(&packet);
  p.SetValue(6, 1.0);
  p.SetValue(100, 1.0);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_THROW(p.GetValue(6), std::out_of_range);
}

// ---- time area --------------------------------------------------------------

TEST(TimeAreaTest, HoldsTenValuesInElevenBytes) {
  TVXPar_ObszarCzas p(nullptr);
  EXPECT_EQ(p.GetValueCount(), 10u);
  EXPECT_EQ(p.GetByteCount(), 11);
  Counter changes;
  p.ChangeEvent.AddEvent(&changes, &Counter::Inc);
  Receive(p, {0xDC, 0x07, 0x05, 0x0F, 0x0E, 0x1E, 0x2D, 1, 2, 3, 250}, {});
  p.DecodeRaw();
  EXPECT_EQ(ValuesOf(p), (std::vector<double>{2012, 5, 15, 14, 30, 45, 1, 2, 3, 250}));
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(p.GetClassName(), "TVXPar_ObszarCzas");
}

TEST(TimeAreaTest, ASingleByteKeepsItsLowEightBits) {
  FakePacket packet;
  TVXPar_ObszarCzas p(&packet);
  p.SetValue(7, 300.0);
  EXPECT_EQ(p.GetByteToSend(8), 44);
  EXPECT_EQ(packet.sends, 1);
}

TEST(TimeAreaTest, ClearZeroesAllTenValuesAndSendsThem) {
  FakePacket packet;
  TVXPar_ObszarCzas p(&packet);
  Receive(p, {0xDC, 0x07, 0x05, 0x0F, 0x0E, 0x1E, 0x2D, 1, 2, 3, 4}, {});
  p.DecodeRaw();
  p.Clear();
  EXPECT_EQ(RawBytesOf(p), Bytes(11, 0));
  EXPECT_EQ(packet.sends, 10);
  p.DecodeRaw();
  EXPECT_EQ(ValuesOf(p), std::vector<double>(10, 0.0));
}

TEST(TimeAreaTest, EncodeRawWritesOnlyTheSingleBytes) {
  TVXPar_ObszarCzas p(nullptr);
  p.SetValue(6, 9.0);
  p.SetVirtualVexo(nullptr);
  p.EncodeRaw();
  EXPECT_EQ(p.GetByteToSend(7), 9);
  EXPECT_EQ(p.GetByteToSend(0), 0);
}

TEST(WriteLockedTimeAreaTest, TakesOnlyTheFirstFullAnswer) {
  TVXPar_ObszarCzasDataZBlokadaZapisu p(nullptr);
  const Bytes first{0xDC, 0x07, 0x05, 0x0F, 0x0E, 0x1E, 0x2D, 1, 2, 3, 4};
  Receive(p, first, {});
  p.DecodeRaw();
  Receive(p, Bytes(11, 0x55), {});
  p.DecodeRaw();
  EXPECT_EQ(RawBytesOf(p), first);
  EXPECT_EQ(p.GetYear(), 2012);
  p.SetValue(9, 8.0);  // local writes still change it
  EXPECT_EQ(p.GetByteToSend(10), 8);
  EXPECT_EQ(p.GetClassName(), "TVXPar_ObszarCzas");
}

TEST(WriteLockedTimeAreaTest, BytesDroppedDuringALocalEditStillCount) {
  FakePacket packet;
  TVXPar_ObszarCzasDataZBlokadaZapisu p(&packet);
  p.SetValue(6, 1.0);  // the edit is pending: answers are dropped
  Receive(p, Bytes(11, 0x55), {});
  packet.Complete();
  Receive(p, Bytes(11, 0x66), {});
  EXPECT_EQ(p.GetByteToSend(0), 0);
  EXPECT_EQ(p.GetByteToSend(7), 1);
}

// ---- seconds shown as hours, minutes and seconds ---------------------------

class SecondsViewTest : public ::testing::Test {
 protected:
  void Answer(std::uint32_t seconds) {
    Receive(source,
            {static_cast<std::uint8_t>(seconds), static_cast<std::uint8_t>(seconds >> 8),
             static_cast<std::uint8_t>(seconds >> 16), static_cast<std::uint8_t>(seconds >> 24)},
            {});
    source.DecodeRaw();  // fires the source's change event: the view splits
  }
  FakePacket packet;
  TVXPar_template4ByteParam source{&packet, 0, 1e12, 1};
  TVXParConv_SekNaHHMMSS view{&source, 0};
};

struct SplitCase {
  const char* name;
  std::uint32_t seconds;
  std::vector<double> values;  // total, seconds, minutes, hours
};

class SecondsSplitTest : public SecondsViewTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SecondsSplitTest, SplitsTheSourceSeconds) {
  Answer(GetParam().seconds);
  EXPECT_EQ(ValuesOf(view), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(Totals, SecondsSplitTest,
                         ::testing::Values(SplitCase{"OneHourTwoMinutesFive", 3725, {3725, 5, 2, 1}},
                                           SplitCase{"Zero", 0, {0, 0, 0, 0}},
                                           SplitCase{"JustBelowAnHour", 3599, {3599, 59, 59, 0}},
                                           SplitCase{"Above2To31", 2147483653u, {2147483653.0, 13, 14, 596523}},
                                           SplitCase{"Largest", 4294967295u, {4294967295.0, 15, 28, 1193046}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SetCase {
  const char* name;
  unsigned index;
  double value;
  double sent;
};

class SecondsSetTest : public SecondsViewTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SecondsSetTest, WritesTheTotalToTheSource) {
  Answer(3725);  // 1:02:05
  view.SetValue(GetParam().index, GetParam().value);
  EXPECT_EQ(source.GetFirstValue(), GetParam().sent);
  EXPECT_EQ(view.GetFirstValue(), GetParam().sent);
  EXPECT_EQ(packet.sends, 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, SecondsSetTest,
                         ::testing::Values(SetCase{"Hours", 3, 2.0, 7325}, SetCase{"SecondsLimitedTo60", 1, 75.0, 3780},
                                           SetCase{"Minutes", 2, 10.0, 4205},
                                           SetCase{"NegativeTotalIsZero", 0, -5.0, 0},
                                           SetCase{"NaNTotalIsZero", 0, std::nan(""), 0},
                                           // above 2^32 - 1 s: held at the largest total, never wrapped
                                           SetCase{"TotalAboveTheCounter", 0, 5e9, 4294967295.0},
                                           SetCase{"HoursLimited", 3, 2e6, 4294965725.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondsViewTest, SixtySecondsShowAsOneMoreMinute) {
  Answer(3725);
  view.SetValue(1, 75.0);
  EXPECT_EQ(ValuesOf(view), (std::vector<double>{3780, 0, 3, 1}));
}

TEST_F(SecondsViewTest, FieldsAtTheirLimitsHoldTheLargestTotal) {
  Answer(3725);
  view.SetValue(3, 1193046);
  view.SetValue(2, 60);  // 1193046 h 60 min 5 s is past 2^32 - 1 s
  EXPECT_EQ(source.GetFirstValue(), 4294967295.0);
  EXPECT_EQ(ValuesOf(view), (std::vector<double>{4294967295.0, 15, 28, 1193046}));
}

TEST_F(SecondsViewTest, HugeCounterDecodesToTheLargestTotalNotAWrappedOne) {
  TVXPar_template4ByteParam wide(nullptr, 0, 1e12, 4);  // resolution 4: up to 2^34 s
  TVXParConv_SekNaHHMMSS wideView(&wide, 0);
  Receive(wide, {0xFF, 0xFF, 0xFF, 0xFF}, {});
  wideView.DecodeRaw();
  EXPECT_EQ(wideView.GetValue(0), 4294967295.0);
  EXPECT_EQ(wideView.GetValue(3), 1193046.0);
}

TEST_F(SecondsViewTest, DecodesThroughTheSourceAndFiresOncePerDecode) {
  Counter changes;
  view.ChangeEvent.AddEvent(&changes, &Counter::Inc);
  Receive(source, {0x8D, 0x0E, 0, 0}, {});  // 3725
  view.DecodeRaw();
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(view.GetValue(2), 2.0);
  EXPECT_TRUE(view.IsChanged());
  view.RefreshChangedFlag();  // refreshes the source too
  EXPECT_FALSE(source.IsChanged());
  view.DecodeRaw();  // nothing new in the source
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(view.IsChanged());
}

TEST_F(SecondsViewTest, AnIndexOutsideTheFourValuesThrows) {
  EXPECT_THROW(view.GetValue(4), std::out_of_range);
  EXPECT_THROW(view.SetValue(4, 1.0), std::out_of_range);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_EQ(view.GetClassName(), "TVXParConv_SekNaHHMMSS");
}

TEST_F(SecondsViewTest, SavesAndLoadsTheSourcesImage) {
  Answer(3725);
  TSerializacjaDanych stream;
  view.SaveRaw(stream);
  EXPECT_EQ(stream.GetSize(), 8 + 4);
  TVXPar_template4ByteParam other(nullptr, 0, 1e12, 1);
  TVXParConv_SekNaHHMMSS otherView(&other, 0);
  stream.SetPosition(0);
  otherView.LoadRaw(stream);
  otherView.DecodeRaw();
  EXPECT_EQ(otherView.GetValue(0), 3725.0);
}

TEST(SecondsViewLifetimeTest, ADestroyedViewIsNoLongerCalledByItsSource) {
  TVXPar_template4ByteParam source(nullptr, 0, 1e12, 1);
  {
    TVXParConv_SekNaHHMMSS view(&source, 0);
    EXPECT_EQ(source.ChangeEvent.GetCount(), 1);
  }
  EXPECT_EQ(source.ChangeEvent.GetCount(), 0);
  Receive(source, {1, 0, 0, 0}, {});
  source.DecodeRaw();
}

}  // namespace
