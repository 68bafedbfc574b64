#pragma once

#include "core/foundation/DateTime.h"
#include "platform/clock/WallClock.h"

namespace testing_support {

// The PC's calendar clock held still by the test, installed as the process's
// wall clock while it lives. Moves only when the test says so.
class FixedWallClock final : public platform::IWallClock {
 public:
  explicit FixedWallClock(platform::LocalDateTime now) : now_(now) { platform::SetWallClock(this); }
  ~FixedWallClock() override { platform::SetWallClock(nullptr); }
  FixedWallClock(const FixedWallClock&) = delete;
  FixedWallClock& operator=(const FixedWallClock&) = delete;

  platform::LocalDateTime Now() const override { return now_; }
  void Set(platform::LocalDateTime now) { now_ = now; }
  void SetDateTime(double dateTime) { now_ = vexo::DecodeDateTime(dateTime); }
  void AdvanceSeconds(double seconds) { SetDateTime(vexo::EncodeDateTime(now_) + seconds * vexo::kOneSecond); }

 private:
  platform::LocalDateTime now_;
};

}  // namespace testing_support
