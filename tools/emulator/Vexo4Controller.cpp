/*
 * Emulates a controller that extends generation 2 with a longer image, a wider live frame and an
 * OBD adapter behind it. Handle tries the adapter relay, the clear-adaptation request and the
 * setting tables that copy payload bytes and bits into image_, then leaves the rest to
 * Vexo2Controller::Handle. The public accessors hold mutex_ while they touch the adapter or the
 * image; Handle takes no lock itself.
 */
#include "emulator/Vexo4Controller.h"

#include <algorithm>

#include "emulator/Vexo4Layout.h"

namespace emulator {

namespace {

Vexo2ControllerOptions OfGeneration(Vexo2ControllerOptions options, int generation) {
  options.generation = generation;
  return options;
}

// The adapter's answer as the controller relays it: a spare byte, the
// sub-command with bit 7 set, the adapter's data.
Bytes RelayedData(std::uint8_t sub_command, const Bytes& data) {
  // Sub-command 0x03 with data 11 22 becomes 00 83 11 22.
  Bytes relayed{0x00, static_cast<std::uint8_t>(sub_command | 0x80)};
  relayed.insert(relayed.end(), data.begin(), data.end());
  return relayed;
}

}  // namespace

Vexo4Controller::Vexo4Controller(Vexo2ControllerOptions options)
    : Vexo4Controller(options, 4, &vexo4::RequestPayloadLength) {}

Vexo4Controller::Vexo4Controller(Vexo2ControllerOptions options, int generation,
                                 protocol2::PayloadLengthFunction payload_length)
    : Vexo2Controller(OfGeneration(options, generation), payload_length) {
  // These replace what the base constructor set. image_ must come before factory_settings_, which
  // copies it from offset 339 to its end, 1007 bytes for generation 4.
  image_ = vexo2::DefaultImage(generation, options_.firmware_major, options_.firmware_minor);
  live_frame_ = vexo4::DefaultLiveFrame();
  factory_settings_.assign(image_.begin() + vexo2::kSettingsOffset, image_.end());
}

void Vexo4Controller::SetAdapterPresent(bool present) {
  std::lock_guard lock(mutex_);
  adapter_.present = present;
}

void Vexo4Controller::SetAdapterIdentity(const ObdAdapter::Identity& identity) {
  std::lock_guard lock(mutex_);
  adapter_.identity = identity;
}

void Vexo4Controller::ConfigureAdapter(const std::function<void(ObdAdapter&)>& change) {
  std::lock_guard lock(mutex_);
  // The callback runs with mutex_ held, so it should not call the controller's locking methods.
  change(adapter_);
}

ObdAdapter Vexo4Controller::GetAdapter() const {
  std::lock_guard lock(mutex_);
  return adapter_;
}

int Vexo4Controller::CountAdapterRequests(std::uint8_t sub_command, std::optional<std::uint8_t> header_flag) const {
  std::lock_guard lock(mutex_);
  return adapter_.CountRequests(sub_command, header_flag);
}

Bytes Vexo4Controller::GetSettings4() const {
  std::lock_guard lock(mutex_);
  return Bytes(image_.begin() + vexo2::kSettingsOffset, image_.end());
}

std::optional<Bytes> Vexo4Controller::Handle(const protocol2::Request& request) {
  if (request.command == vexo4::kCmdAdapter) return Relay(request.payload);
  if (request.command == vexo4::kCmdClearAdaptation) return Bytes{};
  bool known = false;
  for (const vexo2::ByteWrite& write : vexo4::SettingByteWrites()) {
    if (write.command != request.command) continue;
    // The payload must already have its command's listed length: command 72 needs 256 bytes, which
    // fill image bytes 1023 to 1278.
    std::copy_n(request.payload.begin() + write.payload_offset, write.bytes, image_.begin() + write.image_offset);
    known = true;
  }
  for (const vexo2::BitWrite& write : vexo4::SettingBitWrites()) {
    if (write.command != request.command) continue;
    std::uint8_t& target = image_[write.image_offset];
    const bool set = (request.payload[write.payload_byte] & write.payload_mask) != 0;
    // Commands 76, 77 and 80 share image byte 630, so only the masked bit may change: with 0x20
    // stored, command 76 with payload 0x01 gives 0x30.
    target = static_cast<std::uint8_t>(set ? (target | write.image_mask) : (target & ~write.image_mask));
    known = true;
  }
  if (known) return Bytes{};
  return Vexo2Controller::Handle(request);
}

std::optional<Bytes> Vexo4Controller::Relay(const Bytes& payload) {
  // Exactly 8 bytes is valid and passes the adapter empty data.
  if (payload.size() < vexo4::kAdapterHeaderPayloadBytes) return std::nullopt;
  const std::uint8_t sub = payload[vexo4::kAdapterSubCommandOffset];
  const Bytes data(payload.begin() + vexo4::kAdapterHeaderPayloadBytes, payload.end());
  const std::optional<Bytes> answer =
      adapter_.Answer(payload[vexo4::kAdapterCommandOffset], sub, payload[vexo4::kAdapterFlagOffset], data);
  if (!answer) return std::nullopt;
  return RelayedData(sub, *answer);
}

}  // namespace emulator
