#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "emulator/Bytes.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/Fault.h"
#include "platform/clock/Clock.h"

namespace emulator {

// How a device treats the identification probe, which the tool writes three
// times in a row.
enum class ProbeAnswer {
  kEveryCopy,  // every copy is a request like any other and gets its answer
  kOnce,       // copies that follow an answered probe directly are ignored
};

// What every emulated device on the line shares: it listens at one baud rate,
// answers through the fault pipeline, and holds back late answers and the
// pieces of split answers until their time. All public operations are
// thread-safe: the emulator loop calls the device from its own thread while a
// test changes faults or memory from another.
class EmulatedDevice : public IEmulatedController {
 public:
  // An identical probe that arrives within this time of an answered one, with
  // no other request between them, is a copy of the same probe burst (the tool
  // writes its three copies 50 ms apart).
  static constexpr platform::Tick kProbeRepeatWindowMs = 500;

  explicit EmulatedDevice(std::uint32_t listen_baud, ProbeAnswer probe_answer = ProbeAnswer::kEveryCopy);

  // IEmulatedController. A baud rate other than the device's turns the bytes
  // into noise for it: they are dropped with any partial request.
  void OnLineBaud(std::uint32_t baud) final;
  void OnReceived(const Bytes& in, Bytes& out) final;
  void OnIdle(Bytes& out) final;

  // The request -> answer step for in-process use: hands `request` over as if
  // it had just arrived and returns what the device writes at once (late
  // answers and later pieces follow through OnIdle).
  Bytes Exchange(const Bytes& request);

  void SetFault(const Fault& fault);
  void ClearFault();
  Fault GetFault() const;

  void SetProbeAnswer(ProbeAnswer probe_answer);
  std::uint32_t listen_baud() const;
  // Answer bytes held back for later (late answers, pieces of split answers).
  std::size_t HeldBackBytes() const;

 protected:
  struct Answer {
    std::uint8_t command = 0;
    Bytes bytes;
    // A protocol-2 frame, so a wrong-length fault can rebuild its header.
    bool framed = true;
  };

  // Both run under `mutex_`. Consume takes bytes that arrived at the device's
  // own speed and appends its answers; ResetReceiver drops a partial request.
  virtual void Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) = 0;
  virtual void ResetReceiver() = 0;

  // Under `mutex_`: true when a silence fault swallows this request (and
  // counts it). A swallowed request must have no effect on the device.
  bool IsSilenced(std::uint8_t command);
  // Under `mutex_`, for every request the device takes: true when this is a
  // repeated copy of an answered probe that the device leaves unanswered.
  bool IsIgnoredProbeCopy(bool is_probe, platform::Tick now);

  mutable std::mutex mutex_;

 private:
  struct Piece {
    platform::Tick due;
    Bytes bytes;
    bool next_pass;  // leaves on an idle pass of its own
  };

  bool FaultHits(std::uint8_t command) const;
  // FaultHits, and the request is not one of those the fault lets pass
  // first (which it counts).
  bool FaultApplies(std::uint8_t command);
  void UseUpFault();
  void Schedule(Answer answer, platform::Tick now);
  void Release(Bytes& out, platform::Tick now, bool idle_pass);

  const std::uint32_t listen_baud_;
  std::uint32_t line_baud_ = 0;
  ProbeAnswer probe_answer_;
  bool probe_answered_ = false;
  platform::Tick probe_tick_ = 0;
  Fault fault_;
  std::deque<Piece> held_back_;
};

}  // namespace emulator
