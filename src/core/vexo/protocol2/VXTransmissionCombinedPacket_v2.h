#pragma once

#include <cstdint>
#include <vector>

#include "core/link/TransmissionCombinedPacket.h"

// Extra answer time of the controller hardware, added to every packet's
// time-out. The protocol's timing is built around 0.
inline constexpr int additionalHardwareResponseTime = 0;
static_assert(additionalHardwareResponseTime == 0, "additionalHardwareResponseTime != 0");

// The packet of controller protocol 2, which every generation keeps.
//
// Request (host to controller): the items as composed (address byte 0xF0 and
// command as the first two constant bytes, then sub-commands, parameter
// bytes and packed bits), then the 8-bit sum of all preceding bytes.
//
// Answer (controller to host) for answer data of L bytes:
//   0xF0, (L + 5) high byte, (L + 5) low byte, command, L data bytes, 8-bit
//   sum of all preceding bytes.
//
// A bad answer (short, wrong length, wrong head, wrong sum, or a failed
// transfer) is retried at the packet's priority + 10 until MaxAttempts
// transmissions have been made; then OnFailed. With MaxAttempts 0 a bad
// answer fails at once.
class TVXTransmissionCombinedPacket_v2 : public TVXTransmissionCombinedPacket {
 public:
  static constexpr int kDefaultTimeoutMs = 50;
  static constexpr unsigned kDefaultMaxAttempts = 4;
  static constexpr unsigned kDefaultFailPauseMs = 100;
  static constexpr unsigned kDefaultOkPauseMs = 20;
  // A retry is queued this much above the packet's priority.
  static constexpr unsigned kRetryPriorityStep = 10;
  // Head (address, two length bytes, command) and the closing sum.
  static constexpr int kAnswerOverheadBytes = 5;
  static constexpr int kAnswerHeadBytes = 4;

  TVXTransmissionCombinedPacket_v2(TVirtualVexoTransmissionQueue* queue, unsigned priority, bool modifiesSettings);
  ~TVXTransmissionCombinedPacket_v2() override;

  // Clears the cancel mark and queues the packet; a refusal ends in OnFailed.
  void Send() override;
  // Builds the request from the parameters' current images, programs the
  // channel and starts it; OnSent; counts the transmission.
  void Start(TAVirtualVexoCommPortSocket* channel) override;
  // Abandons the transfer in flight: OnFailed now; the answer the pump may
  // still hand over is dropped without a second report.
  void Cancel() override;
  // The channel's answer: done, failed, or queued again (OnRetried).
  void TakeAnswer(TAVirtualVexoCommPortSocket* channel) override;
  // Closes the item list and builds the request at once.
  void AssignEnd() override;

  // The request frame and the answer prefix from the items.
  virtual void BuildRequest();
  // Queues the packet again at its priority + 10; OnRetried when accepted.
  virtual bool Resend();
  // Takes the bytes as the answer and notifies OnDone; nothing is sent and
  // the bytes are not checked (recorded frames played back).
  virtual void SetAnswer(const std::vector<std::uint8_t>& answer);
  // Length (or, with the length in the answer, the answer's own length
  // field, which then sets the data length), head and sum.
  virtual bool CheckAnswer(const std::vector<std::uint8_t>& answer);
  // More than 3 bytes, the request's address in byte 0 and its command in
  // byte 3. A packet without a built request throws std::out_of_range.
  virtual bool CheckAnswerHeader(const std::vector<std::uint8_t>& answer) const;
  virtual bool GetModifiesSettings() const { return modifies_settings_; }
  virtual bool GetAuxMark() const { return aux_mark_; }
  // The request's command byte; std::out_of_range before a request is built.
  virtual std::uint8_t GetCommand() const { return request_.at(1); }
  virtual void SetDataLength(int length) { data_length_ = length; }
  virtual int GetDataLength() const { return data_length_; }
  virtual int GetAnswerLength() const { return data_length_ + kAnswerOverheadBytes; }
  // The answer without its head and sum; empty for an answer of 5 bytes or
  // fewer.
  virtual std::vector<std::uint8_t> GetAnswerData() const;
  virtual std::vector<std::uint8_t> GetAnswer() const { return answer_; }
  virtual void SetTimeout(int ms) { timeout_ = ms + additionalHardwareResponseTime; }
  virtual void SetMaxAttempts(unsigned attempts) { max_attempts_ = attempts; }
  virtual void SetModifiesSettings(bool modifies) { modifies_settings_ = modifies; }
  virtual void SetAuxMark(bool mark) { aux_mark_ = mark; }
  // The answer carries its own total length in bytes 1 and 2.
  virtual void SetLengthInAnswer(bool lengthInAnswer) { length_in_answer_ = lengthInAnswer; }
  // The 8-bit sum of the bytes: the protocol's one checksum.
  static std::uint8_t Checksum(const std::vector<std::uint8_t>& bytes);
  virtual void SetFailPause(unsigned ms) { fail_pause_ = ms; }
  virtual void SetOkPause(unsigned ms) { ok_pause_ = ms; }
  // Sends unless the packet is already queued.
  virtual void SendIfNotQueued();

  const std::vector<std::uint8_t>& GetRequest() const { return request_; }
  const std::vector<std::uint8_t>& GetAnswerPrefix() const { return answer_prefix_; }
  int GetTimeout() const { return timeout_; }
  unsigned GetMaxAttempts() const { return max_attempts_; }
  unsigned GetAttempts() const { return attempts_; }
  unsigned GetFailPause() const { return fail_pause_; }
  unsigned GetOkPause() const { return ok_pause_; }
  bool GetLengthInAnswer() const { return length_in_answer_; }

 protected:
  // The verdict on one transmission: a good answer is done; a bad one is
  // retried while transmissions remain, otherwise failed. Every failure is
  // reported once, also when the queue refusing the retry reported it.
  void ConcludeAttempt(bool ok);

  std::vector<std::uint8_t> request_;
  std::vector<std::uint8_t> answer_;
  std::vector<std::uint8_t> answer_prefix_;
  bool length_in_answer_ = false;
  bool aux_mark_ = false;
  bool modifies_settings_;
  bool cancel_mark_ = false;
  int data_length_ = 0;
  int timeout_ = kDefaultTimeoutMs + additionalHardwareResponseTime;
  unsigned max_attempts_ = kDefaultMaxAttempts;
  unsigned attempts_ = 0;
  unsigned fail_pause_ = kDefaultFailPauseMs;
  unsigned ok_pause_ = kDefaultOkPauseMs;
};
