#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace emulator {

class PseudoTerminal;

using Bytes = std::vector<std::uint8_t>;

// What the loop drives: an emulated device that sees the bytes the tool sent
// and decides what to write back. Runs on the loop's thread once started.
class IEmulatedController {
 public:
  virtual ~IEmulatedController() = default;
  // Bytes arrived from the tool; append any answer to `out`.
  virtual void OnReceived(const Bytes& in, Bytes& out) = 0;
  // Called on every pass, also when nothing arrived: room for late answers.
  virtual void OnIdle(Bytes& /*out*/) {}
};

// Reads requests from the master side and writes the controller's answers.
// Either stepped by hand (PollOnce) or run on its own thread (Start/Stop).
class EmulatorLoop {
 public:
  EmulatorLoop(PseudoTerminal& terminal, IEmulatedController& controller);
  ~EmulatorLoop();
  EmulatorLoop(const EmulatorLoop&) = delete;
  EmulatorLoop& operator=(const EmulatorLoop&) = delete;

  // Waits up to `timeout_ms` for bytes, hands them over, writes any answer.
  // Returns true when bytes arrived.
  bool PollOnce(int timeout_ms);

  void Start();
  void Stop();
  bool IsRunning() const { return running_; }

 private:
  void Write(const Bytes& bytes);

  PseudoTerminal& terminal_;
  IEmulatedController& controller_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace emulator
