/*
 * Builds the generation-6 model on top of a finished generation-5 one and decodes what the
 * controller sends back. The constructor creates the packets, then the parameters that point to
 * them, then fills the requests, and finally adjusts answer lengths and the settings request
 * inherited from earlier generations. Decoding runs the base class first and then places the extra
 * fields from the generation-6 tables. The destructor undoes the event subscription and releases
 * parameters before packets.
 */
#include "core/vexo/gen6/Vexo_v6.h"

#include <stdexcept>

#include "core/params/BitParams.h"
#include "core/params/NumericParams.h"
#include "core/params/StringParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen6/KontrolerVexo_v6.h"
#include "core/vexo/gen6/VXPar_ProgEmulacjiSondyLambda.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using Gen2Packet = vexo::gen2::Packet;
using vexo::gen6::Kind;
using vexo::gen6::ParamRow;

using vexo::logic2::kParModelVersion;
constexpr std::uint8_t kSettingsCommand = 0x1A;

// Turns a table row into its parameter object; a null owner means that no request carries the
// parameter.
boost::shared_ptr<TVirtualVexoInternalParam> CreateObject(const ParamRow& row, TVirtualVexoTransmissionPacket* owner,
                                                          TVirtVexoLangTranslator* translator) {
  using Ptr = boost::shared_ptr<TVirtualVexoInternalParam>;
  const auto& a = row.args;
  switch (row.kind) {
    case Kind::kBit:
      return Ptr(new TVXPar_template1BitParam(owner, false));
    case Kind::kSwitch: {
      auto* param = new TVXPar_template1BitStringParam(owner, false, translator);
      // The shared pointer takes the object over before the texts are added, so an exception there
      // doesn't leak it.
      Ptr object(param);
      param->AddValueText("ParCustom2_No", 0.0);
      param->AddValueText("ParCustom3_Yes", 1.0);
      return object;
    }
    case Kind::kByteWithOffset:
      return Ptr(new TVXPar_template1ByteWithOffsetParam(owner, a[0], a[1], a[2], a[3]));
    case Kind::kLambdaThreshold:
      return Ptr(new TVXPar_ProgEmulacjiSondyLambda(owner, a[0], a[1], a[2]));
  }
  throw std::logic_error("TVexo_v6: unknown parameter kind");
}

}  // namespace

TVexo_v6::TVexo_v6(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : TVexo_v5(std::move(port), languageFile) {
  // The base constructor has already run, so this replaces the version it left with 6.0.
  GetParamAs<TAVirtualVexoScalarParam>(kParModelVersion)->SetFirstValue(kModelVersion);
  // One packet for each enumerator before kNone, in enum order, because GetPacket6 uses the
  // enumerator as the index.
  for (std::size_t i = 0; i < vexo::gen6::kPacketCount; ++i) {
    packets_.emplace_back(new TVXTransmissionCombinedPacket_v2(GetMainQueue(), vexo::gen2::kPacketPriority, true));
  }
  for (const ParamRow& row : vexo::gen6::ParamTable()) {
    TVirtualVexoTransmissionPacket* owner = row.owner == vexo::gen6::Packet::kNone ? nullptr : GetPacket6(row.owner);
    boost::shared_ptr<TVirtualVexoInternalParam> object = CreateObject(row, owner, GetTranslator());
    // The vector and the map share ownership of the object, while the bucket is handed a plain
    // pointer. The vector also keeps the creation order, which the destructor walks backwards.
    params_.push_back(object);
    by_number_[row.number] = object;
    GetBucket().RegisterParam(object.get(), static_cast<unsigned>(row.number), row.name);
  }

  const struct {
    vexo::gen6::Packet packet;
    std::span<const vexo::gen2::Item> items;
  } requests[] = {{vexo::gen6::Packet::kEmulation, vexo::gen6::EmulationItems()},
                  {vexo::gen6::Packet::kTargetCorrection, vexo::gen6::TargetCorrectionItems()}};
  for (const auto& request : requests) {
    TVXTransmissionCombinedPacket_v2& packet = *GetPacket6(request.packet);
    // Address first, then the items, which begin with the command byte, then the end mark.
    packet.AssignConstByte(kRequestAddress);
    ComposeItems(packet, request.items);
    packet.AssignEnd();
  }

  AddListEntries(vexo::gen6::ListEntries());

  for (Gen2Packet live : {Gen2Packet::kLiveFrameFast, Gen2Packet::kLiveFrame}) {
    GetPacket(live)->SetDataLength(static_cast<int>(vexo::gen4::kLiveFrameBytes));
  }
  // All four requests are set to expect the longer image of 1350 bytes; DecodeMemoryImage compares
  // against the length set on kMemoryImage.
  for (Gen2Packet image : {Gen2Packet::kAbortCalibration, Gen2Packet::kMemoryImage, Gen2Packet::kMemoryImageKeepResets,
                           Gen2Packet::kFactorySettings}) {
    GetPacket(image)->SetDataLength(static_cast<int>(vexo::gen6::kImageBytes));
  }
  TVXTransmissionCombinedPacket_v2& results = *GetPacket(Gen2Packet::kEndCalibration);
  // The packet belongs to a base class and outlives this part of the object, so the destructor has
  // to remove this subscription. The handler is virtual, so an override in a later generation is
  // the one called.
  results.OnDone.AddEvent(this, &TVexo_v6::OnCommand2Answer);
  results.SetDataLength(vexo::gen6::kCalibrationResultBytes);

  TVXTransmissionCombinedPacket_v2& settings = *GetPacket(Gen2Packet::kSettingsBlock);
  // The inherited layout is dropped first; otherwise the generation-6 items would be added behind
  // it.
  settings.ClearItems();
  settings.AssignConstByte(kRequestAddress);
  settings.AssignConstByte(kSettingsCommand);
  ComposeItems(settings, vexo::gen6::SettingsBlockItems());
  settings.AssignEnd();
}

TVexo_v6::~TVexo_v6() {
  if (TVXTransmissionCombinedPacket_v2* results = GetPacket(Gen2Packet::kEndCalibration)) {
    results->OnDone.RemoveEvent(this, &TVexo_v6::OnCommand2Answer);
  }
  // Parameters unsubscribe from their owner packets, so they go first.
  by_number_.clear();
  while (!params_.empty()) params_.pop_back();
  while (!packets_.empty()) packets_.pop_back();
}

bool TVexo_v6::DecodeMemoryImage(const std::vector<std::uint8_t>& image) {
  // The base fields are placed before the length check below, so a false result doesn't mean that
  // nothing was changed.
  if (!TVexo_v5::DecodeMemoryImage(image)) return false;
  const int whole = GetPacket(Gen2Packet::kMemoryImage)->GetDataLength();
  // The first test follows the length set on the packet, which a derived model may raise; the
  // second guards the fixed positions in the table, the last of which is byte 1349.
  if (image.size() < static_cast<std::size_t>(whole) || image.size() < vexo::gen6::kImageBytes) return false;
  PlaceRows(vexo::gen6::ImageTable(), vexo::gen2::ImageBlockOffsets{}, image);
  return true;
}

void TVexo_v6::DecodeLiveFrame(const std::vector<std::uint8_t>& frame) {
  TVexo_v5::DecodeLiveFrame(frame);
  // A frame that is too short leaves the no-loop flag at its previous value, though the base class
  // has already seen the frame.
  if (frame.size() < static_cast<std::size_t>(GetPacket(Gen2Packet::kLiveFrameFast)->GetDataLength())) return;
  if (frame.size() < vexo::gen4::kLiveFrameBytes) return;
  PlaceRows(vexo::gen6::LiveFrameTable(), vexo::gen2::ImageBlockOffsets{}, frame);
}

void TVexo_v6::OnCommand2Answer() {
  const std::vector<std::uint8_t> data = GetPacket(Gen2Packet::kEndCalibration)->GetAnswerData();
  // The request takes only answers of its two bytes; anything else is no
  // result to show.
  if (data.size() < static_cast<std::size_t>(vexo::gen6::kCalibrationResultBytes)) return;
  // The raw byte is stored and the parameter's own scale applies: 128 shows as 0 %, 144 as 16 *
  // 0.7812 = 12.4992 %.
  RawParam(vexo::gen6::kParTargetCorrectionBank1).PutReceivedByte(0, data[0]);
  RawParam(vexo::gen6::kParTargetCorrectionBank2).PutReceivedByte(0, data[1]);
}

// Generation-6 numbers are looked up first and the rest passed down, so a number present in both
// would resolve to the object made here.
boost::shared_ptr<TVirtualVexoInternalParam> TVexo_v6::GetParamObject(int number) const {
  const auto found = by_number_.find(number);
  return found != by_number_.end() ? found->second : TVexo_v5::GetParamObject(number);
}

// kNone equals the packet count and so falls outside the vector, which gives null rather than an
// invalid access.
TVXTransmissionCombinedPacket_v2* TVexo_v6::GetPacket6(vexo::gen6::Packet packet) const {
  const auto index = static_cast<std::size_t>(packet);
  return index < packets_.size() ? packets_[index].get() : nullptr;
}

TKontrolerVexo_v6* TVexo_v6::GetKontroler6() const {
  return dynamic_cast<TKontrolerVexo_v6*>(GetKontroler());
}

// The logic made here derives from the generation-5 one, so casts to either type succeed.
TKontrolerVexo_v2* TVexo_v6::CreateKontroler() {
  return new TKontrolerVexo_v6();
}

// The logic casts the brand object to this type before it asks about emulation; with another type
// the emulation would not be offered.
TKontrolerMarkiVexo_v2* TVexo_v6::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v6();
}
