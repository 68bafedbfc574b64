// The controller firmware upload: the start, which brings the controller's
// bootloader onto the logic's own channel, and the segment state machine.
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include <stdexcept>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/VirtualVexoCommPort.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "platform/clock/Clock.h"

using vexo::gen2::Packet;

namespace {

// The first segment leaves this long after the start; the cleanup follows
// this long after the last answer.
constexpr double kSegmentDelaySeconds = 0.55;
constexpr double kCompletionDelaySeconds = 2.0;
// Pauses the controller needs: before the bootloader is addressed, and
// after the link was dropped at the end.
constexpr platform::Tick kSettleBeforeUploadMs = 500;
constexpr platform::Tick kSettleAfterUploadMs = 100;
// Extra answer time of a segment (the bootloader writes it to flash) and of
// the bootloader probe.
constexpr unsigned kSegmentAnswerExtraMs = 100;
constexpr unsigned kProbeAnswerExtraMs = 500;
// The probe: command 12 with sub-byte 1 to the controller's address.
constexpr std::uint8_t kProbeCommand = 0x0C;
constexpr std::uint8_t kProbeSubByte = 0x01;
// The port ends the probe by its own deadlines well within this; only a
// port whose worker stopped makes the start give up on it.
constexpr platform::Tick kProbeWaitBoundMs = 5000;

constexpr const char* kStepError = "Error! WysylajSegmentyFirmware";

// Bytes the port holds that no exchange has taken: what a bootloader sent
// beyond its one-byte answer. The port hands an answer of fixed length over
// at its last byte and keeps the rest for the next exchange.
std::size_t UntakenInput(const boost::shared_ptr<TAVirtualVexoCommPort>& port) {
  const auto* framework = dynamic_cast<const TVirtualVexoCommPort*>(port.get());
  return framework ? framework->GetInputSize() : 0;
}

// Takes such bytes off the line before the next segment, which would
// otherwise read them as its own answer; true while that is under way.
bool TakeUntakenInput(TAVirtualVexoCommPortSocket& channel, const boost::shared_ptr<TAVirtualVexoCommPort>& port) {
  if (channel.IsBusy()) return true;
  const std::size_t untaken = UntakenInput(port);
  if (untaken == 0) return false;
  // An exchange that only listens, for exactly those bytes.
  channel.SetRequest({});
  channel.SetAnswerPrefix({});
  channel.SetLengthInAnswer(false);
  channel.SetExpectedLength(static_cast<unsigned>(untaken));
  channel.SetExtraAnswerTime(0);
  channel.Start();
  return true;
}

}  // namespace

void TKontrolerVexo_v2::StartFirmwareUpload(double modelCode, std::vector<std::uint8_t> image) {
  // An upload still running or winding down keeps its outcome; any other
  // start is judged on its own, never on what an earlier upload left.
  const bool under_way = upload_running_ || completion_timer_.IsCounting();
  if (!under_way) {
    segment_sent_ = false;
    upload_ok_ = false;
  }
  if (!model_ || !main_queue_) return;
  // The upload is a guarded write: the connection record of this PC goes
  // into the controller and the PC identifier is checked first.
  main_queue_->OnSettingsWrite.Fire();
  if (under_way || !channel_ || DecodedValue(vexo::logic2::kParBootloaderModel) != modelCode || !writes_allowed_) {
    return;
  }
  if (!IsConnected() && !bootloader_link_) return;
  if (!bootloader_link_) model_->ReadMemoryImage();
  TVXTransmissionCombinedPacket_v2& info = *model_->GetPacket(Packet::kBootloaderInfo);
  if (IsConnected()) {
    model_->WaitWhileWorking(*main_queue_, *model_->GetPacket(Packet::kMemoryImage), true);
    model_->WaitWhileWorking(*model_->GetFastQueue(), *model_->GetPacket(Packet::kLiveFrameFast), true);
  }
  platform::SleepMs(kSettleBeforeUploadMs);

  if (image.empty() || image.size() % kFirmwareSegmentBytes != 0) return;
  firmware_image_ = std::move(image);
  segment_count_ = static_cast<std::uint32_t>(firmware_image_.size() / kFirmwareSegmentBytes);
  segment_index_ = 0;
  segment_timer_.SetInterval(kSegmentDelaySeconds);
  completion_timer_.SetInterval(kCompletionDelaySeconds);

  upload_running_ = true;
  main_queue_->Clear();
  model_->GetFastQueue()->Clear();
  main_queue_->SetChannel(channel_.get());

  if (comm_port_ != model_->GetPort() && !ProbeBootloader()) {
    EndFailedStart();
    return;
  }

  main_queue_->Clear();
  model_->GetFastQueue()->Clear();
  info.Send();
  // The packet keeps the outcome of its last exchange that ended: a wait
  // that ran out before this one ended would read an earlier success, and
  // segments would go to a controller that was never told of the update.
  const bool finished = model_->WaitWhileWorking(*main_queue_, info, true);
  if (!finished || !info.WasSuccessful()) {
    EndFailedStart();
    return;
  }
  StartSegmentTimer();
}

bool TKontrolerVexo_v2::ProbeBootloader() {
  TVXTransmissionCombinedPacket_v2& info = *model_->GetPacket(Packet::kBootloaderInfo);
  std::vector<std::uint8_t> probe = {TVexo_v2::kRequestAddress, kProbeCommand, kProbeSubByte};
  probe.push_back(TVXTransmissionCombinedPacket_v2::Checksum(probe));
  channel_->SetRequest(probe);
  channel_->SetAnswerPrefix({TVexo_v2::kRequestAddress, 0x00, 0x00});
  channel_->SetLengthInAnswer(true);
  channel_->SetExpectedLength(static_cast<unsigned>(info.GetAnswerLength()));
  channel_->SetExtraAnswerTime(kProbeAnswerExtraMs);
  channel_->Start();
  if (!model_->WaitUntil([this] { return !channel_->IsBusy(); }, kProbeWaitBoundMs)) {
    channel_->Release();
    return false;
  }
  const std::vector<std::uint8_t> answer = channel_->GetAnswer();
  if (channel_->IsFailed() || !info.CheckAnswer(answer)) return false;
  // The record must describe the controller the firmware was chosen for.
  const double before = DecodedValue(vexo::logic2::kParBootloaderModel);
  info.SetAnswer(answer);
  return DecodedValue(vexo::logic2::kParBootloaderModel) == static_cast<double>(static_cast<int>(before));
}

void TKontrolerVexo_v2::EndFailedStart() {
  upload_running_ = false;
  main_queue_->Clear();
  model_->GetFastQueue()->Clear();
  // The own channel may be deleted by the next identification: the main
  // queue goes back where the model's own packets belong.
  main_queue_->SetChannel(IsConnected() ? model_->GetChannel() : nullptr);
  main_queue_->Resume();
  model_->GetFastQueue()->Resume();
}

void TKontrolerVexo_v2::StartSegmentTimer() {
  if (!model_ || !main_queue_) return;
  // Nothing else reaches the controller while segments travel.
  main_queue_->Clear();
  model_->GetFastQueue()->Clear();
  main_queue_->PauseCompleting();
  model_->GetFastQueue()->PauseCompleting();
  upload_active_ = true;
  upload_ok_ = false;
  segment_index_ = 0;
  attempt_count_ = 0;
  upload_state_ = UploadState::kWaiting;
  segment_timer_.SetInterval(kSegmentDelaySeconds);
  segment_timer_.Restart();
  completion_timer_.SetInterval(kCompletionDelaySeconds);
  RestartTimeout();
}

void TKontrolerVexo_v2::WysylajSegmentyFirmware() {
  if (!channel_ || !upload_active_) return;
  try {
    // The link supervision stays quiet while the queues are held.
    RestartTimeout();
    // An answer taken is followed by the next send in the same step (the
    // next segment, or the same one again): a step that only moved the
    // state on would leave the line idle until the next step, a pause as
    // long as a whole segment on a fast line. The port keeps its own pause
    // after every exchange.
    for (bool again = true; again;) {
      again = false;
      switch (upload_state_) {
        case UploadState::kWaiting:
          if (!segment_timer_.IsTimeOut()) break;
          upload_state_ = UploadState::kSend;
          [[fallthrough]];
        case UploadState::kSend:
          if (TakeUntakenInput(*channel_, comm_port_)) break;
          ++attempt_count_;
          ProgramSegment();
          upload_state_ = UploadState::kAwaitingAnswer;
          break;
        case UploadState::kAwaitingAnswer: {
          if (channel_->IsBusy()) break;
          const std::vector<std::uint8_t> answer = channel_->GetAnswer();
          // An answer longer than the one byte 0x00 is no acknowledgement,
          // also when the port handed over only its first byte.
          const bool acknowledged = !channel_->IsFailed() && answer == std::vector<std::uint8_t>{kSegmentAck} &&
                                    UntakenInput(comm_port_) == 0;
          upload_state_ = acknowledged ? UploadState::kAcknowledged : UploadState::kSend;
          again = true;
          // The answer counts first: an acknowledgement of the last allowed
          // send completes the segment.
          if (!acknowledged && attempt_count_ >= kSegmentAttempts) {
            upload_state_ = UploadState::kFinishing;
            upload_ok_ = false;
            completion_timer_.Restart();
            again = false;
          }
          break;
        }
        case UploadState::kAcknowledged:
          ++segment_index_;
          attempt_count_ = 0;
          if (segment_index_ < segment_count_) {
            upload_state_ = UploadState::kSend;
            again = true;
          } else {
            upload_state_ = UploadState::kFinishing;
            upload_ok_ = true;
            completion_timer_.Restart();
          }
          break;
        case UploadState::kFinishing:
          if (completion_timer_.IsTimeOut()) FinishUpload();
          break;
      }
    }
  } catch (const std::exception&) {
    throw std::runtime_error(kStepError);
  }
}

void TKontrolerVexo_v2::ProgramSegment() {
  const auto first = firmware_image_.begin() + static_cast<std::ptrdiff_t>(segment_index_ * kFirmwareSegmentBytes);
  std::vector<std::uint8_t> frame(first, first + static_cast<std::ptrdiff_t>(kFirmwareSegmentBytes));
  frame.push_back(TVXTransmissionCombinedPacket_v2::Checksum(frame));
  channel_->SetRequest(frame);
  channel_->SetAnswerPrefix({});
  channel_->SetLengthInAnswer(false);
  channel_->SetExpectedLength(1);
  channel_->SetExtraAnswerTime(kSegmentAnswerExtraMs);
  // The step that takes the answer runs as soon as the port has it: on a
  // fast line a segment is shorter than the caller's step period.
  channel_->SetTransferEndNotice(firmware_step_wake_);
  segment_sent_ = true;
  channel_->Start();
}

void TKontrolerVexo_v2::SetFirmwareStepWake(std::function<void()> wake) {
  firmware_step_wake_ = std::move(wake);
  // A segment already on its way wakes the new caller, or nobody.
  if (channel_ && upload_active_) channel_->SetTransferEndNotice(firmware_step_wake_);
}

void TKontrolerVexo_v2::FinishUpload() {
  upload_active_ = false;
  upload_running_ = false;
  // An aborted segment may still be on its way; its end wakes nobody now.
  channel_->SetTransferEndNotice({});
  channel_->Release();
  main_queue_->Clear();
  main_queue_->Resume();
  model_->GetFastQueue()->Clear();
  model_->GetFastQueue()->Resume();
  // The controller restarts into its new firmware: the program identifies
  // it again on a new model.
  model_->Disconnect();
  platform::SleepMs(kSettleAfterUploadMs);
  AfterFirmwareUpload();
}

void TKontrolerVexo_v2::AfterFirmwareUpload() {}

void TKontrolerVexo_v2::AbortFirmwareUpload() {
  if (!upload_running_) return;
  completion_timer_.Restart();
  upload_state_ = UploadState::kFinishing;
  upload_ok_ = false;
  upload_running_ = false;
  segment_index_ = 0;
}

double TKontrolerVexo_v2::GetFirmwareUploadProgress() {
  if (segment_count_ == 0) return 0.0;
  return static_cast<double>(segment_index_) / static_cast<double>(segment_count_) * 99.0 + 1.0;
}
