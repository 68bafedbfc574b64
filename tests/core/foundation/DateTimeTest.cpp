/*
 * Checks the conversion between calendar fields and a double that counts days and carries the time
 * of day as its fraction, in both directions and as text. Impossible dates and times must throw on
 * encoding, while numbers outside the calendar decode to year 0 without throwing. The format and
 * clock cases install a process-wide replacement through a scoped object, so their expectations
 * hold only while that object lives.
 */
#include "core/foundation/DateTime.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/FixedWallClock.h"
#include "support/ScopedDateTimeFormat.h"

namespace {

using vexo::DecodeDateTime;
using vexo::EncodeDate;
using vexo::EncodeDateTime;
using vexo::EncodeTime;

TEST(DateTimeTest, DatesCountDaysFromTheEndOf1899) {
  struct Case {
    int year, month, day;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 29, -1},   {1900, 1, 1, 2},    {1990, 1, 1, 32874},
      {2000, 2, 29, 36585}, {2012, 5, 15, 41044}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  // Whole days are exact in a double, so the serials are compared without a tolerance. Day 0 is
  // 1899-12-30, which makes 1900-01-01 day 2.
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial) << c.year << "-" << c.month << "-" << c.day;
    const platform::LocalDateTime back = DecodeDateTime(c.serial);
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
  }
}

TEST(DateTimeTest, DatesAndTimesThatDoNotExistAreRefused) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* message;
  } cases[] = {
      {2013, 2, 29, 0, 0, 0, "Invalid argument to date encode"},
      {2012, 13, 1, 0, 0, 0, "Invalid argument to date encode"},
      {2012, 0, 1, 0, 0, 0, "Invalid argument to date encode"},
      {2012, 4, 31, 0, 0, 0, "Invalid argument to date encode"},
      {0, 1, 1, 0, 0, 0, "Invalid argument to date encode"},
      {10000, 1, 1, 0, 0, 0, "Invalid argument to date encode"},
      {2012, 1, 1, 24, 0, 0, "Invalid argument to time encode"},
      {2012, 1, 1, 0, 60, 0, "Invalid argument to time encode"},
      {2012, 1, 1, 0, 0, 60, "Invalid argument to time encode"},
      {2012, 1, 1, -1, 0, 0, "Invalid argument to time encode"},
  };
  for (const Case& c : cases) {
    try {
      EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, 0);
      // Reached only if nothing was thrown. ADD_FAILURE does not return, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted " << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(DateTimeTest, TimeOfDayIsTheFractionAndSurvivesTheRoundTrip) {
  const double t = EncodeDateTime(2012, 5, 15, 14, 30, 45, 250);
  // 14:30:45.250 is 52245.25 seconds after midnight, divided by the 86400 seconds of a day.
  EXPECT_DOUBLE_EQ(t, 41044.0 + (14 * 3600 + 30 * 60 + 45.25) / 86400.0);
  const platform::LocalDateTime back = DecodeDateTime(t);
  EXPECT_EQ(back.hour, 14);
  EXPECT_EQ(back.minute, 30);
  EXPECT_EQ(back.second, 45);
  EXPECT_EQ(back.millisecond, 250);

  // One second added to 23:59:59 rolls into the next day.
  const platform::LocalDateTime next = DecodeDateTime(EncodeDateTime(2012, 12, 31, 23, 59, 59, 0) + vexo::kOneSecond);
  EXPECT_EQ(next.year, 2013);
  EXPECT_EQ(next.month, 1);
  EXPECT_EQ(next.day, 1);
  EXPECT_EQ(next.hour, 0);
  EXPECT_EQ(next.second, 0);
}

TEST(DateTimeTest, BeforeTheEpochTheTimeStillRunsForwardFromMidnight) {
  // 29 December 1899 is day -1 and 6:00 is a quarter day, which is written away from zero as
  // -1.25, not as -0.75. Decoding must therefore cut towards zero for the date and use the size of
  // the fraction for the time; rounding down would give day -2.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  const platform::LocalDateTime t = DecodeDateTime(-1.25);
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 6);
}

TEST(DateTimeTest, ValuesOutsideTheCalendarDecodeToNothing) {
  EXPECT_EQ(DecodeDateTime(1e9).year, 0);
  EXPECT_EQ(DecodeDateTime(-1e9).year, 0);
  // NaN compares false with any bound, so a range check must be phrased to refuse it as well.
  EXPECT_EQ(DecodeDateTime(std::numeric_limits<double>::quiet_NaN()).year, 0);
}

TEST(DateTimeTest, TextLeavesOutMidnight) {
  EXPECT_EQ(vexo::DateTimeToStr(EncodeDateTime(2012, 5, 15, 14, 3, 7, 0)), "2012-05-15 14:03:07");
  EXPECT_EQ(vexo::DateTimeToStr(EncodeDate(1990, 1, 1)), "1990-01-01");
}

TEST(DateTimeTest, TextFollowsTheInstalledSystemFormats) {
  {
    testing_support::ScopedDateTimeFormat system;
    EXPECT_EQ(vexo::DateTimeToStr(EncodeDateTime(2012, 5, 15, 9, 3, 7, 0)), "15.5.2012 9-03-07");
    EXPECT_EQ(vexo::DateTimeToStr(EncodeDate(1990, 1, 1)), "1.1.1990");
    // A millisecond past midnight is no longer midnight.
    EXPECT_EQ(vexo::DateTimeToStr(EncodeDateTime(1990, 1, 1, 0, 0, 0, 1)), "1.1.1990 0-00-00");
  }
  EXPECT_EQ(vexo::DateTimeToStr(EncodeDate(1990, 1, 1)), "1990-01-01");
}

TEST(DateTimeTest, NowIsTheWallClockOfTheProcess) {
  testing_support::FixedWallClock clock({2020, 2, 29, 23, 15, 0, 500});
  EXPECT_DOUBLE_EQ(vexo::Now(), EncodeDateTime(2020, 2, 29, 23, 15, 0, 500));
  // 45 minutes after 23:15:00.500 is 00:00:00.500 of the next day, which is 1 March because 29
  // February 2020 was the last of its month.
  clock.AdvanceSeconds(45 * 60);
  const platform::LocalDateTime later = DecodeDateTime(vexo::Now());
  EXPECT_EQ(later.month, 3);
  EXPECT_EQ(later.day, 1);
  EXPECT_EQ(later.hour, 0);
  EXPECT_EQ(later.millisecond, 500);
}

}  // namespace
