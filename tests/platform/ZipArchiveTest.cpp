/*
 * Tests ZipArchive and ZipReader on real files in a temporary folder, with libzip and a
 * hand-written archive builder as independent witnesses. Most tests write an archive, open it by
 * path and password, and then compare entries byte for byte or check the exact ZipError a failed
 * call leaves behind. ZipArchive remembers its path and password, so Open comes before reads and
 * writes, while ZipReader takes the password with each read. Later parts damage archive bytes,
 * encrypt an entry without libzip and offer entries above the size limit.
 */
#include "platform/zip/ZipArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using platform::ZipArchive;
using platform::ZipBytes;
using platform::ZipError;
using platform::ZipReader;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

ZipBytes TextBytes(const std::string& text) {
  return ZipBytes(text.begin(), text.end());
}

// The fixed seed gives the same bytes in every run, so a failure can be repeated. Each byte is the
// low eight bits of one generator output.
ZipBytes RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  ZipBytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

// The encryption method libzip reads from the archive's directory for an entry.
zip_uint16_t StoredEncryption(const std::string& path, const std::string& entry) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  // 0xFFFF stands both for an archive that does not open and for a missing entry, so a comparison
  // with either expected method fails in both cases.
  if (!archive) return 0xFFFF;
  zip_stat_t stat;
  zip_stat_init(&stat);
  const int rc = zip_stat(archive, entry.c_str(), 0, &stat);
  // Closes the archive without writing anything. The method was copied into stat before, so it can
  // still be read afterwards.
  zip_discard(archive);
  return rc == 0 ? stat.encryption_method : 0xFFFF;
}

struct Entry {
  std::string name;
  ZipBytes content;
};

// Entries whose contents cover empty, short, compressible and incompressible
// data larger than one read chunk.
std::vector<Entry> SampleEntries() {
  // The order matters: the replacement test changes image.bin by its index, 2. The explicit length
  // 4 in the last entry keeps the zero byte and the byte after it, where a plain C string would
  // end after two.
  return {{"header.txt", TextBytes("FIRMWARE PACKAGE v1")},
          {"empty.bin", {}},
          {"image.bin", RandomBytes(200 * 1024, 7)},
          {"zeros.bin", ZipBytes(150 * 1024, 0)},
          {"Podkatalog/opis.dat", TextBytes(std::string("\x01\x02\x00\xFF", 4))}};
}

class ZipArchiveFixture : public ::testing::Test {
 protected:
  std::string Path(const std::string& name = "package.fpg") const { return dir_.File(name); }

  // Writes the sample entries into a new archive with the given password.
  std::vector<Entry> MakeArchive(const std::string& path, const std::string& password) {
    ZipArchive zip;
    // Open reports false when the file does not exist yet, but it keeps the path and password,
    // which is what lets the first write below create the archive.
    EXPECT_FALSE(zip.Open(path, password));
    EXPECT_EQ(zip.LastError(), ZipError::kArchiveNotFound);
    std::vector<Entry> entries = SampleEntries();
    // Only the EXPECT macros fit here: a fatal ASSERT returns without a value, and this method has
    // to return the entries.
    for (const Entry& e : entries) EXPECT_TRUE(zip.WriteEntry(e.name, e.content)) << zip.LastErrorText();
    return entries;
  }

  // GoogleTest builds a new fixture object for each test and each parameter value, so no two of
  // them share a folder.
  testing_support::TempDir dir_;
};

// ------------------------------------------------------------ round trips

class ZipRoundTrip : public ZipArchiveFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ZipRoundTrip, WritesReadsAndListsEntriesInDirectoryOrder) {
  const std::string password = GetParam();
  const std::vector<Entry> entries = MakeArchive(Path(), password);

  // A second object does the reading, so nothing the writer kept in memory can stand in for what
  // reached the file.
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), password)) << zip.LastErrorText();
  std::vector<std::string> expected_names;
  for (const Entry& e : entries) expected_names.push_back(e.name);
  EXPECT_EQ(zip.EntryNames(), expected_names);

  for (const Entry& e : entries) {
    const std::optional<ZipBytes> content = zip.ReadEntry(e.name);
    ASSERT_TRUE(content) << e.name << ": " << zip.LastErrorText();
    EXPECT_EQ(*content, e.content) << e.name;
    EXPECT_EQ(zip.LastError(), ZipError::kNone);
    // A successful read does not prove that the entry was encrypted, because plain entries can be
    // read with a password set as well. The method is therefore taken from the directory through
    // libzip, for the empty entry too.
    EXPECT_EQ(StoredEncryption(Path(), e.name), password.empty() ? ZIP_EM_NONE : ZIP_EM_TRAD_PKWARE) << e.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Passwords, ZipRoundTrip, ::testing::Values(std::string(), std::string("Ax7#zaq!")),
                         [](const auto& info) { return info.param.empty() ? "NoPassword" : "WithPassword"; });

class ZipReplace : public ZipArchiveFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ZipReplace, ReplacingAnEntryKeepsTheOthersAndItsPlace) {
  const std::string password = GetParam();
  std::vector<Entry> entries = MakeArchive(Path(), password);

  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), password));
  const ZipBytes replacement = TextBytes("a new image, shorter than the old one");
  ASSERT_TRUE(zip.WriteEntry("image.bin", replacement)) << zip.LastErrorText();
  // Index 2 is image.bin in SampleEntries. Only its expected content changes, so the loop below
  // checks both that the order stayed and that the neighbours survived the rewrite.
  entries[2].content = replacement;

  ZipArchive again;
  ASSERT_TRUE(again.Open(Path(), password));
  ASSERT_EQ(again.EntryNames().size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(again.EntryNames()[i], entries[i].name);
    EXPECT_EQ(again.ReadEntry(entries[i].name), std::optional<ZipBytes>(entries[i].content)) << entries[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Passwords, ZipReplace, ::testing::Values(std::string(), std::string("secret")),
                         [](const auto& info) { return info.param.empty() ? "NoPassword" : "WithPassword"; });

TEST_F(ZipArchiveFixture, ReplacingAnEncryptedEntryWithoutPasswordStoresItInTheClear) {
  MakeArchive(Path(), "secret");
  // A new object is needed here: one that had been opened with a password would go on demanding
  // encryption and refuse the write.
  ZipArchive plain;
  plain.Open(Path(), "");
  ASSERT_TRUE(plain.WriteEntry("header.txt", TextBytes("plain now"))) << plain.LastErrorText();
  EXPECT_EQ(StoredEncryption(Path(), "header.txt"), ZIP_EM_NONE);
  // The entry that was not replaced stays encrypted although this object has no password for it,
  // so a rewrite must carry the other entries over without decrypting them.
  EXPECT_EQ(StoredEncryption(Path(), "image.bin"), ZIP_EM_TRAD_PKWARE);
  EXPECT_EQ(plain.ReadEntry("header.txt"), std::optional<ZipBytes>(TextBytes("plain now")));
}

TEST_F(ZipArchiveFixture, UnencryptedEntriesReadWithAPasswordSet) {
  MakeArchive(Path(), "");
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), "secret"));
  // The password applies to entries written from now on, so one archive can hold plain and
  // encrypted entries side by side, and reads must decide entry by entry.
  ASSERT_TRUE(zip.WriteEntry("added.bin", TextBytes("encrypted")));
  EXPECT_EQ(zip.ReadEntry("header.txt"), std::optional<ZipBytes>(TextBytes("FIRMWARE PACKAGE v1")));
  EXPECT_EQ(zip.ReadEntry("added.bin"), std::optional<ZipBytes>(TextBytes("encrypted")));
  EXPECT_EQ(StoredEncryption(Path(), "header.txt"), ZIP_EM_NONE);
  EXPECT_EQ(StoredEncryption(Path(), "added.bin"), ZIP_EM_TRAD_PKWARE);
}

TEST_F(ZipArchiveFixture, EntryNamesMatchExactlyFirstThenInOtherLetterCase) {
  // Two names that differ only in case, as a tool on a case-sensitive
  // system can make them.
  {
    int code = 0;
    zip_t* raw = zip_open(Path().c_str(), ZIP_CREATE, &code);
    ASSERT_NE(raw, nullptr);
    // The sources point straight at the string literals, and the final 0 tells libzip not to free
    // them. They are read when zip_close writes the file, so a buffer used here must live until
    // then.
    ASSERT_GE(zip_file_add(raw, "Readme.TXT", zip_source_buffer(raw, "upper", 5, 0), 0), 0);
    ASSERT_GE(zip_file_add(raw, "readme.txt", zip_source_buffer(raw, "lower", 5, 0), 0), 0);
    ASSERT_EQ(zip_close(raw), 0);
  }
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), ""));
  EXPECT_EQ(zip.ReadEntry("Readme.TXT"), std::optional<ZipBytes>(TextBytes("upper")));
  EXPECT_EQ(zip.ReadEntry("readme.txt"), std::optional<ZipBytes>(TextBytes("lower")));
  // No stored name has this spelling, so the search that ignores case decides. Both entries match
  // it, and the first in directory order wins, hence "upper".
  EXPECT_EQ(zip.ReadEntry("README.txt"), std::optional<ZipBytes>(TextBytes("upper")));

  // A write with a name in other case replaces the entry it finds, which
  // keeps its stored name, as on Windows.
  ASSERT_TRUE(zip.WriteEntry("README.TXT", TextBytes("replaced")));
  EXPECT_EQ(zip.EntryNames(), (std::vector<std::string>{"Readme.TXT", "readme.txt"}));
  EXPECT_EQ(zip.ReadEntry("Readme.TXT"), std::optional<ZipBytes>(TextBytes("replaced")));
  EXPECT_EQ(zip.ReadEntry("readme.txt"), std::optional<ZipBytes>(TextBytes("lower")));
}

TEST_F(ZipArchiveFixture, EightBitNamesAreKeptByteForByte) {
  // These high bytes do not form valid UTF-8, so a step that checked or converted the name as
  // Unicode would reject or change it.
  const std::string name = "Kalibracja \xB3\xB9\xEA.ust";  // Windows-1250 text
  ZipArchive zip;
  zip.Open(Path(), "pw");
  ASSERT_TRUE(zip.WriteEntry(name, TextBytes("x")));
  EXPECT_EQ(zip.EntryNames(), std::vector<std::string>{name});
  EXPECT_EQ(zip.ReadEntry(name), std::optional<ZipBytes>(TextBytes("x")));
}

// ---------------------------------------------------------------- failures

TEST_F(ZipArchiveFixture, WrongOrMissingPasswordNeverYieldsData) {
  MakeArchive(Path(), "secret");
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), ""));
  EXPECT_FALSE(zip.ReadEntry("header.txt"));
  EXPECT_EQ(zip.LastError(), ZipError::kPasswordRequired) << zip.LastErrorText();

  // Differs from the right password only in the case of one letter: entry names may ignore case,
  // passwords may not.
  ASSERT_TRUE(zip.Open(Path(), "Secret"));
  EXPECT_FALSE(zip.ReadEntry("header.txt"));
  EXPECT_EQ(zip.LastError(), ZipError::kWrongPassword) << zip.LastErrorText();

  // The traditional scheme checks one byte of the password, so about one
  // wrong password in 256 passes that check and must be caught by the data's
  // checksum instead; enough tries make that path run too.
  std::optional<ZipReader> reader = ZipReader::OpenFile(Path());
  ASSERT_TRUE(reader);
  // At one chance in 256, 1500 tries give about 1500 / 256 = 5.9 passes of the check byte on
  // average; the chance that no try passes is about 0.3 percent.
  for (int i = 0; i < 1500; ++i) {
    const std::string wrong = "wrong" + std::to_string(i);
    EXPECT_FALSE(reader->ReadEntry("header.txt", wrong)) << wrong;
    // A wrong password caught late, by the checksum, must give the same error as one caught by the
    // check byte, and not kEntryDamaged.
    ASSERT_EQ(reader->LastError(), ZipError::kWrongPassword) << wrong << ": " << reader->LastErrorText();
  }
  EXPECT_EQ(zip.EntryNames().size(), SampleEntries().size()) << "names are not encrypted";
}

TEST_F(ZipArchiveFixture, MissingEntryIsReported) {
  MakeArchive(Path(), "");
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), ""));
  EXPECT_FALSE(zip.ReadEntry("nothing.bin"));
  EXPECT_EQ(zip.LastError(), ZipError::kEntryNotFound);
  // The text must contain the requested name, so that a message built from it tells which entry
  // was absent.
  EXPECT_NE(zip.LastErrorText().find("nothing.bin"), std::string::npos) << zip.LastErrorText();
}

TEST_F(ZipArchiveFixture, MissingArchiveReadsNothingAndIsCreatedByTheFirstWrite) {
  ZipArchive zip;
  EXPECT_FALSE(zip.Open(Path(), "pw"));
  EXPECT_EQ(zip.LastError(), ZipError::kArchiveNotFound);
  // The path is kept although Open failed, because the write further down has nothing else to tell
  // it where to create the file.
  EXPECT_EQ(zip.Path(), Path());
  EXPECT_TRUE(zip.EntryNames().empty());
  EXPECT_FALSE(zip.ReadEntry("a"));
  EXPECT_EQ(zip.LastError(), ZipError::kArchiveNotFound);
  // Neither listing nor reading may create the archive as a side effect.
  EXPECT_FALSE(fs::exists(Path()));

  ASSERT_TRUE(zip.WriteEntry("a", TextBytes("first")));
  EXPECT_EQ(zip.EntryNames(), std::vector<std::string>{"a"});
}

TEST_F(ZipArchiveFixture, NoArchiveSetIsReported) {
  ZipArchive zip;
  // An empty list alone could also mean an archive without entries, so LastError has to tell the
  // two apart.
  EXPECT_TRUE(zip.EntryNames().empty());
  EXPECT_EQ(zip.LastError(), ZipError::kNoArchiveSet);
  EXPECT_FALSE(zip.ReadEntry("a"));
  EXPECT_FALSE(zip.WriteEntry("a", TextBytes("x")));
  EXPECT_EQ(zip.LastError(), ZipError::kNoArchiveSet);
}

TEST_F(ZipArchiveFixture, WriteIntoAMissingFolderFailsCleanly) {
  ZipArchive zip;
  zip.Open(dir_.File("no/such/folder/a.zip"), "");
  EXPECT_FALSE(zip.WriteEntry("a", TextBytes("x")));
  EXPECT_EQ(zip.LastError(), ZipError::kIo) << zip.LastErrorText();
  // A write may create the archive file but not the folders around it. Checking the topmost
  // missing folder shows that none was made on the way.
  EXPECT_FALSE(fs::exists(dir_.File("no")));
}

// How a damaged archive file is made from a good one.
struct Damage {
  const char* label;
  // Gets the bytes of a good archive and returns the damaged ones. Garbage and TextFile ignore
  // their input and replace the file altogether.
  ZipBytes (*apply)(const ZipBytes& good);
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.label;
}

ZipBytes Garbage(const ZipBytes&) {
  return RandomBytes(4096, 99);
}
ZipBytes TextFile(const ZipBytes&) {
  return TextBytes("[Main]\r\nLanguage=Polski\r\n");
}
ZipBytes CutInHalf(const ZipBytes& good) {
  // A ZIP file keeps its directory and end record after the entry data, so the first half still
  // holds header.txt in full but nothing that lists it.
  return ZipBytes(good.begin(), good.begin() + good.size() / 2);
}
ZipBytes CutLastByte(const ZipBytes& good) {
  // The end record has 22 fixed bytes and closes the file when there is no archive comment, so
  // with one byte gone it is no longer complete.
  return ZipBytes(good.begin(), good.end() - 1);
}
ZipBytes OnlyFirstHeader(const ZipBytes& good) {
  // 30 bytes are the fixed part of a local file header, so the file stops just before the first
  // entry's name.
  return ZipBytes(good.begin(), good.begin() + 30);
}
ZipBytes DirectoryPointsPastEnd(const ZipBytes& good) {
  ZipBytes bad = good;
  // The end-of-directory record's offset of the central directory (bytes 16..19).
  const std::size_t eocd = bad.size() - 22;
  bad[eocd + 16] = 0xF0;
  // The offset is little-endian, so this is its highest byte. The result is at least 0x7F000000,
  // about 2 GB, in a file of some 200 KB, and still positive when taken as a signed 32-bit number.
  bad[eocd + 19] = 0x7F;
  return bad;
}

class ZipCorrupt : public ZipArchiveFixture, public ::testing::WithParamInterface<Damage> {};

TEST_P(ZipCorrupt, DamagedArchiveIsRefusedAndNeverOverwritten) {
  MakeArchive(Path(), "secret");
  const ZipBytes bad = GetParam().apply(ReadBytes(Path()));
  WriteBytes(Path(), bad);

  ZipArchive zip;
  EXPECT_FALSE(zip.Open(Path(), "secret"));
  EXPECT_EQ(zip.LastError(), ZipError::kNotAnArchive) << zip.LastErrorText();
  EXPECT_TRUE(zip.EntryNames().empty());
  EXPECT_FALSE(zip.ReadEntry("header.txt"));
  EXPECT_EQ(zip.LastError(), ZipError::kNotAnArchive);
  // Writing into it would throw away whatever is left of it.
  EXPECT_FALSE(zip.WriteEntry("header.txt", TextBytes("new")));
  // The file must hold the very same damaged bytes, so a refused write may neither truncate nor
  // replace it.
  EXPECT_EQ(ReadBytes(Path()), bad);
  // The same bytes must be refused from memory as well. Here the empty optional is the whole
  // answer, since there is no reader left to ask for an error.
  EXPECT_FALSE(ZipReader::OpenMemory(bad));
}

INSTANTIATE_TEST_SUITE_P(Damages, ZipCorrupt,
                         ::testing::Values(Damage{"Garbage", &Garbage}, Damage{"TextFile", &TextFile},
                                           Damage{"CutInHalf", &CutInHalf}, Damage{"CutLastByte", &CutLastByte},
                                           Damage{"OnlyFirstHeader", &OnlyFirstHeader},
                                           Damage{"DirectoryPointsPastEnd", &DirectoryPointsPastEnd}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZipArchiveFixture, DamagedEntryDataAreReportedAndOtherEntriesStillRead) {
  ZipArchive zip;
  zip.Open(Path(), "");
  const ZipBytes image = RandomBytes(4000, 3);  // stays incompressible, so stored near the start
  // Must be the first write: the offsets used below count from the start of the file, where the
  // first entry's local header stands.
  ASSERT_TRUE(zip.WriteEntry("image.bin", image));
  ASSERT_TRUE(zip.WriteEntry("tail.txt", TextBytes("intact")));
  ZipBytes bytes = ReadBytes(Path());
  // Local header (30 bytes) + name (9 bytes); flip bytes well inside the data.
  for (std::size_t i = 30 + 9 + 100; i < 30 + 9 + 110; ++i) bytes[i] ^= 0x5A;
  // The flips touch file offsets 139 to 148, which are data bytes 100 to 109 of image.bin. The
  // headers and the directory stay whole, so Open succeeds and the damage shows only when the
  // entry is read.
  WriteBytes(Path(), bytes);

  ASSERT_TRUE(zip.Open(Path(), ""));
  EXPECT_FALSE(zip.ReadEntry("image.bin"));
  EXPECT_EQ(zip.LastError(), ZipError::kEntryDamaged) << zip.LastErrorText();
  EXPECT_EQ(zip.ReadEntry("tail.txt"), std::optional<ZipBytes>(TextBytes("intact")));
}

TEST_F(ZipArchiveFixture, UnknownEncryptionOrCompressionMethodIsReportedAsDamage) {
  ZipArchive zip;
  zip.Open(Path(), "pw");
  ASSERT_TRUE(zip.WriteEntry("a.bin", TextBytes("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")));
  const ZipBytes good = ReadBytes(Path());
  const std::size_t eocd = good.size() - 22;
  // Puts the little-endian directory offset together from its three low bytes, which is enough for
  // an archive far below 16 MiB. The first central header starts there, and the edits below are
  // relative to it.
  const std::size_t central = good[eocd + 16] | good[eocd + 17] << 8 | good[eocd + 18] << 16;

  ZipBytes strong = good;
  // The flags start at byte 8 of a central header. The bit is added with OR, so the bit that marks
  // the entry as encrypted stays set.
  strong[central + 8] |= 0x40;  // general purpose flag: strong encryption
  WriteBytes(Path(), strong);
  // The directory is still well formed, so Open accepts the archive and the unsupported method
  // comes up when the entry is read.
  ASSERT_TRUE(zip.Open(Path(), "pw")) << zip.LastErrorText();
  EXPECT_FALSE(zip.ReadEntry("a.bin"));
  EXPECT_EQ(zip.LastError(), ZipError::kEntryDamaged) << zip.LastErrorText();

  // Starts again from the good bytes, so the flag set above does not take part in this case.
  ZipBytes odd_method = good;
  odd_method[central + 10] = 0x2A;  // compression method 42, which no tool defines
  odd_method[central + 11] = 0x00;
  WriteBytes(Path(), odd_method);
  ASSERT_TRUE(zip.Open(Path(), "pw")) << zip.LastErrorText();
  EXPECT_FALSE(zip.ReadEntry("a.bin"));
  EXPECT_EQ(zip.LastError(), ZipError::kEntryDamaged) << zip.LastErrorText();
}

TEST_F(ZipArchiveFixture, ReadOnlyArchiveIsNotReplaced) {
  MakeArchive(Path(), "");
  const ZipBytes before = ReadBytes(Path());
  // Replacing a file by rename needs write permission on the folder, not on the file. The system
  // alone would therefore not stop such a write, and the refusal has to come from a look at the
  // file's own permissions.
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), ""));
  EXPECT_FALSE(zip.WriteEntry("header.txt", TextBytes("changed")));
  EXPECT_EQ(zip.LastError(), ZipError::kReadOnly);
  EXPECT_EQ(ReadBytes(Path()), before);
  EXPECT_EQ(zip.ReadEntry("header.txt"), std::optional<ZipBytes>(TextBytes("FIRMWARE PACKAGE v1")));
}

TEST_F(ZipArchiveFixture, EncryptionOnceAskedForStaysOnAndNeedsAPassword) {
  ZipArchive zip;
  EXPECT_FALSE(zip.EncryptsWrittenEntries());
  zip.Open(Path("first.zip"), "secret");
  EXPECT_TRUE(zip.EncryptsWrittenEntries());
  ASSERT_TRUE(zip.WriteEntry("a", TextBytes("x")));

  // An empty password does not switch off what the first Open switched on. The object now wants
  // encryption but has no password, and the write below must fail rather than fall back.
  zip.Open(Path("second.zip"), "");
  EXPECT_TRUE(zip.EncryptsWrittenEntries());
  // Writing the entry in the clear instead would expose what the caller
  // wanted protected.
  EXPECT_FALSE(zip.WriteEntry("a", TextBytes("x")));
  EXPECT_EQ(zip.LastError(), ZipError::kPasswordRequired);
  // The refusal has to come before the file is created, or an empty archive would be left behind.
  EXPECT_FALSE(fs::exists(Path("second.zip")));

  zip.Open(Path("second.zip"), "other");
  ASSERT_TRUE(zip.WriteEntry("a", TextBytes("y")));
  EXPECT_EQ(StoredEncryption(Path("second.zip"), "a"), ZIP_EM_TRAD_PKWARE);
}

TEST_F(ZipArchiveFixture, WriteReplacesTheArchiveWholeThroughATemporaryFile) {
  MakeArchive(Path(), "");
  const ZipBytes before = ReadBytes(Path());
  struct stat old_stat {};
  ASSERT_EQ(::stat(Path().c_str(), &old_stat), 0);
  // A reader that has the old archive open keeps seeing it complete.
  std::ifstream old_reader(Path(), std::ios::binary);

  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), ""));
  ASSERT_TRUE(zip.WriteEntry("new.bin", RandomBytes(100000, 5)));

  struct stat new_stat {};
  ASSERT_EQ(::stat(Path().c_str(), &new_stat), 0);
  // A different inode under the same path means that another file took the old one's place. While
  // old_reader is open the old inode stays in use, so its number cannot have been given to the new
  // file.
  EXPECT_NE(new_stat.st_ino, old_stat.st_ino) << "the archive was rewritten in place";
  // A replaced file stays readable through a stream that already has it open. Nothing was read
  // from it before the write, so all of these bytes are fetched after the replacement.
  EXPECT_EQ(ZipBytes(std::istreambuf_iterator<char>(old_reader), std::istreambuf_iterator<char>()), before);
  // Nothing but the archive is left in the folder.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir_.path())) files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"package.fpg"});
  // The new file is readable like one the user made.
  EXPECT_TRUE(new_stat.st_mode & S_IRUSR);
  // A temporary file is often created with owner-only access, as mkstemp does, so the old
  // permission bits must be carried over or other users would lose the archive after a write.
  EXPECT_EQ(new_stat.st_mode & 0777, old_stat.st_mode & 0777);
}

// --------------------------------------------------- archives made elsewhere

// Builds, without libzip, an archive of one stored entry encrypted with the
// traditional PKWARE scheme as the application note describes it, the way
// other ZIP tools write firmware packages.
class PkwareArchiveBuilder {
 public:
  // Appends the parts in file order: local header, name and data, then the central directory, then
  // the end record. Offsets and sizes are taken from the length of the output as it grows, so
  // moving a write also moves the point where they must be measured.
  static ZipBytes Build(const std::string& name, const ZipBytes& plain, const std::string& password) {
    // Taken over the plain bytes, as ZIP requires, and needed before encryption because its top
    // byte goes into the encryption header.
    const std::uint32_t crc = Crc32(plain);
    ZipBytes data = Encrypt(plain, password, crc);
    ZipBytes out;
    // ZIP numbers are little-endian: 0x6000 is written as 00 60. u32 builds on this with the low
    // half first, so 0x04034B50 becomes 50 4B 03 04, which starts with the letters PK.
    const auto u16 = [&out](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    const auto bytes = [&out](const auto& b) { out.insert(out.end(), b.begin(), b.end()); };
    // Both headers describe the same entry, so the two values are named once and written twice to
    // keep the copies in agreement.
    const std::uint32_t kDosTime = 0x6000, kDosDate = 0x5821;
    u32(0x04034B50);  // local file header
    u16(20);
    // Bit 3 stays clear, so the checksum and sizes stand in this header and not behind the data,
    // and a reader takes the password check byte from the checksum instead of the file time.
    u16(1);  // flags: encrypted
    u16(0);  // stored
    u16(kDosTime);
    u16(kDosDate);
    u32(crc);
    // The stored size includes the 12-byte encryption header: the 26 plain bytes of the test below
    // give 38 here and 26 in the next field.
    u32(static_cast<std::uint32_t>(data.size()));
    u32(static_cast<std::uint32_t>(plain.size()));
    u16(static_cast<std::uint32_t>(name.size()));
    u16(0);
    bytes(name);
    bytes(data);
    // Must be read before the next write. For the test below it is 30 header bytes + 12 name bytes
    // + 38 data bytes = 80.
    const auto directory = static_cast<std::uint32_t>(out.size());
    u32(0x02014B50);  // central directory header
    u16(20);
    u16(20);
    u16(1);
    u16(0);
    u16(kDosTime);
    u16(kDosDate);
    u32(crc);
    u32(static_cast<std::uint32_t>(data.size()));
    u32(static_cast<std::uint32_t>(plain.size()));
    u16(static_cast<std::uint32_t>(name.size()));
    // These four zeros are the lengths of the extra field and the comment, the disk number and the
    // internal attributes.
    u16(0);
    u16(0);
    u16(0);
    u16(0);
    u32(0x20);  // DOS archive attribute
    u32(0);     // local header offset
    bytes(name);
    // 46 fixed bytes plus the name, so 58 for FIRMWARE.IMG. It must be taken before the end record
    // is written, which does not count as part of the directory.
    const auto directory_size = static_cast<std::uint32_t>(out.size()) - directory;
    u32(0x06054B50);  // end of central directory
    // Two disk numbers, then the entry count for this disk and for the whole archive. The last
    // field of the record is the length of the archive comment, zero here.
    u16(0);
    u16(0);
    u16(1);
    u16(1);
    u32(directory_size);
    u32(directory);
    u16(0);
    return out;
  }

 private:
  // One byte of the reflected CRC-32, shared by the checksum and the key update. 0u - (crc & 1u)
  // is all ones when the low bit is set and zero otherwise, so the polynomial is mixed in only
  // when a one is shifted out.
  static std::uint32_t CrcByte(std::uint32_t crc, std::uint8_t b) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    return crc;
  }
  // Adds the all-ones start and the final inversion of the standard checksum. The key update calls
  // CrcByte directly, because the cipher uses the bare step without them.
  static std::uint32_t Crc32(const ZipBytes& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : data) crc = CrcByte(crc, b);
    return ~crc;
  }
  struct Keys {
    // The scheme fixes these start values. From here on the state depends on every byte fed in and
    // on the order of the bytes.
    std::uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
    // The three lines must keep their order: k1 uses the k0 just computed, and k2 uses the top
    // byte of the new k1. The multiplication is meant to wrap at 32 bits, as unsigned arithmetic
    // does.
    void Update(std::uint8_t c) {
      k0 = CrcByte(k0, c);
      k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
      k2 = CrcByte(k2, static_cast<std::uint8_t>(k1 >> 24));
    }
    // Derives the next keystream byte from k2 without changing the state. With the start value, t
    // is 0x7892, the product ends in 0xABD6 and the byte is 0xAB. Since t is at most 65535, the
    // product fits in 32 bits.
    std::uint8_t Stream() const {
      const std::uint32_t t = (k2 | 2) & 0xFFFF;
      return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
    }
    std::uint8_t EncryptByte(std::uint8_t p) {
      // The keystream byte is taken before the keys move on, and they move on with the plain byte,
      // which a reader knows only after decrypting this one.
      const std::uint8_t c = p ^ Stream();
      Update(p);
      return c;
    }
  };
  static ZipBytes Encrypt(const ZipBytes& plain, const std::string& password, std::uint32_t crc) {
    Keys keys;
    // The password serves only to bring the keys into their starting state. The cast keeps
    // characters above 0x7F from being treated as negative numbers.
    for (char c : password) keys.Update(static_cast<std::uint8_t>(c));
    // The first 11 bytes are filler, from a fixed seed so that the archive is the same in every
    // run. The header is encrypted ahead of the data with the same keys, so a reader must decrypt
    // it first even if it ignores the check.
    ZipBytes header = RandomBytes(12, 11);
    header[11] = static_cast<std::uint8_t>(crc >> 24);  // the password check byte
    ZipBytes out;
    for (std::uint8_t b : header) out.push_back(keys.EncryptByte(b));
    for (std::uint8_t b : plain) out.push_back(keys.EncryptByte(b));
    return out;
  }
};

TEST_F(ZipArchiveFixture, ReadsTraditionallyEncryptedEntriesOfOtherTools) {
  const ZipBytes plain = TextBytes("VEXO firmware image 9.0\x01\x02\x03");
  WriteBytes(Path(), PkwareArchiveBuilder::Build("FIRMWARE.IMG", plain, "Q9z!pass"));

  ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path(), "Q9z!pass")) << zip.LastErrorText();
  EXPECT_EQ(zip.EntryNames(), std::vector<std::string>{"FIRMWARE.IMG"});
  // Asks in lower case for a name stored in capitals, so the search that ignores case is covered
  // for an archive libzip did not write.
  EXPECT_EQ(zip.ReadEntry("firmware.img"), std::optional<ZipBytes>(plain)) << zip.LastErrorText();

  // Only the case of the last letter differs. The archive bytes are fixed, so this password meets
  // the same check byte in every run.
  zip.Open(Path(), "Q9z!pasS");
  EXPECT_FALSE(zip.ReadEntry("FIRMWARE.IMG"));
  EXPECT_EQ(zip.LastError(), ZipError::kWrongPassword);
}

TEST_F(ZipArchiveFixture, ReaderOpensAnArchiveFromMemory) {
  const std::vector<Entry> entries = MakeArchive(Path(), "pw");
  ZipBytes bytes = ReadBytes(Path());
  std::optional<ZipReader> reader = ZipReader::OpenMemory(bytes);
  bytes.assign(bytes.size(), 0);  // the reader holds its own copy
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->EntryNames().size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Indexes follow the directory order, so index i belongs to entries[i], the order in which
    // MakeArchive wrote them.
    EXPECT_EQ(reader->ReadEntryAt(i, "pw"), std::optional<ZipBytes>(entries[i].content)) << entries[i].name;
  }
  // One past the last index; it must be reported as a missing entry.
  EXPECT_FALSE(reader->ReadEntryAt(entries.size(), "pw"));
  EXPECT_EQ(reader->LastError(), ZipError::kEntryNotFound);
}

// ------------------------------------------------------- oversized entries

// Writes an archive of one entry of `size` zero bytes, deflated. The zeros
// come from a sparse file, so neither the disk nor the memory ever holds
// them; a gigabyte shrinks to about a megabyte.
void WriteZerosArchive(const fs::path& folder, const std::string& archive_path, std::uint64_t size) {
  const fs::path zeros = folder / "zeros.raw";
  { std::ofstream(zeros, std::ios::binary); }
  // Needs an existing file, which the short-lived stream above creates. Growing it leaves a hole
  // that reads as zeros.
  fs::resize_file(zeros, size);
  int code = 0;
  zip_t* archive = zip_open(archive_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr) << code;
  // Start 0 and length 0 mean the whole file.
  zip_source_t* source = zip_source_file(archive, zeros.c_str(), 0, 0);
  ASSERT_NE(source, nullptr);
  const zip_int64_t index = zip_file_add(archive, "FIRMWARE.IMG", source, 0);
  ASSERT_GE(index, 0);
  // The fastest deflate: zeros compress as well at every level.
  ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1), 0);
  // libzip reads the source during zip_close, so zeros.raw may be removed only after this line.
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
  fs::remove(zeros);
}

// The most memory the process has held since the last reset, in bytes; a
// reset starts the count again from what the process holds now. Zero when
// the system does not say.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // Without the flush the byte would still sit in the stream's buffer, and good() would say
  // nothing about whether the kernel accepted it.
  clear.flush();
  return clear.good();
}
std::uint64_t PeakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Skips the six characters of the label; stoull then passes over the blanks and stops at the
    // unit. The kernel counts in kB, so "VmHWM:  2048 kB" gives 2048 * 1024 = 2097152.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}
std::uint64_t CurrentMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // VmRSS is what the process holds now, while the VmHWM read above is its peak. Both come from
    // the same file in the same unit, so they can be subtracted.
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

TEST_F(ZipArchiveFixture, AnEntryOfMoreThanSixteenMebibytesIsRefusedAsDamagedWithoutBeingHeld) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  struct Case {
    const char* name;
    std::uint64_t size;
    bool read;
  };
  // The first two sizes fix the limit to the byte: 16777216 is read and 16777217 is refused. The
  // third is so large that holding it would show clearly in the memory figures.
  const Case cases[] = {
      {"exactly 16 MiB", 16 * kMiB, true},
      {"a byte more", 16 * kMiB + 1, false},
      {"a gibibyte", 1024 * kMiB, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fatal assertion inside the helper leaves only the helper, so this macro is needed to stop
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(WriteZerosArchive(dir_.path(), Path(), c.size));
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(Path(), "")) << zip.LastErrorText();
    // Reset after the archive is built and opened, so that neither that work nor the 16 MiB read
    // in an earlier round counts towards the peak.
    const bool measured = ResetPeakMemory();
    const std::uint64_t before = CurrentMemory();
    const std::optional<ZipBytes> content = zip.ReadEntry("FIRMWARE.IMG");
    if (c.read) {
      ASSERT_TRUE(content) << zip.LastErrorText();
      EXPECT_EQ(content->size(), c.size);
      EXPECT_EQ(std::count(content->begin(), content->end(), 0), static_cast<std::ptrdiff_t>(c.size));
      continue;
    }
    EXPECT_FALSE(content);
    EXPECT_EQ(zip.LastError(), ZipError::kEntryDamaged) << zip.LastErrorText();
    // Refused before its content was held: the process grew by far less
    // than the sixteen mebibytes a whole entry may have.
    if (measured && before > 0) {
      EXPECT_LT(PeakMemory() - before, 8 * kMiB);
    }
  }
}

}  // namespace
