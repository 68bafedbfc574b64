#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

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
// The pace is the line's own, whatever speed the tool set its port to: a
// line paced faster than the port stands for a device that answers faster
// than the port's speed would carry it, or for an adapter that hands over
// bytes it had buffered. With a slice, the tool receives what has crossed
// the line only at every `slice_ms` of line time, in one piece, as a USB
// adapter hands its buffer over on its latency timer; without one, every
// byte is handed over once it has crossed.
//
// Time is the process-wide clock: tests pace the line on the manual clock, the
// stand-alone emulator on the steady clock. Thread-safe: the emulator loop and
// a test that injects noise may call it together.
class PacedLine final : public IEmulatedController {
 public:
  static constexpr std::uint32_t kBitsPerByte = 10;

  // `baud` must not be 0. The device must outlive the line.
  PacedLine(IEmulatedController& device, std::uint32_t baud, LineDuplex duplex = LineDuplex::kFull,
            platform::Tick slice_ms = 0);

  void OnLineBaud(std::uint32_t baud) override;
  void OnReceived(const Bytes& in, Bytes& out) override;
  void OnIdle(Bytes& out) override;
  // Bytes leave about every millisecond at 9600 baud: the loop steps as often.
  int IdleStepMs() const override { return 1; }

  // Sends bytes that answer nothing (line noise), behind what is queued.
  void Inject(const Bytes& bytes);

  // The device is sending: bytes are queued, still on the line or not yet
  // handed over.
  bool IsSending() const;
  // Bytes that have been handed over to the tool, that reached the device,
  // and that reached it while it was sending on a one-wire line (lost).
  std::uint64_t BytesSent() const;
  std::uint64_t BytesHeard() const;
  std::uint64_t BytesLost() const;
  std::uint32_t baud() const { return baud_; }
  platform::Tick slice_ms() const { return slice_ms_; }

 private:
  // One direction of the line. Bytes go out in runs, each byte ten bit times
  // after the one before it; a run begins when a byte is queued while the
  // direction carries nothing. Times are milliseconds of a clock that does not
  // wrap (see Now).
  struct Direction {
    struct Byte {
      std::uint8_t value;
      std::uint32_t tag;  // inbound: the tool's line setting
      std::uint64_t run_start;
      std::uint64_t position;  // 1 for the first byte of its run
    };
    std::deque<Byte> queued;
    std::uint64_t run_start = 0;
    std::uint64_t run_bytes = 0;

    // The byte's last bit has crossed the line by `at`.
    static bool Crossed(const Byte& byte, std::uint64_t at, std::uint32_t baud);
    // Bits are still on their way: the last byte queued has not crossed yet.
    bool Carrying(std::uint64_t now, std::uint32_t baud) const;
    void Queue(const Bytes& bytes, std::uint32_t tag, std::uint64_t now, std::uint32_t baud);
    // Takes the bytes from the front that have crossed by `at`.
    std::vector<Byte> TakeCrossed(std::uint64_t at, std::uint32_t baud);
  };

  // A millisecond count that goes on across the wrap of the 32-bit tick.
  std::uint64_t Now();
  // Under `mutex_`: the device hears what has arrived by `now`, its idle step
  // runs, and what has been handed over by `now` goes to `out`.
  void Step(std::uint64_t now, Bytes& out);
  void Hear(const Bytes& bytes, std::uint32_t line_baud, std::uint64_t now);

  IEmulatedController& device_;
  const std::uint32_t baud_;
  const LineDuplex duplex_;
  const platform::Tick slice_ms_;
  mutable std::mutex mutex_;
  std::uint32_t line_baud_ = 0;
  bool clock_started_ = false;
  platform::Tick last_tick_ = 0;
  std::uint64_t now_ms_ = 0;
  Direction to_device_;
  Direction to_tool_;
  std::uint64_t sent_ = 0;
  std::uint64_t heard_ = 0;
  std::uint64_t lost_ = 0;
};

}  // namespace emulator
