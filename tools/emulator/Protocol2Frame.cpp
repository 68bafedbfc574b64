#include "emulator/Protocol2Frame.h"

#include <algorithm>
#include <iterator>

namespace emulator::protocol2 {

namespace {

struct RequestLayout {
  std::uint8_t command;
  std::uint16_t payload_bytes;
};

// Every request of a generation-2 controller with the bytes between its
// command and its sum.
constexpr RequestLayout kRequestLayouts[] = {
    {0x01, 1},    // live frame, sub-byte 1
    {0x02, 5},    // end of calibration: working pressure, injection time, multiplier, gas temperature, minimum pressure
    {0x03, 2},    // synchronous switching, gas valve, injector activity (bits)
    {0x05, 1},    // abort calibration, sub-byte 0
    {0x08, 1},    // bootloader information, sub-byte 8
    {0x0A, 1},    // cylinders per ignition coil
    {0x0B, 256},  // multiplier map
    {0x0C, 1},    // memory image, sub-byte 0 or 1
    {0x0D, 5},    // LED thresholds and gas-level sensor kind
    {0x0E, 1},    // injector type
    {0x0F, 1},    // reducer temperature threshold
    {0x10, 1},    // clear errors, sub-byte 0
    {0x12, 1},    // gas pressure sensor kind
    {0x13, 1},    // reducer temperature sensor kind
    {0x17, 1},    // strong engine-speed signal (bit)
    {0x18, 1},    // gas temperature sensor kind
    {0x19, 3},    // calibration values
    {0x1A, 682},  // the whole settings block
    {0x1B, 1},    // number of cylinders
    {0x1E, 1},    // minimum gas pressure
    {0x1F, 1},    // switch-off time on a pressure error
    {0x20, 10},   // multiplier map points
    {0x21, 1},    // turbo engine (bit)
    {0x22, 2},    // delay of the switch to gas, high then low byte
    {0x23, 1},    // time between switching successive injectors
    {0x24, 1},    // injector opening and closing time
    {0x25, 0},    // start calibration
    {0x26, 0},    // factory settings
    {0x27, 1},    // manifold pressure sensor kind
    {0x28, 1},    // continuous error signal (bit)
    {0x29, 1},    // map locked (bit)
    {0x2A, 1},    // erase the petrol (1) or gas (2) map
    {0x2B, 1},    // working pressure
    {0x2D, 1},    // petrol injectors switched by plus (bit)
    {0x2E, 1},    // switch off at the first pressure error (bit)
    {0x2F, 1},    // delay before switching off successive injectors
    {0x30, 1},    // start time of the injection limitation
    {0x31, 1},    // fast gas-level reading (bit)
    {0x33, 1},    // CNG fuel (bit)
    {0x34, 0},    // command without data
    {0x35, 8},    // per-injector gas corrections
    {0x37, 1},    // lowest gas temperature
    {0x38, 1},    // injector limitation duty
    {0x39, 1},    // lambda probe kind
    {0x3A, 1},    // engine-speed detection threshold
    {0x3B, 255},  // information area (143 data bytes and 112 bytes of padding)
    {0x3C, 0},    // command without data
    {0x3D, 1},    // petrol injectors of the Renix type (bit)
    {0x3E, 338},  // correction map by engine speed
    {0x3F, 31},   // correction map by temperature and its anchor points
    {0x40, 2},    // engine speed threshold for gas, hundreds then units
    {0x41, 2},    // highest engine speed on gas, hundreds then units
    {0x42, 2},    // lowest engine speed on gas, hundreds then units
    {0x43, 1},    // injector control type
    {0x44, 1},    // gas-injector heating time
    {0x45, 1},    // gas-injector heater on (bit)
};

}  // namespace

std::uint8_t Checksum(const std::uint8_t* data, std::size_t size) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
  return sum;
}

std::uint8_t Checksum(const Bytes& bytes) {
  return Checksum(bytes.data(), bytes.size());
}

Bytes BuildAnswer(std::uint8_t address, std::uint8_t command, const Bytes& data) {
  const std::size_t total = data.size() + kAnswerOverheadBytes;
  Bytes frame;
  frame.reserve(total);
  frame.push_back(address);
  frame.push_back(static_cast<std::uint8_t>(total >> 8));
  frame.push_back(static_cast<std::uint8_t>(total));
  frame.push_back(command);
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(Checksum(frame));
  return frame;
}

Bytes BuildRequest(std::uint8_t address, std::uint8_t command, const Bytes& payload) {
  Bytes frame;
  frame.reserve(payload.size() + kRequestOverheadBytes);
  frame.push_back(address);
  frame.push_back(command);
  frame.insert(frame.end(), payload.begin(), payload.end());
  frame.push_back(Checksum(frame));
  return frame;
}

bool IsWellFormedAnswer(const Bytes& answer) {
  if (answer.size() < kAnswerOverheadBytes) return false;
  const std::size_t length = static_cast<std::size_t>(answer[1]) << 8 | answer[2];
  return length == answer.size() && Checksum(answer.data(), answer.size() - 1) == answer.back();
}

std::optional<std::size_t> RequestPayloadLength(std::uint8_t command) {
  const auto found = std::find_if(std::begin(kRequestLayouts), std::end(kRequestLayouts),
                                  [command](const RequestLayout& layout) { return layout.command == command; });
  if (found == std::end(kRequestLayouts)) return std::nullopt;
  return found->payload_bytes;
}

RequestParser::RequestParser(std::uint8_t address, PayloadLengthFunction payload_length)
    : address_(address), payload_length_(payload_length) {}

std::vector<Request> RequestParser::Feed(const Bytes& bytes, platform::Tick now) {
  if (bytes.empty()) return {};
  if (!buffer_.empty() && platform::ElapsedMs(last_byte_tick_, now) > kStaleFrameMs) {
    skipped_bytes_ += buffer_.size();
    buffer_.clear();
  }
  last_byte_tick_ = now;
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());

  std::vector<Request> requests;
  std::size_t start = 0;
  for (;;) {
    while (start < buffer_.size() && buffer_[start] != address_) {
      ++start;
      ++skipped_bytes_;
    }
    if (buffer_.size() - start < 2) break;
    const std::optional<std::size_t> payload = payload_length_(buffer_[start + 1]);
    if (!payload) {
      ++start;  // not a command of this device: the address byte was noise
      ++skipped_bytes_;
      continue;
    }
    std::size_t payload_bytes = *payload;
    if (payload_bytes == kLengthInRequest) {
      if (buffer_.size() - start < 2 + kRequestLengthFieldBytes) break;
      payload_bytes = kRequestLengthFieldBytes +
                      (static_cast<std::size_t>(buffer_[start + 2]) | static_cast<std::size_t>(buffer_[start + 3]) << 8);
    }
    const std::size_t frame_bytes = payload_bytes + kRequestOverheadBytes;
    if (buffer_.size() - start < frame_bytes) break;
    const std::uint8_t* frame = buffer_.data() + start;
    if (Checksum(frame, frame_bytes - 1) != frame[frame_bytes - 1]) {
      ++bad_checksums_;
      ++start;
      ++skipped_bytes_;
      continue;
    }
    requests.push_back(Request{frame[0], frame[1], Bytes(frame + 2, frame + frame_bytes - 1)});
    start += frame_bytes;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
  return requests;
}

void RequestParser::Reset() {
  buffer_.clear();
}

}  // namespace emulator::protocol2
