#pragma once

#include <stdexcept>
#include <string>

#include "platform/clock/WallClock.h"

// A date or time that does not exist ("Invalid argument to date encode").
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace vexo {

// Date-times as the controller records and the screens use them: days since
// 1899-12-30 with the time of day as the fraction (so one second is 1/86400).
// Before that day the date part counts down and the fraction still runs
// forward from midnight, written as a subtraction.

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kOneSecond = 1.0 / kSecondsPerDay;
inline constexpr double kOneHour = 1.0 / 24.0;

// Years 1 to 9999, months 1 to 12, the days of that month; otherwise
// EConvertError "Invalid argument to date encode".
double EncodeDate(int year, int month, int day);
// Hours 0 to 23, minutes and seconds 0 to 59, milliseconds 0 to 999;
// otherwise EConvertError "Invalid argument to time encode".
double EncodeTime(int hour, int minute, int second, int millisecond);
// The date, then the time, each checked as above.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);
double EncodeDateTime(const platform::LocalDateTime& dateTime);

// The parts of a date-time, rounded to the millisecond. Values beyond year
// 9999 or before year 1 give year 0 and the other parts 0.
platform::LocalDateTime DecodeDateTime(double dateTime);

// The PC's current date and time as a date-time.
double Now();

// How dates and times are written for the user: the system's short date
// and long time formats. The engine has no formats of its own; the program
// installs the system's at start-up.
class IDateTimeFormat {
 public:
  virtual ~IDateTimeFormat() = default;
  virtual std::string ShortDate(int year, int month, int day) const = 0;
  virtual std::string LongTime(int hour, int minute, int second) const = 0;
};

// The format the process writes with; nullptr restores the built-in one
// ("yyyy-mm-dd" and "hh:nn:ss"), which serves until the program installs
// the system's. The format must outlive its installation.
void SetDateTimeFormat(const IDateTimeFormat* format);

// The short date, a space and the long time; the time is left out at
// midnight.
std::string DateTimeToStr(double dateTime);

}  // namespace vexo
