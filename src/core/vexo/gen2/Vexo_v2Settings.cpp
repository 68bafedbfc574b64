// The generation-2 model's settings file, which its controller logic reads
// and writes, and the bounded wait of the logic's own exchanges.
#include "core/vexo/gen2/Vexo_v2.h"

#include <thread>

#include "core/vexo/gen2/KontrolerVexo_v2.h"

bool TVexo_v2::SaveSettings(TSerializacjaDanych& stream) {
  return kontroler_ && kontroler_->SaveSettings(stream);
}

bool TVexo_v2::LoadSettings(TSerializacjaDanych& stream) {
  if (!kontroler_) return false;
  // The model does not use the identity of the file.
  TKontrolerVexo_v2::IdentityRecord identity{};
  return kontroler_->LoadSettings(stream, identity) == TKontrolerVexo_v2::kSettingsLoaded;
}

bool TVexo_v2::WaitUntil(const std::function<bool()>& done, platform::Tick budgetMs) {
  const platform::Tick deadline = platform::GetTickCount() + budgetMs;
  while (!done()) {
    if (platform::HasDeadlinePassed(platform::GetTickCount(), deadline)) return false;
    if (wait_step_) {
      wait_step_();
    } else {
      std::this_thread::yield();
    }
  }
  return true;
}
