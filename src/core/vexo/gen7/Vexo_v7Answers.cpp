// The generation-7 model's decoders and answer handlers: raw bytes and bits
// into the parameters' raw images; the next decode pass makes the values.
#include "core/obd/ResultingCorrection.h"
#include "core/params/Par3DMap.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

using vexo::gen7::Packet;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kNeutralTrim = 128;
constexpr int kTroubleCodeCountBits = 7;
constexpr int kParTroubleCodeCount = 651;
constexpr int kParObdRpm = 655;
constexpr int kLiveCells = 4;

// The banks of the OBD values: resulting correction, short-term and
// long-term trim.
constexpr struct { int correction, short_term, long_term; } kBanks[] = {{665, 653, 654}, {666, 660, 661}};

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

void TVexo_v7::DecodeLiveFrame(const std::vector<std::uint8_t>& frame) {
  namespace gen7 = vexo::gen7;
  const int length = GetPacket(vexo::gen2::Packet::kLiveFrameFast)->GetDataLength();
  if (frame.size() < static_cast<std::size_t>(length) || frame.size() < gen7::kLiveFrameBytes) return;
  const vexo::gen2::ImageBlockOffsets absolute{};
  PlaceRows(gen7::LiveFrameHead(), absolute, frame);
  // Status byte 56: bit 0 says whether bits 7 and 6 are the maps' enabled
  // states or their second flags.
  const std::uint8_t status = frame[gen7::kLiveMapStatusOffset];
  const auto chunk = static_cast<std::uint8_t>(status & gen7::kLiveChunkMask);
  gas_map_->SetLiveChunk(chunk);
  petrol_map_->SetLiveChunk(chunk);
  if ((status & gen7::kLiveSecondFlagSelect) == 0) {
    gas_map_->SetEnabledFromStatus(status, gen7::kLiveGasStatusMask);
    petrol_map_->SetEnabledFromStatus(status, gen7::kLivePetrolStatusMask);
  } else {
    gas_map_->SetSecondFlagFromStatus(status, gen7::kLiveGasStatusMask);
    petrol_map_->SetSecondFlagFromStatus(status, gen7::kLivePetrolStatusMask);
  }
  DecodeLiveMapCells(frame);
  PlaceRows(gen7::LiveFrameObdState(), absolute, frame);
  DecodeLiveObd(frame);
  PlaceRows(gen7::LiveFrameTrims(), absolute, frame);
}

void TVexo_v7::DecodeLiveMapCells(const std::vector<std::uint8_t>& frame) {
  using namespace vexo::gen7;
  const auto chunk = static_cast<std::uint8_t>(frame[kLiveMapStatusOffset] & kLiveChunkMask);
  // A chunk past the maps selects nothing: its bytes would land on the
  // cells of the chunk before.
  if (static_cast<int>(chunk) * TVXPar_template3DMap::kChunkStride >= petrol_map_->GetCellCount()) return;
  for (int i = 0; i < kLiveCells; ++i) {
    petrol_map_->PutLiveByte(static_cast<unsigned>(i), frame[kLivePetrolBytesOffset + static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < kLiveCells; ++i) {
    gas_map_->PutLiveByte(static_cast<unsigned>(i), frame[kLiveGasBytesOffset + static_cast<std::size_t>(i)]);
  }
  // Two bits a cell, the gas cell's above the petrol cell's, cell 3 first.
  const std::uint8_t flags = frame[kLiveCellFlagsOffset];
  for (int cell = kLiveCells - 1; cell >= 0; --cell) {
    const auto petrolMask = static_cast<std::uint8_t>(1u << (2 * cell));
    const auto gasMask = static_cast<std::uint8_t>(petrolMask << 1);
    gas_map_->SetFlagBitFromStatus(static_cast<unsigned>(cell), flags, gasMask);
    petrol_map_->SetFlagBitFromStatus(static_cast<unsigned>(cell), flags, petrolMask);
  }
}

void TVexo_v7::DecodeLiveObd(const std::vector<std::uint8_t>& frame) {
  if (RawParam(vexo::gen7::kParObdActive).GetBitToSend(0) == 1) {
    PlaceRows(vexo::gen7::LiveFrameObdValues(), vexo::gen2::ImageBlockOffsets{}, frame);
    // With the inverse OBD correction the short-term trim counts from the
    // other side of neutral.
    const bool inverse = RawParam(vexo::gen7::kParInverseObdCorrection).GetBitToSend(0) == 1;
    for (const auto& bank : kBanks) {
      const std::uint8_t shortTerm = RawParam(bank.short_term).GetByteToSend(0);
      const std::uint8_t longTerm = RawParam(bank.long_term).GetByteToSend(0);
      RawParam(bank.correction)
          .PutReceivedByte(0, inverse ? vexo::gen7::InverseResultingCorrectionRaw(shortTerm, longTerm)
                                      : vexo::obd::ResultingCorrectionRaw(shortTerm, longTerm));
    }
    return;
  }
  // No adapter link: no codes, neutral trims, no engine speed; the MIL keeps
  // what it showed.
  for (int bit = 0; bit < kTroubleCodeCountBits; ++bit) {
    RawParam(kParTroubleCodeCount).PutReceivedBitValue(static_cast<unsigned>(bit), 0);
  }
  for (const auto& bank : kBanks) {
    RawParam(bank.short_term).PutReceivedByte(0, kNeutralTrim);
    RawParam(bank.long_term).PutReceivedByte(0, kNeutralTrim);
  }
  RawParam(kParObdRpm).PutReceivedByte(0, 0);
  RawParam(kParObdRpm).PutReceivedByte(1, 0);
  for (const auto& bank : kBanks) RawParam(bank.correction).PutReceivedByte(0, kNeutralTrim);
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
