/*
 * Answers the requests of generation 8 and passes the rest down to the generation-7 controller.
 * Handle first picks out requests that need their own answer, then applies plain settings through
 * the write tables of vexo8. Settings live in image_ and status bits in live_frame_, both shared
 * with the base classes, while the open-loop map and the characteristic masks are members of their
 * own. The public setters and getters take mutex_; Handle, ApplyGen8Writes and MapStatusByte use
 * the same state without taking it themselves.
 */
#include "emulator/Vexo8Controller.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "emulator/Vexo7Layout.h"
#include "emulator/Vexo8Layout.h"

namespace emulator {

namespace {

using protocol2::Request;

}  // namespace

// The firmware version picks the length function once, at construction, since command 123 differs
// in length between firmwares.
Vexo8Controller::Vexo8Controller(Vexo2ControllerOptions options)
    : Vexo8Controller(options, 8, vexo8::RequestPayloadLengthFor(options.firmware_major, options.firmware_minor)) {}

Vexo8Controller::Vexo8Controller(Vexo2ControllerOptions options, int generation,
                                 protocol2::PayloadLengthFunction payload_length)
    : Vexo7Controller(options, generation, payload_length),
      open_loop_map_(vexo8::DefaultOpenLoopMap()),
      characteristics_(vexo8::DefaultCharacteristics()) {
  // The base constructors have built image_ by now, so the copy covers the settings through to the
  // last image byte.
  factory_settings_.assign(image_.begin() + vexo2::kSettingsOffset, image_.end());
  live_frame_[vexo8::kLiveStateOffset] |= vexo8::kLiveMemoriesInSyncMask;
  // This bit means "no error", so a frame starting with it clear would report a failed pressure
  // sensor.
  live_frame_[vexo8::kLiveErrorsOffset] |= vexo8::kLivePressureSensorOkMask;
}

void Vexo8Controller::SetOpenLoopMap(const Bytes& map) {
  if (map.size() != vexo8::kOpenLoopMapBytes) {
    throw std::invalid_argument("the open-loop correction map has 96 bytes, not " + std::to_string(map.size()));
  }
  std::lock_guard lock(mutex_);
  open_loop_map_ = map;
}

Bytes Vexo8Controller::GetOpenLoopMap() const {
  std::lock_guard lock(mutex_);
  return open_loop_map_;
}

void Vexo8Controller::SetInjectorCharacteristics(const Bytes& masks) {
  if (masks.size() != vexo8::kCharacteristicBytes) {
    throw std::invalid_argument("the characteristic masks are 5 bytes, not " + std::to_string(masks.size()));
  }
  std::lock_guard lock(mutex_);
  characteristics_ = masks;
}

// The flag shares its byte with the four options, so only its own bit may change. No entry in the
// bit-write table touches it, and F0 7A 00 reports it because 0x08 lies within kOptionFlagsMask.
void Vexo8Controller::SetPetrolMapInvalid(bool invalid) {
  std::lock_guard lock(mutex_);
  std::uint8_t& flags = image_[vexo8::kOptionFlagsOffset];
  flags = static_cast<std::uint8_t>(invalid ? (flags | vexo8::kOptionPetrolMapInvalid)
                                            : (flags & ~vexo8::kOptionPetrolMapInvalid));
}

void Vexo8Controller::SetLiveStates(bool open_loop, bool waiting_for_warm_up, bool pressure_sensor_error) {
  std::lock_guard lock(mutex_);
  auto put = [this](std::size_t offset, std::uint8_t mask, bool set) {
    std::uint8_t& byte = live_frame_[offset];
    byte = static_cast<std::uint8_t>(set ? (byte | mask) : (byte & ~mask));
  };
  put(vexo8::kLiveModeOffset, vexo8::kLiveOpenLoopMask, open_loop);
  put(vexo8::kLiveStateOffset, vexo8::kLiveWaitingForWarmUpMask, waiting_for_warm_up);
  // The error flag reads "no error" while its bit is set.
  put(vexo8::kLiveErrorsOffset, vexo8::kLivePressureSensorOkMask, !pressure_sensor_error);
}

void Vexo8Controller::SetMapSecondFlags(bool petrol, bool gas) {
  std::lock_guard lock(mutex_);
  // Passing false twice stores 0, which still counts as set: from then on MapStatusByte uses these
  // flags and no longer falls back to generation 7's.
  second_flags_ =
      static_cast<std::uint8_t>((petrol ? vexo7::kLivePetrolStatusMask : 0) | (gas ? vexo7::kLiveGasStatusMask : 0));
}

// Chunk numbers run from 0 to 56 (228 cells, four a frame), which leaves bits 6 and 7 free for
// status. Chunk 6 has low bits 10 and becomes 0x86 while the assistant is off; chunk 5 has low
// bits 01 and becomes 0x85 if only the gas second flag is set; chunk 7 stays 0x07.
std::uint8_t Vexo8Controller::MapStatusByte(std::size_t chunk) const {
  // Frames whose chunk number has bit 1 alone carry the adaptation
  // assistant's bit in bit 7, set while it is off as in the image; those
  // with both low bits carry nothing beside the number.
  switch (chunk & vexo8::kLiveStatusSelectMask) {
    case vexo8::kLiveSelectsAssistant: {
      const bool assistant_off = (image_[vexo8::kFlagsOffset] & vexo8::kFlagAssistantOff) != 0;
      return static_cast<std::uint8_t>(chunk | (assistant_off ? vexo8::kLiveAssistantMask : 0));
    }
    case vexo8::kLiveStatusSelectMask:
      return static_cast<std::uint8_t>(chunk);
    case vexo8::kLiveSelectsSecondFlags:
      if (second_flags_) return static_cast<std::uint8_t>(chunk | *second_flags_);
      return Vexo7Controller::MapStatusByte(chunk);
    default:
      return Vexo7Controller::MapStatusByte(chunk);
  }
}

std::optional<Bytes> Vexo8Controller::Handle(const Request& request) {
  const Bytes& payload = request.payload;
  switch (request.command) {
    // This command is also in the byte-write table, so it needs its own case: the table path below
    // would return an empty answer and generation 7 would never see the request.
    case vexo8::kCmdCalibrationResult:
      // Generation 6's results and answer, and the manifold pressure last.
      ApplyGen8Writes(request);
      return Vexo7Controller::Handle(request);
    case vexo8::kCmdReadOpenLoopMap:
      if (!request.StartsWithSub(vexo8::kSubRead)) return std::nullopt;
      return open_loop_map_;
    case vexo8::kCmdWriteOpenLoopMap:
      // Relies on the payload having the 96 bytes the layout table gives this command, the same
      // size SetOpenLoopMap insists on.
      open_loop_map_ = payload;
      return Bytes{};
    case vexo8::kCmdReadLambdaThreshold:
      if (!request.StartsWithSub(vexo8::kSubRead)) return std::nullopt;
      return Bytes{image_[vexo8::kLambdaThresholdOffset]};
    case vexo8::kCmdReadCharacteristics:
      if (!request.StartsWithSub(vexo8::kSubRead)) return std::nullopt;
      return characteristics_;
    case vexo8::kCmd121:
      if (!request.StartsWithSub(vexo8::kSub121)) return std::nullopt;
      return Bytes{0x00};
    case vexo8::kCmdReadOptionFlags:
      if (!request.StartsWithSub(vexo8::kSubRead)) return std::nullopt;
      return Bytes{static_cast<std::uint8_t>(image_[vexo8::kOptionFlagsOffset] & vexo8::kOptionFlagsMask)};
    case vexo8::kCmdGasInjectionTimeLimit:
      // As many settings as this firmware's request carries.
      std::copy(payload.begin(), payload.end(), image_.begin() + vexo8::kGasInjectionTimeLimitOffset);
      return Bytes{};
    case vexo2::kCmdClearErrors:
      if (request.StartsWithSub(vexo2::kSubClearErrors)) {
        live_frame_[vexo8::kLiveErrorsOffset] |= vexo8::kLivePressureSensorOkMask;
      }
      return Vexo7Controller::Handle(request);
    default:
      break;
  }
  const auto byteWrites = vexo8::SettingByteWrites();
  const auto bitWrites = vexo8::SettingBitWrites();
  const bool known =
      std::any_of(byteWrites.begin(), byteWrites.end(),
                  [&request](const vexo2::ByteWrite& write) { return write.command == request.command; }) ||
      std::any_of(bitWrites.begin(), bitWrites.end(),
                  [&request](const vexo2::BitWrite& write) { return write.command == request.command; });
  // A command in neither table must go down to generation 7; answering it here would acknowledge a
  // write that never happened.
  if (!known) return Vexo7Controller::Handle(request);
  ApplyGen8Writes(request);
  return Bytes{};
}

// Both loops run to the end, so one command may have several entries. Payload bits outside the
// mask are ignored: for auto stop, 0x01 sets the option and 0x02 clears it. Nothing checks the
// payload size here, so it must reach as far as the entries read.
void Vexo8Controller::ApplyGen8Writes(const Request& request) {
  for (const vexo2::ByteWrite& write : vexo8::SettingByteWrites()) {
    if (write.command != request.command) continue;
    std::copy_n(request.payload.begin() + write.payload_offset, write.bytes, image_.begin() + write.image_offset);
  }
  for (const vexo2::BitWrite& write : vexo8::SettingBitWrites()) {
    if (write.command != request.command) continue;
    std::uint8_t& target = image_[write.image_offset];
    const bool set = (request.payload[write.payload_byte] & write.payload_mask) != 0;
    target = static_cast<std::uint8_t>(set ? (target | write.image_mask) : (target & ~write.image_mask));
  }
}

}  // namespace emulator
