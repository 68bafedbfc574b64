// The memory image and the live frame as the generation-2 model places them:
// spot tables of image and frame bytes and the values they give, the length
// rules, the bytes that are never read, and a local edit that an answer
// crossing it must not overwrite.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <utility>
#include <vector>

#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen2/LiveFrame.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen2/ModelTestSupport.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

using vexo::gen2::Packet;
using vexo2_test::Bytes;

using Pokes = std::vector<std::pair<std::size_t, std::uint8_t>>;

// One table row: the bytes to set in an otherwise zero image or frame, and the value expected from
// one element of one parameter.
struct Spot {
  const char* what;
  Pokes bytes;
  int number;
  unsigned index;
  double value;
};

// GoogleTest finds this overload through the type's namespace and prints the description on
// failure instead of the raw bytes of the struct.
void PrintTo(const Spot& spot, std::ostream* os) {
  *os << spot.what;
}

// Makes a zeroed buffer with the given bytes set. `at` throws for an offset outside the buffer, so
// a wrong offset in a table cannot write past its end.
Bytes With(std::size_t size, const Pokes& pokes) {
  Bytes bytes(size, 0);
  for (const auto& [offset, value] : pokes) bytes.at(offset) = value;
  return bytes;
}

// Does not derive from `::testing::Test`, so it can be combined with both `Test` and
// `TestWithParam`; a second `Test` base would make the test classes ambiguous.
class Vexo2DecodeFixture {
 protected:
  // Reads the decoded value, so a test has to run `DecodePass` after placing bytes. A missing
  // parameter is reported with its number and gives -1.
  double Value(int number, unsigned index = 0) {
    auto param = model_.GetParamAs<TAVirtualVexoScalarParam>(number);
    EXPECT_NE(param, nullptr) << number;
    return param ? param->GetValue(index) : -1.0;
  }
  // Reads the stored image rather than the value, so it needs no decode pass. It does not check
  // for null: the number must belong to a hard parameter.
  Bytes RawBytes(int number) {
    auto param = model_.GetParamAs<TVirtualVexoHardParameter>(number);
    Bytes bytes;
    for (int i = 0; i < param->GetByteCount(); ++i) bytes.push_back(param->GetByteToSend(static_cast<unsigned>(i)));
    return bytes;
  }
  // Returns one element per bit, with the lowest bit first.
  Bytes RawBits(int number) {
    auto param = model_.GetParamAs<TVirtualVexoHardParameter>(number);
    Bytes bits;
    for (int i = 0; i < param->GetBitCount(); ++i) bits.push_back(param->GetBitToSend(static_cast<unsigned>(i)));
    return bits;
  }
  // The decode pass that turns placed raw images into values.
  void DecodePass() { model_.InitializeParams(); }

  // Has no port, so the tests hand bytes straight to the decoders or packets.
  TVexo_v2 model_{boost::shared_ptr<TAVirtualVexoCommPort>(), ""};
};

class ImageSpotTest : public Vexo2DecodeFixture, public ::testing::TestWithParam<Spot> {};

// Placing and decoding are separate steps: the image only fills the raw bytes, and the pass then
// computes the values. The tolerance absorbs rounding in scaled values such as 25.184.
TEST_P(ImageSpotTest, ImageBytesGiveTheValue) {
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, GetParam().bytes)));
  DecodePass();
  EXPECT_NEAR(Value(GetParam().number, GetParam().index), GetParam().value, 1e-9);
}

// Byte order and scaling differ from row to row. The build year 07 DC has its high byte first
// (0x07DC = 2012), while the test year DC 07 has its low byte first. The petrol counter 0x0E10 is
// 3600 half seconds, or 30 minutes. The gas threshold joins two distant bytes: 18 * 100 + 50 =
// 1850. The switch delay 0x012C = 300 is halved to 150. The lowest gas temperature is signed, so
// 0xE2 = 226 - 256 = -30, while the temperature anchor is offset by 128, so 188 gives 60.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageSpotTest,
    ::testing::Values(
        Spot{"firmware major", {{0, 2}}, 41, 0, 2}, Spot{"firmware minor", {{1, 7}}, 42, 0, 7},
        Spot{"firmware build year, high byte first", {{4, 0x07}, {5, 0xDC}}, 35, 0, 2012},
        Spot{"bootloader build year", {{16, 0x07}, {17, 0xDB}}, 50, 0, 2011},
        Spot{"bootloader cylinder variant", {{24, 6}}, 48, 0, 6}, Spot{"last serial byte", {{41, 0xBC}}, 13, 15, 0xBC},
        Spot{"petrol counter, little-endian half seconds", {{42, 0x10}, {43, 0x0E}}, 600, 2, 30},
        Spot{"service counter", {{58, 0x3C}}, 604, 1, 30},
        Spot{"first test year", {{62, 0xDC}, {63, 0x07}, {64, 5}}, 610, 0, 2012},
        Spot{"first test month", {{62, 0xDC}, {63, 0x07}, {64, 5}}, 610, 1, 5},
        Spot{"last modification PC byte", {{182, 0x77}}, 624, 9, 0x77},
        Spot{"information area damaged", {{183, 0x02}}, 631, 0, 1},
        Spot{"service reminder off beside it", {{183, 0x02}}, 630, 0, 0},
        Spot{"service reminder", {{183, 0x01}}, 630, 0, 1}, Spot{"brand code", {{184, 3}}, 640, 0, 3},
        Spot{"start connection code", {{297, 0x5A}}, 21, 0, 0x5A},
        Spot{"resets since the last connection", {{298, 4}}, 15, 0, 4},
        Spot{"error list: two errors", {{299, 3}, {300, 7}, {301, 0xFF}}, 80, 0, 3},
        Spot{"cylinders per coil", {{339, 6}}, 101, 0, 8},
        Spot{"gas threshold, hundreds early, units late", {{341, 18}, {1016, 50}}, 103, 0, 1850},
        Spot{"highest gas speed", {{342, 60}, {1017, 5}}, 104, 0, 6005},
        Spot{"lowest gas speed", {{642, 15}, {1018, 1}}, 117, 0, 1501},
        Spot{"switch delay, low byte early, high late", {{360, 0x2C}, {633, 0x01}}, 109, 0, 150},
        Spot{"gas-level sensor from two bits", {{347, 0xFF}}, 160, 0, 3},
        Spot{"petrol injectors by plus", {{352, 0x80}}, 177, 0, 1},
        Spot{"injector current limit", {{352, 0x01}}, 222, 0, 1}, Spot{"working pressure", {{354, 100}}, 106, 0, 1.0},
        Spot{"multiplier map last point", {{629, 150}}, 405, 255, 1.5},
        Spot{"Renix injectors", {{630, 0x04}}, 170, 0, 1}, Spot{"CNG", {{630, 0x02}}, 221, 0, 1},
        Spot{"upper bits of the switch byte", {{630, 0xF0}}, 220, 0, 0},
        Spot{"injector 1 correction", {{634, 160}}, 300, 0, 25.184},
        Spot{"lowest gas temperature", {{643, 0xE2}}, 118, 0, -30},
        Spot{"rpm correction map", {{647, 128}}, 1210, 0, 0.045},
        Spot{"temperature anchors", {{1015, 188}}, 1215, 4, 60}, Spot{"heating time", {{1020, 15}}, 226, 0, 1.5}));

class LiveSpotTest : public Vexo2DecodeFixture, public ::testing::TestWithParam<Spot> {};

TEST_P(LiveSpotTest, FrameBytesGiveTheValue) {
  model_.DecodeLiveFrame(With(vexo::gen2::kLiveFrameBytes, GetParam().bytes));
  DecodePass();
  EXPECT_NEAR(Value(GetParam().number, GetParam().index), GetParam().value, 1e-9);
}

// The same two bytes scale differently by field: 0x012C = 300 is 30.0 as a petrol time and 3.0 as
// a gas pressure. Error flags are inverted, a clear bit meaning a raised error: 0x80 in byte 46
// clears 1507 and leaves 1506 raised. For the same reason 0xF0 in byte 47 still gives 1 for 1511,
// because its lower bits are clear.
INSTANTIATE_TEST_SUITE_P(
    Table, LiveSpotTest,
    ::testing::Values(
        Spot{"connection code", {{0, 0x5A}}, 20, 0, 0x5A}, Spot{"engine running", {{1, 0x04}}, 1301, 0, 1},
        Spot{"controller error", {{2, 0x20}}, 1311, 0, 1}, Spot{"automatic mode", {{2, 0x02}}, 1312, 0, 1},
        Spot{"heater working", {{3, 0x01}}, 225, 0, 1}, Spot{"injector 8 active", {{4, 0x80}}, 1068, 0, 1},
        Spot{"injector 1 not active", {{4, 0x80}}, 1061, 0, 0},
        Spot{"petrol time 1, low byte first", {{6, 0x2C}, {7, 0x01}}, 1001, 0, 30.0},
        Spot{"gas time 8", {{36, 0x2C}, {37, 0x01}}, 1028, 0, 30.0},
        Spot{"engine speed, hundreds first", {{38, 8}, {39, 50}}, 1030, 0, 850},
        Spot{"gas pressure, high byte first", {{40, 0x01}, {41, 0x2C}}, 1050, 0, 3.0},
        Spot{"manifold pressure", {{42, 0x00}, {43, 35}}, 1051, 0, 0.35},
        Spot{"reducer temperature", {{44, 0xF6}}, 1110, 0, -10},
        Spot{"error flag clear when its bit is set", {{46, 0x80}}, 1507, 0, 0},
        Spot{"error flag raised when its bit is clear", {{46, 0x80}}, 1506, 0, 1},
        Spot{"upper bits of byte 47 are not read", {{47, 0xF0}}, 1511, 0, 1},
        Spot{"injector 1 error clear", {{48, 0x01}}, 1521, 0, 0}, Spot{"supply voltage", {{50, 212}}, 1080, 0, 13.78},
        Spot{"lambda 2", {{54, 23}}, 1041, 0, 0.4508}, Spot{"current multiplier", {{55, 100}}, 1070, 0, 1.0},
        Spot{"gas map can be approximated", {{67, 0x02}}, 1203, 0, 1},
        Spot{"petrol map cannot", {{67, 0x02}}, 1201, 0, 0}));

class Vexo2DecodeTest : public Vexo2DecodeFixture, public ::testing::Test {};

// Tests the lower length limit from both sides. The short image is refused as a whole, so even
// parameters whose bytes it does contain stay 0; one more byte makes the same data acceptable.
TEST_F(Vexo2DecodeTest, ImageOfOneByteLessChangesNothing) {
  Bytes image(vexo::gen2::kImageBytes - 1, 0x11);
  EXPECT_FALSE(model_.DecodeMemoryImage(image));
  DecodePass();
  EXPECT_DOUBLE_EQ(Value(41), 0);
  EXPECT_EQ(RawBytes(13), Bytes(16, 0));
  image.push_back(0x11);
  EXPECT_TRUE(model_.DecodeMemoryImage(image));
  DecodePass();
  EXPECT_DOUBLE_EQ(Value(41), 0x11);
}

TEST_F(Vexo2DecodeTest, LongerImageIsPlacedUpToItsGenerationTwoPart) {
  Bytes image = With(1346, {{1020, 15}});
  // Offset 1020 is the last one of the generation-2 image. The filler behind it would show up if
  // the decoder read further or measured offsets from the end.
  for (std::size_t i = 1021; i < image.size(); ++i) image[i] = 0x99;
  EXPECT_TRUE(model_.DecodeMemoryImage(image));
  DecodePass();
  EXPECT_DOUBLE_EQ(Value(226), 1.5);
  EXPECT_EQ(model_.GetImageBlockOffsets().settings, 339);
}

// Compares the raw content of all hard parameters before and after changing bytes that belong to
// none of them: offsets 185 to 296 and the upper half of byte 630.
TEST_F(Vexo2DecodeTest, BytesTheImageDoesNotCarryChangeNoParameter) {
  model_.InitializeParams();
  Bytes before;
  auto snapshot = [&] {
    Bytes all;
    // Numbers without a hard parameter are skipped. Bytes and bits are both collected, so a stray
    // change shows up in either kind of storage.
    for (int number = 1; number < 10000; ++number) {
      auto param = model_.GetParamAs<TVirtualVexoHardParameter>(number);
      if (!param) continue;
      for (int i = 0; i < param->GetByteCount(); ++i) all.push_back(param->GetByteToSend(static_cast<unsigned>(i)));
      for (int i = 0; i < param->GetBitCount(); ++i) all.push_back(param->GetBitToSend(static_cast<unsigned>(i)));
    }
    return all;
  };
  // The baseline comes after a zero image, so the two snapshots differ only by the bytes changed
  // below and not by the first placing of an image.
  ASSERT_TRUE(model_.DecodeMemoryImage(Bytes(vexo::gen2::kImageBytes, 0)));
  before = snapshot();
  Bytes image(vexo::gen2::kImageBytes, 0);
  for (std::size_t i = 185; i <= 296; ++i) image[i] = 0xA5;
  image[630] = 0xF0;
  ASSERT_TRUE(model_.DecodeMemoryImage(image));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Vexo2DecodeTest, GasLevelSensorKeepsOnlyItsTwoBits) {
  auto sensor = model_.GetParamAs<TVirtualVexoHardParameter>(160);
  // Sets all eight bits first. Without this, upper bits that the decoder failed to clear would be
  // 0 anyway and the test would prove nothing.
  for (unsigned bit = 0; bit < 8; ++bit) sensor->PutReceivedBitValue(bit, 1);
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, {{347, 0xFF}})));
  EXPECT_EQ(RawBits(160), (Bytes{1, 1, 0, 0, 0, 0, 0, 0}));
  // 0xFE has bit 0 clear and bit 1 set, which shows that the two bits are taken separately and
  // that a later image can clear one.
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, {{347, 0xFE}})));
  EXPECT_EQ(RawBits(160), (Bytes{0, 1, 0, 0, 0, 0, 0, 0}));
}

// The second image carries 0x07DD = 2013 and month 4, yet parameter 613 keeps 2012 and 3 from the
// first.
TEST_F(Vexo2DecodeTest, LastConnectionRecordTakesOnlyItsFirstImage) {
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, {{95, 0xDC}, {96, 0x07}, {97, 3}})));
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, {{95, 0xDD}, {96, 0x07}, {97, 4}})));
  DecodePass();
  EXPECT_DOUBLE_EQ(Value(613, 0), 2012);
  EXPECT_DOUBLE_EQ(Value(613, 1), 3);
  // The other records follow every image.
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, {{84, 0xDD}, {85, 0x07}})));
  DecodePass();
  EXPECT_DOUBLE_EQ(Value(612, 0), 2013);
}

// The edit of 1.0 is stored as raw byte 100, while the image brings 50, or 0.5. Taking the image
// at once would undo the edit while its write is still waiting.
TEST_F(Vexo2DecodeTest, UnsentLocalEditIsNotOverwrittenByAnImageThatCrossedIt) {
  TAVirtualVexoScalarParam* minimum = nullptr;
  ASSERT_TRUE(model_.GetScalarParam(107, minimum));
  minimum->SetFirstValue(1.0);  // queued, not yet sent
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, {{358, 50}})));
  DecodePass();
  EXPECT_DOUBLE_EQ(minimum->GetFirstValue(), 1.0);
  EXPECT_EQ(RawBytes(107), Bytes{100});
  // Once the write is over (here refused: nothing has allowed settings
  // writes, so the edit rolls back), the next image is taken.
  model_.Process();
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, {{358, 50}})));
  DecodePass();
  EXPECT_DOUBLE_EQ(minimum->GetFirstValue(), 0.5);
}

// A short frame is dropped whole, although its first byte would already give the connection code.
// A frame with 12 additional bytes is accepted.
TEST_F(Vexo2DecodeTest, LiveFrameOfOneByteLessIsDropped) {
  model_.DecodeLiveFrame(Bytes(vexo::gen2::kLiveFrameBytes - 1, 0x5A));
  DecodePass();
  EXPECT_DOUBLE_EQ(Value(20), 0);
  model_.DecodeLiveFrame(With(vexo::gen2::kLiveFrameBytes + 12, {{0, 0x5A}, {70, 0x33}}));
  DecodePass();
  EXPECT_DOUBLE_EQ(Value(20), 0x5A);
}

// Both updates are six bytes long and start with byte 56. The first goes on with bytes 57 to 61
// and the second with 62 to 66, so 0x10 appears in both results. Marking the ends of each range
// catches an offset that is wrong by one.
TEST_F(Vexo2DecodeTest, MapUpdatesShareTheirFirstByte) {
  Bytes frame = With(vexo::gen2::kLiveFrameBytes, {{56, 0x10}, {57, 1}, {61, 5}, {62, 6}, {66, 10}});
  model_.DecodeLiveFrame(frame);
  EXPECT_EQ(RawBytes(1200), (Bytes{0x10, 1, 0, 0, 0, 5}));
  EXPECT_EQ(RawBytes(1202), (Bytes{0x10, 6, 0, 0, 0, 10}));
}

// Bytes 5 and 49 and the upper half of byte 47 are filled. The four flags are inverted, so they
// read 1 as long as the lower bits they come from stay clear.
TEST_F(Vexo2DecodeTest, UnreadLiveFrameBytesChangeNothing) {
  model_.DecodeLiveFrame(Bytes(vexo::gen2::kLiveFrameBytes, 0));
  Bytes frame(vexo::gen2::kLiveFrameBytes, 0);
  frame[5] = 0xFF;
  frame[49] = 0xFF;
  frame[47] = 0xF0;
  model_.DecodeLiveFrame(frame);
  DecodePass();
  for (int flag : {1508, 1509, 1510, 1511}) EXPECT_DOUBLE_EQ(Value(flag), 1) << flag;
}

TEST_F(Vexo2DecodeTest, BootloaderRecordOfFifteenBytes) {
  auto answer = [](const Bytes& data) {
    // The high length byte is fixed at 0, so this helper suits only data of up to 250 bytes. The
    // 15-byte record gives a length of 20.
    Bytes frame{0xF0, 0x00, static_cast<std::uint8_t>(data.size() + 5), 0x08};
    frame.reserve(data.size() + 5);
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(TVXTransmissionCombinedPacket_v2::Checksum(frame));
    return frame;
  };
  Bytes record = {1, 2, 2, 11, 0x07, 0xDB, 8, 0, 0, 2, 0, 5, 4, 2, 0x99};
  TVXTransmissionCombinedPacket_v2* packet = model_.GetPacket(Packet::kBootloaderInfo);
  // The short answer comes first, to show that it does not keep the packet from accepting the
  // correct one after it.
  packet->SetAnswer(answer(Bytes(record.begin(), record.end() - 1)));  // 14 bytes
  packet->SetAnswer(answer(record));
  DecodePass();
  EXPECT_DOUBLE_EQ(Value(56), 1);
  EXPECT_DOUBLE_EQ(Value(50), 2011);
  EXPECT_DOUBLE_EQ(Value(47), 5);
  EXPECT_DOUBLE_EQ(Value(58), 2);

  // A fresh model is needed because the first already holds the record's values. Here 16 and 14
  // bytes are both refused, so parameter 56 stays 0 instead of becoming 1.
  TVexo_v2 other(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  Bytes longer = record;
  longer.push_back(0);
  other.GetPacket(Packet::kBootloaderInfo)->SetAnswer(answer(longer));
  other.GetPacket(Packet::kBootloaderInfo)->SetAnswer(answer(Bytes(record.begin(), record.end() - 1)));
  other.InitializeParams();
  TAVirtualVexoScalarParam* major = nullptr;
  ASSERT_TRUE(other.GetScalarParam(56, major));
  EXPECT_DOUBLE_EQ(major->GetFirstValue(), 0);
}

// The ordinary image sets the reset count to 3. The second arrives through the packet that keeps
// resets: its 7 goes to `GetKeptResetCount` and parameter 15 stays 3, while the rest of the image
// is placed as usual, as the 2 in parameter 41 shows.
TEST_F(Vexo2DecodeTest, ImageReadDuringAConnectionKeepsTheResetCount) {
  ASSERT_TRUE(model_.DecodeMemoryImage(With(vexo::gen2::kImageBytes, {{298, 3}})));
  DecodePass();
  // The length 0x0402 is 1026: the 1021 image bytes plus the 5 bytes of framing.
  Bytes frame{0xF0, 0x04, 0x02, 0x0C};
  const Bytes image = With(vexo::gen2::kImageBytes, {{298, 7}, {0, 2}});
  frame.insert(frame.end(), image.begin(), image.end());
  frame.push_back(TVXTransmissionCombinedPacket_v2::Checksum(frame));
  model_.GetPacket(Packet::kMemoryImageKeepResets)->SetAnswer(frame);
  DecodePass();
  EXPECT_EQ(model_.GetKeptResetCount(), 7);
  EXPECT_DOUBLE_EQ(Value(15), 3);
  EXPECT_DOUBLE_EQ(Value(41), 2);
}

}  // namespace
