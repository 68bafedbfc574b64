/*
 * Turns a generation-7 model into a generation-8 one, working mostly from the rows of the
 * generation-8 tables. The constructor creates the packets, then the parameters that take them as
 * owners, edits the injector-type list, reworks requests set up by earlier generations and finally
 * fills in the new packets. When one of those packets reports that it is done, the handler bound
 * to it here takes over the answer. Parameter lookups ask this generation's own map first and fall
 * back to generation 7.
 */
#include "core/vexo/gen8/Vexo_v8.h"

#include <iterator>
#include <stdexcept>

#include "core/params/ArrayParams.h"
#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/DisableValueParams.h"
#include "core/params/NumericParams.h"
#include "core/params/StringParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using Gen2Packet = vexo::gen2::Packet;
using vexo::gen8::Kind;
using vexo::gen8::Packet;
using vexo::gen8::ParamRow;
using vexo::gen8::Texts;

using vexo::logic2::kParModelVersion;
constexpr std::uint8_t kSettingsCommand = 0x1A;

// What the entries of args mean depends on the kind: kByte hands a[0] to a[2] to the constructor,
// while kByteWithDisable takes four numbers there and a[4] as the disabled value. The owner is
// null for a row that belongs to no packet.
boost::shared_ptr<TVirtualVexoInternalParam> CreateObject(const ParamRow& row, TVirtualVexoTransmissionPacket* owner,
                                                          TVirtVexoLangTranslator* translator) {
  using Ptr = boost::shared_ptr<TVirtualVexoInternalParam>;
  const auto& a = row.args;
  switch (row.kind) {
    case Kind::kSwitch: {
      auto* param = new TVXPar_template1BitStringParam(owner, a[0] != 0.0, translator);
      // The shared pointer takes the object before the texts are added, so an exception from
      // AddValueText cannot leak it.
      Ptr object(param);
      if (row.texts == Texts::kNoYes) {
        param->AddValueText("ParCustom2_No", 0.0);
        param->AddValueText("ParCustom3_Yes", 1.0);
      } else if (row.texts == Texts::kPressureSensorError) {
        param->AddValueText("Par1513_V1", 1.0);
      }
      return object;
    }
    case Kind::kBit:
      return Ptr(new TVXPar_template1BitParam(owner, false));
    case Kind::kByte:
      return Ptr(new TVXPar_template1ByteParam(owner, a[0], a[1], a[2]));
    case Kind::kByteWithOffset:
      return Ptr(new TVXPar_template1ByteWithOffsetParam(owner, a[0], a[1], a[2], a[3]));
    case Kind::kSignedByte:
      return Ptr(new TVXPar_template1ByteZnakParam(owner, a[0], a[1], a[2]));
    case Kind::kByteWithDisable: {
      auto* param = new TVXPar_template1OffsetByteWithDisable(owner, a[0], a[1], a[2], a[3]);
      Ptr object(param);
      param->SetDisabledValue(static_cast<std::uint8_t>(a[4]));
      return object;
    }
    case Kind::kSignedByteWithDisable: {
      auto* param = new TVXPar_template1ByteZnakWithDisable(owner, a[0], a[1], a[2]);
      Ptr object(param);
      param->SetDisabledValue(static_cast<std::uint8_t>(a[3]));
      return object;
    }
    case Kind::kBytes:
      return Ptr(new TVXPar_templateMultiByteWithOffsetParam(owner, static_cast<int>(a[0]), a[1], a[2], a[3], a[4]));
    case Kind::kCharacteristicMask:
      // Read as eight bits; no code of the mask means a value.
      return Ptr(new TVXPar_templateMultiBitParam(owner, 8));
  }
  // Every case above returns, so only a kind outside the listed ones gets here.
  throw std::logic_error("TVexo_v8: unknown parameter kind");
}

}  // namespace

TVexo_v8::TVexo_v8(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : TVexo_v7(std::move(port), languageFile) {
  // Written after the base constructor has run, so this number replaces whatever stood there;
  // TVexo_v9 does the same in its turn.
  GetParamAs<TAVirtualVexoScalarParam>(kParModelVersion)->SetFirstValue(kModelVersion);
  // The packets must exist before CreateParams, which looks up owners with GetPacket8 and would
  // get null for each of them while packets_ is empty.
  CreatePackets();
  CreateParams();
  EditInjectorTypes();
  AdjustOlderRequests();
  ComposePackets();
}

// by_number_ holds a second reference to every parameter, so it is emptied first; each pop_back
// then drops the last reference this class holds, newest parameter first.
TVexo_v8::~TVexo_v8() {
  // Parameters unsubscribe from their owner packets, so they go first.
  by_number_.clear();
  while (!params_.empty()) params_.pop_back();
  while (!packets_.empty()) packets_.pop_back();
}

void TVexo_v8::CreatePackets() {
  for (const vexo::gen8::PacketSpec& spec : vexo::gen8::PacketTable()) {
    // The position in packets_ is the row's position in the table, yet GetPacket8 indexes by the
    // enum value. The table must therefore list its rows in the order of Packet, without gaps.
    packets_.emplace_back(
        new TVXTransmissionCombinedPacket_v2(GetMainQueue(), vexo::gen2::kPacketPriority, spec.modifies_settings));
  }
}

void TVexo_v8::CreateParams() {
  for (const ParamRow& row : vexo::gen8::ParamTable()) {
    TVirtualVexoTransmissionPacket* owner = nullptr;
    // Clearing errors is a request of generation 2, so its owner comes from the older packets and
    // not from packets_.
    if (row.owner == Packet::kClearErrors) {
      owner = GetPacket(Gen2Packet::kClearErrors);
    } else if (row.owner != Packet::kNone) {
      owner = GetPacket8(row.owner);
    }
    boost::shared_ptr<TVirtualVexoInternalParam> object = CreateObject(row, owner, GetTranslator());
    params_.push_back(object);
    // A number that an older generation also uses is answered by this object from now on, because
    // GetParamObject searches this map first.
    by_number_[row.number] = object;
    GetBucket().RegisterParam(object.get(), static_cast<unsigned>(row.number), row.name);
  }
}

void TVexo_v8::EditInjectorTypes() {
  // Casting a null pointer yields null, so a missing parameter, one of another type and one
  // without texts all end in the same exception below.
  auto* codes = dynamic_cast<TVXPar_template1ByteCustomParam*>(GetParamObject(vexo::gen8::kParInjectorType).get());
  auto* texts = dynamic_cast<TVirtualVexoParamWithString*>(codes);
  if (codes == nullptr || texts == nullptr) throw std::logic_error("TVexo_v8: injector types without a list");
  // Codes and their texts are kept separately, so each removed type has to leave both.
  for (const std::uint8_t code : vexo::gen8::kRemovedInjectorTypes) {
    codes->RemoveValue(code);
    texts->RemoveValueText(code);
  }
  texts->ChangeValueLiteral(vexo::gen8::kRenamedInjectorText, vexo::gen8::kRenamedInjectorType);
  AddListEntries(vexo::gen8::ListEntries());
}

void TVexo_v8::AdjustOlderRequests() {
  // The calibration-end request carries the manifold pressure last.
  TVXTransmissionCombinedPacket_v2& endCalibration = *GetPacket(Gen2Packet::kEndCalibration);
  // The request was already closed by an earlier generation; its end has to come off so that the
  // new tail lands before it.
  endCalibration.RemoveEnd();
  ComposeItems(endCalibration, vexo::gen8::EndCalibrationTail());
  endCalibration.AssignEnd();

  // A generation-8 controller is asked for its image with sub-byte 1.
  TVXTransmissionCombinedPacket_v2& image = *GetPacket(Gen2Packet::kMemoryImage);
  // Clearing drops the address byte too, which is why it is assigned again before the items.
  image.ClearItems();
  image.AssignConstByte(kRequestAddress);
  ComposeItems(image, vexo::gen8::MemoryImageItems());
  image.AssignEnd();

  // DecodeMemoryImage compares an image with the data length of kMemoryImage, so that length has
  // to be the generation-8 size.
  for (Gen2Packet whole : {Gen2Packet::kAbortCalibration, Gen2Packet::kFactorySettings, Gen2Packet::kMemoryImage,
                           Gen2Packet::kMemoryImageKeepResets}) {
    GetPacket(whole)->SetDataLength(static_cast<int>(vexo::gen8::kImageBytes));
  }

  // The settings block is the image's settings part: generation 6's, then
  // generation 8's from settings byte 1011 on.
  TVXTransmissionCombinedPacket_v2& settings = *GetPacket(Gen2Packet::kSettingsBlock);
  settings.ClearItems();
  settings.AssignConstByte(kRequestAddress);
  settings.AssignConstByte(kSettingsCommand);
  ComposeItems(settings, vexo::gen6::SettingsBlockItems());
  ComposeItems(settings, vexo::gen8::SettingsBlockTail());
  settings.AssignEnd();
}

void TVexo_v8::ComposePackets() {
  for (const vexo::gen8::PacketSpec& spec : vexo::gen8::PacketTable()) {
    TVXTransmissionCombinedPacket_v2& packet = *GetPacket8(spec.id);
    BindAnswerHandler(packet, spec.handler);
    // A length of 0 in the table leaves the packet's own length in place. For the timeout below
    // only a negative number does that, so 0 there is a real setting.
    if (spec.data_length != 0) packet.SetDataLength(spec.data_length);
    if (spec.timeout_ms >= 0) packet.SetTimeout(spec.timeout_ms);
    packet.AssignConstByte(kRequestAddress);
    ComposeItems(packet, spec.items);
    packet.AssignEnd();
  }
}

// The handlers are virtual and bound by member pointer, so a call through it reaches an override:
// on a TVexo_v9 object the injector-characteristics event runs the generation-9 version.
void TVexo_v8::BindAnswerHandler(TVXTransmissionCombinedPacket_v2& packet, vexo::gen8::AnswerHandler handler) {
  using vexo::gen8::AnswerHandler;
  switch (handler) {
    case AnswerHandler::kNoHandler:
      break;
    case AnswerHandler::kOnOpenLoopCorrectionMap:
      packet.OnDone.AddEvent(this, &TVexo_v8::OnOpenLoopCorrectionMapAnswer);
      break;
    case AnswerHandler::kOnLambdaThreshold:
      packet.OnDone.AddEvent(this, &TVexo_v8::OnLambdaThresholdAnswer);
      break;
    case AnswerHandler::kOnInjectorCharacteristics:
      packet.OnDone.AddEvent(this, &TVexo_v8::OnInjectorCharacteristicsAnswer);
      break;
    case AnswerHandler::kOnOptionFlags:
      packet.OnDone.AddEvent(this, &TVexo_v8::OnOptionFlagsAnswer);
      break;
  }
}

void TVexo_v8::SetLanguageFile(const std::string& fileName) {
  TVexo_v7::SetLanguageFile(fileName);
  auto texts = GetParamAs<TVirtualVexoParamWithString>(vexo::gen8::kParInjectorType);
  if (!texts) return;
  // The two arrays run in parallel, key i giving the text of type i. The bound comes from the
  // types, so the keys must be at least as many.
  for (std::size_t i = 0; i < std::size(vexo::gen8::kTranslatedInjectorTypes); ++i) {
    texts->ChangeValueLiteral(Translate(vexo::gen8::kInjectorTypeKeys[i]), vexo::gen8::kTranslatedInjectorTypes[i]);
  }
}

boost::shared_ptr<TVirtualVexoInternalParam> TVexo_v8::GetParamObject(int number) const {
  const auto found = by_number_.find(number);
  return found != by_number_.end() ? found->second : TVexo_v7::GetParamObject(number);
}

// Gives null for an enum value past the end of packets_; the callers in this class that
// dereference the result rely on the table covering the value.
TVXTransmissionCombinedPacket_v2* TVexo_v8::GetPacket8(Packet packet) const {
  const auto index = static_cast<std::size_t>(packet);
  return index < packets_.size() ? packets_[index].get() : nullptr;
}

// Also finds the generation-9 logic, which derives from this one; null when there is no logic yet
// or it is of an older class.
TKontrolerVexo_v8* TVexo_v8::GetKontroler8() const {
  return dynamic_cast<TKontrolerVexo_v8*>(GetKontroler());
}

TKontrolerVexo_v2* TVexo_v8::CreateKontroler() {
  return new TKontrolerVexo_v8();
}

TKontrolerMarkiVexo_v2* TVexo_v8::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v8();
}
