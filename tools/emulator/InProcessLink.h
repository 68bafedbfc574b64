#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "emulator/Bytes.h"
#include "emulator/EmulatorLoop.h"

namespace emulator {

// The line between the tool and an emulated device, in-process: no
// pseudo-terminal, no thread. A test double of a port device forwards its
// writes, reads and baud changes here, so tests run fast and in step.
//
// Write hands the bytes to the device at once (at the last baud rate set).
// Available and Read run one idle step of the device when nothing is
// waiting: that is when late answers and the further pieces of a split answer
// appear, one piece per read, as from a real line.
// Thread-safe: a port's worker thread and the test may use it together.
class InProcessLink {
 public:
  explicit InProcessLink(IEmulatedController& device);

  void SetBaud(std::uint32_t baud);
  std::uint32_t baud() const;

  void Write(const std::uint8_t* data, std::size_t size);
  void Write(const Bytes& bytes) { Write(bytes.data(), bytes.size()); }

  // Answer bytes waiting to be read.
  std::size_t Available();
  // Moves up to `capacity` waiting bytes to `data`; returns how many.
  std::size_t Read(std::uint8_t* data, std::size_t capacity);
  Bytes ReadAll();
  // Drops what is waiting, as a port's purge does.
  void Purge();

  // Everything the tool wrote so far, for tests that check the requests.
  Bytes Written() const;

 private:
  // One idle step of the device, unless answer bytes are still waiting.
  void PumpLocked();

  IEmulatedController& device_;
  mutable std::mutex mutex_;
  std::uint32_t baud_ = 0;
  Bytes to_tool_;
  Bytes written_;
};

}  // namespace emulator
