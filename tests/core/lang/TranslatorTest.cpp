/*
 * Checks language-file reading from the inside out: first the cutting of raw bytes into lines,
 * then the lookup of a key among lines, then two translators that answer keys from real files in a
 * temporary folder. The first two run as tables of cases against plain functions. The translator
 * tests write a file, set its name and compare what Translate gives, including the text of a miss.
 * The two translators differ in line breaks, in backslash-n pairs and in what a missing file does
 * to text read earlier.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/lang/LanguageFile.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/lang/VirtVexoLangTranslator.h"
#include "support/TestPaths.h"

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string bytes;
  vexo::LineBreaks breaks;
  Lines expected;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, CutsWholeLines) {
  EXPECT_EQ(vexo::SplitLanguageLines(GetParam().bytes, GetParam().breaks), GetParam().expected);
}

const std::string kLongLine = "1=" + std::string(1200, 'x');

// With kLineFeed a CR belongs to the break just before an LF or at the end of the bytes; elsewhere
// it is text. With kAny a lone CR ends a line too, but CR LF is still one break: "a\r\r\nb" gives
// "a", then an empty line closed by the pair, then "b". Bytes above 0x7F go through undecoded.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    ::testing::Values(
        SplitCase{"Empty", "", vexo::LineBreaks::kLineFeed, {}},
        SplitCase{"LfLinesAndLastWithoutBreak", "a=1\nb=2", vexo::LineBreaks::kLineFeed, {"a=1", "b=2"}},
        SplitCase{"TrailingBreakAddsNoLine", "a=1\n", vexo::LineBreaks::kLineFeed, {"a=1"}},
        SplitCase{"CrLfStripsTheCr", "a=1\r\nb=2\r\n", vexo::LineBreaks::kLineFeed, {"a=1", "b=2"}},
        SplitCase{"LastLineCrStripped", "a=1\r", vexo::LineBreaks::kLineFeed, {"a=1"}},
        SplitCase{"InnerCrKeptWithLfBreaks", "a=x\ry\n", vexo::LineBreaks::kLineFeed, {"a=x\ry"}},
        SplitCase{"BlankLinesKept", "\n\nz=1", vexo::LineBreaks::kLineFeed, {"", "", "z=1"}},
        SplitCase{"AnyBreakCrLfCrLf", "a\rb\nc\r\nd", vexo::LineBreaks::kAny, {"a", "b", "c", "d"}},
        SplitCase{"AnyBreakCrCrLf", "a\r\r\nb", vexo::LineBreaks::kAny, {"a", "", "b"}},
        SplitCase{"LongLineStaysWhole", kLongLine + "\n2=y", vexo::LineBreaks::kLineFeed, {kLongLine, "2=y"}},
        SplitCase{"EightBitBytesPassThrough", "1=\xB1\xE6\xEA\n", vexo::LineBreaks::kAny, {"1=\xB1\xE6\xEA"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FindCase {
  const char* name;
  Lines lines;
  std::string key;
  std::optional<std::string> expected;
};

class FindTextTest : public ::testing::TestWithParam<FindCase> {};

// The key has to be followed at once by the equals sign: "84" begins "840=Tekst", but the next
// character is 0, so the lookup gives nullopt. An empty text is a hit, and the optional keeps it
// apart from a miss.
TEST_P(FindTextTest, FirstLineBeginningWithKeyAndEqualsWins) {
  EXPECT_EQ(vexo::FindLanguageText(GetParam().lines, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindTextTest,
                         ::testing::Values(FindCase{"ShorterKeyDoesNotMatch", {"840=Tekst"}, "84", std::nullopt},
                                           FindCase{"ExactKey", {"840=Tekst"}, "840", "Tekst"},
                                           FindCase{"FurtherEqualsBelongToText", {"840=a=b"}, "840", "a=b"},
                                           FindCase{"EmptyText", {"840="}, "840", ""},
                                           FindCase{"BlankBeforeKeyIsAnotherKey", {" 840=x"}, "840", std::nullopt},
                                           FindCase{"BlankBeforeEqualsIsAnotherKey", {"840 =x"}, "840", std::nullopt},
                                           FindCase{"CaseSensitive", {"1911_h=x", "1911_H=y"}, "1911_H", "y"},
                                           FindCase{"FirstOfTwoWins", {"5=one", "5=two"}, "5", "one"},
                                           FindCase{"CompositeKey", {"202_3=a", "202_30=b"}, "202_30", "b"}),
                         [](const auto& info) { return std::string(info.param.name); });

class TranslatorFileTest : public ::testing::Test {
 protected:
  // The temporary stream is closed at the end of its statement, so the bytes are in the file
  // before the path is returned. Opening for output empties a file that exists, so a second Write
  // under the same name replaces the text. Binary mode keeps CR LF as given.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return dir.File(name);
  }
  testing_support::TempDir dir;
};

TEST_F(TranslatorFileTest, FrameworkTranslatorReadsLazilyAndKeepsBackslashN) {
  const std::string file = Write("Polski.lng", "Language=Polski\r\n840=Program juz dziala\\nZamknij\r\n101=ostatnia");
  TVirtVexoLangTranslator translator(file);
  EXPECT_EQ(translator.GetLanguageFileName(), file);
  EXPECT_EQ(translator.Translate("840"), "Program juz dziala\\nZamknij");
  EXPECT_EQ(translator.Translate("101"), "ostatnia");  // last line without a break keeps its last character
  EXPECT_EQ(translator.Translate("999"), "999 -Err in transl.");
}

// The file is written three times under one name. The constructor does not read it, so the first
// Translate gives "nowy" and not the "stary" of construction time. That text is then held, and
// "trzeci" appears only after the name is set again, even to the same value.
TEST_F(TranslatorFileTest, FrameworkTranslatorReadsOnlyAtTheFirstTranslateAfterTheNameIsSet) {
  const std::string file = Write("a.lng", "1=stary\n");
  TVirtVexoLangTranslator translator(file);
  Write("a.lng", "1=nowy\n");
  EXPECT_EQ(translator.Translate("1"), "nowy");
  Write("a.lng", "1=trzeci\n");
  EXPECT_EQ(translator.Translate("1"), "nowy");
  translator.SetLanguageFileName(file);
  EXPECT_EQ(translator.Translate("1"), "trzeci");
}

// An empty name is ignored, while the name of a missing file is accepted and drops the text read
// before. A translator built with an empty name has nothing to read and answers with the miss
// text.
TEST_F(TranslatorFileTest, FrameworkTranslatorMissingFileMakesEveryKeyAMissEmptyNameKeepsTheOld) {
  TVirtVexoLangTranslator translator(Write("a.lng", "1=jeden\n"));
  EXPECT_EQ(translator.Translate("1"), "jeden");
  translator.SetLanguageFileName("");
  EXPECT_EQ(translator.Translate("1"), "jeden");
  translator.SetLanguageFileName(dir.File("missing.lng"));
  EXPECT_EQ(translator.Translate("1"), "1 -Err in transl.");
  TVirtVexoLangTranslator none("");
  EXPECT_EQ(none.Translate("840"), "840 -Err in transl.");
}

TEST_F(TranslatorFileTest, FrameworkTranslatorContinuationOfALongLineNeverAnswersForAKey) {
  // A text of 600 characters whose tail, were the line read in pieces of
  // 499 characters, would begin with "7=".
  const std::string text = std::string(497, 'a') + "7=ukryty" + std::string(95, 'b');
  TVirtVexoLangTranslator translator(Write("long.lng", "1=" + text + "\n7=prawdziwy\n"));
  EXPECT_EQ(translator.Translate("1"), text);
  EXPECT_EQ(translator.Translate("7"), "prawdziwy");
}

// Both translators read a line whole, however long it is (a file is bounded,
// a line is not): its text is all of it, and the lines after it read as
// they are.
TEST_F(TranslatorFileTest, ALineIsReadWholeHoweverLong) {
  const std::size_t mebibyte = 1024 * 1024;
  std::string pairs;
  for (std::size_t i = 0; i < mebibyte / 2; ++i) pairs += "\\n";
  // A text of `length` characters that differ along the line, so a text cut
  // anywhere or put together from pieces in another order differs from it.
  const auto numbered = [](std::size_t length) {
    // Writes 0, 1, 2 and so on with a blank after each, then cuts to length. For 700 the numbers
    // up to 201 fill 698 characters, and the cut leaves "20" of 202 at the end.
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i) text += std::to_string(i) + ' ';
    text.resize(length);
    return text;
  };
  // Each case holds a whole file and the text each translator must give for key 1. In the CR case
  // the framework translator loses one CR of 1,048,576 to the line break, while the component
  // translator ends the line at the first CR, which leaves its text empty.
  const struct {
    const char* what;
    std::string file;
    std::string framework_text;  // of key "1"
    std::string component_text;
  } cases[] = {
      {"a line of 499 characters", "1=" + std::string(497, 'x') + "\n2=dwa\n", std::string(497, 'x'),
       std::string(497, 'x')},
      {"a text of 700 characters", "1=" + numbered(700) + "\n2=dwa\n", numbered(700), numbered(700)},
      {"a text of 3,000 characters", "1=" + numbered(3000) + "\r\n2=dwa\r\n", numbered(3000), numbered(3000)},
      {"a line of a mebibyte", "1=" + std::string(mebibyte, 'x') + "\n2=dwa\n", std::string(mebibyte, 'x'),
       std::string(mebibyte, 'x')},
      {"with Windows line ends", "1=" + std::string(mebibyte, 'x') + "\r\n2=dwa\r\n", std::string(mebibyte, 'x'),
       std::string(mebibyte, 'x')},
      // The component translator turns each of the 524,288 pairs into a line
      // feed.
      {"of backslash-n pairs", "1=" + pairs + "\n2=dwa\n", pairs, std::string(mebibyte / 2, '\n')},
      // The component translator ends a line at a lone CR too; the framework
      // translator keeps every CR of the line but the one of its break.
      {"of lines the component translator ends at CR", "1=" + std::string(mebibyte, '\r') + "\n2=dwa\n",
       std::string(mebibyte - 1, '\r'), ""},
  };
  // A text of a mebibyte is not printed when it differs, only its length.
  const auto same_text = [](const std::string& text, const std::string& expected) {
    return text == expected ? ::testing::AssertionSuccess()
                            : ::testing::AssertionFailure()
                                  << "a text of " << text.size() << " characters, " << expected.size() << " expected";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Write("English.lng", c.file);
    TVirtVexoLangTranslator framework(file);
    EXPECT_TRUE(same_text(framework.Translate("1"), c.framework_text));
    EXPECT_EQ(framework.Translate("2"), "dwa");
    EXPECT_EQ(framework.Translate("x"), "x -Err in transl.");
    TQZVexoLangTranslator component;
    component.SetLanguageFileName(file);
    EXPECT_TRUE(same_text(component.Translate("1"), c.component_text));
    EXPECT_EQ(component.Translate("2"), "dwa");
  }
}

// A file far larger than any language file is one that cannot be read:
// neither translator reads it, both answer every key as a miss.
TEST_F(TranslatorFileTest, AFileFarLargerThanAnyLanguageFileIsNotRead) {
  const std::string file = Write("English.lng", "1=jeden\n");
  // Growing the file fills it with zero bytes up to 67,108,864 and leaves "1=jeden" intact at the
  // start. Key 1 would be found if that line were read, so the miss shows that the size alone
  // turns the file away.
  std::filesystem::resize_file(file, 64 * 1024 * 1024);
  TVirtVexoLangTranslator framework(file);
  EXPECT_EQ(framework.Translate("1"), "1 -Err in transl.");
  TQZVexoLangTranslator component;
  component.SetLanguageFileName(file);
  EXPECT_EQ(component.Translate("1"), "1 -Err in transl.");
}

// The miss text tells two states apart. Before a file is loaded it begins with the bare key, "840
// -Err in transl."; with a file loaded and the key not in it, an equals sign follows the key,
// "842= -Err in transl.".
TEST_F(TranslatorFileTest, ComponentTranslatorExpandsBackslashNAndReportsMisses) {
  TQZVexoLangTranslator translator;
  EXPECT_EQ(translator.Translate("840"), "840 -Err in transl.");
  translator.SetLanguageFileName(Write("English.lng", "840=Two\\nwords\r\n841=a\\n\\nb\rlast=x"));
  EXPECT_EQ(translator.Translate("840"), "Two\nwords");
  EXPECT_EQ(translator.Translate("841"), "a\n\nb");
  EXPECT_EQ(translator.Translate("last"), "x");
  EXPECT_EQ(translator.Translate("842"), "842= -Err in transl.");
}

// A file that is missing leaves the loaded lines in place, unlike in the framework translator,
// where it turns the keys into misses. The name is kept apart from the text: after the empty name
// GetLanguageFileName gives "", yet key 1 is still answered from a.lng.
TEST_F(TranslatorFileTest, ComponentTranslatorKeepsThePreviousFileWhenTheNewOneIsMissing) {
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(Write("a.lng", "1=jeden\n"));
  EXPECT_EQ(translator.Translate("1"), "jeden");
  translator.SetLanguageFileName(dir.File("missing.lng"));
  EXPECT_EQ(translator.Translate("1"), "jeden");
  translator.SetLanguageFileName("");
  EXPECT_EQ(translator.Translate("1"), "jeden");
  EXPECT_EQ(translator.GetLanguageFileName(), "");
}

struct PlaceholderCase {
  const char* name;
  std::function<void(TQZVexoLangTranslator&)> arm;
  std::string expected;
};

// Takes the temporary folder and Write from TranslatorFileTest and adds the parameter through
// WithParamInterface, since TestWithParam would bring in a second ::testing::Test base.
class PlaceholderTest : public TranslatorFileTest, public ::testing::WithParamInterface<PlaceholderCase> {};

// arm sets one replacement, and the first Translate uses it up. The second gives the file's text
// with both placeholders back, so the stored line was not changed. A replacement for "%d" touches
// only the first of the two.
TEST_P(PlaceholderTest, ReplacesInTheNextTranslationOnly) {
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(Write("p.lng", "1=Cylindrow: %d, %d\n"));
  GetParam().arm(translator);
  EXPECT_EQ(translator.Translate("1"), GetParam().expected);
  EXPECT_EQ(translator.Translate("1"), "Cylindrow: %d, %d");
}

// A double is rounded to the nearest whole number, halves away from zero: 2.5 gives 3, -2.5 gives
// -3 and 2.49 gives 2. When the placeholder is not in the text, the value is put in front of it.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlaceholderTest,
    ::testing::Values(
        PlaceholderCase{"Integer", [](TQZVexoLangTranslator& t) { t.ReplaceInNextTranslate("%d", 5); },
                        "Cylindrow: 5, %d"},
        PlaceholderCase{"Text", [](TQZVexoLangTranslator& t) { t.ReplaceInNextTranslate("%d", std::string("cztery")); },
                        "Cylindrow: cztery, %d"},
        PlaceholderCase{"NumberRoundsHalfAwayFromZero",
                        [](TQZVexoLangTranslator& t) { t.ReplaceInNextTranslate("%d", 2.5); }, "Cylindrow: 3, %d"},
        PlaceholderCase{"NegativeNumber", [](TQZVexoLangTranslator& t) { t.ReplaceInNextTranslate("%d", -2.5); },
                        "Cylindrow: -3, %d"},
        PlaceholderCase{"NumberBelowAHalf", [](TQZVexoLangTranslator& t) { t.ReplaceInNextTranslate("%d", 2.49); },
                        "Cylindrow: 2, %d"},
        PlaceholderCase{"AbsentPlaceholderGoesToTheStart",
                        [](TQZVexoLangTranslator& t) { t.ReplaceInNextTranslate("%s", 7); }, "7Cylindrow: %d, %d"}),
    [](const auto& info) { return std::string(info.param.name); });

// The replacement waits for the next Translate, hit or miss. Key 2 is not in the file but uses it
// up, so key 1 comes back with its "%d" unreplaced.
TEST_F(TranslatorFileTest, ComponentPlaceholderIsDroppedByAMissToo) {
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(Write("p.lng", "1=%d sztuk\n"));
  translator.ReplaceInNextTranslate("%d", 5);
  EXPECT_EQ(translator.Translate("2"), "2= -Err in transl.");
  EXPECT_EQ(translator.Translate("1"), "%d sztuk");
}

}  // namespace
