/*
 * Extends the generation-4 model by three parameters, new choice-list entries and one more
 * settings byte. The constructor registers the parameters, widens the image packets and composes
 * the requests; afterwards the decoders run the generation-4 decoding first and then place only
 * the added byte or bit. Parameter lookup tries this generation's map before the base, and the
 * factory methods supply the matching generation-5 logic objects.
 */
#include "core/vexo/gen5/Vexo_v5.h"

#include <stdexcept>

#include "core/params/BitParams.h"
#include "core/params/NumericParams.h"
#include "core/params/StringParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen5/KontrolerVexo_v5.h"
#include "core/vexo/gen5/Tables.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using Gen2Packet = vexo::gen2::Packet;

using vexo::logic2::kParModelVersion;
// The information part that precedes the settings in the memory image.
constexpr std::size_t kSettingsOffset = vexo::gen4::kImageBytes - vexo::gen4::kSettingsBytes;

// Adds a code to a choice list of either kind; false when the list holds
// the code already (and is left as it is).
bool AddCode(TVirtualVexoInternalParam* param, std::uint8_t code, double value) {
  // The two list classes are tried in turn because HasCode and AddCode are reached through each
  // concrete type here. The result tells the caller whether a text may be added too.
  if (auto* byteList = dynamic_cast<TVXPar_template1ByteCustomStringParam*>(param)) {
    if (byteList->HasCode(code)) return false;
    byteList->AddCode(code, value);
    return true;
  }
  if (auto* bitList = dynamic_cast<TVXPar_templateMultiBitStringParam*>(param)) {
    if (bitList->HasCode(code)) return false;
    bitList->AddCode(code, value);
    return true;
  }
  throw std::logic_error("TVexo_v5: parameter without a choice list");
}

}  // namespace

TVexo_v5::TVexo_v5(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : TVexo_v4(std::move(port), languageFile) {
  GetParamAs<TAVirtualVexoScalarParam>(kParModelVersion)->SetFirstValue(kModelVersion);
  threshold_packet_.reset(new TVXTransmissionCombinedPacket_v2(GetMainQueue(), vexo::gen2::kPacketPriority, true));

  // Runs while by_number_ is still empty, so the lists are found through the generation-4 lookup.
  AddListEntries(vexo::gen5::ListEntries());

  for (const vexo::gen5::ParamRow& row : vexo::gen5::ParamTable()) {
    // Only parameters written by command 85 get the packet as owner; 686 is read from the live
    // frame and has none.
    TVirtualVexoTransmissionPacket* owner = row.written ? threshold_packet_.get() : nullptr;
    boost::shared_ptr<TVirtualVexoInternalParam> object;
    if (row.kind == vexo::gen4::Kind::kBit) {
      object.reset(new TVXPar_template1BitParam(owner, false));
    } else {
      const auto& a = row.args;
      object.reset(new TVXPar_template1ByteWithOffsetParam(owner, a[0], a[1], a[2], a[3]));
    }
    params_.push_back(object);
    by_number_[row.number] = object;
    GetBucket().RegisterParam(object.get(), static_cast<unsigned>(row.number), row.name);
  }

  for (Gen2Packet image : {Gen2Packet::kAbortCalibration, Gen2Packet::kMemoryImage, Gen2Packet::kMemoryImageKeepResets,
                           Gen2Packet::kFactorySettings}) {
    GetPacket(image)->SetDataLength(static_cast<int>(vexo::gen5::kImageBytes));
  }
  // The end has to come off before the new byte is appended and be assigned again afterwards, so
  // that 730 lands inside the block as its last byte, taking it from 1007 to 1008 bytes. This
  // comes after the loop above because the item refers to 730.
  TVXTransmissionCombinedPacket_v2& settings = *GetPacket(Gen2Packet::kSettingsBlock);
  settings.RemoveEnd();
  ComposeItems(settings, vexo::gen5::SettingsBlockTail());
  settings.AssignEnd();

  // The request carries the address, the command byte 85 and the raw byte of 730, in that order.
  threshold_packet_->AssignConstByte(kRequestAddress);
  ComposeItems(*threshold_packet_, vexo::gen5::ThresholdItems());
  threshold_packet_->AssignEnd();
}

// The map shares ownership with the vector, so it is cleared first; otherwise pop_back would not
// release the parameters, which go newest first.
TVexo_v5::~TVexo_v5() {
  // Parameters unsubscribe from their owner packet, so they go first.
  by_number_.clear();
  while (!params_.empty()) params_.pop_back();
  threshold_packet_.reset();
}

// Works through runs of equal list numbers: the first run covers indices 0 and 1 (list 112), the
// next index 2 (list 161), the last indices 3 and 4 (list 160). An empty span does nothing.
void TVexo_v5::AddListEntries(std::span<const vexo::gen5::ListEntry> entries) {
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i;
    while (end < entries.size() && entries[end].number == entries[i].number) ++end;
    TVirtualVexoInternalParam* list = GetParamObject(entries[i].number).get();
    auto* texts = dynamic_cast<TVirtualVexoParamWithString*>(list);
    if (texts == nullptr) throw std::logic_error("TVexo_v5: choice list without texts");
    // An entry whose code the list holds already leaves the list as it is,
    // the text of that code included.
    std::vector<bool> added;
    // All codes of a run are added before any of its texts, and the result of each is kept at j -
    // i for the second loop.
    for (std::size_t j = i; j < end; ++j) added.push_back(AddCode(list, entries[j].code, entries[j].value));
    for (std::size_t j = i; j < end; ++j) {
      if (added[j - i]) texts->AddValueLiteral(entries[j].text, entries[j].value);
    }
    i = end;
  }
}

bool TVexo_v5::DecodeMemoryImage(const std::vector<std::uint8_t>& image) {
  // The base compares against the packet length, which the constructor raised to 1347, so a
  // 1346-byte image already fails here. Its information part may have been stored even when false
  // is returned.
  if (!TVexo_v4::DecodeMemoryImage(image)) return false;
  const int whole = GetPacket(Gen2Packet::kMemoryImage)->GetDataLength();
  if (image.size() < static_cast<std::size_t>(whole) || image.size() < vexo::gen5::kImageBytes) return false;
  // The offset is 339 + 1007 = 1346, the last byte of a 1347-byte image.
  PlaceItems(vexo::gen5::SettingsBlockTail(), image, kSettingsOffset + vexo::gen4::kSettingsBytes);
  return true;
}

void TVexo_v5::DecodeLiveFrame(const std::vector<std::uint8_t>& frame) {
  TVexo_v4::DecodeLiveFrame(frame);
  if (frame.size() < static_cast<std::size_t>(GetPacket(Gen2Packet::kLiveFrameFast)->GetDataLength())) return;
  // Guards the read of byte 69 independently of the length set on the packet.
  if (frame.size() < vexo::gen4::kLiveFrameBytes) return;
  // The open-loop flag is placed whether or not the adapter link is active, unlike the
  // generation-4 OBD values. The zero offsets fit because the row's position counts from the frame
  // start.
  PlaceRows(vexo::gen5::LiveFrameTable(), vexo::gen2::ImageBlockOffsets{}, frame);
}

// A number registered here hides the same number in the base.
boost::shared_ptr<TVirtualVexoInternalParam> TVexo_v5::GetParamObject(int number) const {
  const auto found = by_number_.find(number);
  return found != by_number_.end() ? found->second : TVexo_v4::GetParamObject(number);
}

// Gives null when the current logic object is not of the generation-5 type or a type derived from
// it.
TKontrolerVexo_v5* TVexo_v5::GetKontroler5() const {
  return dynamic_cast<TKontrolerVexo_v5*>(GetKontroler());
}

// GetKontroler5 depends on this type; an override must return a class derived from it to keep that
// cast working.
TKontrolerVexo_v2* TVexo_v5::CreateKontroler() {
  return new TKontrolerVexo_v5();
}

TKontrolerMarkiVexo_v2* TVexo_v5::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v5();
}
