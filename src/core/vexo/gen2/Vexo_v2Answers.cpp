// The generation-2 model's answer handlers and the two decoders: what the
// controller answers goes into the parameters' raw images; the next decode
// pass makes the values.
#include "core/params/ParamRounding.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/gen2/LiveFrame.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

using vexo::gen2::Packet;

// The reset counter's place in the image.
constexpr std::size_t kResetCounterOffset = 298;
constexpr int kResetCounterParam = 15;

}  // namespace

void TVexo_v2::OnFactorySettingsImage() {
  DecodeMemoryImage(GetPacket(Packet::kFactorySettings)->GetAnswerData());
}

void TVexo_v2::OnMemoryImage() {
  image_placed_ = DecodeMemoryImage(GetPacket(Packet::kMemoryImage)->GetAnswerData());
}

void TVexo_v2::OnCommand5Image() {
  DecodeMemoryImage(GetPacket(Packet::kAbortCalibration)->GetAnswerData());
}

void TVexo_v2::OnMemoryImageKeepResets() {
  std::vector<std::uint8_t> image = GetPacket(Packet::kMemoryImageKeepResets)->GetAnswerData();
  if (image.size() > kResetCounterOffset) {
    // The count the controller reports now is kept aside; parameter 15 keeps
    // showing the count it had.
    kept_reset_count_ = image[kResetCounterOffset];
    if (auto resets = GetParamAs<TVirtualVexoScalarParam>(kResetCounterParam)) {
      image[kResetCounterOffset] = static_cast<std::uint8_t>(vexo::CapCode(resets->GetFirstValue(), 0, 255));
    }
  }
  DecodeMemoryImage(image);
}

bool TVexo_v2::DecodeMemoryImage(const std::vector<std::uint8_t>& image) {
  // The memory-image request's answer length is the image length of this
  // model's generation.
  const int required = GetPacket(Packet::kMemoryImage)->GetDataLength();
  if (image.size() < static_cast<std::size_t>(required)) return false;
  image_offsets_ = vexo::gen2::Gen2ImageBlockOffsets();
  hard_targets_.Place(vexo::gen2::MemoryImageTable(), image_offsets_, image);
  return true;
}

void TVexo_v2::OnLiveFrameFast() {
  DecodeLiveFrame(GetPacket(Packet::kLiveFrameFast)->GetAnswerData());
}

void TVexo_v2::OnLiveFrame() {
  DecodeLiveFrame(GetPacket(Packet::kLiveFrame)->GetAnswerData());
}

void TVexo_v2::DecodeLiveFrame(const std::vector<std::uint8_t>& frame) {
  const int required = GetPacket(Packet::kLiveFrameFast)->GetDataLength();
  if (frame.size() < static_cast<std::size_t>(required)) return;
  hard_targets_.Place(vexo::gen2::LiveFrameTable(), vexo::gen2::ImageBlockOffsets{}, frame);
}

void TVexo_v2::OnBootloaderInfo() {
  const std::vector<std::uint8_t> record = GetPacket(Packet::kBootloaderInfo)->GetAnswerData();
  if (record.size() != vexo::gen2::kBootloaderInfoBytes) return;
  // The record is the image's bootloader block from its first byte on.
  hard_targets_.Place(vexo::gen2::BootloaderInfoTable(), vexo::gen2::ImageBlockOffsets{}, record);
}
