// What the generation-4 model takes from the controller: the memory image,
// the live frame, the OBD correction map and the adapter identity.
#include <gtest/gtest.h>

#include "core/link/ScriptedChannel.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/gen4/Gen4Fixture.h"
#include "emulator/Vexo2Layout.h"

namespace {

using namespace gen4_test;
using vexo::gen4::AdapterPacket;

// A live frame of 81 bytes: the generation-2 part of the emulator's default
// frame, then `extra` from byte 68 on.
Bytes Frame(const Bytes& extra) {
  Bytes frame = emulator::vexo2::DefaultLiveFrame();
  frame.resize(81, 0x00);
  // The copy does not grow the frame, so `extra` may hold at most 13 bytes, 68 to 80. Bytes it
  // leaves out stay 0, which for a trim is the lowest value and not the neutral 128.
  std::copy(extra.begin(), extra.end(), frame.begin() + 68);
  return frame;
}

class Gen4DecodeTest : public Gen4Test {
 protected:
  // The frame is taken first and the bucket decoded second; the tests read values only after both
  // steps.
  void DecodeFrame(const Bytes& frame) {
    model_->DecodeLiveFrame(frame);
    model_->GetBucket().DecodeAll();
  }
};

TEST_F(Gen4DecodeTest, LiveFrameWithTheAdapterActive) {
  // 68: load 42; 69: OBD active; 70: MIL and 3 codes; trims 0 % and 12.4992 %
  // on bank 1, neutral on bank 2; 772 rpm; the controller's trims.
  DecodeFrame(Frame({42, 0x01, 0x83, 0x80, 0x90, 0x80, 0x80, 0x10, 0x0C, 0x80, 0x81, 0x7F, 0x00}));
  // A trim is (raw - 128) x 0.7812, so 0x90 gives 16 x 0.7812 = 12.4992 and 0x00 gives -99.9936.
  // The speed comes low byte first in quarter turns: 0x0C10 = 3088, and 3088 / 4 = 772.
  const struct {
    int number;
    double value;
  } expected[] = {
      {719, 42}, {680, 1}, {681, 0},       {682, 0},       {683, 0},        {684, 0},   {650, 1},
      {651, 3},  {653, 0}, {654, 12.4992}, {660, 0},       {661, 0},        {655, 772}, {665, 12.4992},
      {666, 0},  {800, 0}, {801, 0.7812},  {803, -0.7812}, {804, -99.9936},
  };
  for (const auto& e : expected) EXPECT_NEAR(Value(e.number), e.value, 1e-9) << e.number;
  EXPECT_EQ(Hard(665).GetByteToSend(0), 144);  // (128 x 144) div 128
  EXPECT_EQ(Hard(666).GetByteToSend(0), 128);
}

TEST_F(Gen4DecodeTest, InactiveAdapterGivesNeutralValuesButKeepsTheMil) {
  DecodeFrame(Frame({0, 0x01, 0x83, 0x40, 0x90, 0x70, 0xA0, 0x10, 0x0C}));
  // The MIL has to be on before the inactive frames arrive, or the check that it is kept would
  // prove nothing.
  ASSERT_DOUBLE_EQ(Value(650), 1);
  // The bytes from 71 on are far from neutral on purpose: zeros afterwards can only come from the
  // inactive state. Byte 70 is 0, so a MIL bit read from it would go out.
  const Bytes inactive[] = {
      {0, 0x00, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60},
      {0, 0x20, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60},  // update required, not active
  };
  for (const Bytes& extra : inactive) {
    DecodeFrame(Frame(extra));
    for (int number : {651, 653, 654, 660, 661, 655, 665, 666}) {
      EXPECT_NEAR(Value(number), 0.0, 1e-9) << number << " after byte 69 = " << int(extra[1]);
    }
    EXPECT_DOUBLE_EQ(Value(650), 1) << "the MIL keeps what it showed";
    EXPECT_DOUBLE_EQ(Value(680), 0);
  }
  // Bit 5 of byte 69 in the last frame; this flag is taken even though bit 0 says the adapter is
  // inactive.
  EXPECT_DOUBLE_EQ(Value(684), 1);
}

TEST_F(Gen4DecodeTest, ResultingCorrectionSaturatesInsteadOfWrapping) {
  // 200 x 200 div 128 = 312 does not fit a byte: the highest value shows.
  DecodeFrame(Frame({0, 0x01, 0x00, 200, 200, 182, 180}));
  EXPECT_EQ(Hard(665).GetByteToSend(0), 255);
  // (255 - 128) x 0.7812 = 99.2124, the top of the scale.
  EXPECT_NEAR(Value(665), 99.2124, 1e-9);
  EXPECT_EQ(Hard(666).GetByteToSend(0), 255);  // 182 x 180 = 32760 -> 255.9
}

TEST_F(Gen4DecodeTest, ShortLiveFrameChangesNothing) {
  Bytes frame = Frame({42, 0x01});
  // One byte short. Bytes 68 and 69 are still there, yet neither is taken: the frame counts as a
  // whole or not at all.
  frame.resize(80);
  DecodeFrame(frame);
  EXPECT_DOUBLE_EQ(Value(719), 0);
  EXPECT_DOUBLE_EQ(Value(680), 0);
}

TEST_F(Gen4DecodeTest, MemoryImageSettingsBlockAtItsOffsets) {
  Bytes image = emulator::vexo2::DefaultImage(4, 4, 0);
  // The last byte set below is 1345, so a smaller image would be written past its end.
  ASSERT_EQ(image.size(), 1346u);
  image[347] = 27;     // gas-level sensor WPG4, all eight bits
  image[630] = 0xF0;   // 725, 720, 715 on; bit 7 is not read
  image[1021] = 25;    // 700: 2.5
  image[1022] = 64;    // 701: 100 - 64 x 0.7812
  image[1023] = 0;     // 705[0]
  image[1024] = 7;     // 705[1]
  // Entry 255 is the last of the table that starts at 1023; with 1279 next to it, a table one
  // entry too long or too short would show.
  image[1278] = 25;    // 705[255]
  image[1279] = 90;    // 710: 90 %
  image[1280] = 32;    // 702
  image[1281] = 0;     // 706[0]
  // The raw value is 13 per segment: 156 / 13 = 12.
  image[1341] = 156;   // 706[60]: 12
  image[1342] = 128;   // 723
  image[1343] = 0x01;  // bank 1 only
  image[1344] = 0x10;  // 721 low byte
  image[1345] = 0x27;  // 721 high byte: 10000 x 10
  ASSERT_TRUE(model_->DecodeMemoryImage(image));
  // 702 and 723 fall as the raw value rises, like 701: 100 - 32 x 0.7812 = 75.0016 and 100 - 128 x
  // 0.7812 = 0.0064.
  const struct {
    int number;
    unsigned index;
    double value;
  } expected[] = {
      {160, 0, 6},  {725, 0, 1},    {720, 0, 1},  {715, 0, 1},       {700, 0, 2.5}, {701, 0, 50.0032},
      {705, 1, 7},  {705, 255, 25}, {710, 0, 90}, {702, 0, 75.0016}, {706, 60, 12}, {723, 0, 0.0064},
      {2011, 0, 1}, {2012, 0, 0},   {2018, 0, 0}, {721, 0, 100000},  {102, 0, 4},   {41, 0, 4},
  };
  for (const auto& e : expected)
    EXPECT_NEAR(Value(e.number, e.index), e.value, 1e-9) << e.number << "[" << e.index << "]";
}

TEST_F(Gen4DecodeTest, ShortImageDecodesTheInformationPartOnly) {
  Bytes image = emulator::vexo2::DefaultImage(4, 4, 0);
  image[1021] = 25;
  image.resize(1345);
  // False does not mean untouched: one missing byte rejects the settings, while the information
  // part has already been placed.
  EXPECT_FALSE(model_->DecodeMemoryImage(image));
  EXPECT_DOUBLE_EQ(Value(41), 4);  // the firmware version is placed
  EXPECT_DOUBLE_EQ(Value(700), 0);
  // Now the image is too short even for the information part, so the 9 put into byte 0 must not
  // replace the version 4.
  image.resize(298);
  image[0] = 9;
  EXPECT_FALSE(model_->DecodeMemoryImage(image));
  EXPECT_DOUBLE_EQ(Value(41), 4);
}

TEST_F(Gen4DecodeTest, CorrectionMapAnswerFillsBothBanks) {
  // Engine speed 1000 to 6000 step 1000, pressure 20 to 80 step 20.
  Bytes answer = {10, 60, 10, 20, 80, 20};
  // Six speeds by four pressures make 24 cells a bank. Bank 1 gets 128 + i, bank 2 a constant 127,
  // so mixed-up banks or a shifted start would give other values.
  for (int i = 0; i < 48; ++i) answer.push_back(static_cast<std::uint8_t>(128 + (i < 24 ? i : -1)));
  // The result counts the cells of one bank, not the 48 bytes of both.
  EXPECT_EQ(model_->DecodeObdCorrectionMap(answer), 24);
  EXPECT_EQ(Scalar(750).GetValueCount(), 24u);
  EXPECT_DOUBLE_EQ(Value(741), 6000);
  EXPECT_DOUBLE_EQ(Value(747), 20);
  EXPECT_NEAR(Value(750, 1), 0.7812, 1e-9);
  EXPECT_NEAR(Value(751, 23), -0.7812, 1e-9);
}

TEST_F(Gen4DecodeTest, CorrectionMapAnswerThatCannotBeAMapChangesNothing) {
  const struct {
    const char* name;
    Bytes answer;
  } cases[] = {
      {"five bytes", {10, 60, 10, 20, 80}},
      {"speed step 0", {10, 60, 0, 20, 80, 20}},
      {"pressure step 0", {10, 60, 10, 20, 80, 0}},
      {"highest speed below lowest", {60, 10, 10, 20, 80, 20}},
      {"highest pressure below lowest", {10, 60, 10, 80, 20, 20}},
      {"more than 240 cells", {0, 255, 1, 0, 1, 1}},
      {"cells missing", {10, 60, 10, 20, 80, 20, 128, 128}},
  };
  for (const auto& c : cases) {
    Bytes answer = c.answer;
    // Only the oversized case has speed step 1. Its 256 speeds by 2 pressures are 512 cells a
    // bank, and both banks are supplied in full, so the refusal cannot be put down to missing
    // cells.
    if (answer.size() == 6 && answer[2] == 1) answer.resize(6 + 2 * 512, 128);
    EXPECT_EQ(model_->DecodeObdCorrectionMap(answer), 0) << c.name;
    // 240 values and a highest speed of 0 are the state before any map; the cases share one model,
    // so a trace left by one would also fail those after it.
    EXPECT_EQ(Scalar(750).GetValueCount(), 240u) << c.name;
    EXPECT_DOUBLE_EQ(Value(741), 0) << c.name;
  }
}

// The identity request on the model's main queue, answered by a scripted
// channel.
class Gen4IdentityTest : public Gen4Test {
 protected:
  Gen4IdentityTest() {
    // The queue is emptied before the channel is attached; otherwise Answer would serve a leftover
    // set-up request instead of the identity request.
    Settle();  // what the model's set-up queued
    model_->GetMainQueue()->SetChannel(&channel_);
  }
  // The channel is destroyed before the base class's model, so the queue must let go of it first.
  ~Gen4IdentityTest() override { model_->GetMainQueue()->SetChannel(nullptr); }
  // Plays one attempt: the first Process puts the request on the channel, the second takes in the
  // outcome. An empty answer stands for a failed exchange.
  void Answer(const Bytes& answer) {
    model_->GetMainQueue()->Process();
    ASSERT_TRUE(channel_.busy);
    if (answer.empty()) {
      channel_.Fail();
    } else {
      channel_.Answer(answer);
    }
    model_->GetMainQueue()->Process();
  }
  static Bytes IdentityAnswer(const Bytes& data) {
    // The third byte is the length of the whole answer: six bytes of header, the data and the
    // checksum, so 10 for three data bytes.
    Bytes answer = {0xF0, 0x00, static_cast<std::uint8_t>(7 + data.size()), 0x52, 0x00, 0xFD};
    answer.insert(answer.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : answer) sum += b;
    // The checksum is the low byte of the sum of all bytes before it: for the data 2, 5, 1 the sum
    // is 593, which leaves 81.
    answer.push_back(static_cast<std::uint8_t>(sum));
    return answer;
  }
  testing_support::ScriptedChannel channel_;
};

TEST_F(Gen4IdentityTest, IdentityAnswerGivesTheAdapterVersion) {
  model_->GetAdapterPacket(AdapterPacket::kIdentity)->Send();
  Answer(IdentityAnswer({2, 5, 1}));
  EXPECT_DOUBLE_EQ(Value(2110), 2);
  EXPECT_DOUBLE_EQ(Value(2111), 5);
  EXPECT_DOUBLE_EQ(Value(2112), 1);

  // Three failed attempts clear it.
  model_->GetAdapterPacket(AdapterPacket::kIdentity)->Send();
  // One Send covers all three attempts, as the queue repeats a failed request by itself.
  for (int attempt = 0; attempt < 3; ++attempt) Answer({});
  EXPECT_DOUBLE_EQ(Value(2110), 0);
  EXPECT_DOUBLE_EQ(Value(2111), 0);
  EXPECT_DOUBLE_EQ(Value(2112), 0);
}

}  // namespace
