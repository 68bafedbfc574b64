/*
 * Checks which language file is chosen for a locale, using temporary folders that hold chosen sets
 * of files. A parameterized fixture fills a folder, and each locale case compares the full path
 * returned with the expected name in that folder. A separate test leaves the folder empty to show
 * that English is the answer even when its file is absent.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/SystemLanguage.h"
#include "support/TestPaths.h"

namespace {

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct LocaleCase {
  const char* name;
  QLocale locale;
  std::string expected;  // in the language folder
};

class ChooseLanguageFileTest : public ::testing::TestWithParam<LocaleCase> {
 protected:
  ChooseLanguageFileTest() {
    // Every file but Thai and Serbian is installed.
    for (const char* file : {"English.lng", "Deutsch.lng", "Polish.lng", "Russian.lng", "Chinese.lng",
                             "lietuviu LT.lng", "Magyar.lng", "Portuguese.lng", "Srpski.lng"}) {
      // The files are there to be found by name; the one line in them is a placeholder. The
      // temporary stream closes at the end of the statement, so each file is complete before the
      // test runs.
      std::ofstream(dir.File(file)) << "Language=x\n";
    }
  }
  testing_support::TempDir dir;
};

TEST_P(ChooseLanguageFileTest, FileOfTheLanguageOrEnglish) {
  const QString folder = QString::fromStdString(dir.path().string());
  EXPECT_EQ(vexo::ChooseLanguageFileFor(GetParam().locale, folder), dir.File(GetParam().expected));
}

// The country does not change the choice in these cases: Swiss German gets the German file and
// Brazilian Portuguese the Portuguese one.
INSTANTIATE_TEST_SUITE_P(
    Locales, ChooseLanguageFileTest,
    ::testing::Values(LocaleCase{"German", QLocale(QLocale::German, QLocale::Germany), "Deutsch.lng"},
                      LocaleCase{"GermanSwiss", QLocale(QLocale::German, QLocale::Switzerland), "Deutsch.lng"},
                      LocaleCase{"Polish", QLocale(QLocale::Polish), "Polish.lng"},
                      LocaleCase{"Russian", QLocale(QLocale::Russian), "Russian.lng"},
                      LocaleCase{"ChineseTaiwan", QLocale(QLocale::Chinese, QLocale::Taiwan), "Chinese.lng"},
                      LocaleCase{"Lithuanian", QLocale(QLocale::Lithuanian), "lietuviu LT.lng"},
                      LocaleCase{"Hungarian", QLocale(QLocale::Hungarian), "Magyar.lng"},
                      LocaleCase{"PortugueseBrazil", QLocale(QLocale::Portuguese, QLocale::Brazil), "Portuguese.lng"},
                      LocaleCase{"English", QLocale(QLocale::English, QLocale::UnitedKingdom), "English.lng"},
                      // The language's file is not installed.
                      LocaleCase{"ThaiWithoutItsFile", QLocale(QLocale::Thai), "English.lng"},
                      // Serbian has a charset but no first-start file, though its file is installed.
                      LocaleCase{"Serbian", QLocale(QLocale::Serbian, QLocale::Serbia), "English.lng"},
                      LocaleCase{"French", QLocale(QLocale::French), "English.lng"},
                      LocaleCase{"C", QLocale::c(), "English.lng"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChooseSystemLanguageFileTest, MissingEnglishIsStillTheAnswerUnchecked) {
  testing_support::TempDir dir;
  const QString folder = QString::fromStdString(dir.path().string());
  // Neither the Polish nor the English file exists here, so callers must be ready for a returned
  // path that cannot be opened.
  EXPECT_EQ(vexo::ChooseLanguageFileFor(QLocale(QLocale::Polish), folder), dir.File("English.lng"));
  // Nothing is installed, so whatever the system's language, English is named.
  EXPECT_EQ(vexo::ChooseSystemLanguageFile(folder), dir.File("English.lng"));
}

}  // namespace
