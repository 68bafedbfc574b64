// The generation-4 model's decoders and answer handlers: raw bytes and bits
// into the parameters' raw images; the next decode pass makes the values.
#include <algorithm>

#include "core/link/VirtualVexoTransmissionQueue.h"
#include "core/obd/ResultingCorrection.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/params/ArrayParams.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using vexo::gen2::ImageBlock;
using vexo::gen2::Placement;

constexpr std::uint8_t kNeutralTrim = 128;
constexpr std::uint8_t kObdActiveMask = 0x01;
constexpr std::size_t kObdStatusOffset = 69;
constexpr int kTroubleCodeCountBits = 7;

// The OBD correction map: bounds and steps, then the cells of two banks.
constexpr std::size_t kMapHeadBytes = 6;
constexpr int kMapMaxCells = 240;
constexpr int kMapParams[kMapHeadBytes] = {740, 741, 742, 745, 746, 747};
constexpr int kMapBank1 = 750;
constexpr int kMapBank2 = 751;

// The adapter identity: firmware major and minor version, board version.
constexpr int kAdapterVersion[] = {2110, 2111, 2112};

// The rows of the generation-2 image table that lie in the given blocks.
std::vector<Placement> CollectGen2Rows(bool errorList) {
  std::vector<Placement> rows;
  for (const Placement& row : vexo::gen2::MemoryImageTable()) {
    const bool isErrorList = row.block == ImageBlock::kErrorList;
    if (row.block == ImageBlock::kSettings || isErrorList != errorList) continue;
    rows.push_back(row);
  }
  return rows;
}

// Built once: the model looks the rows' targets up once per table.
std::span<const Placement> Gen2Rows(bool errorList) {
  static const std::vector<Placement> kRows[2] = {CollectGen2Rows(false), CollectGen2Rows(true)};
  return kRows[errorList ? 1 : 0];
}

}  // namespace

bool TVexo_v4::DecodeMemoryImage(const std::vector<std::uint8_t>& image) {
  const vexo::gen2::ImageBlockOffsets offsets = vexo::gen2::Gen2ImageBlockOffsets();
  if (image.size() < vexo::gen4::kInformationBytes) return false;
  PlaceRows(Gen2Rows(false), offsets, image);
  const int whole = GetPacket(vexo::gen2::Packet::kMemoryImage)->GetDataLength();
  if (image.size() < static_cast<std::size_t>(whole)) return false;
  PlaceRows(Gen2Rows(true), offsets, image);
  PlaceItems(vexo::gen4::SettingsBlockItems(), image, static_cast<std::size_t>(offsets.settings));
  return true;
}

void TVexo_v4::DecodeLiveFrame(const std::vector<std::uint8_t>& frame) {
  TVexo_v3::DecodeLiveFrame(frame);
  const int length = GetPacket(vexo::gen2::Packet::kLiveFrame)->GetDataLength();
  if (frame.size() < static_cast<std::size_t>(length)) return;
  const vexo::gen2::ImageBlockOffsets absolute{};
  PlaceRows(vexo::gen4::LiveFrameTable(), absolute, frame);

  const struct { int correction, shortTerm, longTerm; } banks[] = {{665, 653, 654}, {666, 660, 661}};
  if ((frame[kObdStatusOffset] & kObdActiveMask) != 0) {
    PlaceRows(vexo::gen4::ObdLiveFrameTable(), absolute, frame);
    for (const auto& bank : banks) {
      RawParam(bank.correction)
          .PutReceivedByte(0, vexo::obd::ResultingCorrectionRaw(RawParam(bank.shortTerm).GetByteToSend(0),
                                                                RawParam(bank.longTerm).GetByteToSend(0)));
    }
    return;
  }
  // No adapter link: no codes, neutral trims, no engine speed; the MIL
  // keeps what it showed.
  for (int bit = 0; bit < kTroubleCodeCountBits; ++bit)
    RawParam(651).PutReceivedBitValue(static_cast<unsigned>(bit), 0);
  for (const auto& bank : banks) {
    RawParam(bank.shortTerm).PutReceivedByte(0, kNeutralTrim);
    RawParam(bank.longTerm).PutReceivedByte(0, kNeutralTrim);
    RawParam(bank.correction).PutReceivedByte(0, kNeutralTrim);
  }
  RawParam(655).PutReceivedByte(0, 0);
  RawParam(655).PutReceivedByte(1, 0);
}

int TVexo_v4::DecodeObdCorrectionMap(const std::vector<std::uint8_t>& answer) {
  // Bounds and steps that cannot describe a map, or an answer too short for
  // the cells it announces, change nothing.
  if (answer.size() < kMapHeadBytes) return 0;
  const int rpmMin = answer[0], rpmMax = answer[1], rpmStep = answer[2];
  const int pressureMin = answer[3], pressureMax = answer[4], pressureStep = answer[5];
  if (rpmStep == 0 || pressureStep == 0 || rpmMax < rpmMin || pressureMax < pressureMin) return 0;
  const int count = ((rpmMax - rpmMin) / rpmStep + 1) * ((pressureMax - pressureMin) / pressureStep + 1);
  if (count > kMapMaxCells || answer.size() < kMapHeadBytes + 2 * static_cast<std::size_t>(count)) return 0;

  for (std::size_t i = 0; i < kMapHeadBytes; ++i) RawParam(kMapParams[i]).PutReceivedByte(0, answer[i]);
  auto offset = answer.begin() + static_cast<std::ptrdiff_t>(kMapHeadBytes);
  for (const int bank : {kMapBank1, kMapBank2}) {
    auto& cells = dynamic_cast<TVXPar_templateMultiByteWithOffsetParam&>(RawParam(bank));
    cells.SetCount(count);
    for (int i = 0; i < count; ++i) cells.PutReceivedByte(static_cast<unsigned>(i), *offset++);
  }
  return count;
}

void TVexo_v4::OnAdapterIdentity() {
  TVXAdapterOBDPacket* identity = GetAdapterPacket(vexo::gen4::AdapterPacket::kIdentity);
  if (GetMainQueue()->GetCurrentPacket() != identity || identity == nullptr) return;
  const std::vector<std::uint8_t> data = identity->GetAnswerData();
  const bool known = identity->WasSuccessful() && data.size() >= std::size(kAdapterVersion);
  for (std::size_t i = 0; i < std::size(kAdapterVersion); ++i) {
    RawParam(kAdapterVersion[i]).PutReceivedByte(0, known ? data[i] : 0);
  }
}
