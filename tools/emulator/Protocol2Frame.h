#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "emulator/Bytes.h"
#include "platform/clock/Clock.h"

// The controller's side of the protocol-2 framing. A request is the address
// byte, the command, the command's payload and an 8-bit sum; an answer is the
// address byte, its own total length (high byte first), the command, the
// answer data and an 8-bit sum. Requests carry no length: the controller knows
// each command's payload length.
namespace emulator::protocol2 {

inline constexpr std::uint8_t kControllerAddress = 0xF0;
// The address of the second request in the identification probe; a foreign
// device on the line answers it.
inline constexpr std::uint8_t kForeignAddress = 0xAA;
// Address, two length bytes and the command.
inline constexpr std::size_t kAnswerHeaderBytes = 4;
// Header plus the closing sum.
inline constexpr std::size_t kAnswerOverheadBytes = 5;
// Address, command and the closing sum.
inline constexpr std::size_t kRequestOverheadBytes = 3;

// Sum of the bytes modulo 256.
std::uint8_t Checksum(const std::uint8_t* data, std::size_t size);
std::uint8_t Checksum(const Bytes& bytes);

// address, (data + 5) high, (data + 5) low, command, data, sum.
Bytes BuildAnswer(std::uint8_t address, std::uint8_t command, const Bytes& data);
// address, command, payload, sum.
Bytes BuildRequest(std::uint8_t address, std::uint8_t command, const Bytes& payload);

// True when `answer` is a complete, well-formed answer frame: at least the
// overhead, its length field equal to its size, and a correct sum.
bool IsWellFormedAnswer(const Bytes& answer);

// The payload length of each request a generation-2 controller understands
// (sub-bytes and parameter bytes between the command and the sum); nothing
// for a command it does not know.
std::optional<std::size_t> RequestPayloadLength(std::uint8_t command);

using PayloadLengthFunction = std::optional<std::size_t> (*)(std::uint8_t command);

// A payload length that the request carries itself: the two bytes after the
// command (low byte first) count the payload bytes that follow them.
inline constexpr std::size_t kLengthInRequest = static_cast<std::size_t>(-1);
inline constexpr std::size_t kRequestLengthFieldBytes = 2;

struct Request {
  std::uint8_t address = 0;
  std::uint8_t command = 0;
  Bytes payload;

  Bytes Frame() const { return BuildRequest(address, command, payload); }
  // Whether the payload is the one sub-command byte `sub` and nothing more.
  bool IsOnlySub(std::uint8_t sub) const { return payload.size() == 1 && payload[0] == sub; }
  // Whether the payload starts with the sub-command byte `sub`.
  bool StartsWithSub(std::uint8_t sub) const { return !payload.empty() && payload[0] == sub; }
  bool operator==(const Request&) const = default;
};

// Cuts the byte stream a device receives into the requests addressed to it.
// Bytes before the address byte are noise to this device (requests to other
// addresses, bytes at another speed); a frame with a wrong sum or an unknown
// command is dropped by skipping its address byte and searching on, so a
// real request hidden behind a false start is still found.
class RequestParser {
 public:
  // A partial frame whose last byte is older than this when more bytes arrive
  // is given up, like a controller's receive time-out: a request the tool
  // broke off must not swallow the next one.
  static constexpr platform::Tick kStaleFrameMs = 200;

  explicit RequestParser(std::uint8_t address, PayloadLengthFunction payload_length = &RequestPayloadLength);

  // Takes the bytes that arrived at `now` and returns the requests they
  // complete, in order.
  std::vector<Request> Feed(const Bytes& bytes, platform::Tick now);
  // Forgets a partial frame (the line changed speed, or the device reset).
  void Reset();

  std::size_t buffered_bytes() const { return buffer_.size(); }
  std::size_t skipped_bytes() const { return skipped_bytes_; }
  std::size_t bad_checksums() const { return bad_checksums_; }

 private:
  std::uint8_t address_;
  PayloadLengthFunction payload_length_;
  Bytes buffer_;
  platform::Tick last_byte_tick_ = 0;
  std::size_t skipped_bytes_ = 0;
  std::size_t bad_checksums_ = 0;
};

}  // namespace emulator::protocol2
