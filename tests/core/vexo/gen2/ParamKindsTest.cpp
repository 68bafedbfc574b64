// The generation-2 special kinds on their own: the injector correction's
// byte scale and its two clamps, and the gas-level sensor's rising test.
#include "core/vexo/gen2/ParamKinds.h"

#include <gtest/gtest.h>

#include "core/params/FakePacket.h"

namespace {

using testing_support::FakePacket;

// One row of the decode table: the byte as received and the percentage it must read as.
struct DecodeCase {
  std::uint8_t raw;
  double value;
};

class InjectorCorrectionDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The reading is (raw - 128) * 0.787, then held to the limits: 160 gives 32 * 0.787 = 25.184, and
// 0 gives -100.736, which is held to -100.
TEST_P(InjectorCorrectionDecodeTest, RawByteReadsAsOffsetCountsOfPointSevenEightSeven) {
  FakePacket packet;
  TVXPar_NwKorekcjaWtryskiwaczaGazowego correction(&packet);
  correction.PutReceivedByte(0, GetParam().raw);
  correction.DecodeRaw();
  EXPECT_NEAR(correction.GetFirstValue(), GetParam().value, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, InjectorCorrectionDecodeTest,
                         ::testing::Values(DecodeCase{0, -100.0},  // -100.736 held to the decode limit
                                           DecodeCase{1, -99.949}, DecodeCase{127, -0.787}, DecodeCase{128, 0.0},
                                           DecodeCase{160, 25.184}, DecodeCase{255, 99.949}));

// One row of the write table: the value set, the byte it must encode to, and the value the
// parameter holds afterwards.
struct WriteCase {
  double set;
  std::uint8_t raw;
  double stored;
};

class InjectorCorrectionWriteTest : public ::testing::TestWithParam<WriteCase> {};

// The clamp comes before the encoding: 30.0 becomes 25.0, 25.0 / 0.787 = 31.77 rounds to 32
// counts, and 128 + 32 = 160. The parameter keeps the clamped 25.0, not the 25.184 that byte 160
// stands for.
TEST_P(InjectorCorrectionWriteTest, SetValueHoldsToTwentyFivePercentAndQueuesTheOwnerPacket) {
  FakePacket packet;
  TVXPar_NwKorekcjaWtryskiwaczaGazowego correction(&packet);
  correction.SetFirstValue(GetParam().set);
  EXPECT_EQ(correction.GetByteToSend(0), GetParam().raw);
  EXPECT_DOUBLE_EQ(correction.GetFirstValue(), GetParam().stored);
  EXPECT_EQ(packet.sends, 1);
  EXPECT_TRUE(correction.IsValueSet());
}

INSTANTIATE_TEST_SUITE_P(Table, InjectorCorrectionWriteTest,
                         ::testing::Values(WriteCase{25.0, 160, 25.0}, WriteCase{30.0, 160, 25.0},
                                           WriteCase{-25.0, 96, -25.0}, WriteCase{-80.0, 96, -25.0},
                                           WriteCase{-0.787, 127, -0.787}, WriteCase{0.0, 128, 0.0}));

// Once the packet completes, decoding starts from byte 160, so the 25.0 that was set turns into
// the nearest step, 25.184.
TEST(InjectorCorrectionTest, WrittenValueReadsBackAsTheControllerWouldShowIt) {
  FakePacket packet;
  TVXPar_NwKorekcjaWtryskiwaczaGazowego correction(&packet);
  correction.SetFirstValue(25.0);
  packet.Complete();
  correction.DecodeRaw();
  EXPECT_NEAR(correction.GetFirstValue(), 25.184, 1e-9);
}

// Steps start from the value 0, whose code is 128: one up gives 129, two down from there give 127.
TEST(InjectorCorrectionTest, StepsMoveOneCount) {
  FakePacket packet;
  TVXPar_NwKorekcjaWtryskiwaczaGazowego correction(&packet);
  correction.StepUp();
  EXPECT_EQ(correction.GetByteToSend(0), 129);
  correction.StepDown();
  correction.StepDown();
  EXPECT_EQ(correction.GetByteToSend(0), 127);
}

// The byte to send stays 0, which is not the code of 0.0 (that is 128), so the check shows that
// nothing was encoded at all.
TEST(InjectorCorrectionTest, OtherIndexesAndMissingPacketAreIgnored) {
  FakePacket packet;
  TVXPar_NwKorekcjaWtryskiwaczaGazowego correction(&packet);
  correction.SetValue(1, 10.0);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_EQ(correction.GetByteToSend(0), 0);
  EXPECT_FALSE(correction.IsValueSet());

  TVXPar_NwKorekcjaWtryskiwaczaGazowego orphan(nullptr);
  orphan.SetFirstValue(10.0);
  EXPECT_EQ(orphan.GetByteToSend(0), 0);
  EXPECT_DOUBLE_EQ(orphan.GetFirstValue(), 0.0);
}

// SetLimits replaces the bounds that DecodeRaw applies: byte 0 (-100.736) now reads as -50 and
// byte 255 (99.949) as 50.
TEST(InjectorCorrectionTest, LimitsAreTheDecodeLimitsNotMinMax) {
  FakePacket packet;
  TVXPar_NwKorekcjaWtryskiwaczaGazowego correction(&packet);
  EXPECT_DOUBLE_EQ(correction.GetMin(), 0.0);
  EXPECT_DOUBLE_EQ(correction.GetMax(), 0.0);
  correction.SetLimits(-50.0, 50.0);
  correction.PutReceivedByte(0, 0);
  correction.DecodeRaw();
  EXPECT_DOUBLE_EQ(correction.GetFirstValue(), -50.0);
  correction.PutReceivedByte(0, 255);
  correction.DecodeRaw();
  EXPECT_DOUBLE_EQ(correction.GetFirstValue(), 50.0);
}

// Byte 255 decodes to 99.949, beyond the 25 percent write clamp, yet encodes back to 127 + 128 =
// 255: EncodeRaw does not apply that clamp.
TEST(InjectorCorrectionTest, WideLimitsNeverWrapTheCode) {
  FakePacket packet;
  TVXPar_NwKorekcjaWtryskiwaczaGazowego correction(&packet);
  correction.SetLimits(-500.0, 500.0);
  correction.PutReceivedByte(0, 255);
  correction.DecodeRaw();
  correction.EncodeRaw();
  EXPECT_EQ(correction.GetByteToSend(0), 255);
}

TEST(GasLevelSensorKindTest, CodesZeroAndOneRise) {
  FakePacket packet;
  TVXPar_CzujnikPoziomuGazu_Rodzaj kind(&packet, 8, nullptr);
  for (std::uint8_t code = 0; code < 4; ++code) {
    kind.AddCode(code, code);
  }
  for (std::uint8_t code = 0; code < 4; ++code) {
    // Bit n of the value is fed from bit n of the code byte through its own mask, so eight calls
    // deliver one whole code.
    for (unsigned bit = 0; bit < 8; ++bit) kind.PutReceivedBit(bit, code, static_cast<std::uint8_t>(1u << bit));
    kind.DecodeRaw();
    EXPECT_DOUBLE_EQ(kind.GetFirstValue(), code);
    EXPECT_EQ(kind.IsRising(), code < 2) << "code " << int{code};
  }
}

}  // namespace
