#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/IniFile.h"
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
  WriteFileText("[Keep]\nA=5\n\xFF\xFE garbage [[[ no = sections\n=\n[Main\nWindowState\n");
  vexo::IniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger("Main", "WindowState", 2), 2);
  EXPECT_EQ(ini.ReadInteger("Keep", "A", 0), 5);
  EXPECT_TRUE(ini.WriteInteger("Main", "WindowState", 1));
  vexo::IniFile again(Path());
  EXPECT_EQ(again.ReadInteger("Main", "WindowState", 2), 1);
  EXPECT_EQ(again.ReadInteger("Keep", "A", 0), 5);  // what could be read survives
}

TEST_F(IniFileTest, NamesWithSeparatorsAreRefused) {
  vexo::IniFile ini(Path());
  EXPECT_FALSE(ini.WriteString("Main/Sub", "Key", "x"));
  EXPECT_FALSE(ini.WriteString("Main", "a\\b", "x"));
  EXPECT_FALSE(ini.WriteString("", "Key", "x"));
  EXPECT_EQ(ini.ReadString("Main/Sub", "Key", "d"), "d");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Settings.ini")));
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

}  // namespace
