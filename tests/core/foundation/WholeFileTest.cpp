// Whole-file replacement on drives the test mounts itself: read back from
// the drive past the system's memory; failing at every step, killed midway
// and given the longest names, with nothing left behind; beside other
// programs' files and through symbolic links.
#include "core/foundation/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "support/FileBytes.h"
#include "support/ModeChangeFault.h"
#include "support/MountedVolume.h"
#include "support/ProcessFiles.h"
#include "support/ReplacementFailures.h"
#include "support/ReplacementFolders.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing_support::FolderNames;
using testing_support::MountedVolume;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

TEST(WholeFile, AReplacedFileIsOnTheDriveUnderItsNameWhenTheWriteReturns) {
  // A power cut right after "saved" must not bring the old file back.
  const auto volume = testing_support::MountedVolume::Ext2(2 * 1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const std::string path = (volume->Root() / "car.ust").string();
  const Bytes old_content{'o', 'l', 'd'};
  vexo::WriteWholeFile(path, old_content.data(), old_content.size());
  EXPECT_EQ(volume->ReadFromDrive("car.ust"), old_content);

  const Bytes new_content{'n', 'e', 'w', ' ', 's', 'e', 't', 't', 'i', 'n', 'g', 's'};
  vexo::WriteWholeFile(path, new_content.data(), new_content.size());
  EXPECT_EQ(volume->ReadFromDrive("car.ust"), new_content);

  // A settings file saved through its stream goes the same way.
  TSerializacjaDanych settings;
  settings.WriteInt(0x01020304);
  ASSERT_TRUE(settings.SaveToFile(path));
  EXPECT_EQ(volume->ReadFromDrive("car.ust"), (Bytes{0x04, 0x03, 0x02, 0x01}));
}

// On a share that refuses mode changes every save over an existing file
// failed, and left a hidden file and an open descriptor each time.
TEST(WholeFile, ARefusedModeChangeIsNoFailure) {
  const auto volume = MountedVolume::Tmpfs(1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const fs::path path = volume->Root() / "car.ust";
  WriteBytes(path, Bytes{'o', 'l', 'd'});
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  const std::size_t descriptors = testing_support::OpenDescriptorCount();
  const Bytes content{'n', 'e', 'w'};
  {
    const testing_support::ScopedModeChangeFault refused(EPERM);
    EXPECT_NO_THROW(vexo::WriteWholeFile(path.string(), content.data(), content.size()));
    // A long copy, as Rec during playback makes it.
    EXPECT_NO_THROW({
      vexo::WholeFileWriter copy((volume->Root() / "copy.rec").string());
      copy.Write(content.data(), content.size());
      copy.Commit();
    });
  }
  EXPECT_EQ(ReadBytes(path), content);
  EXPECT_EQ(ReadBytes(volume->Root() / "copy.rec"), content);
  EXPECT_EQ(FolderNames(volume->Root()), (std::set<std::string>{"car.ust", "copy.rec"}));
  EXPECT_EQ(testing_support::OpenDescriptorCount(), descriptors);
}

// A failure at any step, the constructor's included, is reported and leaves
// the old file as it was, no temporary file and no open descriptor.
TEST(WholeFile, AFailedWriteLeavesNothingBehind) {
  testing_support::ExpectEachFailureLeavesNothingBehind(
      [](const fs::path& path, const Bytes& content, const testing_support::ReplacementFailure&) {
        EXPECT_THROW(vexo::WriteWholeFile(path.string(), content.data(), content.size()), std::runtime_error);
        EXPECT_THROW(
            {
              vexo::WholeFileWriter writer(path.string());
              writer.Write(content.data(), content.size());
              writer.Commit();
            },
            std::runtime_error);
      });
}

// A long copy killed midway (or the power lost) keeps the old file and
// leaves no hidden partial file, on every drive the test can mount.
TEST(WholeFile, AWriterKilledMidwayLeavesNothingBehind) {
  const std::function<std::unique_ptr<MountedVolume>()> drives[] = {
      [] { return MountedVolume::Tmpfs(4 * 1024 * 1024); },
      [] { return MountedVolume::Ext2(4 * 1024 * 1024); },
  };
  for (const auto& mount : drives) {
    const auto volume = mount();
    if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
    const fs::path path = volume->Root() / "copy.rec";
    const Bytes old_content{'o', 'l', 'd'};
    WriteBytes(path, old_content);
    ASSERT_TRUE(testing_support::KillAfter([&path] {
      // Never destroyed: the process is killed while it writes.
      auto* copy = new vexo::WholeFileWriter(path.string());
      const Bytes block(64 * 1024, 'n');
      copy->Write(block.data(), block.size());
    }));
    std::set<std::string> names = FolderNames(volume->Root());
    names.erase("lost+found");  // ext2's own
    EXPECT_EQ(names, std::set<std::string>{"copy.rec"});
    EXPECT_EQ(ReadBytes(path), old_content);
  }
}

// Where a writer's temporary file has a name, what one killed midway left
// is removed by a later write into that folder; another program's
// temporary file, or another user's, is never removed.
TEST(WholeFile, OnlyLeftoversOfItsOwnWritersThatAreGoneAreRemovedByTheNextWrite) {
  testing_support::ExpectOnlyOwnLeftoversRemoved([](const fs::path& path, const Bytes& content) {
    EXPECT_NO_THROW(vexo::WriteWholeFile(path.string(), content.data(), content.size()));
  });
}

// A settings file saved onto a symbolic link replaces the file the link
// names; the link stays.
TEST(WholeFile, ASaveThroughALinkReplacesTheFileItNames) {
  testing_support::ExpectSavesThroughLinksReachTheLinkedFile([](const fs::path& path, const Bytes& content) {
    EXPECT_NO_THROW(vexo::WriteWholeFile(path.string(), content.data(), content.size()));
  });
  testing_support::ExpectSavesThroughLinksReachTheLinkedFile([](const fs::path& path, const Bytes& content) {
    TSerializacjaDanych settings;
    settings.WriteBuffer(content.data(), static_cast<int>(content.size()));
    EXPECT_TRUE(settings.SaveToFile(path.string()));
  });
}

// A settings file saved onto a link another user planted in a shared
// folder is refused with the usual error, and the file the link names
// keeps its bytes; a link the system would follow is followed.
TEST(WholeFile, ASaveThroughALinkTheSystemWouldNotFollowIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  testing_support::ExpectLinksFollowedOnlyWhereTheSystemWould([](const fs::path& path, const Bytes& content) {
    try {
      vexo::WriteWholeFile(path.string(), content.data(), content.size());
      return true;
    } catch (const std::runtime_error& refused) {
      EXPECT_EQ(std::string(refused.what()), "Cannot create file \"" + path.string() + "\". Permission denied");
      return false;
    }
  });
}

// A name as long as a file name may be is saved: the temporary name is
// kept within the same limit.
TEST(WholeFile, TheLongestValidNamesAreSaved) {
  const auto volume = MountedVolume::Tmpfs(1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  std::string two_byte_letters;
  for (int i = 0; i < 127; ++i) two_byte_letters += "\xC4\x85";  // 254 bytes of one letter
  const std::string names[] = {std::string(241, 'a') + ".ust", std::string(251, 'b') + ".ust", two_byte_letters};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const Bytes content(100, 'n');
    const fs::path path = volume->Root() / name;
    EXPECT_NO_THROW(vexo::WriteWholeFile(path.string(), content.data(), content.size()));
    EXPECT_NO_THROW(vexo::WriteWholeFile(path.string(), content.data(), content.size())) << "over an existing file";
    EXPECT_EQ(ReadBytes(path), content);
  }
  EXPECT_EQ(FolderNames(volume->Root()), std::set<std::string>(std::begin(names), std::end(names)));
}

}  // namespace
