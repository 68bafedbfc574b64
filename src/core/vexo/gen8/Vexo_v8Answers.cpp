// The generation-8 model's decoders and answer handlers: raw bytes and bits
// into the parameters' raw images; the next decode pass makes the values.
#include "core/params/Par3DMap.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

using vexo::gen8::Packet;
using Bytes = std::vector<std::uint8_t>;

constexpr int kBitsPerByte = 8;

}  // namespace

bool TVexo_v8::DecodeMemoryImage(const std::vector<std::uint8_t>& image) {
  // A generation-8 image is taken whole or not at all; the earlier
  // generations' decoding would place parts of a short one. Generation 7's
  // layout of the bytes from 1350 on is not this controller's, so only the
  // decoding of generations 2 to 6 runs before generation 8's own.
  const int whole = GetPacket(vexo::gen2::Packet::kMemoryImage)->GetDataLength();
  if (image.size() < static_cast<std::size_t>(whole) || image.size() < vexo::gen8::kImageBytes) return false;
  if (!TVexo_v6::DecodeMemoryImage(image)) return false;
  PlaceItems(vexo::gen8::SettingsBlockTail(), image, vexo::gen8::kSettingsTailOffset);
  return true;
}

void TVexo_v8::DecodeLiveFrame(const std::vector<std::uint8_t>& frame) {
  namespace gen7 = vexo::gen7;
  namespace gen8 = vexo::gen8;
  const int length = GetPacket(vexo::gen2::Packet::kLiveFrameFast)->GetDataLength();
  if (frame.size() < static_cast<std::size_t>(length) || frame.size() < gen7::kLiveFrameBytes) return;
  const vexo::gen2::ImageBlockOffsets absolute{};
  PlaceRows(gen7::LiveFrameHead(), absolute, frame);
  PlaceRows(gen8::LiveFrameAdditions(), absolute, frame);

  // Status byte 56: its chunk number selects the maps' live cells, and its
  // two lowest bits say what bits 7 and 6 carry in this frame.
  TVXPar_template3DMap& petrol = *GetPetrolMap3D();
  TVXPar_template3DMap& gas = *GetGasMap3D();
  const std::uint8_t status = frame[gen7::kLiveMapStatusOffset];
  const auto chunk = static_cast<std::uint8_t>(status & gen7::kLiveChunkMask);
  gas.SetLiveChunk(chunk);
  petrol.SetLiveChunk(chunk);
  switch (status & gen8::kLiveStatusSelectMask) {
    case gen8::kLiveSelectsEnabled:
      gas.SetEnabledFromStatus(status, gen7::kLiveGasStatusMask);
      petrol.SetEnabledFromStatus(status, gen7::kLivePetrolStatusMask);
      break;
    case gen8::kLiveSelectsSecondFlags:
      gas.SetSecondFlagFromStatus(status, gen7::kLiveGasStatusMask);
      petrol.SetSecondFlagFromStatus(status, gen7::kLivePetrolStatusMask);
      break;
    case gen8::kLiveSelectsAssistant:
      RawParam(gen7::kParAdaptationAssistantOn).PutReceivedBit(0, status, gen8::kLiveAssistantMask);
      break;
    default:
      break;
  }
  DecodeLiveMapCells(frame);
  PlaceRows(gen7::LiveFrameObdState(), absolute, frame);
  DecodeLiveObd(frame);
  PlaceRows(gen7::LiveFrameTrims(), absolute, frame);
}

bool TVexo_v8::TakeAnswer(Packet packet, std::vector<std::uint8_t>& data) const {
  const TVXTransmissionCombinedPacket_v2& request = *GetPacket8(packet);
  data = request.GetAnswerData();
  // Only the answer of the length asked for can be this request's: anything
  // else would put part of another answer into the parameters.
  return data.size() == static_cast<std::size_t>(request.GetDataLength());
}

void TVexo_v8::OnLambdaThresholdAnswer() {
  Bytes data;
  if (!TakeAnswer(Packet::kReadLambdaThreshold, data)) return;
  RawParam(vexo::gen8::kParLambdaThreshold).PutReceivedByte(0, data[0]);
}

void TVexo_v8::OnInjectorCharacteristicsAnswer() {
  using namespace vexo::gen8;
  Bytes data;
  if (!TakeAnswer(Packet::kReadInjectorCharacteristics, data)) return;
  // Byte j holds characteristics 8 j to 8 j + 7, bit k characteristic 8 j + k.
  for (int j = 0; j < kCharacteristicMasks; ++j) {
    TVirtualVexoHardParameter& mask = RawParam(kParFirstCharacteristicMask + j);
    for (int bit = kBitsPerByte - 1; bit >= 0; --bit) {
      mask.PutReceivedBit(static_cast<unsigned>(bit), data[static_cast<std::size_t>(j)],
                          static_cast<std::uint8_t>(1u << bit));
    }
  }
  // Everything bound to the injector type shows the new availability.
  if (auto* injectorType = dynamic_cast<TVirtualVexoScalarParam*>(GetParamObject(kParInjectorType).get())) {
    injectorType->RequestDecode();
  }
}

void TVexo_v8::OnOpenLoopCorrectionMapAnswer() {
  Bytes data;
  if (!TakeAnswer(Packet::kReadOpenLoopCorrectionMap, data)) return;
  TVirtualVexoHardParameter& map = RawParam(vexo::gen8::kParOpenLoopCorrectionMap);
  for (std::size_t i = 0; i < data.size(); ++i) map.PutReceivedByte(static_cast<unsigned>(i), data[i]);
}

void TVexo_v8::OnOptionFlagsAnswer() {
  Bytes data;
  if (!TakeAnswer(Packet::kReadOptionFlags, data)) return;
  for (const vexo::gen8::FlagBit& flag : vexo::gen8::kOptionFlags) {
    RawParam(flag.number).PutReceivedBit(0, data[0], flag.mask);
  }
}
