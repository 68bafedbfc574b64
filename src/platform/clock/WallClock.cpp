/*
 * Supplies the local date and time from a replaceable clock, falling back to the system's when
 * none is set. The pointer is atomic and not owned, so a substituted clock must outlive its use.
 */
#include "platform/clock/WallClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {

namespace {

const SystemWallClock kSystemWallClock;
std::atomic<const IWallClock*> g_wall_clock{nullptr};

}  // namespace

LocalDateTime SystemWallClock::Now() const {
  // One reading feeds both the seconds and the milliseconds, so they describe the same instant.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  LocalDateTime result;
  // The C library counts years from 1900 and months from 0.
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // A leap second shows as the last second of its minute.
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // Before 1970 the remainder is negative: -250 becomes 750.
  result.millisecond = static_cast<int>(millis < 0 ? millis + 1000 : millis);
  return result;
}

void SetWallClock(const IWallClock* clock) {
  g_wall_clock.store(clock, std::memory_order_release);
}

LocalDateTime GetLocalDateTime() {
  const IWallClock* clock = g_wall_clock.load(std::memory_order_acquire);
  return (clock ? *clock : static_cast<const IWallClock&>(kSystemWallClock)).Now();
}

}  // namespace platform
