/*
 * Turns received bytes into answers and decides when, and in what damaged form, they leave.
 * OnReceived hands bytes to the derived class's Consume, passes each answer through Schedule,
 * which applies the current fault and queues pieces with a due time, and then lets Release write
 * what is due. OnIdle calls Release again for what stayed queued. The fault, the probe state and
 * the queue are shared under one mutex, which the public entry points lock and the private helpers
 * expect to be held.
 */
#include "emulator/EmulatedDevice.h"

#include <algorithm>

#include "emulator/Protocol2Frame.h"

namespace emulator {

EmulatedDevice::EmulatedDevice(std::uint32_t listen_baud, ProbeAnswer probe_answer)
    : listen_baud_(listen_baud), probe_answer_(probe_answer) {}

void EmulatedDevice::OnLineBaud(std::uint32_t baud) {
  std::lock_guard lock(mutex_);
  if (baud != line_baud_) ResetReceiver();  // a request cannot span a change of speed
  line_baud_ = baud;
}

void EmulatedDevice::OnReceived(const Bytes& in, Bytes& out) {
  std::lock_guard lock(mutex_);
  const platform::Tick now = platform::GetTickCount();
  // A line speed of 0 means unknown and is accepted. On a mismatch nothing is released either, so
  // queued pieces wait for an idle pass or a later matching delivery.
  if (line_baud_ != 0 && line_baud_ != listen_baud_) {
    ResetReceiver();
    return;
  }
  std::vector<Answer> answers;
  Consume(in, now, answers);
  for (Answer& answer : answers) Schedule(std::move(answer), now);
  Release(out, now, /*idle_pass=*/false);
}

void EmulatedDevice::OnIdle(Bytes& out) {
  std::lock_guard lock(mutex_);
  Release(out, platform::GetTickCount(), /*idle_pass=*/true);
}

// Takes the normal receive path, so the result can begin with pieces queued earlier that have come
// due.
Bytes EmulatedDevice::Exchange(const Bytes& request) {
  Bytes out;
  OnReceived(request, out);
  return out;
}

void EmulatedDevice::SetFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

void EmulatedDevice::ClearFault() {
  // The lock is left to SetFault: the mutex is not recursive, so taking it here as well would
  // deadlock.
  SetFault(Fault{});
}

Fault EmulatedDevice::GetFault() const {
  std::lock_guard lock(mutex_);
  return fault_;
}

void EmulatedDevice::SetProbeAnswer(ProbeAnswer probe_answer) {
  std::lock_guard lock(mutex_);
  probe_answer_ = probe_answer;
  probe_answered_ = false;
}

std::uint32_t EmulatedDevice::listen_baud() const {
  return listen_baud_;
}

std::size_t EmulatedDevice::HeldBackBytes() const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const Piece& piece : held_back_) count += piece.bytes.size();
  return count;
}

bool EmulatedDevice::IsSilenced(std::uint8_t command) {
  // The kind is tested first because FaultApplies counts down passes; other kinds are counted in
  // Schedule.
  if (fault_.kind != FaultKind::kSilence || !FaultApplies(command)) return false;
  UseUpFault();
  return true;
}

bool EmulatedDevice::IsIgnoredProbeCopy(bool is_probe, platform::Tick now) {
  if (!is_probe) {
    probe_answered_ = false;
    return false;
  }
  // Ignored copies do not move probe_tick_, so the window runs from the answered probe: with
  // copies at 0, 50 and 100 ms only the first is answered, and one at 500 ms is answered again.
  if (probe_answer_ == ProbeAnswer::kOnce && probe_answered_ &&
      platform::ElapsedMs(probe_tick_, now) < kProbeRepeatWindowMs) {
    return true;
  }
  probe_answered_ = true;
  probe_tick_ = now;
  return false;
}

bool EmulatedDevice::FaultHits(std::uint8_t command) const {
  if (fault_.kind == FaultKind::kNone || fault_.answers == 0) return false;
  return !fault_.command || *fault_.command == command;
}

bool EmulatedDevice::FaultApplies(std::uint8_t command) {
  if (!FaultHits(command)) return false;
  // With passes at 2, two matching requests go through unharmed and the third is hit.
  if (fault_.passes <= 0) return true;
  --fault_.passes;
  return false;
}

void EmulatedDevice::UseUpFault() {
  // A negative count is never reduced, so such a fault stays until it is replaced.
  if (fault_.answers > 0 && --fault_.answers == 0) fault_ = Fault{};
}

void EmulatedDevice::Schedule(Answer answer, platform::Tick now) {
  Bytes& bytes = answer.bytes;
  // Silence was already counted in IsSilenced; testing it first keeps FaultApplies from using up a
  // second pass.
  if (fault_.kind == FaultKind::kSilence || !FaultApplies(answer.command)) {
    held_back_.push_back(Piece{now, std::move(bytes), false});
    return;
  }
  // Copied first, since UseUpFault may reset fault_ to its defaults.
  const Fault fault = fault_;
  UseUpFault();
  switch (fault.kind) {
    case FaultKind::kNone:
    case FaultKind::kSilence:
      break;
    case FaultKind::kLateAnswer:
      held_back_.push_back(Piece{now + fault.delay_ms, std::move(bytes), false});
      return;
    case FaultKind::kWrongChecksum:
      if (!bytes.empty()) bytes.back() = static_cast<std::uint8_t>(bytes.back() + 1);
      break;
    case FaultKind::kWrongLength: {
      const bool framed = answer.framed && protocol2::IsWellFormedAnswer(bytes);
      Bytes data = framed ? Bytes(bytes.begin() + protocol2::kAnswerHeaderBytes, bytes.end() - 1) : bytes;
      const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(data.size()) + fault.length_delta;
      // A delta below minus the data size gives empty data; growth is filled with zeros.
      data.resize(static_cast<std::size_t>(std::max<std::ptrdiff_t>(size, 0)), 0x00);
      bytes = framed ? protocol2::BuildAnswer(bytes[0], bytes[3], data) : data;
      break;
    }
    case FaultKind::kLeadingGarbage:
      bytes.insert(bytes.begin(), fault.garbage.begin(), fault.garbage.end());
      break;
    case FaultKind::kSplitAnswer: {
      // At least 1, or the loop would not advance. Ten bytes in chunks of 4 become 4, 4 and 2, due
      // at now, now + gap and now + 2 × gap.
      const std::size_t chunk = std::max<std::size_t>(fault.chunk_bytes, 1);
      platform::Tick due = now;
      for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const std::size_t end = std::min(bytes.size(), at + chunk);
        held_back_.push_back(Piece{due, Bytes(bytes.begin() + at, bytes.begin() + end), at != 0});
        due += fault.chunk_gap_ms;
      }
      return;
    }
    case FaultKind::kDropMidFrame: {
      // Zero selects half, so 9 bytes leave 4.
      const std::size_t kept = fault.kept_bytes != 0 ? fault.kept_bytes : bytes.size() / 2;
      bytes.resize(std::min(kept, bytes.size()));
      break;
    }
  }
  held_back_.push_back(Piece{now, std::move(bytes), false});
}

void EmulatedDevice::Release(Bytes& out, platform::Tick now, bool idle_pass) {
  bool piece_sent = false;
  while (!held_back_.empty()) {
    Piece& piece = held_back_.front();
    // Strict queue order: a late answer at the front also holds back those behind it, so answers
    // never overtake each other.
    if (!platform::HasDeadlinePassed(now, piece.due)) break;
    if (piece.next_pass) {
      // At most one follow-up piece leaves per idle pass, even when several are due, so they are
      // not merged into one write.
      if (!idle_pass || piece_sent) break;
      piece_sent = true;
    }
    out.insert(out.end(), piece.bytes.begin(), piece.bytes.end());
    held_back_.pop_front();
  }
}

}  // namespace emulator
