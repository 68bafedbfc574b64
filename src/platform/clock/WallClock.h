#pragma once

namespace platform {

// A calendar date and time of day as the PC's clock shows it, in local time.
struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The PC's calendar clock: what stamps the controller's records and what the
// user sees as "now". Time-outs never use it (they use the tick clock).
class IWallClock {
 public:
  virtual ~IWallClock() = default;
  virtual LocalDateTime Now() const = 0;
};

// The system's local date and time.
class SystemWallClock final : public IWallClock {
 public:
  LocalDateTime Now() const override;
};

// The wall clock the process uses; tests put a fixed one here, nullptr
// restores the system clock.
void SetWallClock(const IWallClock* clock);
LocalDateTime GetLocalDateTime();

}  // namespace platform
