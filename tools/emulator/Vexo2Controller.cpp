/*
 * Plays a controller that answers requests from a memory image and a live frame held in memory.
 * Received bytes pass through the parser in Consume; each request is logged, filtered, shown to
 * the engine if there is one, and then turned into answer data by Handle. Setting writes change
 * the image through tables of offsets, so a later image read returns them. The public accessors
 * lock mutex_, while Consume and the helpers it calls take no lock of their own.
 */
#include "emulator/Vexo2Controller.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "emulator/Vexo2Layout.h"

namespace emulator {

namespace {

using protocol2::Request;

// Copies `count` bytes from `offset` without a bounds check, so the range must lie inside `bytes`.
// For the settings, offset 339 and count 682 give bytes 339 to 1020.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

}  // namespace

Vexo2Controller::Vexo2Controller(const Vexo2ControllerOptions& options)
    : Vexo2Controller(options, &protocol2::RequestPayloadLength) {}

// Members are initialised in the order the class declares them, so image_ must stay declared
// before factory_settings_, which is cut out of it.
Vexo2Controller::Vexo2Controller(const Vexo2ControllerOptions& options, protocol2::PayloadLengthFunction payload_length)
    : EmulatedDevice(options.baud, options.probe_answer),
      options_(options),
      parser_(protocol2::kControllerAddress, payload_length),
      image_(vexo2::DefaultImage(options.generation, options.firmware_major, options.firmware_minor)),
      live_frame_(vexo2::DefaultLiveFrame()),
      factory_settings_(Slice(image_, vexo2::kSettingsOffset, vexo2::kSettingsBytes)) {}

Bytes Vexo2Controller::GetImage() const {
  std::lock_guard lock(mutex_);
  return image_;
}

void Vexo2Controller::SetImage(const Bytes& image) {
  std::lock_guard lock(mutex_);
  // Checked before the assignment, so a refused image leaves the old one in place. The fixed
  // length also keeps the unchecked offsets used in Handle inside the image.
  if (image.size() != image_.size()) {
    throw std::invalid_argument("a generation-" + std::to_string(options_.generation) + " image has " +
                                std::to_string(image_.size()) + " bytes, not " + std::to_string(image.size()));
  }
  image_ = image;
}

std::uint8_t Vexo2Controller::GetImageByte(std::size_t offset) const {
  std::lock_guard lock(mutex_);
  return image_.at(offset);
}

void Vexo2Controller::SetImageByte(std::size_t offset, std::uint8_t value) {
  std::lock_guard lock(mutex_);
  image_.at(offset) = value;
}

Bytes Vexo2Controller::GetSettings() const {
  std::lock_guard lock(mutex_);
  return Slice(image_, vexo2::kSettingsOffset, vexo2::kSettingsBytes);
}

Bytes Vexo2Controller::GetLiveFrame() const {
  std::lock_guard lock(mutex_);
  return LiveFrameLocked();
}

void Vexo2Controller::SetLiveFrameByte(std::size_t offset, std::uint8_t value) {
  // A value stored at this offset would never be seen, because LiveFrameLocked overwrites it in
  // each frame it builds.
  if (offset == vexo2::kLiveConnectionCodeOffset) {
    throw std::out_of_range("the live frame's connection code follows image byte 297");
  }
  std::lock_guard lock(mutex_);
  live_frame_.at(offset) = value;
}

Bytes Vexo2Controller::GetFactorySettings() const {
  std::lock_guard lock(mutex_);
  return factory_settings_;
}

void Vexo2Controller::SetFactorySettings(const Bytes& settings) {
  if (settings.size() != vexo2::kSettingsBytes) {
    throw std::invalid_argument("factory settings have 682 bytes, not " + std::to_string(settings.size()));
  }
  std::lock_guard lock(mutex_);
  // The image is left alone; its settings change only when the factory copy is next written into
  // it, as command 38 does.
  factory_settings_ = settings;
}

std::vector<Request> Vexo2Controller::GetRequests() const {
  std::lock_guard lock(mutex_);
  return std::vector<Request>(requests_.begin(), requests_.end());
}

std::size_t Vexo2Controller::CountRequests(std::uint8_t command) const {
  std::lock_guard lock(mutex_);
  // Matches the command byte alone, whatever the sub-byte, and sees only requests still in the
  // log.
  return static_cast<std::size_t>(
      std::count_if(requests_.begin(), requests_.end(), [command](const Request& r) { return r.command == command; }));
}

void Vexo2Controller::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void Vexo2Controller::Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) {
  for (const Request& request : parser_.Feed(in, now)) {
    // Logged ahead of the filters, so tests of the log also see requests that get no answer. A
    // silenced request goes no further and changes neither engine nor image.
    requests_.push_back(request);
    if (requests_.size() > kRequestLogLimit) requests_.pop_front();
    if (IsSilenced(request.command)) continue;
    const bool is_probe = request.command == vexo2::kCmdMemoryImage && request.IsOnlySub(vexo2::kSubImage);
    if (IsIgnoredProbeCopy(is_probe, now)) continue;
    // Must come before Handle, so that a live-frame answer carries the values the engine has just
    // written.
    DriveEngine(request);
    // An empty optional means silence, while empty Bytes still produce an answer frame without
    // data, which is the acknowledgement.
    if (std::optional<Bytes> data = Handle(request)) {
      answers.push_back(Answer{request.command, protocol2::BuildAnswer(request.address, request.command, *data)});
    }
  }
}

void Vexo2Controller::AttachEngine(const EngineOptions& options) {
  std::lock_guard lock(mutex_);
  engine_.emplace(options);
  // Fills the live frame at once, so GetLiveFrame shows the engine before the first request
  // arrives. Attaching again replaces the earlier engine and its state.
  engine_->Step(live_frame_);
}

bool Vexo2Controller::HasEngine() const {
  std::lock_guard lock(mutex_);
  return engine_.has_value();
}

void Vexo2Controller::SetEngineFault(EngineFault fault) {
  std::lock_guard lock(mutex_);
  if (!engine_) return;
  engine_->SetFault(fault);
  engine_->Step(live_frame_);
}

bool Vexo2Controller::IsCalibrating() const {
  std::lock_guard lock(mutex_);
  return engine_ && engine_->IsCalibrating();
}

std::uint8_t Vexo2Controller::GetEngineMultiplier() const {
  std::lock_guard lock(mutex_);
  return engine_ ? engine_->multiplier() : 0;
}

void Vexo2Controller::DriveEngine(const Request& request) {
  if (!engine_) return;
  const Bytes& payload = request.payload;
  switch (request.command) {
    case vexo2::kCmdStartCalibration:
      engine_->StartCalibration();
      break;
    case vexo2::kCmdCalibrationValues:
      // The three values are read by index, so a shorter payload is passed over here; Handle still
      // deals with the request.
      if (payload.size() >= 3) engine_->SetCalibrationValues(payload[0], payload[1], payload[2]);
      break;
    case vexo2::kCmdEndCalibration:
      engine_->EndCalibration();
      break;
    case vexo2::kCmdAbortCalibration:
      if (request.IsOnlySub(vexo2::kSubImage)) engine_->AbortCalibration();
      break;
    case vexo2::kCmdLiveFrame:
      if (request.IsOnlySub(vexo2::kSubLiveFrame)) engine_->Step(live_frame_);
      break;
    default:
      break;
  }
}

void Vexo2Controller::ResetReceiver() {
  // Only the parser's state is dropped; the image, the request log and the engine stay as they
  // are.
  parser_.Reset();
}

// Payloads are indexed and copied here without length checks, which relies on the parser
// delivering the length that payload_length sets for each command. A subclass that adds commands
// has to keep the two in step.
std::optional<Bytes> Vexo2Controller::Handle(const Request& request) {
  const Bytes& payload = request.payload;
  switch (request.command) {
    case vexo2::kCmdLiveFrame:
      if (!request.IsOnlySub(vexo2::kSubLiveFrame)) return std::nullopt;
      return LiveFrameLocked();
    case vexo2::kCmdMemoryImage:
      if (!request.IsOnlySub(vexo2::kSubImage) && !request.IsOnlySub(vexo2::kSubImageKeepResets)) return std::nullopt;
      return image_;
    case vexo2::kCmdAbortCalibration:
      if (!request.IsOnlySub(vexo2::kSubImage)) return std::nullopt;
      return image_;
    case vexo2::kCmdFactorySettings:
      // Only the settings part is overwritten; the version, counters and serial number in front of
      // it survive.
      std::copy(factory_settings_.begin(), factory_settings_.end(), image_.begin() + vexo2::kSettingsOffset);
      return image_;
    case vexo2::kCmdBootloaderInfo: {
      if (!request.IsOnlySub(vexo2::kSubBootloaderInfo)) return std::nullopt;
      Bytes info = Slice(image_, vexo2::kBootloaderBlockOffset, vexo2::kBootloaderBlockBytes);
      info.push_back(0x00);
      return info;
    }
    case vexo2::kCmdInformationArea:
      // The request brings 143 bytes but the answer has 255; the last 112 come from the image
      // unchanged.
      std::copy_n(payload.begin(), vexo2::kInformationDataBytes, image_.begin() + vexo2::kInformationAreaOffset);
      return Slice(image_, vexo2::kInformationAreaOffset, vexo2::kInformationAreaBytes);
    case vexo2::kCmdSettingsBlock:
      // A full block of 682 bytes from offset 339 ends at 1021, exactly the length of a
      // generation-2 image, so a longer payload would run past its end.
      std::copy(payload.begin(), payload.end(), image_.begin() + vexo2::kSettingsOffset);
      return Bytes{};
    case vexo2::kCmdClearErrors:
      if (!request.IsOnlySub(vexo2::kSubClearErrors)) return std::nullopt;
      ClearErrors();
      return Bytes{};
    case vexo2::kCmdInjectorActivity: {
      // Besides its settings bit, command 3 switches the gas valve and the
      // injectors, which the live frame reports.
      std::uint8_t& valve = live_frame_[vexo2::kLiveValveOffset];
      // Replaces only the bits under the mask, since the same byte carries other state such as the
      // operating mode.
      valve = static_cast<std::uint8_t>((valve & ~vexo2::kLiveValveMask) | (payload[0] & vexo2::kLiveValveMask));
      live_frame_[vexo2::kLiveInjectorActivityOffset] = payload[1];
      ApplySettingWrite(request);
      return Bytes{};
    }
    default:
      // The remaining commands the controller knows are settings writes or
      // commands whose effect this emulator does not model; both are
      // acknowledged.
      ApplySettingWrite(request);
      return Bytes{};
  }
}

void Vexo2Controller::ApplySettingWrite(const Request& request) {
  // The loop runs through the whole table because a command can have several rows. Command 0x22
  // with payload {1, 44} stores 1 at offset 633 and 44 at offset 360. A command without rows
  // changes nothing.
  for (const vexo2::ByteWrite& write : vexo2::SettingByteWrites()) {
    if (write.command != request.command) continue;
    std::copy_n(request.payload.begin() + write.payload_offset, write.bytes, image_.begin() + write.image_offset);
  }
  for (const vexo2::BitWrite& write : vexo2::SettingBitWrites()) {
    if (write.command != request.command) continue;
    std::uint8_t& target = image_[write.image_offset];
    const bool set = (request.payload[write.payload_byte] & write.payload_mask) != 0;
    // Several settings share one byte, so only the row's own bit may change. With 0x08 at offset
    // 352, command 0x17 gives 0x0A for payload 1 and leaves 0x08 for payload 0.
    target = static_cast<std::uint8_t>(set ? (target | write.image_mask) : (target & ~write.image_mask));
  }
}

void Vexo2Controller::ClearErrors() {
  // These flags are inverted: a set bit means no error, so clearing errors sets the bits.
  for (const vexo2::LiveErrorByte& error : vexo2::kLiveErrorBytes) live_frame_[error.offset] |= error.mask;
  std::fill_n(image_.begin() + vexo2::kErrorListOffset, vexo2::kErrorListBytes, vexo2::kErrorListEnd);
}

Bytes Vexo2Controller::LiveFrameLocked() const {
  // Works on a copy, so the code is taken from the image afresh each time and a change to image
  // byte 297 shows in the next frame. The caller must hold mutex_.
  Bytes frame = live_frame_;
  frame[vexo2::kLiveConnectionCodeOffset] = image_[vexo2::kStartConnectionCodeOffset];
  return frame;
}

}  // namespace emulator
