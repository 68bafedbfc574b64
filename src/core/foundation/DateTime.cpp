/*
 * Converts between calendar parts and a day count whose fraction is the time, and writes such
 * values as text. Encoding checks the parts, finds the day number relative to 1970 and shifts it
 * by kUnixEpochDay; decoding takes the shift off again. Text output decodes first, then asks the
 * installed format, or the ISO one while none is installed. That format pointer is the only
 * mutable state shared between calls.
 */
#include "core/foundation/DateTime.h"

#include <atomic>
#include <cmath>
#include <cstdio>

namespace vexo {

namespace {

constexpr long long kMsPerDay = 86400000;
// Days from 1899-12-30 to 1970-01-01.
constexpr long long kUnixEpochDay = 25569;
constexpr double kFirstDay = -693593.0;  // 0001-01-01
constexpr double kLastDay = 2958465.0;   // 9999-12-31

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month indexes the table, so it must be 1 to 12; EncodeDate tests the month earlier in the
// same condition.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // With March as month 0, (153 * m + 2) / 5 gives the days before the month: 0, 31 and 61 for
  // March, April and May.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 400 years hold 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
  // 1970-01-01 the era is 4 and dayOfEra 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

void CivilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Leap days come out before the division: day 1460, the leap day closing the first four years,
  // becomes 1459 and stays in year 3 instead of spilling into year 4.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(static_cast<long long>(yearOfEra) + era * 400 + (month <= 2));
}

}  // namespace

double EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    throw EConvertError("Invalid argument to date encode");
  }
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                             kUnixEpochDay);
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    throw EConvertError("Invalid argument to time encode");
  }
  const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const double date = EncodeDate(year, month, day);
  const double time = EncodeTime(hour, minute, second, millisecond);
  // Below zero the time is subtracted, so 06:00 on 1899-12-29 is -1.25 and not -0.75.
  return date < 0 ? date - time : date + time;
}

double EncodeDateTime(const platform::LocalDateTime& t) {
  return EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

platform::LocalDateTime DecodeDateTime(double dateTime) {
  platform::LocalDateTime result;
  if (!std::isfinite(dateTime)) return result;
  double days = std::trunc(dateTime);
  // The fraction is taken without its sign, so -1.25 gives 21600000 ms, which is 06:00.
  long long ms = std::llround(std::fabs(dateTime - days) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    days += dateTime < 0 ? -1.0 : 1.0;
  }
  if (days < kFirstDay || days > kLastDay) return result;
  CivilFromDays(static_cast<long long>(days) - kUnixEpochDay, result.year, result.month, result.day);
  result.millisecond = static_cast<int>(ms % 1000);
  result.second = static_cast<int>(ms / 1000 % 60);
  result.minute = static_cast<int>(ms / 60000 % 60);
  result.hour = static_cast<int>(ms / 3600000);
  return result;
}

double Now() {
  return EncodeDateTime(platform::GetLocalDateTime());
}

namespace {

class IsoDateTimeFormat final : public IDateTimeFormat {
 public:
  std::string ShortDate(int year, int month, int day) const override {
    char text[16];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", year, month, day);
    return text;
  }
  std::string LongTime(int hour, int minute, int second) const override {
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", hour, minute, second);
    return text;
  }
};

const IsoDateTimeFormat kIsoDateTimeFormat;
std::atomic<const IDateTimeFormat*> g_date_time_format{nullptr};

const IDateTimeFormat& CurrentDateTimeFormat() {
  // Pairs with the release store in SetDateTimeFormat, so a thread that sees a new pointer also
  // sees what was written to the object before it was installed.
  const IDateTimeFormat* format = g_date_time_format.load(std::memory_order_acquire);
  return format ? *format : kIsoDateTimeFormat;
}

}  // namespace

void SetDateTimeFormat(const IDateTimeFormat* format) {
  g_date_time_format.store(format, std::memory_order_release);
}

std::string DateTimeToStr(double dateTime) {
  const platform::LocalDateTime t = DecodeDateTime(dateTime);
  const IDateTimeFormat& format = CurrentDateTimeFormat();
  std::string text = format.ShortDate(t.year, t.month, t.day);
  // Milliseconds count here although LongTime is not given them: half a second past midnight is
  // still written with a time.
  if (t.hour != 0 || t.minute != 0 || t.second != 0 || t.millisecond != 0) {
    text += ' ';
    text += format.LongTime(t.hour, t.minute, t.second);
  }
  return text;
}

}  // namespace vexo
