/*
 * Feeds small C++ snippets to the key scan and compares the complete set of keys it returns. Each
 * table row is one test with its own snippet, covering both what has to be found and what has to
 * be left out.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lang/SourceKeyScan.h"

namespace {

using Keys = std::set<std::string>;

// The source is the snippet after this file's own escapes are resolved, so \" here is a plain
// quote to the scanner. As the expected keys are a set, neither their order nor repeats matter.
struct ScanCase {
  const char* name;
  const char* source;
  Keys expected;
};

class SourceKeyScanTest : public ::testing::TestWithParam<ScanCase> {};

// Equality of the sets makes a surplus key fail as well as a missed one.
TEST_P(SourceKeyScanTest, FindsTheKeysHandedToTranslators) {
  EXPECT_EQ(lang_test::TranslationKeysIn(GetParam().source), GetParam().expected);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. In the row on comments and characters, the quote in '"' must not open a string, and
// the mark in 1'000 must not open a character literal, which would swallow the rest of the snippet
// and lose 841.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceKeyScanTest,
    ::testing::Values(
        ScanCase{"TranslatorCalls",
                 "caption = TranslateKey(\"1400\");\n"
                 "const std::string d = Translate( \"ParCustom1\" );\n"
                 "menu->SetText(translator_.Translate(\"Language\"));\n",
                 {"1400", "ParCustom1", "Language"}},
        ScanCase{"CaptionAndHintSetters",
                 "label->SetCaptionTranslate(\"12\");\nlabel->SetHintTranslate(\"12_H\");\n"
                 "{\"LabelObroty\", \"641\", \"641_H\"},  // Caption, Hint\n",
                 {"12", "12_H", "641", "641_H"}},
        ScanCase{"KeyConstantsAndValueTables",
                 "constexpr const char* kVersionKey = \"710\";\n"
                 "constexpr SetupStep kTurbo[] = {Key(1, \"Par173_V1\"), Key(0, \"Par173_V2\")};\n"
                 "constexpr SetupStep kNoYes[] = {Key(0, \"ParCustom2_No\"), Key(1, \"ParCustom3_Yes\")};\n",
                 {"710", "Par173_V1", "Par173_V2", "ParCustom2_No", "ParCustom3_Yes"}},
        ScanCase{"KeyShapedLiteralsAnywhere",
                 "Show(Ask(\"202_42\"), 0);\nconst char* k = \"1911_H\";\nParam(\"Par1500_V1\");\n",
                 {"202_42", "1911_H", "Par1500_V1"}},
        ScanCase{"NumbersOutsideTranslationAreNoKeys",
                 "return type == \"0\";\nconstexpr Step k[] = {Literal(0, \"5\"), Literal(1, \"12\")};\n"
                 "int keyCode = Parse(\"192\");\n",
                 {}},
        ScanCase{"PrefixesBuiltUponAreNoKeys", "const std::string key = \"563_\" + std::to_string(type);\n", {}},
        ScanCase{"CommentsAndCharactersSkipped",
                 "// TranslateKey(\"9999\") in a comment\n/* \"9999_H\" */ char q = '\"'; int n = 1'000;\n"
                 "x = TranslateKey(\"841\");\n",
                 {"841"}},
        ScanCase{"EscapedQuotesStayInsideTheLiteral", "s = \"a \\\"1_V1\\\" b\"; t = TranslateKey(\"2_V1\");\n",
                 {"2_V1"}},
        ScanCase{"RawStrings", "auto r = R\"x(TranslateKey(\"7777\"))x\"; auto k = R\"(1_V2)\";\n", {"1_V2"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
