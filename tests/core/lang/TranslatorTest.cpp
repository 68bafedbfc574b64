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
  // A text of 600 characters whose tail, read in 499-character pieces, would
  // begin with "7=".
  const std::string text = std::string(497, 'a') + "7=ukryty" + std::string(95, 'b');
  TVirtVexoLangTranslator translator(Write("long.lng", "1=" + text + "\n7=prawdziwy\n"));
  // The line is read up to its 499th character: "1=" and 497 of the text.
  EXPECT_EQ(translator.Translate("1"), std::string(497, 'a'));
  EXPECT_EQ(translator.Translate("7"), "prawdziwy");
}

// Both translators read at most 499 characters of a line, however long it
// is; the rest of the line is no text and no key. A line of a mebibyte
// reads as its first 499 characters and the lines after it as they are.
TEST_F(TranslatorFileTest, ALineIsReadUpToItsFourHundredAndNinetyNinthCharacter) {
  const std::size_t mebibyte = 1024 * 1024;
  std::string pairs;
  for (std::size_t i = 0; i < mebibyte / 2; ++i) pairs += "\\n";
  const struct {
    const char* what;
    std::string file;
    std::string framework_text;  // of key "1"
    std::string component_text;
  } cases[] = {
      {"a line of 499 characters", "1=" + std::string(497, 'x') + "\n2=dwa\n", std::string(497, 'x'),
       std::string(497, 'x')},
      {"a line of a mebibyte", "1=" + std::string(mebibyte, 'x') + "\n2=dwa\n", std::string(497, 'x'),
       std::string(497, 'x')},
      {"with Windows line ends", "1=" + std::string(mebibyte, 'x') + "\r\n2=dwa\r\n", std::string(497, 'x'),
       std::string(497, 'x')},
      // 497 characters: 248 pairs and a lone backslash.
      {"of backslash-n pairs", "1=" + pairs + "\n2=dwa\n", pairs.substr(0, 497), std::string(248, '\n') + "\\"},
      // The component translator ends a line at a lone CR too.
      {"of lines the component translator ends at CR", "1=" + std::string(mebibyte, '\r') + "\n2=dwa\n",
       std::string(497, '\r'), ""},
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
  std::filesystem::resize_file(file, 64 * 1024 * 1024);
  TVirtVexoLangTranslator framework(file);
  EXPECT_EQ(framework.Translate("1"), "1 -Err in transl.");
  TQZVexoLangTranslator component;
  component.SetLanguageFileName(file);
  EXPECT_EQ(component.Translate("1"), "1 -Err in transl.");
}

TEST_F(TranslatorFileTest, ComponentTranslatorExpandsBackslashNAndReportsMisses) {
  TQZVexoLangTranslator translator;
  EXPECT_EQ(translator.Translate("840"), "840 -Err in transl.");
  translator.SetLanguageFileName(Write("English.lng", "840=Two\\nwords\r\n841=a\\n\\nb\rlast=x"));
  EXPECT_EQ(translator.Translate("840"), "Two\nwords");
  EXPECT_EQ(translator.Translate("841"), "a\n\nb");
  EXPECT_EQ(translator.Translate("last"), "x");
  EXPECT_EQ(translator.Translate("842"), "842= -Err in transl.");
}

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

class PlaceholderTest : public TranslatorFileTest, public ::testing::WithParamInterface<PlaceholderCase> {};

TEST_P(PlaceholderTest, ReplacesInTheNextTranslationOnly) {
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(Write("p.lng", "1=Cylindrow: %d, %d\n"));
  GetParam().arm(translator);
  EXPECT_EQ(translator.Translate("1"), GetParam().expected);
  EXPECT_EQ(translator.Translate("1"), "Cylindrow: %d, %d");
}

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

TEST_F(TranslatorFileTest, ComponentPlaceholderIsDroppedByAMissToo) {
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(Write("p.lng", "1=%d sztuk\n"));
  translator.ReplaceInNextTranslate("%d", 5);
  EXPECT_EQ(translator.Translate("2"), "2= -Err in transl.");
  EXPECT_EQ(translator.Translate("1"), "%d sztuk");
}

}  // namespace
