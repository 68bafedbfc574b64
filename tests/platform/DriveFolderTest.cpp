// A folder that nothing beneath it leads out of: symbolic links (to files
// and folders, absolute and relative, dangling, chained) and ".." count as
// nothing there for finding, listing, writing and removing, and what they
// name stays as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/volume/DriveFolder.h"
#include "platform/volume/RawVolume.h"
#include "support/FileBytes.h"
#include "support/ReplacementFolders.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// A drive and, beside it, a folder of the user's that links on the drive
// name.
class DriveFolderTest : public ::testing::Test {
 protected:
  // The file on the drive holds 10 bytes of 0x33 and the user's files 100 bytes of other values,
  // so a read or write that went through a link shows in the content.
  DriveFolderTest() {
    fs::create_directories(home_ / "folder");
    WriteBytes(home_ / "file", Bytes(100, 0x11));
    WriteBytes(home_ / "folder" / "inner", Bytes(100, 0x22));
    fs::create_directories(drive_ / "real");
    WriteBytes(drive_ / "real" / "file", Bytes(10, 0x33));
    fs::create_symlink(home_ / "file", drive_ / "real" / "to-file");
    // Resolved from drive/real, two steps up reach the temporary folder, so this names the same
    // home/file as the absolute link above.
    fs::create_symlink("../../home/file", drive_ / "real" / "relative");
    fs::create_symlink("to-file", drive_ / "real" / "chain");
    // Nothing creates home/none; a link can be made without its target.
    fs::create_symlink(home_ / "none", drive_ / "real" / "dangling");
    // This link stands for a folder in the middle of a path, where the ones above are the last
    // part of it.
    fs::create_symlink(home_ / "folder", drive_ / "to-folder");
    // Taken once the user's folder is complete, as the state it must still have after writes and
    // removals on the drive.
    users_ = testing_support::DescribeFolder(home_);
  }

  // Declared first because the initialisers of drive_ and home_ below call temp_.path().
  testing_support::TempDir temp_;
  fs::path drive_ = temp_.path() / "drive";
  fs::path home_ = temp_.path() / "home";
  std::map<std::string, std::string> users_;
};

// The table covers Find; the checks after it cover opening a folder beneath the drive, which obeys
// the same rules. "real/../real/file" is refused although it would end inside the drive, since any
// ".." counts as nothing there.
TEST_F(DriveFolderTest, FindsOnlyWhatIsBeneathItWithoutALink) {
  const struct {
    const char* what;
    const char* relative;
    bool found;
  } cases[] = {
      {"a file", "real/file", true},
      {"a file, separators doubled and leading", "//real//file", true},
      {"a file through \".\"", "./real/./file", true},
      {"a link to a file", "real/to-file", false},
      {"a relative link out of the drive", "real/relative", false},
      {"a chain of links", "real/chain", false},
      {"a dangling link", "real/dangling", false},
      {"a file in a linked folder", "to-folder/inner", false},
      {"up and down again", "real/../real/file", false},
      {"up out of the drive", "../home/file", false},
      {"a folder", "real", false},
      {"nothing", "real/none", false},
  };
  const platform::DriveFolder drive(drive_.string());
  ASSERT_TRUE(drive.IsOpen());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::FoundFile file = drive.Find(c.relative);
    EXPECT_EQ(file.IsOpen(), c.found);
    if (c.found) {
      // The content proves that the drive's own file was opened.
      EXPECT_EQ(ReadBytes(file.Path()), Bytes(10, 0x33));
    } else {
      EXPECT_NE(file.error(), 0);
      EXPECT_EQ(file.Path(), "");
    }
  }
  EXPECT_EQ(drive.Find("real/to-file").error(), ENOENT) << "a link is no file";
  EXPECT_TRUE(platform::DriveFolder(drive, "real").IsOpen());
  // An empty relative path opens the parent folder itself.
  EXPECT_TRUE(platform::DriveFolder(drive, "").IsOpen());
  EXPECT_FALSE(platform::DriveFolder(drive, "to-folder").IsOpen());
  EXPECT_FALSE(platform::DriveFolder(drive, "real/file").IsOpen());
  EXPECT_FALSE(platform::DriveFolder(drive, "real/..").IsOpen());
  // The drive's own path is taken as the system takes it.
  fs::create_symlink(drive_, temp_.path() / "mounted");
  // Only links beneath the folder are refused: the path of the drive itself may be one, and files
  // under it are still found.
  EXPECT_TRUE(platform::DriveFolder((temp_.path() / "mounted").string()).Find("real/file").IsOpen());
}

TEST_F(DriveFolderTest, ListsALinkAsNeitherFileNorFolder) {
  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(platform::DriveFolder(platform::DriveFolder(drive_.string()), "real").List(entries));
  std::map<std::string, platform::FolderEntry::Kind> kinds;
  // Keyed by name, so the order in which the folder lists its entries does not matter.
  for (const platform::FolderEntry& entry : entries) kinds[entry.name] = entry.kind;
  using Kind = platform::FolderEntry::Kind;
  // The comparison is exact, so "." and ".." must not be listed. The link to-folder is absent
  // because it lies in the drive's root, not in "real".
  EXPECT_EQ(kinds, (std::map<std::string, Kind>{{"file", Kind::kFile},
                                                {"to-file", Kind::kOther},
                                                {"relative", Kind::kOther},
                                                {"chain", Kind::kOther},
                                                {"dangling", Kind::kOther}}));
  int error = 0;
  // The entries still hold the five from the first listing, so the check for emptiness below shows
  // that a failed listing clears them.
  EXPECT_FALSE(platform::DriveFolder(platform::DriveFolder(drive_.string()), "to-folder").List(entries, &error));
  EXPECT_NE(error, 0);
  EXPECT_TRUE(entries.empty());
}

// A whole file written under a link's name takes the link's place; a
// removal takes the link itself. What the links name is never touched.
TEST_F(DriveFolderTest, WritesAndRemovalsNeverReachWhatALinkNames) {
  // The parent is a temporary that is gone after this statement, so the folder has to stay usable
  // without it.
  const platform::DriveFolder real(platform::DriveFolder(drive_.string()), "real");
  for (const char* name : {"to-file", "relative", "chain", "dangling"}) {
    SCOPED_TRACE(name);
    // Filled with the first letter of the name, which differs for all four, so each file shows
    // which write made it.
    const Bytes content(50, static_cast<std::uint8_t>(name[0]));
    // Starts at -1 so that the check for 0 proves a successful write sets it.
    int error = -1;
    EXPECT_TRUE(real.WriteWholeFileSynced(name, content, &error));
    EXPECT_EQ(error, 0);
    // The status is read without following links, so a link left in place would fail here even if
    // it named a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(drive_ / "real" / name)));
    EXPECT_EQ(ReadBytes(drive_ / "real" / name), content);
  }
  // Followed literally, this name would put a file in the drive's root, one level above "real".
  EXPECT_FALSE(real.WriteWholeFileSynced("../escape", Bytes(1, 1)));
  EXPECT_FALSE(fs::exists(drive_ / "escape"));

  // The loop has turned the links in "real" into regular files, so the removal needs a new one.
  fs::create_symlink(home_ / "file", drive_ / "real" / "again");
  // The path with ".." counts as a file that is not there, which is no failure, so the call
  // succeeds and still removes the other two.
  EXPECT_TRUE(real.RemoveFilesSynced({"again", "../../home/file", "file"}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(drive_ / "real" / "again")));
  EXPECT_FALSE(fs::exists(drive_ / "real" / "file"));
  // Covers both ways out at once: the files the links named and the one the ".." path pointed at
  // are unchanged.
  EXPECT_EQ(testing_support::DescribeFolder(home_), users_);
}

}  // namespace
