/*
 * Builds the generation-2 controller model from data tables and looks up its objects afterwards.
 * The constructor creates the queues, then the packets on those queues, then one object per
 * parameter row, and last fills each packet with items that point at the parameters' raw images.
 * Each step uses pointers made by the one before, so the order is fixed, and the destructor undoes
 * it in reverse. Packets are found by their id used as an index, parameters by number, and
 * working-time counters by their distance from number 600. A table that contradicts itself ends
 * construction with std::logic_error instead of leaving a half-wired model.
 */
#include "core/vexo/gen2/Vexo_v2.h"

#include <stdexcept>
#include <string>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/ArrayParams.h"
#include "core/params/BcdParams.h"
#include "core/params/BitParams.h"
#include "core/params/CommandHandler.h"
#include "core/params/CustomByteParam.h"
#include "core/params/DateTimeParams.h"
#include "core/params/ErrorListParams.h"
#include "core/params/MultiPointMap.h"
#include "core/params/NumericParams.h"
#include "core/params/RemoteSetBitParam.h"
#include "core/params/StringParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen2/ParamKinds.h"
#include "core/vexo/gen2/ParamTable.h"
#include "core/vexo/protocol2/VXInstrukcjaIOS.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using vexo::gen2::ParamKind;
using vexo::gen2::ParamRow;
using vexo::gen2::SetupOp;
using vexo::gen2::SetupStep;

// The counters have no registered number of their own: each is addressed by the number of the view
// that shows it, so 600 means counters_[0] and 604 means counters_[4].
constexpr int kFirstCounterNumber = 600;
constexpr int kCounterCount = 5;

// For the bit kinds the first argument is a flag: 0 means not inverted, and every other value
// means inverted.
bool Inverted(const ParamRow& row) {
  return row.args[0] != 0.0;
}

// The conversion drops any fraction, so whole-number arguments must be stored as whole numbers.
int IntArg(const ParamRow& row, std::size_t index) {
  return static_cast<int>(row.args[index]);
}

// One object of the table. `counter` is the working-time counter created
// right before a seconds view.
boost::shared_ptr<TVirtualVexoInternalParam> CreateObject(const ParamRow& row, TVirtualVexoTransmissionPacket* owner,
                                                          TVirtVexoLangTranslator* translator,
                                                          TVXPar_template4ByteParam* counter) {
  using Ptr = boost::shared_ptr<TVirtualVexoInternalParam>;
  const auto& a = row.args;
  // The meaning of the arguments depends on the kind, so the same index can be a length, a flag or
  // a plain number. A new kind needs its case here; its rows otherwise end in the throw after the
  // switch.
  switch (row.kind) {
    case ParamKind::kOneByte:
      return Ptr(new TVXPar_template1ByteParam(owner, a[0], a[1], a[2]));
    case ParamKind::kTwoByte:
      return Ptr(new TVXPar_template2ByteParam(owner, a[0], a[1], a[2]));
    case ParamKind::kFourByte:
      return Ptr(new TVXPar_template4ByteParam(owner, a[0], a[1], a[2]));
    case ParamKind::kSignedByte:
      return Ptr(new TVXPar_template1ByteZnakParam(owner, a[0], a[1], a[2]));
    case ParamKind::kWeightedBytePair:
      return Ptr(new TVXPar_template2ByteBCDParam(owner, a[0], a[1], a[2], a[3]));
    case ParamKind::kByteArray:
      return Ptr(new TVXPar_templateMultiByteParam(owner, IntArg(row, 0), a[1], a[2], a[3]));
    case ParamKind::kByteArrayWithOffset:
      return Ptr(new TVXPar_templateMultiByteWithOffsetParam(owner, IntArg(row, 0), a[1], a[2], a[3], a[4]));
    case ParamKind::kBit:
      return Ptr(new TVXPar_template1BitParam(owner, Inverted(row)));
    case ParamKind::kBitWithTexts:
      return Ptr(new TVXPar_template1BitStringParam(owner, Inverted(row), translator));
    case ParamKind::kBitWithReportedCopy:
      return Ptr(new TVXPar_template1BitParamWithRemoteSetValue(owner, Inverted(row)));
    case ParamKind::kMultiBit:
      return Ptr(new TVXPar_templateMultiBitParam(owner, IntArg(row, 0)));
    case ParamKind::kMultiBitWithTexts:
      return Ptr(new TVXPar_templateMultiBitStringParam(owner, IntArg(row, 0), translator));
    case ParamKind::kByteTable:
      return Ptr(new TVXPar_template1ByteCustomParam(owner));
    case ParamKind::kByteTableWithTexts:
      return Ptr(new TVXPar_template1ByteCustomStringParam(owner, translator));
    case ParamKind::kTimeArea:
      return Ptr(new TVXPar_ObszarCzas(owner));
    case ParamKind::kWriteLockedTimeArea:
      return Ptr(new TVXPar_ObszarCzasDataZBlokadaZapisu(owner));
    case ParamKind::kSecondsAsHhmmss:
      // The view works on the counter object itself, so a table row of this kind must directly
      // follow its counter's row. CreateParams passes null in every other position.
      if (counter == nullptr) throw std::logic_error("TVexo_v2: a seconds view without its counter");
      return Ptr(new TVXParConv_SekNaHHMMSS(counter, IntArg(row, 0)));
    case ParamKind::kErrorListWithTexts:
      return Ptr(new TVXPar_templateListaBledowString(IntArg(row, 0), translator));
    case ParamKind::kCommand:
      return Ptr(new TVXCmd_templateSimple(owner));
    case ParamKind::kMultiPointMap:
      return Ptr(new TVXPar_templateMultiPointOffsetMapa(owner, IntArg(row, 0), a[1], a[2]));
    case ParamKind::kInjectorCorrection:
      return Ptr(new TVXPar_NwKorekcjaWtryskiwaczaGazowego(owner));
    case ParamKind::kControllerModel:
      return Ptr(new TVXPar_ModelSterownika(owner, translator, IntArg(row, 0)));
    case ParamKind::kInjectorActivity:
      return Ptr(new TVXPar_AktywnoscWtrGazowego(owner, Inverted(row)));
    case ParamKind::kGasLevelSensorKind:
      return Ptr(new TVXPar_CzujnikPoziomuGazu_Rodzaj(owner, IntArg(row, 0), translator));
  }
  throw std::logic_error("TVexo_v2: unknown parameter kind");
}

// A set-up step the object's kind does not offer is an error of the table.
template <class T>
T& As(TVirtualVexoInternalParam& param, const ParamRow& row) {
  // The cast tests the object's real class, so a step is also accepted by classes derived from T.
  // The row is passed only to name the parameter in the error.
  if (auto* typed = dynamic_cast<T*>(&param)) return *typed;
  throw std::logic_error("TVexo_v2: set-up step not offered by parameter " + std::to_string(row.number));
}

// Byte tables and multi-bit parameters both take codes but are reached through separate casts, so
// both are tried; an object that is neither throws in As. The code is narrowed to one byte, so
// table rows must keep it within 0 to 255: 256 would arrive as 0.
void AddCode(TVirtualVexoInternalParam& param, const ParamRow& row, int code, double value) {
  if (auto* table = dynamic_cast<TVXPar_template1ByteCustomParam*>(&param)) {
    table->AddCode(static_cast<std::uint8_t>(code), value);
  } else {
    As<TVXPar_templateMultiBitParam>(param, row).AddCode(static_cast<std::uint8_t>(code), value);
  }
}

// Applies one set-up step. Steps that only some kinds support go through As, so a step placed on
// the wrong row throws during construction rather than being ignored.
void ApplySetup(TVirtualVexoInternalParam& param, const ParamRow& row, const SetupStep& step,
                TVirtVexoParamBucket& bucket) {
  switch (step.op) {
    case SetupOp::kCode:
      AddCode(param, row, step.code, step.value);
      break;
    case SetupOp::kCodeRange:
      // Here the step's value is the last code of the range, inclusive, and each code stands for
      // itself: code 3 with value 5 adds 3 as 3, 4 as 4 and 5 as 5. A value below the code adds
      // nothing.
      for (int code = step.code; code <= static_cast<int>(step.value); ++code) AddCode(param, row, code, code);
      break;
    case SetupOp::kDefault:
      if (auto* table = dynamic_cast<TVXPar_template1ByteCustomParam*>(&param)) {
        table->SetDefaultValue(step.value);
      } else {
        As<TVXPar_templateMultiBitParam>(param, row).SetDefaultValue(step.value);
      }
      break;
    case SetupOp::kWriteDefaultOnInvalid:
      if (auto* table = dynamic_cast<TVXPar_template1ByteCustomParam*>(&param)) {
        table->SetWriteDefaultOnInvalid(true);
      } else {
        As<TVXPar_templateMultiBitParam>(param, row).SetWriteDefaultOnInvalid(true);
      }
      break;
    case SetupOp::kKey:
      As<TVirtualVexoParamWithString>(param, row).AddValueText(step.text, step.value);
      break;
    case SetupOp::kLiteral:
      As<TVirtualVexoParamWithString>(param, row).AddValueLiteral(step.text, step.value);
      break;
    case SetupOp::kForcedValue:
      As<TVXPar_template1BitParam>(param, row).SetForcedValue(true, static_cast<std::int8_t>(step.value));
      break;
    case SetupOp::kValue:
      As<TAVirtualVexoScalarParam>(param, row).SetFirstValue(step.value);
      break;
    case SetupOp::kDisable:
      // The bucket, not the parameter, carries out this step, so the parameter must already be
      // registered there; CreateParams registers before it applies any step.
      bucket.DisableParam(&param);
      break;
  }
}

}  // namespace

// The lambda given to hard_targets_ only stores this and looks a parameter up when called, which
// is why it can be set up before any parameter exists. It must not be called before CreateParams
// has run.
TVexo_v2::TVexo_v2(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : TVirtualVexoBase(std::move(port), languageFile),
      image_offsets_(vexo::gen2::Gen2ImageBlockOffsets()),
      hard_targets_([this](std::uint16_t number, bool counter) -> TVirtualVexoHardParameter& {
        return HardParam(number, counter);
      }) {
  CreateQueues();
  CreatePackets();
  CreateParams();
  ComposePackets();
}

TVexo_v2::~TVexo_v2() {
  // The logic and the brand object subscribed to packets and parameters;
  // they go first. Parameters unsubscribe from their owner packets, so the
  // packets outlive them; each group goes in the reverse order of creation.
  kontroler_.reset();
  marka_.reset();
  // The queue was given plain pointers to the channels, so it goes before the channels that
  // fast_channels_ owns.
  fast_queue_.reset();
  fast_channels_.clear();
  // Both containers share ownership with objects_. They are emptied first so that removing an
  // entry from objects_ can drop the model's last reference, which is what makes the reverse order
  // take effect.
  counters_.clear();
  by_number_.clear();
  while (!objects_.empty()) objects_.pop_back();
  while (!packets_.empty()) packets_.pop_back();
}

void TVexo_v2::CreateQueues() {
  auto main = std::make_unique<TVirtualVexoTransmissionQueue_v2>(this);
  // The plain pointer is taken before ownership moves to the framework base; main_queue_ never
  // frees the queue.
  main_queue_ = main.get();
  ReplaceQueue(std::move(main));

  fast_queue_ = std::make_unique<TVirtualVexoTransmissionQueue_v2>(this);
  // Without a port the fast queue still exists, only without channels, so packets can be assigned
  // to it in a model that has no link.
  if (GetPort()) {
    std::vector<TAVirtualVexoCommPortSocket*> channels;
    for (int i = 0; i < kFastQueueChannels; ++i) {
      fast_channels_.emplace_back(GetPort()->CreateChannel());
      channels.push_back(fast_channels_.back().get());
    }
    fast_queue_->SetChannels(channels);
  }
}

void TVexo_v2::CreatePackets() {
  // GetPacket and ComposePackets use the packet id as an index into packets_, so the table must
  // list the packets in the order of their id values, without gaps.
  for (const vexo::gen2::PacketSpec& spec : vexo::gen2::PacketTable()) {
    TVirtualVexoTransmissionQueue* queue = spec.queue == vexo::gen2::QueueKind::kFast
                                               ? static_cast<TVirtualVexoTransmissionQueue*>(fast_queue_.get())
                                               : main_queue_;
    if (spec.id == vexo::gen2::Packet::kInformationArea) {
      // GetInformationAreaPacket casts to this class without a check, so the entry with this id
      // must be created as this type.
      packets_.emplace_back(new TVXInstrukcjaIOS(queue));
    } else {
      packets_.emplace_back(
          new TVXTransmissionCombinedPacket_v2(queue, vexo::gen2::kPacketPriority, spec.modifies_settings));
    }
  }
}

void TVexo_v2::CreateParams() {
  // Carries a counter from its own row to the very next one.
  TVXPar_template4ByteParam* counter = nullptr;
  for (const ParamRow& row : vexo::gen2::ParamTable()) {
    TVirtualVexoTransmissionPacket* owner = row.owner == vexo::gen2::Packet::kNone ? nullptr : GetPacket(row.owner);
    boost::shared_ptr<TVirtualVexoInternalParam> object = CreateObject(row, owner, GetTranslator(), counter);
    objects_.push_back(object);
    // Number 0 marks a counter row. Its set-up steps are not applied, and it gets no entry in
    // by_number_. If the object were of another kind, the cast would give an empty pointer and the
    // following seconds view would throw.
    if (row.number == 0) {
      // A working-time counter: not registered, shown by the next row.
      counters_.push_back(boost::dynamic_pointer_cast<TVXPar_template4ByteParam>(object));
      counter = counters_.back().get();
      continue;
    }
    // Forgotten after one row, so that a later seconds view cannot attach to an earlier counter by
    // mistake.
    counter = nullptr;
    by_number_[row.number] = object;
    GetBucket().RegisterParam(object.get(), static_cast<unsigned>(row.number), row.name);
    for (const SetupStep& step : row.setup) {
      if (step.op != SetupOp::kDisable) ApplySetup(*object, row, step, GetBucket());
    }
    // Disabled once set up: the number stays registered but is not found.
    for (const SetupStep& step : row.setup) {
      if (step.op == SetupOp::kDisable) ApplySetup(*object, row, step, GetBucket());
    }
  }
  // Counters are numbered purely by creation order: the third one made answers to 602. A missing
  // or extra row could shift the rest to the wrong numbers, so the count is checked before any
  // packet is composed.
  if (counters_.size() != kCounterCount) throw std::logic_error("TVexo_v2: five working-time counters expected");
}

void TVexo_v2::ComposePackets() {
  using vexo::gen2::ItemOp;
  for (const vexo::gen2::PacketSpec& spec : vexo::gen2::PacketTable()) {
    TVXTransmissionCombinedPacket_v2& packet = *packets_.at(static_cast<std::size_t>(spec.id));
    // A data length of 0, or a negative value in the settings below, means the table has no say
    // and the packet keeps what it was constructed with. Zero is a real value for the attempts,
    // the time-out and the pauses.
    if (spec.data_length != 0) packet.SetDataLength(spec.data_length);
    if (spec.max_attempts >= 0) packet.SetMaxAttempts(static_cast<unsigned>(spec.max_attempts));
    if (spec.timeout_ms >= 0) packet.SetTimeout(spec.timeout_ms);
    if (spec.fail_pause_ms >= 0) packet.SetFailPause(static_cast<unsigned>(spec.fail_pause_ms));
    if (spec.ok_pause_ms >= 0) packet.SetOkPause(static_cast<unsigned>(spec.ok_pause_ms));
    BindAnswerHandler(packet, spec.handler);
    // Such a packet has its settings and handler by now, but gets neither the address byte nor
    // AssignEnd.
    if (spec.items.empty()) continue;  // the spare packet stays without items
    if (spec.id == vexo::gen2::Packet::kInformationArea) GetInformationAreaPacket()->SetModel(this);

    // The address is added ahead of the table's items, so the table does not list it.
    packet.AssignConstByte(kRequestAddress);
    for (const vexo::gen2::Item& item : spec.items) {
      switch (item.op) {
        case ItemOp::kConstByte:
          packet.AssignConstByte(static_cast<std::uint8_t>(item.number));
          break;
        case ItemOp::kConstBit:
          packet.AssignConstBit(static_cast<std::uint8_t>(item.number));
          break;
        case ItemOp::kByte:
          packet.AssignByte(&HardParam(item.number, false), item.position);
          break;
        case ItemOp::kAllBytes:
          packet.AssignAllBytes(&HardParam(item.number, false));
          break;
        case ItemOp::kBit:
          packet.AssignBit(&HardParam(item.number, false), item.position);
          break;
        case ItemOp::kCounter:
          // With the counter flag, number 602 means the raw seconds counter; without it, the same
          // number would look up the HHMMSS view.
          packet.AssignAllBytes(&HardParam(item.number, true));
          break;
        // The named position is included: from offset 10 with number 12, zero bytes are added
        // until the offset passes 12. An offset already beyond the number adds nothing.
        case ItemOp::kPadUpTo:
          while (packet.GetDataOffset() <= item.number) packet.AssignConstByte(0x00);
          break;
      }
    }
    packet.AssignEnd();
  }
}

void TVexo_v2::BindAnswerHandler(TVXTransmissionCombinedPacket_v2& packet, vexo::gen2::AnswerHandler handler) {
  using vexo::gen2::AnswerHandler;
  // The handlers are virtual, so a later generation that overrides one receives the event without
  // binding it again.
  switch (handler) {
    case AnswerHandler::kNoHandler:
      break;
    case AnswerHandler::kOnLiveFrameFast:
      packet.OnDone.AddEvent(this, &TVexo_v2::OnLiveFrameFast);
      break;
    case AnswerHandler::kOnLiveFrame:
      packet.OnDone.AddEvent(this, &TVexo_v2::OnLiveFrame);
      break;
    case AnswerHandler::kOnCommand5Image:
      packet.OnDone.AddEvent(this, &TVexo_v2::OnCommand5Image);
      break;
    case AnswerHandler::kOnBootloaderInfo:
      packet.OnDone.AddEvent(this, &TVexo_v2::OnBootloaderInfo);
      break;
    case AnswerHandler::kOnMemoryImage:
      packet.OnDone.AddEvent(this, &TVexo_v2::OnMemoryImage);
      break;
    case AnswerHandler::kOnMemoryImageKeepResets:
      packet.OnDone.AddEvent(this, &TVexo_v2::OnMemoryImageKeepResets);
      break;
    case AnswerHandler::kOnFactorySettingsImage:
      packet.OnDone.AddEvent(this, &TVexo_v2::OnFactorySettingsImage);
      break;
  }
}

// Finds the object whose raw image packets and answer tables work on. It throws both for an
// unknown number and for an object that has no raw image, so callers get a usable reference or an
// exception.
TVirtualVexoHardParameter& TVexo_v2::HardParam(std::uint16_t number, bool counter) const {
  TVirtualVexoHardParameter* param = nullptr;
  if (counter) {
    // The subtraction is done in int, so 599 gives -1 and fails the range check instead of
    // wrapping to a large index.
    const int index = number - kFirstCounterNumber;
    if (index >= 0 && index < static_cast<int>(counters_.size()))
      param = counters_[static_cast<std::size_t>(index)].get();
  } else if (const auto found = by_number_.find(number); found != by_number_.end()) {
    param = dynamic_cast<TVirtualVexoHardParameter*>(found->second.get());
  }
  if (param == nullptr) throw std::logic_error("TVexo_v2: no raw image for parameter " + std::to_string(number));
  return *param;
}

TVXTransmissionCombinedPacket_v2* TVexo_v2::GetPacket(vexo::gen2::Packet packet) const {
  const auto index = static_cast<std::size_t>(packet);
  // An id beyond the table gives null, as does every id before CreatePackets has run.
  return index < packets_.size() ? packets_[index].get() : nullptr;
}

TVXInstrukcjaIOS* TVexo_v2::GetInformationAreaPacket() const {
  return static_cast<TVXInstrukcjaIOS*>(GetPacket(vexo::gen2::Packet::kInformationArea));
}

// The result shares ownership. A caller that keeps it longer than the model would also keep the
// parameter alive after its packets are gone, against the order the destructor relies on.
boost::shared_ptr<TVirtualVexoInternalParam> TVexo_v2::GetParamObject(int number) const {
  const auto found = by_number_.find(number);
  return found != by_number_.end() ? found->second : boost::shared_ptr<TVirtualVexoInternalParam>();
}

// Uses the same numbering as HardParam, but a number outside the range gives an empty pointer
// instead of an exception: 603 returns counters_[3], 605 returns nothing.
boost::shared_ptr<TVXPar_template4ByteParam> TVexo_v2::GetWorkTimeCounter(int hhmmssNumber) const {
  const int index = hhmmssNumber - kFirstCounterNumber;
  if (index < 0 || index >= static_cast<int>(counters_.size())) return {};
  return counters_[static_cast<std::size_t>(index)];
}
