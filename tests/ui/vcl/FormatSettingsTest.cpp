// The language Qt's own texts take from the program's language file: the
// file's language where the program knows it, English for any other file.
#include <gtest/gtest.h>

#include <QLocale>
#include <string>

#include "ui/vcl/FormatSettings.h"

namespace {

struct LanguageCase {
  const char* file;
  QLocale::Language language;
};

TEST(FormatSettingsTest, QtsTextsTakeTheLanguageOfTheProgramsLanguageFile) {
  const QLocale before;
  const LanguageCase cases[] = {
      {"/opt/program/Lang/Polish.lng", QLocale::Polish},
      {"/opt/program/Lang/English.lng", QLocale::English},
      {"/opt/program/Lang/Deutsch.lng", QLocale::German},
      {"/opt/program/Lang/lietuviu LT.lng", QLocale::Lithuanian},
      {"/opt/program/Lang/Magyar.lng", QLocale::Hungarian},
      {"/opt/program/Lang/Chinese.lng", QLocale::Chinese},
      // Serbian has a file name the program knows but no system language.
      {"/opt/program/Lang/Srpski.lng", QLocale::English},
      {"/opt/program/Lang/Klingon.lng", QLocale::English},
      {"", QLocale::English},
  };
  for (const LanguageCase& c : cases) {
    vcl::UseLanguageOfFile(c.file);
    EXPECT_EQ(QLocale().language(), c.language) << c.file;
  }
  QLocale::setDefault(before);
}

}  // namespace
