// Positioned reads of a volume image, synced writes into existing files and
// whole-file writes through a temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/volume/RawVolume.h"
#include "support/FileBytes.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

TEST(RawVolume, ReadsExactlyThePlaceAsked) {
  testing_support::TempDir dir;
  Bytes image(4096);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  WriteBytes(dir.path() / "volume.img", image);
  const auto read = platform::ReadAt(dir.File("volume.img"), 1000, 512);
  ASSERT_TRUE(read.opened);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.bytes, Bytes(image.begin() + 1000, image.begin() + 1512));
  // At the end fewer bytes come, past it none.
  EXPECT_EQ(platform::ReadAt(dir.File("volume.img"), 3800, 512).bytes.size(), 296u);
  EXPECT_TRUE(platform::ReadAt(dir.File("volume.img"), 1u << 30, 512).bytes.empty());
  EXPECT_FALSE(platform::ReadAt(dir.File("missing.img"), 0, 512).opened);
}

TEST(RawVolume, SyncedWriteNeverCreatesTheFile) {
  testing_support::TempDir dir;
  EXPECT_FALSE(platform::WriteAtSynced(dir.File("SYS.IN"), 0, Bytes(512, 1)));
  EXPECT_FALSE(fs::exists(dir.path() / "SYS.IN"));
  WriteBytes(dir.path() / "SYS.IN", Bytes(600, 9));
  ASSERT_TRUE(platform::WriteAtSynced(dir.File("SYS.IN"), 0, Bytes(512, 1)));
  Bytes expected(600, 9);
  std::fill(expected.begin(), expected.begin() + 512, 1);
  EXPECT_EQ(ReadBytes(dir.path() / "SYS.IN"), expected);
  // A folder is no mailbox file.
  fs::create_directories(dir.path() / "folder");
  EXPECT_FALSE(platform::WriteAtSynced(dir.File("folder"), 0, Bytes(512, 1)));
}

TEST(RawVolume, WholeFileReplacesTheTargetOrLeavesIt) {
  testing_support::TempDir dir;
  WriteBytes(dir.path() / "firmware.img", Bytes(10, 5));
  ASSERT_TRUE(platform::WriteWholeFileSynced(dir.File("firmware.img"), Bytes(3000, 6)));
  EXPECT_EQ(ReadBytes(dir.path() / "firmware.img"), Bytes(3000, 6));
  EXPECT_FALSE(fs::exists(dir.path() / "firmware.img.part"));
  // A folder that is not there: nothing written, nothing left.
  EXPECT_FALSE(platform::WriteWholeFileSynced(dir.File("gone/firmware.img"), Bytes(3, 1)));
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

TEST(RawVolume, ModificationTimeOfAFile) {
  testing_support::TempDir dir;
  WriteBytes(dir.path() / "a.osc", Bytes(1, 0));
  const auto time = platform::FileModificationTime(dir.File("a.osc"));
  ASSERT_TRUE(time);
  EXPECT_GE(time->year, 2000);
  EXPECT_FALSE(platform::FileModificationTime(dir.File("none.osc")));
}

}  // namespace
