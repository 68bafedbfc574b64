#include "core/vexo/protocol2/VXInstrukcjaIOS.h"

#include <utility>

#include "core/link/VirtualVexoTransmissionQueue.h"
#include "core/vexo/protocol2/Protocol2Model.h"

TVXInstrukcjaIOS::TVXInstrukcjaIOS(TVirtualVexoTransmissionQueue* queue)
    : TVXTransmissionCombinedPacket_v2(queue, kPriority, false) {}

TVXInstrukcjaIOS::~TVXInstrukcjaIOS() {
  DetachFromLiveFrame();
}

void TVXInstrukcjaIOS::AttachToLiveFrame(TVXTransmissionCombinedPacket_v2* liveFrame) {
  if (live_frame_ != liveFrame) DetachFromLiveFrame();
  live_frame_ = liveFrame;
  live_frame_->OnDone.AddEvent(this, &TVXInstrukcjaIOS::OnLiveFrameDone);
  live_frame_->OnFailed.AddEvent(this, &TVXInstrukcjaIOS::OnLiveFrameFailed);
}

void TVXInstrukcjaIOS::DetachFromLiveFrame() {
  if (live_frame_ == nullptr) return;
  live_frame_->OnDone.RemoveEvent(this, &TVXInstrukcjaIOS::OnLiveFrameDone);
  live_frame_->OnFailed.RemoveEvent(this, &TVXInstrukcjaIOS::OnLiveFrameFailed);
  live_frame_ = nullptr;
}

void TVXInstrukcjaIOS::Fail() {
  attempts_ = 0;
  OnFailed.Notify();
}

void TVXInstrukcjaIOS::Send() {
  if (!check_connection_first_) {
    TVXTransmissionCombinedPacket_v2::Send();
    return;
  }
  cancel_mark_ = false;
  withheld_ = false;
  const unsigned reported = FailureReports();
  if (!Resend() && FailureReports() == reported) Fail();
}

bool TVXInstrukcjaIOS::Resend() {
  TVXTransmissionCombinedPacket_v2* liveFrame = model_ != nullptr ? model_->GetLiveFramePacket() : nullptr;
  if (liveFrame == nullptr) return false;
  // Subscribed before the live frame is sent, so a live frame that its queue
  // refuses (or completes at once) still decides this read.
  AttachToLiveFrame(liveFrame);
  liveFrame->Send();
  return true;
}

void TVXInstrukcjaIOS::OnLiveFrameDone() {
  live_frame_time_ = platform::GetTickCount();
  if (model_ != nullptr) model_->CheckConnectionCode();
  if (model_ == nullptr || !model_->IsConnected()) {
    OnLiveFrameFailed();
    return;
  }
  DetachFromLiveFrame();
  const unsigned reported = FailureReports();
  if (AddToQueue(priority_ + kRetryPriorityStep) == TVirtualVexoTransmissionQueue::kAccepted) {
    OnRetried.Notify();
  } else if (FailureReports() == reported) {
    Fail();  // a full queue refuses without a report of its own
  } else {
    attempts_ = 0;
  }
}

void TVXInstrukcjaIOS::OnLiveFrameFailed() {
  // A read that has reported its failure no longer follows the live frame.
  DetachFromLiveFrame();
  Fail();
}

void TVXInstrukcjaIOS::Start(TAVirtualVexoCommPortSocket* channel) {
  const bool liveFrameFresh = platform::ElapsedMs(live_frame_time_, platform::GetTickCount()) < kLiveFrameValidMs;
  if (liveFrameFresh || !check_connection_first_) {
    withheld_ = false;
    TVXTransmissionCombinedPacket_v2::Start(channel);
    return;
  }
  // Too late after the live frame: the controller may have changed since.
  withheld_ = true;
  ++attempts_;
}

void TVXInstrukcjaIOS::TakeAnswer(TAVirtualVexoCommPortSocket* channel) {
  const bool withheld = std::exchange(withheld_, false);
  if (withheld && !cancel_mark_) {
    answer_.clear();  // nothing was sent, nothing answered
    ConcludeAttempt(false);
    return;
  }
  TVXTransmissionCombinedPacket_v2::TakeAnswer(channel);
}
