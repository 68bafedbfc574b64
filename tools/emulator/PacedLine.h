#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "emulator/Bytes.h"
#include "emulator/EmulatorLoop.h"
#include "platform/clock/Clock.h"

namespace emulator {

// Whether a device hears the line while it is sending.
enum class LineDuplex {
  kFull,     // a wire each way: what arrives while it sends is heard all the same
  kOneWire,  // one wire for both directions: what arrives while it sends is lost
};

// An emulated device on a line of a real speed. A pseudo-terminal or an
// in-process link carries bytes at once; on a real line every byte takes ten
// bit times (start bit, eight data bits, stop bit). This puts the device
// behind such a line: what it sends leaves at `baud` in order, the bytes of
// answers that are ready back to back, and what the tool sends reaches it at
// the same pace, so an answer can only begin once its request is complete.
// On a one-wire line the device does not hear bytes that reach it while it
// is sending.
//
// Time is the process-wide clock: tests pace the line on the manual clock, the
// stand-alone emulator on the steady clock. Thread-safe: the emulator loop and
// a test that injects noise may call it together.
class PacedLine final : public IEmulatedController {
 public:
  static constexpr std::uint32_t kBitsPerByte = 10;

  // `baud` must not be 0. The device must outlive the line.
  PacedLine(IEmulatedController& device, std::uint32_t baud, LineDuplex duplex = LineDuplex::kFull);

  void OnLineBaud(std::uint32_t baud) override;
  void OnReceived(const Bytes& in, Bytes& out) override;
  void OnIdle(Bytes& out) override;
  // Bytes leave about every millisecond at 9600 baud: the loop steps as often.
  int IdleStepMs() const override { return 1; }

  // Sends bytes that answer nothing (line noise), behind what is queued.
  void Inject(const Bytes& bytes);

  // The device is sending: bytes are queued or still on the line.
  bool IsSending() const;
  // Bytes that have left the device, that reached it, and that reached it
  // while it was sending on a one-wire line (lost).
  std::uint64_t BytesSent() const;
  std::uint64_t BytesHeard() const;
  std::uint64_t BytesLost() const;
  std::uint32_t baud() const { return baud_; }

 private:
  // A run of bytes on one direction of the line, each leaving ten bit times
  // after the one before it; the run begins when the first byte is queued
  // on an idle direction.
  struct Direction {
    std::deque<std::uint8_t> queued;
    std::deque<std::uint32_t> queued_baud;  // inbound: the tool's line setting per byte
    platform::Tick run_start = 0;
    std::uint64_t run_done = 0;  // bytes of the run that have crossed the line

    // Bytes of the run complete on the line by `now`, not yet taken.
    std::size_t Due(platform::Tick now, std::uint32_t baud) const;
    bool Busy(platform::Tick now, std::uint32_t baud) const;
    void Queue(const Bytes& bytes, std::uint32_t tag, platform::Tick now, std::uint32_t baud);
  };

  // Under `mutex_`: the device hears what has arrived by `now`, its idle step
  // runs, and what has left it by `now` goes to `out`.
  void Step(platform::Tick now, Bytes& out);
  void Hear(const Bytes& bytes, std::uint32_t line_baud, platform::Tick now);

  IEmulatedController& device_;
  const std::uint32_t baud_;
  const LineDuplex duplex_;
  mutable std::mutex mutex_;
  std::uint32_t line_baud_ = 0;
  Direction to_device_;
  Direction to_tool_;
  std::uint64_t sent_ = 0;
  std::uint64_t heard_ = 0;
  std::uint64_t lost_ = 0;
};

}  // namespace emulator
