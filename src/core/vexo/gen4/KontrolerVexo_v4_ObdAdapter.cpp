// The generation-4 logic's OBD adapter search and the transfer of a new
// firmware image into the adapter over the controller's 1-Wire line.
#include "core/vexo/gen4/KontrolerVexo_v4.h"

#include <stdexcept>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/obd/Organised1WireTransmission.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "platform/clock/Clock.h"

using vexo::gen4::AdapterPacket;

namespace {

constexpr double kProbeEverySeconds = 5.0;
constexpr double kSearchForSeconds = 35.0;

// The update start: the adapter restarts into its loader when it answers 3.
constexpr std::uint8_t kUpdateAccepted = 3;
// The queues settle before the update is asked for, and the adapter's
// loader after the last segment.
constexpr platform::Tick kSettleBeforeUpdateMs = 500;
constexpr platform::Tick kSettleAfterTransferMs = 100;
constexpr double kFirstFrameAfterSeconds = 0.001;

// The default transfer: a frame every 1.1 s, 0.7 s more for its answer.
constexpr std::int32_t kDefaultPacingMs = 1100;
constexpr std::int32_t kDefaultExtraAnswerMs = 700;
// The frame header is that of an adapter packet with command 17 and
// sub-command 127 carrying one segment.
constexpr std::uint8_t kTransferCommand = 17;
constexpr std::uint8_t kTransferSubCommand = 127;
constexpr int kTransferTimeoutMs = 1000;
// The adapter acknowledges a frame with an 8-byte answer: the request
// address, length 00 08, 'R', a spare byte, FF (sub-command 127 answered)
// and 80, then their sum.
constexpr std::uint8_t kAcknowledgement[] = {0x00, 0x08, 0x52, 0x00, 0xFF, 0x80};

// Failures taken on channel A may reach 8, on channel B 4, counted since the
// last acknowledged segment.
constexpr int kRetryLimitA = 8;
constexpr int kRetryLimitB = 4;

constexpr std::uint8_t kReady = 1;
constexpr std::uint8_t kAwaitingAnswer = 2;
constexpr std::uint8_t kAcknowledged = 3;
constexpr std::uint8_t kStopped = 4;

constexpr const char* kStepError = "Error! WysylajSegmentyFirmwareNa1Wire";

std::uint8_t Sum(const std::vector<std::uint8_t>& bytes) {
  unsigned sum = 0;
  for (const std::uint8_t byte : bytes) sum += byte;
  return static_cast<std::uint8_t>(sum);
}

}  // namespace

void TKontrolerVexo_v4::SendAdapterPacket(int packet) {
  if (!model4_) return;
  if (TVXAdapterOBDPacket* adapter = model4_->GetAdapterPacket(static_cast<AdapterPacket>(packet))) adapter->Send();
}

void TKontrolerVexo_v4::SendListened(TVirtualVexoTransmissionPacket& packet, void (TKontrolerVexo_v4::*handler)()) {
  // A queue that refuses the packet, or completes it in its completing
  // pause, reports inside Send: the handler must already listen.
  packet.OnDone.AddEvent(this, handler);
  packet.OnFailed.AddEvent(this, handler);
  packet.Send();
}

void TKontrolerVexo_v4::ListenToAdapterProbe() {
  TVXAdapterOBDPacket* probe = model4_->GetAdapterPacket(AdapterPacket::kProbe);
  probe->OnDone.AddEvent(this, &TKontrolerVexo_v4::OnAdapterFound);
  probe->OnFailed.AddEvent(this, &TKontrolerVexo_v4::OnAdapterNotFound);
}

void TKontrolerVexo_v4::StopListeningToAdapter() {
  if (!model4_) return;
  if (TVXAdapterOBDPacket* probe = model4_->GetAdapterPacket(AdapterPacket::kProbe)) {
    probe->OnDone.RemoveEvent(this, &TKontrolerVexo_v4::OnAdapterFound);
    probe->OnFailed.RemoveEvent(this, &TKontrolerVexo_v4::OnAdapterNotFound);
  }
  if (TVXAdapterOBDPacket* identity = model4_->GetAdapterPacket(AdapterPacket::kIdentity)) {
    identity->OnDone.RemoveEvent(this, &TKontrolerVexo_v4::OnAdapterIdentityDone);
    identity->OnFailed.RemoveEvent(this, &TKontrolerVexo_v4::OnAdapterIdentityDone);
  }
  if (TOrganised1WireTransmission* start = model4_->GetUpdateStartSequencer()) {
    start->OnSucceeded.RemoveEvent(this, &TKontrolerVexo_v4::OnAdapterUpdateReady);
    start->OnFailed.RemoveEvent(this, &TKontrolerVexo_v4::ResetFirmwareUpdate);
  }
}

void TKontrolerVexo_v4::ProcessAdapter() {
  DropRetiredPackets();
  // The update start's exchanges get a second pump per tick.
  if (queue_pump_ && main_queue_) main_queue_->Process();

  if (search_mode_) {
    if (probe_counter_.IsTimeOut()) {
      probe_counter_.Restart();
      if (DecodedValue(vexo::logic2::kParIgnitionOn) == 1.0) SendAdapterPacket(static_cast<int>(AdapterPacket::kProbe));
    }
    if (search_counter_.IsTimeOut()) {
      EndAdapterSearch();
    } else if (DecodedValue(vexo::logic2::kParIgnitionOn) == 0.0) {
      EndAdapterSearch();
    }
  }

  search_tick_ = true;
  WysylajSegmentyFirmwareNa1Wire();
}

// ---- Adapter search ---------------------------------------------------------

void TKontrolerVexo_v4::SetAdapterSearch(bool on) {
  if (!on) {
    EndAdapterSearch();
    search_mode_ = false;
    return;
  }
  if (DecodedValue(vexo::logic2::kParIgnitionOn) != 1.0) {
    // Nothing is sent; the next tick ends the search.
    EndAdapterSearch();
    search_mode_ = true;
    return;
  }
  probe_counter_.SetInterval(kProbeEverySeconds);
  probe_counter_.Restart();
  search_counter_.SetInterval(kSearchForSeconds);
  search_counter_.Restart();
  SendAdapterPacket(static_cast<int>(AdapterPacket::kOpening));
  SendAdapterPacket(static_cast<int>(AdapterPacket::kProbe));
  search_mode_ = true;
}

void TKontrolerVexo_v4::OnAdapterFound() {
  adapter_found_ = true;
  search_mode_ = false;
  identity_pending_ = true;
  // The model decodes the identity first: it listened since it was built.
  SendListened(*model4_->GetAdapterPacket(AdapterPacket::kIdentity), &TKontrolerVexo_v4::OnAdapterIdentityDone);
}

void TKontrolerVexo_v4::OnAdapterNotFound() {
  adapter_found_ = false;
}

void TKontrolerVexo_v4::OnAdapterIdentityDone() {
  identity_pending_ = false;
  search_tick_ = false;
  SendAdapterPacket(static_cast<int>(AdapterPacket::kClosing));
  TVXAdapterOBDPacket* identity = model4_->GetAdapterPacket(AdapterPacket::kIdentity);
  identity->OnDone.RemoveEvent(this, &TKontrolerVexo_v4::OnAdapterIdentityDone);
  identity->OnFailed.RemoveEvent(this, &TKontrolerVexo_v4::OnAdapterIdentityDone);
}

void TKontrolerVexo_v4::EndAdapterSearch() {
  if (!IsAdapterSearchActive()) return;
  adapter_found_ = false;
  search_mode_ = false;
  identity_pending_ = false;
  search_tick_ = true;
  RestartTimeout();
  SendAdapterPacket(static_cast<int>(AdapterPacket::kClosing));
}

bool TKontrolerVexo_v4::IsAdapterFound() {
  return adapter_found_;
}

bool TKontrolerVexo_v4::IsAdapterSearchActive() {
  return search_mode_ || identity_pending_ || !search_tick_;
}

// ---- Adapter firmware update ------------------------------------------------

void TKontrolerVexo_v4::StartAdapterFirmwareUpdate(std::vector<std::uint8_t> image) {
  // A refused start must not leave the success of an earlier update
  // readable.
  transfer_result_ = false;
  if (!model4_ || !main_queue_ || !comm_port_ || !IsConnected() || update_started_ || segment_timer_.IsCounting()) {
    return;
  }
  RestartTimeout();
  // The car runs on petrol while the adapter is busy.
  if (TAVirtualVexoScalarParam* valve = Scalar(vexo::logic2::kParGasValveOpen)) valve->SetFirstValue(0.0);
  model4_->WaitWhileWorking(*main_queue_, *model4_->GetPacket(vexo::gen2::Packet::kMemoryImage), true);
  model4_->InitializeParams();
  platform::SleepMs(kSettleBeforeUpdateMs);
  RestartTimeout();

  segments_total_ = static_cast<std::int32_t>(image.size() / kFirmwareSegmentBytes);
  segments_done_ = 0;
  // An empty image would complete at once and read as a successful update.
  if (image.empty() || image.size() % kFirmwareSegmentBytes != 0) return;

  main_queue_->Clear();
  model4_->GetFastQueue()->Clear();
  segments_.clear();
  for (std::size_t offset = 0; offset < image.size(); offset += kFirmwareSegmentBytes) {
    const auto first = image.begin() + static_cast<std::ptrdiff_t>(offset);
    segments_.emplace_back(first, first + static_cast<std::ptrdiff_t>(kFirmwareSegmentBytes));
  }
  queue_pump_ = true;
  update_started_ = true;
  transfer_running_ = false;

  // Listening first: a queue that completes at once reports inside Start.
  TOrganised1WireTransmission& start = *model4_->GetUpdateStartSequencer();
  start.OnSucceeded.AddEvent(this, &TKontrolerVexo_v4::OnAdapterUpdateReady);
  start.OnFailed.AddEvent(this, &TKontrolerVexo_v4::ResetFirmwareUpdate);
  start.Start();
}

void TKontrolerVexo_v4::OnAdapterUpdateReady() {
  RestartTimeout();
  TVXAdapterOBDPacket* request = model4_->GetAdapterPacket(AdapterPacket::kUpdateRequest);
  if (request->WasSuccessful() && request->GetAnswerData() == std::vector<std::uint8_t>{kUpdateAccepted}) {
    StartDefaultFirmwareTransfer();
  } else {
    ResetFirmwareUpdate();
  }
}

void TKontrolerVexo_v4::ResetFirmwareUpdate() {
  queue_pump_ = false;
  update_started_ = false;
  transfer_result_ = false;
  AbortFirmwareUpload();
  SendAdapterPacket(static_cast<int>(AdapterPacket::kClosing));
  RestartTimeout();
}

void TKontrolerVexo_v4::StartDefaultFirmwareTransfer() {
  queue_pump_ = false;
  TOpisSposobuTransmisji1Wire method;
  method.pacing_ms = kDefaultPacingMs;
  method.extra_answer_ms = kDefaultExtraAnswerMs;
  // The header of a segment-carrying adapter packet.
  TVXAdapterOBDPacket frame;
  frame.Command = kTransferCommand;
  frame.SubCommand = kTransferSubCommand;
  frame.SetTimeout(kTransferTimeoutMs);
  frame.SetHeaderFlag(0);
  for (std::size_t i = 0; i < kFirmwareSegmentBytes; ++i) frame.AssignConstByte(0);
  frame.AssignEnd();
  frame.BuildHeader(method.prefix);
  method.expected_answer.push_back(TVexo_v2::kRequestAddress);
  method.expected_answer.insert(method.expected_answer.end(), std::begin(kAcknowledgement), std::end(kAcknowledgement));
  method.expected_answer.push_back(Sum(method.expected_answer));
  StartFirmwareTransfer(method);
}

void TKontrolerVexo_v4::StartFirmwareTransfer(const TOpisSposobuTransmisji1Wire& method) {
  if (!model4_ || !main_queue_ || !comm_port_) return;
  // What the rest of the program queues meanwhile is done without being
  // sent: nothing else may use the line.
  main_queue_->PauseCompleting();
  model4_->GetFastQueue()->PauseCompleting();
  method_ = method;
  update_started_ = true;
  transfer_running_ = true;
  transfer_result_ = false;
  retries_ = 0;
  segments_done_ = 0;
  state_a_ = kReady;
  state_b_ = kReady;
  channel_a_.reset(comm_port_->CreateChannel());
  channel_b_.reset(comm_port_->CreateChannel());
  pacing_counter_.SetInterval(kFirstFrameAfterSeconds);
  pacing_counter_.Restart();
  RestartTimeout();
}

void TKontrolerVexo_v4::WysylajSegmentyFirmwareNa1Wire() {
  if (!comm_port_ || !transfer_running_ || !channel_a_ || !channel_b_) return;
  try {
    RestartTimeout();

    if (pacing_counter_.IsTimeOut() && !segments_.empty() && (state_a_ == kReady || state_b_ == kReady)) {
      pacing_counter_.SetInterval(method_.pacing_ms / 1000.0);
      pacing_counter_.Restart();
      const bool onA = state_a_ == kReady;
      TAVirtualVexoCommPortSocket& channel = onA ? *channel_a_ : *channel_b_;
      std::vector<std::uint8_t>& inFlight = onA ? in_flight_a_ : in_flight_b_;
      inFlight = segments_.front();
      std::vector<std::uint8_t> frame = method_.prefix;
      frame.insert(frame.end(), inFlight.begin(), inFlight.end());
      frame.insert(frame.end(), method_.suffix.begin(), method_.suffix.end());
      frame.push_back(Sum(frame));
      segments_.pop_front();
      channel.SetRequest(frame);
      channel.SetExpectedLength(static_cast<unsigned>(method_.expected_answer.size()));
      channel.SetLengthInAnswer(false);
      channel.SetExtraAnswerTime(static_cast<unsigned>(method_.extra_answer_ms));
      channel.Start();
      (onA ? state_a_ : state_b_) = kAwaitingAnswer;
      return;
    }

    if (state_a_ == kAwaitingAnswer && TakeSegmentAnswer(*channel_a_, state_a_, in_flight_a_, kRetryLimitA)) return;
    if (state_b_ == kAwaitingAnswer && TakeSegmentAnswer(*channel_b_, state_b_, in_flight_b_, kRetryLimitB)) return;

    for (std::uint8_t* state : {&state_a_, &state_b_}) {
      if (*state != kAcknowledged) continue;
      *state = kReady;
      ++segments_done_;
      retries_ = 0;
    }
    if (state_a_ == kReady && state_b_ == kReady && segments_.empty()) {
      state_a_ = kStopped;
      state_b_ = kStopped;
      transfer_result_ = true;
    }
    if (state_a_ == kStopped && state_b_ == kStopped) FinishFirmwareTransfer();
  } catch (const std::exception&) {
    throw std::runtime_error(kStepError);
  }
}

bool TKontrolerVexo_v4::TakeSegmentAnswer(TAVirtualVexoCommPortSocket& channel, std::uint8_t& state,
                                          std::vector<std::uint8_t>& inFlight, int retryLimit) {
  if (channel.IsBusy()) return false;
  const std::vector<std::uint8_t> answer = channel.GetAnswer();
  if (!channel.IsFailed() && answer == method_.expected_answer) {
    inFlight.clear();
    state = kAcknowledged;
  } else {
    // The segment goes again after those queued behind it.
    segments_.push_back(inFlight);
    ++retries_;
    state = kReady;
  }
  if (retries_ > retryLimit) {
    state_a_ = kStopped;
    state_b_ = kStopped;
    transfer_result_ = false;
  }
  return true;
}

void TKontrolerVexo_v4::FinishFirmwareTransfer() {
  platform::SleepMs(kSettleAfterTransferMs);
  if (main_queue_) {
    main_queue_->Clear();
    main_queue_->Resume();
  }
  if (model4_) {
    model4_->GetFastQueue()->Clear();
    model4_->GetFastQueue()->Resume();
  }
  RestartTimeout();
  if (update_started_) SendAdapterPacket(static_cast<int>(AdapterPacket::kClosing));
  // A stopped channel's late answer is nobody's any more.
  if (channel_a_) channel_a_->Release();
  if (channel_b_) channel_b_->Release();
  state_a_ = kStopped;
  state_b_ = kStopped;
  queue_pump_ = false;
  update_started_ = false;
  transfer_running_ = false;
  if (model4_) model4_->InitializeParams();
}

void TKontrolerVexo_v4::AbortFirmwareUpdate() {
  if (!update_started_) return;
  FinishFirmwareTransfer();
  transfer_result_ = false;
}

bool TKontrolerVexo_v4::IsFirmwareUpdateBusy() {
  return queue_pump_ || update_started_;
}

bool TKontrolerVexo_v4::IsFirmwareUpdateIdle() {
  return !IsFirmwareUpdateBusy();
}

double TKontrolerVexo_v4::GetFirmwareUpdateProgress() {
  if (segments_total_ == 0) return 1.0;
  return static_cast<double>(segments_done_) / segments_total_ * 99.0 + 1.0;
}

bool TKontrolerVexo_v4::GetFirmwareUpdateResult() {
  return transfer_result_;
}
