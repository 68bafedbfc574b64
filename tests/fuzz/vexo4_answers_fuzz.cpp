// Controller and adapter answers reach the generation-4 model through its
// decoders and its adapter requests: the 1346-byte memory image, the 81-byte
// live frame, the OBD correction map and the relayed adapter answers (trouble
// codes, freeze-frame data). Whatever bytes arrive, placing them must stay
// inside the parameters' images, a correction map must never claim more
// cells than a bank holds, and the decode pass must give finite values.
// Input: one selector byte, then the answer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/TimerScheduler.h"
#include "core/obd/VXAdapterOBDPacketPobierzRamkeZamrozona.h"
#include "core/obd/VXAdapterOBDPacketPobierzUsterki.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen4/Vexo_v4.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr int kMaxCells = 240;

// The model's time counters need timers; none of them fires here.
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

// One model for every input, as answers pile up on a connection; the
// controller logic, which needs the application's timers, is not part of
// this target.
TVexo_v4& Model() {
  static StillTimers timers;
  static const std::unique_ptr<TVexo_v4> model = [] {
    vexo::SetTimerScheduler(&timers);
    auto built = std::make_unique<TVexo_v4>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    built->InitializeParams();
    return built;
  }();
  return *model;
}

void ReadAdapterAnswer(const std::vector<std::uint8_t>& answer) {
  TVXAdapterOBDPacketPobierzUsterki codes(nullptr, 10, false);
  codes.SetLengthInAnswer(true);
  codes.SubCommand = 3;
  codes.AssignEnd();
  if (codes.CheckAnswer(answer)) {
    codes.SetAnswer(answer);
    for (const std::string& code : codes.GetTroubleCodes()) Check(code.size() == 5);
    Check(codes.GetHeaderHex().size() == 2 || codes.GetHeaderHex() == "???");
  }
  TVXAdapterOBDPacketPobierzRamkeZamrozona frame(nullptr, 10, false);
  frame.SetLengthInAnswer(true);
  frame.SubCommand = 49;
  frame.AssignEnd();
  frame.SetAnswer(answer);
  const std::vector<std::uint8_t> data = frame.GetAnswerData();
  Check(frame.GetData().size() + (data.empty() ? 0 : 1) == data.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TVexo_v4& model = Model();
  const std::vector<std::uint8_t> answer(data + 1, data + size);
  switch (data[0] % 4) {
    case 0:
      model.DecodeMemoryImage(answer);
      break;
    case 1:
      model.DecodeLiveFrame(answer);
      break;
    case 2: {
      const int cells = model.DecodeObdCorrectionMap(answer);
      Check(cells >= 0 && cells <= kMaxCells);
      Check(cells == 0 || answer.size() >= 6 + 2 * static_cast<std::size_t>(cells));
      break;
    }
    default:
      ReadAdapterAnswer(answer);
      break;
  }
  model.Process();
  for (int number = 1; number < 2200; ++number) {
    TAVirtualVexoScalarParam* scalar = nullptr;
    if (!model.GetScalarParam(number, scalar)) continue;
    for (unsigned i = 0; i < scalar->GetValueCount(); ++i) Check(std::isfinite(scalar->GetValue(i)));
  }
  return 0;
}
