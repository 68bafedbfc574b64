/*
 * Serves ticks and pauses from one replaceable clock, held in an atomic pointer. GetTickCount and
 * SleepMs both go through GetClock, so a substituted clock governs both.
 */
#include "platform/clock/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

const SteadyClock kSteadyClock;
std::atomic<const IClock*> g_clock{nullptr};

}  // namespace

Tick SteadyClock::NowMs() const {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The narrowing makes the wrap: 4294967296 ms reads as tick 0.
  return static_cast<Tick>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SteadyClock::Sleep(Tick ms) const { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Stores just the pointer, so the clock must outlive its use here.
void SetClock(const IClock* clock) { g_clock.store(clock, std::memory_order_release); }

const IClock& GetClock() {
  const IClock* clock = g_clock.load(std::memory_order_acquire);
  return clock ? *clock : kSteadyClock;
}

Tick GetTickCount() { return GetClock().NowMs(); }

void SleepMs(Tick ms) { GetClock().Sleep(ms); }

}  // namespace platform
