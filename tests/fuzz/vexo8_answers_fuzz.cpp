// Controller answers reach the generation-8 model through its decoders and
// the done events of its read requests: the 1567-byte memory image, the
// 80-byte live frame with its status byte that may carry the adaptation
// assistant, the open-loop correction map, the lambda threshold, the masks
// of built-in injector characteristics, the option flags and the one byte of
// command 121. Whatever bytes arrive, placing them must stay inside the
// parameters' images, a read answer is taken whole or not at all, and the
// decode pass must give finite values. Input: one selector byte, then the
// answer (for the read requests a whole answer frame, as the queue hands it
// over).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/TimerScheduler.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

using vexo::gen8::Packet;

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
TVexo_v8& Model() {
  static StillTimers timers;
  static const std::unique_ptr<TVexo_v8> model = [] {
    vexo::SetTimerScheduler(&timers);
    auto built = std::make_unique<TVexo_v8>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    built->InitializeParams();
    return built;
  }();
  return *model;
}

constexpr Packet kReads[] = {Packet::kReadOpenLoopCorrectionMap, Packet::kReadLambdaThreshold,
                             Packet::kReadInjectorCharacteristics, Packet::kReadOptionFlags, Packet::kCommand121};

// The raw images a read answer writes to.
std::vector<std::vector<std::uint8_t>> RawImages(TVexo_v8& model, Packet read) {
  std::vector<int> numbers;
  switch (read) {
    case Packet::kReadOpenLoopCorrectionMap:
      numbers = {828};
      break;
    case Packet::kReadLambdaThreshold:
      numbers = {823};
      break;
    case Packet::kReadInjectorCharacteristics:
      numbers = {2101, 2102, 2103, 2104, 2105, 112};
      break;
    case Packet::kReadOptionFlags:
      numbers = {825, 1400, 2120, 831, 2205};
      break;
    default:
      // Its answer is read by nothing: every image stays.
      numbers = {823, 825, 828, 2101};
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

void TakeReadAnswer(TVexo_v8& model, Packet read, const std::vector<std::uint8_t>& answer) {
  TVXTransmissionCombinedPacket_v2& packet = *model.GetPacket8(read);
  const auto before = RawImages(model, read);
  packet.SetAnswer(answer);
  const std::size_t data = answer.size() > 5 ? answer.size() - 5 : 0;
  // An answer of another length than asked for changes nothing.
  if (data != static_cast<std::size_t>(packet.GetDataLength()) || read == Packet::kCommand121) {
    Check(RawImages(model, read) == before);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TVexo_v8& model = Model();
  const std::vector<std::uint8_t> answer(data + 1, data + size);
  const std::size_t selector = data[0] % (2 + std::size(kReads));
  if (selector == 0) {
    const bool placed = model.DecodeMemoryImage(answer);
    Check(placed == (answer.size() >= 1567));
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
  for (int number = 1; number < 2300; ++number) {
    TAVirtualVexoScalarParam* scalar = nullptr;
    if (!model.GetScalarParam(number, scalar)) continue;
    for (unsigned i = 0; i < scalar->GetValueCount(); ++i) Check(std::isfinite(scalar->GetValue(i)));
  }
  return 0;
}
