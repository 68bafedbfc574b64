#include "support/ManualTimerScheduler.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace testing_support {

class ManualTimerScheduler::Timer final : public vexo::ITimer {
 public:
  Timer(ManualTimerScheduler* owner, const TNotifyEvent& on_timer) : owner_(owner), on_timer_(on_timer) {
    owner_->Arm(*this);
  }
  ~Timer() override {
    if (owner_) owner_->Forget(this);
  }

  void SetEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Rearm();
  }
  bool GetEnabled() const override { return enabled_; }
  void SetInterval(std::uint32_t interval_ms) override {
    if (interval_ms == interval_) return;
    interval_ = interval_ms;
    Rearm();
  }
  std::uint32_t GetInterval() const override { return interval_; }

  bool IsArmed() const { return enabled_ && interval_ > 0; }

 private:
  friend class ManualTimerScheduler;
  void Rearm() {
    if (owner_) owner_->Arm(*this);
  }

  ManualTimerScheduler* owner_;
  TNotifyEvent on_timer_;
  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
  platform::Tick due_ = 0;
  std::uint64_t sequence_ = 0;
};

ManualTimerScheduler::ManualTimerScheduler(ManualClock& clock)
    : clock_(clock), previous_(vexo::GetTimerSchedulerOrNull()) {
  vexo::SetTimerScheduler(this);
}

ManualTimerScheduler::~ManualTimerScheduler() {
  for (Timer* timer : timers_) timer->owner_ = nullptr;
  vexo::SetTimerScheduler(previous_);
}

std::unique_ptr<vexo::ITimer> ManualTimerScheduler::CreateTimer(const TNotifyEvent& on_timer) {
  auto timer = std::make_unique<Timer>(this, on_timer);
  timers_.push_back(timer.get());
  return timer;
}

void ManualTimerScheduler::Arm(Timer& timer) {
  timer.due_ = clock_.NowMs() + timer.interval_;
  timer.sequence_ = ++arm_sequence_;
}

void ManualTimerScheduler::Forget(Timer* timer) {
  std::erase(timers_, timer);
}

int ManualTimerScheduler::ArmedTimerCount() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](const Timer* t) { return t->IsArmed(); }));
}

ManualTimerScheduler::Timer* ManualTimerScheduler::NextDue(platform::Tick limit) const {
  // Due times are compared as offsets from now, so the search is wrap-safe.
  const platform::Tick now = clock_.NowMs();
  Timer* best = nullptr;
  for (Timer* t : timers_) {
    if (!t->IsArmed()) continue;
    if (!platform::HasDeadlinePassed(limit, t->due_)) continue;
    if (!best) {
      best = t;
      continue;
    }
    const auto offset = [now](const Timer* x) { return static_cast<std::int32_t>(x->due_ - now); };
    if (offset(t) < offset(best) || (offset(t) == offset(best) && t->sequence_ < best->sequence_)) best = t;
  }
  return best;
}

void ManualTimerScheduler::Fire(Timer& timer, platform::Tick now) {
  // The next period counts from the due time, or from now when the timer was
  // overdue by a whole period or more (a late tick is delivered once).
  platform::Tick next = timer.due_ + timer.interval_;
  if (platform::HasDeadlinePassed(now, next)) next = now + timer.interval_;
  timer.due_ = next;
  timer.sequence_ = ++arm_sequence_;
  // The handler may destroy the timer or its owner: touch nothing afterwards.
  const TNotifyEvent handler = timer.on_timer_;
  if (handler) handler(static_cast<vexo::ITimer*>(&timer));
}

void ManualTimerScheduler::Advance(platform::Tick ms) {
  AdvanceTo(clock_.NowMs() + ms);
}

void ManualTimerScheduler::AdvanceTo(platform::Tick tick) {
  if (advancing_) throw std::logic_error("ManualTimerScheduler: the clock cannot be advanced from inside a timer");
  advancing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{advancing_};
  while (Timer* timer = NextDue(tick)) {
    if (!platform::HasDeadlinePassed(clock_.NowMs(), timer->due_)) clock_.Set(timer->due_);
    Fire(*timer, clock_.NowMs());
  }
  clock_.Set(tick);
}

void ManualTimerScheduler::RunDue() {
  const platform::Tick now = clock_.NowMs();
  // Each timer overdue now fires once; one re-armed by its own tick is due
  // an interval later, so it is not picked again in this round.
  std::vector<Timer*> due;
  for (Timer* t : timers_) {
    if (t->IsArmed() && platform::HasDeadlinePassed(now, t->due_)) due.push_back(t);
  }
  std::sort(due.begin(), due.end(), [now](const Timer* a, const Timer* b) {
    const auto oa = static_cast<std::int32_t>(a->due_ - now), ob = static_cast<std::int32_t>(b->due_ - now);
    return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
  });
  std::vector<std::uint64_t> sequences;
  for (Timer* t : due) sequences.push_back(t->sequence_);
  for (std::size_t i = 0; i < due.size(); ++i) {
    // A handler may have destroyed, disabled or re-armed a later timer.
    Timer* t = due[i];
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (!t->IsArmed() || t->sequence_ != sequences[i] || !platform::HasDeadlinePassed(now, t->due_)) continue;
    Fire(*t, now);
  }
}

}  // namespace testing_support
