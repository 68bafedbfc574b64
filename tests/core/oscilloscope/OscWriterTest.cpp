// The live recording of the second family: one header when opened, one
// record per sample, the values rounded into their fields, the curves into
// the header's tables; what is saved is byte for byte the file the format
// describes, and it loads back as the same recording in every version.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <typeinfo>

#include "core/foundation/DialogBox.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"
#include "core/oscilloscope/HeaderFields.h"
#include "core/oscilloscope/OscFormats.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/StreamContent.h"
#include "support/TestPaths.h"

namespace osc_test {
namespace {

using testing_support::ReadBytes;
using testing_support::ScopedKeyTranslator;
using testing_support::ScriptedMessageBoxSink;
using testing_support::StreamContent;
using testing_support::TempDir;
using V2 = TStrukturaPlikuOscyloskopu_VexoOscV2_v2;
using V4 = TStrukturaPlikuOscyloskopu_VexoOscV2_v4;
using V7 = TStrukturaPlikuOscyloskopu_VexoOscV2_v7;
using V14 = TStrukturaPlikuOscyloskopu_VexoOscV2_v14;

// Pushes record `record`'s values (those of the hand-built files) into every
// channel, as the oscilloscope's sample push does.
void PushSample(const Version& version, Structure& s, int record) {
  const std::vector<Field> fields = FieldsOf(version);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i].channel.push(s, ChannelValue(fields[i], StoredValue(fields[i], i, record)));
  }
}

// The sample tables as a writer can give them: a table of doubles holds
// only present points (Y above 0.01); the absent ones are not stored.
MapTables WritableTables() {
  MapTables tables = SampleTables();
  for (auto* table : {&tables.petrolDoubles, &tables.gasDoubles}) {
    for (double& y : *table) {
      if (y <= 0.01) y = 0.0;
    }
  }
  return tables;
}

// Curves whose header tables are those of WritableTables.
void SetSampleCurves(const Version& version, V2& s) {
  const MapTables tables = SampleTables();
  std::fill(s.petrolMapX.begin(), s.petrolMapX.end(), 0.0);
  std::fill(s.gasMapX.begin(), s.gasMapX.end(), 0.0);
  std::fill(s.petrolMapY.begin(), s.petrolMapY.end(), 0.0);
  std::fill(s.gasMapY.begin(), s.gasMapY.end(), 0.0);
  for (std::size_t i = 0; i < 256; ++i) {
    if (version.doubleTables) {
      // Present points only; the absent one (0.01) is not stored at all.
      if (tables.petrolDoubles[i] > 0.01) {
        s.petrolMapX[i] = static_cast<double>(i) / 10;
        s.petrolMapY[i] = tables.petrolDoubles[i];
      }
      if (tables.gasDoubles[i] > 0.01) {
        s.gasMapX[i] = static_cast<double>(i) / 10;
        s.gasMapY[i] = tables.gasDoubles[i];
      }
    } else {
      s.petrolMapX[i] = tables.petrolBytes[i] / 10.0;
      s.petrolMapY[i] = static_cast<double>(i);
      s.gasMapX[i] = tables.gasBytes[i] / 10.0;
      s.gasMapY[i] = static_cast<double>(i);
    }
  }
}

class OscWriterTest : public ::testing::Test {
 protected:
  OscWriterTest() {
    DialogBox.reset(new TDialogBox(sink));
    vexo::SetRecordingProgramVersion(kProgramVersion);
  }
  ~OscWriterTest() override {
    DialogBox.reset();
    vexo::SetRecordingProgramVersion(0);
  }

  ScopedKeyTranslator translator{{{"804", "not saved"}, {"1400", "Warning"}, {"1401", "Error"}}};
  ScriptedMessageBoxSink sink;
  TempDir dir;
};

class OscEveryWrittenVersionTest : public OscWriterTest, public ::testing::WithParamInterface<Version> {};

TEST_P(OscEveryWrittenVersionTest, OpenWritesOneHeaderAndEachSampleOneRecord) {
  const Version& version = GetParam();
  std::unique_ptr<Structure> s = version.make();
  EXPECT_FALSE(s->opened);
  EXPECT_EQ(s->buffer.GetSize(), 0);
  s->Open("live.tmp");
  EXPECT_TRUE(s->opened);
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes);
  s->Open("again.tmp");
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes);
  for (int r = 0; r < 3; ++r) {
    PushSample(version, *s, r);
    s->AppendRecord();
    EXPECT_EQ(s->buffer.GetSize(), version.headerBytes + (r + 1) * version.recordBytes);
    // Between samples every channel is empty again.
    for (const Field& field : FieldsOf(version)) EXPECT_EQ(field.channel.size(*s), 0u) << field.name;
  }
}

TEST_P(OscEveryWrittenVersionTest, SavedFileIsTheDescribedBytes) {
  const Version& version = GetParam();
  std::unique_ptr<Structure> s = version.make();
  s->Open("");
  for (int r = 0; r < 3; ++r) {
    PushSample(version, *s, r);
    s->AppendRecord();
  }
  SetSampleCurves(version, dynamic_cast<V2&>(*s));
  const std::string path = dir.File("saved.osc");
  TCzytnikPlikuOscyloskopu writer;
  ASSERT_TRUE(writer.SaveToFile(path, s.get()));
  EXPECT_TRUE(sink.boxes().empty());
  EXPECT_EQ(s->fileName, path);
  const Bytes expected = File(version, kProgramVersion, WritableTables(), 3);
  const Bytes written = ReadBytes(path);
  ASSERT_EQ(written.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(written[i], expected[i]) << "byte " << i;
  }
}

TEST_P(OscEveryWrittenVersionTest, SavedRecordingLoadsBackAsTheSameRecording) {
  const Version& version = GetParam();
  std::unique_ptr<Structure> s = version.make();
  s->Open("");
  for (int r = 0; r < 4; ++r) {
    PushSample(version, *s, r);
    s->AppendRecord();
  }
  SetSampleCurves(version, dynamic_cast<V2&>(*s));
  const std::vector<double> petrolX = dynamic_cast<V2&>(*s).petrolMapX;
  const std::vector<double> petrolY = dynamic_cast<V2&>(*s).petrolMapY;
  const std::string path = dir.File("round.osc");
  ASSERT_TRUE(TCzytnikPlikuOscyloskopu().SaveToFile(path, s.get()));

  TCzytnikPlikuOscyloskopu reader;
  ASSERT_TRUE(reader.LoadFromFile(path));
  Structure& loaded = *reader.GetStruktura();
  EXPECT_EQ(typeid(loaded), *version.type);
  EXPECT_EQ(loaded.fileVersion, version.version);
  EXPECT_EQ(dynamic_cast<V2&>(loaded).programVersion, kProgramVersion);
  const std::vector<Field> fields = FieldsOf(version);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    ASSERT_EQ(fields[i].channel.size(loaded), 4u) << fields[i].name;
    for (int r = 0; r < 4; ++r) {
      EXPECT_DOUBLE_EQ(fields[i].channel.at(loaded, static_cast<std::size_t>(r)),
                       ChannelValue(fields[i], StoredValue(fields[i], i, r)))
          << fields[i].name << " record " << r;
    }
  }
  for (std::size_t i = 0; i < 256; ++i) {
    if (petrolX[i] <= 0.01 && version.doubleTables) continue;
    EXPECT_DOUBLE_EQ(dynamic_cast<V2&>(loaded).petrolMapX[i], petrolX[i]) << i;
    EXPECT_DOUBLE_EQ(dynamic_cast<V2&>(loaded).petrolMapY[i], petrolY[i]) << i;
  }
}

TEST_P(OscEveryWrittenVersionTest, SaveRestartsTheRecordingAndAFailedSaveKeepsIt) {
  const Version& version = GetParam();
  std::unique_ptr<Structure> s = version.make();
  s->Open("");
  PushSample(version, *s, 0);
  s->AppendRecord();
  PushSample(version, *s, 1);
  s->AppendRecord();

  // A read-only file is not replaced; the recording goes on after its last record.
  const std::string locked = dir.File("locked.osc");
  std::ofstream(locked) << "keep";
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
  EXPECT_FALSE(s->Save(locked));
  EXPECT_EQ(ReadBytes(locked), Bytes({'k', 'e', 'e', 'p'}));
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes + 2 * version.recordBytes);
  PushSample(version, *s, 2);
  s->AppendRecord();
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes + 3 * version.recordBytes);

  // A folder that does not exist: the file cannot be created, nothing changes.
  EXPECT_ANY_THROW(s->Save(dir.File("no/such/folder.osc")));
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes + 3 * version.recordBytes);
  EXPECT_EQ(s->buffer.GetPosition(), s->buffer.GetSize());

  const std::string path = dir.File("first.osc");
  ASSERT_TRUE(s->Save(path));
  EXPECT_EQ(ReadBytes(path).size(), static_cast<std::size_t>(version.headerBytes + 3 * version.recordBytes));
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes);
  EXPECT_EQ(s->buffer.GetPosition(), version.headerBytes);
  // Saved again without new samples: a header and no records.
  ASSERT_TRUE(s->Save(dir.File("second.osc")));
  EXPECT_EQ(ReadBytes(dir.File("second.osc")).size(), static_cast<std::size_t>(version.headerBytes));
  PushSample(version, *s, 0);
  s->AppendRecord();
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes + version.recordBytes);
  // Written whole: no temporary file is left in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_P(OscEveryWrittenVersionTest, AMissingSampleDiscardsTheRecordingWithoutAFailure) {
  const Version& version = GetParam();
  std::unique_ptr<Structure> s = version.make();
  s->Open("");
  PushSample(version, *s, 0);
  s->AppendRecord();
  // Every channel but the record's last one gets its sample.
  const std::vector<Field> fields = FieldsOf(version);
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) fields[i].channel.push(*s, 1.0);
  EXPECT_NO_THROW(s->AppendRecord());
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes);
  for (const Field& field : fields) EXPECT_EQ(field.channel.size(*s), 0u) << field.name;
  PushSample(version, *s, 1);
  s->AppendRecord();
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes + version.recordBytes);
}

TEST_P(OscEveryWrittenVersionTest, ResetLeavesOnlyAFreshHeader) {
  const Version& version = GetParam();
  std::unique_ptr<Structure> s = version.make();
  s->Open("");
  PushSample(version, *s, 0);
  s->AppendRecord();
  s->Reset();
  EXPECT_EQ(s->buffer.GetSize(), version.headerBytes);
  EXPECT_EQ(s->buffer.GetPosition(), version.headerBytes);
  const Bytes header = StreamContent(s->buffer);
  EXPECT_EQ(header, Header(version, kProgramVersion, MapTables{}));
}

std::vector<Version> SecondFamilyVersions() {
  std::vector<Version> versions;
  for (const Version& v : Versions()) {
    if (v.family == Family::kSecond) versions.push_back(v);
  }
  return versions;
}

INSTANTIATE_TEST_SUITE_P(SecondFamily, OscEveryWrittenVersionTest, ::testing::ValuesIn(SecondFamilyVersions()),
                         [](const ::testing::TestParamInfo<Version>& info) { return Name(info.param); });

// The stored integer of a value: divided by the scale, rounded half up (the
// closed-loop state truncated), limited to the field's range.
TEST_F(OscWriterTest, ValuesAreRoundedIntoTheirFields) {
  struct Case {
    const char* what;
    std::vector<double> V14::*channel;
    double value;
    std::size_t offset;
    int width;
    std::int64_t stored;
  };
  const Case cases[] = {
      {"gas pressure 12.344", &V14::gasPressure, 12.344, 3, 2, 1234},
      {"gas pressure 12.346", &V14::gasPressure, 12.346, 3, 2, 1235},
      {"engine speed 850.5", &V14::rpm, 850.5, 1, 2, 851},
      {"engine speed 850.49", &V14::rpm, 850.49, 1, 2, 850},
      {"gas temperature -3.5", &V14::gasTemperature, -3.5, 59, 1, -3},
      {"gas temperature -3.6", &V14::gasTemperature, -3.6, 59, 1, -4},
      {"petrol time 2.35", &V14::petrolTime1, 2.35, 11, 2, 24},
      {"petrol time 0.15", &V14::petrolTime2, 0.15, 13, 2, 2},
      {"lambda 1.15", &V14::lambda2, 1.15, 61, 2, 115},
      {"gas time 12.05", &V14::gasTime8, 12.05, 55, 4, 121},
      {"engine load 12.5", &V14::engineLoad, 12.5, 64, 1, 13},
      {"closed loop 1.9", &V14::obdClosedLoop, 1.9, 146, 1, 1},
      {"closed loop 0.99", &V14::obdClosedLoop, 0.99, 146, 1, 0},
      // Beyond a field's range: limited to it, never wrapped.
      {"engine speed 70000", &V14::rpm, 70000, 1, 2, 65535},
      {"engine speed -5", &V14::rpm, -5, 1, 2, 0},
      {"gas temperature 300", &V14::gasTemperature, 300, 59, 1, 127},
      {"gas temperature -300", &V14::gasTemperature, -300, 59, 1, -128},
      {"engine load NaN", &V14::engineLoad, std::numeric_limits<double>::quiet_NaN(), 64, 1, 0},
      {"gas time infinite", &V14::gasTime1, std::numeric_limits<double>::infinity(), 27, 4, 0xFFFFFFFF},
  };
  const Version& version = VersionOf(Family::kSecond, 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    V14 s;
    PushSample(version, s, 0);
    (s.*c.channel)[0] = c.value;
    TSerializacjaDanych target;
    ASSERT_TRUE(s.WriteRecord(target, 0));
    const Bytes record = StreamContent(target);
    ASSERT_EQ(record.size(), 185u);
    Bytes expected = Record(version, 0);
    PutLittleEndian(expected, c.offset, static_cast<std::uint64_t>(c.stored), c.width);
    EXPECT_EQ(record, expected);
  }
}

TEST_F(OscWriterTest, WriteRecordWithoutTheSampleWritesNothing) {
  const Version& version = VersionOf(Family::kSecond, 14);
  V14 s;
  TSerializacjaDanych target;
  EXPECT_FALSE(s.WriteRecord(target, 0));
  PushSample(version, s, 0);
  EXPECT_FALSE(s.WriteRecord(target, 1));
  EXPECT_FALSE(s.WriteRecord(target, -1));
  EXPECT_EQ(target.GetSize(), 0);
  // Another channel without the sample: a range failure, nothing written.
  s.ndr4OpenLoop.clear();
  EXPECT_THROW(s.WriteRecord(target, 0), std::out_of_range);
  EXPECT_EQ(target.GetSize(), 0);
}

// A sample pushed before the structure was opened still lands after a header.
TEST_F(OscWriterTest, ARecordingAlwaysBeginsWithItsHeader) {
  const Version& version = VersionOf(Family::kSecond, 14);
  V14 s;
  PushSample(version, s, 0);
  s.AppendRecord();
  EXPECT_EQ(s.buffer.GetSize(), 527 + 185);
  s.Open("");
  EXPECT_EQ(s.buffer.GetSize(), 527 + 185);
  PushSample(version, s, 1);
  s.AppendRecord();
  EXPECT_EQ(StreamContent(s.buffer), File(version, kProgramVersion, MapTables{}, 2));
}

// A failed sample whose fresh header cannot be written either (curves of the
// wrong size) still stays inside AppendRecord; once the curves are whole the
// next sample starts a recording with its header.
TEST_F(OscWriterTest, AFailedSampleWithBrokenCurvesDoesNotLeaveAppendRecord) {
  const Version& version = VersionOf(Family::kSecond, 14);
  V14 s;
  s.Open("");
  s.petrolMapX.pop_back();
  s.onGas.push_back(1.0);
  EXPECT_NO_THROW(s.AppendRecord());
  EXPECT_EQ(s.buffer.GetSize(), 0);
  EXPECT_EQ(s.onGas.size(), 0u);
  s.petrolMapX.push_back(0.0);
  PushSample(version, s, 0);
  s.AppendRecord();
  EXPECT_EQ(StreamContent(s.buffer), File(version, kProgramVersion, MapTables{}, 1));
}

TEST_F(OscWriterTest, ProgramVersionIsItsLow16Bits) {
  vexo::SetRecordingProgramVersion(0x12345);
  V14 s;
  s.Reset();
  const Bytes header = StreamContent(s.buffer);
  EXPECT_EQ(header[13], 0x45);
  EXPECT_EQ(header[14], 0x23);
}

// Version 2's tables of doubles: entry X × 10 (truncated) of every present
// point holds its Y; a later point with the same entry wins.
TEST_F(OscWriterTest, Version2HeaderPlacesPresentPointsByTheirX) {
  V2 s;
  s.petrolMapX[0] = 0.01;  // absent: not stored
  s.petrolMapY[0] = 9.0;
  s.petrolMapX[1] = 25.5;
  s.petrolMapY[1] = 4.5;
  s.petrolMapX[2] = 3.77;  // entry 37
  s.petrolMapY[2] = 1.0;
  s.petrolMapX[3] = 3.71;  // entry 37 again: this one stays
  s.petrolMapY[3] = 2.0;
  s.gasMapX[200] = 0.02;  // entry 0
  s.gasMapY[200] = 6.0;
  TSerializacjaDanych target;
  s.WriteHeader(target);
  MapTables tables;
  tables.petrolDoubles[255] = 4.5;
  tables.petrolDoubles[37] = 2.0;
  tables.gasDoubles[0] = 6.0;
  EXPECT_EQ(StreamContent(target), Header(VersionOf(Family::kSecond, 2), kProgramVersion, tables));
}

TEST_F(OscWriterTest, Version2HeaderRefusesAPointBeyondItsTable) {
  V2 s;
  s.petrolMapX[7] = 25.6;
  s.petrolMapY[7] = 1.0;
  TSerializacjaDanych target;
  EXPECT_THROW(s.WriteHeader(target), std::out_of_range);
  EXPECT_EQ(target.GetSize(), 0);
  s.petrolMapX[7] = std::numeric_limits<double>::infinity();
  EXPECT_THROW(s.WriteHeader(target), std::out_of_range);
  // A header that fails refuses the save; nothing is written.
  s.petrolMapX[7] = 0.0;
  s.Open("");
  s.petrolMapX[7] = 25.6;
  TCzytnikPlikuOscyloskopu writer;
  const std::string path = dir.File("range.osc");
  EXPECT_FALSE(writer.SaveToFile(path, &s));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.last().text, "not saved");
}

// From version 4 on, tables of bytes: entry Y (rounded, ties to even,
// limited to 0 .. 255) holds X × 10 (rounded the same way, low 8 bits).
TEST_F(OscWriterTest, ByteTableHeaderPlacesEveryPointByItsY) {
  V4 s;
  for (std::size_t i = 0; i < 256; ++i) {
    s.petrolMapX[i] = 0.0;
    s.petrolMapY[i] = 0.0;
    s.gasMapX[i] = 0.0;
    s.gasMapY[i] = 0.0;
  }
  s.petrolMapX[10] = 2.25;  // 22.5 → 22
  s.petrolMapY[10] = 36.5;  // → entry 36
  s.petrolMapX[11] = 1.0;
  s.petrolMapY[11] = 300;  // → entry 255
  s.petrolMapX[12] = 2.0;
  s.petrolMapY[12] = 37.5;  // → entry 38
  // Every point counts, the absent ones (0, 0) too: the last points decide.
  s.gasMapX[253] = 26.0;  // 260 → low 8 bits 4
  s.gasMapY[253] = 9;
  s.gasMapX[254] = 0.5;
  s.gasMapY[254] = -2;  // → entry 0, overwritten by the next point
  s.gasMapX[255] = 0.3;
  s.gasMapY[255] = 0.2;  // → entry 0
  TSerializacjaDanych target;
  s.WriteHeader(target);
  MapTables tables;
  tables.petrolBytes[36] = 22;
  tables.petrolBytes[255] = 10;
  tables.petrolBytes[38] = 20;
  tables.gasBytes[0] = 3;
  tables.gasBytes[9] = 4;
  EXPECT_EQ(StreamContent(target), Header(VersionOf(Family::kSecond, 4), kProgramVersion, tables));
}

TEST_F(OscWriterTest, CurvesOfTheWrongSizeRefuseTheHeaderBeforeAnyByteOfIt) {
  for (int version : {2, 4, 14}) {
    SCOPED_TRACE(version);
    std::unique_ptr<Structure> made = VersionOf(Family::kSecond, version).make();
    V2& s = dynamic_cast<V2&>(*made);
    s.gasMapY.push_back(1.0);
    TSerializacjaDanych target;
    try {
      s.WriteHeader(target);
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& failure) {
      EXPECT_NE(dynamic_cast<const vexo::oscilloscope::CurveSizeError*>(&failure), nullptr);
      EXPECT_STREQ(failure.what(), "error! TStrukturaPlikuOscyloskopu_VexoOscV2_v2");
    }
    EXPECT_EQ(target.GetSize(), 0);
    EXPECT_THROW(s.Open(""), vexo::oscilloscope::CurveSizeError);
  }
}

// A map curve of 255 points cannot make a header: the save is refused with
// "804" like any other failed save, and the recording goes on with every
// sample, so that it can be saved once the curves are whole again.
TEST_F(OscWriterTest, ACurveOfTheWrongSizeRefusesTheSaveAndKeepsTheRecording) {
  const Version& version = VersionOf(Family::kSecond, 14);
  V14 s;
  s.Open("");
  for (int r = 0; r < 2; ++r) {
    PushSample(version, s, r);
    s.AppendRecord();
  }
  s.gasMapX.pop_back();
  ASSERT_EQ(s.gasMapX.size(), 255u);
  const std::string path = dir.File("curve.osc");
  TCzytnikPlikuOscyloskopu writer;
  EXPECT_FALSE(writer.SaveToFile(path, &s));
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.last().text, "not saved");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(s.buffer.GetSize(), 527 + 2 * 185);
  for (int r = 2; r < 4; ++r) {
    PushSample(version, s, r);
    s.AppendRecord();
    EXPECT_EQ(s.buffer.GetSize(), 527 + (r + 1) * 185);
  }
  s.gasMapX.push_back(0.0);
  ASSERT_TRUE(writer.SaveToFile(path, &s));
  EXPECT_EQ(ReadBytes(path), File(version, kProgramVersion, MapTables{}, 4));
}

// A save refused by its curves while the recording holds nothing yet (its
// header could not be written before either) writes not a byte: the samples
// that follow start the recording with its header, and the next save keeps
// every one of them.
TEST_F(OscWriterTest, ARefusedSaveOfAnEmptyRecordingLeavesItEmpty) {
  struct Case {
    int version;
    const char* broken;
  };
  const Case cases[] = {{2, "size"}, {2, "point beyond the table"}, {14, "size"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.broken);
    const Version& version = VersionOf(Family::kSecond, c.version);
    std::unique_ptr<Structure> made = version.make();
    V2& s = dynamic_cast<V2&>(*made);
    const std::vector<double> whole = s.petrolMapX;
    if (std::string(c.broken) == "size") {
      s.petrolMapX.pop_back();
    } else {
      s.petrolMapX[7] = 25.6;
      s.petrolMapY[7] = 1.0;
    }
    ASSERT_EQ(s.buffer.GetSize(), 0);
    const std::string path = dir.File("empty " + std::to_string(c.version) + " " + c.broken + ".osc");
    TCzytnikPlikuOscyloskopu writer;
    EXPECT_FALSE(writer.SaveToFile(path, &s));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(s.buffer.GetSize(), 0);
    s.petrolMapX = whole;
    s.petrolMapY[7] = 0.0;
    for (int r = 0; r < 3; ++r) {
      PushSample(version, s, r);
      s.AppendRecord();
    }
    ASSERT_TRUE(writer.SaveToFile(path, &s));
    EXPECT_EQ(ReadBytes(path), File(version, kProgramVersion, MapTables{}, 3));
  }
}

// Restarting the recording with such a curve leaves no part of a header for
// records to follow; once the curves are whole the next sample starts the
// recording with its header.
TEST_F(OscWriterTest, AResetThatCannotWriteItsHeaderLeavesTheBufferEmpty) {
  const Version& version = VersionOf(Family::kSecond, 14);
  V14 s;
  s.Open("");
  PushSample(version, s, 0);
  s.AppendRecord();
  s.petrolMapY.pop_back();
  EXPECT_THROW(s.Reset(), vexo::oscilloscope::CurveSizeError);
  EXPECT_EQ(s.buffer.GetSize(), 0);
  s.petrolMapY.push_back(0.0);
  PushSample(version, s, 1);
  s.AppendRecord();
  Bytes expected = File(version, kProgramVersion, MapTables{}, 0);
  const Bytes record = Record(version, 1);
  expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(StreamContent(s.buffer), expected);
}

TEST_F(OscWriterTest, FreshStructureHoldsEmptyChannelsAndZeroCurves) {
  V14 s;
  EXPECT_EQ(s.magic, "VexoOscV2");
  EXPECT_EQ(s.formatVersion, 14.0);
  EXPECT_EQ(s.programVersion, 0.0);
  EXPECT_EQ(s.fileVersion, 0.0);
  EXPECT_EQ(s.reserveCount, 50000u);
  EXPECT_FALSE(s.opened);
  EXPECT_FALSE(s.obdActiveSeen);
  EXPECT_TRUE(s.fileName.empty());
  EXPECT_EQ(s.buffer.GetSize(), 0);
  EXPECT_EQ(s.petrolMapX, std::vector<double>(256, 0.0));
  EXPECT_EQ(s.gasMapY, std::vector<double>(256, 0.0));
  for (const Field& field : FieldsOf(VersionOf(Family::kSecond, 14))) EXPECT_EQ(field.channel.size(s), 0u);
  for (int version : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
    EXPECT_EQ(VersionOf(Family::kSecond, version).make()->formatVersion, version);
  }
}

}  // namespace
}  // namespace osc_test
