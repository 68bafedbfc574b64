// The generation-7 live frame of 80 bytes: every byte and bit into its
// parameter, the live data of both 3-D maps, the OBD block with the direct
// and the inverse correction rule, and a frame too short to be one. Expected
// values are worked out by hand from the frame's documented layout.
#include <gtest/gtest.h>

#include "core/vexo/gen7/Gen7Fixture.h"

namespace {

using gen7_test::Bytes;

class Gen7LiveFrameTest : public gen7_test::Gen7Test {
 protected:
  // An engine idling on gas with the OBD link up.
  static Bytes Frame() {
    Bytes frame(80, 0);
    frame[0] = 0x2A;
    frame[1] = 0x05;
    frame[2] = 0x2B;
    frame[3] = 0x51;
    frame[4] = 0x81;
    frame[6] = 0x2D;
    frame[7] = 0x01;
    frame[22] = 0x10;
    frame[36] = 0x05;
    frame[38] = 8;
    frame[39] = 50;
    frame[40] = 0x01;
    frame[41] = 0x2C;
    frame[43] = 0x23;
    frame[44] = 45;
    frame[45] = 25;
    frame[46] = 0xFE;
    frame[47] = 0x0E;
    frame[48] = 0x7F;
    frame[49] = 0xFF;  // not read
    frame[50] = 212;
    frame[51] = 125;
    frame[52] = 2;
    frame[53] = 23;
    frame[54] = 24;
    frame[55] = 100;
    frame[66] = 55;
    frame[67] = 0xDB;
    frame[68] = 0x85;
    frame[69] = 0x90;
    frame[70] = 0xA0;
    frame[71] = 0x70;
    frame[72] = 0x80;
    frame[73] = 0x10;
    frame[74] = 0x27;
    frame[75] = 0x81;
    frame[76] = 0x82;
    frame[77] = 0x83;
    frame[78] = 0x84;
    frame[79] = 0x85;
    return frame;
  }
};

TEST_F(Gen7LiveFrameTest, EveryByteGoesToItsParameter) {
  model_->DecodeLiveFrame(Frame());
  // Raw images, byte by byte and bit by bit.
  const struct {
    int number;
    unsigned position;
    std::uint8_t raw;
  } bytes[] = {
      {20, 0, 0x2A},  {1001, 0, 0x2D}, {1001, 1, 0x01}, {1021, 0, 0x10}, {1028, 0, 0x05}, {1030, 1, 8},
      {1030, 0, 50},  {1050, 1, 0x01}, {1050, 0, 0x2C}, {1051, 1, 0x00}, {1051, 0, 0x23}, {1110, 0, 45},
      {1111, 0, 25},  {1080, 0, 212},  {1090, 0, 125},  {1100, 0, 2},    {1040, 0, 23},   {1041, 0, 24},
      {1070, 0, 100}, {719, 0, 55},    {653, 0, 0x90},  {654, 0, 0xA0},  {660, 0, 0x70},  {661, 0, 0x80},
      {655, 0, 0x10}, {655, 1, 0x27},  {800, 0, 0x81},  {801, 0, 0x82},  {803, 0, 0x83},  {804, 0, 0x84},
      {806, 0, 0x85}, {665, 0, 180},   {666, 0, 112},
  };
  for (const auto& b : bytes) EXPECT_EQ(Byte(b.number, b.position), b.raw) << b.number << "[" << b.position << "]";
  const struct {
    int number;
    unsigned position;
    std::uint8_t bit;
  } bits[] = {
      {1301, 0, 1}, {1300, 0, 1}, {1311, 0, 1}, {1512, 0, 1}, {1312, 0, 1}, {1310, 0, 1}, {225, 0, 1},
      {1340, 0, 1}, {811, 0, 1},  {1068, 0, 1}, {1067, 0, 0}, {1062, 0, 0}, {1061, 0, 1}, {1507, 0, 1},
      {1501, 0, 1}, {1500, 0, 0}, {1511, 0, 1}, {1509, 0, 1}, {1508, 0, 0}, {1528, 0, 0}, {1527, 0, 1},
      {1521, 0, 1}, {687, 0, 1},  {686, 0, 1},  {684, 0, 0},  {683, 0, 1},  {682, 0, 1},  {681, 0, 1},
      {680, 0, 1},  {650, 0, 1},  {651, 0, 1},  {651, 1, 0},  {651, 2, 1},  {651, 6, 0},
  };
  for (const auto& b : bits) EXPECT_EQ(Bit(b.number, b.position), b.bit) << b.number << "[" << b.position << "]";

  // Some values through their kinds: 301 x 0.1 ms, 850 rpm, 300 x 0.01 bar,
  // 10000 x 0.25 rpm, 5 trouble codes, the NDR4 trim 133 x 0.7812 - 99.9936.
  const struct {
    int number;
    double value;
  } values[] = {{1001, 30.1}, {1030, 850}, {1050, 3.0}, {655, 2500}, {651, 5}, {806, 3.906}, {1512, 1}, {1340, 1}};
  for (const auto& v : values) EXPECT_NEAR(Value(v.number), v.value, 1e-9) << v.number;
}

TEST_F(Gen7LiveFrameTest, FrameOfSeventyNineBytesChangesNothing) {
  model_->DecodeLiveFrame(Frame());
  Bytes other(79, 0x00);
  model_->DecodeLiveFrame(other);
  EXPECT_EQ(Byte(20), 0x2A);
  EXPECT_EQ(Bit(1512), 1);
  EXPECT_EQ(Byte(806), 0x85);
  EXPECT_EQ(Byte(653), 0x90);
}

// Byte 2 = 0x08: started in failure mode; the controller error, automatic
// mode and the valve clear.
TEST_F(Gen7LiveFrameTest, FailureModeBitAloneInByteTwo) {
  model_->DecodeLiveFrame(Frame());
  Bytes frame = Frame();
  frame[2] = 0x08;
  model_->DecodeLiveFrame(frame);
  EXPECT_DOUBLE_EQ(Value(1512), 1);
  EXPECT_EQ(Bit(1311), 0);
  EXPECT_EQ(Bit(1312), 0);
  EXPECT_EQ(Bit(1310), 0);
}

// Without the OBD link the OBD bytes are not read: neutral trims (raw 128,
// 0 %), no engine speed, no codes; the MIL keeps its last state.
TEST_F(Gen7LiveFrameTest, ObdBlockOnlyWhileTheLinkIsActive) {
  model_->DecodeLiveFrame(Frame());
  Bytes frame = Frame();
  frame[67] = 0x00;
  model_->DecodeLiveFrame(frame);
  for (int number : {653, 654, 660, 661, 665, 666}) {
    EXPECT_EQ(Byte(number), 0x80) << number;
    EXPECT_NEAR(Value(number), 0.0, 1e-9) << number;
  }
  EXPECT_DOUBLE_EQ(Value(655), 0);
  EXPECT_DOUBLE_EQ(Value(651), 0);
  EXPECT_EQ(Bit(650), 1);
  EXPECT_EQ(Bit(680), 0);
  // The controller's own trims still arrive.
  EXPECT_EQ(Byte(800), 0x81);
  EXPECT_EQ(Byte(806), 0x85);
}

// Direct rule: short x long / 128; inverse (1336 = 1): (256 - short) x long
// / 128; truncated; a product beyond the byte shows 255.
TEST_F(Gen7LiveFrameTest, ResultingCorrectionDirectAndInverse) {
  const struct {
    bool inverse;
    std::uint8_t short_term, long_term, result;
  } cases[] = {
      {false, 0x80, 0xA0, 0xA0}, {true, 0x80, 0xA0, 160},  {true, 0x90, 0xA0, 140},
      {false, 0x90, 0xA0, 180},  {false, 0x81, 0x81, 130}, {true, 0x7F, 0x81, 130},
      {false, 0xFF, 0xFF, 255},  {true, 0x00, 0xFF, 255},  {true, 0xFF, 0x80, 1},
  };
  for (const auto& c : cases) {
    Hard(1336).PutReceivedBitValue(0, c.inverse ? 1 : 0);
    Bytes frame = Frame();
    frame[69] = c.short_term;
    frame[70] = c.long_term;
    frame[71] = c.short_term;
    frame[72] = c.long_term;
    model_->DecodeLiveFrame(frame);
    EXPECT_EQ(Byte(665), c.result) << c.inverse << " " << int(c.short_term) << " " << int(c.long_term);
    EXPECT_EQ(Byte(666), c.result) << c.inverse << " " << int(c.short_term) << " " << int(c.long_term);
  }
}

// Byte 56: chunk index in bits 5-0 for both maps; bit 0 clear sets the
// fitting state, set the second flag, from bit 7 (gas) and bit 6 (petrol).
TEST_F(Gen7LiveFrameTest, LiveMapDataFourCellsAtATime) {
  PetrolMap();
  GasMap();
  Bytes frame = Frame();
  frame[56] = 0xC5;  // chunk 5: cells 20 to 23
  frame[57] = 11;
  frame[58] = 12;
  frame[59] = 13;
  frame[60] = 14;
  frame[61] = 21;
  frame[62] = 22;
  frame[63] = 23;
  frame[64] = 24;
  frame[65] = 0x49;  // petrol cell 0, gas cell 1, petrol cell 3
  model_->DecodeLiveFrame(frame);
  TVXPar_template3DMap& petrol = PetrolMap();
  TVXPar_template3DMap& gas = GasMap();
  EXPECT_EQ(petrol.GetLiveChunkStart(), 20);
  EXPECT_EQ(gas.GetLiveChunkStart(), 20);
  const double petrolCells[] = {1.1, 1.2, 1.3, 1.4};
  const double gasCells[] = {2.1, 2.2, 2.3, 2.4};
  const bool petrolFilled[] = {true, false, false, true};
  const bool gasFilled[] = {false, true, false, false};
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_NEAR(petrol.GetCellValue(20 + i), petrolCells[i], 1e-9) << i;
    EXPECT_NEAR(gas.GetCellValue(20 + i), gasCells[i], 1e-9) << i;
    EXPECT_EQ(petrol.IsCellFilled(20 + i), petrolFilled[i]) << i;
    EXPECT_EQ(gas.IsCellFilled(20 + i), gasFilled[i]) << i;
  }
  EXPECT_FALSE(petrol.IsCellFilled(19));
  EXPECT_TRUE(petrol.IsSecondFlagSet());
  EXPECT_TRUE(gas.IsSecondFlagSet());
  EXPECT_FALSE(petrol.IsFittingEnabled());
  EXPECT_FALSE(gas.IsFittingEnabled());

  // Chunk 4 (bit 0 clear): fitting follows the bits, the second flags stay.
  frame[56] = 0x84;
  model_->DecodeLiveFrame(frame);
  EXPECT_TRUE(GasMap().IsFittingEnabled());
  EXPECT_FALSE(PetrolMap().IsFittingEnabled());
  EXPECT_TRUE(GasMap().IsSecondFlagSet());
  EXPECT_EQ(PetrolMap().GetLiveChunkStart(), 16);
  EXPECT_NEAR(PetrolMap().GetCellValue(16), 1.1, 1e-9);

  // Chunk 57 would start at cell 228, past the map: the chunk stays, and its
  // bytes and flags land nowhere.
  frame[56] = 57;
  frame[57] = 99;
  frame[61] = 99;
  frame[65] = 0x00;
  model_->DecodeLiveFrame(frame);
  EXPECT_EQ(PetrolMap().GetLiveChunkStart(), 16);
  EXPECT_NEAR(PetrolMap().GetCellValue(16), 1.1, 1e-9);
  EXPECT_TRUE(PetrolMap().IsCellFilled(16));
  EXPECT_NEAR(GasMap().GetCellValue(16), 2.1, 1e-9);
}

}  // namespace
