#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/ManualClock.h"

namespace {

using platform::HasDeadlinePassed;
using platform::Tick;

struct DeadlineCase {
  Tick now;
  Tick deadline;
  bool passed;
};

void PrintTo(const DeadlineCase& c, std::ostream* os) {
  *os << "now=" << c.now << " deadline=" << c.deadline;
}

class DeadlineTest : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(DeadlineTest, ComparesTicksAcrossTheWrap) {
  const DeadlineCase& c = GetParam();
  EXPECT_EQ(HasDeadlinePassed(c.now, c.deadline), c.passed) << "now " << c.now << " deadline " << c.deadline;
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, DeadlineTest,
    ::testing::Values(DeadlineCase{999, 1000, false}, DeadlineCase{1000, 1000, true}, DeadlineCase{1001, 1000, true},
                      // The deadline lies after the wrap, "now" just before it.
                      DeadlineCase{0xFFFFFFF0u, 0x00000010u, false},
                      // Both after the wrap.
                      DeadlineCase{0x00000010u, 0x00000010u, true},
                      // "now" has wrapped past a deadline set before the wrap.
                      DeadlineCase{0x00000005u, 0xFFFFFFF0u, true},
                      // A plain unsigned comparison would say the opposite here.
                      DeadlineCase{0xFFFFFFFFu, 0x00000000u, false}));

TEST(ClockTest, ElapsedIsModuloTheWrap) {
  EXPECT_EQ(platform::ElapsedMs(0xFFFFFFFEu, 0x00000003u), 5u);
  EXPECT_EQ(platform::ElapsedMs(100, 350), 250u);
}

TEST(ClockTest, ManualClockReplacesTheProcessClockForItsScope) {
  {
    testing_support::ScopedManualClock clock(0xFFFFFFF0u);
    EXPECT_EQ(platform::GetTickCount(), 0xFFFFFFF0u);
    clock.Advance(0x20);
    EXPECT_EQ(platform::GetTickCount(), 0x10u);
  }
  // Back on the steady clock: two reads never go backwards.
  const Tick a = platform::GetTickCount();
  const Tick b = platform::GetTickCount();
  EXPECT_TRUE(HasDeadlinePassed(b, a));
}

}  // namespace
