/*
 * Turns the composed items into a checksummed request, programs a channel with it and judges the
 * bytes that come back. Start counts each transmission in attempts_, and TakeAnswer hands its
 * verdict to ConcludeAttempt, which notifies OnDone or OnFailed or queues the packet again through
 * Resend. Cancel reports the failure at once and leaves cancel_mark_ set, so the answer of the
 * abandoned transfer is swallowed rather than reported a second time.
 */
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

#include <algorithm>
#include <cstddef>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/VirtualVexoTransmissionQueue.h"

TVXTransmissionCombinedPacket_v2::TVXTransmissionCombinedPacket_v2(TVirtualVexoTransmissionQueue* queue,
                                                                   unsigned priority, bool modifiesSettings)
    : TVXTransmissionCombinedPacket(queue, priority),
      answer_(kAnswerOverheadBytes, 0),
      modifies_settings_(modifiesSettings) {}

TVXTransmissionCombinedPacket_v2::~TVXTransmissionCombinedPacket_v2() = default;

std::uint8_t TVXTransmissionCombinedPacket_v2::Checksum(const std::vector<std::uint8_t>& bytes) {
  unsigned sum = 0;
  for (const std::uint8_t byte : bytes) sum += byte;
  // The cast keeps the sum modulo 256: 0xF0 + 0x3B is 0x12B, which goes out as 0x2B.
  return static_cast<std::uint8_t>(sum);
}

void TVXTransmissionCombinedPacket_v2::Send() {
  // A mark left by an earlier Cancel whose answer never came would swallow the first answer to
  // this new send.
  cancel_mark_ = false;
  TVXTransmissionCombinedPacket::Send();
}

void TVXTransmissionCombinedPacket_v2::AssignEnd() {
  TVXTransmissionCombinedPacket::AssignEnd();
  BuildRequest();
}

void TVXTransmissionCombinedPacket_v2::BuildRequest() {
  request_.clear();
  request_.reserve(static_cast<std::size_t>(GetDataOffset()) + 1);
  BuildRequestData(request_);
  request_.push_back(Checksum(request_));
  // The answer begins with the request's address, its own total length (high
  // byte first) and the request's command.
  const int total = data_length_ + kAnswerOverheadBytes;
  // For 300 data bytes the total is 305, or 0x0131, so the length bytes are 0x01 and 0x31.
  answer_prefix_ = {
      request_.size() > 0 ? request_[0] : std::uint8_t{0},
      static_cast<std::uint8_t>(total >> 8),
      static_cast<std::uint8_t>(total),
      request_.size() > 1 ? request_[1] : std::uint8_t{0},
  };
}

void TVXTransmissionCombinedPacket_v2::Start(TAVirtualVexoCommPortSocket* channel) {
  // Retries pass through here too, so each transmission carries the parameters' values of that
  // moment.
  BuildRequest();
  if (channel != nullptr) {
    channel->SetRequest(request_);
    // Clamped before the cast, as a negative length would turn into a huge unsigned one.
    channel->SetExpectedLength(static_cast<unsigned>(std::max(GetAnswerLength(), 0)));
    channel->SetAnswerPrefix(answer_prefix_);
    channel->SetExtraAnswerTime(static_cast<unsigned>(std::max(timeout_, 0)));
    channel->SetFailurePause(fail_pause_);
    channel->SetSuccessPause(ok_pause_);
    // Only ever switched on: a channel keeps taking answer lengths from the
    // answers once a packet asked for it.
    if (length_in_answer_) channel->SetLengthInAnswer(true);
    channel->Start();
  }
  OnSent.Notify();
  ++attempts_;
}

void TVXTransmissionCombinedPacket_v2::Cancel() {
  cancel_mark_ = true;
  attempts_ = 0;
  OnFailed.Notify();
}

void TVXTransmissionCombinedPacket_v2::TakeAnswer(TAVirtualVexoCommPortSocket* channel) {
  if (cancel_mark_) {
    // Cancel has reported the failure already; the late answer is dropped.
    cancel_mark_ = false;
    return;
  }
  answer_ = channel != nullptr ? channel->GetAnswer() : std::vector<std::uint8_t>{};
  // A transfer the channel failed never counts as answered: a channel
  // started on a closed port still holds the previous transfer's answer.
  const bool ok = channel != nullptr && !channel->IsFailed() && CheckAnswer(answer_);
  ConcludeAttempt(ok);
}

// With 4 attempts allowed, bad answers 1 to 3 queue the packet again; after the fourth, 4 < 4 is
// false and OnFailed follows.
void TVXTransmissionCombinedPacket_v2::ConcludeAttempt(bool ok) {
  if (!ok && attempts_ < max_attempts_) {
    // Taken before Resend, because a refused retry may or may not report the failure itself; an
    // unchanged count means the report is still owed below.
    const unsigned reported = FailureReports();
    if (Resend()) return;  // waits in the queue for its next transmission
    if (FailureReports() != reported) {
      // A paused queue refused the retry and reported the failure itself.
      attempts_ = 0;
      return;
    }
  }
  // Reset before the notification, so a subscriber that sends the packet again from its handler
  // starts with a full set of attempts.
  attempts_ = 0;
  if (ok) {
    OnDone.Notify();
  } else {
    OnFailed.Notify();
  }
}

bool TVXTransmissionCombinedPacket_v2::Resend() {
  // The step is added to the unchanged priority_, so retries don't climb: a packet of priority 15
  // is queued at 25 each time.
  if (AddToQueue(priority_ + kRetryPriorityStep) != TVirtualVexoTransmissionQueue::kAccepted) return false;
  OnRetried.Notify();
  return true;
}

void TVXTransmissionCombinedPacket_v2::SetAnswer(const std::vector<std::uint8_t>& answer) {
  answer_ = answer;
  OnDone.Notify();
}

bool TVXTransmissionCombinedPacket_v2::CheckAnswerHeader(const std::vector<std::uint8_t>& answer) const {
  return answer.size() > 3 && answer[0] == request_.at(0) && answer[3] == request_.at(1);
}

bool TVXTransmissionCombinedPacket_v2::CheckAnswer(const std::vector<std::uint8_t>& answer) {
  if (answer.size() < static_cast<std::size_t>(kAnswerOverheadBytes)) return false;
  if (length_in_answer_) {
    const std::size_t declared = static_cast<std::size_t>(answer[1]) * 256 + answer[2];
    if (answer.size() != declared) return false;
    // Can't go negative, since the size check above guarantees at least 5 bytes; a declared 305
    // gives 300.
    data_length_ = static_cast<int>(declared) - kAnswerOverheadBytes;
  } else if (static_cast<long long>(answer.size()) != static_cast<long long>(data_length_) + kAnswerOverheadBytes) {
    return false;
  }
  if (!CheckAnswerHeader(answer)) return false;
  const std::vector<std::uint8_t> covered(answer.begin(), answer.end() - 1);
  return answer.back() == Checksum(covered);
}

std::vector<std::uint8_t> TVXTransmissionCombinedPacket_v2::GetAnswerData() const {
  // An answer of 8 bytes yields bytes 4 to 6; one of exactly 5 is all head and sum.
  if (answer_.size() <= static_cast<std::size_t>(kAnswerOverheadBytes)) return {};
  return std::vector<std::uint8_t>(answer_.begin() + kAnswerHeadBytes, answer_.end() - 1);
}

void TVXTransmissionCombinedPacket_v2::SendIfNotQueued() {
  if (queue_ != nullptr && queue_->ContainsPacket(this)) return;
  Send();
}
