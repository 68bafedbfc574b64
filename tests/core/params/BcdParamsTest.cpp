#include "core/params/BcdParams.h"

#include <gtest/gtest.h>

#include <string>

#include "core/params/FakePacket.h"
#include "core/params/ParamTestSupport.h"

namespace {

using testing_support::Bytes;
using testing_support::RawBytesOf;
using testing_support::Receive;

struct BcdCase {
  const char* name;
  double max;
  double set;
  Bytes bytes;  // byte 0, byte 1
  double shown;
};

class BcdWriteTest : public ::testing::TestWithParam<BcdCase> {};

TEST_P(BcdWriteTest, SplitsTheValueIntoDigitPairs) {
  const BcdCase& c = GetParam();
  TVXPar_template2ByteBCDParam p(nullptr, 0.0, c.max, 1.0, 100.0);
  p.SetFirstValue(c.set);
  EXPECT_EQ(RawBytesOf(p), c.bytes);
  p.DecodeRaw();
  EXPECT_DOUBLE_EQ(p.GetFirstValue(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Pairs, BcdWriteTest,
                         ::testing::Values(BcdCase{"Pair1234", 7000, 1234, {34, 12}, 1234},
                                           BcdCase{"FractionTruncated", 7000, 1234.9, {34, 12}, 1234},
                                           BcdCase{"ClampedToMax", 7000, 8000, {0, 70}, 7000},
                                           BcdCase{"UnitsOnly", 7000, 99, {99, 0}, 99},
                                           // beyond what the pair holds: the largest pair, not wrapped
                                           BcdCase{"CappedPair", 1e6, 30000, {255, 255}, 25755}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BcdTest, DecodeDoesNotClamp) {
  TVXPar_template2ByteBCDParam p(nullptr, 0.0, 7000.0, 1.0, 100.0);
  Receive(p, {99, 99}, {});
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 9999.0);
}

TEST(BcdTest, StepsByTheLowWeightWithinTheLimits) {
  TVXPar_template2ByteBCDParam p(nullptr, 0.0, 7000.0, 1.0, 100.0);
  p.SetFirstValue(7000);
  p.StepUp();
  EXPECT_EQ(p.GetFirstValue(), 7000.0);
  p.StepDown();
  EXPECT_EQ(p.GetFirstValue(), 6999.0);
  EXPECT_EQ(RawBytesOf(p), (Bytes{99, 69}));
  EXPECT_EQ(p.GetResolution(), 1.0);
  EXPECT_EQ(p.GetClassName(), "TVXPar_template2ByteBCDParam");
}

TEST(BcdTest, EncodeRawClampsInPlace) {
  TVXPar_template2ByteBCDParam p(nullptr, 0.0, 7000.0, 1.0, 100.0);
  p.SetFirstValue(6000);
  p.SetMinMax(0, 5000);
  p.SetVirtualVexo(nullptr);
  p.EncodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 5000.0);
  EXPECT_EQ(RawBytesOf(p), (Bytes{0, 50}));
}

}  // namespace
