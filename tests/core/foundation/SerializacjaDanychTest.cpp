/*
 * Pins down the byte layout and the failure behaviour of an in-memory stream whose reads and
 * writes share one position. A table-driven suite compares the raw bytes left by each typed write.
 * The other tests fill a stream, move the position, read back, and check the value together with
 * the place where the position ends up. The last group saves to and loads from real files in a
 * temporary directory, where the return value, the exception and the surviving content each tell a
 * different failure apart.
 */
#include "core/foundation/SerializacjaDanych.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/foundation/Exceptions.h"
#include "support/TestPaths.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The whole content of a stream, read without disturbing its position.
Bytes ContentOf(TSerializacjaDanych& s) {
  // The probe reads through the stream's own interface, so the position has to be saved first and
  // put back last; tests rely on this to check GetPosition after calling it.
  const std::int64_t keep = s.GetPosition();
  s.SetPosition(0);
  Bytes bytes(static_cast<std::size_t>(s.GetSize()));
  // data() of an empty vector may be null, so an empty stream skips the read.
  if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  s.SetPosition(static_cast<int>(keep));
  return bytes;
}

// Writes at the current position and then rewinds, so on a fresh stream the bytes become the whole
// content, ready to be read from the start.
void Put(TSerializacjaDanych& s, const Bytes& bytes) {
  s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
  s.SetPosition(0);
}

// The iterator pair keeps zero bytes, at which a conversion from a C string would stop.
std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// One row of the layout table: write runs on a fresh stream and expected is the entire content
// afterwards. The name becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
struct WriteCase {
  const char* name;
  std::function<void(TSerializacjaDanych&)> write;
  Bytes expected;
};

class StreamWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(StreamWriteTest, WritesTheFieldByteForByte) {
  TSerializacjaDanych s;
  GetParam().write(s);
  EXPECT_EQ(ContentOf(s), GetParam().expected);
  // Each row ends its writing at the end of the content, so the position must equal the size.
  EXPECT_EQ(s.GetPosition(), static_cast<std::int64_t>(GetParam().expected.size()));
}

// A long string is a four-byte length, low byte first, then the text. A short string is one length
// byte plus the text padded to the width, so "ABC" in width 8 takes 1 + 8 = 9 bytes; text longer
// than the width is kept whole. A fixed string has no length at all and is cut or zero-padded to
// its width.
INSTANTIATE_TEST_SUITE_P(
    Fields, StreamWriteTest,
    ::testing::Values(
        WriteCase{"IntMinusTwo", [](TSerializacjaDanych& s) { s.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        WriteCase{"IntLittleEndian", [](TSerializacjaDanych& s) { s.WriteInt(0x01020304); }, {4, 3, 2, 1}},
        WriteCase{"DoubleOne", [](TSerializacjaDanych& s) { s.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        WriteCase{"ByteAndChar", [](TSerializacjaDanych& s) { s.WriteByte(0xA5), s.WriteChar('Z'); }, {0xA5, 'Z'}},
        WriteCase{"EmptyLongString", [](TSerializacjaDanych& s) { s.WriteString(""); }, {0, 0, 0, 0}},
        WriteCase{"LongStringAB", [](TSerializacjaDanych& s) { s.WriteString("AB"); }, {2, 0, 0, 0, 'A', 'B'}},
        WriteCase{"ShortStringABCWidth8",
                  [](TSerializacjaDanych& s) { s.WriteShortString("ABC", 8); },
                  {3, 'A', 'B', 'C', 0, 0, 0, 0, 0}},
        WriteCase{"ShortStringLongerThanWidth",
                  [](TSerializacjaDanych& s) { s.WriteShortString("0123456789", 4); },
                  {10, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
        WriteCase{"ShortStringEmptyWidth2", [](TSerializacjaDanych& s) { s.WriteShortString("", 2); }, {0, 0, 0}},
        WriteCase{
            "FixedStringCut", [](TSerializacjaDanych& s) { s.WriteFixedString("ABCDEF", 4); }, {'A', 'B', 'C', 'D'}},
        WriteCase{"FixedStringPadded", [](TSerializacjaDanych& s) { s.WriteFixedString("AB", 4); }, {'A', 'B', 0, 0}},
        WriteCase{"FixedStringWidth0", [](TSerializacjaDanych& s) { s.WriteFixedString("AB", 0); }, {}},
        WriteCase{"WriteOverwritesAndExtends",
                  [](TSerializacjaDanych& s) {
                    s.WriteInt(0);
                    s.SetPosition(2);
                    // Starts at offset 2 of four zero bytes: it replaces bytes 2 and 3 and adds
                    // bytes 4 and 5, giving six in total.
                    s.WriteInt(-1);
                  },
                  {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        WriteCase{"WriteAfterSkipPastEndZeroFillsTheGap",
                  [](TSerializacjaDanych& s) {
                    // Skipping only moves the position; the three zero bytes appear with the next
                    // write.
                    s.Skip(3);
                    s.WriteByte(7);
                  },
                  {0, 0, 0, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamTest, NewStreamIsEmpty) {
  TSerializacjaDanych s;
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.GetRemaining(), 0u);
  EXPECT_THROW(s.ReadByte(), EReadError);
  EXPECT_THROW(s.ReadShortString(8), EReadError);
  // A fixed string is capped to what remains, so an empty stream yields an empty text where the
  // reads above throw.
  EXPECT_EQ(s.ReadFixedString(10), "");
}

TEST(StreamTest, TypedValuesReadBackWhatWasWritten) {
  TSerializacjaDanych s;
  s.WriteByte(200);
  s.WriteChar('x');
  s.WriteInt(-123456789);
  s.WriteDouble(-2.75);
  s.WriteString("tekst");
  s.WriteShortString("krotki", 10);
  s.WriteFixedString("stal", 6);
  // The bytes carry no type marks, so the reads below must repeat the order and the widths of the
  // writes.
  s.SetPosition(0);
  EXPECT_EQ(s.ReadByte(), 200);
  EXPECT_EQ(s.ReadChar(), 'x');
  EXPECT_EQ(s.ReadInt(), -123456789);
  EXPECT_EQ(s.ReadDouble(), -2.75);
  EXPECT_EQ(s.ReadString(), "tekst");
  EXPECT_EQ(s.ReadShortString(10), "krotki");
  // The explicit length 6 keeps the two padding zeros in the expected text; the bare literal would
  // end at the first zero.
  EXPECT_EQ(s.ReadFixedString(6), std::string("stal\0\0", 6));
  EXPECT_EQ(s.GetRemaining(), 0u);
}

TEST(StreamTest, ShortStringReadsItsWholeFieldWidth) {
  TSerializacjaDanych s;
  // The field spans 1 + 8 = 9 bytes although its text has three, so the marker 0x77 sits at offset
  // 9.
  Put(s, {3, 'A', 'B', 'C', 0, 0, 0, 0, 0, 0x77});
  EXPECT_EQ(s.ReadShortString(8), "ABC");
  EXPECT_EQ(s.GetPosition(), 9);
  EXPECT_EQ(s.ReadByte(), 0x77);
}

TEST(StreamTest, ShortStringLongerThanItsWidthReadsBackWhole) {
  TSerializacjaDanych s;
  // Ten characters outgrow the width of 4, so the field takes 1 + 10 = 11 bytes and the reader
  // must follow the stored length to find the marker.
  s.WriteShortString("0123456789", 4);
  s.WriteByte(0x55);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadShortString(4), "0123456789");
  EXPECT_EQ(s.GetPosition(), 11);
  EXPECT_EQ(s.ReadByte(), 0x55);
}

TEST(StreamTest, ShortStringTextOver255BytesIsCutSoTheFieldStaysReadable) {
  TSerializacjaDanych s;
  // The length byte can hold at most 255. Keeping all 300 characters would leave a length that
  // does not match the text, and the following field would be misread.
  const std::string text(300, 'q');
  s.WriteShortString(text, 8);
  s.WriteByte(0x55);
  EXPECT_EQ(s.GetSize(), 1 + 255 + 1);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadShortString(8), std::string(255, 'q'));
  EXPECT_EQ(s.ReadByte(), 0x55);
}

TEST(StreamTest, TruncatedShortStringKeepsItsStoredLengthWithZeroTail) {
  TSerializacjaDanych s;
  // The length promises five characters but two are present; the missing three come back as zeros
  // instead of an exception.
  Put(s, {5, 'A', 'B'});
  EXPECT_EQ(s.ReadShortString(8), std::string("AB\0\0\0", 5));
}

TEST(StreamTest, FixedStringKeepsItsPaddingAndCapsToWhatRemains) {
  TSerializacjaDanych s;
  Put(s, {'A', 'B', 0, 0, 'C'});
  EXPECT_EQ(s.ReadFixedString(4), std::string("AB\0\0", 4));
  EXPECT_EQ(s.ReadFixedString(10), "C");
  EXPECT_EQ(s.GetRemaining(), 0u);
}

// position_after counts the four length bytes plus the text that was consumed.
struct LongStringCase {
  std::int32_t stored_length;
  std::size_t expected_length;
  std::int64_t position_after;
};

class LongStringLengthTest : public ::testing::TestWithParam<LongStringCase> {};

TEST_P(LongStringLengthTest, LengthAbove100000ReadsEmptyAndConsumesOnlyTheLength) {
  const LongStringCase c = GetParam();
  TSerializacjaDanych s;
  s.WriteInt(c.stored_length);
  // The body is longer than any accepted length, so an empty result comes from the limit and not
  // from missing data.
  const std::string body(100001, 'z');
  s.WriteBuffer(body.data(), static_cast<int>(body.size()));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadString().size(), c.expected_length);
  EXPECT_EQ(s.GetPosition(), c.position_after);
}

// The rows sit on both sides of the limit: 100000 is read in full and ends at 4 + 100000, while
// 100001 gives an empty string and stays at 4.
INSTANTIATE_TEST_SUITE_P(Lengths, LongStringLengthTest,
                         ::testing::Values(LongStringCase{0, 0, 4}, LongStringCase{99999, 99999, 100003},
                                           LongStringCase{100000, 100000, 100004}, LongStringCase{100001, 0, 4},
                                           LongStringCase{0x7FFFFFFF, 0, 4}));

TEST(StreamTest, NegativeLongStringLengthFailsAfterTheLengthBytes) {
  TSerializacjaDanych s;
  s.WriteInt(-1);
  // Leaves four bytes after the length, so the position check can tell a stop at 4 from a read
  // that ran on.
  s.WriteInt(0);
  s.SetPosition(0);
  EXPECT_ANY_THROW(s.ReadString());
  EXPECT_EQ(s.GetPosition(), 4);
}

TEST(StreamTest, ShortReadConsumesWhatWasThereThenFails) {
  TSerializacjaDanych s;
  Put(s, {1, 2, 3});
  std::uint8_t into[8] = {};
  // The three available bytes are delivered and the position moves before the exception, so a
  // caller that catches it does not find the stream where it was.
  EXPECT_THROW(s.ReadBuffer(into, 8), EReadError);
  EXPECT_EQ(s.GetPosition(), 3);
  EXPECT_EQ(into[2], 3);
  s.SetPosition(1);
  EXPECT_THROW(s.ReadInt(), EReadError);
}

TEST(StreamTest, NegativeCountsAndPositionsNeverTouchMemory) {
  TSerializacjaDanych s;
  Put(s, {1, 2, 3});
  std::uint8_t into[4] = {};
  EXPECT_THROW(s.ReadBuffer(into, -1), EReadError);
  EXPECT_THROW(s.WriteBuffer(into, -1), EWriteError);
  // Moving to a negative position is accepted; the error only comes with the next read or write.
  s.Skip(-2);
  EXPECT_EQ(s.GetPosition(), -2);
  EXPECT_THROW(s.ReadByte(), EReadError);
  EXPECT_THROW(s.WriteByte(1), EWriteError);
  EXPECT_EQ(s.GetSize(), 3);
}

TEST(StreamTest, PositionBeyondTheEndMakesRemainingThrow) {
  TSerializacjaDanych s;
  Put(s, {1, 2});
  s.Skip(5);
  EXPECT_EQ(s.GetPosition(), 5);
  // EXPECT_THROW checks only the type, so the message needs an explicit catch.
  try {
    s.GetRemaining();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Stream position > size");
  }
  EXPECT_THROW(s.ReadFixedString(2), std::runtime_error);
  s.SetPosition(-1);  // taken as unsigned 32-bit
  EXPECT_EQ(s.GetPosition(), 0xFFFFFFFFll);
}

TEST(StreamTest, AppendCopiesTheWholeOtherStreamAndKeepsItsPosition) {
  TSerializacjaDanych target, other, empty;
  Put(target, {9, 9, 9});
  // Append writes at the target's position, not at its end: from 1 the two bytes replace the last
  // two nines.
  target.SetPosition(1);
  Put(other, {1, 2});
  other.SetPosition(1);
  target.Append(empty);
  EXPECT_EQ(ContentOf(target), (Bytes{9, 9, 9}));
  EXPECT_EQ(target.GetPosition(), 1);
  target.Append(other);
  EXPECT_EQ(ContentOf(target), (Bytes{9, 1, 2}));
  EXPECT_EQ(target.GetPosition(), 3);
  EXPECT_EQ(other.GetPosition(), 1);
  // The position is 3, the end, so the stream's own three bytes land behind themselves and double
  // it.
  target.Append(target);
  EXPECT_EQ(ContentOf(target), (Bytes{9, 1, 2, 9, 1, 2}));
}

TEST(StreamTest, ClearEmptiesTheStream) {
  TSerializacjaDanych s;
  s.WriteInt(5);
  s.Clear();
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.GetPosition(), 0);
}

class StreamFileTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
};

TEST_F(StreamFileTest, SaveWritesTheWholeContentAndLoadReadsItBack) {
  TSerializacjaDanych s;
  s.WriteString("ustawienia");
  // A position in the middle shows that saving covers the content from the start and then returns
  // to 3.
  s.SetPosition(3);
  ASSERT_TRUE(s.SaveToFile(dir.File("a.ust")));
  EXPECT_EQ(s.GetPosition(), 3);
  std::ifstream in(dir.File("a.ust"), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, Text(ContentOf(s)));

  TSerializacjaDanych back;
  // Old content that the load has to replace, not extend.
  back.WriteInt(1);
  ASSERT_TRUE(back.LoadFromFile(dir.File("a.ust")));
  EXPECT_EQ(back.GetPosition(), 0);
  EXPECT_EQ(back.ReadString(), "ustawienia");
}

TEST_F(StreamFileTest, SaveReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  TSerializacjaDanych s;
  s.WriteInt(1);
  ASSERT_TRUE(s.SaveToFile(dir.File("b.bin")));
  s.Clear();
  // One byte against the earlier four: a size of 1 after loading proves that no old tail survived.
  s.WriteByte(2);
  ASSERT_TRUE(s.SaveToFile(dir.File("b.bin")));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
  TSerializacjaDanych back;
  ASSERT_TRUE(back.LoadFromFile(dir.File("b.bin")));
  EXPECT_EQ(back.GetSize(), 1);
}

TEST_F(StreamFileTest, ReadOnlyTargetIsRefusedAndKept) {
  { std::ofstream(dir.File("ro.bin")) << "keep"; }
  ASSERT_EQ(::chmod(dir.File("ro.bin").c_str(), 0444), 0);
  TSerializacjaDanych s;
  s.WriteInt(7);
  EXPECT_FALSE(s.SaveToFile(dir.File("ro.bin")));
  std::ifstream in(dir.File("ro.bin"));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(StreamFileTest, UncreatableTargetThrows) {
  TSerializacjaDanych s;
  s.WriteInt(7);
  // A missing parent folder throws, whereas a read-only target returns false, so callers have to
  // handle both.
  EXPECT_THROW(s.SaveToFile(dir.File("missing-folder/x.bin")), std::runtime_error);
}

TEST_F(StreamFileTest, MissingFileKeepsTheContentUnreadableFileEmptiesIt) {
  TSerializacjaDanych s;
  s.WriteInt(7);
  EXPECT_FALSE(s.LoadFromFile(dir.File("nope.bin")));
  EXPECT_EQ(s.GetSize(), 4);
  // A directory exists but cannot be read as a file. This failure empties the stream, while the
  // missing file above left its four bytes alone.
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_FALSE(s.LoadFromFile(dir.File("folder")));
  EXPECT_EQ(s.GetSize(), 0);
}

}  // namespace
