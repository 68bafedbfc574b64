#pragma once

#include <chrono>
#include <thread>

namespace testing_support {

// Polls a condition that another thread makes true (a port's worker, an
// emulator loop). The bound only stops a broken test from hanging; tests
// never assert on how long the wait took.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testing_support
