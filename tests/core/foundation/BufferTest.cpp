/*
 * Checks a byte buffer that is read and written through a position owned by the caller. A
 * successful access moves the position on by the size of the value; one that does not fit throws
 * EEndOfBuffer and leaves the position as it was. The tests fill the buffer from vectors or files
 * and copy it out again to compare the bytes.
 */
#include "core/foundation/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "support/TestPaths.h"

namespace {

using Bytes = std::vector<unsigned char>;

TEST(BufferTest, ReadsAtTheCallersCursorAndStopsAtTheEnd) {
  TBuffer buffer;
  buffer.fromVector({0x34, 0x12, 0x78, 0x56});
  std::uint32_t position = 2;
  std::uint16_t value = 0;
  // The bytes 0x78 and 0x56 at positions 2 and 3 give 0x5678, low byte first.
  buffer.valueFromBuffer(position, value);
  EXPECT_EQ(value, 0x5678);
  EXPECT_EQ(position, 4u);
  try {
    buffer.valueFromBuffer(position, value);
    FAIL() << "no exception";
  } catch (const EEndOfBuffer& e) {
    EXPECT_STREQ(e.what(), "QZ VEXO exception; End of buffer exception; Zbyt malo danych w buforze!");
  }
  EXPECT_EQ(position, 4u);
}

TEST(BufferTest, WritesLittleEndianAndRefusesPastTheEnd) {
  TBuffer buffer(4);
  std::uint32_t position = 0;
  buffer.valueToBuffer(position, std::uint32_t{0x01020304});
  EXPECT_EQ(position, 4u);
  Bytes out;
  buffer.toVector(out);
  EXPECT_EQ(out, (Bytes{4, 3, 2, 1}));
  // Two bytes from position 3 would need 5 of the 4 available. The write is refused as a whole, so
  // even the last byte, which had room, keeps its value.
  position = 3;
  try {
    buffer.valueToBuffer(position, std::uint16_t{0xFFFF});
    FAIL() << "no exception";
  } catch (const EEndOfBuffer& e) {
    EXPECT_STREQ(e.what(), "QZ VEXO exception; End of buffer exception; Zbyt maly bufor!");
  }
  EXPECT_EQ(position, 3u);
  buffer.toVector(out);
  EXPECT_EQ(out, (Bytes{4, 3, 2, 1}));
}

TEST(BufferTest, PositionNearTheTopOfTheRangeDoesNotWrapPastTheCheck) {
  TBuffer buffer(8);
  // Adding 4 to this position in 32 bits wraps round to 2, which would seem to fit into 8 bytes.
  std::uint32_t position = 0xFFFFFFFEu;
  std::uint32_t value = 0;
  EXPECT_THROW(buffer.valueFromBuffer(position, value), EEndOfBuffer);
  EXPECT_THROW(buffer.valueToBuffer(position, value), EEndOfBuffer);
  TBuffer small(4);
  EXPECT_THROW(buffer.bufferFromBuffer(position, small), EEndOfBuffer);
}

TEST(BufferTest, CopiesSubBlocks) {
  Bytes sector(512);
  for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<unsigned char>(i);
  TBuffer source;
  source.fromVector(sector);
  TBuffer block(510);
  std::uint32_t position = 0;
  // The size of the target decides how much is copied, here 510 bytes.
  source.bufferFromBuffer(position, block);
  EXPECT_EQ(position, 510u);
  EXPECT_EQ(block.data()[509], 509 & 0xFF);
  // 3 + 510 = 513, one byte more than the source has.
  position = 3;
  try {
    source.bufferFromBuffer(position, block);
    FAIL() << "no exception";
  } catch (const EEndOfBuffer& e) {
    EXPECT_STREQ(e.what(), "QZ VEXO exception; End of buffer exception; Zbyt malo danych w buforze zrodlowym!");
  }
  EXPECT_EQ(position, 3u);
}

TEST(BufferTest, NewBlocksAreZero) {
  TBuffer buffer(16);
  for (std::uint32_t i = 0; i < buffer.size(); ++i) EXPECT_EQ(buffer.data()[i], 0);
  buffer.fromVector({1, 2, 3});
  buffer.reset(5);
  Bytes out;
  buffer.toVector(out);
  EXPECT_EQ(out, Bytes(5, 0));
}

TEST(BufferTest, EmptyVectorsGiveAnEmptyBuffer) {
  TBuffer buffer;
  // Starts with a byte in it, so the test notices if toVector does not replace the old content.
  Bytes out{9};
  buffer.toVector(out);
  EXPECT_TRUE(out.empty());
  buffer.fromVector({});
  EXPECT_EQ(buffer.size(), 0u);
}

TEST(BufferTest, ByteSwapReversesInPlace) {
  std::uint16_t word = 0x1234;
  EXPECT_EQ(byteSwap(word), 0x3412);
  EXPECT_EQ(word, 0x3412);
  std::uint8_t one = 0xAB;
  EXPECT_EQ(byteSwap(one), 0xAB);
  std::int32_t signedWord = 0x01020304;
  EXPECT_EQ(byteSwap(signedWord), 0x04030201);
  std::uint32_t unsignedWord = 0xA1B2C3D4u;
  EXPECT_EQ(byteSwap(unsignedWord), 0xD4C3B2A1u);
}

class BufferFileTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the file is complete before a test
  // reads it.
  void SetUp() override { std::ofstream(dir.File("three.bin"), std::ios::binary) << "abc"; }
  testing_support::TempDir dir;
};

TEST_F(BufferFileTest, SizeZeroReadsTheWholeFile) {
  TBuffer buffer;
  buffer.fromFile(dir.File("three.bin"), 0);
  Bytes out;
  buffer.toVector(out);
  EXPECT_EQ(out, (Bytes{'a', 'b', 'c'}));
}

TEST_F(BufferFileTest, BytesAfterTheEndOfAShortFileAreZero) {
  TBuffer buffer(8);
  std::uint32_t position = 0;
  // Fills the buffer with 0xFF first, so old bytes left behind the three from the file would show
  // up.
  buffer.valueToBuffer(position, std::uint64_t{~0ull});
  buffer.fromFile(dir.File("three.bin"), 6);
  Bytes out;
  buffer.toVector(out);
  EXPECT_EQ(out, (Bytes{'a', 'b', 'c', 0, 0, 0}));
}

TEST_F(BufferFileTest, MissingFileOrFolderLeavesTheBufferAsItWas) {
  TBuffer buffer;
  buffer.fromVector({7, 7});
  buffer.fromFile(dir.File("missing.bin"), 0);
  // A folder's path cannot be read as a file and counts the same as a missing one.
  buffer.fromFile(dir.path().string(), 0);
  Bytes out;
  buffer.toVector(out);
  EXPECT_EQ(out, (Bytes{7, 7}));
}

}  // namespace
