/*
 * Two countdowns share one handler: each request restarts the delay timer, the other runs on from
 * the burst's first request, and whichever expires first stops both and notifies.
 */
#include "core/foundation/GfxRefreshTimer.h"

#include <cstdint>

namespace {

std::unique_ptr<vexo::ITimer> MakeDisabledTimer(TGfxRefreshTimer* owner) {
  auto timer = vexo::CreateTimer(TNotifyEvent(owner, &TGfxRefreshTimer::TimerTick));
  timer->SetInterval(1000);
  timer->SetEnabled(false);
  return timer;
}

std::uint32_t NonNegative(int ms) {
  return ms > 0 ? static_cast<std::uint32_t>(ms) : 0u;
}

}  // namespace

TGfxRefreshTimer::TGfxRefreshTimer()
    : delay_timer_(MakeDisabledTimer(this)), max_delay_timer_(MakeDisabledTimer(this)) {}

TGfxRefreshTimer::~TGfxRefreshTimer() = default;

void TGfxRefreshTimer::SetDelay(int delay_ms) {
  delay_timer_->SetInterval(NonNegative(delay_ms));
}

void TGfxRefreshTimer::SetMaxDelay(int max_delay_ms) {
  max_delay_timer_->SetInterval(NonNegative(max_delay_ms));
}

void TGfxRefreshTimer::RequestRefresh() {
  // Off and on again restarts the countdown: with a delay of 50, requests at 0 and 30 ms fire at
  // about 80.
  delay_timer_->SetEnabled(false);
  delay_timer_->SetEnabled(true);
  // The maximum delay counts from the first request of a burst.
  if (!max_delay_timer_->GetEnabled()) max_delay_timer_->SetEnabled(true);
}

void TGfxRefreshTimer::TimerTick(void* sender) {
  // Both stop before the notification, so a refresh requested by a listener starts a new burst
  // instead of being cancelled here.
  delay_timer_->SetEnabled(false);
  max_delay_timer_->SetEnabled(false);
  OnRefresh.Notify(sender);
}
