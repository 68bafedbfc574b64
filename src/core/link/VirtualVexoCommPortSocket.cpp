#include "core/link/VirtualVexoCommPortSocket.h"

#include <algorithm>
#include <utility>

#include "core/link/VirtualVexoCommPort.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Buffers are reserved once so that the worker's passes do not reallocate.
constexpr std::size_t kRequestCapacity = 1000;
constexpr std::size_t kAnswerCapacity = 1000;
constexpr std::size_t kPrefixCapacity = 10;
// An expected length beyond any answer the link carries reserves no more.
constexpr unsigned kMaxAnswerReserve = 10000;

}  // namespace

TVirtualVexoCommPortSocket::TVirtualVexoCommPortSocket(TVirtualVexoCommPort* port,
                                                       std::shared_ptr<std::recursive_mutex> lock)
    : lock_(std::move(lock)), port_(port) {
  request_.reserve(kRequestCapacity);
  answer_.reserve(kAnswerCapacity);
  answerPrefix_.reserve(kPrefixCapacity);
}

TVirtualVexoCommPortSocket::~TVirtualVexoCommPortSocket() {
  Guard guard(*lock_);
  if (port_) port_->RemoveChannel(this);
}

void TVirtualVexoCommPortSocket::SetRequest(const std::vector<std::uint8_t>& request) {
  Guard guard(*lock_);
  request_ = request;
  ++requestsSet_;
}

void TVirtualVexoCommPortSocket::SetExtraAnswerTime(unsigned ms) {
  Guard guard(*lock_);
  extraAnswerTime_ = ms;
}

void TVirtualVexoCommPortSocket::SetFailurePause(unsigned ms) {
  Guard guard(*lock_);
  failurePause_ = ms;
}

void TVirtualVexoCommPortSocket::SetSuccessPause(unsigned ms) {
  Guard guard(*lock_);
  successPause_ = ms;
}

void TVirtualVexoCommPortSocket::SetExpectedLength(unsigned count) {
  Guard guard(*lock_);
  expectedLength_ = count;
  answer_.reserve(std::min(count, kMaxAnswerReserve));
}

void TVirtualVexoCommPortSocket::SetAnswerPrefix(const std::vector<std::uint8_t>& prefix) {
  Guard guard(*lock_);
  answerPrefix_ = prefix;
}

void TVirtualVexoCommPortSocket::SetLengthInAnswer(bool lengthInAnswer) {
  Guard guard(*lock_);
  lengthInAnswer_ = lengthInAnswer;
}

void TVirtualVexoCommPortSocket::Start() {
  Guard guard(*lock_);
  // IsOpen asks the device, so an unplugged adapter fails the transfer here.
  // A port that failed for good fails it without asking.
  if (!port_ || port_->IsDriverFailed() || !port_->IsOpen()) {
    // Ending a transfer that was still under way also takes the channel off
    // the waiting list: a stale entry would otherwise be fed or failed later.
    if (port_) port_->RemoveWaiting(this);
    writePending_ = false;
    busy_ = false;
    failed_ = true;
    return;
  }
  if (busy_) return;
  writePending_ = true;
  busy_ = true;
  answer_.clear();
  port_->WakeWorker();  // written in the worker's next pass, not after its sleep
  // failed_ keeps the previous transfer's outcome until this one ends.
}

void TVirtualVexoCommPortSocket::Release() {
  Guard guard(*lock_);
  if (port_) {
    // The port waits for this channel's answer; let it write again at once.
    if (busy_ && port_->currentChannel_ == this) port_->HoldSendingUntil(platform::GetTickCount());
    port_->RemoveWaiting(this);
    port_->WakeWorker();
  }
  writePending_ = false;
  busy_ = false;
}

bool TVirtualVexoCommPortSocket::IsBusy() const {
  Guard guard(*lock_);
  return busy_;
}

bool TVirtualVexoCommPortSocket::IsInTransfer() const {
  return IsBusy();
}

std::vector<std::uint8_t> TVirtualVexoCommPortSocket::GetAnswer() const {
  Guard guard(*lock_);
  return answer_;
}

bool TVirtualVexoCommPortSocket::IsFailed() const {
  Guard guard(*lock_);
  return failed_;
}

void TVirtualVexoCommPortSocket::SetTransferEndNotice(std::function<void()> notice) {
  // Under the lock the worker holds while it ends a transfer: a notice being
  // run has finished before the new one is in place.
  Guard guard(*lock_);
  endNotice_ = std::move(notice);
}

bool TVirtualVexoCommPortSocket::IsWritePending() const {
  Guard guard(*lock_);
  return writePending_;
}

unsigned TVirtualVexoCommPortSocket::GetExpectedLength() const {
  Guard guard(*lock_);
  return expectedLength_;
}

std::vector<std::uint8_t> TVirtualVexoCommPortSocket::GetAnswerPrefix() const {
  Guard guard(*lock_);
  return answerPrefix_;
}

platform::Tick TVirtualVexoCommPortSocket::GetAnswerStartDeadline() const {
  Guard guard(*lock_);
  return answerStartDeadline_;
}

platform::Tick TVirtualVexoCommPortSocket::GetAnswerEndDeadline() const {
  Guard guard(*lock_);
  return answerEndDeadline_;
}

void TVirtualVexoCommPortSocket::EndTransfer(bool failed) {
  writePending_ = false;
  busy_ = false;
  failed_ = failed;
  answerPrefix_.clear();
  if (endNotice_) endNotice_();
}
