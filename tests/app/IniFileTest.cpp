#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "app/IniFile.h"
#include "support/FileBytes.h"
#include "support/FolderWatch.h"
#include "support/ModeChangeFault.h"
#include "support/MountedVolume.h"
#include "support/ProcessFiles.h"
#include "support/SystemCallRules.h"
#include "support/TestPaths.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QString Path() const { return QString::fromStdString(dir.File("Settings.ini")); }
  std::string FileText() const {
    std::ifstream in(dir.File("Settings.ini"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFileText(const std::string& text) const {
    std::ofstream(dir.File("Settings.ini"), std::ios::binary | std::ios::trunc) << text;
  }
  testing_support::TempDir dir;
};

TEST_F(IniFileTest, MissingFileGivesEveryDefaultAndReadsCreateNothing) {
  vexo::IniFile ini(Path());
  EXPECT_EQ(ini.ReadString("Main", "Language", "none"), "none");
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 2);
  EXPECT_TRUE(ini.ReadBool("Port", "AutoSearch", true));
  EXPECT_FALSE(ini.ReadBool("Port", "AutoSearch", false));
  EXPECT_FALSE(ini.SectionExists("Main"));
  EXPECT_FALSE(ini.ValueExists("Main", "Language"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("Settings.ini")));
}

TEST_F(IniFileTest, EveryWriteReachesTheFileAtOnce) {
  vexo::IniFile ini(Path());
  ASSERT_TRUE(ini.WriteInteger("ProgramOptions", "GasPetrolSwitchKey", 192));
  EXPECT_NE(FileText().find("[ProgramOptions]"), std::string::npos);
  EXPECT_NE(FileText().find("GasPetrolSwitchKey=192"), std::string::npos);
  ASSERT_TRUE(ini.WriteBool("Port", "AutoSearch", true));
  EXPECT_NE(FileText().find("AutoSearch=1"), std::string::npos);
  ASSERT_TRUE(ini.WriteBool("Port", "AutoSearch", false));
  EXPECT_NE(FileText().find("AutoSearch=0"), std::string::npos);
  ASSERT_TRUE(ini.WriteInteger("Main", "WindowState", -3));
  EXPECT_NE(FileText().find("WindowState=-3"), std::string::npos);
}

TEST_F(IniFileTest, ValuesWrittenAreReadBack) {
  {
    vexo::IniFile ini(Path());
    ini.WriteString("Main", "Language", "/opt/qz/Polish.lng");
    ini.WriteString("Port", "COM_Name", "/dev/ttyUSB0");
    ini.WriteString("Port", "FTDI_Desc", "Cable, \"new\" = 2; #1");
    ini.WriteString("ProgramOptions", "GasPetrolSwitchKey_String", "` (192)");
    ini.WriteString("Main", "Text", "@Variant(bad)");
    ini.WriteString("Main", "Empty", "");
    ini.WriteString("Main", "Polish", "Za\u017C\u00F3\u0142\u0107");
    ini.WriteInteger("Indicator", "Label1Color", -16777201);
    ini.WriteBool("Map", "On", true);
  }
  vexo::IniFile ini(Path());  // a fresh reader sees only what is in the file
  EXPECT_EQ(ini.ReadString("Main", "Language", ""), "/opt/qz/Polish.lng");
  EXPECT_EQ(ini.ReadString("Port", "COM_Name", ""), "/dev/ttyUSB0");
  EXPECT_EQ(ini.ReadString("Port", "FTDI_Desc", ""), "Cable, \"new\" = 2; #1");
  EXPECT_EQ(ini.ReadString("ProgramOptions", "GasPetrolSwitchKey_String", ""), "` (192)");
  EXPECT_EQ(ini.ReadString("Main", "Text", ""), "@Variant(bad)");
  EXPECT_EQ(ini.ReadString("Main", "Empty", "default"), "");
  EXPECT_EQ(ini.ReadString("Main", "Polish", ""), "Za\u017C\u00F3\u0142\u0107");
  EXPECT_EQ(ini.ReadInteger("Indicator", "Label1Color", 0), -16777201);
  EXPECT_TRUE(ini.ReadBool("Map", "On", false));
  EXPECT_TRUE(ini.SectionExists("Indicator"));
  EXPECT_TRUE(ini.ValueExists("Main", "Empty"));
}

TEST_F(IniFileTest, ReadsSeeWhatAnotherProgramWroteMeanwhile) {
  vexo::IniFile ini(Path());
  ini.WriteInteger("Main", "WindowState", 1);
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 1);
  WriteFileText("[Main]\nWindowState=0\nLanguage=Deutsch.lng\n");
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 0);
  EXPECT_EQ(ini.ReadString("Main", "Language", ""), "Deutsch.lng");
}

// The file is opened once, at the first read: every later read sees what
// was read then with what was written through the object since, without
// opening the file again. Only a change made by something else (a hand
// edit) has the file read once more.
TEST_F(IniFileTest, TheFileIsOpenedOnceAndReadsSeeTheWritesMadeSince) {
  WriteFileText("[Main]\nWindowState=2\nLanguage=Polish.lng\n\n[Port]\nAutoSearch=1\n");
  testing_support::FolderWatch watch(dir.path());
  if (!watch.why_not.empty()) GTEST_SKIP() << watch.why_not;
  vexo::IniFile ini(Path());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 9), 2);
    EXPECT_EQ(ini.ReadString("Main", "Language", "none"), "Polish.lng");
    EXPECT_TRUE(ini.ReadBool("Port", "AutoSearch", false));
    EXPECT_TRUE(ini.SectionExists("Port"));
    EXPECT_FALSE(ini.ValueExists("Map", "On"));
  }
  EXPECT_EQ(watch.TimesOpened("Settings.ini"), 1);

  const struct {
    const char* what;
    std::function<bool()> write;
    QString section;
    QString key;
    QString value;  // "none": no such key
  } writes[] = {
      {"a changed key", [&] { return ini.WriteInteger("Main", "WindowState", 0); }, "Main", "WindowState", "0"},
      {"a new section", [&] { return ini.WriteBool("Map", "On", true); }, "Map", "On", "1"},
      {"a deleted key", [&] { return ini.DeleteKey("Main", "Language"); }, "Main", "Language", "none"},
      {"an erased section", [&] { return ini.EraseSection("Port"); }, "Port", "AutoSearch", "none"},
      {"a write of an update",
       [&] {
         vexo::IniFile::Update update(ini);
         return ini.WriteString("Main", "Language", "English.lng") && update.End();
       },
       "Main", "Language", "English.lng"},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.what);
    ASSERT_TRUE(w.write());
    watch.TimesOpened("Settings.ini");  // whatever the write itself did
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ini.ReadString(w.section, w.key, "none"), w.value);
    EXPECT_EQ(watch.TimesOpened("Settings.ini"), 0);
  }
  EXPECT_EQ(FileText(), "[Main]\nWindowState=0\nLanguage=English.lng\n\n[Map]\nOn=1\n");

  // A hand edit meanwhile: read once, and kept by the next write.
  WriteFileText("[Main]\nWindowState=0\nLanguage=English.lng\n\n[Firmware]\nPackagePassword=Q9z!pass\n");
  watch.TimesOpened("Settings.ini");  // the hand edit's own
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ini.ReadString("Firmware", "PackagePassword", "none"), "Q9z!pass");
  EXPECT_EQ(watch.TimesOpened("Settings.ini"), 1);
  ASSERT_TRUE(ini.WriteInteger("Main", "WindowState", 1));
  EXPECT_EQ(FileText(), "[Main]\nWindowState=1\nLanguage=English.lng\n\n[Firmware]\nPackagePassword=Q9z!pass\n");
}

struct IntegerCase {
  const char* name;
  std::string stored;
  int expected;  // the default is 77
};

class IniIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IniIntegerTest, ReadsTheIntegerOrTheDefault) {
  WriteFileText("[Main]\nValue=" + GetParam().stored + "\n");
  vexo::IniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger("Main", "Value", 77), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniIntegerTest,
    ::testing::Values(IntegerCase{"Decimal", "192", 192}, IntegerCase{"Negative", "-5", -5},
                      IntegerCase{"Plus", "+5", 5}, IntegerCase{"BlanksAround", "  42  ", 42},
                      IntegerCase{"HexWithZeroX", "0x1F", 31}, IntegerCase{"HexWithDollar", "$C0", 192},
                      IntegerCase{"Largest", "2147483647", 2147483647},
                      IntegerCase{"Smallest", "-2147483648", -2147483647 - 1},
                      IntegerCase{"TooLarge", "2147483648", 77}, IntegerCase{"Huge", "99999999999999999999999", 77},
                      IntegerCase{"Empty", "", 77}, IntegerCase{"Word", "abc", 77},
                      IntegerCase{"TrailingLetters", "12abc", 77}, IntegerCase{"Fraction", "1.5", 77},
                      IntegerCase{"SignOnly", "-", 77}, IntegerCase{"HexPrefixOnly", "0x", 77},
                      IntegerCase{"HexLettersWithoutPrefix", "C0", 77}, IntegerCase{"ArabicDigits", "\u0661", 77},
                      IntegerCase{"TwoNumbers", "1,2", 77}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, BooleansAreIntegersAnyButZeroIsTrue) {
  WriteFileText("[B]\nZero=0\nOne=1\nTwo=2\nWord=yes\nTrue=true\n");
  vexo::IniFile ini(Path());
  EXPECT_FALSE(ini.ReadBool("B", "Zero", true));
  EXPECT_TRUE(ini.ReadBool("B", "One", false));
  EXPECT_TRUE(ini.ReadBool("B", "Two", false));
  EXPECT_FALSE(ini.ReadBool("B", "Word", false));  // not a number: the default
  EXPECT_TRUE(ini.ReadBool("B", "Word", true));
  EXPECT_FALSE(ini.ReadBool("B", "True", false));
}

TEST_F(IniFileTest, HandWrittenTextsAreReadWhole) {
  WriteFileText("[Port]\nFTDI_Desc=Cable, USB\nCOM_Name=/dev/ttyS0\n");
  vexo::IniFile ini(Path());
  EXPECT_EQ(ini.ReadString("Port", "FTDI_Desc", ""), "Cable, USB");
  EXPECT_EQ(ini.ReadString("Port", "COM_Name", ""), "/dev/ttyS0");
}

TEST_F(IniFileTest, BrokenFileGivesDefaultsAndCanBeWrittenAgain) {
  const std::string broken = "[Keep]\nA=5\n\xFF\xFE garbage [[[ no = sections\n=\n[Main\nWindowState\n";
  WriteFileText(broken);
  vexo::IniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 2);
  EXPECT_EQ(ini.ReadInteger("Keep", "A", 0), 5);
  EXPECT_TRUE(ini.WriteInteger("Main", "WindowState", 1));
  vexo::IniFile again(Path());
  EXPECT_EQ(again.ReadInteger("Main", "WindowState", 2), 1);
  EXPECT_EQ(again.ReadInteger("Keep", "A", 0), 5);
  // Nothing of what was there is lost, not even the unreadable bytes.
  EXPECT_EQ(FileText(), broken + "\n[Main]\nWindowState=1\n");
}

TEST_F(IniFileTest, NamesAnIniLineCannotHoldAreRefused) {
  vexo::IniFile ini(Path());
  for (const char* section : {"", " Main", "Main ", "Ma]in", "Ma\nin"}) {
    EXPECT_FALSE(ini.WriteString(section, "Key", "x")) << section;
    EXPECT_EQ(ini.ReadString(section, "Key", "d"), "d") << section;
  }
  for (const char* key : {"", " Key", "a=b", "[Key", ";Key", "Ke\ry"}) {
    EXPECT_FALSE(ini.WriteString("Main", key, "x")) << key;
    EXPECT_EQ(ini.ReadString("Main", key, "d"), "d") << key;
  }
  // A line break would end the line: such a value is not written.
  EXPECT_FALSE(ini.WriteString("Main", "Key", "two\nlines"));
  EXPECT_FALSE(ini.WriteString("Main", "Key", "two\rlines"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("Settings.ini")));
  // Slashes and backslashes are ordinary characters of a name.
  EXPECT_TRUE(ini.WriteString("Main/Sub", "a\\b", "x"));
  EXPECT_EQ(vexo::IniFile(Path()).ReadString("Main/Sub", "a\\b", "d"), "x");
  EXPECT_EQ(FileText(), "[Main/Sub]\na\\b=x\n");
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection) {
  vexo::IniFile ini(Path());
  ini.WriteInteger("A", "x", 1);
  ini.WriteInteger("A", "y", 2);
  ini.WriteInteger("B", "z", 3);
  EXPECT_TRUE(ini.DeleteKey("A", "x"));
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  EXPECT_EQ(ini.ReadInteger("A", "y", 0), 2);
  EXPECT_TRUE(ini.EraseSection("A"));
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.ReadInteger("B", "z", 0), 3);
  EXPECT_EQ(FileText().find("[A]"), std::string::npos);
}

TEST_F(IniFileTest, RefusedWriteReportsFalse) {
  // The file's folder cannot be made: a plain file stands where it would be.
  std::ofstream(dir.File("blocker")) << "x";
  vexo::IniFile ini(QString::fromStdString(dir.File("blocker") + "/Settings.ini"));
  EXPECT_FALSE(ini.WriteInteger("Main", "WindowState", 1));
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 2);
  // Once the folder can be made, writes reach the file again.
  std::filesystem::remove(dir.File("blocker"));
  std::filesystem::create_directory(dir.File("blocker"));
  EXPECT_TRUE(ini.WriteInteger("Main", "WindowState", 0));
  vexo::IniFile again(QString::fromStdString(dir.File("blocker") + "/Settings.ini"));
  EXPECT_EQ(again.ReadInteger("Main", "WindowState", 2), 0);
}

TEST_F(IniFileTest, OnAFullDriveEveryWriteFailsAndLeavesTheFileAsItWas) {
  const auto volume = testing_support::MountedVolume::Tmpfs(64 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const std::string path = (volume->Root() / "Settings.ini").string();
  const std::string before =
      "[Main]\nWindowState=2\n\n[Firmware]\nPackagePassword=Q9z!pass\n\n[Update]\nBaseAddress=https://x.example/\n";
  std::ofstream(path, std::ios::binary) << before;
  ASSERT_TRUE(volume->FillUp());
  const auto text = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  vexo::IniFile ini(QString::fromStdString(path));
  const struct {
    const char* what;
    std::function<bool()> write;
  } writes[] = {
      {"a new key", [&] { return ini.WriteString("Main", "Language", "/opt/qz/English.lng"); }},
      {"a changed key", [&] { return ini.WriteInteger("Main", "WindowState", 0); }},
      {"a new section", [&] { return ini.WriteBool("Port", "AutoSearch", true); }},
      {"a deleted key", [&] { return ini.DeleteKey("Main", "WindowState"); }},
      {"an erased section", [&] { return ini.EraseSection("Update"); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.what);
    EXPECT_FALSE(w.write());
    EXPECT_EQ(text(), before);
  }
  EXPECT_EQ(ini.ReadString("Firmware", "PackagePassword", ""), "Q9z!pass");
  // What the drive refused is not read back either.
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 9), 2);
  EXPECT_EQ(ini.ReadString("Main", "Language", "none"), "none");
  // Nothing is left beside it.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(volume->Root())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Settings.ini", "filler"}));
}

TEST_F(IniFileTest, AWriteIsOnTheDriveUnderTheFilesNameWhenItReturns) {
  // A power cut right after a write must not bring the old file back.
  const auto volume = testing_support::MountedVolume::Ext2(2 * 1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  vexo::IniFile ini(QString::fromStdString((volume->Root() / "Settings.ini").string()));
  ASSERT_TRUE(ini.WriteInteger("Main", "WindowState", 1));
  const std::vector<std::uint8_t> first = volume->ReadFromDrive("Settings.ini");
  EXPECT_EQ(std::string(first.begin(), first.end()), "[Main]\nWindowState=1\n");
  ASSERT_TRUE(ini.WriteInteger("Main", "WindowState", 0));
  const std::vector<std::uint8_t> second = volume->ReadFromDrive("Settings.ini");
  EXPECT_EQ(std::string(second.begin(), second.end()), "[Main]\nWindowState=0\n");
}

// The profile calls' reading of a hand-written file: names match whatever
// their case, blanks around names and values do not count, matching quotes
// go, backslashes and commas stay.
struct HandWrittenCase {
  const char* name;
  std::string file;
  std::string expected;  // "Main" / "Language", default "default"
};

class HandWrittenIniTest : public IniFileTest, public ::testing::WithParamInterface<HandWrittenCase> {};

TEST_P(HandWrittenIniTest, ReadsLikeTheProfileCalls) {
  WriteFileText(GetParam().file);
  vexo::IniFile ini(Path());
  EXPECT_EQ(ini.ReadString("Main", "Language", "default").toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandWrittenIniTest,
    ::testing::Values(HandWrittenCase{"WindowsPath", "[Main]\nLanguage=C:\\Lang\\Polish.lng\n", "C:\\Lang\\Polish.lng"},
                      HandWrittenCase{"Comma", "[Main]\nLanguage=a,b\n", "a,b"},
                      HandWrittenCase{"OtherCase", "[mAIN]\nlanguage=Polish.lng\n", "Polish.lng"},
                      HandWrittenCase{"Blanks", "  [ Main ]  \n \t Language  =  Polish.lng \t \n", "Polish.lng"},
                      HandWrittenCase{"DoubleQuotes", "[Main]\nLanguage=\"Polish.lng\"\n", "Polish.lng"},
                      HandWrittenCase{"SingleQuotes", "[Main]\nLanguage='Polish.lng'\n", "Polish.lng"},
                      HandWrittenCase{"QuotesKeepBlanks", "[Main]\nLanguage=\" padded \"\n", " padded "},
                      HandWrittenCase{"UnmatchedQuotes", "[Main]\nLanguage=\"Polish.lng'\n", "\"Polish.lng'"},
                      HandWrittenCase{"EqualsInValue", "[Main]\nLanguage = a = b\n", "a = b"},
                      HandWrittenCase{"Empty", "[Main]\nLanguage=\n", ""},
                      HandWrittenCase{"WindowsLineEnds", "[Main]\r\nLanguage=Polish.lng\r\n", "Polish.lng"},
                      HandWrittenCase{"ByteOrderMark", "\xEF\xBB\xBF[Main]\nLanguage=Polish.lng\n", "Polish.lng"},
                      HandWrittenCase{"NoLastLineEnd", "[Main]\nLanguage=Polish.lng", "Polish.lng"},
                      HandWrittenCase{"FirstOfTwoKeys", "[Main]\nLanguage=First\nLanguage=Second\n", "First"},
                      HandWrittenCase{"FirstOfTwoSections", "[Main]\nLanguage=First\n[Main]\nLanguage=Second\n",
                                      "First"},
                      HandWrittenCase{"Comment", "[Main]\n;Language=Polish.lng\n", "default"},
                      HandWrittenCase{"NoEquals", "[Main]\nLanguage\n", "default"},
                      HandWrittenCase{"BeforeAnySection", "Language=Polish.lng\n[Main]\n", "default"},
                      HandWrittenCase{"OtherSection", "[Other]\nLanguage=Polish.lng\n[Main]\n", "default"},
                      HandWrittenCase{"EmptyFile", "", "default"}),
    [](const auto& info) { return std::string(info.param.name); });

// A write changes the one line of its key and keeps everything else of the
// file as it stands: comments, blank lines, unknown keys and sections, the
// spelling of names and the file's line ends.
TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
  WriteFileText(
      "; written by hand\r\n[main]\r\nwindowstate = 2\r\n; keep me\r\nUnknown=C:\\x,y\r\n\r\n"
      "[Custom Section]\r\nfoo = \"bar\" \r\n");
  vexo::IniFile ini(Path());
  ASSERT_TRUE(ini.WriteInteger("Main", "WindowState", 0));
  ASSERT_TRUE(ini.WriteString("Main", "Language", "C:\\Lang\\Polish.lng"));
  ASSERT_TRUE(ini.WriteBool("Port", "AutoSearch", true));
  EXPECT_EQ(FileText(),
            "; written by hand\r\n[main]\r\nwindowstate=0\r\n; keep me\r\nUnknown=C:\\x,y\r\n"
            "Language=C:\\Lang\\Polish.lng\r\n\r\n[Custom Section]\r\nfoo = \"bar\" \r\n"
            "\r\n[Port]\r\nAutoSearch=1\r\n");
  EXPECT_EQ(ini.ReadString("Custom Section", "Foo", ""), "bar");
  EXPECT_EQ(ini.ReadString("Main", "Unknown", ""), "C:\\x,y");
}

// The file is replaced whole by a complete new one: a second name of the
// old file still shows the old text, and nothing is left beside it.
TEST_F(IniFileTest, AWriteReplacesTheFileWhole) {
  WriteFileText("[Main]\nWindowState=2\n");
  std::filesystem::create_hard_link(dir.File("Settings.ini"), dir.File("Linked.ini"));
  vexo::IniFile ini(Path());
  ASSERT_TRUE(ini.WriteInteger("Main", "WindowState", 1));
  EXPECT_EQ(FileText(), "[Main]\nWindowState=1\n");
  std::ifstream linked(dir.File("Linked.ini"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(linked), {}), "[Main]\nWindowState=2\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Linked.ini", "Settings.ini"}));
}

TEST_F(IniFileTest, AFolderWhereTheFileShouldBeGivesDefaultsAndRefusesWrites) {
  std::filesystem::create_directory(dir.File("Settings.ini"));
  vexo::IniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 2);
  EXPECT_FALSE(ini.WriteInteger("Main", "WindowState", 1));
  EXPECT_FALSE(ini.DeleteKey("Main", "WindowState"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("Settings.ini")));
}

// Whatever a text holds, it reads back as it was written: quotes keep what
// the reader would strip, and a text that looks like the previous build's
// escapes is quoted so that it reads as plain text.
TEST_F(IniFileTest, EveryTextReadsBackAsWritten) {
  const std::vector<std::string> texts = {"C:\\Lang\\Polish.lng",
                                          "a,b",
                                          " lead",
                                          "trail ",
                                          "\"quoted\"",
                                          "'single'",
                                          "\"",
                                          "'",
                                          "a\\\\b",
                                          "\\\\server\\\\share",
                                          "\\\"",
                                          "\\",
                                          "@@twice",
                                          "@once",
                                          "x=y;z",
                                          "\ttab",
                                          "=",
                                          "[x]",
                                          ";c",
                                          "",
                                          "  ",
                                          "\"a\\\\b, c\""};
  {
    vexo::IniFile ini(Path());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_TRUE(ini.WriteString("Main", QString("K%1").arg(i), QString::fromStdString(texts[i]))) << texts[i];
    }
  }
  vexo::IniFile ini(Path());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(ini.ReadString("Main", QString("K%1").arg(i), "default").toStdString(), texts[i]);
  }
  EXPECT_NE(FileText().find("K0=C:\\Lang\\Polish.lng\n"), std::string::npos);
  EXPECT_NE(FileText().find("K1=a,b\n"), std::string::npos);
  // Edge blanks together with the old escapes: no line holds that as it
  // stands, so it is not written.
  const std::string before = FileText();
  EXPECT_FALSE(ini.WriteString("Main", "K0", " a\\\\b"));
  EXPECT_EQ(FileText(), before);
}

// A file the previous build wrote keeps its values: that build stored every
// text through Qt's INI format, generated here the same way.
TEST_F(IniFileTest, AFileOfThePreviousBuildReadsTheSame) {
  const std::vector<std::string> texts = {"/opt/qz/Polish.lng",
                                          "/opt/Qz Tervalo, 2/Polish.lng",
                                          "C:\\Lang\\Polish.lng",
                                          "Cable, \"new\" = 2; #1",
                                          " padded ",
                                          "@home",
                                          "@@twice",
                                          "\\ (220)",
                                          "` (192)",
                                          "a,b",
                                          "x;y",
                                          "\"quoted\"",
                                          "",
                                          "Za\u017C\u00F3\u0142\u0107",
                                          "192",
                                          "-16777201"};
  {
    QSettings old(Path(), QSettings::IniFormat);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      old.setValue(QString("Port/K%1").arg(i), QString::fromStdString(texts[i]));
    }
    old.sync();
    ASSERT_EQ(old.status(), QSettings::NoError);
  }
  // The old form escaped and quoted; the check below is about that form.
  ASSERT_NE(FileText().find("K2=C:\\\\Lang\\\\Polish.lng\n"), std::string::npos);
  ASSERT_NE(FileText().find("K3=\"Cable, \\\"new\\\" = 2; #1\"\n"), std::string::npos);
  ASSERT_NE(FileText().find("K5=@@home\n"), std::string::npos);

  vexo::IniFile ini(Path());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(ini.ReadString("Port", QString("K%1").arg(i), "default").toStdString(), texts[i]);
  }
  // A write of this build leaves the other old values readable.
  ASSERT_TRUE(ini.WriteString("Port", "K0", "/usr/lib/qz/Polish.lng"));
  EXPECT_EQ(ini.ReadString("Port", "K0", "").toStdString(), "/usr/lib/qz/Polish.lng");
  for (std::size_t i = 1; i < texts.size(); ++i) {
    EXPECT_EQ(ini.ReadString("Port", QString("K%1").arg(i), "default").toStdString(), texts[i]);
  }
}

// On a drive without unnamed temporary files a save killed midway leaves
// its temporary file beside the settings; the next save removes it. The
// settings themselves stay whole throughout.
TEST_F(IniFileTest, WhatASaveKilledMidwayLeftIsGoneAfterTheNextSave) {
  using testing_support::RunInChild;
  using testing_support::SystemCallRules;
  if (RunInChild([] { return testing_support::HoldThisProcessTo({}); }).exit_code != 0) {
    GTEST_SKIP() << "the system refuses system-call rules here";
  }
  const std::string before = "[Main]\nWindowState=2\n";
  WriteFileText(before);
  const SystemCallRules share{.no_unnamed_temporary_files = true};
  const SystemCallRules share_and_crash{.no_unnamed_temporary_files = true, .killed_at_first_flush = true};
  for (int state : {0, 1}) {
    const testing_support::ChildEnd end = RunInChild([&] {
      return testing_support::HoldThisProcessTo(share_and_crash) &&
             vexo::IniFile(Path()).WriteInteger("Main", "WindowState", state);
    });
    ASSERT_TRUE(end.killed) << "exit code " << end.exit_code;
    EXPECT_EQ(FileText(), before);
  }
  const testing_support::ChildEnd next = RunInChild([&] {
    return testing_support::HoldThisProcessTo(share) && vexo::IniFile(Path()).WriteInteger("Main", "WindowState", 1);
  });
  ASSERT_EQ(next.exit_code, 0);
  EXPECT_EQ(FileText(), "[Main]\nWindowState=1\n");
  EXPECT_EQ(testing_support::FolderNames(dir.path()), std::set<std::string>{"Settings.ini"});
}

// A saved file keeps its permission bits; where the drive refuses to set
// them (a mounted share) it has the usual ones for a new file, never fewer.
TEST_F(IniFileTest, ASavedFileKeepsItsMode) {
  const struct {
    const char* what;
    std::optional<mode_t> mode;  // none: no file yet
    bool mode_change_refused;
    mode_t expected;
  } cases[] = {
      {"a file of the user's group too", 0640, false, 0640},
      {"a file for the user alone", 0600, false, 0600},
      {"a new file", std::nullopt, false, 0644},
      {"a share that refuses mode changes", 0644, true, 0644},
      {"a new file on such a share", std::nullopt, true, 0644},
  };
  const mode_t umask_before = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.File("Settings.ini"));
    if (c.mode) {
      WriteFileText("[Main]\nWindowState=2\n");
      ASSERT_EQ(::chmod(dir.File("Settings.ini").c_str(), *c.mode), 0);
    }
    {
      std::optional<testing_support::ScopedModeChangeFault> refused;
      if (c.mode_change_refused) refused.emplace(EPERM);
      EXPECT_TRUE(vexo::IniFile(Path()).WriteInteger("Main", "WindowState", 0));
    }
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("Settings.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected);
    EXPECT_EQ(FileText(), "[Main]\nWindowState=0\n");
  }
  ::umask(umask_before);
}

// What cannot be a settings file, after following links: an endless
// device, a pipe, a file far larger than any settings file. It is not read
// (a read would never end or fill the memory): every read gives the
// default, every write fails and leaves it as it is.
TEST_F(IniFileTest, WhatCannotBeASettingsFileIsNeitherReadNorWrittenOver) {
  const std::string settings = "[Main]\nWindowState=0\n";
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a link to an endless device",
       [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a link to a pipe",
       [this](const std::string& path) {
         ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
         std::filesystem::create_symlink(dir.File("pipe"), path);
       }},
      {"a file of 64 MiB",
       [&settings](const std::string& path) {
         std::ofstream(path, std::ios::binary) << settings;
         std::filesystem::resize_file(path, 64 * 1024 * 1024);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.File("Settings.ini"));
    std::filesystem::remove(dir.File("pipe"));
    c.make(dir.File("Settings.ini"));
    const auto kind = std::filesystem::symlink_status(dir.File("Settings.ini")).type();
    const auto size = std::filesystem::status(dir.File("Settings.ini")).type() == std::filesystem::file_type::regular
                          ? std::filesystem::file_size(dir.File("Settings.ini"))
                          : 0;
    const std::optional<std::uint64_t> read_before = testing_support::BytesReadSoFar();
    vexo::IniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 2);
    EXPECT_FALSE(ini.ValueExists("Main", "WindowState"));
    EXPECT_FALSE(ini.WriteInteger("Main", "WindowState", 1));
    EXPECT_FALSE(ini.DeleteKey("Main", "WindowState"));
    EXPECT_FALSE(ini.EraseSection("Main"));
    if (const std::optional<std::uint64_t> read_after = testing_support::BytesReadSoFar(); read_before && read_after) {
      EXPECT_LT(*read_after - *read_before, 64u * 1024) << "bytes read";
    }
    EXPECT_EQ(std::filesystem::symlink_status(dir.File("Settings.ini")).type(), kind);
    if (size != 0) {
      EXPECT_EQ(std::filesystem::file_size(dir.File("Settings.ini")), size);
      std::ifstream in(dir.File("Settings.ini"), std::ios::binary);
      std::string start(settings.size(), '\0');
      in.read(start.data(), static_cast<std::streamsize>(start.size()));
      EXPECT_EQ(start, settings);
    }
  }
}

// A settings file its owner marked read-only (no write permission for
// anybody; root too heeds it) is read as any other and never written: every
// write, on its own or in an update, fails and leaves it byte for byte,
// mode included; a link to one is no different.
TEST_F(IniFileTest, AFileMarkedReadOnlyIsReadAndNeverWritten) {
  const std::string before = "[Main]\r\nWindowState=2\r\n\r\n[Port]\r\nAutoSearch=0\r\n";
  const struct {
    const char* what;
    mode_t mode;
    bool through_link;
  } files[] = {
      {"a file for everybody to read", 0444, false},
      {"a file for its owner alone to read", 0400, false},
      {"a link to a read-only file", 0444, true},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    std::filesystem::remove(dir.File("Settings.ini"));
    std::filesystem::remove(dir.File("kept.ini"));
    const std::string file = dir.File(f.through_link ? "kept.ini" : "Settings.ini");
    std::ofstream(file, std::ios::binary) << before;
    ASSERT_EQ(::chmod(file.c_str(), f.mode), 0);
    if (f.through_link) std::filesystem::create_symlink("kept.ini", dir.File("Settings.ini"));
    const auto text = [&file] {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };

    vexo::IniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 0), 2);
    EXPECT_FALSE(ini.ReadBool("Port", "AutoSearch", true));
    const struct {
      const char* what;
      std::function<bool()> write;
    } writes[] = {
        {"a changed key", [&] { return ini.WriteInteger("Main", "WindowState", 0); }},
        {"a new key", [&] { return ini.WriteString("Main", "Language", "/opt/qz/Polish.lng"); }},
        {"a new section", [&] { return ini.WriteBool("Options", "ShowLegend", true); }},
        {"a deleted key", [&] { return ini.DeleteKey("Port", "AutoSearch"); }},
        {"an erased section", [&] { return ini.EraseSection("Port"); }},
        {"an update",
         [&] {
           vexo::IniFile::Update update(ini);
           ini.WriteInteger("Main", "WindowState", 1);
           ini.WriteBool("Port", "AutoSearch", true);
           return update.End();
         }},
    };
    for (const auto& w : writes) {
      SCOPED_TRACE(w.what);
      EXPECT_FALSE(w.write());
      EXPECT_EQ(text(), before);
      struct stat info {};
      ASSERT_EQ(::stat(file.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, f.mode);
    }
    EXPECT_EQ(std::filesystem::is_symlink(dir.File("Settings.ini")), f.through_link);
    EXPECT_EQ(testing_support::FolderNames(dir.path()).size(), f.through_link ? 2u : 1u);
  }
}

// A settings name linked to a pipe: every open would hand a writer waiting
// at the pipe a reader that goes away at once, and the writer's next write
// would end it. The pipe is opened once, however often the file is read or
// written.
TEST_F(IniFileTest, APipeUnderTheSettingsNameIsOpenedOnce) {
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.File("pipe"), dir.File("Settings.ini"));
  testing_support::FolderWatch watch(dir.path());
  if (!watch.why_not.empty()) GTEST_SKIP() << watch.why_not;
  vexo::IniFile ini(Path());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 2);
    EXPECT_FALSE(ini.WriteInteger("Main", "WindowState", 1));
    vexo::IniFile::Update update(ini);
    EXPECT_FALSE(ini.WriteInteger("Main", "WindowState", 1));
  }
  EXPECT_EQ(watch.TimesOpened("pipe"), 1);
  EXPECT_EQ(std::filesystem::status(dir.File("Settings.ini")).type(), std::filesystem::file_type::fifo);
}

// The writes made during an update reach the file together when it ends, in
// one replacement; reads meanwhile see them, the file does not yet.
TEST_F(IniFileTest, TheWritesOfAnUpdateReachTheFileTogetherWhenItEnds) {
  const std::string before = "[Main]\nWindowState=2\nOld=1\n\n[Gone]\nA=1\n";
  WriteFileText(before);
  testing_support::FolderWatch watch(dir.path());
  if (!watch.why_not.empty()) GTEST_SKIP() << watch.why_not;
  vexo::IniFile ini(Path());
  {
    vexo::IniFile::Update update(ini);
    EXPECT_TRUE(ini.WriteInteger("Main", "WindowState", 0));
    EXPECT_TRUE(ini.WriteBool("Port", "AutoSearch", true));
    EXPECT_TRUE(ini.DeleteKey("Main", "Old"));
    EXPECT_TRUE(ini.EraseSection("Gone"));
    EXPECT_FALSE(ini.WriteString("Main", "Bad", "two\nlines"));
    EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 0);
    EXPECT_FALSE(ini.SectionExists("Gone"));
    {
      vexo::IniFile::Update inner(ini);
      EXPECT_TRUE(ini.WriteInteger("Main", "Splitter2Position", 300));
      EXPECT_TRUE(inner.End());
    }
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(watch.TimesPutInPlace("Settings.ini"), 0);
    EXPECT_TRUE(update.End());
    EXPECT_FALSE(update.End()) << "ended already";
  }
  EXPECT_EQ(FileText(), "[Main]\nWindowState=0\nSplitter2Position=300\n\n[Port]\nAutoSearch=1\n");
  EXPECT_EQ(watch.TimesPutInPlace("Settings.ini"), 1);

  // Reads alone write nothing; an update left without End still writes.
  {
    vexo::IniFile::Update update(ini);
    EXPECT_EQ(ini.ReadInteger("Port", "AutoSearch", 0), 1);
    EXPECT_TRUE(update.End());
  }
  EXPECT_EQ(watch.TimesPutInPlace("Settings.ini"), 0);
  {
    vexo::IniFile::Update update(ini);
    ini.WriteInteger("Port", "AutoSearch", 0);
  }
  EXPECT_EQ(watch.TimesPutInPlace("Settings.ini"), 1);
  EXPECT_EQ(vexo::IniFile(Path()).ReadInteger("Port", "AutoSearch", 1), 0);
}

// An update whose file cannot be written says so at its end and leaves the
// file as it was; one whose file cannot be read takes no write at all.
TEST_F(IniFileTest, AnUpdateThatCannotReachTheFileSaysSo) {
  const auto volume = testing_support::MountedVolume::Tmpfs(64 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const std::filesystem::path full = volume->Root() / "Settings.ini";
  const std::vector<std::uint8_t> before{'[', 'M', ']', '\n', 'A', '=', '1', '\n'};
  testing_support::WriteBytes(full, before);
  ASSERT_TRUE(volume->FillUp());
  vexo::IniFile unwritable(QString::fromStdString(full.string()));
  {
    vexo::IniFile::Update update(unwritable);
    EXPECT_TRUE(unwritable.WriteString("M", "B", QString(200 * 1024, 'x')));
    EXPECT_FALSE(update.End());
  }
  // Later reads see the file as it still is, not the update's text.
  EXPECT_EQ(unwritable.ReadString("M", "B", "none"), "none");
  EXPECT_EQ(unwritable.ReadInteger("M", "A", 0), 1);
  EXPECT_EQ(testing_support::ReadBytes(full), before);
  EXPECT_EQ(testing_support::FolderNames(volume->Root()), (std::set<std::string>{"Settings.ini", "filler"}));

  std::filesystem::create_directory(dir.File("Settings.ini"));
  vexo::IniFile unreadable(Path());
  {
    vexo::IniFile::Update update(unreadable);
    EXPECT_FALSE(unreadable.WriteInteger("Main", "WindowState", 1));
    EXPECT_EQ(unreadable.ReadInteger("Main", "WindowState", 2), 2);
    update.End();
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("Settings.ini")));
}

}  // namespace
