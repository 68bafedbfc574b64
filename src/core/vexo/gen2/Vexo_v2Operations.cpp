// The generation-2 model after construction: set-up, the periodic work,
// disconnecting, the blocking requests and the demo settings.
#include <algorithm>

#include "core/foundation/SerializacjaDanych.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using vexo::gen2::Packet;

// The demo-settings header: a short string of width 30.
constexpr const char* kDemoHeader = "UstawieniaDemo_v2";
constexpr unsigned char kDemoHeaderWidth = 30;

// The live frames PollLiveFrames asks for during a firmware upload.
constexpr int kPolledLiveFrames = 3;

// The worst case of one transmission, at the link's slowest speed (9600
// baud, 1200 bytes a second, under 1 ms a byte): the port's write allowance,
// its wait for the answer to begin (plus the packet's own extra time), the
// answer, and the pause after a failed transfer.
constexpr platform::Tick kWriteAllowanceMs = 300;
constexpr platform::Tick kAnswerStartMs = 500;
constexpr platform::Tick kAnswerTailMs = 200;
constexpr platform::Tick kMsPerByteBound = 2;
constexpr platform::Tick kFailurePauseBoundMs = 500;

}  // namespace

bool TVexo_v2::Disconnect() {
  // Cleared before they are detached, so a packet in flight is cancelled and
  // its parameters fall back to what the controller holds.
  fast_queue_->Clear();
  fast_queue_->SetChannel(nullptr);
  main_queue_->Clear();
  main_queue_->SetChannel(nullptr);
  LogicCloseChannel();
  return TVirtualVexoBase::Disconnect();
}

void TVexo_v2::InitializeParams() {
  TVirtualVexoBase::InitializeParams();
  LogicProcess();
}

void TVexo_v2::Process() {
  main_queue_->Process();
  fast_queue_->Process();
  GetBucket().RefreshAll();
  GetBucket().DecodeAll();
  LogicProcess();
}

void TVexo_v2::ProcessQueues() {
  main_queue_->Process();
  fast_queue_->Process();
}

void TVexo_v2::Initialize(TInicjalizatorWersji* owner) {
  TVirtualVexoBase::Initialize(owner);
  if (!kontroler_) kontroler_.reset(CreateKontroler());
  if (!marka_) marka_.reset(CreateKontrolerMarki());
  GetBucket().SetVirtualVexoAll(this);
  LogicAttach(owner);
  if (!IsConnected()) ApplyDefaultIdentity();
}

void TVexo_v2::ApplyDefaultIdentity() {
  // Asked in this order; the first type the brand supports wins.
  struct Choice {
    int supported_type;
    int model_code;
  };
  constexpr Choice kChoices[] = {{3, 3}, {4, 5}, {6, 6}, {1, 2}};
  constexpr int kDefaultCylinderVariant = 4;
  for (const Choice& choice : kChoices) {
    if (BrandSupportsType(choice.supported_type)) {
      LogicApplyIdentity(choice.model_code, 0, 0, kDefaultCylinderVariant);
      return;
    }
  }
  LogicApplyIdentity(0, 0, 0, 0);
}

void TVexo_v2::SetLanguageFile(const std::string& fileName) {
  TVirtualVexoBase::SetLanguageFile(fileName);
  // The second choice of both temperature sensors names a sensor whose
  // description is translated.
  const std::string description = Translate("ParCustom1");
  if (auto reducer = GetParamAs<TVirtualVexoParamWithString>(161)) {
    reducer->ChangeValueLiteral("CT-04-2K " + description, 1.0);
  }
  if (auto gas = GetParamAs<TVirtualVexoParamWithString>(162)) gas->ChangeValueLiteral("CT-02-2K " + description, 1.0);
}

bool TVexo_v2::HasUsableLink() {
  return GetChannel() != nullptr && IsConnected();
}

bool TVexo_v2::ReadMemoryImage() {
  // Without a link the request would never start and the wait never end.
  if (!HasUsableLink()) return false;
  TVXTransmissionCombinedPacket_v2& request = *GetPacket(Packet::kMemoryImage);
  image_placed_ = false;
  request.Send();
  const bool finished = WaitWhileWorking(*main_queue_, request, false);
  Process();
  // A request completed without being sent (a completing pause) placed
  // nothing: that is no image read.
  return finished && request.WasSuccessful() && image_placed_;
}

bool TVexo_v2::RequestLiveFrame() {
  if (main_queue_->IsWorking() || IsFirmwareUploadRunning() || !IsConnected()) return false;
  TVXTransmissionCombinedPacket_v2& request = *GetPacket(Packet::kLiveFrameFast);
  // One live frame at a time. While the port holds its sending back (after
  // a failure, or giving up on stray input) the last request stays pending;
  // asking again on every refresh would start it on one fast channel after
  // another, and when the port writes again the stacked requests would all
  // go out together, their answers unable to arrive within their deadlines
  // on a slow line. An answer that has arrived but is not yet taken by the
  // pump is no longer in flight.
  if (fast_queue_->ContainsPacket(&request)) return false;
  for (const auto& channel : fast_channels_) {
    if (channel->IsInTransfer()) return false;
  }
  // The previous frame has arrived but the pump has not taken it yet (it
  // takes one finished transfer per pass and only then starts the next):
  // taken now, it frees its channel, and the new request goes out in this
  // tick instead of the next. Otherwise the exchange, ending a tick later,
  // would still be in flight at the next refresh, and every other refresh
  // would pass without a frame.
  if (fast_queue_->IsBusy()) {
    fast_queue_->Process();
    // The frame taken may have shown a changed connection code: the logic
    // then disconnected the model.
    if (!IsConnected()) return false;
  }
  request.Send();
  return true;
}

bool TVexo_v2::PollLiveFrames() {
  if (IsFirmwareUploadRunning() && IsConnected() && !fast_channels_.empty()) {
    TVXTransmissionCombinedPacket_v2& request = *GetPacket(Packet::kLiveFrameFast);
    // The queue keeps one entry for a packet that is already its last.
    for (int i = 0; i < kPolledLiveFrames; ++i) request.Send();
    WaitWhileWorking(*fast_queue_, request, true);
  }
  return LogicIsCycleComplete();
}

bool TVexo_v2::RestoreFactorySettings() {
  if (LogicIsUpdateMode()) return false;
  if (!HasUsableLink()) return false;
  TVXTransmissionCombinedPacket_v2& request = *GetPacket(Packet::kFactorySettings);
  request.Send();
  const bool finished = WaitWhileWorking(*main_queue_, request, false);
  return finished && request.WasSuccessful();
}

void TVexo_v2::LoadParams(TSerializacjaDanych& stream) {
  TVirtualVexoBase::LoadParams(stream);
  if (IsConnected()) LogicSendSettings();
}

void TVexo_v2::SaveDemoSettings(TSerializacjaDanych& stream) {
  const std::vector<TVirtualVexoHardParameter*> carried = GetPacket(Packet::kLiveFrameFast)->GetParams();
  stream.WriteShortString(kDemoHeader, kDemoHeaderWidth);
  SaveParamList(stream, std::vector<TVirtualVexoInternalParam*>(carried.begin(), carried.end()));
}

bool TVexo_v2::LoadDemoSettings(TSerializacjaDanych& stream) {
  if (stream.ReadShortString(kDemoHeaderWidth) != kDemoHeader) return false;
  LoadParams(stream);
  return true;
}

TVXTransmissionCombinedPacket_v2* TVexo_v2::GetLiveFramePacket() {
  return GetPacket(Packet::kLiveFrame);
}

void TVexo_v2::SetWaitStep(std::function<void()> step) {
  wait_step_ = std::move(step);
}

platform::Tick TVexo_v2::ExchangeBudgetMs(const TVXTransmissionCombinedPacket_v2& request) {
  const auto bytes = static_cast<platform::Tick>(request.GetRequest().size()) +
                     static_cast<platform::Tick>(std::max(request.GetAnswerLength(), 0));
  const platform::Tick extra = static_cast<platform::Tick>(std::max(request.GetTimeout(), 0));
  const platform::Tick transmission = kWriteAllowanceMs + kAnswerStartMs + extra + kMsPerByteBound * bytes +
                                      kAnswerTailMs +
                                      std::max<platform::Tick>(request.GetFailPause(), kFailurePauseBoundMs);
  return std::max(request.GetMaxAttempts(), 1u) * transmission;
}

bool TVexo_v2::WaitWhileWorking(TVirtualVexoTransmissionQueue& queue, const TVXTransmissionCombinedPacket_v2& request,
                                bool fastOnly) {
  // The port ends every exchange by its own deadlines, so the wait is over
  // within the exchanges queued now, each bounded like the request itself.
  // Packets queued while it waits (a default written back, a retry storm)
  // do not extend it: a link that stopped moving cannot hold the caller.
  const auto exchanges = std::max<platform::Tick>(static_cast<platform::Tick>(queue.GetPendingCount()), 1);
  const auto working = [&] { return fastOnly ? queue.IsBusy() : queue.IsWorking(); };
  return WaitUntil(
      [&] {
        if (!working()) return true;
        if (fastOnly) {
          queue.Process();
        } else {
          Process();
        }
        return !working();
      },
      exchanges * ExchangeBudgetMs(request));
}
