/*
 * Checks how a QLocale's formats become date and time texts: through the formatter alone, in the
 * removal of the time zone from a format string, and with the formatter installed for the engine's
 * DateTimeToStr.
 */
#include "app/foundation/SystemDateTimeFormat.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "core/foundation/DateTime.h"

namespace {

using vexo::SystemDateTimeFormat;

TEST(SystemDateTimeFormatTest, WritesTheLocalesShortDateAndLongTimeWithoutTheZone) {
  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* date;  // 15 May 2012
    const char* time;  // 14:03:07
  } cases[] = {
      {QLocale::German, QLocale::Germany, "15.05.12", "14:03:07"},
      {QLocale::Polish, QLocale::Poland, "15.05.2012", "14:03:07"},
  };
  for (const Case& c : cases) {
    const SystemDateTimeFormat format{QLocale(c.language, c.territory)};
    SCOPED_TRACE(format.GetTimeFormat().toStdString());
    EXPECT_EQ(format.ShortDate(2012, 5, 15), c.date);
    EXPECT_EQ(format.LongTime(14, 3, 7), c.time);
  }
}

// The space beside a dropped field goes with it, whether the field ends the format or begins it;
// the t inside the quoted 'at' is literal text and stays.
TEST(SystemDateTimeFormatTest, TimeZoneFieldsAreDroppedOutsideQuotesOnly) {
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"HH:mm:ss t", "HH:mm:ss"},
      {"h:mm:ss AP tttt", "h:mm:ss AP"},
      {"t HH:mm:ss", "HH:mm:ss"},
      {"HH 'at' mm", "HH 'at' mm"},
      {"HH:mm:ss", "HH:mm:ss"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vexo::WithoutTimeZone(QString::fromLatin1(c.format)).toStdString(), c.expected) << c.format;
  }
}

// The engine is given the address of a local, so it is taken back before the function ends. A date
// at midnight, as 1 January 1990 here, is written without a time.
TEST(SystemDateTimeFormatTest, InstalledItWritesTheEnginesDateTimes) {
  const SystemDateTimeFormat format{QLocale(QLocale::German, QLocale::Germany)};
  vexo::SetDateTimeFormat(&format);
  EXPECT_EQ(vexo::DateTimeToStr(vexo::EncodeDateTime(2012, 5, 15, 14, 3, 7, 0)), "15.05.12 14:03:07");
  EXPECT_EQ(vexo::DateTimeToStr(vexo::EncodeDate(1990, 1, 1)), "01.01.90");
  vexo::SetDateTimeFormat(nullptr);
}

}  // namespace
