/*
 * Checks how a filter string of alternating descriptions and patterns, separated by "|", becomes a
 * list of Qt name filters. Each case runs as its own parameterised test against the static
 * ToNameFilters, so no dialog is opened. The cases cover blanks, empty patterns, missing patterns
 * and text without any separator.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <string>

#include "ui/vcl/FileDialog.h"

namespace {

struct FilterCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  QString filter;
  // One entry per description, its patterns joined by blanks in brackets: "Maps|*.map;*.bak" gives
  // the single entry "Maps (*.map *.bak)". An empty list means no filter.
  QStringList expected;
};

class FileDialogFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileDialogFilterTest, DescriptionsWithTheirPatterns) {
  EXPECT_EQ(vcl::FileDialog::ToNameFilters(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FileDialogFilterTest,
    ::testing::Values(FilterCase{"OnePair", "Settings files|*.ust", {"Settings files (*.ust)"}},
                      // A description that names its patterns itself keeps them; the dialog
                      // hides the added ones.
                      FilterCase{"DescriptionWithPatterns", "Settings (*.ust)|*.ust", {"Settings (*.ust) (*.ust)"}},
                      FilterCase{"SeveralPatterns", "Maps|*.map;*.bak", {"Maps (*.map *.bak)"}},
                      FilterCase{"BlanksAroundPatterns", "Maps| *.map ; *.bak ", {"Maps (*.map *.bak)"}},
                      FilterCase{"EmptyPatternsSkipped", "Maps|*.map;;", {"Maps (*.map)"}},
                      FilterCase{"StarDotStarIsEveryFile", "All files|*.*", {"All files (*)"}},
                      FilterCase{"StarDotStarAmongOthers", "Any|*.ust;*.*", {"Any (*.ust *)"}},
                      FilterCase{"NoPatternIsEveryFile", "Anything|", {"Anything (*)"}},
                      FilterCase{"TwoPairs", "Settings|*.ust|All|*.*", {"Settings (*.ust)", "All (*)"}},
                      FilterCase{
                          "LastDescriptionWithoutPatternsDropped", "Settings|*.ust|Dangling", {"Settings (*.ust)"}},
                      FilterCase{"MissingTranslationIsNoFilter", "90_V1= -Err in transl.", {}},
                      FilterCase{"Empty", "", {}},
                      FilterCase{"PolishDescription", "Pliki ustawie\u0144|*.ust", {"Pliki ustawie\u0144 (*.ust)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
