/*
 * Adds learned 3-D petrol and gas maps, adaptation pressures and a failure-start counter to the
 * generation-6 emulation. The maps live outside image_ and reach the tool in two ways: whole
 * through the map read, or a chunk at a time in the live frame, where each live-frame request
 * moves next_chunk_ on. Handle serves the special requests in its switch, then those found in the
 * generation-7 write tables, and gives the rest to Vexo6Controller::Handle. Public setters and
 * getters lock mutex_ for the members they touch directly, while Handle and its helpers take no
 * lock.
 */
#include "emulator/Vexo7Controller.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "emulator/Vexo7Layout.h"

namespace emulator {

namespace {

using protocol2::Request;

// Copies bytes offset to offset + count - 1; the caller must keep that range inside the buffer.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// The map begins with one flag bit per cell, lowest bit first: cell 10 is bit 2 of byte 1.
bool IsCellFilled(const Bytes& map, std::size_t cell) {
  return (map[cell / 8] & (1u << (cell % 8))) != 0;
}

}  // namespace

Vexo7Controller::Vexo7Controller(Vexo2ControllerOptions options)
    : Vexo7Controller(options, 7, &vexo7::RequestPayloadLength) {}

Vexo7Controller::Vexo7Controller(Vexo2ControllerOptions options, int generation,
                                 protocol2::PayloadLengthFunction payload_length)
    : Vexo6Controller(options, generation, payload_length),
      petrol_map_(vexo7::kMapBytes, 0x00),
      gas_map_(vexo7::kMapBytes, 0x00),
      adaptation_pressures_(vexo7::DefaultAdaptationPressures()) {
  // The base constructors have already stored an older generation's frame, so this has to replace
  // it in the body. The zeroed maps start with no cell marked as filled.
  live_frame_ = vexo7::DefaultLiveFrame();
}

void Vexo7Controller::SetMap3D(Map map, const Bytes& image) {
  // StreamMaps indexes the maps without checks and relies on this size. A wrong size throws before
  // either map changes.
  if (image.size() != vexo7::kMapBytes) {
    throw std::invalid_argument("a 3-D map has 257 bytes, not " + std::to_string(image.size()));
  }
  std::lock_guard lock(mutex_);
  (map == Map::kPetrol ? petrol_map_ : gas_map_) = image;
}

Bytes Vexo7Controller::GetMap3D(Map map) const {
  std::lock_guard lock(mutex_);
  return map == Map::kPetrol ? petrol_map_ : gas_map_;
}

void Vexo7Controller::SetMapStatus(bool petrol, bool gas) {
  std::lock_guard lock(mutex_);
  // Kept apart from the live frame: the bits show up there when StreamMaps next builds the status
  // byte.
  map_status_ =
      static_cast<std::uint8_t>((petrol ? vexo7::kLivePetrolStatusMask : 0) | (gas ? vexo7::kLiveGasStatusMask : 0));
}

void Vexo7Controller::SetObdLink(const ObdLink& link) {
  constexpr std::uint8_t kLinkBits = vexo7::kLiveObdActiveMask | vexo7::kLiveObdNewFrameMask |
                                     vexo7::kLiveObdImpossibleMask | vexo7::kLiveObdConnectingMask |
                                     vexo7::kLiveObdOpenLoopMask | vexo7::kLiveObdNoLoopInfoMask;
  // Clears the six link bits so that flags left false go off, and keeps any other bits of the
  // byte.
  std::uint8_t byte = static_cast<std::uint8_t>(GetLiveFrame()[vexo7::kLiveObdStateOffset] & ~kLinkBits);
  if (link.active) byte |= vexo7::kLiveObdActiveMask;
  if (link.new_frame) byte |= vexo7::kLiveObdNewFrameMask;
  if (link.impossible) byte |= vexo7::kLiveObdImpossibleMask;
  if (link.connecting) byte |= vexo7::kLiveObdConnectingMask;
  if (link.open_loop) byte |= vexo7::kLiveObdOpenLoopMask;
  if (link.no_loop_information) byte |= vexo7::kLiveObdNoLoopInfoMask;
  SetLiveFrameByte(vexo7::kLiveObdStateOffset, byte);
}

void Vexo7Controller::SetObdLoopFlags(bool open_loop, bool no_loop_information) {
  std::uint8_t byte = GetLiveFrame()[vexo7::kLiveObdStateOffset];
  // Unlike SetObdLink, this leaves the active, new-frame, impossible and connecting bits as they
  // are.
  byte = static_cast<std::uint8_t>(byte & ~(vexo7::kLiveObdOpenLoopMask | vexo7::kLiveObdNoLoopInfoMask));
  if (open_loop) byte |= vexo7::kLiveObdOpenLoopMask;
  if (no_loop_information) byte |= vexo7::kLiveObdNoLoopInfoMask;
  SetLiveFrameByte(vexo7::kLiveObdStateOffset, byte);
}

void Vexo7Controller::SetAdaptationPressures(const Bytes& pressures) {
  if (pressures.size() != vexo7::kAdaptationPressureBytes) {
    throw std::invalid_argument("the adaptation pressures are 25 bytes, not " + std::to_string(pressures.size()));
  }
  std::lock_guard lock(mutex_);
  adaptation_pressures_ = pressures;
}

void Vexo7Controller::SetFailureStarts(std::uint8_t count) {
  std::lock_guard lock(mutex_);
  failure_starts_ = count;
}

std::uint8_t Vexo7Controller::GetFailureStarts() const {
  std::lock_guard lock(mutex_);
  return failure_starts_;
}

std::size_t Vexo7Controller::GetNextLiveChunk() const {
  std::lock_guard lock(mutex_);
  // This is the chunk the next live-frame request will carry, not the one sent last.
  return next_chunk_;
}

bool Vexo7Controller::HasAdaptationLedCommand() const {
  // The minor version counts only within major 7: 7.4 fails, 7.5 passes and 8.0 passes despite its
  // lower minor.
  return options_.firmware_major > 7 || (options_.firmware_major == 7 && options_.firmware_minor >= 5);
}

std::optional<Bytes> Vexo7Controller::Handle(const Request& request) {
  const Bytes& payload = request.payload;
  switch (request.command) {
    case vexo2::kCmdLiveFrame:
      // Has to run before the base class handles the request, so that the frame already holds the
      // new chunk. A request with another sub-byte does not advance the chunk.
      if (request.StartsWithSub(vexo2::kSubLiveFrame)) StreamMaps();
      return Vexo6Controller::Handle(request);
    case vexo2::kCmdClearErrors:
      if (request.StartsWithSub(vexo2::kSubClearErrors)) {
        // Clears only the failure-mode bits; the base class still has to handle the request
        // itself.
        live_frame_[vexo7::kLiveFailureModeOffset] &= static_cast<std::uint8_t>(~vexo7::kLiveFailureModeMask);
      }
      return Vexo6Controller::Handle(request);
    case vexo7::kCmdReadMap:
      if (request.StartsWithSub(vexo7::kSubPetrolMap)) return petrol_map_;
      if (request.StartsWithSub(vexo7::kSubGasMap)) return gas_map_;
      return std::nullopt;
    case vexo7::kCmdWritePetrolMap:
      // The payload replaces the whole map, flag bits included, so it must have the full map
      // length that StreamMaps relies on.
      petrol_map_ = payload;
      return Bytes{};
    case vexo7::kCmdWriteGasMap:
      gas_map_ = payload;
      return Bytes{};
    case vexo7::kCmdReadRpmCorrectionMap:
      // Read from the image rather than a separate copy, so earlier writes to this range show in
      // the answer.
      return Slice(image_, vexo7::kRpmCorrectionMapOffset, vexo7::kRpmCorrectionMapBytes);
    case vexo7::kCmdReadLockMap:
      return Slice(image_, vexo7::kLockMapOffset, vexo7::kLockMapBytes);
    case vexo7::kCmdReadAdaptationPressures:
      if (!request.StartsWithSub(vexo7::kSubRead)) return std::nullopt;
      return adaptation_pressures_;
    case vexo7::kCmdFailureStartLimit:
      // The sub-byte decides whether the counter restarts. An unknown one is refused before
      // anything is written, and both accepted ones go on to store the setting.
      if (request.StartsWithSub(vexo7::kSubClearCounter)) {
        failure_starts_ = 0;
      } else if (!request.StartsWithSub(vexo7::kSubKeepCounter)) {
        return std::nullopt;
      }
      ApplyGen7Writes(request);
      return Bytes{};
    case vexo7::kCmdReadFailureStarts:
      if (!request.StartsWithSub(vexo7::kSubRead)) return std::nullopt;
      return Bytes{failure_starts_};
    case vexo7::kCmdReadLevelSensor:
      if (!request.StartsWithSub(vexo7::kSubRead)) return std::nullopt;
      return Slice(image_, vexo7::kLevelSensorOffset, vexo7::kLevelSensorBytes);
    case vexo7::kCmdAdaptationLedOff:
      // Firmware before 7.5 does not know the request.
      if (!HasAdaptationLedCommand()) return std::nullopt;
      ApplyGen7Writes(request);
      return Bytes{};
    case vexo7::kCmdAdaptationSwitch:
      // The assistant and the 3-D adaptation; the generation-4 switch keeps
      // its place in bit 0.
      ApplyGen7Writes(request);
      return Vexo6Controller::Handle(request);
    case vexo7::kCmdEraseMap:
      // The generation-2 erase requests erase the learned 3-D maps.
      if (request.StartsWithSub(vexo7::kSubPetrolMap)) std::fill(petrol_map_.begin(), petrol_map_.end(), 0x00);
      if (request.StartsWithSub(vexo7::kSubGasMap)) std::fill(gas_map_.begin(), gas_map_.end(), 0x00);
      return Vexo6Controller::Handle(request);
    default:
      break;
  }
  const auto byteWrites = vexo7::SettingByteWrites();
  const auto bitWrites = vexo7::SettingBitWrites();
  // ApplyGen7Writes does not report whether a row matched, so the tables are searched first.
  // Without this check, commands of older generations would get an empty answer and never reach
  // their handlers.
  const bool known =
      std::any_of(byteWrites.begin(), byteWrites.end(),
                  [&request](const vexo2::ByteWrite& write) { return write.command == request.command; }) ||
      std::any_of(bitWrites.begin(), bitWrites.end(),
                  [&request](const vexo2::BitWrite& write) { return write.command == request.command; });
  if (!known) return Vexo6Controller::Handle(request);
  ApplyGen7Writes(request);
  return Bytes{};
}

// Applies every table row with the request's command, so one command may write several places;
// with no matching row nothing changes. Offsets are not checked against the payload, whose length
// must suit the command.
void Vexo7Controller::ApplyGen7Writes(const Request& request) {
  for (const vexo2::ByteWrite& write : vexo7::SettingByteWrites()) {
    if (write.command != request.command) continue;
    std::copy_n(request.payload.begin() + write.payload_offset, write.bytes, image_.begin() + write.image_offset);
  }
  for (const vexo2::BitWrite& write : vexo7::SettingBitWrites()) {
    if (write.command != request.command) continue;
    std::uint8_t& target = image_[write.image_offset];
    const bool set = (request.payload[write.payload_byte] & write.payload_mask) != 0;
    // Changes only the masked bits, since other settings may share the byte.
    target = static_cast<std::uint8_t>(set ? (target | write.image_mask) : (target & ~write.image_mask));
  }
}

std::uint8_t Vexo7Controller::MapStatusByte(std::size_t chunk) const {
  // The chunk number shares the byte with the two status bits, so it must stay below them for the
  // OR to keep both readable.
  return static_cast<std::uint8_t>(map_status_ | chunk);
}

// Copies one chunk of cells from both maps into the live frame, with their fill flags and the
// chunk number. Chunk n starts at cell n * kLiveChunkCells, and cell values follow the map's flag
// bytes.
void Vexo7Controller::StreamMaps() {
  const std::size_t first = next_chunk_ * vexo7::kLiveChunkCells;
  std::uint8_t flags = 0;
  for (std::size_t i = 0; i < vexo7::kLiveChunkCells; ++i) {
    const std::size_t cell = first + i;
    live_frame_[vexo7::kLivePetrolCellsOffset + i] = petrol_map_[vexo7::kMapFlagBytes + cell];
    live_frame_[vexo7::kLiveGasCellsOffset + i] = gas_map_[vexo7::kMapFlagBytes + cell];
    // Each cell takes two bits, petrol in the lower and gas in the upper, so the byte has room for
    // four cells. If cell 0 is filled in both maps and cell 1 only for gas, flags is 0x01 | 0x02 |
    // 0x08 = 0x0B.
    if (IsCellFilled(petrol_map_, cell)) flags = static_cast<std::uint8_t>(flags | (1u << (2 * i)));
    if (IsCellFilled(gas_map_, cell)) flags = static_cast<std::uint8_t>(flags | (2u << (2 * i)));
  }
  live_frame_[vexo7::kLiveMapStatusOffset] = MapStatusByte(next_chunk_);
  live_frame_[vexo7::kLiveCellFlagsOffset] = flags;
  // Moves on only after the status byte has recorded the chunk just copied. After the last chunk
  // it wraps to 0, so kLiveChunks requests in a row cover every chunk once.
  next_chunk_ = (next_chunk_ + 1) % vexo7::kLiveChunks;
}

}  // namespace emulator
