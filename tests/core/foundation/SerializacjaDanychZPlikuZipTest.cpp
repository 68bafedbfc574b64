/*
 * Exercises a stream whose SaveToFile and LoadFromFile address entries inside a zip archive, while
 * typed reads and writes work on content held in memory. OpenZip picks the archive and the
 * password and must come before a save or load can succeed. The tests cover round trips with and
 * without a password, replacement of an entry, and failures, which are reported as false.
 */
#include "core/foundation/SerializacjaDanychZPlikuZip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace {

struct PasswordCase {
  const char* name;
  std::string password;
};

// Archive() only builds a path; the archive itself comes into being with the first successful
// save.
class ZipStreamTest : public ::testing::Test {
 protected:
  std::string Archive() const { return dir.File("pakiet.fpg"); }
  testing_support::TempDir dir;
};

// The base fixture already derives from Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ZipRoundTripTest : public ZipStreamTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(ZipRoundTripTest, ReadsBackWhatItWrites) {
  TSerializacjaDanychZPlikuZip out;
  out.OpenZip(Archive(), GetParam().password);
  EXPECT_EQ(out.GetZipFileName(), Archive());
  out.WriteString("naglowek");
  out.WriteInt(-2);
  out.WriteShortString("9.0", 8);
  ASSERT_TRUE(out.SaveToFile("firmware.bin"));
  EXPECT_EQ(out.GetPosition(), out.GetSize());
  // Clears the memory only: the saved entry stays in the archive, and the next save adds a second
  // one.
  out.Clear();
  out.WriteByte(7);
  ASSERT_TRUE(out.SaveToFile("second.bin"));

  TSerializacjaDanychZPlikuZip in;
  in.OpenZip(Archive(), GetParam().password);
  EXPECT_EQ(in.GetEntryNames(), (std::vector<std::string>{"firmware.bin", "second.bin"}));
  // Leftover content that a successful load must replace.
  in.WriteInt(99);
  ASSERT_TRUE(in.LoadFromFile("firmware.bin"));
  EXPECT_EQ(in.GetPosition(), 0);
  EXPECT_EQ(in.ReadString(), "naglowek");
  EXPECT_EQ(in.ReadInt(), -2);
  EXPECT_EQ(in.ReadShortString(8), "9.0");
  EXPECT_EQ(in.GetRemaining(), 0u);
  ASSERT_TRUE(in.LoadFromFile("second.bin"));
  EXPECT_EQ(in.GetSize(), 1);
}

INSTANTIATE_TEST_SUITE_P(Passwords, ZipRoundTripTest,
                         ::testing::Values(PasswordCase{"Plain", ""}, PasswordCase{"Encrypted", "haslo123"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZipStreamTest, SavingAnEntryAgainReplacesIt) {
  TSerializacjaDanychZPlikuZip s;
  s.OpenZip(Archive(), "");
  s.WriteInt(1);
  ASSERT_TRUE(s.SaveToFile("a"));
  s.Clear();
  s.WriteInt(2);
  ASSERT_TRUE(s.SaveToFile("a"));
  // The load also rewinds: the last write left the position at 4, where ReadInt would find
  // nothing.
  ASSERT_TRUE(s.LoadFromFile("a"));
  EXPECT_EQ(s.ReadInt(), 2);
  EXPECT_EQ(s.GetEntryNames().size(), 1u);
}

// The archive, when present, holds "dane" under the password "sekret"; each row departs from that
// in one respect.
struct FailureCase {
  const char* name;
  std::string open_password;
  std::string entry;
  bool archive_exists;
};

class ZipLoadFailureTest : public ZipStreamTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZipLoadFailureTest, ReturnsFalseAndKeepsTheContent) {
  if (GetParam().archive_exists) {
    TSerializacjaDanychZPlikuZip writer;
    writer.OpenZip(Archive(), "sekret");
    writer.WriteInt(5);
    ASSERT_TRUE(writer.SaveToFile("dane"));
  }
  TSerializacjaDanychZPlikuZip s;
  s.OpenZip(Archive(), GetParam().open_password);
  // A marker byte: finding it alone afterwards shows that the failed load neither emptied nor
  // extended the stream.
  s.WriteByte(0x42);
  EXPECT_FALSE(s.LoadFromFile(GetParam().entry));
  EXPECT_EQ(s.GetSize(), 1);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadByte(), 0x42);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipLoadFailureTest,
                         ::testing::Values(FailureCase{"WrongPassword", "zle", "dane", true},
                                           FailureCase{"NoPassword", "", "dane", true},
                                           FailureCase{"MissingEntry", "sekret", "brak", true},
                                           FailureCase{"MissingArchive", "sekret", "dane", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZipStreamTest, WithoutAnArchiveNothingLoadsOrSaves) {
  TSerializacjaDanychZPlikuZip s;
  EXPECT_EQ(s.GetZipFileName(), "");
  EXPECT_TRUE(s.GetEntryNames().empty());
  EXPECT_FALSE(s.LoadFromFile("x"));
  s.WriteInt(1);
  EXPECT_FALSE(s.SaveToFile("x"));
}

TEST_F(ZipStreamTest, FailedSavesReportFalse) {
  TSerializacjaDanychZPlikuZip s;
  s.WriteInt(1);
  // Opening a path in a missing folder raises no error here; the failure surfaces at the save.
  s.OpenZip(dir.File("no-such-folder/a.zip"), "");
  EXPECT_FALSE(s.SaveToFile("x"));

  s.OpenZip(Archive(), "");
  // Succeeds while the archive is writable, so the next refusal can be put down to the changed
  // mode.
  ASSERT_TRUE(s.SaveToFile("x"));
  ASSERT_EQ(::chmod(Archive().c_str(), 0444), 0);
  EXPECT_FALSE(s.SaveToFile("y"));
  ASSERT_EQ(::chmod(Archive().c_str(), 0644), 0);

  // A file that is not an archive is never overwritten.
  { std::ofstream(dir.File("text.zip")) << "not an archive"; }
  s.OpenZip(dir.File("text.zip"), "");
  EXPECT_FALSE(s.SaveToFile("x"));
}

TEST_F(ZipStreamTest, EncryptionStaysOnAfterAnEmptyPassword) {
  TSerializacjaDanychZPlikuZip s;
  s.OpenZip(Archive(), "sekret");
  // The empty password replaces the earlier one but does not switch encryption off for this
  // object.
  s.OpenZip(Archive(), "");
  s.WriteInt(1);
  // Encryption without a password is refused rather than writing in the clear.
  EXPECT_FALSE(s.SaveToFile("x"));
  s.OpenZip(Archive(), "sekret");
  ASSERT_TRUE(s.SaveToFile("x"));
  // A new object that never had a password cannot load the entry, which shows it was stored
  // encrypted.
  TSerializacjaDanychZPlikuZip plain;
  plain.OpenZip(Archive(), "");
  EXPECT_FALSE(plain.LoadFromFile("x"));
}

}  // namespace
