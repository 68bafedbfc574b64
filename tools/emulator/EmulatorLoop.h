#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "emulator/Bytes.h"

namespace emulator {

class PseudoTerminal;

// What the loop drives: an emulated device that sees the bytes the tool sent
// and decides what to write back. Runs on the loop's thread once started, so
// an implementation that tests also reach from their own thread locks itself.
class IEmulatedController {
 public:
  virtual ~IEmulatedController() = default;
  // The baud rate of the line as the tool set it, told before every delivery
  // of bytes (0 when the transport cannot tell). A device listening at another
  // speed sees only noise.
  virtual void OnLineBaud(std::uint32_t /*baud*/) {}
  // Bytes arrived from the tool; append any answer to `out`.
  virtual void OnReceived(const Bytes& in, Bytes& out) = 0;
  // Called on every pass, also when nothing arrived: room for late answers
  // and for the rest of an answer sent in pieces.
  virtual void OnIdle(Bytes& /*out*/) {}
  // How long the loop's thread may wait for bytes between idle steps; 0: the
  // loop's own default.
  virtual int IdleStepMs() const { return 0; }
};

// Reads requests from the master side and writes the controller's answers.
// Either stepped by hand (PollOnce) or run on its own thread (Start/Stop).
class EmulatorLoop {
 public:
  EmulatorLoop(PseudoTerminal& terminal, IEmulatedController& controller);
  ~EmulatorLoop();
  EmulatorLoop(const EmulatorLoop&) = delete;
  EmulatorLoop& operator=(const EmulatorLoop&) = delete;

  // Waits up to `timeout_ms` for bytes, hands them over with the line's baud
  // rate, writes any answer; then runs the controller's idle step and writes
  // what that produced as a write of its own. Returns true when bytes arrived.
  bool PollOnce(int timeout_ms);

  void Start();
  void Stop();
  bool IsRunning() const { return running_; }

 private:
  // Queues the bytes behind any not yet written and writes as much as the
  // line takes now, without blocking: a tool that stops reading must not
  // stall the loop or keep Stop from returning.
  void Write(const Bytes& bytes);
  void Flush();

  PseudoTerminal& terminal_;
  IEmulatedController& controller_;
  std::atomic<bool> running_{false};
  std::thread thread_;
  Bytes backlog_;  // touched only by the thread that polls
};

}  // namespace emulator
