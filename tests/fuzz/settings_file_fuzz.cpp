// Settings files (.ust) come from other workshops and other programs. Whatever
// their bytes, a load must end with one of its results, and a file it calls
// no settings file (1) or too new (4) must leave the model exactly as it was:
// the load resets the controller before it reads the body, so a damaged file
// must be refused before that. After any input the model still saves a file
// that loads again (checked on every eighth input).
// Input: the file's content.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TimerScheduler.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen7/Vexo_v7.h"

namespace {

constexpr unsigned kRoundTripEvery = 8;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Timers that never fire: the logic's countdowns are also checked whenever
// they are asked, and nothing here waits for one.
class QuietTimer final : public vexo::ITimer {
 public:
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool GetEnabled() const override { return enabled_; }
  void SetInterval(std::uint32_t interval_ms) override { interval_ = interval_ms; }
  std::uint32_t GetInterval() const override { return interval_; }

 private:
  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
};

class QuietScheduler final : public vexo::ITimerScheduler {
 public:
  std::unique_ptr<vexo::ITimer> CreateTimer(const TNotifyEvent&) override { return std::make_unique<QuietTimer>(); }
};

std::vector<std::uint8_t> Content(TSerializacjaDanych& stream) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.GetSize()));
  stream.SetPosition(0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  stream.SetPosition(0);
  return bytes;
}

std::vector<std::uint8_t> Snapshot(TVexo_v2& model) {
  TSerializacjaDanych stream;
  model.SaveParams(stream);
  return Content(stream);
}

// One model without a controller for every input, as a workshop loads file
// after file. A generation-7 model reads the blocks of generations 4 to 7
// after the generation-2 body, so every kind of body entry meets the input,
// and so does a block that may end between its groups.
TVexo_v2& Model() {
  static QuietScheduler scheduler;
  static const std::unique_ptr<TVexo_v2> model = [] {
    vexo::SetTimerScheduler(&scheduler);
    auto built = std::make_unique<TVexo_v7>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    built->Initialize(nullptr);
    return built;
  }();
  return *model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TVexo_v2& model = Model();
  TKontrolerVexo_v2& logic = *model.GetKontroler();
  const std::vector<std::uint8_t> before = Snapshot(model);

  TSerializacjaDanych stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<int>(size));
  stream.SetPosition(0);
  TKontrolerVexo_v2::IdentityRecord identity{};
  const int result = logic.LoadSettings(stream, identity);
  Check(result == TKontrolerVexo_v2::kSettingsLoaded || result == TKontrolerVexo_v2::kSettingsNotAFile ||
        result == TKontrolerVexo_v2::kSettingsOtherType || result == TKontrolerVexo_v2::kSettingsFamilyTooNew);
  if (result == TKontrolerVexo_v2::kSettingsNotAFile || result == TKontrolerVexo_v2::kSettingsFamilyTooNew) {
    Check(Snapshot(model) == before);
    Check(logic.GetLoadedSettingsFamily() == 0);
  }

  // Now and then (a whole save and load costs more than most inputs): the
  // model still writes a file that loads.
  static unsigned inputs = 0;
  if (inputs++ % kRoundTripEvery == 0) {
    TSerializacjaDanych saved;
    Check(logic.SaveSettings(saved));
    saved.SetPosition(0);
    Check(logic.LoadSettings(saved, identity) == TKontrolerVexo_v2::kSettingsLoaded);
  }
  return 0;
}
