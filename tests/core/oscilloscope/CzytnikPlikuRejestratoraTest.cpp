// The data recorder's files: recognising them, each refusal with its message,
// counting and decoding records into the playback model, reading in order
// without moving the file, and copying.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/Exceptions.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/WholeFile.h"
#include "core/oscilloscope/CzytnikPlikuRejestratora.h"
#include "core/oscilloscope/RecorderFiles.h"
#include "core/oscilloscope/SerializacjaDanychNaPliku.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/FixedWallClock.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/PipeReads.h"
#include "support/ProcessFiles.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"

namespace recorder_test {
namespace {

using testing_support::ScopedKeyTranslator;
using testing_support::ScriptedMessageBoxSink;
using testing_support::TempDir;

constexpr int kGen2RecordBytes = 73;

double Value(TVexo_v2& model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model.GetScalarParam(number, param) || !param) return -99999.0;
  return param->GetFirstValue();
}

// A file stream that notes every position it is set to.
class CountingFile : public TSerializacjaDanychNaPliku {
 public:
  void Seek(std::int64_t position) override {
    moves.push_back(position);
    TSerializacjaDanychNaPliku::Seek(position);
  }
  std::vector<std::int64_t> moves;
};

class RecorderFileTest : public ::testing::Test {
 protected:
  RecorderFileTest() { DialogBox.reset(new TDialogBox(sink)); }
  ~RecorderFileTest() override { DialogBox.reset(); }

  vexo::oscilloscope::RecorderFileServices Services() {
    return {&initializer, [] { return std::string("ZORVA 517"); }, [] { return std::string("2.7.1"); }};
  }

  // A generation-2 file (firmware 2.5) with the given samples.
  std::string Gen2File(const std::string& name, const std::vector<Bytes>& samples, const Bytes& tail = {}) {
    Bytes bytes = Header(1, 0, VersionBlock(2, 5));
    for (const Bytes& sample : samples) Append(bytes, Record(sample));
    Append(bytes, tail);
    WriteBytes(dir.File(name), bytes);
    return dir.File(name);
  }

  TStrukturaPlikuRejestratora_v1_0& Structure() {
    auto* structure = dynamic_cast<TStrukturaPlikuRejestratora_v1_0*>(reader.GetStruktura());
    if (!structure) throw std::logic_error("no recorder structure");
    return *structure;
  }

  testing_support::ScopedManualClock clock{1000};
  testing_support::ManualTimerScheduler timers{clock};
  testing_support::FixedWallClock calendar{platform::LocalDateTime{2026, 12, 16, 9, 30, 0, 0}};
  ScopedKeyTranslator translator{{{"1400", "Warning"},
                                  {"1401", "Error"},
                                  {"580", "Recorder file"},
                                  {"581", "version not supported (%s)"},
                                  {"582", "old format (%s)"},
                                  {"1010_4", "Firmware version"}}};
  ScriptedMessageBoxSink sink;
  TempDir dir;
  TInicjalizatorWersji initializer;
  TCzytnikPlikuRejestratora reader{Services()};
};

// What an open of a refused or foreign file gives: the result, the one
// message shown (none when empty), no structure, and the file let go.
struct RecorderRefusal {
  const char* name;
  Bytes content;
  bool writeFile;
  bool opened;
  const char* message;
};

Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes Gen2OneRecord(const Bytes& block, int formatMajor = 1, int formatMinor = 0,
                    const std::string& text = "Plik rejestratora") {
  Bytes bytes = Header(formatMajor, formatMinor, block, text);
  Append(bytes, Record(Gen2Sample(800, 20, false)));
  return bytes;
}

TEST_F(RecorderFileTest, RefusesWhatItCannotShowWithItsMessage) {
  const Bytes good = Gen2OneRecord(VersionBlock(2, 5));
  const RecorderRefusal refusals[] = {
      {"missing file", {}, false, false, ""},
      {"four bytes", Cut(good, 4), true, false, ""},
      {"empty file", {}, true, false, ""},
      {"text with a small first letter", Gen2OneRecord(VersionBlock(2, 5), 1, 0, "plik rejestratora"), true, false, ""},
      {"another file's text", Gen2OneRecord(VersionBlock(2, 5), 1, 0, "VexoOscV2 record"), true, false, ""},
      // Shorter than the recorder's text: the ".osc" readers say what it is.
      {"ends inside the text", Cut(good, 16), true, false, ""},
      // A recorder file, told once here: the ".osc" readers need not try it.
      {"ends after the text", Cut(good, 17), true, true, "Stream read error."},
      {"ends inside the header", Cut(good, 30), true, true, "Stream read error."},
      {"ends inside the version block", Cut(good, 40), true, true, "Stream read error."},
      {"format 0.5", Gen2OneRecord(VersionBlock(2, 5), 0, 5), true, true, "old format (ZORVA 517)"},
      {"format 0.0", Gen2OneRecord(VersionBlock(2, 5), 0, 0), true, true, "old format (ZORVA 517)"},
      {"format 1.1", Gen2OneRecord(VersionBlock(2, 5), 1, 1), true, true, "version not supported (2.7.1)"},
      {"format 2.0", Gen2OneRecord(VersionBlock(2, 5), 2, 0), true, true, "version not supported (2.7.1)"},
      {"block command not 12", Gen2OneRecord(VersionBlock(2, 5, 3, 1, 2, 0xF0, 0x0B)), true, true,
       "version not supported (2.7.1)"},
      {"block address not 0xF0", Gen2OneRecord(VersionBlock(2, 5, 3, 1, 2, 0xAA, 0x0C)), true, true,
       "version not supported (2.7.1)"},
      {"firmware 10", Gen2OneRecord(VersionBlock(10, 0)), true, true, "version not supported (2.7.1)"},
      // Accepted by the version check, but no generation exists to decode it.
      {"firmware 1", Gen2OneRecord(VersionBlock(1, 0)), true, true, "version not supported (2.7.1)"},
      {"firmware 0", Gen2OneRecord(VersionBlock(0, 0)), true, true, "version not supported (2.7.1)"},
  };
  for (const RecorderRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    // A good file first, so that a refusal shows what it does to a
    // structure that was held.
    ASSERT_TRUE(reader.Open(Gen2File("good.rec", {Gen2Sample(800, 20, false)})));
    ASSERT_NE(reader.GetStruktura(), nullptr);
    const std::string path = dir.File("refused.rec");
    std::filesystem::remove(path);
    if (refusal.writeFile) WriteBytes(path, refusal.content);
    const std::size_t boxes = sink.boxes().size();

    EXPECT_EQ(reader.Open(path), refusal.opened);
    if (std::string(refusal.message).empty()) {
      EXPECT_EQ(sink.boxes().size(), boxes);
    } else {
      ASSERT_EQ(sink.boxes().size(), boxes + 1);
      EXPECT_EQ(sink.last().text, refusal.message);
    }
    if (refusal.opened || std::string(refusal.message) == "Stream read error.") {
      EXPECT_EQ(reader.GetStruktura(), nullptr);
    }
    // Nothing of it is shown: nothing holds it, and its drive can go.
    EXPECT_EQ(testing_support::DescriptorsOpenOn(path), 0u);
  }
}

// A pipe nobody writes to, under a name the user chose, is refused at once
// by every reader a chosen file goes through: none waits for a writer.
TEST_F(RecorderFileTest, APipeUnderTheNameIsRefusedWithoutWaiting) {
  const std::string path = dir.File("pipe.osc");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::function<bool()> read;
  } reads[] = {
      {"the recorder file's reader", [&] { return reader.Open(path); }},
      {"the stream on the file",
       [&] {
         TSerializacjaDanychNaPliku file;
         return file.LoadFromFile(path);
       }},
      {"the stream in memory",
       [&] {
         TSerializacjaDanych stream;
         return stream.LoadFromFile(path);
       }},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.what);
    bool loaded = true;
    EXPECT_TRUE(testing_support::ReturnsWithoutAWriter(path, [&] { loaded = r.read(); }));
    EXPECT_FALSE(loaded);
  }
  EXPECT_TRUE(sink.boxes().empty());
}

TEST_F(RecorderFileTest, AFolderIsNoRecorderFile) {
  std::filesystem::create_directory(dir.File("folder.rec"));
  EXPECT_FALSE(reader.Open(dir.File("folder.rec")));
  EXPECT_TRUE(sink.boxes().empty());
}

TEST_F(RecorderFileTest, WarningsUseTheWarningCaption) {
  WriteBytes(dir.File("old.rec"), Gen2OneRecord(VersionBlock(2, 5), 0, 1));
  ASSERT_TRUE(reader.Open(dir.File("old.rec")));
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.last().caption, "Warning");
}

TEST_F(RecorderFileTest, CountsWholeRecordsAfterTheHeader) {
  struct Case {
    const char* name;
    std::size_t records;
    Bytes tail;
    unsigned count;
  };
  const Case cases[] = {
      {"header only", 0, {}, 0},
      {"one record", 1, {}, 1},
      {"two and a half records", 2, Bytes(36, 0x11), 2},
      {"three records and one byte", 3, Bytes(1, 0xF0), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Bytes> samples(c.records, Gen2Sample(1200, 30, true));
    ASSERT_TRUE(reader.Open(Gen2File("count.rec", samples, c.tail)));
    EXPECT_EQ(Structure().GetRecordCount(), c.count);
    EXPECT_FALSE(Structure().ReadRecord(c.count));
    if (c.count > 0) {
      EXPECT_TRUE(Structure().ReadRecord(c.count - 1));
    }
  }
}

TEST_F(RecorderFileTest, DecodesEachRecordIntoThePlaybackModel) {
  Bytes damaged = Record(Gen2Sample(3450, -12, true));
  damaged.back() ^= 0xFF;  // a wrong checksum
  Bytes bytes = Header(1, 0, VersionBlock(2, 5));
  Append(bytes, Record(Gen2Sample(820, 15, false)));
  Append(bytes, Record(Gen2Sample(2510, 71, true)));
  Append(bytes, damaged);
  WriteBytes(dir.File("values.rec"), bytes);
  ASSERT_TRUE(reader.Open(dir.File("values.rec")));
  TVexo_v2& model = *Structure().GetModel();

  struct Expected {
    unsigned index;
    double rpm;
    double reducerTemperature;
    double onGas;
  };
  // Engine speed = byte 38 x 100 + byte 39; the reducer temperature a
  // signed byte; the gas valve bit 0 of byte 2.
  const Expected expected[] = {{0, 820, 15, 0}, {1, 2510, 71, 1}, {2, 3450, -12, 1}, {0, 820, 15, 0}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.index);
    ASSERT_TRUE(Structure().ReadRecord(e.index));
    EXPECT_DOUBLE_EQ(Value(model, 1030), e.rpm);
    EXPECT_DOUBLE_EQ(Value(model, 1110), e.reducerTemperature);
    EXPECT_DOUBLE_EQ(Value(model, 1310), e.onGas);
  }
  // Out of range changes nothing.
  EXPECT_FALSE(Structure().ReadRecord(3));
  EXPECT_FALSE(Structure().ReadRecord(0xFFFFFFFFu));
  EXPECT_DOUBLE_EQ(Value(model, 1030), 820);
}

TEST_F(RecorderFileTest, TheModelIsOfTheRecordedGenerationAndIdentity) {
  for (int major = 2; major <= static_cast<int>(initializer.GetMaxVersion()); ++major) {
    SCOPED_TRACE(major);
    WriteBytes(dir.File("gen.rec"), Header(1, 0, VersionBlock(major, 12, 3, 1, 2)));
    ASSERT_TRUE(reader.Open(dir.File("gen.rec")));
    boost::shared_ptr<TVexo_v2> model = Structure().GetModel();
    ASSERT_TRUE(model);
    EXPECT_DOUBLE_EQ(Value(*model, 1), major) << "the model's generation";
    EXPECT_EQ(Structure().GetRecordCount(), 0u);
    EXPECT_FALSE(Structure().ReadRecord(0));
    // The displays treat the adaptation as on while a recording plays.
    for (const int number : {720, 1232}) {
      TAVirtualVexoScalarParam* param = nullptr;
      if (model->GetScalarParam(number, param) && param) {
        EXPECT_DOUBLE_EQ(param->GetFirstValue(), 1.0) << number;
      }
    }
  }
}

TEST_F(RecorderFileTest, TitleNamesTheFileTheModelAndTheFirmware) {
  WriteBytes(dir.File("trip 7.rec"), Header(1, 0, VersionBlock(4, 12)));
  ASSERT_TRUE(reader.Open(dir.File("trip 7.rec")));
  const std::string modelName = Structure().GetModel()->GetKontroler()->GetModelName();
  EXPECT_EQ(Structure().fileName, "Recorder file  \"trip 7.rec\"  " + modelName + " Firmware version 4.12");
  EXPECT_EQ(Structure().sourceFileName, dir.File("trip 7.rec"));
  EXPECT_TRUE(sink.boxes().empty());
}

// The record length from the first record's bytes 1 and 2, seen through
// where the records are read from.
TEST_F(RecorderFileTest, RecordLengthComesFromTheFirstRecord) {
  struct Case {
    std::uint8_t high;
    std::uint8_t low;
    unsigned index;
    bool read;
    int position;
  };
  const Case cases[] = {
      {0x00, 0x49, 2, true, 41 + 2 * 73},
      {0x01, 0x02, 1, true, 41 + 258},
      // A record of 258 bytes at 41 + 2 x 258 does not lie whole in the file.
      {0x01, 0x02, 2, false, -1},
      // A length beyond the file: no record can be read.
      {0xFF, 0xFF, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.high) << " " << int(c.low) << " record " << c.index);
    Bytes bytes = Header(1, 0, VersionBlock(2, 5));
    for (int i = 0; i < 8; ++i) Append(bytes, Record(Gen2Sample(1000 + i, 0, false)));
    bytes[41 + 1] = c.high;
    bytes[41 + 2] = c.low;
    WriteBytes(dir.File("length.rec"), bytes);
    auto file = std::make_shared<CountingFile>();
    ASSERT_TRUE(file->LoadFromFile(dir.File("length.rec")));
    file->SetPosition(19);
    TStrukturaPlikuRejestratora_v1_0 structure(Services());
    structure.ReadHeader(file);
    ASSERT_FALSE(structure.HasVersionError());
    EXPECT_EQ(structure.GetRecordCount(), 8u);
    file->moves.clear();
    EXPECT_EQ(structure.ReadRecord(c.index), c.read);
    // A record the layout does not reach is not one the file lost.
    EXPECT_FALSE(structure.IsCutShort());
    if (c.read) {
      EXPECT_EQ(file->moves, std::vector<std::int64_t>{c.position});
    }
  }
}

TEST_F(RecorderFileTest, ReadingInOrderMovesTheFileOnce) {
  std::vector<Bytes> samples;
  for (int i = 0; i < 10; ++i) samples.push_back(Gen2Sample(1000 + 100 * i, i, i % 2 == 1));
  Gen2File("order.rec", samples);
  auto file = std::make_shared<CountingFile>();
  ASSERT_TRUE(file->LoadFromFile(dir.File("order.rec")));
  file->SetPosition(19);
  TStrukturaPlikuRejestratora_v1_0 structure(Services());
  structure.ReadHeader(file);
  file->moves.clear();

  for (const unsigned index : {5u, 6u, 7u}) {
    ASSERT_TRUE(structure.ReadRecord(index));
    EXPECT_DOUBLE_EQ(Value(*structure.GetModel(), 1030), 1000 + 100 * index);
  }
  EXPECT_EQ(file->moves, std::vector<std::int64_t>{41 + 5 * kGen2RecordBytes});
  ASSERT_TRUE(structure.ReadRecord(3));
  EXPECT_EQ(file->moves, (std::vector<std::int64_t>{41 + 5 * kGen2RecordBytes, 41 + 3 * kGen2RecordBytes}));
  EXPECT_DOUBLE_EQ(Value(*structure.GetModel(), 1030), 1300);
}

TEST_F(RecorderFileTest, CopiesTheFileByteForByte) {
  const std::string source = Gen2File("source.rec", {Gen2Sample(900, 1, false), Gen2Sample(1900, 2, true)});
  ASSERT_TRUE(reader.Open(source));
  ASSERT_TRUE(Structure().ReadRecord(0));

  EXPECT_TRUE(Structure().CopyToFile(dir.File("copy.rec")));
  std::vector<std::uint8_t> original, copy;
  ASSERT_TRUE(vexo::ReadWholeFile(source, original));
  ASSERT_TRUE(vexo::ReadWholeFile(dir.File("copy.rec"), copy));
  EXPECT_EQ(copy, original);
  // Reading goes on from the source.
  ASSERT_TRUE(Structure().ReadRecord(1));
  EXPECT_DOUBLE_EQ(Value(*Structure().GetModel(), 1030), 1900);
  ASSERT_TRUE(Structure().ReadRecord(0));
  EXPECT_DOUBLE_EQ(Value(*Structure().GetModel(), 1030), 900);

  // Onto a read-only file: refused, that file untouched.
  WriteBytes(dir.File("locked.rec"), Bytes{1, 2, 3});
  ::chmod(dir.File("locked.rec").c_str(), 0444);
  EXPECT_FALSE(Structure().CopyToFile(dir.File("locked.rec")));
  ASSERT_TRUE(vexo::ReadWholeFile(dir.File("locked.rec"), copy));
  EXPECT_EQ(copy, (std::vector<std::uint8_t>{1, 2, 3}));

  // Onto the source's own name: the file stays whole and readable.
  EXPECT_TRUE(Structure().CopyToFile(source));
  ASSERT_TRUE(vexo::ReadWholeFile(source, copy));
  EXPECT_EQ(copy, original);
  ASSERT_TRUE(Structure().ReadRecord(1));
  EXPECT_DOUBLE_EQ(Value(*Structure().GetModel(), 1030), 1900);
}

// The process's resident memory and its peak since the peak was last reset,
// in bytes; the peak cannot be reset where /proc/self/clear_refs is missing.
struct ResidentMemory {
  static bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
  }
  static std::int64_t Field(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1)) * 1024;
    }
    return -1;
  }
  static std::int64_t Now() { return Field("VmRSS"); }
  static std::int64_t Peak() { return Field("VmHWM"); }
};

// Whether two files hold the same bytes, compared a block at a time.
bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream first(a, std::ios::binary);
  std::ifstream second(b, std::ios::binary);
  if (!first || !second) return false;
  std::vector<char> x(1 << 20);
  std::vector<char> y(1 << 20);
  for (;;) {
    first.read(x.data(), static_cast<std::streamsize>(x.size()));
    second.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (first.gcount() != second.gcount()) return false;
    if (!std::equal(x.begin(), x.begin() + first.gcount(), y.begin())) return false;
    if (first.gcount() == 0) return first.eof() && second.eof();
  }
}

// A small volume of its own, mounted for the test; needs root.
class SmallVolume {
 public:
  SmallVolume(const std::filesystem::path& at, const char* size) : at_(at) {
    std::filesystem::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallVolume() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// A recording of 128 MiB, mostly a hole: its copy costs the process a block
// of memory, not the recording, and holds the same bytes. A copy the volume
// has no room for is reported and leaves the name as it was.
TEST_F(RecorderFileTest, ALongRecordingIsCopiedABlockAtATime) {
  constexpr std::int64_t kSize = std::int64_t{128} << 20;
  const std::string path = Gen2File("long.rec", {Gen2Sample(1000, 1, false), Gen2Sample(1100, 1, false)});
  const std::int64_t last = 41 + (kSize - 41) / kGen2RecordBytes * kGen2RecordBytes - kGen2RecordBytes;
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const Bytes record = Record(Gen2Sample(4200, 1, false));
    file.seekp(static_cast<std::streamoff>(last));
    file.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    ASSERT_TRUE(file.good());
  }
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(kSize));
  ASSERT_TRUE(reader.Open(path));
  const unsigned lastIndex = static_cast<unsigned>((last - 41) / kGen2RecordBytes);
  ASSERT_EQ(Structure().GetRecordCount(), lastIndex + 1);
  ASSERT_TRUE(Structure().ReadRecord(0));

  if (!ResidentMemory::ResetPeak()) GTEST_SKIP() << "the peak of resident memory cannot be reset here";
  const std::int64_t before = ResidentMemory::Now();
  ASSERT_TRUE(Structure().CopyToFile(dir.File("copy.rec")));
  const std::int64_t growth = ResidentMemory::Peak() - before;
  EXPECT_LT(growth, kSize / 4) << "the copy took " << growth << " bytes of memory";
  EXPECT_EQ(std::filesystem::file_size(dir.File("copy.rec")), static_cast<std::uintmax_t>(kSize));
  EXPECT_TRUE(SameBytes(path, dir.File("copy.rec")));
  // Reading goes on from the source.
  ASSERT_TRUE(Structure().ReadRecord(lastIndex));
  EXPECT_DOUBLE_EQ(Value(*Structure().GetModel(), 1030), 4200);

  // Into a folder that does not exist, and onto a volume of 1 MiB: the
  // failure leaves the call, and nothing of the copy stays on the volume.
  EXPECT_THROW(Structure().CopyToFile(dir.File("none/copy.rec")), std::runtime_error);
  const std::filesystem::path small = dir.path() / "small";
  SmallVolume volume(small, "1m");
  if (!volume.Mounted()) GTEST_SKIP() << "mounting a small volume needs root";
  const std::string full = (small / "copy.rec").string();
  WriteBytes(full, Bytes{7, 8, 9});
  try {
    Structure().CopyToFile(full);
    ADD_FAILURE() << "a copy larger than its volume was not refused";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("Cannot create file"), std::string::npos) << failure.what();
  }
  EXPECT_EQ(testing_support::ReadBytes(full), (Bytes{7, 8, 9}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small), std::filesystem::directory_iterator()), 1);
  ASSERT_TRUE(Structure().ReadRecord(1));
  EXPECT_DOUBLE_EQ(Value(*Structure().GetModel(), 1030), 1100);
}

TEST_F(RecorderFileTest, TheFileIsReadOnly) {
  ASSERT_TRUE(reader.Open(Gen2File("ro.rec", {Gen2Sample(900, 1, false)})));
  TSerializacjaDanych stream;
  EXPECT_THROW(Structure().Load(stream), int);
  EXPECT_THROW(Structure().Reset(), int);
  EXPECT_FALSE(Structure().Save(dir.File("other.rec")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("other.rec")));
}

TEST_F(RecorderFileTest, AClosedFileReadsNoRecord) {
  ASSERT_TRUE(reader.Open(Gen2File("closed.rec", {Gen2Sample(900, 1, false)})));
  ASSERT_TRUE(Structure().ReadRecord(0));
  reader.Close();
  EXPECT_FALSE(Structure().ReadRecord(0));
}

TEST_F(RecorderFileTest, TheFileMayVanishWhileOpen) {
  const std::string path = Gen2File("gone.rec", {Gen2Sample(900, 1, false), Gen2Sample(1700, 1, false)});
  ASSERT_TRUE(reader.Open(path));
  std::filesystem::remove(path);
  EXPECT_FALSE(std::filesystem::exists(Structure().sourceFileName));
  // The open file is still read; the oscilloscope looks at the name.
  ASSERT_TRUE(Structure().ReadRecord(1));
  EXPECT_DOUBLE_EQ(Value(*Structure().GetModel(), 1030), 1700);
}

TEST_F(RecorderFileTest, AFileCutShortWhileOpenReadsNoMore) {
  // More records than one read-ahead block holds, so the last ones are read
  // from the file after it was cut.
  std::vector<Bytes> samples;
  for (int i = 0; i < 1000; ++i) samples.push_back(Gen2Sample(1000 + i, 1, false));
  const std::string path = Gen2File("cut.rec", samples);
  ASSERT_TRUE(reader.Open(path));
  EXPECT_FALSE(Structure().IsCutShort());
  std::filesystem::resize_file(path, 41 + 10 * kGen2RecordBytes + 10);
  // The count stays the file's when it was opened; the file says it lost
  // records, which the oscilloscope tells from the end of the records by.
  EXPECT_TRUE(Structure().IsCutShort());
  EXPECT_EQ(Structure().GetRecordCount(), 1000u);
  ASSERT_TRUE(Structure().ReadRecord(5));
  EXPECT_DOUBLE_EQ(Value(*Structure().GetModel(), 1030), 1005);
  EXPECT_FALSE(Structure().ReadRecord(999));
  EXPECT_DOUBLE_EQ(Value(*Structure().GetModel(), 1030), 1005);
}

// A recording longer than 4 GiB: a record past 2^32 bytes is read from its
// own place, not from its position cut to 32 bits. The file is sparse: only
// the header, the first record and the records read take room on the disk.
TEST_F(RecorderFileTest, RecordsBeyondFourGibibytesAreReadWhereTheyLie) {
  // The first record to start past 2^32: 41 + 58835168 x 73 = 4294967305,
  // which cut to 32 bits is 9, inside the header.
  constexpr unsigned kBeyond = 58835168;
  constexpr std::int64_t kBeyondAt = 4294967305;
  static_assert(41 + std::int64_t{kBeyond} * kGen2RecordBytes == kBeyondAt);
  static_assert(kBeyondAt > (std::int64_t{1} << 32) && kBeyondAt - kGen2RecordBytes < (std::int64_t{1} << 32));
  const std::string path = Gen2File("long.rec", {Gen2Sample(1000, 1, false)});
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file.is_open());
    // The record before it straddles 2^32; the last two follow it.
    const std::int64_t first = kBeyondAt - kGen2RecordBytes;
    for (int i = 0; i < 3; ++i) {
      const Bytes record = Record(Gen2Sample(4100 + 100 * i, 1, false));
      file.seekp(static_cast<std::streamoff>(first + i * kGen2RecordBytes));
      file.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    ASSERT_TRUE(file.good());
  }
  ASSERT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(kBeyondAt + 2 * kGen2RecordBytes));
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(Structure().GetRecordCount(), kBeyond + 2);
  TVexo_v2& model = *Structure().GetModel();
  ASSERT_TRUE(Structure().ReadRecord(0));
  EXPECT_DOUBLE_EQ(Value(model, 1030), 1000);
  // Each read moves the file: none follows the one before it.
  for (unsigned i : {1u, 0u, 2u}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(Structure().ReadRecord(kBeyond - 1 + i));
    EXPECT_DOUBLE_EQ(Value(model, 1030), 4100 + 100 * i);
  }
  EXPECT_FALSE(Structure().ReadRecord(kBeyond + 2));

  // What remains of such a file reads as the most 32 bits count, never as
  // its remainder cut to them.
  TSerializacjaDanychNaPliku stream;
  ASSERT_TRUE(stream.LoadFromFile(path));
  EXPECT_EQ(stream.GetRemaining(), 0xFFFFFFFFu);
  stream.Seek(kBeyondAt);
  EXPECT_EQ(stream.GetPosition(), kBeyondAt);
  EXPECT_EQ(stream.GetRemaining(), 2u * kGen2RecordBytes);
}

TEST(SerializacjaDanychNaPlikuTest, ReadsTheFileWithoutLoadingIt) {
  TempDir dir;
  WriteBytes(dir.File("data.bin"), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9});
  TSerializacjaDanychNaPliku file;
  EXPECT_FALSE(file.LoadFromFile(dir.File("none.bin")));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_THROW(file.ReadByte(), EReadError);

  ASSERT_TRUE(file.LoadFromFile(dir.File("data.bin")));
  EXPECT_EQ(file.GetFileName(), dir.File("data.bin"));
  EXPECT_EQ(file.GetSize(), 9);
  EXPECT_EQ(file.ReadByte(), 1);
  file.Skip(2);
  EXPECT_EQ(file.ReadInt(), 0x07060504);
  EXPECT_EQ(file.GetRemaining(), 2u);
  // A read beyond the end takes what is there and throws.
  std::uint8_t bytes[4] = {0, 0, 0, 0};
  EXPECT_THROW(file.ReadBuffer(bytes, 4), EReadError);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(bytes[1], 9);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(file.GetRemaining(), 0u);
  file.Skip(1);
  EXPECT_THROW(file.GetRemaining(), std::runtime_error);
  file.SetPosition(-1);
  EXPECT_THROW(file.ReadByte(), EReadError);
  EXPECT_THROW(file.WriteByte(1), EWriteError);

  // Reads across the read-ahead block's end and back again.
  std::vector<std::uint8_t> big(200000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  WriteBytes(dir.File("big.bin"), big);
  ASSERT_TRUE(file.LoadFromFile(dir.File("big.bin")));
  for (const int at : {0, 65530, 65536, 3, 131000, 199990, 100}) {
    file.SetPosition(at);
    std::uint8_t got[10] = {};
    file.ReadBuffer(got, 10);
    EXPECT_TRUE(std::equal(got, got + 10, big.begin() + at)) << at;
  }
  std::vector<std::uint8_t> all(big.size());
  file.SetPosition(0);
  file.ReadBuffer(all.data(), static_cast<int>(all.size()));
  EXPECT_EQ(all, big);

  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_THROW(file.ReadByte(), EReadError);
}

TEST(SerializacjaDanychNaPlikuTest, ClearLeavesAnEmptyFileOfTheName) {
  TempDir dir;
  WriteBytes(dir.File("data.bin"), Bytes{1, 2, 3});
  TSerializacjaDanychNaPliku file;
  ASSERT_TRUE(file.LoadFromFile(dir.File("data.bin")));
  file.Clear();
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_EQ(std::filesystem::file_size(dir.File("data.bin")), 0u);
}

}  // namespace
}  // namespace recorder_test
