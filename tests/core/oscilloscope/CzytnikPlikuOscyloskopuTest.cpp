// The reader's refusals, each with its message, its argument and what it
// leaves held; the caption of a loaded file; saving.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <typeinfo>

#include "core/foundation/DialogBox.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"
#include "core/oscilloscope/OscFormats.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"
#include "support/PipeReads.h"
#include "support/ProcessFiles.h"
#include "support/ScopedDateTimeFormat.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"

namespace osc_test {
namespace {

namespace mb = vexo::message_box;
using testing_support::ScopedKeyTranslator;
using testing_support::ScriptedMessageBoxSink;
using testing_support::TempDir;

// A header prefix: the magic field as written (length byte, then the bytes
// given, zero-filled to 10), the version and the program version.
Bytes Prefix(std::uint8_t length, const std::string& text, int version, int programVersion) {
  Bytes bytes(15, 0);
  bytes[0] = length;
  for (std::size_t i = 0; i < text.size() && i < 10; ++i) bytes[1 + i] = static_cast<std::uint8_t>(text[i]);
  PutLittleEndian(bytes, 11, static_cast<std::uint64_t>(version), 2);
  PutLittleEndian(bytes, 13, static_cast<std::uint64_t>(programVersion), 2);
  return bytes;
}

class CzytnikPlikuOscyloskopuTest : public ::testing::Test {
 protected:
  CzytnikPlikuOscyloskopuTest() { DialogBox.reset(new TDialogBox(sink)); }
  ~CzytnikPlikuOscyloskopuTest() override { DialogBox.reset(); }

  // Loads a good version-14 file first, so that a refusal shows what it
  // does to the structure held.
  TStrukturaPlikuOscyloskopu* LoadGood() {
    WriteBytes(dir.File("good.osc"), File(VersionOf(Family::kSecond, 14), 3, SampleTables(), 1));
    EXPECT_TRUE(reader.LoadFromFile(dir.File("good.osc")));
    return reader.GetStruktura();
  }

  ScopedKeyTranslator translator{{{"1400", "Warning"},
                                  {"1401", "Error"},
                                  {"804", "not saved"},
                                  {"806", "cannot read %s"},
                                  {"1550_1", "made by version %s"},
                                  {"1550_2", "unknown format"}}};
  ScriptedMessageBoxSink sink;
  TempDir dir;
  TCzytnikPlikuOscyloskopu reader;
};

TEST_F(CzytnikPlikuOscyloskopuTest, HoldsNothingBeforeTheFirstLoad) {
  EXPECT_EQ(reader.GetStruktura(), nullptr);
}

enum class Held { kUnchanged, kNone, kPartlyFilled };

struct Refusal {
  const char* name;
  // The file's content; none: the file does not exist.
  std::function<void(const std::string& path)> make;
  // The boxes shown: {caption, text, icon}.
  std::vector<std::tuple<std::string, std::string, int>> boxes;
  Held held;
};

class ReaderRefusalTest : public CzytnikPlikuOscyloskopuTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReaderRefusalTest, ShowsItsMessageAndLeavesWhatItShould) {
  const Refusal& refusal = GetParam();
  TStrukturaPlikuOscyloskopu* before = LoadGood();
  ASSERT_NE(before, nullptr);
  const std::string path = dir.File("bad.osc");
  refusal.make(path);
  sink.title = "ZORVA 517";
  // A file the user chose is never waited on, a pipe's writer included.
  EXPECT_TRUE(testing_support::ReturnsWithoutAWriter(path, [&] { EXPECT_FALSE(reader.LoadFromFile(path)); }));
  ASSERT_EQ(sink.boxes().size(), refusal.boxes.size());
  for (std::size_t i = 0; i < refusal.boxes.size(); ++i) {
    const auto& [caption, text, icon] = refusal.boxes[i];
    EXPECT_EQ(sink.boxes()[i].caption, caption) << i;
    EXPECT_EQ(sink.boxes()[i].text, text == "%path" ? "cannot read " + path : text) << i;
    EXPECT_EQ(sink.boxes()[i].flags, mb::kOk | icon | mb::kTopMost) << i;
  }
  switch (refusal.held) {
    case Held::kUnchanged:
      EXPECT_EQ(reader.GetStruktura(), before);
      break;
    case Held::kNone:
      EXPECT_EQ(reader.GetStruktura(), nullptr);
      break;
    case Held::kPartlyFilled:
      ASSERT_NE(reader.GetStruktura(), nullptr);
      EXPECT_EQ(typeid(*reader.GetStruktura()), typeid(TStrukturaPlikuOscyloskopu_VexoOscV2_v2));
      break;
  }
}

Bytes Head(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

auto Content(Bytes bytes) {
  return [bytes](const std::string& path) { WriteBytes(path, bytes); };
}

const std::tuple<std::string, std::string, int> kUnknownFormat{"Error", "unknown format", mb::kIconError};
std::tuple<std::string, std::string, int> Unsupported(const std::string& programVersion) {
  return {"Warning", "made by version " + programVersion, mb::kIconWarning};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderRefusalTest,
    ::testing::Values(
        Refusal{"NoSuchFile", [](const std::string&) {}, {{"Error", "%path", mb::kIconError}}, Held::kUnchanged},
        Refusal{"AFolder",
                [](const std::string& path) { std::filesystem::create_directory(path); },
                {{"Error", "%path", mb::kIconError}},
                Held::kUnchanged},
        Refusal{"APipeNobodyWritesTo",
                [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
                {{"Error", "%path", mb::kIconError}},
                Held::kUnchanged},
        Refusal{"BeyondWhatAStreamAddresses",
                [](const std::string& path) {
                  WriteBytes(path, File(VersionOf(Family::kSecond, 14), 3, SampleTables(), 1));
                  std::filesystem::resize_file(path, std::uintmax_t{1} << 31);
                },
                {{"Error", "%path", mb::kIconError}},
                Held::kUnchanged},
        Refusal{"MagicLongerThanItsField", Content(Prefix(11, "VexoOscV2", 14, 3)), {kUnknownFormat}, Held::kUnchanged},
        Refusal{"MagicLength255", Content(Bytes(600, 0xFF)), {kUnknownFormat}, Held::kUnchanged},
        Refusal{"OtherMagic", Content(Prefix(9, "VexoOscV3", 14, 3)), {kUnknownFormat}, Held::kNone},
        Refusal{"MagicInOtherCase", Content(Prefix(7, "v614Osc", 10, 3)), {kUnknownFormat}, Held::kNone},
        Refusal{"MagicCutShort", Content(Prefix(8, "VexoOscV2", 14, 3)), {kUnknownFormat}, Held::kNone},
        Refusal{"EmptyMagic", Content(Prefix(0, "", 14, 3)), {kUnknownFormat}, Held::kNone},
        Refusal{"SecondFamilyVersion3", Content(Prefix(9, "VexoOscV2", 3, 517)), {Unsupported("517")}, Held::kNone},
        Refusal{"SecondFamilyVersion15", Content(Prefix(9, "VexoOscV2", 15, 12)), {Unsupported("12")}, Held::kNone},
        Refusal{"SecondFamilyVersion0", Content(Prefix(9, "VexoOscV2", 0, 65535)), {Unsupported("65535")}, Held::kNone},
        Refusal{"FirstFamilyVersion12", Content(Prefix(7, "V614Osc", 12, 4)), {Unsupported("4")}, Held::kNone},
        Refusal{"FirstFamilyVersion16", Content(Prefix(7, "V614Osc", 16, 9)), {Unsupported("9")}, Held::kNone},
        Refusal{"FirstFamilyVersion9", Content(Prefix(7, "V614Osc", 9, 1)), {Unsupported("1")}, Held::kNone},
        Refusal{"EmptyFile", Content({}), {kUnknownFormat}, Held::kUnchanged},
        Refusal{"EndsInsideThePrefix",
                Content(Bytes{9, 'V', 'e', 'x', 'o', 'O', 's', 'c', 'V', '2', 0, 14}),
                {kUnknownFormat},
                Held::kNone},
        Refusal{"EndsInsideTheCurves",
                Content(Head(File(VersionOf(Family::kSecond, 2), 3, SampleTables(), 0), 3000)),
                {kUnknownFormat},
                Held::kPartlyFilled}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A large file is looked at by its first bytes before it is read whole: one
// of no format or version this program reads is refused without being
// read (a sparse file of 64 MiB: holes that take no room).
TEST_F(CzytnikPlikuOscyloskopuTest, AFileOfNoReadableVersionIsRefusedBeforeItIsRead) {
  const struct {
    const char* what;
    Bytes head;
    std::string text;
  } cases[] = {
      {"another magic", Prefix(9, "VexoOscV3", 14, 3), "unknown format"},
      {"a magic longer than its field", Prefix(11, "VexoOscV2", 14, 3), "unknown format"},
      {"an unsupported version", Prefix(9, "VexoOscV2", 15, 12), "made by version 12"},
  };
  constexpr std::uintmax_t kSize = 64 * 1024 * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("large.osc");
    WriteBytes(path, c.head);
    std::filesystem::resize_file(path, kSize);
    const std::optional<std::uint64_t> before = testing_support::BytesReadSoFar();
    if (!before) GTEST_SKIP() << "the system does not count the bytes read (/proc/self/io)";
    EXPECT_FALSE(reader.LoadFromFile(path));
    EXPECT_LT(*testing_support::BytesReadSoFar() - *before, kSize / 64);
    ASSERT_FALSE(sink.boxes().empty());
    EXPECT_EQ(sink.boxes().back().text, c.text);
  }
}

TEST_F(CzytnikPlikuOscyloskopuTest, PaddingAfterTheMagicIsNotExamined) {
  for (const Version* version : {&VersionOf(Family::kFirst, 13), &VersionOf(Family::kSecond, 2)}) {
    Bytes bytes = File(*version, 3, SampleTables(), 1);
    for (std::size_t i = 1 + (version->family == Family::kFirst ? 7 : 9); i < 11; ++i) bytes[i] = 0xA5;
    WriteBytes(dir.File("padded.osc"), bytes);
    EXPECT_TRUE(reader.LoadFromFile(dir.File("padded.osc"))) << Name(*version);
  }
  EXPECT_TRUE(sink.boxes().empty());
}

// Version 10 of the first family has no program version: its header ends
// after the version and the bytes after it are the first record.
TEST_F(CzytnikPlikuOscyloskopuTest, FirstFamilyVersion10ReadsNoProgramVersion) {
  const Version& version = VersionOf(Family::kFirst, 10);
  Bytes bytes = File(version, 0, SampleTables(), 1);
  ASSERT_EQ(bytes.size(), 13u + 19u);
  bytes[13] = 1;   // onGas of the first record
  bytes[14] = 20;  // rpm 20 × 100
  bytes[15] = 0;
  WriteBytes(dir.File("v10.osc"), bytes);
  ASSERT_TRUE(reader.LoadFromFile(dir.File("v10.osc")));
  auto& s = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_10&>(*reader.GetStruktura());
  EXPECT_EQ(typeid(s), typeid(TStrukturaPlikuOscyloskopu_v1_10));
  EXPECT_EQ(s.onGas, std::vector<double>{1.0});
  EXPECT_EQ(s.rpm, std::vector<double>{2000.0});
}

TEST_F(CzytnikPlikuOscyloskopuTest, LoadFromBufferLetsAStreamFailureThrough) {
  TSerializacjaDanych empty;
  EXPECT_ANY_THROW(reader.LoadFromBuffer(empty));
  EXPECT_TRUE(sink.boxes().empty());
  const Bytes bytes = File(VersionOf(Family::kSecond, 5), 3, SampleTables(), 2, 7);
  TSerializacjaDanych whole;
  whole.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
  whole.SetPosition(0);
  ASSERT_TRUE(reader.LoadFromBuffer(whole));
  EXPECT_EQ(typeid(*reader.GetStruktura()), typeid(TStrukturaPlikuOscyloskopu_VexoOscV2_v5));
  EXPECT_EQ(reader.GetStruktura()->fileVersion, 5.0);
  // Only LoadFromFile gives the recording its caption.
  EXPECT_TRUE(reader.GetStruktura()->fileName.empty());
}

// The caption: the name without its folder, two spaces and the file's last
// modification in parentheses.
TEST_F(CzytnikPlikuOscyloskopuTest, LoadedRecordingIsCaptionedWithItsNameAndDate) {
  const testing_support::ScopedDateTimeFormat format;
  std::filesystem::create_directory(dir.File("folder"));
  const std::string path = dir.File("folder/drive 7.osc");
  WriteBytes(path, File(VersionOf(Family::kSecond, 9), 3, SampleTables(), 1));
  std::tm local{};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 7;
  local.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&local);
  const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  ASSERT_TRUE(reader.LoadFromFile(path));
  EXPECT_EQ(reader.GetStruktura()->fileName, "drive 7.osc  (4.3.2021 5-06-07)");
}

TEST_F(CzytnikPlikuOscyloskopuTest, FirstFamilyIsNeverSaved) {
  for (int version : {10, 11, 13, 14, 15}) {
    std::unique_ptr<Structure> s = VersionOf(Family::kFirst, version).make();
    const std::string path = dir.File("first.osc");
    EXPECT_FALSE(reader.SaveToFile(path, s.get()));
    EXPECT_EQ(s->fileName, path);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(sink.boxes().empty());
    EXPECT_EQ(sink.last().caption, "Error");
    EXPECT_EQ(sink.last().text, "not saved");
    // Nothing is recorded into it either.
    s->Open("x");
    EXPECT_TRUE(s->opened);
    s->AppendRecord();
    s->Reset();
    EXPECT_EQ(s->buffer.GetSize(), 0);
  }
  EXPECT_EQ(sink.boxes().size(), 5u);
}

TEST_F(CzytnikPlikuOscyloskopuTest, ASaveThatCannotWriteShowsItsMessage) {
  TStrukturaPlikuOscyloskopu_VexoOscV2_v14 live;
  live.Open("");
  EXPECT_FALSE(reader.SaveToFile(dir.File("missing/folder.osc"), &live));
  EXPECT_EQ(sink.boxes().size(), 1u);
  const std::string locked = dir.File("locked.osc");
  WriteBytes(locked, {1, 2, 3});
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
  EXPECT_FALSE(reader.SaveToFile(locked, &live));
  ASSERT_EQ(sink.boxes().size(), 2u);
  EXPECT_EQ(sink.last().text, "not saved");
  EXPECT_EQ(sink.last().flags, mb::kOk | mb::kIconError | mb::kTopMost);
  EXPECT_FALSE(reader.SaveToFile(dir.File("none.osc"), nullptr));
  EXPECT_EQ(sink.boxes().size(), 3u);
  // The reader's own structure is not touched by a save.
  EXPECT_EQ(reader.GetStruktura(), nullptr);
}

TEST_F(CzytnikPlikuOscyloskopuTest, WithoutADialogBoxRefusalsAreSilent) {
  DialogBox.reset();
  EXPECT_FALSE(reader.LoadFromFile(dir.File("none.osc")));
  WriteBytes(dir.File("empty.osc"), {});
  EXPECT_FALSE(reader.LoadFromFile(dir.File("empty.osc")));
  EXPECT_TRUE(sink.boxes().empty());
}

// The base every structure shares.
class BareStructure final : public TStrukturaPlikuOscyloskopu {
 public:
  void Load(TSerializacjaDanych&) override {}
  bool Save(std::string) override { return false; }
  void Reset() override {}
};

TEST(StrukturaPlikuOscyloskopuTest, FreshBaseAndItsOpen) {
  BareStructure s;
  EXPECT_FALSE(s.opened);
  EXPECT_EQ(s.reserveCount, 50000u);
  EXPECT_EQ(s.formatVersion, 0.0);
  EXPECT_EQ(s.fileVersion, 0.0);
  EXPECT_TRUE(s.magic.empty());
  EXPECT_TRUE(s.fileName.empty());
  EXPECT_EQ(s.buffer.GetSize(), 0);
  EXPECT_EQ(s.buffer.GetPosition(), 0);
  s.Open("a");
  EXPECT_TRUE(s.opened);
  s.Open("b");
  EXPECT_TRUE(s.opened);
  s.AppendRecord();
  EXPECT_EQ(s.buffer.GetSize(), 0);
}

}  // namespace
}  // namespace osc_test
