// Controller answers reach the generation-7 model through its decoders and
// the done events of its read requests: the 1429-byte memory image, the
// 80-byte live frame with the maps' live cells, the two 3-D maps, the RPM
// correction map, the lock map, the pressure limits, the failure-start
// counter and the level sensor. Whatever bytes arrive, placing them must stay
// inside the parameters' images, the maps must keep their shape, a read
// answer is taken whole or not at all, and the decode pass must give finite
// values. Input: one selector byte, then the answer (for the read requests a
// whole answer frame, as the queue hands it over).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/TimerScheduler.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

using vexo::gen7::Packet;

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
TVexo_v7& Model() {
  static StillTimers timers;
  static const std::unique_ptr<TVexo_v7> model = [] {
    vexo::SetTimerScheduler(&timers);
    auto built = std::make_unique<TVexo_v7>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    built->InitializeParams();
    return built;
  }();
  return *model;
}

constexpr Packet kReads[] = {
    Packet::kReadPetrolMap,           Packet::kReadGasMap,        Packet::kReadRpmCorrectionMap, Packet::kReadLockMap,
    Packet::kReadAdaptationPressures, Packet::kReadFailureStarts, Packet::kReadLevelSensor};

// The raw images a read answer writes to.
std::vector<std::vector<std::uint8_t>> RawImages(TVexo_v7& model, Packet read) {
  std::vector<int> numbers;
  switch (read) {
    case Packet::kReadPetrolMap:
      numbers = {1220};
      break;
    case Packet::kReadGasMap:
      numbers = {1221};
      break;
    case Packet::kReadRpmCorrectionMap:
      numbers = {1210};
      break;
    case Packet::kReadLockMap:
      numbers = {1230};
      break;
    case Packet::kReadAdaptationPressures:
      numbers = {1360, 1361, 1362};
      break;
    case Packet::kReadFailureStarts:
      numbers = {1356};
      break;
    default:
      numbers = {150, 151, 152, 153, 160};
      break;
  }
  std::vector<std::vector<std::uint8_t>> images;
  for (const int number : numbers) {
    auto& raw = model.RawParam(number);
    std::vector<std::uint8_t> image;
    for (int i = 0; i < raw.GetByteCount(); ++i) image.push_back(raw.GetByteToSend(static_cast<unsigned>(i)));
    for (int i = 0; i < raw.GetBitCount(); ++i) image.push_back(raw.GetBitToSend(static_cast<unsigned>(i)));
    images.push_back(image);
  }
  return images;
}

void TakeReadAnswer(TVexo_v7& model, Packet read, const std::vector<std::uint8_t>& answer) {
  TVXTransmissionCombinedPacket_v2& packet = *model.GetPacket7(read);
  const auto before = RawImages(model, read);
  packet.SetAnswer(answer);
  const std::size_t data = answer.size() > 5 ? answer.size() - 5 : 0;
  // An answer of another length than asked for changes nothing.
  if (data != static_cast<std::size_t>(packet.GetDataLength())) Check(RawImages(model, read) == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TVexo_v7& model = Model();
  const std::vector<std::uint8_t> answer(data + 1, data + size);
  const std::size_t selector = data[0] % (2 + std::size(kReads));
  if (selector == 0) {
    const bool placed = model.DecodeMemoryImage(answer);
    Check(placed == (answer.size() >= 1429));
  } else if (selector == 1) {
    model.DecodeLiveFrame(answer);
  } else {
    TakeReadAnswer(model, kReads[selector - 2], answer);
  }
  model.Process();
  for (TVXPar_template3DMap* map : {model.GetPetrolMap3D(), model.GetGasMap3D()}) {
    Check(map->GetCellCount() == 228 && map->GetByteCount() == 257);
    Check(map->GetLiveChunkStart() >= 0 && map->GetLiveChunkStart() < 228);
    for (int n = 0; n < map->GetCellCount(); ++n) {
      const double value = map->GetCellValue(static_cast<unsigned>(n));
      Check(std::isfinite(value) && value >= 0.0 && value <= 25.5);
    }
  }
  for (int number = 1; number < 2200; ++number) {
    TAVirtualVexoScalarParam* scalar = nullptr;
    if (!model.GetScalarParam(number, scalar)) continue;
    for (unsigned i = 0; i < scalar->GetValueCount(); ++i) Check(std::isfinite(scalar->GetValue(i)));
  }
  return 0;
}
