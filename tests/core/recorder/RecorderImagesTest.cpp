// The recorder images of firmware packages: the entry's header field, type
// and packed version, the whole entry kept as the image, duplicates and the
// newest-first order, and the entries that reject a package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/firmware/CzytnikAktualizacjiRejestratora.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/SerializacjaDanych.h"
#include "support/FirmwarePackage.h"
#include "support/TestPaths.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::PackageEntries;
using testing_support::WritePackage;

// A recorder entry: length byte, header text and zeros to 30 bytes, type,
// packed first and second number, third number, day, month, year (high byte
// first), hour, minute, second, then the recorder's own image bytes.
Bytes RecorderEntry(int packed, int third, int type = 0, int day = 5,
                    const std::string& header = "QZRejestratorFirmwareObraz") {
  Bytes bytes(31, 0);
  bytes[0] = 26;
  for (std::size_t i = 0; i < header.size() && i < 30; ++i) bytes[1 + i] = static_cast<std::uint8_t>(header[i]);
  for (const int value : {type, packed, third, day, 11, 2026 >> 8, 2026 & 0xFF, 8, 15, 0}) {
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 3 + packed));
  return bytes;
}

class RecorderImagesTest : public ::testing::Test {
 protected:
  RecorderImagesTest() { TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword); }
  ~RecorderImagesTest() override { TCzytnikAktualizacjiZDysku::SetArchivePassword(""); }

  void Load(const PackageEntries& entries) {
    ASSERT_TRUE(WritePackage(dir_.File("a.fpg"), entries));
    reader_.SetFileMask("*.fpg");
    reader_.AddFolder(dir_.path().string() + "/");
    reader_.LoadImages(nullptr);
  }

  testing_support::TempDir dir_;
  TCzytnikAktualizacjiRejestratora reader_;
};

TEST_F(RecorderImagesTest, PackedVersionAndWholeEntryAsImage) {
  const Bytes entry = RecorderEntry(42, 18);
  Load({{"rec.bin", entry}});
  ASSERT_EQ(reader_.GetCount(), 1);
  EXPECT_EQ(reader_.GetVersionText(0), "4.2.18");
  EXPECT_EQ(reader_.GetVersion1(0), 4);
  EXPECT_EQ(reader_.GetVersion2(0), 2);
  EXPECT_EQ(reader_.GetVersion3(0), 18);
  EXPECT_EQ(reader_.GetDate(0), vexo::EncodeDateTime(2026, 11, 5, 8, 15, 0, 0));
  auto image = reader_.GetImageStream(0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetPosition(), static_cast<std::int64_t>(entry.size()));
  image->SetPosition(0);
  Bytes read(entry.size());
  image->ReadBuffer(read.data(), static_cast<int>(read.size()));
  EXPECT_EQ(read, entry);
  EXPECT_THROW(reader_.GetVersionText(1), std::out_of_range);
}

TEST_F(RecorderImagesTest, NewestFirstWithoutDuplicates) {
  Load({{"1", RecorderEntry(12, 5)},
        {"2", RecorderEntry(20, 1)},
        {"3", RecorderEntry(13, 0)},
        {"4", RecorderEntry(12, 5, 1, 9)},
        {"5", RecorderEntry(12, 5, 2)}});  // type 2: no recorder image
  ASSERT_EQ(reader_.GetCount(), 3);
  EXPECT_EQ(reader_.GetVersionText(0), "2.0.1");
  EXPECT_EQ(reader_.GetVersionText(1), "1.3.0");
  EXPECT_EQ(reader_.GetVersionText(2), "1.2.5");
  // The first of the duplicates in package order stays.
  EXPECT_EQ(reader_.GetDate(2), vexo::EncodeDateTime(2026, 11, 5, 8, 15, 0, 0));
}

TEST_F(RecorderImagesTest, HeaderFieldEndsAtItsFirstZeroByte) {
  Bytes longer = RecorderEntry(30, 1);
  longer[27] = 'X';  // directly after the text: no zero byte there
  Bytes length_byte = RecorderEntry(31, 1);
  length_byte[0] = 99;  // not looked at
  Load({{"1", longer}, {"2", length_byte}, {"3", testing_support::ControllerEntry().Bytes()}});
  ASSERT_EQ(reader_.GetCount(), 1);
  EXPECT_EQ(reader_.GetVersionText(0), "3.1.1");
}

TEST_F(RecorderImagesTest, ImpossibleDateIsZero) {
  Load({{"1", RecorderEntry(30, 1, 0, 31)}});  // 31 November
  ASSERT_EQ(reader_.GetCount(), 1);
  EXPECT_EQ(reader_.GetDate(0), 0);
}

TEST_F(RecorderImagesTest, EntriesThatRejectThePackage) {
  Bytes cut = RecorderEntry(30, 1);
  cut.resize(38);
  const struct {
    const char* what;
    Bytes entry;
  } cases[] = {{"empty entry", {}}, {"recorder entry ending before its date", cut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TCzytnikAktualizacjiRejestratora reader;
    ASSERT_TRUE(WritePackage(dir_.File("b.fpg"), {{"1", RecorderEntry(30, 1)}, {"2", c.entry}}));
    ASSERT_TRUE(reader.OpenPackage(dir_.File("b.fpg")));
    EXPECT_FALSE(reader.ReadImages(nullptr));
  }
}

}  // namespace
