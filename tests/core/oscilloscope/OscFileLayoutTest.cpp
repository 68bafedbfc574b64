// Files of every family and version, put together byte by byte from the
// format descriptions, load with the values those describe: the header's
// numbers and curves, every field of every record, whole records only.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <typeinfo>

#include "core/foundation/DialogBox.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"
#include "core/oscilloscope/OscFormats.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"

namespace osc_test {
namespace {

using testing_support::ScopedKeyTranslator;
using testing_support::ScriptedMessageBoxSink;
using testing_support::TempDir;

// Holds references into the vectors of a loaded structure, so an instance may be used only while
// that structure is alive and has not been loaded again.
struct Curves {
  const std::vector<double>& petrolX;
  const std::vector<double>& petrolY;
  const std::vector<double>& gasX;
  const std::vector<double>& gasY;
};

// The pointer cast tells the families apart without an error; the reference cast after it throws
// std::bad_cast for a first-family structure below version 13. Callers therefore check
// Version::curves before calling.
Curves CurvesOf(Structure& s) {
  if (auto* second = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2*>(&s)) {
    return {second->petrolMapX, second->petrolMapY, second->gasMapX, second->gasMapY};
  }
  auto& first = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_13&>(s);
  return {first.petrolMapX, first.petrolMapY, first.gasMapX, first.gasMapY};
}

// Returns -1 when neither cast fits, as for version 10 of the first family, whose 13-byte header
// ends where the program version would begin.
double ProgramVersionOf(Structure& s) {
  if (auto* second = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2*>(&s)) return second->programVersion;
  if (auto* first = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_11*>(&s)) return first->programVersion;
  return -1;
}

// Deletes the file when the scope ends, which also covers `continue` and the early return that a
// failed ASSERT makes.
struct RemoveAfter {
  std::string path;
  ~RemoveAfter() { std::remove(path.c_str()); }
};

class OscFileLayoutTest : public ::testing::TestWithParam<Version> {
 protected:
  // Points the global dialog box at this test's sink, which is already built because members are
  // constructed before the constructor body runs. The destructor body drops the box before the
  // members go, so the box does not outlive the sink.
  OscFileLayoutTest() { DialogBox.reset(new TDialogBox(sink)); }
  ~OscFileLayoutTest() override { DialogBox.reset(); }

  // Gives the message keys fixed texts, so that the cut test can compare a box's text and caption
  // with plain strings.
  ScopedKeyTranslator translator{{{"1550_2", "unknown format"}, {"1400", "Warning"}, {"1401", "Error"}}};
  ScriptedMessageBoxSink sink;
  TempDir dir;
};

// Writes three records and predicts every loaded number from the same field list that Record()
// used, so index i and record r give the same StoredValue() on both sides.
TEST_P(OscFileLayoutTest, EveryFieldOfEveryRecordLoadsWithItsScale) {
  const Version& version = GetParam();
  const std::string path = dir.File("rec.osc");
  WriteBytes(path, File(version, kProgramVersion, SampleTables(), 3));

  TCzytnikPlikuOscyloskopu reader;
  ASSERT_TRUE(reader.LoadFromFile(path));
  EXPECT_TRUE(sink.boxes().empty());
  Structure& s = *reader.GetStruktura();
  // typeid compares the exact dynamic type; a cast would also accept a structure of a later
  // version derived from the expected one.
  EXPECT_EQ(typeid(s), *version.type);
  EXPECT_EQ(s.fileVersion, version.version);
  if (version.headerBytes >= 15) {
    EXPECT_EQ(ProgramVersionOf(s), kProgramVersion);
  }

  const std::vector<Field> fields = FieldsOf(version);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    SCOPED_TRACE(field.name);
    // Fatal on purpose: the loop below reads elements 0 to 2.
    ASSERT_EQ(field.channel.size(s), 3u);
    for (int r = 0; r < 3; ++r) {
      // For rpm in version 2 of the second family, i is 1, so record 2 stores 258 × 2 + 3 × 2 =
      // 522 and the scale of 1 leaves 522.
      EXPECT_DOUBLE_EQ(field.channel.at(s, static_cast<std::size_t>(r)), ChannelValue(field, StoredValue(field, i, r)))
          << "record " << r;
    }
  }
}

// Adds an unfinished record after two whole ones and expects the count to stay at two. The tails
// are the edges: none, a single byte, and one byte short of a record, which is 63 bytes for a
// 64-byte record.
TEST_P(OscFileLayoutTest, OnlyWholeRecordsLoad) {
  const Version& version = GetParam();
  const std::string path = dir.File("rec.osc");
  for (int tail : {0, 1, version.recordBytes - 1}) {
    SCOPED_TRACE(tail);
    WriteBytes(path, File(version, kProgramVersion, SampleTables(), 2, tail));
    TCzytnikPlikuOscyloskopu reader;
    ASSERT_TRUE(reader.LoadFromFile(path));
    for (const Field& field : FieldsOf(version))
      EXPECT_EQ(field.channel.size(*reader.GetStruktura()), 2u) << field.name;
  }
  // A header alone is a recording of no samples.
  WriteBytes(path, File(version, kProgramVersion, SampleTables(), 0));
  TCzytnikPlikuOscyloskopu reader;
  ASSERT_TRUE(reader.LoadFromFile(path));
  for (const Field& field : FieldsOf(version)) EXPECT_EQ(field.channel.size(*reader.GetStruktura()), 0u) << field.name;
  EXPECT_TRUE(sink.boxes().empty());
}

TEST_P(OscFileLayoutTest, HeaderCurvesLoadAsTheirTablesDescribe) {
  const Version& version = GetParam();
  const std::string path = dir.File("rec.osc");
  WriteBytes(path, File(version, kProgramVersion, SampleTables(), 1));
  TCzytnikPlikuOscyloskopu reader;
  ASSERT_TRUE(reader.LoadFromFile(path));
  // Leaves before CurvesOf(), which would throw for these two versions.
  if (!version.curves) {
    // Versions 10 and 11 of the first family carry no curves.
    EXPECT_EQ(dynamic_cast<TStrukturaPlikuOscyloskopu_v1_13*>(reader.GetStruktura()), nullptr);
    return;
  }
  const Curves c = CurvesOf(*reader.GetStruktura());
  ASSERT_EQ(c.petrolX.size(), 256u);
  ASSERT_EQ(c.petrolY.size(), 256u);
  ASSERT_EQ(c.gasX.size(), 256u);
  ASSERT_EQ(c.gasY.size(), 256u);
  if (version.doubleTables) {
    // Entry k holds the Y of the point at X = k / 10; 0.01 or less is absent.
    EXPECT_DOUBLE_EQ(c.petrolX[37], 3.7);
    // 0.02 lies just above the limit and 0.01 exactly on it: entry 37 gets its X of 3.7, while
    // entry 5 keeps X at 0. The stored Y is loaded in both cases, so an absent point is recognised
    // by its X.
    EXPECT_DOUBLE_EQ(c.petrolY[37], 0.02);
    EXPECT_EQ(c.petrolX[5], 0.0);
    EXPECT_DOUBLE_EQ(c.petrolY[5], 0.01);
    EXPECT_DOUBLE_EQ(c.petrolX[100], 10.0);
    EXPECT_DOUBLE_EQ(c.petrolY[100], 55.5);
    EXPECT_DOUBLE_EQ(c.petrolX[255], 25.5);
    EXPECT_DOUBLE_EQ(c.petrolY[255], 7.25);
    EXPECT_EQ(c.petrolX[6], 0.0);
    EXPECT_DOUBLE_EQ(c.gasX[1], 0.1);
    EXPECT_DOUBLE_EQ(c.gasY[1], 3.0);
    EXPECT_DOUBLE_EQ(c.gasX[200], 20.0);
    EXPECT_EQ(c.gasX[201], 0.0);
    // A negative Y counts as absent too, yet is kept as stored.
    EXPECT_DOUBLE_EQ(c.gasY[201], -4.0);
  } else {
    // Entry y holds X × 10 of the point whose Y is y; 0 is an absent point.
    EXPECT_EQ(c.petrolX[37], 2.5);
    EXPECT_EQ(c.petrolY[37], 37.0);
    EXPECT_EQ(c.petrolX[255], 25.5);
    EXPECT_EQ(c.petrolX[100], 0.1);
    EXPECT_EQ(c.petrolX[0], 0.0);
    EXPECT_EQ(c.petrolY[0], 0.0);
    EXPECT_EQ(c.gasX[10], 0.1);
    EXPECT_EQ(c.gasY[10], 10.0);
    // Entry 0 can hold a real point: the stored 7 gives X = 0.7 at Y = 0. The petrol table has 0
    // there and so no point.
    EXPECT_EQ(c.gasX[0], 0.7);
    // In the byte tables Y is the index itself, whether or not the entry holds a point.
    for (std::size_t y = 0; y < 256; ++y) EXPECT_EQ(c.gasY[y], static_cast<double>(y));
  }
}

// Cut after every byte: a file cut inside its header is refused as no
// recording of a known format, in one box; from the end of the header on,
// every whole record loads and the rest is ignored.
TEST_P(OscFileLayoutTest, CutAtEveryByteGivesTheRightOutcome) {
  const Version& version = GetParam();
  const Bytes whole = File(version, kProgramVersion, SampleTables(), 2);
  // One reader serves all cuts, so a load that added to the samples of the load before it would
  // fail the record counts below.
  TCzytnikPlikuOscyloskopu reader;
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    // A new file for every cut: rewriting one file in place makes the file
    // system flush it each time.
    const std::string path = dir.File("cut" + std::to_string(cut) + ".osc");
    WriteBytes(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    const RemoveAfter remove{path};
    // The sink collects boxes over the whole loop; remembering the count lets each cut look at its
    // own boxes alone.
    const std::size_t before = sink.boxes().size();
    const bool loaded = reader.LoadFromFile(path);
    const std::vector<ScriptedMessageBoxSink::Box> boxes(sink.boxes().begin() + static_cast<std::ptrdiff_t>(before),
                                                         sink.boxes().end());
    // A cut exactly at the end of the header belongs here and gives zero records.
    if (cut >= static_cast<std::size_t>(version.headerBytes)) {
      ASSERT_TRUE(loaded);
      ASSERT_TRUE(boxes.empty());
      // Integer division drops the unfinished record. With a 13-byte header and 19-byte records, a
      // cut at 50 leaves 37 bytes, which is one record.
      const std::size_t records =
          (cut - static_cast<std::size_t>(version.headerBytes)) / static_cast<std::size_t>(version.recordBytes);
      for (const Field& field : FieldsOf(version)) {
        ASSERT_EQ(field.channel.size(*reader.GetStruktura()), records) << field.name;
      }
      continue;
    }
    ASSERT_FALSE(loaded);
    // Whether the magic's text is incomplete or the header ends later, one
    // failure is one box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back().text, "unknown format");
    EXPECT_EQ(boxes.back().caption, "Error");
  }
}

// GoogleTest needs unique parameter names made of letters, digits and underscores, which Name()
// supplies.
INSTANTIATE_TEST_SUITE_P(AllVersions, OscFileLayoutTest, ::testing::ValuesIn(Versions()),
                         [](const ::testing::TestParamInfo<Version>& info) { return Name(info.param); });

// Single values the format descriptions call out.
class OscFileValuesTest : public ::testing::Test {
 protected:
  // Loads a one-record file of the version whose record is `record`.
  std::unique_ptr<Structure> LoadOne(const Version& version, const Bytes& record) {
    // Calls the structure's Load() directly instead of going through the reader: the type comes
    // from version.make(), so these tests do not depend on how a file's format is recognised.
    Bytes bytes = Header(version, kProgramVersion, SampleTables());
    bytes.insert(bytes.end(), record.begin(), record.end());
    TSerializacjaDanych stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position behind the data, so it goes back to the start before Load()
    // reads the header.
    stream.SetPosition(0);
    std::unique_ptr<Structure> s = version.make();
    s->Load(stream);
    return s;
  }
};

TEST_F(OscFileValuesTest, FirstFamilyEngineSpeedIsInHundredsUntilVersion15) {
  for (const auto& [version, expected] :
       {std::pair{10, 3000.0}, {11, 3000.0}, {13, 3000.0}, {14, 3000.0}, {15, 30.0}}) {
    const Version& v = VersionOf(Family::kFirst, version);
    Bytes record(static_cast<std::size_t>(v.recordBytes), 0);
    // The same stored 30 goes into every version: up to 14 it means 30 × 100 = 3000, in 15 it
    // means 30.
    PutLittleEndian(record, 1, 30, 2);
    auto s = LoadOne(v, record);
    EXPECT_EQ(dynamic_cast<TStrukturaPlikuOscyloskopu_v1_10&>(*s).rpm.at(0), expected) << version;
  }
}

TEST_F(OscFileValuesTest, SignedTemperaturesGiveNegativeValues) {
  const Version& first = VersionOf(Family::kFirst, 15);
  Bytes record(static_cast<std::size_t>(first.recordBytes), 0);
  // As signed bytes, 0xF6 is 246 - 256 = -10 and 0x7F is the largest value, 127. The second half
  // of the test uses 0x80, the smallest, -128.
  record[17] = 0xF6;
  record[18] = 0x7F;
  auto s = LoadOne(first, record);
  auto& f = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_10&>(*s);
  EXPECT_EQ(f.gasTemperature.at(0), -10.0);
  EXPECT_EQ(f.reducerTemperature.at(0), 127.0);

  const Version& second = VersionOf(Family::kSecond, 14);
  Bytes record2(static_cast<std::size_t>(second.recordBytes), 0);
  record2[59] = 0xF6;
  record2[60] = 0x80;
  auto s2 = LoadOne(second, record2);
  auto& v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2&>(*s2);
  EXPECT_EQ(v.gasTemperature.at(0), -10.0);
  EXPECT_EQ(v.reducerTemperature.at(0), -128.0);
}

TEST_F(OscFileValuesTest, FullWidthIntegersAreUnsigned) {
  const Version& version = VersionOf(Family::kSecond, 2);
  Bytes record(64, 0xFF);
  // Offsets 59 and 60 are the signed temperatures, which have no part in a test of unsigned
  // fields.
  record[59] = 0;
  record[60] = 0;
  auto s = LoadOne(version, record);
  auto& v = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2&>(*s);
  EXPECT_EQ(v.onGas.at(0), 255.0);
  EXPECT_EQ(v.rpm.at(0), 65535.0);
  // All bits set give 65535 × 0.01 here and 4294967295 × 0.1 for the gas time. Read as signed,
  // both would come out negative.
  EXPECT_DOUBLE_EQ(v.gasPressure.at(0), 655.35);
  EXPECT_DOUBLE_EQ(v.gasTime8.at(0), 429496729.5);
}

TEST_F(OscFileValuesTest, Version6KnowsWhetherAnyRecordHadValidObdData) {
  const Version& version = VersionOf(Family::kSecond, 6);
  Bytes bytes = Header(version, kProgramVersion, SampleTables());
  // The values sit at offset 113, the place of obdActive. The first two records (0, 2) must leave
  // the answer false, so 2 does not count as valid; with all four, the 1 makes it true and the 0
  // after it must not clear it.
  for (std::uint8_t active : {0, 2, 1, 0}) {
    Bytes record(146, 0);
    record[113] = active;
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  for (std::size_t records : {2u, 4u}) {
    TSerializacjaDanych stream;
    // Passes a prefix of the same bytes: 527 + 2 × 146 = 819 for two records, 1111 for four.
    const std::size_t size = 527 + records * 146;
    stream.WriteBuffer(bytes.data(), static_cast<int>(size));
    stream.SetPosition(0);
    TStrukturaPlikuOscyloskopu_VexoOscV2_v6 s;
    EXPECT_FALSE(s.WasObdActive());
    s.Load(stream);
    EXPECT_EQ(s.WasObdActive(), records == 4) << records;
  }
}

}  // namespace
}  // namespace osc_test
