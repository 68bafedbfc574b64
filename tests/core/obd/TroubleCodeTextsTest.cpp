// The trouble-code descriptions: the index of a code, the positional reading
// of the description resource (good and bad lines), and the two tables the
// program carries, line by line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/lang/CodePage.h"
#include "core/obd/TroubleCodeTexts.h"
#include "support/TestPaths.h"

namespace {

struct IndexCase {
  const char* code;
  std::optional<int> index;
};

TEST(TroubleCodeIndexTest, LetterBaseAndFourDecimalDigits) {
  const IndexCase cases[] = {
      {"P0133", 133},   {"U0100", 30100}, {"C1234", 11234}, {"B0001", 20001}, {"P0000", 0},
      {"U9999", 39999}, {"P0A00", {}},    {"P3F12", {}},    {"X0133", {}},    {"p0133", {}},
      {"P013", {}},     {"P01330", {}},   {"", {}},         {"P 133", {}},    {"P-133", {}},
  };
  for (const IndexCase& c : cases) EXPECT_EQ(TTroubleCodeTexts::GetCodeIndex(c.code), c.index) << c.code;
}

TEST(TroubleCodeTextsTest, ReadsBothLineFormsAndDropsWhatIsNotALine) {
  TTroubleCodeTexts texts;
  texts.Load(
      "'P0001';'Fuel Volume Regulator Control Circuit Open';\r\n"
      "'P0016';'Crankshaft Position - Camshaft Position Correlation';'Bank 1 Sensor A'\r\n"
      "'P2072';'Brak opisu'\r\n"  // the text is not closed by a semicolon
      "'U0100';'first';\r\n"
      "'U0100';'second, with \"quotes\"';\r\n"  // a later line replaces an earlier one
      "'P0A00';'hexadecimal digit';\r\n"
      "'C1234';'chassis';\n"  // a lone LF ends a line too
      "'B0001';'body';\r"     // and a lone CR
      "'P0002';'last line without an end';",
      nullptr);
  EXPECT_EQ(texts.GetText("P0001"), "Fuel Volume Regulator Control Circuit Open");
  EXPECT_EQ(texts.GetText("P0016"), "Crankshaft Position - Camshaft Position Correlation, Bank 1 Sensor A");
  EXPECT_EQ(texts.GetText("P2072"), "");
  EXPECT_EQ(texts.GetText("U0100"), "second, with \"quotes\"");
  EXPECT_EQ(texts.GetText("P0A00"), "");
  EXPECT_EQ(texts.GetText("C1234"), "chassis");
  EXPECT_EQ(texts.GetText(11234), "chassis");
  EXPECT_EQ(texts.GetText("B0001"), "body");
  EXPECT_EQ(texts.GetText("P0002"), "last line without an end");
  EXPECT_EQ(texts.CountTexts(), 6);
}

TEST(TroubleCodeTextsTest, SplitsByPositionWhateverTheCharacters) {
  TTroubleCodeTexts texts;
  // No quotes: the first and last character of each field are dropped all
  // the same.
  texts.Load("xP0100x;xabcx;\r\n[P0101];(text);<qual>\r\n", nullptr);
  EXPECT_EQ(texts.GetText("P0100"), "abc");
  EXPECT_EQ(texts.GetText("P0101"), "text, qual");
}

// Lines too short for their positions give nothing (or an empty text), never
// a read outside the line.
TEST(TroubleCodeTextsTest, MalformedLinesGiveNoEntryAndNoCrash) {
  const char* lines[] = {
      "",
      ";",
      ";;",
      ";;;",
      "';",
      "';'",
      "P0133;;",
      "'P0133';",
      "'P0133';;",
      "'P0133';';",
      "'P0133';'';",
      "'P0133';';x",
      "'P0133';;'",
      "'P0133';'a';'",
      "'P0133",
      "'P0133'",
      "'P01330';'too long code';",
      "'P013';'short code';",
      "\xff\xfe;\xff;\xff",
  };
  for (const char* line : lines) {
    TTroubleCodeTexts texts;
    texts.Load(line, "CP1250");
    // Whatever the line held, nothing beyond a text of P0133 can be set, and
    // such a text is no longer than the line.
    EXPECT_LE(texts.CountTexts(), 1) << line;
    EXPECT_LE(texts.GetText("P0133").size(), 2 * std::string(line).size()) << line;
  }
  TTroubleCodeTexts texts;
  texts.Load("'P0133';';", nullptr);
  EXPECT_EQ(texts.GetText("P0133"), "");
  texts.Load("'P0133';'a';'", nullptr);
  EXPECT_EQ(texts.GetText("P0133"), "a, ");
}

TEST(TroubleCodeTextsTest, DecodesTheTextsFromTheirCodePage) {
  TTroubleCodeTexts texts;
  // "Sonda lambda - zbyt wolna reakcja" with the Polish letters of
  // Windows-1250: a with ogonek (0xB9), l with stroke (0xB3).
  texts.Load("'P0133';'Zap\xb3on \xb9';\r\n'P0134';'druga';\r\n", "CP1250");
  EXPECT_EQ(texts.GetText("P0133"), "Zap\xc5\x82on \xc4\x85");
  EXPECT_EQ(texts.GetText("P0134"), "druga");
  // A new load starts from an empty table.
  texts.Load("'P0134';'nowa';", nullptr);
  EXPECT_EQ(texts.GetText("P0133"), "");
  EXPECT_EQ(texts.GetText("P0134"), "nowa");
  EXPECT_EQ(texts.GetText(-1), "");
  EXPECT_EQ(texts.GetText(TTroubleCodeTexts::kTableSize), "");
}

// ---- the tables the program carries ---------------------------------------------------

std::string ReadFile(const std::string& name) {
  std::ifstream file(testing_support::SourceDir() / "src" / "ui" / "obd" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

struct Line {
  std::string code;
  std::string text;
  std::string qualifier;
};

// The lines of a table, each checked against the format: CR LF ends, two or
// three quoted fields, no semicolon inside a field.
std::vector<Line> Lines(const std::string& bytes, const char* name) {
  std::vector<Line> lines;
  static const std::regex kLine("'([PCBU][0-9]{4})';'([^;']+)';(?:'([^;']+)')?");
  EXPECT_FALSE(bytes.empty()) << name;
  EXPECT_EQ(bytes.substr(0, 3), std::string("'P0")) << name << ": no byte-order mark or header";
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << name << ": the last line has no CR LF";
      break;
    }
    const std::string line = bytes.substr(start, end - start);
    std::smatch match;
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos ||
        !std::regex_match(line, match, kLine)) {
      ADD_FAILURE() << name << ": bad line " << line;
    } else {
      lines.push_back({match[1], match[2], match[3]});
      // A text never ends in blanks or starts with them.
      EXPECT_NE(match[2].str().front(), ' ') << line;
      EXPECT_NE(match[2].str().back(), ' ') << line;
    }
    start = end + 2;
  }
  return lines;
}

// Every code of the ranges the window must describe, in ascending order.
std::vector<std::string> ListedCodes() {
  struct Range {
    char letter;
    int first, last;
  };
  const Range ranges[] = {{'P', 1, 999}, {'P', 2000, 2795}, {'P', 3400, 3497}, {'U', 1, 431}};
  std::vector<std::string> codes;
  for (const Range& range : ranges) {
    for (int n = range.first; n <= range.last; ++n) {
      char code[8];
      std::snprintf(code, sizeof code, "%c%04d", range.letter, n);
      codes.push_back(code);
    }
  }
  return codes;
}

class CarriedTablesTest : public ::testing::Test {
 protected:
  std::string en_bytes_ = ReadFile("kodyOBD_en.txt");
  std::string pl_bytes_ = ReadFile("kodyOBD_pl.txt");
  std::vector<Line> en_ = Lines(en_bytes_, "English");
  std::vector<Line> pl_ = Lines(pl_bytes_, "Polish");
};

TEST_F(CarriedTablesTest, CoverEveryListedCodeOnceInOrder) {
  const std::vector<std::string> listed = ListedCodes();
  ASSERT_EQ(listed.size(), 2324u);
  for (const auto* table : {&en_, &pl_}) {
    std::vector<std::string> codes;
    for (const Line& line : *table) codes.push_back(line.code);
    EXPECT_EQ(codes, listed);
  }
}

TEST_F(CarriedTablesTest, EnglishIsAsciiAndEveryPolishLineIsTranslated) {
  for (unsigned char byte : en_bytes_) ASSERT_LT(byte, 0x80) << "English is plain ASCII";
  ASSERT_EQ(en_.size(), pl_.size());
  std::size_t polish_letters = 0;
  for (std::size_t i = 0; i < en_.size(); ++i) {
    const Line& en = en_[i];
    const Line& pl = pl_[i];
    ASSERT_EQ(en.code, pl.code);
    EXPECT_NE(en.text, pl.text) << en.code << " left in English";
    // A qualifier in one language has its counterpart in the other.
    EXPECT_EQ(en.qualifier.empty(), pl.qualifier.empty()) << en.code;
    const std::string decoded = vexo::DecodeCodePage(pl.text, "CP1250");
    EXPECT_EQ(decoded.find("\xEF\xBF\xBD"), std::string::npos) << en.code << ": a byte Windows-1250 lacks";
    for (unsigned char byte : pl.text) polish_letters += byte >= 0x80;
  }
  EXPECT_GT(polish_letters, 0u) << "Polish letters are in Windows-1250";
}

// Texts checked by what the codes mean in the generic numbering.
TEST_F(CarriedTablesTest, SayWhatTheCodesMean) {
  std::map<std::string, Line> en;
  std::map<std::string, Line> pl;
  for (const Line& line : en_) en[line.code] = line;
  for (const Line& line : pl_)
    pl[line.code] = {line.code, vexo::DecodeCodePage(line.text, "CP1250"),
                     vexo::DecodeCodePage(line.qualifier, "CP1250")};
  struct Meaning {
    const char* code;
    const char* en_words[2];
    const char* en_qualifier;
    const char* pl_word;
  };
  const Meaning meanings[] = {
      {"P0101", {"air flow", "range"}, "", "Przepływomierz"},
      {"P0117", {"coolant temperature", "low"}, "", "cieczy chłodzącej"},
      {"P0133", {"Oxygen sensor", "slow response"}, "Bank 1 Sensor 1", "Sonda lambda"},
      {"P0171", {"lean", "System"}, "Bank 1", "uboga"},
      {"P0175", {"rich", "System"}, "Bank 2", "bogata"},
      {"P0300", {"misfire", "multiple"}, "", "wypadanie zapłonów"},
      {"P0304", {"Misfire", "detected"}, "Cylinder 4", "zapłonów"},
      {"P0335", {"Crankshaft position sensor A", "circuit"}, "", "wału korbowego"},
      {"P0420", {"Catalyst", "below threshold"}, "Bank 1", "katalizatora"},
      {"P0455", {"EVAP", "large leak"}, "", "nieszczelność"},
      {"P0505", {"Idle air control", "fault"}, "", "biegu jałowego"},
      {"P0562", {"System voltage", "low"}, "", "napięcie"},
      {"P0700", {"Transmission control system", "MIL"}, "", "skrzynią biegów"},
      {"P2135", {"Throttle", "A/B"}, "", "przepustnicy"},
      {"P3400", {"Cylinder deactivation", "fault"}, "Bank 1", "wyłączania cylindrów"},
      {"P3497", {"Cylinder deactivation", "fault"}, "Bank 2", "wyłączania cylindrów"},
      {"U0001", {"High speed CAN", "bus"}, "", "CAN"},
      {"U0100", {"Lost communication", "engine control module"}, "", "Utrata komunikacji"},
      {"U0121", {"Lost communication", "ABS"}, "", "ABS"},
      {"U0401", {"Invalid data", "engine control module"}, "", "Nieprawidłowe dane"},
  };
  for (const Meaning& m : meanings) {
    ASSERT_TRUE(en.count(m.code)) << m.code;
    for (const char* word : m.en_words) {
      EXPECT_NE(en[m.code].text.find(word), std::string::npos) << m.code << ": " << en[m.code].text;
    }
    EXPECT_EQ(en[m.code].qualifier, m.en_qualifier) << m.code;
    EXPECT_NE(pl[m.code].text.find(m.pl_word), std::string::npos) << m.code << ": " << pl[m.code].text;
  }
}

TEST_F(CarriedTablesTest, LoadIntoTheTable) {
  TTroubleCodeTexts english;
  english.Load(en_bytes_, nullptr);
  TTroubleCodeTexts polish;
  polish.Load(pl_bytes_, "CP1250");
  EXPECT_EQ(english.CountTexts(), 2324);
  EXPECT_EQ(polish.CountTexts(), 2324);
  EXPECT_EQ(english.GetText("P0133"), "Oxygen sensor - slow response, Bank 1 Sensor 1");
  EXPECT_EQ(polish.GetText("P0133"), "Sonda lambda - zbyt wolna reakcja, Bank 1, czujnik 1");
  EXPECT_EQ(english.GetText("P1000"), "") << "manufacturer codes are not in the generic table";
  EXPECT_EQ(english.GetText("C0035"), "");
}

}  // namespace
