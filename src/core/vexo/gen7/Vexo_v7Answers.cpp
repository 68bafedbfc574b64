// The generation-7 model's decoders and answer handlers: raw bytes and bits
// into the parameters' raw images; the next decode pass makes the values.
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

using vexo::gen7::Packet;
using Bytes = std::vector<std::uint8_t>;

}  // namespace

bool TVexo_v7::DecodeMemoryImage(const std::vector<std::uint8_t>& image) {
  // The earlier generations place parts of a short image; a generation-7
  // image is taken whole or not at all.
  const int whole = GetPacket(vexo::gen2::Packet::kMemoryImage)->GetDataLength();
  if (image.size() < static_cast<std::size_t>(whole) || image.size() < vexo::gen7::kImageBytes) return false;
  if (!TVexo_v6::DecodeMemoryImage(image)) return false;
  PlaceItems(vexo::gen7::SettingsBlockTail(), image, vexo::gen7::kSettingsTailOffset);
  return true;
}

bool TVexo_v7::TakeAnswer(Packet packet, std::vector<std::uint8_t>& data) const {
  const TVXTransmissionCombinedPacket_v2& request = *GetPacket7(packet);
  data = request.GetAnswerData();
  // Only the answer of the length asked for can be this request's: anything
  // else would put part of another answer into the parameters.
  return data.size() == static_cast<std::size_t>(request.GetDataLength());
}

void TVexo_v7::TakeMapAnswer(Packet packet, int number) {
  Bytes data;
  if (!TakeAnswer(packet, data)) return;
  TVirtualVexoHardParameter& map = RawParam(number);
  for (std::size_t i = 0; i < data.size(); ++i) map.PutReceivedByte(static_cast<unsigned>(i), data[i]);
}

void TVexo_v7::OnPetrolMap3DAnswer() {
  TakeMapAnswer(Packet::kReadPetrolMap, vexo::gen7::kParPetrolMap3D);
}

void TVexo_v7::OnGasMap3DAnswer() {
  TakeMapAnswer(Packet::kReadGasMap, vexo::gen7::kParGasMap3D);
}

void TVexo_v7::OnRpmCorrectionMapAnswer() {
  TakeMapAnswer(Packet::kReadRpmCorrectionMap, vexo::gen7::kParRpmCorrectionMap);
}

void TVexo_v7::OnAdaptationLockMapAnswer() {
  // Byte i unpacks into lock bits 8i ... 8i+7; the bits past the last lock
  // belong to no cell.
  TakeMapAnswer(Packet::kReadLockMap, vexo::gen7::kParAdaptationLocks);
}

void TVexo_v7::OnAdaptationPressureAnswer() {
  using namespace vexo::gen7;
  Bytes data;
  if (!TakeAnswer(Packet::kReadAdaptationPressures, data)) return;
  for (std::size_t i = 0; i < kPressureRowBytes; ++i) {
    RawParam(kParMinAdaptationPressure).PutReceivedByte(static_cast<unsigned>(i), data[i]);
  }
  for (std::size_t i = 0; i < kPressureRowBytes; ++i) {
    RawParam(kParMaxAdaptationPressure).PutReceivedByte(static_cast<unsigned>(i), data[kPressureRowBytes + i]);
  }
  RawParam(kParFillConditionRow).PutReceivedByte(0, data[2 * kPressureRowBytes]);
}

void TVexo_v7::OnFailureStartsAnswer() {
  Bytes data;
  if (!TakeAnswer(Packet::kReadFailureStarts, data)) return;
  RawParam(vexo::gen7::kParFailureStarts).PutReceivedByte(0, data[0]);
}

void TVexo_v7::OnLevelSensorAnswer() {
  using namespace vexo::gen7;
  Bytes data;
  if (!TakeAnswer(Packet::kReadLevelSensor, data)) return;
  for (std::size_t i = 0; i < std::size(kParLedThresholds); ++i) {
    RawParam(kParLedThresholds[i]).PutReceivedByte(0, data[i]);
  }
  const std::uint8_t kind = data[std::size(kParLedThresholds)];
  for (int bit = 7; bit >= 0; --bit) {
    RawParam(kParGasLevelSensorKind)
        .PutReceivedBit(static_cast<unsigned>(bit), kind, static_cast<std::uint8_t>(1u << bit));
  }
}
