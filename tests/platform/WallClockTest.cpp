/*
 * Checks that the system clock gives plausible local fields, and that a clock installed with
 * SetWallClock answers GetLocalDateTime until nullptr brings the system clock back.
 */
#include "platform/clock/WallClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct StillClock : platform::IWallClock {
  platform::LocalDateTime Now() const override { return {2012, 5, 15, 14, 30, 45, 0}; }
};

TEST(WallClockTest, SystemClockGivesTodaysLocalDate) {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const platform::LocalDateTime now = platform::SystemWallClock().Now();
  // The two reads may straddle midnight; the year at least must agree.
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
  EXPECT_LE(now.second, 59);
}

TEST(WallClockTest, InjectedClockReplacesTheSystemOne) {
  StillClock still;
  platform::SetWallClock(&still);
  EXPECT_EQ(platform::GetLocalDateTime().year, 2012);
  EXPECT_EQ(platform::GetLocalDateTime().second, 45);
  // The installed clock is a local of this test, so it must be taken out before the test returns;
  // later calls would otherwise reach a destroyed object.
  platform::SetWallClock(nullptr);
  EXPECT_EQ(platform::GetLocalDateTime().year, platform::SystemWallClock().Now().year);
}

}  // namespace
