// The data recorder's files come from the car, possibly damaged. Whatever
// their bytes, opening one must end with a result (a shown read error
// included), never a crash, a hang or a read beyond the file; a structure
// built counts only whole records, reads exactly those that lie whole in the
// file, and refuses the index after the last.
// Input: the file's content.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "core/foundation/TimerScheduler.h"
#include "core/oscilloscope/CzytnikPlikuRejestratora.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The models' time counters and the controller logic need timers; none of
// them fires here.
class StillTimer final : public vexo::ITimer {
 public:
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool GetEnabled() const override { return enabled_; }
  void SetInterval(std::uint32_t interval_ms) override { interval_ms_ = interval_ms; }
  std::uint32_t GetInterval() const override { return interval_ms_; }

 private:
  bool enabled_ = false;
  std::uint32_t interval_ms_ = 0;
};

class StillTimers final : public vexo::ITimerScheduler {
 public:
  std::unique_ptr<vexo::ITimer> CreateTimer(const TNotifyEvent& /*on_timer*/) override {
    return std::make_unique<StillTimer>();
  }
};

TInicjalizatorWersji& Initializer() {
  static StillTimers timers;
  static TInicjalizatorWersji* initializer = [] {
    vexo::SetTimerScheduler(&timers);
    return new TInicjalizatorWersji();
  }();
  return *initializer;
}

const std::string& InputPath() {
  static const std::string path = "/tmp/recorder_file_fuzz_" + std::to_string(::getpid()) + ".rec";
  return path;
}

// Reads of a long recording are checked at its first and last records.
constexpr unsigned kReadsAtEachEnd = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  struct RemoveInput {
    ~RemoveInput() { std::remove(InputPath().c_str()); }
  } removeInput;
  {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TCzytnikPlikuRejestratora reader({&Initializer(), [] { return std::string("C"); }, [] { return std::string("V"); }});
  const bool opened = reader.Open(InputPath());
  auto* structure = dynamic_cast<TStrukturaPlikuRejestratora_v1_0*>(reader.GetStruktura());
  if (!opened) {
    Check(structure == nullptr);
    return 0;
  }
  if (!structure) return 0;
  Check(size >= 41);
  boost::shared_ptr<TVexo_v2> model = structure->GetModel();
  Check(model != nullptr);
  const std::size_t modelLength =
      static_cast<std::size_t>(model->GetPacket(vexo::gen2::Packet::kLiveFrameFast)->GetAnswerLength());
  const unsigned count = structure->GetRecordCount();
  Check(count == (size - 41) / modelLength);
  const std::size_t length = size > 43 ? static_cast<std::size_t>(data[42]) * 256 + data[43] : 0;
  for (unsigned i = 0; i < count; ++i) {
    if (i == kReadsAtEachEnd && count > 2 * kReadsAtEachEnd) i = count - kReadsAtEachEnd;
    const bool whole = 41 + static_cast<std::size_t>(i) * length + length <= size;
    Check(structure->ReadRecord(i) == whole);
  }
  Check(!structure->ReadRecord(count));
  reader.Close();
  Check(!structure->ReadRecord(0));
  return 0;
}
