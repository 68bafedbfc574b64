#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"
#include "platform/clock/Clock.h"

class TVirtualVexoCommPort;

// A logical channel of a TVirtualVexoCommPort: one request/answer exchange at
// a time. Created by the port's CreateChannel and owned by the caller; every
// operation takes the port's lock, which the worker thread holds while it
// moves the channel along.
//
// States: idle (not busy), pending (busy, write pending), awaiting an answer
// (busy, on the port's waiting list, answer empty) and receiving (busy,
// waiting, answer not empty). The answer prefix, the length flag and the
// pauses are emptied or kept per transfer as the port says; the prefix is
// emptied whenever a transfer ends, so callers set it before every Start.
class TVirtualVexoCommPortSocket final : public TAVirtualVexoCommPortSocket {
 public:
  static constexpr unsigned kDefaultFailurePauseMs = 50;
  static constexpr unsigned kDefaultSuccessPauseMs = 20;

  ~TVirtualVexoCommPortSocket() override;

  void SetRequest(const std::vector<std::uint8_t>& request) override;
  void SetExtraAnswerTime(unsigned ms) override;
  void SetFailurePause(unsigned ms) override;
  void SetSuccessPause(unsigned ms) override;
  void SetExpectedLength(unsigned count) override;
  void SetAnswerPrefix(const std::vector<std::uint8_t>& prefix) override;
  void SetLengthInAnswer(bool lengthInAnswer) override;
  void Start() override;
  void Release() override;
  bool IsBusy() const override;
  bool IsInTransfer() const override;
  std::vector<std::uint8_t> GetAnswer() const override;
  bool IsFailed() const override;
  void SetTransferEndNotice(std::function<void()> notice) override;

  // What the worker's timing works with, read under the lock.
  bool IsWritePending() const;
  unsigned GetExpectedLength() const;
  std::vector<std::uint8_t> GetAnswerPrefix() const;
  // D1: the answer must have begun by this tick.
  platform::Tick GetAnswerStartDeadline() const;
  // D2: the answer must be complete by this tick.
  platform::Tick GetAnswerEndDeadline() const;

 private:
  friend class TVirtualVexoCommPort;

  TVirtualVexoCommPortSocket(TVirtualVexoCommPort* port, std::shared_ptr<std::recursive_mutex> lock);
  // The transfer is over: not busy, nothing pending, the prefix emptied.
  void EndTransfer(bool failed);

  std::shared_ptr<std::recursive_mutex> lock_;
  std::vector<std::uint8_t> request_;
  // How many requests were set so far: a send phase that waited tells by it
  // whether the request it was writing is still the channel's.
  std::uint64_t requestsSet_ = 0;
  std::vector<std::uint8_t> answer_;
  std::vector<std::uint8_t> answerPrefix_;
  bool lengthInAnswer_ = false;
  // Answer bytes that complete the transfer; 0 = no answer.
  unsigned expectedLength_ = 0;
  unsigned extraAnswerTime_ = 0;
  bool busy_ = false;
  // A channel that never ran reads as failed.
  bool failed_ = true;
  bool writePending_ = false;
  platform::Tick answerStartDeadline_ = 0;
  platform::Tick answerEndDeadline_ = 0;
  // When the request was written (the answer cannot begin before it has
  // crossed the line).
  platform::Tick writtenAt_ = 0;
  unsigned failurePause_ = kDefaultFailurePauseMs;
  unsigned successPause_ = kDefaultSuccessPauseMs;
  std::function<void()> endNotice_;
  // Null once the port is gone; the channel then fails every Start.
  TVirtualVexoCommPort* port_;
};
