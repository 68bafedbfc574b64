#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "emulator/Bytes.h"
#include "platform/clock/Clock.h"

namespace emulator {

// How an emulated device misbehaves, for tests of the tool's link handling.
enum class FaultKind {
  kNone,
  kSilence,        // the request is not taken at all: no answer, no effect on the device
  kLateAnswer,     // the answer leaves `delay_ms` after the request (on the injectable clock)
  kWrongChecksum,  // the answer's closing sum is off by one
  kWrongLength,    // the answer carries `length_delta` data bytes more (or fewer), with a matching length field and sum
  kLeadingGarbage,  // `garbage` goes out right before the answer
  kSplitAnswer,     // the answer leaves in pieces of `chunk_bytes`, the rest on later idle passes
  kDropMidFrame,    // only the first `kept_bytes` of the answer leave; the rest is lost
};

const char* FaultKindName(FaultKind kind);

// A fault and what it applies to. Apart from silence, a faulty answer still
// means the device carried the request out (a write changed its memory): the
// damage happened on the way back, as with line noise.
struct Fault {
  FaultKind kind = FaultKind::kNone;
  // Only requests with this command are hit; all when empty.
  std::optional<std::uint8_t> command;
  // How many answers the fault spoils before it clears itself; negative:
  // until it is replaced or cleared.
  int answers = -1;
  // How many requests it would hit the fault lets pass untouched first: a
  // fault that starts in the middle of a sequence of requests.
  int passes = 0;

  platform::Tick delay_ms = 1000;    // kLateAnswer
  int length_delta = 1;              // kWrongLength
  Bytes garbage = DefaultGarbage();  // kLeadingGarbage
  std::size_t chunk_bytes = 16;      // kSplitAnswer
  platform::Tick chunk_gap_ms = 0;   // kSplitAnswer: 0 = one piece per idle pass
  std::size_t kept_bytes = 0;        // kDropMidFrame: 0 = the first half

  // The line noise sent before the answer when a test names none.
  static Bytes DefaultGarbage() { return {0x55, 0x00, 0xAA}; }

  static Fault Silence() { return Make(FaultKind::kSilence); }
  static Fault Late(platform::Tick delay) {
    Fault fault = Make(FaultKind::kLateAnswer);
    fault.delay_ms = delay;
    return fault;
  }
  static Fault WrongChecksum() { return Make(FaultKind::kWrongChecksum); }
  static Fault WrongLength(int delta) {
    Fault fault = Make(FaultKind::kWrongLength);
    fault.length_delta = delta;
    return fault;
  }
  static Fault LeadingGarbage(Bytes bytes) {
    Fault fault = Make(FaultKind::kLeadingGarbage);
    fault.garbage = std::move(bytes);
    return fault;
  }
  static Fault Split(std::size_t chunk, platform::Tick gap_ms = 0) {
    Fault fault = Make(FaultKind::kSplitAnswer);
    fault.chunk_bytes = chunk;
    fault.chunk_gap_ms = gap_ms;
    return fault;
  }
  static Fault DropMidFrame(std::size_t kept = 0) {
    Fault fault = Make(FaultKind::kDropMidFrame);
    fault.kept_bytes = kept;
    return fault;
  }

  // Narrowing, chainable: Fault::WrongChecksum().ForCommand(0x1B).After(2).Times(4).
  Fault ForCommand(std::uint8_t code) const {
    Fault fault = *this;
    fault.command = code;
    return fault;
  }
  Fault Times(int count) const {
    Fault fault = *this;
    fault.answers = count;
    return fault;
  }
  Fault After(int requests) const {
    Fault fault = *this;
    fault.passes = requests;
    return fault;
  }

 private:
  static Fault Make(FaultKind kind) {
    Fault fault;
    fault.kind = kind;
    return fault;
  }
};

}  // namespace emulator
