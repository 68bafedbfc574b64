#pragma once

#include <string>

#include "core/foundation/DateTime.h"

namespace testing_support {

// A system whose short date is "d.m.yyyy" and whose long time is
// "h-nn-ss" (unpadded hours), installed for the life of the object.
class ScopedDateTimeFormat final : public vexo::IDateTimeFormat {
 public:
  ScopedDateTimeFormat() { vexo::SetDateTimeFormat(this); }
  ~ScopedDateTimeFormat() override { vexo::SetDateTimeFormat(nullptr); }
  ScopedDateTimeFormat(const ScopedDateTimeFormat&) = delete;
  ScopedDateTimeFormat& operator=(const ScopedDateTimeFormat&) = delete;

  std::string ShortDate(int year, int month, int day) const override {
    return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
  }
  std::string LongTime(int hour, int minute, int second) const override {
    return std::to_string(hour) + "-" + Two(minute) + "-" + Two(second);
  }

 private:
  static std::string Two(int value) { return std::string(value < 10 ? "0" : "").append(std::to_string(value)); }
};

}  // namespace testing_support
