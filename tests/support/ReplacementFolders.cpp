/*
 * Checks what a whole-file save does to the entries around its target. A check builds a temporary
 * folder, describes it as a map from relative path to a text saying what stands there, runs the
 * caller's save and describes the folder again. Entries the save is meant to change are taken out
 * of the maps and checked by themselves, so that one comparison of the rest shows a stray
 * temporary file, an altered link or a lost neighbour. Leftovers are real ones, made by a child
 * process that is killed while its replacements are open.
 */
#include "support/ReplacementFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include "platform/volume/RawVolume.h"
#include "support/FileBytes.h"
#include "support/ProcessFiles.h"
#include "support/TestPaths.h"

namespace testing_support {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::FileReplacement;

namespace {

// Uses lstat, so a link is described by its own text and not by what it leads to. The owner is
// given for regular files only and the mode for nothing, so a check that cares about permissions
// has to compare them itself.
std::string Describe(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "gone";
  if (S_ISLNK(info.st_mode)) return "link to " + fs::read_symlink(path).string();
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISFIFO(info.st_mode)) return "pipe";
  if (!S_ISREG(info.st_mode)) return "other";
  const Bytes content = ReadBytes(path);
  return "file of user " + std::to_string(info.st_uid) + " holding \"" + std::string(content.begin(), content.end()) +
         "\"";
}

// What `entries` holds under `name`; "gone" when nothing.
std::string Entry(const std::map<std::string, std::string>& entries, const std::string& name) {
  // A name missing from both maps gives "gone" twice, so an entry struck from the expected map
  // matches one the save removed.
  const auto found = entries.find(name);
  return found == entries.end() ? "gone" : found->second;
}

// Lets a failed comparison print readable text instead of a list of byte values.
std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// Two of these maps are equal only when no entry was added, removed or changed in what Describe
// shows.
std::map<std::string, std::string> DescribeFolder(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  // The iterator does not enter linked folders by default, so a link to a folder is one entry and
  // a loop of links cannot trap the walk.
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
    const fs::path relative = entry->path().lexically_relative(folder);
    // An ext2 file system has this folder at its root from the start. Without the call below, the
    // skip would leave out the folder's own entry but still list what is in it.
    if (relative == "lost+found") {
      entry.disable_recursion_pending();
      continue;
    }
    entries[relative.string()] = Describe(entry->path());
  }
  return entries;
}

// The child's objects are lost with the child, so the names are found by comparing the folder
// before and after. Files that are already there, a running writer's included, are not counted.
std::vector<std::string> LeftoversOfAKilledWriter(const fs::path& folder, std::size_t count) {
  const std::set<std::string> before = FolderNames(folder);
  EXPECT_TRUE(KillAfter([&folder, count] {
    for (std::size_t i = 0; i < count; ++i) {
      // Never destroyed: the process is killed while they are at work.
      auto* copy = new FileReplacement((folder / ("copy" + std::to_string(i) + ".rec")).string(),
                                       FileReplacement::Temporary::kNamed);
      const std::uint8_t byte = 'n';
      // Thrown rather than checked with EXPECT, since a failure recorded in the child would never
      // reach the parent's results. KillAfter turns the throw into false.
      if (!copy->Write(&byte, 1)) throw copy->error();
    }
  }));
  std::vector<std::string> made;
  for (const std::string& name : FolderNames(folder)) {
    if (!before.count(name)) made.push_back(name);
  }
  // Does not stop the caller, which must check the size itself before it indexes the result.
  EXPECT_EQ(made.size(), count);
  return made;
}

// Of seven leftovers, number 0 stays as the killed writer left it and must go. Numbers 1 to 6 are
// each turned into something a save must keep, beside two files that only resemble leftovers.
void ExpectOnlyOwnLeftoversRemoved(const WholeFileSave& save) {
  TempDir dir;
  const fs::path& folder = dir.path();
  // Started before the others: its temporary file belongs to this process,
  // which is still at work.
  FileReplacement at_work((folder / "open.ust").string(), FileReplacement::Temporary::kNamed);
  ASSERT_EQ(at_work.error(), 0);
  // Made after at_work, whose temporary file is therefore in the folder already and not taken for
  // a leftover.
  const std::vector<std::string> leftovers = LeftoversOfAKilledWriter(folder, 7);
  ASSERT_EQ(leftovers.size(), 7u);
  // Keeps the locking processes alive until the function ends; a lock object local to its lambda
  // would release the lock before the save runs.
  std::vector<std::unique_ptr<FileLockedByAnotherProcess>> locks;
  const std::string gone = std::to_string(GoneProcessId());
  WriteBytes(folder / "linked.bin", Bytes{'l'});

  const struct {
    const char* what;
    std::string name;
    // Makes the entry; false when this test cannot.
    std::function<bool(const fs::path&)> make;
  } others[] = {
      {"another program's temporary file, its writer gone", ".notes." + gone + ".12.tmp",
       [](const fs::path& path) {
         WriteBytes(path, Bytes{'n', 'o', 't', 'e'});
         return true;
       }},
      {"a temporary file named as a leftover but without its mark", ".copy.rec." + gone + ".3.tmp",
       [](const fs::path& path) {
         WriteBytes(path, Bytes{'o', 'l', 'd'});
         return true;
       }},
      {"a leftover's name, not hidden", leftovers[5].substr(1),
       [&folder, &leftovers](const fs::path& path) {
         // Dropping the first character, the dot, makes the name visible. The rename keeps the
         // content, so only the name tells this file from a true leftover.
         fs::rename(folder / leftovers[5], path);
         return true;
       }},
      {"a leftover's name on a file another user made", leftovers[1],
       [](const fs::path& path) { return ::geteuid() == 0 && ::chown(path.c_str(), 65534, 65534) == 0; }},
      {"a leftover's name on a folder", leftovers[2],
       [](const fs::path& path) {
         fs::remove(path);
         fs::create_directory(path);
         WriteBytes(path / "inside", Bytes{'i'});
         return true;
       }},
      {"a leftover's name on a pipe", leftovers[3],
       [](const fs::path& path) { return fs::remove(path) && ::mkfifo(path.c_str(), 0600) == 0; }},
      {"a leftover's name on a link to a file", leftovers[4],
       [](const fs::path& path) {
         fs::remove(path);
         fs::create_symlink("linked.bin", path);
         return true;
       }},
      // A copy of the tool in a container, or on another host sharing the
      // folder: its process number names no process here, its lock shows.
      {"a leftover whose process is gone from view but which another process holds locked", leftovers[6],
       [&locks](const fs::path& path) {
         // Stored before the result is known; when the lock was not taken, the file is still an
         // ordinary leftover.
         locks.push_back(std::make_unique<FileLockedByAnotherProcess>(path));
         return locks.back()->held;
       }},
  };
  // The names the save is expected to remove.
  std::set<std::string> removed = {leftovers[0]};
  for (const auto& other : others) {
    if (!other.make(folder / other.name)) {
      std::cout << "Not tried here: " << other.what << "\n";
      // An entry that could not be altered is still a plain leftover, for example number 1 when
      // the test does not run as root and chown is not tried, so the save must remove it too.
      removed.insert(other.name);
    }
  }
  // Taken once every entry is arranged and before the save. The temporary file of at_work is in it
  // and so must survive.
  std::map<std::string, std::string> expected = DescribeFolder(folder);
  for (const std::string& name : removed) expected.erase(name);

  const Bytes content{'n', 'e', 'w'};
  save(folder / "car.ust", content);
  std::map<std::string, std::string> after = DescribeFolder(folder);
  EXPECT_EQ(ReadBytes(folder / "car.ust"), content);
  after.erase("car.ust");
  for (const auto& other : others) {
    SCOPED_TRACE(other.what);
    // Compared one by one first, so that a failure names its case; the whole maps below also catch
    // entries outside the table.
    EXPECT_EQ(Entry(after, other.name), Entry(expected, other.name)) << other.name;
  }
  EXPECT_EQ(after, expected);

  // The writer at work still finishes its own file.
  EXPECT_TRUE(at_work.Write(content.data(), content.size()) && at_work.Commit()) << at_work.error();
  EXPECT_EQ(ReadBytes(folder / "open.ust"), content);
}

void ExpectLinksFollowedOnlyWhereTheSystemWould(const WholeFileAttempt& save) {
  // As root, chown takes any number as an owner. These two must differ from each other and from
  // this user, or the cases lose their meaning.
  constexpr uid_t kOther = 65534;
  constexpr uid_t kThird = 65533;
  const uid_t self = ::geteuid();
  // Each link is "shared/link.ust" (a chain's first one "mine/link.ust")
  // and leads to "theirs/data.ust", a file of another user.
  const struct {
    const char* what;
    // The leading 1 in 01777 is the sticky bit. Only a folder that is both sticky and writable by
    // everybody restricts links, and there a link is followed when its owner is the user following
    // it or the folder's owner. So 0777 and 01755 both let another user's link through.
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool chained;
    bool followed;
  } cases[] = {
      {"another user's link in a shared folder", 01777, self, kOther, false, false},
      {"another user's link in a third user's shared folder", 01777, kThird, kOther, false, false},
      {"this user's link leading on to another user's link in a shared folder", 01777, self, kOther, true, false},
      {"this user's link in a shared folder", 01777, self, self, false, true},
      {"this user's link in another user's shared folder", 01777, kOther, self, false, true},
      {"the folder owner's link in a shared folder", 01777, kOther, kOther, false, true},
      {"another user's link in a folder everybody writes, not sticky", 0777, self, kOther, false, true},
      {"another user's link in a sticky folder only its owner writes", 01755, self, kOther, false, true},
      {"another user's link in an ordinary folder", 0755, self, kOther, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path& root = dir.path();
    for (const char* folder : {"mine", "shared", "theirs"}) fs::create_directory(root / folder);
    WriteBytes(root / "theirs" / "data.ust", Bytes{'t', 'h', 'e', 'i', 'r', 's'});
    ASSERT_EQ(::chown((root / "theirs" / "data.ust").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chown((root / "shared").c_str(), c.folder_owner, c.folder_owner), 0);
    // Set by chmod because the mode given at creation is cut by the umask.
    ASSERT_EQ(::chmod((root / "shared").c_str(), c.folder_mode), 0);
    fs::create_symlink(root / "theirs" / "data.ust", root / "shared" / "link.ust");
    // lchown changes the link itself; chown would follow it and change the owner of data.ust.
    ASSERT_EQ(::lchown((root / "shared" / "link.ust").c_str(), c.link_owner, c.link_owner), 0);
    fs::path saved = root / "shared" / "link.ust";
    // The first link is this user's, in a folder of their own, so a refusal has to come from
    // checking the second link as well.
    if (c.chained) {
      fs::create_symlink(root / "shared" / "link.ust", root / "mine" / "link.ust");
      saved = root / "mine" / "link.ust";
    }
    std::map<std::string, std::string> expected = DescribeFolder(root);

    const Bytes content{'n', 'e', 'w'};
    EXPECT_EQ(save(saved, content), c.followed);
    if (c.followed) {
      EXPECT_EQ(Text(ReadBytes(root / "theirs" / "data.ust")), Text(content));
      // A followed save changes this file's content, so it leaves both maps. After a refusal it
      // stays in them and must match in bytes and owner.
      expected.erase("theirs/data.ust");
    }
    std::map<std::string, std::string> after = DescribeFolder(root);
    if (c.followed) after.erase("theirs/data.ust");
    // Every link as it was, no temporary file; a refused save left the
    // linked file's bytes and owner.
    EXPECT_EQ(after, expected);
  }
}

void ExpectSavesThroughLinksReachTheLinkedFile(const WholeFileSave& save) {
  // Paths are from a fresh folder holding "a/real.ust", "b/real.ust" and
  // "b/deep/"; a link's text starting with "{root}" names that folder.
  const struct {
    const char* what;
    // Each pair is the link's place and the text it holds. A link may name something not there
    // yet, so a chain can be made from its first link on.
    std::vector<std::pair<std::string, std::string>> links;
    const char* saved;
    // The file that must receive the content. For "c/up.ust", c leads to b/deep, and "../real.ust"
    // from there is b/real.ust; going by the path's text would give real.ust in the root, which
    // the comparison would show as a stray entry.
    const char* linked;
  } cases[] = {
      {"a relative link beside its file", {{"a/link.ust", "real.ust"}}, "a/link.ust", "a/real.ust"},
      {"an absolute link", {{"a/link.ust", "{root}/b/real.ust"}}, "a/link.ust", "b/real.ust"},
      {"a relative link into another folder", {{"a/link.ust", "../b/real.ust"}}, "a/link.ust", "b/real.ust"},
      {"a chain of links",
       {{"a/link.ust", "middle.ust"}, {"a/middle.ust", "../b/deep/last.ust"}, {"b/deep/last.ust", "../real.ust"}},
       "a/link.ust",
       "b/real.ust"},
      {"a link naming a file not there yet", {{"a/link.ust", "../b/new.ust"}}, "a/link.ust", "b/new.ust"},
      // ".." in the link is taken from the folder the linked folder names,
      // as the system takes it, not from the path's text.
      {"a link in a linked folder going up", {{"c", "b/deep"}, {"b/deep/up.ust", "../real.ust"}}, "c/up.ust",
       "b/real.ust"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path& root = dir.path();
    fs::create_directories(root / "a");
    fs::create_directories(root / "b" / "deep");
    WriteBytes(root / "a" / "real.ust", Bytes{'o', 'l', 'd', ' ', 'a'});
    WriteBytes(root / "b" / "real.ust", Bytes{'o', 'l', 'd', ' ', 'b'});
    // Narrower than the mode a new file usually gets, so a save that does not carry the old mode
    // over shows.
    fs::permissions(root / "b" / "real.ust", fs::perms::owner_read | fs::perms::owner_write);
    for (const auto& [at, to] : c.links) {
      std::string text = to;
      // "{root}" is six characters long, so "{root}/b/real.ust" becomes the root's path followed
      // by "/b/real.ust".
      if (text.rfind("{root}", 0) == 0) text = root.string() + text.substr(6);
      fs::create_symlink(text, root / at);
    }
    std::map<std::string, std::string> expected = DescribeFolder(root);
    expected.erase(c.linked);
    // Asked before the save, which creates b/new.ust in one case; that file has no earlier mode to
    // compare.
    const bool linked_existed = fs::exists(root / c.linked);
    const fs::perms linked_mode = linked_existed ? fs::status(root / c.linked).permissions() : fs::perms::none;

    const Bytes content{'n', 'e', 'w'};
    save(root / c.saved, content);
    EXPECT_EQ(Text(ReadBytes(root / c.linked)), Text(content));
    if (linked_existed) {
      EXPECT_EQ(fs::status(root / c.linked).permissions(), linked_mode);
    }
    std::map<std::string, std::string> after = DescribeFolder(root);
    after.erase(c.linked);
    // Every link as it was, the other files untouched, no temporary file.
    EXPECT_EQ(after, expected);
  }
}

}  // namespace testing_support
