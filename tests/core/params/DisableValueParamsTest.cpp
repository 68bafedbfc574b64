/*
 * Drives two parameter kinds that can be switched off by special raw bytes, one with an offset and
 * one signed. Bytes arrive through Receive and take effect at the next DecodeRaw; local changes go
 * through SetValue, the step methods or SetEnabled and show up in GetByteToSend. The enabled state
 * is derived from the raw byte at decode, so a test that wants the settled state ends the write
 * with Complete or Fail and then decodes.
 */
#include "core/params/DisableValueParams.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/params/FakePacket.h"
#include "core/params/ParamTestSupport.h"

namespace {

using testing_support::FakePacket;
using testing_support::Receive;

// A setting of the offset kind whose raw byte 0 means off: 1.5 + 0.01 x raw.
class OffsetWithDisableTest : public ::testing::Test {
 protected:
  // Registers raw 0 as the off byte; without it 0 would be an ordinary raw byte and decode as
  // enabled.
  OffsetWithDisableTest() { p.SetDisabledValue(0); }
  void Answer(std::uint8_t raw) {
    Receive(p, {raw}, {});
    p.DecodeRaw();
  }
  FakePacket packet;
  // Limits 1.6 to 2.5, resolution 0.01, offset 1.5. The packet is declared first so that it
  // outlives p, which is subscribed to its events.
  TVXPar_template1OffsetByteWithDisable p{&packet, 1.6, 2.5, 0.01, 1.5};
};

struct StateCase {
  const char* name;
  std::uint8_t raw;
  bool enabled;
  double shown;
};

class OffsetDecodeTest : public OffsetWithDisableTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(OffsetDecodeTest, TheControllersByteDecidesTheState) {
  Answer(GetParam().raw);
  EXPECT_EQ(p.IsEnabled(), GetParam().enabled);
  EXPECT_DOUBLE_EQ(p.GetFirstValue(), GetParam().shown);
  EXPECT_DOUBLE_EQ(p.GetValue(0), GetParam().shown);
}

// Raw 20 gives 1.5 + 0.01 x 20 = 1.7 and raw 50 gives 2.0. By the same formula raw 0 would be 1.5,
// but as the off byte it reads 0.0.
INSTANTIATE_TEST_SUITE_P(Bytes, OffsetDecodeTest,
                         ::testing::Values(StateCase{"ZeroMeansOffAndReadsAsTheNumber0", 0, false, 0.0},
                                           StateCase{"TwentyIsOn", 20, true, 1.7},
                                           StateCase{"FiftyIsOn", 50, true, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OffsetWithDisableTest, SwitchOffWritesTheDisabledByteAndSwitchOnTheLastValue) {
  p.SetValue(0, 2.0);
  // (2.0 - 1.5) / 0.01 = 50.
  EXPECT_EQ(p.GetByteToSend(0), 50);
  packet.Complete();
  p.DecodeRaw();

  p.SetEnabled(false);
  EXPECT_EQ(packet.sends, 2);
  EXPECT_EQ(p.GetByteToSend(0), 0);
  packet.Complete();
  p.DecodeRaw();
  EXPECT_FALSE(p.IsEnabled());
  EXPECT_EQ(p.GetFirstValue(), 0.0);

  p.SetValue(0, 2.2);  // ignored while off
  p.SetFirstValue(2.2);
  p.StepUp();
  // Still the two sends from before: one for the value 2.0 and one for the switch off.
  EXPECT_EQ(packet.sends, 2);
  EXPECT_EQ(p.GetByteToSend(0), 0);

  p.SetEnabled(true);
  EXPECT_EQ(packet.sends, 3);
  // 50 stands for the remembered 2.0; the 2.2 tried while off would have given 70.
  EXPECT_EQ(p.GetByteToSend(0), 50);
  packet.Complete();
  p.DecodeRaw();
  EXPECT_TRUE(p.IsEnabled());
  EXPECT_DOUBLE_EQ(p.GetFirstValue(), 2.0);
}

TEST_F(OffsetWithDisableTest, SwitchingToTheSameStateWritesNothing) {
  // A new parameter is already enabled, so there is no change to send.
  p.SetEnabled(true);
  EXPECT_EQ(packet.sends, 0);
  EXPECT_FALSE(p.IsValueSet());
}

TEST_F(OffsetWithDisableTest, AnUnconfirmedSwitchOffEndsEnabledAgain) {
  Answer(30);
  p.SetEnabled(false);
  // The failure puts raw byte 30 back, and the decode after it derives both the state and 1.5 +
  // 0.30 = 1.8 from that byte.
  packet.Fail();
  p.DecodeRaw();
  EXPECT_TRUE(p.IsEnabled());
  EXPECT_DOUBLE_EQ(p.GetFirstValue(), 1.8);
}

TEST_F(OffsetWithDisableTest, ReadingWhileOnRemembersTheValueForTheNextSwitchOn) {
  Answer(70);  // 2.2, read from the controller, not written locally
  EXPECT_DOUBLE_EQ(p.GetFirstValue(), 2.2);
  Answer(0);
  EXPECT_FALSE(p.IsEnabled());
  p.SetEnabled(true);
  EXPECT_EQ(p.GetByteToSend(0), 70);
}

TEST_F(OffsetWithDisableTest, EncodeWhileOffWritesTheDisabledByteAndStaysPending) {
  p.SetValue(0, 2.0);
  packet.Complete();
  p.SetEnabled(false);
  packet.Complete();
  p.PutRawByte(0, 40);  // a stray answer byte while the setting is off locally
  // Encoding rebuilds the byte from the local off state, so the stray 40 is replaced by 0.
  p.EncodeRaw();
  EXPECT_EQ(p.GetByteToSend(0), 0);
  p.DecodeRaw();  // byte 0 again: still off
  EXPECT_FALSE(p.IsEnabled());
}

TEST(DisabledValuesTest, AddDisabledValueKeepsTheFirstAsTheSwitchOffByte) {
  FakePacket packet;
  TVXPar_template1OffsetByteWithDisable p(&packet, 0, 300, 1, 0);
  p.AddDisabledValue(255);
  p.AddDisabledValue(254);
  for (std::uint8_t raw : {255, 254}) {
    Receive(p, {raw}, {});
    p.DecodeRaw();
    EXPECT_FALSE(p.IsEnabled()) << int(raw);
  }
  // Byte 3 is not in the disabled set, so this turns the setting on again; otherwise the switch
  // off below would be no change and write nothing.
  Receive(p, {3}, {});
  p.DecodeRaw();
  p.SetEnabled(false);
  EXPECT_EQ(p.GetByteToSend(0), 255);
}

TEST(DisabledValuesTest, SetDisabledValueTwiceKeepsBothAndWritesTheLast) {
  FakePacket packet;
  TVXPar_template1OffsetByteWithDisable p(&packet, 0, 300, 1, 0);
  // Each call adds its byte to the set that decodes as off, and the latest call also picks the
  // byte that a switch off writes.
  p.SetDisabledValue(0);
  p.SetDisabledValue(255);
  for (std::uint8_t raw : {0, 255}) {
    Receive(p, {raw}, {});
    p.DecodeRaw();
    EXPECT_FALSE(p.IsEnabled()) << int(raw);
  }
  Receive(p, {9}, {});
  p.DecodeRaw();
  p.SetEnabled(false);
  EXPECT_EQ(p.GetByteToSend(0), 255);
}

TEST(DisabledValuesTest, WithoutDisabledBytesASwitchOffIsUndoneByTheNextDecode) {
  FakePacket packet;
  TVXPar_template1OffsetByteWithDisable p(&packet, 0, 300, 1, 0);
  p.SetEnabled(false);
  // With no disabled byte there is nothing to write for off: the byte stays 0, which the next
  // decode takes as an ordinary value.
  EXPECT_EQ(p.GetByteToSend(0), 0);
  p.DecodeRaw();
  EXPECT_TRUE(p.IsEnabled());
}

TEST(SignedWithDisableTest, WhileOffTheDisabledByteReadsUnsigned) {
  FakePacket packet;
  TVXPar_template1ByteZnakWithDisable p(&packet, -100, 100, 1);
  p.SetDisabledValue(0x80);
  // As a signed byte 0xE2 is 226 - 256 = -30. The off byte 0x80 would be -128 by that rule, yet it
  // reads as 128 while off.
  Receive(p, {0xE2}, {});
  p.DecodeRaw();
  EXPECT_TRUE(p.IsEnabled());
  EXPECT_EQ(p.GetFirstValue(), -30.0);
  Receive(p, {0x80}, {});
  p.DecodeRaw();
  EXPECT_FALSE(p.IsEnabled());
  EXPECT_EQ(p.GetFirstValue(), 128.0);
  p.SetEnabled(true);
  EXPECT_EQ(p.GetByteToSend(0), 0xE2);
}

TEST(SignedWithDisableTest, StepsFollowTheBaseKindAndAreRemembered) {
  FakePacket packet;
  TVXPar_template1ByteZnakWithDisable p(&packet, -10, 10, 2);
  p.SetDisabledValue(0x80);
  p.SetFirstValue(4);
  p.StepDown();
  EXPECT_EQ(p.GetFirstValue(), 2.0);
  p.SetEnabled(false);
  p.SetEnabled(true);
  EXPECT_EQ(p.GetByteToSend(0), 1);  // 2 / resolution 2
}

TEST(DisableKindsTest, NamesAndIndexChecks) {
  TVXPar_template1OffsetByteWithDisable offset(nullptr, 0, 1, 1, 0);
  TVXPar_template1ByteZnakWithDisable sign(nullptr, 0, 1, 1);
  EXPECT_EQ(offset.GetClassName(), "TVXPar_template1OffsetByteWithDisable");
  EXPECT_EQ(sign.GetClassName(), "TVXPar_template1ByteZnakWithDisable");
  EXPECT_EQ(sign.GetResolution(), 1.0);
  EXPECT_THROW(offset.GetValue(1), std::out_of_range);
  offset.SetDisabledValue(0);
  // The index is checked in the off state too, not just on the way to a decoded value.
  offset.SetEnabled(false);
  EXPECT_THROW(offset.GetValue(1), std::out_of_range);
}

}  // namespace
