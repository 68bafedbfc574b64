/*
 * Checks how a language file's name decides its charset and code page, how bytes in that code page
 * become UTF-8, and which language file suits a system locale. The parameterized suites pass each
 * row of a table through one call and compare the result. The later fixture tests write files into
 * a temporary folder and read them back through both translators, so that decoding, line reading
 * and key lookup work together. The decoder those reads use is set globally, so it has to be
 * installed before a translator reads its file and is taken out again after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "core/lang/CodePage.h"
#include "core/lang/LanguageFile.h"
#include "core/lang/LanguageFiles.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/lang/VirtVexoLangTranslator.h"
#include "support/TestPaths.h"

namespace {

// ---- which charset a language file is written for ----

struct CharsetCase {
  // Becomes the end of the test's name through the lambda passed to the instantiation. GoogleTest
  // wants these names unique within a suite and made of letters, digits and underscores, hence the
  // run-together words.
  const char* name;
  std::string file_name;
  // 0 and 1 are different answers: 0 belongs to names such as English or Italian, 1 is what a name
  // without a match gets.
  int charset;
};

// Empty because a row carries all the state a test needs; the alias only gives the suite its own
// name and parameter type.
class CharsetOfLanguageFileTest : public ::testing::TestWithParam<CharsetCase> {};

// The table's order decides, not the place in the name: "Russian.lng-Czech.lng" gives 238, the
// value of Czech, although Russian (204) comes first in the string. Adding or moving a table entry
// can therefore change the result for names that contain two entries.
TEST_P(CharsetOfLanguageFileTest, FirstNameOfTheTableFoundInTheFileNameWins) {
  EXPECT_EQ(vexo::CharsetOfLanguageFile(GetParam().file_name), GetParam().charset);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CharsetOfLanguageFileTest,
    ::testing::Values(CharsetCase{"Czech", "/opt/p/Lang/Czech.lng", 238},
                      CharsetCase{"Deutsch", "/opt/p/Lang/Deutsch.lng", 0}, CharsetCase{"English", "English.lng", 0},
                      CharsetCase{"Greek", "Greek.lng", 161}, CharsetCase{"Italian", "Italian.lng", 0},
                      CharsetCase{"Lithuanian", "/opt/p/Lang/lietuviu LT.lng", 186},
                      CharsetCase{"Magyar", "Magyar.lng", 238}, CharsetCase{"Polish", "/opt/p/Lang/Polish.lng", 238},
                      CharsetCase{"Russian", "Russian.lng", 204}, CharsetCase{"Srpski", "Srpski.lng", 238},
                      CharsetCase{"Thai", "Thai.lng", 222}, CharsetCase{"Turkish", "Turkish.lng", 162},
                      CharsetCase{"Chinese", "Chinese.lng", 134}, CharsetCase{"Spanish", "Spanish.lng", 0},
                      CharsetCase{"Korean", "Korean.lng", 129}, CharsetCase{"Portuguese", "Portuguese.lng", 0},
                      CharsetCase{"NoneOfTheNamesIsTheDefault", "/opt/p/Lang/Klingon.lng", 1},
                      CharsetCase{"EmptyNameIsTheDefault", "", 1}, CharsetCase{"CaseMatters", "polish.lng", 1},
                      // Both names occur: English stands before Polish in the table.
                      CharsetCase{"EarlierEntryWins", "/x/Polish.lng/English.lng", 0},
                      CharsetCase{"EarlierEntryWinsWhateverTheOrderInTheName", "Russian.lng-Czech.lng", 238}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- decoding a code page ----

struct DecodeCase {
  const char* name;
  // Null asks for no conversion. A name the converter does not know has the same effect: the bytes
  // come back as they were.
  const char* code_page;
  // Built from a literal, which ends at its first zero byte, so a row with a zero byte inside
  // would need an explicit length.
  std::string bytes;
  std::string utf8;
};

class DecodeCodePageTest : public ::testing::TestWithParam<DecodeCase> {};

// Bad input does not stop the conversion or lose the text around it: "a", 0x81, "b" in CP1252
// gives "a", U+FFFD, "b". A double-byte character cut off at the end, the lone 0xD6 after a whole
// one in CP936, also gives one U+FFFD.
TEST_P(DecodeCodePageTest, GivesUtf8) {
  EXPECT_EQ(vexo::DecodeCodePage(GetParam().bytes, GetParam().code_page), GetParam().utf8);
}

// The bytes are the code pages' own definitions of the letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCodePageTest,
    ::testing::Values(DecodeCase{"PolishLower", "CP1250", "za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1",
                                 "za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144"},
                      DecodeCase{"PolishUpper", "CP1250", "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF",
                                 "\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B"},
                      DecodeCase{"Russian", "CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2",
                                 "\u041F\u0440\u0438\u0432\u0435\u0442"},
                      DecodeCase{"Greek", "CP1253", "\xC3\xE5\xE9\xDC", "\u0393\u03B5\u03B9\u03AC"},
                      DecodeCase{"Lithuanian", "CP1257", "\xE0\xE8\xEB", "\u0105\u010D\u0117"},
                      DecodeCase{"Turkish", "CP1254", "\xF0\xFD\xFE", "\u011F\u0131\u015F"},
                      DecodeCase{"Thai", "CP874", "\xE4\xB7\xC2", "\u0E44\u0E17\u0E22"},
                      DecodeCase{"Chinese", "CP936", "\xD6\xD0\xCE\xC4", "\u4E2D\u6587"},
                      DecodeCase{"Korean", "CP949", "\xC7\xD1\xB1\xB9", "\uD55C\uAD6D"},
                      DecodeCase{"Western", "CP1252", "caf\xE9 \x80", "caf\u00E9 \u20AC"},
                      DecodeCase{"AsciiUnchanged", "CP1250", "840=Abc\r\n", "840=Abc\r\n"},
                      DecodeCase{"Empty", "CP1250", "", ""},
                      // 0x81 has no character in Windows-1252.
                      DecodeCase{"UndefinedByteBecomesReplacement", "CP1252",
                                 "a\x81"
                                 "b",
                                 "a\uFFFD"
                                 "b"},
                      DecodeCase{"CutOffDoubleByteBecomesReplacement", "CP936", "\xD6\xD0\xD6", "\u4E2D\uFFFD"},
                      DecodeCase{"NoCodePageKeepsBytes", nullptr, "\xB9\xE6", "\xB9\xE6"},
                      DecodeCase{"UnknownCodePageKeepsBytes", "NO-SUCH-PAGE", "\xB9\xE6", "\xB9\xE6"}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is twice as long as the input, 3000 bytes in and 6000 out, so a buffer sized by the
// input would cut it short. Every letter has to survive, also where one piece of output ends and
// the next begins.
TEST(DecodeCodePageTest, LongTextCrossesTheConversionChunks) {
  std::string bytes;
  std::string utf8;
  for (int i = 0; i < 3000; ++i) {
    bytes += "\xB9";   // one byte in Windows-1250 ...
    utf8 += "\u0105";  // ... two in UTF-8
  }
  EXPECT_EQ(vexo::DecodeCodePage(bytes, "CP1250"), utf8);
}

struct LanguageBytesCase {
  const char* name;
  // Only the name is used here; no file is opened, so the paths need not exist.
  std::string file_name;
  std::string bytes;
  std::string text;
};

class DecodeLanguageFileBytesTest : public ::testing::TestWithParam<LanguageBytesCase> {};

// A byte-order mark outranks the name and is dropped from the text. Without that rule the UTF-8
// letter U+0142 in Polish.lng, bytes C5 82, would be read as two Windows-1250 characters.
TEST_P(DecodeLanguageFileBytesTest, UsesTheCodePageTheNameCallsFor) {
  EXPECT_EQ(vexo::DecodeLanguageFileBytes(GetParam().file_name, GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeLanguageFileBytesTest,
    ::testing::Values(LanguageBytesCase{"Polish", "/p/Lang/Polish.lng", "1=\xB3\xF3\xBF", "1=\u0142\u00F3\u017C"},
                      LanguageBytesCase{"Russian", "/p/Lang/Russian.lng", "1=\xE4\xE0", "1=\u0434\u0430"},
                      // The same bytes in a Western file are Western letters.
                      LanguageBytesCase{"English", "/p/Lang/English.lng", "1=\xB3\xF3", "1=\u00B3\u00F3"},
                      LanguageBytesCase{"ByteOrderMarkMeansUtf8", "/p/Lang/Polish.lng",
                                        "\xEF\xBB\xBF"
                                        "1=\u0142",
                                        "1=\u0142"},
                      LanguageBytesCase{"UnknownFileKeptAsItIs", "/p/Lang/Own.lng", "1=\u0142", "1=\u0142"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the translators read through the installed decoder ----

class DecodedLanguageFileTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the decoder is in place before the body
  // runs, whatever the test before it left installed.
  DecodedLanguageFileTest() { vexo::SetLanguageFileDecoder(&vexo::DecodeLanguageFileBytes); }
  // The setting outlives the fixture, so it is cleared here; otherwise tests elsewhere in the same
  // program would get decoded text too.
  ~DecodedLanguageFileTest() override { vexo::SetLanguageFileDecoder(nullptr); }

  // Binary mode keeps \r\n and the code page's bytes exactly as given. The stream is a temporary,
  // so it is flushed and closed at the end of its statement, before the path is handed to a
  // reader. The name matters as much as the bytes, since the decoder picks the code page by it.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return dir.File(name);
  }
  testing_support::TempDir dir;
};

TEST_F(DecodedLanguageFileTest, PolishFileInWindows1250ReadsBackWithItsDiacritics) {
  // The letter a is written \x61 because a hex escape takes in every hex digit that follows: \xB3a
  // would be one escape, too large for a char. The double backslash puts a backslash and an n into
  // the file, not a line break.
  const std::string file = Write("Polish.lng", "Language=Polski\r\n840=Program ju\xBF dzia\xB3\x61\\nZamknij\r\n");
  TQZVexoLangTranslator component;
  component.SetLanguageFileName(file);
  EXPECT_EQ(component.Translate("Language"), "Polski");
  // The two translators treat the same stored text differently: this one turns the written \n into
  // a real line break, while the framework one below returns the backslash and the n. Callers of
  // either depend on its form.
  EXPECT_EQ(component.Translate("840"), "Program ju\u017C dzia\u0142\x61\nZamknij");
  TVirtVexoLangTranslator framework(file);
  EXPECT_EQ(framework.Translate("840"), "Program ju\u017C dzia\u0142\x61\\nZamknij");
}

// A text longer than 499 bytes reads back whole in the program's UTF-8,
// whatever its file's encoding; no character is split, also where byte 499
// of the line falls inside one.
TEST_F(DecodedLanguageFileTest, ALongTextReadsBackWholeWithEveryCharacter) {
  // Repeats a whole string; the count constructor of std::string repeats a single char and could
  // not repeat a letter of two or three bytes.
  const auto times = [](std::size_t count, const std::string& piece) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
  };
  const std::string z_dot = "\u017C";  // two bytes in UTF-8, 0xBF in Windows-1250
  const std::string byte_order_mark = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    std::string name;
    std::string bytes;
    std::string text;  // of key "1"
  } cases[] = {
      {"700 letters in Windows-1250", "Polish.lng", "1=" + std::string(700, '\xBF') + "\r\n2=dwa\r\n",
       times(700, z_dot)},
      // "1=" and 300 two-byte letters: the line's byte 499 is the first of
      // the 249th letter.
      {"UTF-8 with its byte-order mark", "Polish.lng",
       byte_order_mark + "Language=Polski\n1=" + times(300, z_dot) + "\n2=dwa\n", times(300, z_dot)},
      // 250 three-byte signs in a file whose name calls for no code page.
      {"UTF-8 by its name", "Own.lng", "1=" + times(250, "\u20AC") + "\n2=dwa\n", times(250, "\u20AC")},
  };
  // In the last row "1=" and 250 three-byte signs make a line of 752 bytes, and its byte 499 is
  // the middle byte of the 166th sign. The first row takes 702 bytes in the file but its text
  // becomes 1400 in UTF-8, so a limit counted before decoding would differ from one counted after
  // it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first two rows share the name Polish.lng; opening the file for output empties it, so
    // nothing of the earlier row remains. New translators are made for each row for the same
    // reason.
    const std::string file = Write(c.name, c.bytes);
    TVirtVexoLangTranslator framework(file);
    EXPECT_EQ(framework.Translate("1"), c.text);
    // Key 2 stands right after the long line. Finding it shows that the rest of that line was
    // neither left behind nor taken for a line of its own.
    EXPECT_EQ(framework.Translate("2"), "dwa");
    TQZVexoLangTranslator component;
    component.SetLanguageFileName(file);
    EXPECT_EQ(component.Translate("1"), c.text);
    EXPECT_EQ(component.Translate("2"), "dwa");
  }
}

TEST_F(DecodedLanguageFileTest, WithoutADecoderTheBytesPassUnchanged) {
  // Undoes what the fixture's constructor installed; the destructor clearing it once more does no
  // harm.
  vexo::SetLanguageFileDecoder(nullptr);
  std::string bytes;
  // The text arrives through the second argument and the return value only tells success, so a
  // failed read ends the test before the bytes are compared.
  ASSERT_TRUE(vexo::ReadLanguageFile(Write("Polish.lng", "1=\xB3"), bytes));
  EXPECT_EQ(bytes, "1=\xB3");
}

// ---- the language file for the system's language ----

struct SystemLanguageCase {
  const char* name;
  std::string locale;
  // A view is enough because the rows give string literals, which live as long as the program.
  std::string_view file;
};

class SystemLanguageTest : public ::testing::TestWithParam<SystemLanguageCase> {};

// Only the language part counts, in either case and with _ or - after it: "de-AT" gives the German
// file and "PL_pl" the Polish one, and the region and encoding change nothing.
TEST_P(SystemLanguageTest, ChoosesTheFileOfTheLanguage) {
  EXPECT_EQ(vexo::LanguageFileForSystemLanguage(GetParam().locale), GetParam().file);
}

// The code has to match as a whole: "p" is too short for pl and "plx" too long, so both fall back
// to English, as do an empty locale and a language without a file.
INSTANTIATE_TEST_SUITE_P(
    Languages, SystemLanguageTest,
    ::testing::Values(
        SystemLanguageCase{"English", "en_US", "English.lng"}, SystemLanguageCase{"Chinese", "zh_CN", "Chinese.lng"},
        SystemLanguageCase{"ChineseTaiwan", "zh_TW", "Chinese.lng"}, SystemLanguageCase{"Czech", "cs_CZ", "Czech.lng"},
        SystemLanguageCase{"German", "de_DE", "Deutsch.lng"},
        SystemLanguageCase{"GermanAustria", "de-AT", "Deutsch.lng"}, SystemLanguageCase{"Greek", "el_GR", "Greek.lng"},
        SystemLanguageCase{"Italian", "it_IT", "Italian.lng"}, SystemLanguageCase{"Korean", "ko_KR", "Korean.lng"},
        SystemLanguageCase{"Lithuanian", "lt_LT", "lietuviu LT.lng"},
        SystemLanguageCase{"Hungarian", "hu_HU", "Magyar.lng"}, SystemLanguageCase{"Polish", "pl_PL", "Polish.lng"},
        SystemLanguageCase{"PolishWithEncoding", "pl_PL.UTF-8", "Polish.lng"},
        SystemLanguageCase{"PolishLanguageOnly", "pl", "Polish.lng"},
        SystemLanguageCase{"Russian", "ru_RU", "Russian.lng"}, SystemLanguageCase{"Thai", "th_TH", "Thai.lng"},
        SystemLanguageCase{"Turkish", "tr_TR", "Turkish.lng"}, SystemLanguageCase{"Spanish", "es_ES", "Spanish.lng"},
        SystemLanguageCase{"Portuguese", "pt_BR", "Portuguese.lng"},
        SystemLanguageCase{"UpperCase", "PL_pl", "Polish.lng"},
        // Serbian has a charset but no first-start file.
        SystemLanguageCase{"SerbianGetsEnglish", "sr_RS", "English.lng"},
        SystemLanguageCase{"FrenchGetsEnglish", "fr_FR", "English.lng"},
        SystemLanguageCase{"CLocaleGetsEnglish", "C", "English.lng"},
        SystemLanguageCase{"EmptyGetsEnglish", "", "English.lng"},
        SystemLanguageCase{"PrefixOfACodeIsNotIt", "p", "English.lng"},
        SystemLanguageCase{"LongerCodeIsNotIt", "plx_PL", "English.lng"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
