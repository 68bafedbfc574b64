// The generation-6 model: the lambda-emulation switch and threshold with
// command 88, the target corrections with command 89, the accepted ranges,
// the no-loop-information flag, the injector types and the 1350-byte image.
#include <gtest/gtest.h>

#include "core/vexo/gen5/LaterGenFixture.h"
#include "core/vexo/gen6/Vexo_v6.h"

namespace {

using later_gen_test::Bytes;
using vexo::gen2::Packet;

// The identification runs before each test body because the logic holds 900 and 901 at 0 for a
// controller or board without the emulation, and the tests that set them would then fail.
class Gen6ModelTest : public later_gen_test::LaterGenTest<TVexo_v6> {
 protected:
  // A VEXO-725 plus (model 3) on board 1, which emulates the lambda probe.
  Gen6ModelTest() { Identify(3, 1, 6, 0); }
};

TEST_F(Gen6ModelTest, ModelVersionAndLengthsOfItsAnswers) {
  EXPECT_DOUBLE_EQ(Value(1), 6.0);
  // These answers hold a whole memory image: the 1347 bytes of generation 5 and one more each for
  // 901, 910 and 911.
  for (Packet image :
       {Packet::kAbortCalibration, Packet::kMemoryImage, Packet::kMemoryImageKeepResets, Packet::kFactorySettings}) {
    EXPECT_EQ(model_->GetPacket(image)->GetDataLength(), 1350);
  }
  EXPECT_EQ(model_->GetPacket(Packet::kLiveFrame)->GetDataLength(), 81);
  EXPECT_EQ(model_->GetPacket(Packet::kLiveFrameFast)->GetDataLength(), 81);
  // The two bytes are the target corrections 910 and 911, which the controller answers to this
  // request.
  EXPECT_EQ(model_->GetPacket(Packet::kEndCalibration)->GetDataLength(), 2);
  auto& settings = *model_->GetPacket(Packet::kSettingsBlock);
  settings.BuildRequest();
  // Address and command, the settings bytes, then the sum. The settings start at image byte 339,
  // so 339 + 1011 gives the image length of 1350.
  EXPECT_EQ(settings.GetRequest().size(), 2u + 1011u + 1u);
}

TEST_F(Gen6ModelTest, SettingsBlockCarriesTheSwitchAndEndsWithThresholdAndTargets) {
  Scalar(900).SetFirstValue(1);
  Scalar(901).SetFirstValue(0.5);
  Scalar(910).SetFirstValue(0);
  Scalar(911).SetFirstValue(12.4992);
  auto& settings = *model_->GetPacket(Packet::kSettingsBlock);
  settings.BuildRequest();
  const Bytes& request = settings.GetRequest();
  // A fatal check, since the indexing below would run outside a shorter request.
  ASSERT_EQ(request.size(), 2u + 1011u + 1u);
  // Settings byte 291: the switch in bit 7, 725 ... 220 after it (all 0).
  EXPECT_EQ(request[2 + 291], 0x80);
  // 730 (its default 0), then 901, 910, 911.
  EXPECT_EQ(later_gen_test::Hex(Bytes(request.end() - 5, request.end() - 1)), "00 66 80 90");
}

// 1.25 / 256 V per step; the greatest threshold saturates at 255.
TEST_F(Gen6ModelTest, EmulationThresholdSaturatesItsCode) {
  // 1.25 V would be step 256, which does not fit a byte, so it becomes 255 and reads back as 255 *
  // 1.25 / 256. 0.5 V is 102.4 steps and rounds to 102.
  const struct {
    double set;
    std::uint8_t raw;
    double reads;
  } cases[] = {{1.25, 255, 1.2451171875}, {0.5, 102, 0.498046875}, {2.0, 255, 1.2451171875}, {0.0, 0, 0.0}};
  for (const auto& c : cases) {
    Scalar(901).SetFirstValue(c.set);
    EXPECT_EQ(Hard(901).GetByteToSend(0), c.raw) << c.set;
    // Encoding a second time must not change the code; 256 cut to a byte would turn the greatest
    // threshold into 0.
    Hard(901).EncodeRaw();
    EXPECT_EQ(Hard(901).GetByteToSend(0), c.raw) << c.set;
    Settle();
    Receive(901, c.raw);
    EXPECT_NEAR(Value(901), c.reads, 1e-12) << c.set;
  }
}

// The threshold byte goes before the switch byte, and the request ends with the low byte of the
// sum.
TEST_F(Gen6ModelTest, CommandEightyEightCarriesThresholdAndSwitch) {
  Scalar(900).SetFirstValue(1);
  Scalar(901).SetFirstValue(0.5);
  // 0x66 = 102; the switch in bit 7; F0 + 58 + 66 + 80 = 0x22E.
  EXPECT_EQ(RequestOf(*model_->GetPacket6(vexo::gen6::Packet::kEmulation)), "F0 58 66 80 2E");
}

TEST_F(Gen6ModelTest, TargetCorrectionsOnTheTrimScale) {
  // Raw 128 is zero and a step is 0.7812 %, so 144 reads 16 * 0.7812 = 12.4992. Reading does not
  // clamp: raw 0 and 255 lie far outside the range allowed for entry.
  const struct {
    std::uint8_t raw;
    double value;
  } reads[] = {{128, 0.0}, {0, -99.9936}, {255, 99.2124}, {144, 12.4992}};
  for (const auto& r : reads) {
    Receive(910, r.raw);
    EXPECT_NEAR(Value(910), r.value, 1e-9) << int(r.raw);
  }
  // A value entered is limited to -25 ... 25 %: raw 96 ... 160.
  const struct {
    double set;
    std::uint8_t raw;
  } writes[] = {{-30, 96}, {30, 160}, {0, 128}, {12.4992, 144}};
  // -30 is first limited to -25, which is 32 steps below 128 after rounding, hence raw 96.
  for (const auto& w : writes) {
    Scalar(911).SetFirstValue(w.set);
    EXPECT_EQ(Hard(911).GetByteToSend(0), w.raw) << w.set;
  }
  // 911 still holds raw 144 from the last case of the loop, which is the 90 in the request;
  // reordering the cases changes the expected bytes.
  Scalar(910).SetFirstValue(0);
  // F0 + 59 + 80 + 90 = 0x259.
  EXPECT_EQ(RequestOf(*model_->GetPacket6(vexo::gen6::Packet::kTargetCorrection)), "F0 59 80 90 59");
}

TEST_F(Gen6ModelTest, AcceptedRangesReadRawLessOneHundredTwentyEight) {
  // These limits count whole per cents, not steps of 0.7812, so raw 98 reads exactly -30.
  const struct {
    int number;
    std::uint8_t raw;
    double value;
  } cases[] = {{914, 98, -30}, {915, 158, 30}, {916, 128, 0}, {917, 131, 3}};
  for (const auto& c : cases) {
    Receive(c.number, c.raw);
    EXPECT_DOUBLE_EQ(Value(c.number), c.value) << c.number;
  }
}

TEST_F(Gen6ModelTest, ImageCarriesSwitchThresholdAndTargets) {
  Bytes image(1350, 0);
  image[0] = 6;
  // Only the switch's bit is set in this byte, so 725, 720 and 715 have to read 0 below.
  image[339 + 291] = 0x80;
  image[339 + 1007] = 3;  // 730
  image[339 + 1008] = 102;
  image[339 + 1009] = 135;
  image[339 + 1010] = 96;
  EXPECT_TRUE(model_->DecodeMemoryImage(image));
  const struct {
    int number;
    double value;
  } cases[] = {{900, 1},      {725, 0},           {720, 0},      {715, 0},
               {730, 2.3436}, {901, 0.498046875}, {910, 5.4684}, {911, -24.9984}};
  for (const auto& c : cases) EXPECT_NEAR(Value(c.number), c.value, 1e-9) << c.number;

  // A generation-5 image is too short: the new fields keep their values.
  image.resize(1347);
  // This is byte 1346, the last one the shortened image still has.
  image[339 + 1007] = 0;
  EXPECT_FALSE(model_->DecodeMemoryImage(image));
  EXPECT_NEAR(Value(910), 5.4684, 1e-9);
}

TEST_F(Gen6ModelTest, LiveFrameByteSixtyNineBitSevenIsNoLoopInformation) {
  Bytes frame(81, 0);
  frame[69] = 0x80;
  model_->DecodeLiveFrame(frame);
  EXPECT_DOUBLE_EQ(Value(687), 1);
  EXPECT_DOUBLE_EQ(Value(686), 0);
  // The second frame swaps the two bits, so each flag is seen both set and cleared.
  frame[69] = 0x40;
  model_->DecodeLiveFrame(frame);
  EXPECT_DOUBLE_EQ(Value(687), 0);
  EXPECT_DOUBLE_EQ(Value(686), 1);
}

TEST_F(Gen6ModelTest, InjectorTypesOfGenerationSix) {
  // Type 16 comes from generation 5 and has to keep its place in the list.
  const struct {
    std::uint8_t raw;
    const char* text;
  } cases[] = {{17, "VALTEK TYPE 30 BFC (2 Ohm)"},
               {18, "VALTEK TYPE 30 BFC (3 Ohm)"},
               {19, "QZ-K27"},
               {20, "QZ-K27 BFC"},
               {16, "AEB INJR4 I-PLUS"}};
  for (const auto& c : cases) {
    Receive(112, c.raw);
    EXPECT_DOUBLE_EQ(Value(112), c.raw);
    EXPECT_EQ(Text(112), c.text);
  }
}

}  // namespace
