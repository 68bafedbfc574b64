// Whole-file replacements on drives the test mounts itself, through an
// unnamed temporary file and through a named one: failing at each step,
// on a drive that refuses mode changes, killed midway, with the longest
// names, beside other programs' files and other writers' locked ones,
// through symbolic links where the system would follow them; and removals
// that are on the drive when they return.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/volume/RawVolume.h"
#include "support/FileBytes.h"
#include "support/ModeChangeFault.h"
#include "support/MountedVolume.h"
#include "support/ProcessFiles.h"
#include "support/ReplacementFailures.h"
#include "support/ReplacementFolders.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::FileReplacement;
using testing_support::FolderNames;
using testing_support::MountedVolume;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr FileReplacement::Temporary kKinds[] = {FileReplacement::Temporary::kUnnamedWherePossible,
                                                 FileReplacement::Temporary::kNamed};

const char* KindName(FileReplacement::Temporary kind) {
  return kind == FileReplacement::Temporary::kNamed ? "named temporary file" : "unnamed temporary file";
}

// The names a folder holds on the drive itself.
std::set<std::string> OnDrive(const MountedVolume& volume, const std::string& folder) {
  const std::vector<std::string> names = volume.ListFromDrive(folder);
  return std::set<std::string>(names.begin(), names.end());
}

bool Replace(const fs::path& path, const Bytes& content, FileReplacement::Temporary kind, int* error = nullptr) {
  FileReplacement file(path.string(), kind);
  const bool done = file.Write(content.data(), content.size()) && file.Commit();
  if (error) *error = file.error();
  return done;
}

TEST(FileReplacement, EachFailureIsReportedAndLeavesNothingBehind) {
  for (const FileReplacement::Temporary kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    testing_support::ExpectEachFailureLeavesNothingBehind(
        [kind](const fs::path& path, const Bytes& content, const testing_support::ReplacementFailure& failure) {
          int error = 0;
          EXPECT_FALSE(Replace(path, content, kind, &error));
          EXPECT_TRUE(failure.errors.count(error)) << "error " << error;
          if (kind == FileReplacement::Temporary::kUnnamedWherePossible) {
            EXPECT_FALSE(platform::WriteWholeFileSynced(path.string(), content));
          }
        });
  }
}

TEST(FileReplacement, ARefusedModeChangeKeepsTheModeTheFileWasCreatedWith) {
  for (const FileReplacement::Temporary kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    const auto volume = MountedVolume::Tmpfs(1024 * 1024);
    if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
    const fs::path path = volume->Root() / "car.ust";
    WriteBytes(path, Bytes{'o', 'l', 'd'});
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    const std::size_t descriptors = testing_support::OpenDescriptorCount();
    const mode_t mask = ::umask(022);
    {
      const testing_support::ScopedModeChangeFault refused(EPERM);
      EXPECT_TRUE(Replace(path, Bytes{'n', 'e', 'w'}, kind));
    }
    ::umask(mask);
    EXPECT_EQ(ReadBytes(path), (Bytes{'n', 'e', 'w'}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(FolderNames(volume->Root()), std::set<std::string>{"car.ust"});
    EXPECT_EQ(testing_support::OpenDescriptorCount(), descriptors);
    // Where the mode can be set, the replaced file keeps its own.
    EXPECT_TRUE(Replace(path, Bytes{'a'}, kind));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(Replace(path, Bytes{'b'}, kind));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

// Killed midway: an unnamed temporary file goes with the process; a named
// one stays until the next write into its folder, whichever kind that is.
TEST(FileReplacement, WhatAWriterKilledMidwayLeftGoesAtTheNextWrite) {
  const std::function<std::unique_ptr<MountedVolume>()> drives[] = {
      [] { return MountedVolume::Tmpfs(4 * 1024 * 1024); },
      [] { return MountedVolume::Ext2(4 * 1024 * 1024); },
  };
  for (const auto& mount : drives) {
    for (const FileReplacement::Temporary killed : kKinds) {
      for (const FileReplacement::Temporary next : kKinds) {
        SCOPED_TRACE(std::string("killed with a ") + KindName(killed) + ", then a " + KindName(next));
        const auto volume = mount();
        if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
        const fs::path path = volume->Root() / "copy.rec";
        WriteBytes(path, Bytes{'o', 'l', 'd'});
        ASSERT_TRUE(testing_support::KillAfter([&path, killed] {
          // Never destroyed: the process is killed while it writes.
          auto* copy = new FileReplacement(path.string(), killed);
          const Bytes block(64 * 1024, 'n');
          if (!copy->Write(block.data(), block.size())) throw copy->error();
        }));
        EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(FolderNames(volume->Root()).size(), killed == FileReplacement::Temporary::kNamed ? 2u : 1u);
        EXPECT_TRUE(Replace(volume->Root() / "other.ust", Bytes{1}, next));
        EXPECT_EQ(FolderNames(volume->Root()), (std::set<std::string>{"copy.rec", "other.ust"}));
      }
    }
  }
}

// A replacement removes only what a writer of its own left and its process
// is gone: never another program's temporary file nor another user's.
TEST(FileReplacement, OnlyItsOwnLeftoversAreRemoved) {
  for (const FileReplacement::Temporary kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    testing_support::ExpectOnlyOwnLeftoversRemoved([kind](const fs::path& path, const Bytes& content) {
      int error = 0;
      EXPECT_TRUE(Replace(path, content, kind, &error)) << error;
    });
  }
}

// A save through a symbolic link replaces the file the link names and
// keeps the link, as an editor does.
TEST(FileReplacement, ASaveThroughALinkReplacesTheFileItNames) {
  for (const FileReplacement::Temporary kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    testing_support::ExpectSavesThroughLinksReachTheLinkedFile([kind](const fs::path& path, const Bytes& content) {
      int error = 0;
      EXPECT_TRUE(Replace(path, content, kind, &error)) << error;
    });
  }
  // The temporary file is made beside the file the link names, where the
  // rename can put it in place.
  testing_support::TempDir dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  WriteBytes(dir.path() / "b" / "real.ust", Bytes{'o', 'l', 'd'});
  fs::create_symlink("../b/real.ust", dir.path() / "a" / "link.ust");
  FileReplacement file((dir.path() / "a" / "link.ust").string(), FileReplacement::Temporary::kNamed);
  ASSERT_TRUE(file.Write(reinterpret_cast<const std::uint8_t*>("new"), 3)) << file.error();
  EXPECT_EQ(FolderNames(dir.path() / "a"), std::set<std::string>{"link.ust"});
  EXPECT_EQ(FolderNames(dir.path() / "b").size(), 2u);
  ASSERT_TRUE(file.Commit()) << file.error();
  EXPECT_EQ(FolderNames(dir.path() / "b"), std::set<std::string>{"real.ust"});
  EXPECT_EQ(ReadBytes(dir.path() / "b" / "real.ust"), (Bytes{'n', 'e', 'w'}));
}

// A link another user planted in a shared folder such as /tmp does not lead
// a save onto a file of that user's choice: a link is followed only where
// the system's rule would follow it, and a refused save writes nothing.
TEST(FileReplacement, ALinkIsFollowedOnlyWhereTheSystemWouldFollowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  for (const FileReplacement::Temporary kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    testing_support::ExpectLinksFollowedOnlyWhereTheSystemWould([kind](const fs::path& path, const Bytes& content) {
      int error = 0;
      const bool done = Replace(path, content, kind, &error);
      EXPECT_EQ(error, done ? 0 : EACCES);
      return done;
    });
  }
}

// The temporary name stays within 255 bytes, cut at a character's start.
TEST(FileReplacement, TheTemporaryNameOfTheLongestNamesIsAValidName) {
  const auto volume = MountedVolume::Tmpfs(1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  std::string letters;
  for (int i = 0; i < 127; ++i) letters += "\xC4\x85";  // 254 bytes, 127 letters of two bytes
  const std::string names[] = {std::string(245, 'a'), std::string(255, 'b'), letters, letters.substr(0, 240) + "x"};
  for (const FileReplacement::Temporary kind : kKinds) {
    for (const std::string& name : names) {
      SCOPED_TRACE(std::to_string(name.size()) + " bytes, " + KindName(kind));
      const fs::path path = volume->Root() / name;
      FileReplacement file(path.string(), kind);
      ASSERT_TRUE(file.Write(reinterpret_cast<const std::uint8_t*>("new"), 3)) << file.error();
      if (kind == FileReplacement::Temporary::kNamed) {
        std::set<std::string> during = FolderNames(volume->Root());
        during.erase(name);
        ASSERT_EQ(during.size(), 1u);
        const std::string temporary = *during.begin();
        EXPECT_LE(temporary.size(), 255u);
        // ".<the name's first bytes>.<process>.<count>.tmp"
        const std::string kept = temporary.substr(1, temporary.find('.', 1) - 1);
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << temporary;
        if (kept.size() < name.size()) {
          EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << "cut inside a letter";
        }
      }
      ASSERT_TRUE(file.Commit()) << file.error();
      EXPECT_EQ(ReadBytes(path), (Bytes{'n', 'e', 'w'}));
      fs::remove(path);
    }
  }
}

TEST(FileReplacement, RemovedFilesAreOffTheDriveWhenTheRemovalReturns) {
  const auto volume = MountedVolume::Ext2(2 * 1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  fs::create_directories(volume->Root() / "Dane");
  for (const char* name : {"Dane/0001.osc", "Dane/0002.osc", "Dane/INFO.LOG", "settingsBackup.ust"}) {
    ASSERT_TRUE(platform::WriteWholeFileSynced((volume->Root() / name).string(), Bytes(100, 1)));
  }
  ASSERT_TRUE(platform::SyncFolderOf((volume->Root() / "Dane").string()));
  ASSERT_EQ(OnDrive(*volume, "Dane"), (std::set<std::string>{"0001.osc", "0002.osc", "INFO.LOG"}));

  int error = -1;
  EXPECT_TRUE(platform::RemoveFilesSynced(
      {(volume->Root() / "Dane/0001.osc").string(), (volume->Root() / "Dane/none.osc").string()}, &error));
  EXPECT_EQ(error, 0) << "a file that is not there is no failure";
  EXPECT_EQ(OnDrive(*volume, "Dane"), (std::set<std::string>{"0002.osc", "INFO.LOG"}));
  // A folder cannot be removed as a file; the others still go.
  EXPECT_FALSE(
      platform::RemoveFilesSynced({(volume->Root() / "Dane").string(), (volume->Root() / "Dane/0002.osc").string(),
                                   (volume->Root() / "settingsBackup.ust").string()},
                                  &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_EQ(OnDrive(*volume, "Dane"), std::set<std::string>{"INFO.LOG"});
  EXPECT_EQ(OnDrive(*volume, "").count("settingsBackup.ust"), 0u);
}

}  // namespace
