// Controller answers reach the generation-2 model through the done events of
// its packets and its two decoders: the memory image, the live frame, the
// bootloader record and the image read that keeps the reset count. Whatever
// bytes arrive, placing them must stay inside the parameters' images and the
// decode pass that follows must give finite values.
// Input: one selector byte, then the answer (a whole frame for the packet
// routes, the answer data for the decoder routes).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// One model for every input: answers pile up on a model as they do on a
// connection. The parameters know their model; the controller logic, which
// needs the application's timers, is not part of this target.
TVexo_v2& Model() {
  static const std::unique_ptr<TVexo_v2> model = [] {
    auto built = std::make_unique<TVexo_v2>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    built->InitializeParams();
    return built;
  }();
  return *model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TVexo_v2& model = Model();
  const std::vector<std::uint8_t> answer(data + 1, data + size);
  using vexo::gen2::Packet;
  switch (data[0] % 6) {
    case 0:
      model.DecodeMemoryImage(answer);
      break;
    case 1:
      model.DecodeLiveFrame(answer);
      break;
    case 2:
      model.GetPacket(Packet::kMemoryImage)->SetAnswer(answer);
      break;
    case 3:
      model.GetPacket(Packet::kMemoryImageKeepResets)->SetAnswer(answer);
      break;
    case 4:
      model.GetPacket(Packet::kBootloaderInfo)->SetAnswer(answer);
      break;
    default:
      model.GetPacket(Packet::kLiveFrameFast)->SetAnswer(answer);
      break;
  }
  model.Process();
  for (int number = 1; number < 2000; ++number) {
    TAVirtualVexoScalarParam* scalar = nullptr;
    if (!model.GetScalarParam(number, scalar)) continue;
    for (unsigned i = 0; i < scalar->GetValueCount(); ++i) Check(std::isfinite(scalar->GetValue(i)));
  }
  return 0;
}
