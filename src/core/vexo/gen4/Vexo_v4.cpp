/*
 * Builds the generation-4 controller model on top of generation 3 by walking constant tables:
 * packets first, then the parameters that point to them, then the contents of the new packets and
 * of the enlarged older ones. Parameters are found by number through GetParamObject, which asks
 * this class's map before the base class, so one item list can mix old and new numbers.
 * ComposeItems turns an item list into a request, and PlaceItems reads such a list back from
 * received data. Teardown has its own strict order, because the update sequence, the parameters
 * and the packets refer to one another.
 */
#include "core/vexo/gen4/Vexo_v4.h"

#include <stdexcept>
#include <string>

#include "core/obd/VXAdapterOBDPacket.h"
#include "core/obd/VXAdapterOBDPacketPobierzUsterki.h"
#include "core/params/ArrayParams.h"
#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/NumericParams.h"
#include "core/params/StringParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "platform/clock/WallClock.h"

namespace {

using vexo::gen4::Kind;
using vexo::gen4::ParamRow;
using Gen2Packet = vexo::gen2::Packet;

using vexo::logic2::kParGasLevelSensorKind;
using vexo::logic2::kParInjectorType;
using vexo::logic2::kParModelVersion;
constexpr unsigned kPriority = vexo::gen2::kPacketPriority;
// Command 26. The packet itself comes from generation 2; ComposePackets replaces its contents.
constexpr std::uint8_t kSettingsCommand = 0x1A;
// The first byte of the update request's data: what the adapter is to do.
constexpr std::uint8_t kUpdateStart = 4;

// Gas-level sensors generation 4 adds: code, value, name.
struct Choice {
  // The raw code is tied to a numeric value by AddCode, and that value to its text by
  // AddValueLiteral, so raw 11 becomes 4.0 and then "WPG1". The value is the link between the two
  // calls and must be the same in both.
  std::uint8_t code;
  double value;
  const char* text;
};
// These codes are all above 3, so they need more than bits 0 and 1, which the generation-2 body of
// the settings file holds. Code 11 is split there into 3 in the low two bits and 2 in the bits
// above: 2 * 4 + 3.
constexpr Choice kGasLevelSensors[] = {
    {11, 4.0, "WPG1"},   {16, 5.0, "WPG2"},   {27, 6.0, "WPG4"},
    {33, 7.0, "WPGH 1"}, {43, 8.0, "WPGH 2"}, {51, 9.0, "WPG 20K"},
};
constexpr Choice kInjectorType = {14, 14.0, "Lovato JLP 4"};
constexpr Choice kAdapterType = {0, 0.0, "VEXO-OBD Adapter"};

// Turns one table row into a parameter object. The meaning of `args` depends on the kind, as
// listed at Kind, so a row with the wrong kind would have its numbers read as something else.
// `owner` is null for rows whose owner is kNone.
boost::shared_ptr<TVirtualVexoInternalParam> CreateObject(const ParamRow& row, TVirtualVexoTransmissionPacket* owner,
                                                          TVirtVexoLangTranslator* translator) {
  using Ptr = boost::shared_ptr<TVirtualVexoInternalParam>;
  const auto& a = row.args;
  switch (row.kind) {
    case Kind::kBit:
      return Ptr(new TVXPar_template1BitParam(owner, false));
    case Kind::kBitCount:
      return Ptr(new TVXPar_templateMultiBitValueParam(owner, static_cast<int>(a[0]), a[1], a[2], a[3], a[4]));
    case Kind::kByte:
      return Ptr(new TVXPar_template1ByteParam(owner, a[0], a[1], a[2]));
    case Kind::kByteWithOffset:
      return Ptr(new TVXPar_template1ByteWithOffsetParam(owner, a[0], a[1], a[2], a[3]));
    case Kind::kWord:
      return Ptr(new TVXPar_template2ByteParam(owner, a[0], a[1], a[2]));
    case Kind::kBytes:
      return Ptr(new TVXPar_templateMultiByteWithOffsetParam(owner, static_cast<int>(a[0]), a[1], a[2], a[3], a[4]));
    case Kind::kSwitch: {
      auto* param = new TVXPar_template1BitStringParam(owner, false, translator);
      // The shared pointer takes ownership before the texts are added, so an exception from those
      // calls does not leak the object. The plain pointer stays for the calls on the concrete
      // type.
      Ptr object(param);
      param->AddValueText("ParCustom2_No", 0.0);
      param->AddValueText("ParCustom3_Yes", 1.0);
      return object;
    }
    case Kind::kAdapterType: {
      auto* param = new TVXPar_template1ByteCustomStringParam(owner, translator);
      Ptr object(param);
      param->AddCode(kAdapterType.code, kAdapterType.value);
      param->AddValueLiteral(kAdapterType.text, kAdapterType.value);
      // Gives the parameter a value that has a text from the start, before any adapter data has
      // been placed in it.
      param->SetFirstValue(kAdapterType.value);
      return object;
    }
  }
  // Each named Kind returns above, so this is reached for a value outside the enum.
  throw std::logic_error("TVexo_v4: unknown parameter kind");
}

// The update request's date: the PC's date when the model is built; zeros
// when the clock gives no usable date.
std::vector<std::uint8_t> UpdateRequestData() {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  int year = 0;
  const platform::LocalDateTime now = platform::GetLocalDateTime();
  // The range check keeps the casts below lossless: day and month fit a byte and the year fits
  // two. One bad field drops the whole date, so a half-valid date is not sent.
  if (now.day >= 1 && now.day <= 31 && now.month >= 1 && now.month <= 12 && now.year >= 0 && now.year <= 0xFFFF) {
    day = static_cast<std::uint8_t>(now.day);
    month = static_cast<std::uint8_t>(now.month);
    year = now.year;
  }
  // The year goes high byte first, unlike the two-byte parameters of this generation. 15 March
  // 2024 gives 4, 15, 3, 7, 232, since 2024 is 0x07E8.
  return {kUpdateStart, day, month, static_cast<std::uint8_t>(year >> 8), static_cast<std::uint8_t>(year & 0xFF)};
}

}  // namespace

// The three calls at the end depend on their order: parameters take pointers to their owner
// packets, and composing looks parameters up by number. The older parameters adjusted before that
// were made by the base constructor. The lambda given to raw_targets_ captures `this` and looks a
// parameter up when called, so it can be set before the generation-4 parameters exist.
TVexo_v4::TVexo_v4(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : TVexo_v3(std::move(port), languageFile),
      raw_targets_([this](std::uint16_t number, bool counter) -> TVirtualVexoHardParameter& {
        // Ordinary rows name a parameter, counter rows a working-time counter. Both paths throw
        // for an unknown number, so the reference returned refers to a real object.
        if (!counter) return RawParam(number);
        TVirtualVexoHardParameter* seconds = GetWorkTimeCounter(number).get();
        if (seconds == nullptr) throw std::logic_error("TVexo_v4: no working-time counter " + std::to_string(number));
        return *seconds;
      }) {
  GetParamAs<TAVirtualVexoScalarParam>(kParModelVersion)->SetFirstValue(kModelVersion);

  auto sensor = GetParamAs<TVXPar_templateMultiBitStringParam>(kParGasLevelSensorKind);
  for (const Choice& choice : kGasLevelSensors) sensor->AddCode(choice.code, choice.value);
  for (const Choice& choice : kGasLevelSensors) sensor->AddValueLiteral(choice.text, choice.value);
  auto injector = GetParamAs<TVXPar_template1ByteCustomStringParam>(kParInjectorType);
  injector->AddCode(kInjectorType.code, kInjectorType.value);
  injector->AddValueLiteral(kInjectorType.text, kInjectorType.value);

  CreatePackets();
  CreateParams();
  ComposePackets();
}

// Both by_number_ and params_ hold shared pointers, so the map is cleared first and each pop_back
// then gives up the model's last reference. Popping from the back destroys in reverse order of
// creation.
TVexo_v4::~TVexo_v4() {
  // The logic's sequencer may listen to a packet of this model.
  if (TKontrolerVexo_v4* logic = GetKontroler4()) logic->ReleaseAdapterSequencer();
  // Parameters unsubscribe from their owner packets, so they go first.
  by_number_.clear();
  while (!params_.empty()) params_.pop_back();
  // The update sequence holds shared pointers to the second probe and the update request, so it
  // goes before the adapter packets; otherwise those two would outlive the loop below.
  update_start_.reset();
  while (!adapter_packets_.empty()) adapter_packets_.pop_back();
  while (!packets_.empty()) packets_.pop_back();
}

// Fills both vectors in table order, so that an enum value is also the index of its packet. The
// packets are still empty here; ComposePackets gives them their contents once the parameters
// exist.
void TVexo_v4::CreatePackets() {
  TVirtualVexoTransmissionQueue* queue = GetMainQueue();
  for (const vexo::gen4::PacketSpec& spec : vexo::gen4::PacketTable()) {
    packets_.emplace_back(new TVXTransmissionCombinedPacket_v2(queue, kPriority, spec.modifies_settings));
  }
  for (const vexo::gen4::AdapterPacketSpec& spec : vexo::gen4::AdapterPacketTable()) {
    // The opening and closing rows are marked as trouble-code packets too, so they are created
    // with this type as well.
    if (spec.trouble_codes) {
      adapter_packets_.emplace_back(new TVXAdapterOBDPacketPobierzUsterki(queue, kPriority, false));
    } else {
      adapter_packets_.emplace_back(new TVXAdapterOBDPacket(queue, kPriority, false));
    }
  }
  update_start_.reset(new TOrganised1WireTransmission(this));
}

// Each object is stored twice: params_ keeps the creation order for the destructor, by_number_
// serves the lookup. The bucket is given a bare pointer, so these containers are what keeps the
// object alive.
void TVexo_v4::CreateParams() {
  for (const ParamRow& row : vexo::gen4::ParamTable()) {
    TVirtualVexoTransmissionPacket* owner = row.owner == vexo::gen4::Packet::kNone ? nullptr : GetPacket4(row.owner);
    boost::shared_ptr<TVirtualVexoInternalParam> object = CreateObject(row, owner, GetTranslator());
    params_.push_back(object);
    by_number_[row.number] = object;
    GetBucket().RegisterParam(object.get(), static_cast<unsigned>(row.number), row.name);
  }
}

void TVexo_v4::ComposePackets() {
  using vexo::gen4::AdapterPacket;
  // Both live-frame requests get the longer answer, 81 bytes, which takes in bytes 68 to 80 added
  // by generation 4.
  for (Gen2Packet live : {Gen2Packet::kLiveFrameFast, Gen2Packet::kLiveFrame}) {
    GetPacket(live)->SetDataLength(static_cast<int>(vexo::gen4::kLiveFrameBytes));
  }
  // These four commands are given the same answer length, that of the full memory image: 1346
  // bytes.
  for (Gen2Packet image : {Gen2Packet::kAbortCalibration, Gen2Packet::kMemoryImage, Gen2Packet::kMemoryImageKeepResets,
                           Gen2Packet::kFactorySettings}) {
    GetPacket(image)->SetDataLength(static_cast<int>(vexo::gen4::kImageBytes));
  }

  TVXTransmissionCombinedPacket_v2& settings = *GetPacket(Gen2Packet::kSettingsBlock);
  // The packet already carries the older item list. Without clearing it, the new items would be
  // appended to the old ones instead of replacing them.
  settings.ClearItems();
  settings.AssignConstByte(kRequestAddress);
  settings.AssignConstByte(kSettingsCommand);
  ComposeItems(settings, vexo::gen4::SettingsBlockItems());
  settings.AssignEnd();

  for (const vexo::gen4::PacketSpec& spec : vexo::gen4::PacketTable()) {
    TVXTransmissionCombinedPacket_v2& packet = *GetPacket4(spec.id);
    if (spec.id == vexo::gen4::Packet::kClearAdaptation) {
      // This answer carries its own length, so no data length is set for it.
      packet.SetLengthInAnswer(true);
      packet.OnDone.AddEvent(this, &TVexo_v4::OnObdCommandDone);
    }
    // The address goes first; the command follows as the first entry of the item list.
    packet.AssignConstByte(kRequestAddress);
    ComposeItems(packet, spec.items);
    packet.AssignEnd();
  }

  for (const vexo::gen4::AdapterPacketSpec& spec : vexo::gen4::AdapterPacketTable()) {
    TVXAdapterOBDPacket& packet = *GetAdapterPacket(spec.id);
    // One handler serves success and failure, so it runs however the identity request ends.
    // kIdentityProbe sends the same sub-command but is not connected to it.
    if (spec.id == AdapterPacket::kIdentity) {
      packet.OnDone.AddEvent(this, &TVexo_v4::OnAdapterIdentity);
      packet.OnFailed.AddEvent(this, &TVexo_v4::OnAdapterIdentity);
    }
    packet.SubCommand = spec.sub_command;
    // The test is for a negative value, not for zero: a length of 0, as for clearing codes, is set
    // as given.
    if (spec.data_length < 0) {
      packet.SetLengthInAnswer(true);
    } else {
      packet.SetDataLength(spec.data_length);
    }
    // -1 in the table skips these setters and so keeps the packet's defaults.
    if (spec.max_attempts >= 0) packet.SetMaxAttempts(static_cast<unsigned>(spec.max_attempts));
    if (spec.timeout_ms >= 0) packet.SetTimeout(spec.timeout_ms);
    packet.SetHeaderFlag(static_cast<std::uint8_t>(spec.header_flag));
    packet.AllowDuplicates = spec.allow_duplicates;
    // The one adapter request whose data is filled in here: five bytes, the start code and the
    // date. They must come before AssignEnd.
    if (spec.id == AdapterPacket::kUpdateRequest) {
      for (const std::uint8_t byte : UpdateRequestData()) packet.AssignConstByte(byte);
    }
    packet.AssignEnd();
  }

  // The update start: opening, the second probe twice, the update request,
  // no closing packet (the adapter restarts into its loader).
  update_start_->ClosingOn = false;
  update_start_->Probe = GetAdapterPacketPtr(AdapterPacket::kSecondProbe);
  update_start_->AddPacket(GetAdapterPacketPtr(AdapterPacket::kUpdateRequest));
  // Prepare comes last, after the closing switch, the probe and the request have been set.
  update_start_->Prepare();
}

// Appends the items in list order; the caller adds the address before and AssignEnd after.
// RawParam throws for a number without a raw image, so a wrong table entry shows up while the
// model is being built.
void TVexo_v4::ComposeItems(TVXTransmissionCombinedPacket_v2& packet, std::span<const vexo::gen2::Item> items) const {
  using vexo::gen2::ItemOp;
  for (const vexo::gen2::Item& item : items) {
    switch (item.op) {
      case ItemOp::kConstByte:
        packet.AssignConstByte(static_cast<std::uint8_t>(item.number));
        break;
      case ItemOp::kConstBit:
        packet.AssignConstBit(static_cast<std::uint8_t>(item.number));
        break;
      case ItemOp::kByte:
        packet.AssignByte(&RawParam(item.number), item.position);
        break;
      case ItemOp::kAllBytes:
        packet.AssignAllBytes(&RawParam(item.number));
        break;
      case ItemOp::kBit:
        packet.AssignBit(&RawParam(item.number), item.position);
        break;
      // Throwing here keeps an unsupported item from being skipped, which would shift the bytes
      // behind it.
      case ItemOp::kCounter:
      case ItemOp::kPadUpTo:
        throw std::logic_error("TVexo_v4: item not used by generation 4");
    }
  }
}

// The reading counterpart of ComposeItems: `offset` is where the first item lies in `data`. Bit
// items must come in full groups of eight, since the position moves on after bit 0 and a byte item
// in mid-group would read the half-used byte. In the settings block at image offset 339, the byte
// for 2018 to 2011 is number 1004, so image byte 1343; 0x03 there turns on 2012 and 2011.
void TVexo_v4::PlaceItems(std::span<const vexo::gen2::Item> items, const std::vector<std::uint8_t>& data,
                          std::size_t offset) const {
  using vexo::gen2::ItemOp;
  std::size_t at = offset;
  int bits = 0;
  // A bit item takes the next bit of the current byte, bit 7 first.
  auto nextBit = [&bits]() {
    const auto mask = static_cast<std::uint8_t>(0x80u >> bits);
    if (++bits == 8) bits = 0;
    return mask;
  };
  for (const vexo::gen2::Item& item : items) {
    switch (item.op) {
      case ItemOp::kConstByte:
        // Constants are stepped over, not compared with the received byte.
        ++at;
        break;
      case ItemOp::kConstBit:
        if (nextBit() == 0x01) ++at;
        break;
      case ItemOp::kBit: {
        const std::size_t byte = at;
        const std::uint8_t mask = nextBit();
        // `at` throws std::out_of_range when the data is too short. Parameters placed before that
        // point keep their new values, so check the length before calling.
        RawParam(item.number).PutReceivedBit(item.position, data.at(byte), mask);
        if (mask == 0x01) ++at;
        break;
      }
      case ItemOp::kByte:
        RawParam(item.number).PutReceivedByte(item.position, data.at(at++));
        break;
      case ItemOp::kAllBytes: {
        TVirtualVexoHardParameter& param = RawParam(item.number);
        // The parameter's own byte count decides how far to advance: 256 bytes for 705, 61 for
        // 706. Changing a count in the parameter table moves the items behind it.
        for (int i = 0; i < param.GetByteCount(); ++i) param.PutReceivedByte(static_cast<unsigned>(i), data.at(at++));
        break;
      }
      case ItemOp::kCounter:
      case ItemOp::kPadUpTo:
        throw std::logic_error("TVexo_v4: item not used by generation 4");
    }
  }
}

// Unlike PlaceItems, each row carries its own offset and the rows need not be contiguous.
// raw_targets_ finds the target through the lambda set in the constructor.
void TVexo_v4::PlaceRows(std::span<const vexo::gen2::Placement> rows, const vexo::gen2::ImageBlockOffsets& offsets,
                         const std::vector<std::uint8_t>& data) const {
  raw_targets_.Place(rows, offsets, data);
}

// A dynamic_cast of null gives null, so an unknown number and a parameter without a raw image both
// end in the exception.
TVirtualVexoHardParameter& TVexo_v4::RawParam(int number) const {
  auto* param = dynamic_cast<TVirtualVexoHardParameter*>(GetParamObject(number).get());
  if (param == nullptr) throw std::logic_error("TVexo_v4: no raw image for parameter " + std::to_string(number));
  return *param;
}

// The map of this generation is asked first, so an object here would take precedence over an older
// one with the same number.
boost::shared_ptr<TVirtualVexoInternalParam> TVexo_v4::GetParamObject(int number) const {
  const auto found = by_number_.find(number);
  return found != by_number_.end() ? found->second : TVexo_v3::GetParamObject(number);
}

// kNone equals the number of packets, 13, so it falls outside the vector and gives null, as does a
// call before CreatePackets.
TVXTransmissionCombinedPacket_v2* TVexo_v4::GetPacket4(vexo::gen4::Packet packet) const {
  const auto index = static_cast<std::size_t>(packet);
  return index < packets_.size() ? packets_[index].get() : nullptr;
}

// The returned pointer does not own the packet; use GetAdapterPacketPtr where it must be kept
// alive, as the update sequence does.
TVXAdapterOBDPacket* TVexo_v4::GetAdapterPacket(vexo::gen4::AdapterPacket packet) const {
  return GetAdapterPacketPtr(packet).get();
}

boost::shared_ptr<TVXAdapterOBDPacket> TVexo_v4::GetAdapterPacketPtr(vexo::gen4::AdapterPacket packet) const {
  const auto index = static_cast<std::size_t>(packet);
  return index < adapter_packets_.size() ? adapter_packets_[index] : boost::shared_ptr<TVXAdapterOBDPacket>();
}

// Opening and closing send the same sub-command, 64, and differ in the header flag: 1 here, 0 for
// closing.
boost::shared_ptr<TVirtualVexoTransmissionPacket> TVexo_v4::GetAdapterOpeningPacket() const {
  return GetAdapterPacketPtr(vexo::gen4::AdapterPacket::kOpening);
}

// This is the variant with 12 short attempts. kIdentity would also trigger OnAdapterIdentity,
// which a sequence's probe does not.
boost::shared_ptr<TVirtualVexoTransmissionPacket> TVexo_v4::GetAdapterDefaultProbe() const {
  return GetAdapterPacketPtr(vexo::gen4::AdapterPacket::kIdentityProbe);
}

boost::shared_ptr<TVirtualVexoTransmissionPacket> TVexo_v4::GetAdapterClosingPacket() const {
  return GetAdapterPacketPtr(vexo::gen4::AdapterPacket::kClosing);
}

// Null when there is no logic object or it is of another type, so callers must check, as the
// destructor does.
TKontrolerVexo_v4* TVexo_v4::GetKontroler4() const {
  return dynamic_cast<TKontrolerVexo_v4*>(GetKontroler());
}

// GetKontroler4 relies on this type: for an object of an older one its cast would give null, and
// the destructor would skip releasing the sequencer.
TKontrolerVexo_v2* TVexo_v4::CreateKontroler() {
  return new TKontrolerVexo_v4();
}

TKontrolerMarkiVexo_v2* TVexo_v4::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v4();
}
