/*
 * Checks a map parameter whose raw image is a start byte followed by five Y codes: X runs from the
 * start in steps of 1, and Y is the code times 0.1. The fixture feeds raw answers through a decode
 * and counts change events. Other tests go the opposite way, from SetX, SetY or EncodeRaw to the
 * bytes to send, and a fake owner packet shows what gets sent and what a failed write leaves
 * behind.
 */
#include "core/params/MultiPointMap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/params/FakePacket.h"
#include "core/params/ParamTestSupport.h"

namespace {

using testing_support::Bytes;
using testing_support::Counter;
using testing_support::FakePacket;
using testing_support::RawBytesOf;
using testing_support::Receive;

std::vector<double> Xs(const TVXPar_templateMultiPointOffsetMapa& p) {
  std::vector<double> xs;
  for (unsigned i = 0; i < 5; ++i) xs.push_back(p.GetX(i));
  return xs;
}
std::vector<double> Ys(const TVXPar_templateMultiPointOffsetMapa& p) {
  std::vector<double> ys;
  for (unsigned i = 0; i < 5; ++i) ys.push_back(p.GetY(i));
  return ys;
}

// The generation-2 kind: five points, X step 1, Y step 0.1.
class MultiPointMapTest : public ::testing::Test {
 protected:
  MultiPointMapTest() { p.ChangeEvent.AddEvent(&changes, &Counter::Inc); }
  void Answer(const Bytes& bytes) {
    // Clears the changed flag first, so that IsChanged afterwards speaks for this answer alone.
    p.RefreshChangedFlag();
    Receive(p, bytes, {});
    p.DecodeRaw();
  }
  TVXPar_templateMultiPointOffsetMapa p{nullptr, 5, 1.0, 0.1};
  Counter changes;
};

TEST_F(MultiPointMapTest, DecodesARun) {
  Answer({10, 5, 10, 15, 20, 25});
  EXPECT_EQ(Xs(p), (std::vector<double>{10, 11, 12, 13, 14}));
  const std::vector<double> ys = Ys(p);
  const std::vector<double> expected{0.5, 1.0, 1.5, 2.0, 2.5};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(ys[i], expected[i]) << i;
  EXPECT_TRUE(p.IsChanged());
  EXPECT_EQ(changes.count, 1);
}

class NoRunTest : public MultiPointMapTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(NoRunTest, AStartOf251To255MeansNoRunAndKeepsThePoints) {
  Answer({10, 5, 10, 15, 20, 25});
  // Had the Y codes of 1 been taken, GetY(0) would become 0.1; the old 0.5 shows that the points
  // are dropped along with the start.
  Answer({GetParam(), 1, 1, 1, 1, 1});
  EXPECT_EQ(Xs(p), (std::vector<double>{10, 11, 12, 13, 14}));
  EXPECT_DOUBLE_EQ(p.GetY(0), 0.5);
  EXPECT_FALSE(p.IsChanged());
  EXPECT_EQ(changes.count, 1);
}

INSTANTIATE_TEST_SUITE_P(Starts, NoRunTest, ::testing::Values(251, 252, 253, 254, 255));

TEST_F(MultiPointMapTest, StartOf250IsARun) {
  Answer({250, 0, 0, 0, 0, 0});
  EXPECT_EQ(p.GetX(4), 254.0);
  EXPECT_TRUE(p.IsChanged());
}

TEST_F(MultiPointMapTest, SetYWritesItsCodeRoundedHalfUp) {
  // 1.26 / 0.1 is 12.6, hence code 13. Point 2 sits in byte 3 because byte 0 holds the start.
  p.SetY(2, 1.26);
  EXPECT_EQ(p.GetByteToSend(3), 13);
  p.SetY(0, 0.05);  // 0.5 goes up
  EXPECT_EQ(p.GetByteToSend(1), 1);
  p.SetY(1, 30.0);  // code 300: the top code, not 44
  EXPECT_EQ(p.GetByteToSend(2), 255);
  EXPECT_FALSE(p.IsValueSet());
}

TEST_F(MultiPointMapTest, SettingAnyPointsXMovesTheRunToStartThere) {
  Answer({10, 5, 10, 15, 20, 25});
  p.SetX(0, 20.0);
  EXPECT_EQ(p.GetByteToSend(0), 20);
  p.DecodeRaw();
  EXPECT_EQ(Xs(p), (std::vector<double>{20, 21, 22, 23, 24}));
  // The point's index is not subtracted: 30 becomes the start itself, so point 2 decodes to 30 + 2
  // = 32.
  p.SetX(2, 30.0);
  EXPECT_EQ(p.GetByteToSend(0), 30);
  p.DecodeRaw();
  EXPECT_EQ(p.GetX(0), 30.0);
  EXPECT_EQ(p.GetX(2), 32.0);
}

TEST_F(MultiPointMapTest, EncodeRawReproducesADecodedImage) {
  const Bytes image{17, 0, 7, 99, 200, 255};
  Answer(image);
  p.SetVirtualVexo(nullptr);
  p.EncodeRaw();
  EXPECT_EQ(RawBytesOf(p), image);
}

TEST(MultiPointMapWriteTest, WritesGoThroughTheOwnerPacket) {
  FakePacket packet;
  TVXPar_templateMultiPointOffsetMapa p(&packet, 5, 1.0, 0.1);
  p.SetY(4, 2.0);
  EXPECT_EQ(packet.sends, 1);
  EXPECT_TRUE(p.IsWriteInProgress());
  // The failure takes the written code (2.0 / 0.1 = 20) back out of the image, which returns to 0.
  packet.Fail();
  EXPECT_EQ(p.GetByteToSend(5), 0);
  EXPECT_THROW(p.SetY(5, 1.0), std::out_of_range);
  EXPECT_THROW(p.SetX(5, 1.0), std::out_of_range);
  EXPECT_EQ(packet.sends, 1);
  EXPECT_EQ(p.GetClassName(), "TVXPar_templateMultiPointOffsetMapa");
}

}  // namespace
