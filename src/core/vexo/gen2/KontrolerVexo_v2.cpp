/*
 * Ties the generation-2 logic to its model and supervises the link from then on. Attach works
 * through one table that maps events of requests, queues, parameters and decode passes to
 * handlers, so most behaviour here starts from an event, while Process does the work that has to
 * run once per tick. Finished exchanges restart the silence watch. A failed packet, a silent link,
 * a closed port or a differing connection code leads to a disconnect, after which
 * CheckSettingsWrite looks at a settings write that may still be open. The remaining methods keep
 * the channel, upload and settings flags and give null-tolerant access to parameters by number.
 */
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include <cmath>
#include <stdexcept>

#include "core/foundation/DialogBox.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/VirtualVexoBase.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXInstrukcjaIOS.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "platform/system/PcIdentifier.h"

using namespace vexo::logic2;
using vexo::gen2::Packet;

namespace {

// The link time-out of every new logic, in seconds; SetTimeout changes it.
int g_link_timeout_seconds = TKontrolerVexo_v2::kDefaultLinkTimeoutSeconds;

constexpr unsigned kOwnPacketPriority = 10;

// Where a subscription of Attach listens.
enum class Source {
  kRequestDone,  // the done event of a request
  kMainQueueFailed,
  kMainQueueRetried,
  kMainQueueDone,
  kFastQueueDone,
  kValueSet,        // a parameter's value-set event (a local change)
  kChange,          // a parameter's change event (a decode)
  kVersionChanged,  // the logic's own EventVersionChanged
  kDecodePass,      // the parameter table's event after every decode pass
};

// One row of the table that Attach walks. Only the request and parameter sources read `which`; the
// other rows carry 0. A null handler selects the brand capability object instead of the logic.
struct Subscription {
  Source source;
  int which;  // the request or the parameter number
  void (TKontrolerVexo_v2::*handler)();
};

// What the logic listens to, in the order it subscribes. The capability
// object's version handler follows the logic's own one on EventVersionChanged.
const Subscription kSubscriptions[] = {
    {Source::kRequestDone, static_cast<int>(Packet::kBootloaderInfo), &TKontrolerVexo_v2::MarkChannelOpen},
    {Source::kRequestDone, static_cast<int>(Packet::kLiveFrameFast), &TKontrolerVexo_v2::OnCycleStart},
    {Source::kRequestDone, static_cast<int>(Packet::kLiveFrameFast), &TKontrolerVexo_v2::CheckConnectionCode},
    {Source::kRequestDone, static_cast<int>(Packet::kLiveFrame), &TKontrolerVexo_v2::OnCycleStart},
    {Source::kRequestDone, static_cast<int>(Packet::kLiveFrame), &TKontrolerVexo_v2::CheckConnectionCode},
    {Source::kRequestDone, static_cast<int>(Packet::kAbortCalibration), &TKontrolerVexo_v2::RememberConnectionCode},
    {Source::kRequestDone, static_cast<int>(Packet::kFactorySettings), &TKontrolerVexo_v2::RememberConnectionCode},
    {Source::kRequestDone, static_cast<int>(Packet::kMemoryImage), &TKontrolerVexo_v2::RememberConnectionCode},
    {Source::kRequestDone, static_cast<int>(Packet::kMemoryImage), &TKontrolerVexo_v2::OpenChannel},
    {Source::kMainQueueFailed, 0, &TKontrolerVexo_v2::OnMainQueueFailed},
    {Source::kMainQueueRetried, 0, &TKontrolerVexo_v2::RestartTimeout},
    {Source::kMainQueueDone, 0, &TKontrolerVexo_v2::RestartTimeout},
    {Source::kFastQueueDone, 0, &TKontrolerVexo_v2::RestartTimeout},
    {Source::kValueSet, kParInjectorType, &TKontrolerVexo_v2::OnInjectorTypeChanged},
    {Source::kChange, kParBootloaderBoard, &TKontrolerVexo_v2::OnVersionChanged},
    {Source::kChange, kParBootloaderType, &TKontrolerVexo_v2::OnVersionChanged},
    {Source::kChange, kParBootloaderModel, &TKontrolerVexo_v2::OnVersionChanged},
    {Source::kChange, kParFirmwareMajor, &TKontrolerVexo_v2::OnVersionChanged},
    {Source::kChange, kParFirmwareMinor, &TKontrolerVexo_v2::OnVersionChanged},
    {Source::kVersionChanged, 0, &TKontrolerVexo_v2::UpdateTypeTexts},
    {Source::kVersionChanged, 0, nullptr},  // the capability object's OnVersionChanged
    {Source::kValueSet, kParCylinderVariant, &TKontrolerVexo_v2::UpdateCylinderTexts},
    {Source::kChange, kParCylinderVariant, &TKontrolerVexo_v2::UpdateCylinderTexts},
    {Source::kValueSet, kParWorkingPressure, &TKontrolerVexo_v2::KeepWorkingPressureAboveMinimum},
    {Source::kValueSet, kParMinimumPressure, &TKontrolerVexo_v2::KeepMinimumPressureBelowWorking},
    {Source::kValueSet, kParGasLevelSensorKind, &TKontrolerVexo_v2::OnGasLevelSensorChanged},
    {Source::kDecodePass, 0, &TKontrolerVexo_v2::SelectFirstActive},
    {Source::kDecodePass, 0, &TKontrolerVexo_v2::OnCycleEnd},
};

}  // namespace

// Constructor and destructor are defined here because channel_ is a unique_ptr to a class the
// header only forward-declares, and destroying that member needs the complete type.
TKontrolerVexo_v2::TKontrolerVexo_v2() = default;

// The logical channel goes before the port reference that keeps its port
// alive (member order); the model's events are not unsubscribed, as the
// model is being destroyed with the logic.
TKontrolerVexo_v2::~TKontrolerVexo_v2() = default;

// Needs a non-null model, which is dereferenced at once, and one whose packets and parameters
// already exist, because the subscriptions take the addresses of events inside those objects. The
// owner is only stored here.
void TKontrolerVexo_v2::Attach(TVexo_v2* model, TInicjalizatorWersji* owner) {
  model_ = model;
  owner_ = owner;
  TVirtualVexoBase& base = *model_;

  // Read from the file-wide value, not from the constant, so a time-out that SetTimeout gave to an
  // earlier logic carries over to this one.
  link_timeout_.SetInterval(g_link_timeout_seconds);
  link_timeout_.Start();

  own_packet_.reset(new TVXTransmissionCombinedPacket_v2(base.GetQueue(), kOwnPacketPriority, true));

  // A source the model lacks leaves `event` null and its row is skipped, so a missing parameter
  // does not stop the rows after it.
  for (const Subscription& s : kSubscriptions) {
    TVirtualVexoEvent* event = nullptr;
    switch (s.source) {
      case Source::kRequestDone:
        event = &model_->GetPacket(static_cast<Packet>(s.which))->OnDone;
        break;
      case Source::kMainQueueFailed:
        event = base.GetQueue() ? &base.GetQueue()->OnFailed : nullptr;
        break;
      case Source::kMainQueueRetried:
        event = base.GetQueue() ? &base.GetQueue()->OnRetried : nullptr;
        break;
      case Source::kMainQueueDone:
        event = base.GetQueue() ? &base.GetQueue()->OnDone : nullptr;
        break;
      case Source::kFastQueueDone:
        event = &model_->GetFastQueue()->OnDone;
        break;
      case Source::kValueSet:
      case Source::kChange:
        // A registered object of another class also gives null here, and its row is dropped like
        // that of an absent parameter.
        if (auto* param = dynamic_cast<TAVirtualVexoParamHandler*>(FindParam(s.which))) {
          event = s.source == Source::kValueSet ? &param->ValueSetEvent : &param->ChangeEvent;
        }
        break;
      case Source::kVersionChanged:
        event = &EventVersionChanged;
        break;
      case Source::kDecodePass:
        event = &base.GetBucket().OnDecoded;
        break;
    }
    if (!event) continue;
    if (s.handler) {
      event->AddEvent(this, s.handler);
    } else if (TKontrolerMarkiVexo_v2* brand = model_->GetKontrolerMarki()) {
      event->AddEvent(brand, &TKontrolerMarkiVexo_v2::OnVersionChanged);
    }
  }

  // Casting a null pointer gives null, so a model without a main queue throws here just like one
  // with a queue of another type.
  main_queue_ = dynamic_cast<TVirtualVexoTransmissionQueue_v2*>(base.GetQueue());
  if (!main_queue_) throw std::runtime_error("error! TKontrolerVexo_v2");

  // The order of these three matters: listeners of EventBeforeWrite get their turn, for instance
  // to grant writes, then the PC is checked, and the connection record comes last.
  main_queue_->OnSettingsWrite.AddEvent(&EventBeforeWrite, &TVirtualVexoEvent::Fire);
  main_queue_->OnSettingsWrite.AddEvent(this, &TKontrolerVexo_v2::CheckPcId);
  main_queue_->OnSettingsWrite.AddEvent(this, &TKontrolerVexo_v2::WriteConnectionRecord);

  // A local change of these makes the next packet, whatever it is, go
  // through the write guard.
  model_->GetWorkTimeCounter(kParWorkTimeGas)
      ->ValueSetEvent.AddEvent(main_queue_, &TVirtualVexoTransmissionQueue_v2::RaiseWriteEventOnce);
  model_->GetWorkTimeCounter(kParServiceTime)
      ->ValueSetEvent.AddEvent(main_queue_, &TVirtualVexoTransmissionQueue_v2::RaiseWriteEventOnce);
  // The reminder may be absent and is tested. The two counters above are dereferenced directly, so
  // every attached model must supply them.
  if (auto* reminder = dynamic_cast<TAVirtualVexoParamHandler*>(FindParam(kParServiceReminderOn))) {
    reminder->ValueSetEvent.AddEvent(main_queue_, &TVirtualVexoTransmissionQueue_v2::RaiseWriteEventOnce);
  }

  PrepareMapCollection();
}

bool TKontrolerVexo_v2::IsAttached() {
  return model_ != nullptr;
}

// Does nothing until Attach has set the model. The link checks come first, so that
// CheckSettingsWrite sees in the same tick that the model was disconnected.
void TKontrolerVexo_v2::Process() {
  if (!model_) return;
  TVirtualVexoBase& base = *model_;
  ++tick_count_;
  // Silence needs both the elapsed interval and enough ticks. After one tick that blocked for 10 s
  // the interval is over, but a count of 5 still prevents a time-out; the 41st tick after a
  // restart is the first that can pass. A working queue postpones the verdict.
  if (base.IsConnected() && link_timeout_.IsTimeOut() && tick_count_ > kSilentTicksBeforeTimeout &&
      !(base.GetQueue() && base.GetQueue()->IsWorking())) {
    OnConnectionTimeout();
  }
  // A port that closed under a connected model.
  if (!base.IsPortStateConsistent()) {
    // Here the disconnect precedes the event, whereas OnConnectionTimeout and CheckConnectionCode
    // fire first, so a listener cannot rely on the model's connected state.
    base.Disconnect();
    EventConnectionLost.Fire();
  }
  CheckSettingsWrite();
  UpdateWorkTime();
  WysylajSegmentyFirmware();
  CollectMapPoints();
  // A raised taken flag is only acted on here. The updated flag keeps its value until this point,
  // and clearing it after CollectMapPoints also covers anything that call marked in this tick.
  if (petrol_map_taken_) {
    petrol_map_taken_ = false;
    petrol_map_updated_ = false;
  }
  if (gas_map_taken_) {
    gas_map_taken_ = false;
    gas_map_updated_ = false;
  }
}

// ---- Link supervision ----------------------------------------------------

void TKontrolerVexo_v2::RestartTimeout() {
  // Both measures restart together because Process requires both to run out since the last
  // exchange. Retries lead here too, so a queue that is still retrying does not count as silent.
  link_timeout_.Restart();
  tick_count_ = 0;
}

// Treats a failed packet as a lost link at once, without waiting for the silence watch. The null
// test matters because Attach subscribes this handler before it sets main_queue_.
void TKontrolerVexo_v2::OnMainQueueFailed() {
  if (!main_queue_) return;
  if (main_queue_->GetCurrentPacket() != own_packet_.get()) OnConnectionTimeout();
}

// Fires only while still connected, so a repeated call after the disconnect raises no second
// event. CheckSettingsWrite must follow Disconnect, since an open write counts as cut off only
// once the model is disconnected.
void TKontrolerVexo_v2::OnConnectionTimeout() {
  if (IsConnected()) EventConnectionLost.Fire();
  Disconnect();
  CheckSettingsWrite();
}

void TKontrolerVexo_v2::SetTimeout(int seconds) {
  g_link_timeout_seconds = seconds;
  link_timeout_.SetInterval(seconds);
  link_timeout_.Start();
}

void TKontrolerVexo_v2::RememberConnectionCode() {
  // Decoded on the spot, because the request's done event may arrive before the tick's decode pass
  // has refreshed the parameter.
  DecodeNow(kParStartConnectionCode);
  TAVirtualVexoScalarParam* code = Scalar(kParStartConnectionCode);
  if (code && IsConnected() && code->IsChanged()) {
    // The step through int makes the narrowing wrap: 300.0 becomes 300 and is kept as 44.
    // CheckConnectionCode narrows in the same way, so equal codes still compare equal.
    kept_connection_code_ = static_cast<std::uint8_t>(static_cast<int>(code->GetFirstValue()));
    connection_code_armed_ = true;
  }
}

// Runs after each live frame and compares nothing until RememberConnectionCode has armed it, nor
// in update mode. With 44 kept, a reported 45 ends the connection. The armed flag stays set, but
// the IsConnected test stops further calls after the disconnect.
void TKontrolerVexo_v2::CheckConnectionCode() {
  if (!connection_code_armed_ || !IsConnected() || IsUpdateMode()) return;
  DecodeNow(kParConnectionCode);
  TAVirtualVexoScalarParam* code = Scalar(kParConnectionCode);
  if (!code) return;
  if (static_cast<std::uint8_t>(static_cast<int>(code->GetFirstValue())) != kept_connection_code_) {
    EventConnectionLost.Fire();
    Disconnect();
    CheckSettingsWrite();
  }
}

// ---- Sample cycle ---------------------------------------------------------

void TKontrolerVexo_v2::OnCycleStart() {
  cycle_started_ = true;
}

// Subscribed after SelectFirstActive on the same decode event, so parameter 1010 is already chosen
// when listeners hear of the complete cycle. A decode pass with no live frame before it is
// ignored.
void TKontrolerVexo_v2::OnCycleEnd() {
  if (!cycle_started_) return;
  cycle_complete_ = true;
  EventCycleComplete.Fire();
}

bool TKontrolerVexo_v2::IsCycleComplete() {
  return cycle_started_ && cycle_complete_;
}

void TKontrolerVexo_v2::ClearCycleComplete() {
  // A half-finished cycle is left alone: if a live frame has arrived but no decode pass has
  // followed, clearing now would lose that frame's cycle.
  if (!IsCycleComplete()) return;
  cycle_started_ = false;
  cycle_complete_ = false;
}

// ---- Own channel -----------------------------------------------------------

void TKontrolerVexo_v2::OpenChannel() {
  // Raised even when the model has no port, so an open flag does not prove that channel_ exists.
  // SetCommPort, in contrast, ties the flag to the port it was given.
  own_channel_open_ = true;
  bootloader_link_ = false;
  // The old channel leaves its port before the port reference may change.
  channel_.reset();
  comm_port_ = GetCommPort();
  if (comm_port_) channel_.reset(comm_port_->CreateChannel());
}

void TKontrolerVexo_v2::SetCommPort(boost::shared_ptr<TAVirtualVexoCommPort> port) {
  // A dropped channel is deleted, which takes it off its port; a channel
  // that is only forgotten would stay registered with the port.
  channel_.reset();
  comm_port_ = port;
  if (comm_port_) channel_.reset(comm_port_->CreateChannel());
  own_channel_open_ = comm_port_ != nullptr;
}

void TKontrolerVexo_v2::MarkChannelOpen() {
  own_channel_open_ = true;
}

void TKontrolerVexo_v2::CloseChannel() {
  own_channel_open_ = false;
}

bool TKontrolerVexo_v2::IsChannelOpen() {
  return own_channel_open_;
}

boost::shared_ptr<TAVirtualVexoCommPort> TKontrolerVexo_v2::GetCommPort() {
  // Returns the model's port, not comm_port_, so after SetCommPort with another port the two
  // differ.
  return model_ ? model_->GetPort() : boost::shared_ptr<TAVirtualVexoCommPort>();
}

void TKontrolerVexo_v2::SetBootloaderLink(bool bootloaderLink) {
  bootloader_link_ = bootloaderLink;
}

bool TKontrolerVexo_v2::IsBootloaderLink() {
  return bootloader_link_;
}

// ---- Firmware-upload state ---------------------------------------------------

bool TKontrolerVexo_v2::IsFirmwareUploadFinished() {
  // Means only that no upload is running, so it is also true before the first one.
  // IsFirmwareUploadOk tells success.
  return !upload_running_;
}

bool TKontrolerVexo_v2::IsFirmwareUploadRunning() {
  return upload_running_;
}

bool TKontrolerVexo_v2::IsFirmwareUploadOk() {
  return upload_ok_;
}

void TKontrolerVexo_v2::SetUpdateMode() {
  update_mode_ = true;
  own_channel_open_ = true;
}

bool TKontrolerVexo_v2::IsUpdateMode() {
  return update_mode_;
}

// ---- Settings block ------------------------------------------------------------

bool TKontrolerVexo_v2::IsSettingsSendPending() {
  return settings_send_pending_;
}

void TKontrolerVexo_v2::SendSettings() {
  if (!model_ || !IsConnected()) return;
  TVXTransmissionCombinedPacket_v2& packet = *model_->GetPacket(vexo::gen2::Packet::kSettingsBlock);
  // Subscribed before sending: a queue that completes the packet at once
  // must not leave the acknowledgement unheard.
  if (settings_send_pending_) packet.OnDone.AddEvent(this, &TKontrolerVexo_v2::OnSettingsSent);
  packet.Send();
}

void TKontrolerVexo_v2::OnSettingsSent() {
  // Reached again after the flag has fallen, it does nothing, so EventSettingsWritten fires once
  // for each pending load.
  if (!settings_send_pending_) return;
  if (model_)
    model_->GetPacket(vexo::gen2::Packet::kSettingsBlock)->OnDone.RemoveEvent(this, &TKontrolerVexo_v2::OnSettingsSent);
  // Cleared before the event, so a listener that calls SendSettings makes a plain send without a
  // new subscription.
  settings_send_pending_ = false;
  EventSettingsWritten.Fire();
}

void TKontrolerVexo_v2::ClearSendPendingAll() {
  if (!model_) return;
  for (TVirtualVexoInternalParam* param : model_->GetBucket().GetAllParams()) {
    if (auto* hard = dynamic_cast<TVirtualVexoHardParameter*>(param)) hard->ClearSendPending();
  }
}

// ---- Helpers -------------------------------------------------------------------

TVirtualVexoInternalParam* TKontrolerVexo_v2::FindParam(int number) {
  // A negative number would turn into a huge unsigned one in the cast below, -1 into 4294967295
  // with 32-bit unsigned.
  if (!model_ || number < 0) return nullptr;
  return model_->GetBucket().GetRegistered(static_cast<unsigned>(number));
}

TAVirtualVexoScalarParam* TKontrolerVexo_v2::Scalar(int number) {
  TVirtualVexoInternalParam* param = FindParam(number);
  if (param == nullptr) return nullptr;
  // A new entry starts as two null pointers, so the first request always makes the cast. A failed
  // cast is remembered too: the stored object then matches, and null is returned without casting
  // again.
  auto& [castFor, scalar] = scalars_[number];
  if (castFor != param) {
    castFor = param;
    scalar = dynamic_cast<TAVirtualVexoScalarParam*>(param);
  }
  return scalar;
}

void TKontrolerVexo_v2::DecodeNow(int number) {
  if (TVirtualVexoInternalParam* param = FindParam(number)) param->DecodeRaw();
}

double TKontrolerVexo_v2::DecodedValue(int number) {
  DecodeNow(number);
  TAVirtualVexoScalarParam* param = Scalar(number);
  // A result of 0 can be a real value or an absent parameter; a caller that must tell them apart
  // uses Scalar.
  return param ? param->GetFirstValue() : 0.0;
}

bool TKontrolerVexo_v2::IsConnected() {
  return model_ && model_->IsConnected();
}

void TKontrolerVexo_v2::Disconnect() {
  if (model_) model_->Disconnect();
}

void TKontrolerVexo_v2::SetAvailable(int number, bool available) {
  TVirtualVexoInternalParam* param = FindParam(number);
  if (!param) return;
  // No test of model_ is needed, because FindParam returns a parameter only when there is a model.
  TVirtVexoParamBucket& bucket = model_->GetBucket();
  if (available) {
    bucket.EnableParam(param);
  } else {
    bucket.DisableParam(param);
  }
}

void TKontrolerVexo_v2::ReportConversionError(const std::string& message, bool& reported) {
  if (reported) return;
  // Set before the dialog is shown, so a call that arrives while it is open does not open a second
  // one. Without a dialog object the message is dropped but still counts as reported.
  reported = true;
  if (DialogBox) DialogBox->Show(TDialogBox::kError, message, vexo::message_box::kOk);
}

std::uint32_t TKontrolerVexo_v2::GetPcId() {
  return platform::GetPcIdentifier();
}
