// Positioned reads of a volume image, reads past the system's cache (the
// block arithmetic, files, a file system that refuses them, and a loop
// device held open while its backing image changes), a pipe or a folder
// refused without waiting, synced writes into existing files and
// whole-file writes through a temporary file, on the drive under their
// name when the write returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/volume/RawVolume.h"
#include "support/FileBytes.h"
#include "support/LoopDevice.h"
#include "support/MountedVolume.h"
#include "support/PipeReads.h"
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

// What is neither a file nor a block device under the name is refused at
// once: a pipe nobody writes to is never waited on (the open of one for
// reading waits for a writer), and is not noted as a file system that
// refuses direct reads.
TEST(RawVolume, APipeOrAFolderIsRefusedWithoutWaiting) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("answer.bin").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder");
  const struct {
    const char* what;
    std::string path;
    int error;
  } names[] = {
      {"a pipe nobody writes to", dir.File("answer.bin"), EINVAL},
      {"a folder", dir.File("folder"), EISDIR},
  };
  const struct {
    const char* what;
    std::function<platform::PositionedRead(const std::string&)> read;
  } reads[] = {
      {"a read", [](const std::string& path) { return platform::ReadAt(path, 0, 512); }},
      {"a read past the cache", [](const std::string& path) { return platform::ReadAtUncached(path, 0, 512); }},
  };
  for (const auto& name : names) {
    for (const auto& r : reads) {
      SCOPED_TRACE(std::string(r.what) + " of " + name.what);
      platform::PositionedRead read;
      read.opened = true;
      testing::internal::CaptureStderr();
      EXPECT_TRUE(testing_support::ReturnsWithoutAWriter(name.path, [&] { read = r.read(name.path); }));
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_FALSE(read.opened);
      EXPECT_EQ(read.open_error, name.error);
      EXPECT_FALSE(read.IsAccessDenied());
    }
  }
}

TEST(RawVolume, BlocksHoldingAFrame) {
  const struct {
    const char* what;
    std::uint64_t offset;
    std::size_t block;
    platform::AlignedRange expected;
  } cases[] = {
      {"offset 0, 512-byte blocks", 0, 512, {0, 512, 0}},
      {"offset 0, 4096-byte blocks", 0, 4096, {0, 4096, 0}},
      {"offset 2048, 512-byte blocks", 2048, 512, {2048, 512, 0}},
      {"offset 2048, 4096-byte blocks", 2048, 4096, {0, 4096, 2048}},
      {"offset 9216, 512-byte blocks", 9216, 512, {9216, 512, 0}},
      {"offset 9216, 4096-byte blocks", 9216, 4096, {8192, 4096, 1024}},
      {"odd offset, 512-byte blocks", 1001, 512, {512, 1024, 489}},
      {"odd offset, 4096-byte blocks", 1001, 4096, {0, 4096, 1001}},
      {"across a 4096-byte boundary", 3800, 4096, {0, 8192, 3800}},
      {"last bytes of a 4096-byte block", 3584, 4096, {0, 4096, 3584}},
      {"across a 512-byte boundary", 700, 512, {512, 1024, 188}},
      {"past 4 GiB", 0x100000000ull + 9216, 4096, {0x100000000ull + 8192, 4096, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::AlignedRange range = platform::AlignToBlocks(c.offset, 512, c.block);
    EXPECT_EQ(range.start, c.expected.start);
    EXPECT_EQ(range.length, c.expected.length);
    EXPECT_EQ(range.skip, c.expected.skip);
  }
}

TEST(RawVolume, UncachedReadsExactlyThePlaceAsked) {
  testing_support::TempDir dir;
  Bytes image(3 * 4096 + 700);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  WriteBytes(dir.path() / "volume.img", image);
  const std::string file = dir.File("volume.img");
  for (const std::uint64_t offset : {0ull, 1001ull, 2048ull, 3800ull, 9216ull}) {
    SCOPED_TRACE(offset);
    const auto read = platform::ReadAtUncached(file, offset, 512);
    ASSERT_TRUE(read.opened);
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(read.bytes, Bytes(image.begin() + static_cast<std::ptrdiff_t>(offset),
                                image.begin() + static_cast<std::ptrdiff_t>(offset + 512)));
  }
  // At the end fewer bytes come, past it none; a missing file says why.
  EXPECT_EQ(platform::ReadAtUncached(file, image.size() - 100, 512).bytes, Bytes(image.end() - 100, image.end()));
  EXPECT_TRUE(platform::ReadAtUncached(file, 1u << 30, 512).bytes.empty());
  const auto missing = platform::ReadAtUncached(dir.File("missing.img"), 0, 512);
  EXPECT_FALSE(missing.opened);
  EXPECT_EQ(missing.open_error, ENOENT);
  EXPECT_FALSE(missing.IsAccessDenied());
}

TEST(RawVolume, FileSystemWithoutDirectReadsIsReadThroughTheCacheNotedOnce) {
  // The kernel's own files refuse O_DIRECT; this one reads "Linux".
  const std::string file = "/proc/sys/kernel/ostype";
  if (!fs::exists(file)) GTEST_SKIP() << file << " is not there to stand for such a file system";
  testing::internal::CaptureStderr();
  const auto first = platform::ReadAtUncached(file, 1, 512);
  const auto second = platform::ReadAtUncached(file, 0, 3);
  const std::string noted = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(first.opened);
  EXPECT_FALSE(first.failed);
  EXPECT_EQ(std::string(first.bytes.begin(), first.bytes.end()), "inux\n");
  EXPECT_EQ(std::string(second.bytes.begin(), second.bytes.end()), "Lin");
  const auto once = noted.find(file);
  ASSERT_NE(once, std::string::npos) << noted;
  EXPECT_EQ(noted.find(file, once + 1), std::string::npos) << noted;
}

// Changes bytes of the backing image behind the device's back, flushed.
void ChangeImage(const std::string& image, std::uint64_t offset, const Bytes& bytes) {
  const int fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(::fsync(fd), 0);
  ::close(fd);
}

TEST(RawVolume, UncachedReadSeesWhatTheDeviceWroteBehindTheSystemsBack) {
  for (const unsigned block : {512u, 4096u}) {
    SCOPED_TRACE("logical block size " + std::to_string(block));
    testing_support::TempDir dir;
    const std::string image = dir.File("recorder.img");
    WriteBytes(image, Bytes(64 * 1024, 0xEE));
    const Bytes old_frame(512, 1);
    const Bytes new_frame(512, 2);
    constexpr std::uint64_t kAnswerOffset = 9216;
    ASSERT_NO_FATAL_FAILURE(ChangeImage(image, kAnswerOffset, old_frame));

    testing_support::LoopDevice loop(image, block, dir.path());
    if (!loop.why_not.empty()) GTEST_SKIP() << "loop devices cannot be attached here: " << loop.why_not;
    // The mounted drive's readers have the old answer in the cache.
    ASSERT_EQ(loop.ReadHeld(kAnswerOffset, 512), old_frame);
    EXPECT_EQ(platform::ReadAtUncached(loop.Device(), kAnswerOffset, 512).bytes, old_frame);

    ASSERT_NO_FATAL_FAILURE(ChangeImage(image, kAnswerOffset, new_frame));
    const auto read = platform::ReadAtUncached(loop.Device(), kAnswerOffset, 512);
    ASSERT_TRUE(read.opened);
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(read.bytes, new_frame);

    // A frame across a block boundary, changed again.
    Bytes across(512);
    for (std::size_t i = 0; i < across.size(); ++i) across[i] = static_cast<std::uint8_t>(i * 3 + 1);
    ASSERT_EQ(loop.ReadHeld(4000, 512), Bytes(512, 0xEE));
    ASSERT_NO_FATAL_FAILURE(ChangeImage(image, 4000, across));
    EXPECT_EQ(platform::ReadAtUncached(loop.Device(), 4000, 512).bytes, across);
  }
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

TEST(RawVolume, AWholeFileIsOnTheDriveUnderItsNameWhenTheWriteReturns) {
  // A device that reads the drive itself (the recorder taking its firmware
  // image) is told at once: the new content must be on the drive under its
  // final name by then, not only in the system's memory.
  const auto volume = testing_support::MountedVolume::Ext2(2 * 1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const std::string target = (volume->Root() / "firmware.img").string();
  Bytes old_image(3000);
  Bytes new_image(5000);
  for (std::size_t i = 0; i < old_image.size(); ++i) old_image[i] = static_cast<std::uint8_t>(i * 5 + 1);
  for (std::size_t i = 0; i < new_image.size(); ++i) new_image[i] = static_cast<std::uint8_t>(i * 11 + 3);
  ASSERT_TRUE(platform::WriteWholeFileSynced(target, old_image));
  EXPECT_EQ(volume->ReadFromDrive("firmware.img"), old_image);

  ASSERT_TRUE(platform::WriteWholeFileSynced(target, new_image));
  EXPECT_EQ(volume->ReadFromDrive("firmware.img"), new_image);
  EXPECT_EQ(volume->ReadFromDrive("firmware.img.part"), Bytes());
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
