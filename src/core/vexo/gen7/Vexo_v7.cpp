/*
 * Builds the generation-7 model on top of generation 6 from the tables. The constructor creates
 * empty packets, disables superseded parameters, creates the new ones with their owner packets,
 * and then fills in the requests, older ones included. Done events of the read requests lead to
 * the model's answer handlers. Lookups by number try the generation-7 parameters first and fall
 * back to the base class. params_ and packets_ hold the objects, while the map pointers, the
 * bucket and the owner links use plain pointers to them, which is why destruction follows a fixed
 * order.
 */
#include "core/vexo/gen7/Vexo_v7.h"

#include <stdexcept>

#include "core/params/ArrayParams.h"
#include "core/params/BitParams.h"
#include "core/params/DisableValueParams.h"
#include "core/params/NumericParams.h"
#include "core/params/Par3DMap.h"
#include "core/params/StringParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using Gen2Packet = vexo::gen2::Packet;
using vexo::gen7::Kind;
using vexo::gen7::Packet;
using vexo::gen7::ParamRow;
using vexo::gen7::Texts;

using vexo::logic2::kParModelVersion;
constexpr std::uint8_t kSettingsCommand = 0x1A;

// Column x stands for 10 + 5x and row y for 500 + 500y, so the 19 columns end at 100 and the 12
// rows at 6000. A cell byte of 37 reads as 3.7.
boost::shared_ptr<TVirtualVexoInternalParam> CreateMap3D() {
  const vexo::gen7::Map3DShape& shape = vexo::gen7::kMap3D;
  auto* map = new TVXPar_template3DMap(shape.chunk_cells, shape.columns, shape.rows);
  // The shared pointer takes ownership before the setters run, so an exception in one of them does
  // not leak the map. `map` stays as the typed access to them.
  boost::shared_ptr<TVirtualVexoInternalParam> object(map);
  map->SetOffset(shape.offset);
  map->SetFactor(shape.factor);
  map->SetOriginX(shape.origin_x);
  map->SetStepX(shape.step_x);
  map->SetOriginY(shape.origin_y);
  map->SetStepY(shape.step_y);
  map->SetMinMax(shape.min, shape.max);
  return object;
}

// `owner` may be null, for rows whose owner is kNone. A 3-D map uses neither the owner nor the
// row's args.
boost::shared_ptr<TVirtualVexoInternalParam> CreateObject(const ParamRow& row, TVirtualVexoTransmissionPacket* owner,
                                                          TVirtVexoLangTranslator* translator) {
  using Ptr = boost::shared_ptr<TVirtualVexoInternalParam>;
  const auto& a = row.args;
  switch (row.kind) {
    case Kind::kByteWithOffset:
      return Ptr(new TVXPar_template1ByteWithOffsetParam(owner, a[0], a[1], a[2], a[3]));
    case Kind::kByteWithDisable: {
      auto* param = new TVXPar_template1OffsetByteWithDisable(owner, a[0], a[1], a[2], a[3]);
      Ptr object(param);
      // Raw 0 is free for this in both rows of the kind. The emptying pressure is 1.5 + 0.01 x raw
      // with a minimum of 1.6, so valid values start at raw 10, and the failure-start limit starts
      // at raw 1.
      param->SetDisabledValue(0);
      return object;
    }
    case Kind::kInverseByte: {
      auto* param = new TVXPar_template1ByteFunkcjaOdwroconaParam(owner, a[0], a[1], a[2], a[3]);
      Ptr object(param);
      // The value is 100 / raw, which seldom ends evenly: raw 30 gives 3.333..., shown as 3.33
      // with the step of 0.01.
      param->SetPrecision(a[4]);
      return object;
    }
    case Kind::kBytes:
      // The count comes first here and is stored as a double like the other args, hence the cast.
      return Ptr(new TVXPar_templateMultiByteWithOffsetParam(owner, static_cast<int>(a[0]), a[1], a[2], a[3], a[4]));
    case Kind::kBits:
      return Ptr(new TVXPar_templateMultiBitWithOffsetParam(owner, static_cast<int>(a[0]), a[1], a[2], a[3], a[4]));
    case Kind::kBit: {
      auto* param = new TVXPar_template1BitStringParam(owner, a[0] != 0.0, translator);
      Ptr object(param);
      if (row.texts == Texts::kNoYes) {
        param->AddValueText("ParCustom2_No", 0.0);
        param->AddValueText("ParCustom3_Yes", 1.0);
      } else if (row.texts == Texts::kFailureMode) {
        // Just the value 1 gets a text; 0 has none.
        param->AddValueText("Par1512_V1", 1.0);
      }
      return object;
    }
    case Kind::kMap3D:
      return CreateMap3D();
  }
  // The switch has no default, so a compiler can warn about a new Kind without a case. This line
  // is reached for a value that no case handles.
  throw std::logic_error("TVexo_v7: unknown parameter kind");
}

}  // namespace

TVexo_v7::TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : TVexo_v6(std::move(port), languageFile) {
  GetParamAs<TAVirtualVexoScalarParam>(kParModelVersion)->SetFirstValue(kModelVersion);
  // Packets come before parameters because the parameters take their owners from them. They are
  // composed last because their items refer to parameters by number.
  CreatePackets();
  for (const int number : vexo::gen7::SwitchedOffParams()) GetBucket().DisableParam(GetParamObject(number).get());
  CreateParams();
  AddListEntries(vexo::gen7::ListEntries());
  AdjustOlderRequests();
  ComposePackets();
}

TVexo_v7::~TVexo_v7() {
  // These point at objects held by params_, so they are cleared before those objects are released.
  petrol_map_ = nullptr;
  gas_map_ = nullptr;
  // Parameters unsubscribe from their owner packets, so they go first.
  by_number_.clear();
  while (!params_.empty()) params_.pop_back();
  while (!packets_.empty()) packets_.pop_back();
}

void TVexo_v7::CreatePackets() {
  for (const vexo::gen7::PacketSpec& spec : vexo::gen7::PacketTable()) {
    // Appending in table order makes the enumerator value the index that GetPacket7 uses. The
    // items are still missing here; ComposePackets adds them once the parameters exist.
    packets_.emplace_back(
        new TVXTransmissionCombinedPacket_v2(GetMainQueue(), vexo::gen2::kPacketPriority, spec.modifies_settings));
  }
}

void TVexo_v7::CreateParams() {
  for (const ParamRow& row : vexo::gen7::ParamTable()) {
    TVirtualVexoTransmissionPacket* owner = nullptr;
    // kAdaptationSwitch and kClearErrors lie beyond the 22 packets of this class, where GetPacket7
    // returns null, so they are resolved to the older requests that carry these parameters.
    if (row.owner == Packet::kAdaptationSwitch) {
      owner = GetPacket4(vexo::gen4::Packet::kAdaptation);
    } else if (row.owner == Packet::kClearErrors) {
      owner = GetPacket(Gen2Packet::kClearErrors);
    } else if (row.owner != Packet::kNone) {
      owner = GetPacket7(row.owner);
    }
    boost::shared_ptr<TVirtualVexoInternalParam> object = CreateObject(row, owner, GetTranslator());
    params_.push_back(object);
    by_number_[row.number] = object;
    // The bucket receives a plain pointer; the entry in params_ keeps the object alive.
    GetBucket().RegisterParam(object.get(), static_cast<unsigned>(row.number), row.name);
  }
  // at() throws if the table has no row for the number, and the cast gives null if that row is not
  // of kind kMap3D.
  petrol_map_ = dynamic_cast<TVXPar_template3DMap*>(by_number_.at(vexo::gen7::kParPetrolMap3D).get());
  gas_map_ = dynamic_cast<TVXPar_template3DMap*>(by_number_.at(vexo::gen7::kParGasMap3D).get());
}

void TVexo_v7::AdjustOlderRequests() {
  for (Gen2Packet live : {Gen2Packet::kLiveFrameFast, Gen2Packet::kLiveFrame}) {
    GetPacket(live)->SetDataLength(static_cast<int>(vexo::gen7::kLiveFrameBytes));
  }
  // These four requests are set to the full image length, 1429 bytes with the generation-7 tail.
  for (Gen2Packet image : {Gen2Packet::kMemoryImage, Gen2Packet::kMemoryImageKeepResets, Gen2Packet::kAbortCalibration,
                           Gen2Packet::kFactorySettings}) {
    GetPacket(image)->SetDataLength(static_cast<int>(vexo::gen7::kImageBytes));
  }

  TVXTransmissionCombinedPacket_v2& settings = *GetPacket(Gen2Packet::kSettingsBlock);
  // The end mark has to come off before the tail is appended and go back on afterwards. Appending
  // leaves the older settings at their existing offsets.
  settings.RemoveEnd();
  ComposeItems(settings, vexo::gen7::SettingsBlockTail());
  settings.AssignEnd();

  TVXTransmissionCombinedPacket_v2& adaptation = *GetPacket4(vexo::gen4::Packet::kAdaptation);
  // Rebuilt from nothing instead of extended, because the two new bits share a byte with the
  // existing bit 720. Clearing also drops the address byte, so it is assigned again first.
  adaptation.ClearItems();
  adaptation.AssignConstByte(kRequestAddress);
  ComposeItems(adaptation, vexo::gen7::AdaptationSwitchItems());
  adaptation.AssignEnd();
}

void TVexo_v7::ComposePackets() {
  for (const vexo::gen7::PacketSpec& spec : vexo::gen7::PacketTable()) {
    TVXTransmissionCombinedPacket_v2& packet = *GetPacket7(spec.id);
    BindAnswerHandler(packet, spec.handler);
    // Writes have length 0 in the table and keep the packet's own acknowledgement length.
    if (spec.data_length != 0) packet.SetDataLength(spec.data_length);
    packet.AssignConstByte(kRequestAddress);
    ComposeItems(packet, spec.items);
    packet.AssignEnd();
  }
}

// Adds a subscription without removing an earlier one, so it is meant to run once per packet, as
// it does from the constructor.
void TVexo_v7::BindAnswerHandler(TVXTransmissionCombinedPacket_v2& packet, vexo::gen7::AnswerHandler handler) {
  using vexo::gen7::AnswerHandler;
  switch (handler) {
    case AnswerHandler::kNoHandler:
      break;
    case AnswerHandler::kPetrolMap3D:
      packet.OnDone.AddEvent(this, &TVexo_v7::OnPetrolMap3DAnswer);
      break;
    case AnswerHandler::kGasMap3D:
      packet.OnDone.AddEvent(this, &TVexo_v7::OnGasMap3DAnswer);
      break;
    case AnswerHandler::kRpmCorrectionMap:
      packet.OnDone.AddEvent(this, &TVexo_v7::OnRpmCorrectionMapAnswer);
      break;
    case AnswerHandler::kAdaptationLockMap:
      packet.OnDone.AddEvent(this, &TVexo_v7::OnAdaptationLockMapAnswer);
      break;
    case AnswerHandler::kAdaptationPressure:
      packet.OnDone.AddEvent(this, &TVexo_v7::OnAdaptationPressureAnswer);
      break;
    case AnswerHandler::kFailureStarts:
      packet.OnDone.AddEvent(this, &TVexo_v7::OnFailureStartsAnswer);
      break;
    case AnswerHandler::kLevelSensor:
      packet.OnDone.AddEvent(this, &TVexo_v7::OnLevelSensorAnswer);
      break;
  }
}

bool TVexo_v7::RestoreFactorySettings() {
  // The maps the controller learned go with its settings; a controller held
  // for a firmware update restores nothing, and a model that cannot send
  // leaves no erase waiting for a later link.
  TKontrolerVexo_v2* logic = GetKontroler();
  // A model without a logic object counts as not updating.
  const bool updating = logic != nullptr && logic->IsUpdateMode();
  if (!updating && IsConnected()) {
    // Both erases are sent before the restore request, so they precede it.
    GetPacket(Gen2Packet::kErasePetrolMap)->Send();
    GetPacket(Gen2Packet::kEraseGasMap)->Send();
  }
  // Names TVexo_v2 directly, so an override in a generation between would be bypassed. It runs in
  // every case, even when the erases were skipped, and its result alone is returned.
  return TVexo_v2::RestoreFactorySettings();
}

boost::shared_ptr<TVirtualVexoInternalParam> TVexo_v7::GetParamObject(int number) const {
  const auto found = by_number_.find(number);
  // A generation-7 number takes precedence over an equal older one.
  return found != by_number_.end() ? found->second : TVexo_v6::GetParamObject(number);
}

TVXTransmissionCombinedPacket_v2* TVexo_v7::GetPacket7(Packet packet) const {
  const auto index = static_cast<std::size_t>(packet);
  // Enumerators from kAdaptationSwitch on have no packet here and give null. ComposePackets can
  // dereference the result because its ids come from the table.
  return index < packets_.size() ? packets_[index].get() : nullptr;
}

TVXPar_template3DMap* TVexo_v7::GetPetrolMap3D() const {
  return petrol_map_;
}

TVXPar_template3DMap* TVexo_v7::GetGasMap3D() const {
  return gas_map_;
}

TKontrolerVexo_v7* TVexo_v7::GetKontroler7() const {
  // Null when there is no logic object or it is of another type.
  return dynamic_cast<TKontrolerVexo_v7*>(GetKontroler());
}

TKontrolerVexo_v2* TVexo_v7::CreateKontroler() {
  // Matches the type that GetKontroler7 casts to; the two must change together.
  return new TKontrolerVexo_v7();
}

TKontrolerMarkiVexo_v2* TVexo_v7::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v7();
}
