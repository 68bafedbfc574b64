// The controller firmware package reader on packages the tests write:
// which images fit which controller, in which order, and what every kind of
// bad package does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "support/FileBytes.h"
#include "support/FirmwarePackage.h"
#include "support/FixedWallClock.h"
#include "support/FolderWatch.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ProcessFiles.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"

namespace {

using ::testing::ElementsAre;
using testing_support::ControllerEntry;
using testing_support::PackageEntries;
using testing_support::ReadBytes;
using testing_support::SegmentImage;
using testing_support::WriteBytes;
using testing_support::WritePackage;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The highest controller firmware major version the program supports.
constexpr int kMaxMajor = 9;

// Builds an image description that a test changes in one or two fields. The day comes from the
// seed as 1 + seed % 28, which stays within 1 to 28 and so exists in every month: seed 1 gives day
// 2. The seed also picks the image bytes, so a test can tell from GetImage which entry it got. The
// rest of the date stays at the defaults of ControllerEntry.
ControllerEntry Entry(int model, int type, int board, int major, int minor, int seed) {
  ControllerEntry entry;
  entry.model = model;
  entry.type = type;
  entry.board = board;
  entry.major = major;
  entry.minor = minor;
  entry.day = 1 + seed % 28;
  entry.image = SegmentImage(2, seed);
  return entry;
}

// A path as the package set keys it: every ASCII letter in lower case.
std::string Lower(std::string path) {
  // The cast to unsigned char comes first because std::tolower is undefined for a negative value
  // other than EOF, which a plain char above 0x7F can be.
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return path;
}

// A reader matched against a set identity instead of a model's parameters,
// so that the entry rules are tested on their own.
class IdentityReader : public TCzytnikAktualizacjiVexo {
 public:
  IdentityReader() : TCzytnikAktualizacjiVexo(kMaxMajor) {}
  void SetIdentity(const ControllerIdentity& identity) { identity_ = identity; }
  // The model is ignored, so tests can load with a null model and still get images. The base class
  // reader lists nothing in that case.
  bool ReadImages(TAVirtualVexo*) override { return ReadImagesFor(identity_); }

 private:
  ControllerIdentity identity_;
};

// Gives each test an empty package folder, a reader that wants model 3, type 1, board 2 up to
// major 9, and two separate records of what was reported: boxes_ for message boxes and exceptions_
// for the texts passed to the exception display.
class PackageReaderTest : public ::testing::Test {
 protected:
  PackageReaderTest() {
    // The password is static, shared by every reader in the process, so the destructor sets it
    // again and no later test inherits this one.
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
    DialogBox.reset(new TDialogBox(boxes_));
    // Only reader_ gets this display. A test that makes its own reader does not fill exceptions_.
    reader_.SetExceptionDisplay([this](const std::string& message) { exceptions_.push_back(message); });
    reader_.SetIdentity({3, 1, 2, kMaxMajor});
    fs::create_directories(folder_);
  }
  ~PackageReaderTest() override {
    // The global dialog box was built over boxes_, so it goes here, in the destructor body, before
    // the members are destroyed.
    DialogBox.reset();
    TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  }

  // Writes a package into the watched folder and returns its full path with the letter case as
  // given. Tests that look the path up in the package set have to pass it through Lower first.
  std::string Package(const std::string& name, const PackageEntries& entries,
                      const std::string& password = testing_support::kTestPackagePassword) {
    const std::string path = (folder_ / name).string();
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(WritePackage(path, entries, password)) << name;
    return path;
  }
  // The calling order of the windows: mask, folder, load.
  int Load(TCzytnikAktualizacjiVexo& reader, TAVirtualVexo* model = nullptr) {
    // The mask is set before the folder is added, since AddFolder already picks files by it.
    // Because the folder is added again on every call, a package that an earlier load dropped from
    // the set is tried once more.
    reader.SetFileMask("*.fpg");
    reader.AddFolder(folder_.string());
    reader.LoadImages(model);
    return reader.GetCount();
  }
  int Load() { return Load(reader_); }
  std::vector<std::string> Versions(TCzytnikAktualizacjiVexo& reader) {
    std::vector<std::string> versions;
    for (int i = 0; i < reader.GetCount(); ++i) versions.push_back(reader.GetVersionText(static_cast<unsigned>(i)));
    return versions;
  }
  std::vector<std::string> Versions() { return Versions(reader_); }
  // Every file and folder under the test's own temporary folder.
  std::set<fs::path> FilesAround() const {
    std::set<fs::path> files;
    // With an error code the walk does not throw. A failed construction or increment turns the
    // iterator into the end iterator, so the loop stops with what it has found so far.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir_.path(), error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (error) break;
      files.insert(it->path());
    }
    return files;
  }

  // Declared before folder_, whose initializer reads dir_.path(). Members are initialized in the
  // order of declaration, so moving it below would use an unconstructed object.
  testing_support::TempDir dir_;
  // Two levels down, so that a name climbing out of the package folder would
  // still land inside the test's own folder, where the test can see it.
  fs::path folder_ = dir_.path() / "shop" / "Firmware";
  testing_support::ScriptedMessageBoxSink boxes_;
  // Gives the message key a known text, so that a test can recognise this message in boxes_ by
  // comparing strings.
  testing_support::ScopedKeyTranslator keys_{{"1031_1", "cannot take the firmware out"}};
  IdentityReader reader_;
  std::vector<std::string> exceptions_;
};

// ---- Which images fit, and their order ------------------------------------

TEST_F(PackageReaderTest, OnlyImagesForThisModelTypeAndBoardWithASupportedMajorAreListed) {
  // Four of the six entries differ from the wanted identity in just one respect: model, type,
  // board, or a major of 10 where 9 is the highest. That leaves 9.1 and 9.4, and the higher
  // version is listed first although it is stored last.
  Package("mixed.fpg", {{"a", Entry(3, 1, 2, 9, 1, 1).Bytes()},
                        {"other model", Entry(4, 1, 2, 9, 5, 2).Bytes()},
                        {"other type", Entry(3, 2, 2, 9, 6, 3).Bytes()},
                        {"other board", Entry(3, 1, 3, 9, 7, 4).Bytes()},
                        {"major 10", Entry(3, 1, 2, 10, 0, 5).Bytes()},
                        {"highest major", Entry(3, 1, 2, 9, 4, 6).Bytes()}});
  ASSERT_EQ(Load(), 2);
  EXPECT_EQ(Versions(), (std::vector<std::string>{"9.4", "9.1"}));
  EXPECT_EQ(reader_.GetModel(0), 3);
  EXPECT_EQ(reader_.GetHardwareText(0), "3.1.2");
  EXPECT_EQ(reader_.GetMajor(1), 9);
  EXPECT_EQ(reader_.GetMinor(1), 1);
  EXPECT_EQ(reader_.GetImage(1), SegmentImage(2, 1));
  // Index 1 is the entry made with seed 1, hence day 1 + 1 % 28 = 2.
  EXPECT_DOUBLE_EQ(reader_.GetDate(1), vexo::EncodeDateTime(2026, 11, 2, 10, 30, 0, 0));
}

// As text "9.12" would sort below "9.3"; as numbers 12 is above 3. The major weighs more than the
// minor, so 8.40 comes last. The two 9.12 images differ in their day, 9 against 3, and the later
// one takes index 0.
TEST_F(PackageReaderTest, VersionsCompareAsNumbersAndTheLaterBuildComesFirst) {
  ControllerEntry early = Entry(3, 1, 2, 9, 12, 1);
  early.day = 3;
  ControllerEntry late = Entry(3, 1, 2, 9, 12, 2);
  late.day = 9;
  Package("p.fpg", {{"1", Entry(3, 1, 2, 9, 3, 3).Bytes()},
                    {"2", early.Bytes()},
                    {"3", Entry(3, 1, 2, 8, 40, 4).Bytes()},
                    {"4", late.Bytes()}});
  ASSERT_EQ(Load(), 4);
  EXPECT_EQ(Versions(), (std::vector<std::string>{"9.12", "9.12", "9.3", "8.40"}));
  EXPECT_GT(reader_.GetDate(0), reader_.GetDate(1));
}

TEST_F(PackageReaderTest, TheSameImageInTwoPackagesIsListedOnceFromThePackageThatSortsFirst) {
  ControllerEntry first = Entry(3, 1, 2, 9, 1, 1);
  ControllerEntry second = first;
  // The different seed makes the bytes differ, so the image that was kept shows which package it
  // came from.
  second.image = SegmentImage(2, 77);  // same hardware and date: the same image
  // The paths sort lower-cased: "a_gen2.fpg" before "a_newer.fpg", though
  // "A_newer.fpg" as written would come first ('A' is 0x41, 'a' 0x61).
  struct Case {
    const char* first_name;
    const char* second_name;
  };
  // The second case is the one that separates the two orders. As written 'A' puts "A_newer.fpg"
  // first, but in lower case 'g' comes before 'n' and "a_gen2.fpg" wins. In the other two cases
  // both orders agree.
  for (const Case& c : {Case{"a.fpg", "b.fpg"}, Case{"a_gen2.fpg", "A_newer.fpg"}, Case{"A_gen2.fpg", "a_newer.fpg"}}) {
    SCOPED_TRACE(c.first_name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The package that should lose is written first, so being created earlier cannot be what makes
    // the other one win.
    Package(c.second_name, {{"x", second.Bytes()}});
    Package(c.first_name, {{"x", first.Bytes()}});
    // A new reader for each case starts with an empty package set. The fixture's reader would
    // carry over the paths of the case before.
    IdentityReader reader;
    reader.SetIdentity({3, 1, 2, kMaxMajor});
    ASSERT_EQ(Load(reader), 1);
    EXPECT_EQ(reader.GetImage(0), SegmentImage(2, 1));
    // Both packages were opened by their names as written, and stay.
    EXPECT_EQ(reader.GetPackageSet().size(), 2u);
  }
}

TEST_F(PackageReaderTest, ThePackageSetHoldsLowerCasedPathsAndOpensTheFilesByTheirOwnNames) {
  const std::string mixed = Package("Mixed_Case.FPG", {{"1", Entry(3, 1, 2, 9, 1, 1).Bytes()}});
  ASSERT_EQ(Load(), 1);
  const std::string key = Lower(mixed);
  // This needs a file system that tells letter case apart. On one that does not, the lower-cased
  // path would exist and the test stops here, since it could not show which name was opened.
  ASSERT_FALSE(fs::exists(key)) << "only the mixed-case name is on disk";
  EXPECT_EQ(reader_.GetPackageSet(), (TCzytnikAktualizacjiZDysku::PackageSet{{key, mixed}}));
  // Loaded again, the package is still opened by its own name.
  EXPECT_EQ(Load(), 1);

  // Two names that differ only in letter case are one package: the one
  // that sorts first as written comes from the folder; a picked one takes
  // its place.
  const std::string lower = Package("mixed_case.fpg", {{"1", Entry(3, 1, 2, 9, 4, 4).Bytes()}});
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(reader_.GetPackageSet(), (TCzytnikAktualizacjiZDysku::PackageSet{{key, mixed}}));
  EXPECT_EQ(Versions(), (std::vector<std::string>{"9.1"}));
  // Picking a file replaces the path stored under the key. The load that follows adds the folder
  // again, and that must not put the other path back. The list then holds 9.4 alone, so a load
  // also replaces the images of the load before.
  ASSERT_TRUE(reader_.OpenPackage(lower));
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(reader_.GetPackageSet(), (TCzytnikAktualizacjiZDysku::PackageSet{{key, lower}}));
  EXPECT_EQ(Versions(), (std::vector<std::string>{"9.4"}));
}

TEST_F(PackageReaderTest, EntryNamesCarryNoMeaningAndNothingIsWrittenToDisk) {
  // Taken after the fixture has made the folder, so the package itself is the one path that may be
  // new after the load.
  const std::set<fs::path> before = FilesAround();
  Package("names.fpg", {{"../escape.bin", Entry(3, 1, 2, 9, 1, 1).Bytes()},
                        {"/tmp/absolute.bin", Entry(3, 1, 2, 9, 2, 2).Bytes()},
                        {"sub/../../x.bin", Entry(3, 1, 2, 9, 3, 3).Bytes()}});
  std::set<fs::path> expected = before;
  expected.insert(folder_ / "names.fpg");
  ASSERT_EQ(Load(), 3);
  EXPECT_EQ(Versions(), (std::vector<std::string>{"9.3", "9.2", "9.1"}));
  EXPECT_EQ(FilesAround(), expected);
  // "../escape.bin" taken from the package folder would end up here. "sub/../../x.bin" would land
  // in the same parent folder and is covered by the comparison above.
  EXPECT_FALSE(fs::exists(dir_.path() / "shop" / "escape.bin"));
  // An absolute name leads outside the temporary folder, where FilesAround does not look, so it
  // needs a check of its own.
  EXPECT_FALSE(fs::exists("/tmp/absolute.bin"));
}

TEST_F(PackageReaderTest, DatesAtTheEdgesOfTheRangePassAndADayPastItsMonthIsShownAndListedUndated) {
  ControllerEntry first = Entry(3, 1, 2, 9, 1, 1);
  first.year = 1991, first.month = 1, first.day = 1;
  ControllerEntry last = Entry(3, 1, 2, 9, 2, 2);
  last.year = 2999, last.month = 12, last.day = 31;
  ControllerEntry april = Entry(3, 1, 2, 9, 3, 3);
  // Day 31 passes the range of 1 to 31, but April has 30 days, so turning it into a date fails.
  // The image is still listed, with date 0.
  april.month = 4, april.day = 31;
  Package("dates.fpg", {{"1", first.Bytes()}, {"2", last.Bytes()}, {"3", april.Bytes()}});
  ASSERT_EQ(Load(), 3);
  // The order is by version, so index 0 is the April image with 9.3 and index 2 is the 1991 image
  // with 9.1.
  EXPECT_DOUBLE_EQ(reader_.GetDate(0), 0);
  EXPECT_DOUBLE_EQ(reader_.GetDate(2), vexo::EncodeDateTime(1991, 1, 1, 10, 30, 0, 0));
  // The failed date goes to the exception display once and opens no message box.
  EXPECT_EQ(exceptions_.size(), 1u);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(PackageReaderTest, AnImageOfExactlyAMillionBytesIsAccepted) {
  ControllerEntry big = Entry(3, 1, 2, 9, 1, 1);
  // The upper limit is inclusive. The bad package list holds its counterpart, an image of
  // 1,000,001 bytes, which is refused.
  big.image.assign(1000000, 0x11);
  Package("big.fpg", {{"1", big.Bytes()}});
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(reader_.GetImage(0).size(), 1000000u);
}

TEST_F(PackageReaderTest, NoModelListsNothingAndKeepsThePackages) {
  const std::string path = Package("p.fpg", {{"1", Entry(3, 1, 2, 9, 1, 1).Bytes()}});
  // Uses the base class reader on purpose, because IdentityReader replaces the very method that
  // has to cope with a null model.
  TCzytnikAktualizacjiVexo reader(kMaxMajor);
  EXPECT_EQ(Load(reader, nullptr), 0);
  EXPECT_EQ(reader.GetPackageSet(), (TCzytnikAktualizacjiZDysku::PackageSet{{Lower(path), path}}));
}

TEST_F(PackageReaderTest, AnIndexPastTheCountIsTheStandardOutOfRangeError) {
  Package("p.fpg", {{"1", Entry(3, 1, 2, 9, 1, 1).Bytes()}});
  ASSERT_EQ(Load(), 1);
  // The getters return different types. Wrapping them in std::function<void()> drops the results,
  // so one loop can cover all seven. With one image listed, index 1 is the first one past the end.
  for (auto access : std::vector<std::function<void()>>{
           [this] { reader_.GetModel(1); }, [this] { reader_.GetHardwareText(1); }, [this] { reader_.GetDate(1); },
           [this] { reader_.GetVersionText(1); }, [this] { reader_.GetMajor(1); }, [this] { reader_.GetMinor(1); },
           [this] { reader_.GetImage(1); }}) {
    try {
      access();
      ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "vector");
    }
  }
}

TEST_F(PackageReaderTest, AnEmptyOrMissingFolderListsNothingWithoutAMessage) {
  // First the folder is missing, then it exists but is empty. Both have to look the same to the
  // caller.
  fs::remove_all(folder_);
  EXPECT_EQ(Load(), 0);
  fs::create_directories(folder_);
  EXPECT_EQ(Load(), 0);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(PackageReaderTest, TheMaskIgnoresLetterCaseAndASubFolderThatMatchesLeavesAtTheNextLoad) {
  const std::string upper = Package("UPPER.FPG", {{"1", Entry(3, 1, 2, 9, 1, 1).Bytes()}});
  Package("other.zip", {{"1", Entry(3, 1, 2, 9, 2, 2).Bytes()}});
  fs::create_directories(folder_ / "folder.fpg");
  // The steps of Load are written out here so that the set can be checked between AddFolder and
  // LoadImages. AddFolder goes by the name alone and takes the sub-folder in; the load is what
  // removes it. "other.zip" fails the mask and never enters the set.
  reader_.SetFileMask("*.fpg");
  reader_.AddFolder(folder_.string());
  const std::string folder = (folder_ / "folder.fpg").string();
  EXPECT_EQ(reader_.GetPackageSet(),
            (TCzytnikAktualizacjiZDysku::PackageSet{{Lower(upper), upper}, {Lower(folder), folder}}));
  reader_.LoadImages(nullptr);
  EXPECT_EQ(reader_.GetPackageSet(), (TCzytnikAktualizacjiZDysku::PackageSet{{Lower(upper), upper}}));
  EXPECT_EQ(Versions(), (std::vector<std::string>{"9.1"}));
}

TEST_F(PackageReaderTest, APackagePickedElsewhereStaysForLaterLoads) {
  // A second temporary folder that is never added to the reader, so the picked path is the only
  // way to this package.
  testing_support::TempDir elsewhere;
  const std::string picked = elsewhere.File("picked.fpg");
  ASSERT_TRUE(WritePackage(picked, {{"1", Entry(3, 1, 2, 9, 8, 1).Bytes()}}));
  ASSERT_TRUE(reader_.OpenPackage(picked));
  EXPECT_EQ(Load(), 1);
  // The second load picks nothing again. It lists the image only if the first load left the picked
  // path in the set.
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(reader_.GetPackageSet().count(Lower(picked)), 1u);
}

// However many entries a package holds, a load opens it once and reads every
// entry from that open, and lets it go when it is read, so that the drive it
// lies on can be unmounted.
TEST_F(PackageReaderTest, ALoadOpensEachPackageOnceAndLetsItGo) {
  PackageEntries entries;
  for (int i = 1; i <= 5; ++i) entries.push_back({std::to_string(i), Entry(3, 1, 2, 9, i, i).Bytes()});
  const std::string path = Package("five.fpg", entries);
  // The watch begins after the package is written, so the opens made by writing it stay out of the
  // count.
  testing_support::FolderWatch watch(folder_);
  if (!watch.why_not.empty()) GTEST_SKIP() << watch.why_not;
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    EXPECT_EQ(Load(), 5);
    // One open is expected in both rounds, not one and then two, so this is the count for a single
    // load.
    EXPECT_EQ(watch.TimesOpened("five.fpg"), 1);
    // No descriptor may remain on the file once the load has returned.
    EXPECT_EQ(testing_support::DescriptorsOpenOn(path), 0u);
  }
}

// ---- Bad packages ---------------------------------------------------------

struct BadPackage {
  const char* name;
  // Writes the package file at the path.
  std::function<void(const std::string& path)> write;
  // Whether the package stays in the set after the load.
  bool stays;
};

// Joins the package fixture with a parameter, so that each bad package runs as a separate test
// with its own folder, reader and message record.
class BadPackageTest : public PackageReaderTest, public ::testing::WithParamInterface<BadPackage> {};

TEST_P(BadPackageTest, ListsNothingQuietlyAndLeavesTheSetAsTheRulesSay) {
  const std::string path = (folder_ / "bad.fpg").string();
  GetParam().write(path);
  EXPECT_EQ(Load(), 0);
  // The set is keyed by lower-cased paths, so the path is lowered before the lookup. Asking for
  // the path as written could give 0 for a package that is there.
  EXPECT_EQ(reader_.GetPackageSet().count(Lower(path)), GetParam().stays ? 1u : 0u);
  EXPECT_TRUE(boxes_.boxes().empty());
  // The reader must not stay quiet after a load that met a bad package, since reading outside a
  // load reports through message boxes.
  EXPECT_FALSE(reader_.IsQuiet());
}

ControllerEntry Fitting() {
  return Entry(3, 1, 2, 9, 1, 1);
}

// Changes a copy of an image that would be listed, so a case fails for the change it names and not
// for some other difference.
ControllerEntry With(std::function<void(ControllerEntry&)> change) {
  ControllerEntry entry = Fitting();
  change(entry);
  return entry;
}

// The writers in the list below are plain lambdas without a fixture, so they cannot call Package.
// ASSERT_TRUE leaves this function only; the test that called it goes on, already marked as
// failed.
void Write(const std::string& path, const PackageEntries& entries,
           const std::string& password = testing_support::kTestPackagePassword) {
  ASSERT_TRUE(WritePackage(path, entries, password));
}

INSTANTIATE_TEST_SUITE_P(
    Packages, BadPackageTest,
    ::testing::Values(
        BadPackage{"WrongPassword",
                   [](const std::string& p) {
                     Write(p, {{"1", Fitting().Bytes()}}, "not-it");
                   },
                   false},
        BadPackage{"NoControllerEntry",
                   [](const std::string& p) {
                     // An entry with another header is passed over as something that is not a
                     // controller image. That is no damage, so the package stays.
                     Write(p, {{"obd", With([](ControllerEntry& e) { e.header = "QZOBDFirmwareObraz"; }).Bytes()}});
                   },
                   true},
        BadPackage{"EntryOfThirtyBytes",
                   [](const std::string& p) {
                     // The round brackets matter: thirty bytes of value 21, where braces would
                     // make a vector of two bytes. Such an entry is passed over, unlike the cut
                     // one below, which begins like a controller image.
                     Write(p, {{"1", Bytes(30, 21)}});
                   },
                   true},
        BadPackage{"HeaderCutShort",
                   [](const std::string& p) {
                     Bytes bytes = Fitting().Bytes();
                     // The entry still starts as a controller image but stops at 40 bytes. This
                     // counts as damage and costs the package its place in the set.
                     bytes.resize(40);
                     Write(p, {{"1", bytes}});
                   },
                   false},
        BadPackage{"ImageEndsEarly",
                   [](const std::string& p) {
                     // Declares 816 bytes, more than the image that follows holds.
                     Write(p, {{"1", With([](ControllerEntry& e) { e.declared_length = 3 * 272; }).Bytes()}});
                   },
                   false},
        BadPackage{"ImageForAnotherBoardEndsEarly",
                   [](const std::string& p) {
                     Write(p, {{"1", With([](ControllerEntry& e) {
                                       // Board 7 would not be listed anyway, yet the package is
                                       // still dropped: the length is checked for images meant for
                                       // other controllers too. With an intact image, a mismatch
                                       // alone leaves the package in the set, as the AnotherType
                                       // and AnotherModel cases show.
                                       e.board = 7;
                                       e.declared_length = 3 * 272;
                                     }).Bytes()}});
                   },
                   false},
        BadPackage{"ImageOverAMillionBytes",
                   [](const std::string& p) {
                     // One byte above the largest accepted image.
                     Write(p, {{"1", With([](ControllerEntry& e) { e.image.assign(1000001, 1); }).Bytes()}});
                   },
                   false},
        BadPackage{"Year1990",
                   [](const std::string& p) {
                     // The years 1990 and 3000, the months 0 and 13 and the days 0 and 32 lie just
                     // outside the accepted ranges, which run from 1991 to 2999, 1 to 12 and 1 to
                     // 31.
                     Write(p, {{"1", With([](auto& e) { e.year = 1990; }).Bytes()}});
                   },
                   false},
        BadPackage{"Year3000",
                   [](const std::string& p) {
                     Write(p, {{"1", With([](auto& e) { e.year = 3000; }).Bytes()}});
                   },
                   false},
        BadPackage{"Month0",
                   [](const std::string& p) {
                     Write(p, {{"1", With([](auto& e) { e.month = 0; }).Bytes()}});
                   },
                   false},
        BadPackage{"Month13",
                   [](const std::string& p) {
                     Write(p, {{"1", With([](auto& e) { e.month = 13; }).Bytes()}});
                   },
                   false},
        BadPackage{"Day0",
                   [](const std::string& p) {
                     Write(p, {{"1", With([](auto& e) { e.day = 0; }).Bytes()}});
                   },
                   false},
        BadPackage{"Day32",
                   [](const std::string& p) {
                     Write(p, {{"1", With([](auto& e) { e.day = 32; }).Bytes()}});
                   },
                   false},
        BadPackage{"AnotherType",
                   [](const std::string& p) {
                     Write(p, {{"1", With([](auto& e) { e.type = 9; }).Bytes()}});
                   },
                   true},
        BadPackage{"AnotherModel",
                   [](const std::string& p) {
                     Write(p, {{"1", With([](auto& e) { e.model = 9; }).Bytes()}});
                   },
                   true},
        BadPackage{"NotAZipArchive", [](const std::string& p) { WriteBytes(p, Bytes(600, 0x4B)); }, false},
        BadPackage{"TruncatedZip",
                   [](const std::string& p) {
                     Write(p, {{"1", Fitting().Bytes()}});
                     Bytes bytes = ReadBytes(p);
                     // A zip archive keeps its central directory at the end, so cutting off the
                     // second half takes away the part needed to find the entries.
                     bytes.resize(bytes.size() / 2);
                     WriteBytes(p, bytes);
                   },
                   false},
        BadPackage{"ZipWithAPlainFile",
                   [](const std::string& p) {
                     // The archive can be read and simply holds no controller image, so it is
                     // treated like the other packages with nothing to offer and stays.
                     Write(p, {{"readme.txt", Bytes{'h', 'e', 'l', 'l', 'o'}}}, "");
                   },
                   true},
        BadPackage{"EmptyFile", [](const std::string& p) { WriteBytes(p, {}); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackageReaderTest, ASecondBadEntryKeepsTheFirstImageButDropsThePackage) {
  const std::string path =
      Package("p.fpg", {{"1", Fitting().Bytes()}, {"2", With([](ControllerEntry& e) { e.month = 13; }).Bytes()}});
  // Entries are read in order and an image already taken is not withdrawn, so 9.1 survives the
  // failure of the entry after it.
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(Versions(), (std::vector<std::string>{"9.1"}));
  EXPECT_EQ(reader_.GetPackageSet().count(Lower(path)), 0u);
  // The folder brings it back for the next load.
  EXPECT_EQ(Load(), 1);
}

TEST_F(PackageReaderTest, AWrongPasswordOutsideALoadIsReportedAndRejectsThePackage) {
  const std::string path = Package("p.fpg", {{"1", Fitting().Bytes()}}, "not-it");
  // Picking the package succeeds in spite of the password. The failure shows only when the images
  // are read.
  ASSERT_TRUE(reader_.OpenPackage(path));
  // Called directly and not through LoadImages. This is the difference that makes the same bad
  // package open a message box here, while a load passes over it silently.
  EXPECT_FALSE(reader_.ReadImages(nullptr));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "cannot take the firmware out");
}

// The images a reader keeps take a bounded memory: 16 MiB (16,777,216
// bytes) from one package, 32 MiB (33,554,432 bytes) from the whole load.
// An image that would pass either refuses its package, as a damaged entry
// does: the images before it stay, the package leaves the set, and outside
// a load the installer is told. Every image here has the largest size a
// controller takes, a million bytes, and a build date of its own.
TEST_F(PackageReaderTest, TheImagesKeptFromOnePackageAndFromALoadAreBounded) {
  // Counts on across all three packages, 17 + 16 + 2 = 35 images, so no version or date repeats.
  // Two images with the same hardware, version and date would be listed once and spoil the count.
  int made = 0;
  const auto images = [&made](int count) {
    PackageEntries entries;
    for (int i = 0; i < count; ++i, ++made) {
      ControllerEntry entry = Entry(3, 1, 2, 9, made % 100, 0);
      // Months and days are counted in steps of 28: image 27 gets month 1, day 28, image 28 gets
      // month 2, day 1, and image 34 gets month 2, day 7.
      entry.month = 1 + made / 28;
      entry.day = 1 + made % 28;
      entry.image.assign(1000000, static_cast<std::uint8_t>(made));
      entries.push_back({std::to_string(i), entry.Bytes()});
    }
    return entries;
  };
  // 16 x 1,000,000 fit into 16,777,216, a 17th does not: a gives 16 and
  // leaves the set. b's 16 make 32; 33 x 1,000,000 fit into 33,554,432, a
  // 34th does not: c gives one and leaves the set too.
  const std::string a = Package("a.fpg", images(17));
  Package("b.fpg", images(16));
  const std::string c = Package("c.fpg", images(2));
  // The packages are read in the order of their names: 16 images from a, 16 from b and 1 from c.
  // Only b was read to its end, so it alone stays in the set.
  EXPECT_EQ(Load(), 33);
  EXPECT_EQ(reader_.GetPackageSet().size(), 1u);
  EXPECT_EQ(reader_.GetPackageSet().count(Lower(a)) + reader_.GetPackageSet().count(Lower(c)), 0u);
  EXPECT_TRUE(boxes_.boxes().empty());

  // Outside a load the refusal is told.
  IdentityReader fresh;
  fresh.SetIdentity({3, 1, 2, kMaxMajor});
  ASSERT_TRUE(fresh.OpenPackage(a));
  EXPECT_FALSE(fresh.ReadImages(nullptr));
  EXPECT_EQ(fresh.GetCount(), 16);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "cannot take the firmware out");
}

TEST_F(PackageReaderTest, WithoutTheInstallationsPasswordNoEncryptedPackageOpens) {
  Package("p.fpg", {{"1", Fitting().Bytes()}});
  // Changed after the package was written and after reader_ was built. The load still feels it, so
  // the password in force at the time of reading is the one that counts.
  TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  EXPECT_EQ(Load(), 0);
}

// ---- Real controllers of three generations --------------------------------

// Simulated time for the models' timers.
class GenerationTest : public PackageReaderTest {
 protected:
  // The bootloader record (15 bytes) with the controller's model, type and
  // board at 9, 10 and 11, fed to the model as its answer.
  static void SetIdentity(TVexo_v2& model, std::uint8_t code, std::uint8_t type, std::uint8_t board) {
    Bytes record = {1, 2, 2, 11, 0x07, 0xE8, 8, 0, 0, code, type, board, 4, 2, 0x99};
    // Four bytes of header go in front of the 15 of the record, which makes 19. The length byte
    // below is 15 + 5 = 20, as it also counts the checksum that is appended at the end.
    Bytes frame(record.size() + 4);
    frame[0] = 0xF0;
    frame[2] = static_cast<std::uint8_t>(record.size() + 5);
    frame[3] = 0x08;
    std::copy(record.begin(), record.end(), frame.begin() + 4);
    // The checksum is computed over the 19 bytes present before it is appended, so the header and
    // the record must be complete by now.
    frame.push_back(TVXTransmissionCombinedPacket_v2::Checksum(frame));
    model.GetPacket(vexo::gen2::Packet::kBootloaderInfo)->SetAnswer(frame);
    // Has to follow SetAnswer, because the model takes its parameters from the stored answer.
    model.InitializeParams();
  }
  // Lists what a real model of the given generation would be offered, as hardware text and
  // version. The model has no port, so its identity comes from the frame that SetIdentity feeds
  // in. That must happen after Initialize and before Load, where the base class reader matches the
  // images against the model. Model appears in no parameter, so callers have to name it.
  template <class Model>
  std::vector<std::string> Listed(std::uint8_t code, std::uint8_t type, std::uint8_t board) {
    Model model(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model.Initialize(nullptr);
    SetIdentity(model, code, type, board);
    TCzytnikAktualizacjiVexo reader(kMaxMajor);
    Load(reader, &model);
    std::vector<std::string> listed;
    for (int i = 0; i < reader.GetCount(); ++i) {
      listed.push_back(reader.GetHardwareText(i) + " " + reader.GetVersionText(i));
    }
    return listed;
  }

  // Declared before timers_, which is constructed from it.
  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock calendar_{platform::LocalDateTime{2026, 12, 16, 9, 30, 0, 0}};
};

TEST_F(GenerationTest, EachControllerListsTheImagesMadeForIt) {
  // One package for three controllers: each image names its model, type
  // and board; the major versions run up to the highest supported.
  Package("all.fpg", {{"g2", Entry(1, 0, 5, 2, 7, 1).Bytes()},
                      {"g2 old", Entry(1, 0, 5, 2, 3, 2).Bytes()},
                      {"g2 other board", Entry(1, 0, 4, 2, 9, 3).Bytes()},
                      {"g4", Entry(4, 0, 2, 4, 12, 4).Bytes()},
                      {"g4 other type", Entry(4, 1, 2, 4, 13, 5).Bytes()},
                      {"g7", Entry(7, 0, 1, 7, 2, 6).Bytes()},
                      {"g7 to 9", Entry(7, 0, 1, 9, 0, 7).Bytes()},
                      {"g7 too new", Entry(7, 0, 1, 10, 0, 8).Bytes()}});
  // A second package for the same controller: its 5.1 has to come before the 4.12 of the first
  // one, so the order holds across packages and not just within each.
  Package("more.fpg", {{"g4 newer", Entry(4, 0, 2, 5, 1, 9).Bytes()}});
  EXPECT_THAT(Listed<TVexo_v2>(1, 0, 5), ElementsAre("1.0.5 2.7", "1.0.5 2.3"));
  EXPECT_THAT(Listed<TVexo_v4>(4, 0, 2), ElementsAre("4.0.2 5.1", "4.0.2 4.12"));
  // 9.0 fits although the controller is of generation 7, because only the highest supported major
  // limits the version. 10.0 is above 9 and is left out.
  EXPECT_THAT(Listed<TVexo_v7>(7, 0, 1), ElementsAre("7.0.1 9.0", "7.0.1 7.2"));
  // No image names board 9, so the list is empty even though model and type match.
  EXPECT_THAT(Listed<TVexo_v7>(7, 0, 9), ElementsAre());
}

}  // namespace
