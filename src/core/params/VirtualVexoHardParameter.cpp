/*
 * Holds the raw image of a parameter and guards it during a local edit. An edit backs up the image
 * and blocks incoming answers; the owner packet's events then end it, keeping the image on success
 * and restoring the backup on failure. Changes to the image only set marks, which the derived
 * kinds' decode and encode act on later. The same image can be saved to and loaded from a stream
 * as a counted record.
 */
#include "core/params/VirtualVexoHardParameter.h"

#include <cstdint>

#include "core/foundation/Exceptions.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/link/VirtualVexoTransmissionPacket.h"

namespace {

// Whether the mask names exactly one bit. Every bit of every live frame
// and recorded record is tested this way: a plain test, as a bit count may
// be a library call on the processors the program is built for.
bool SingleBit(std::uint8_t mask) {
  // Subtracting 1 flips the lowest set bit and the zeros below it. 0x08 & 0x07 is 0, so one bit;
  // 0x0C & 0x0B is 0x08, so more than one.
  return mask != 0 && (mask & (mask - 1)) == 0;
}

}  // namespace

TVirtualVexoHardParameter::TVirtualVexoHardParameter(TVirtualVexoTransmissionPacket* ownerPacket)
    : owner_packet_(ownerPacket) {
  Subscribe();
}

TVirtualVexoHardParameter::~TVirtualVexoHardParameter() {
  // The packet's events hold a pointer to this object, so they must let go of it before it is
  // gone.
  Unsubscribe();
}

void TVirtualVexoHardParameter::Subscribe() {
  if (owner_packet_ == nullptr) return;
  owner_packet_->OnFailed.AddEvent(this, &TVirtualVexoHardParameter::OnPacketFailed);
  owner_packet_->OnDone.AddEvent(this, &TVirtualVexoHardParameter::OnPacketDone);
}

void TVirtualVexoHardParameter::Unsubscribe() {
  if (owner_packet_ == nullptr) return;
  owner_packet_->OnFailed.RemoveEvent(this, &TVirtualVexoHardParameter::OnPacketFailed);
  owner_packet_->OnDone.RemoveEvent(this, &TVirtualVexoHardParameter::OnPacketDone);
}

void TVirtualVexoHardParameter::SetVirtualVexo(TVirtualVexoBase* model) {
  model_ = model;
  decode_pending_ = true;
  encode_pending_ = true;
}

std::string TVirtualVexoHardParameter::GetClassName() const {
  return "TVirtualVexoHardParameter";
}

void TVirtualVexoHardParameter::SaveRaw(TSerializacjaDanych& stream) {
  stream.WriteInt(static_cast<int>(raw_bits_.size()));
  stream.WriteInt(static_cast<int>(raw_bytes_.size()));
  if (!raw_bits_.empty()) stream.WriteBuffer(raw_bits_.data(), static_cast<int>(raw_bits_.size()));
  if (!raw_bytes_.empty()) stream.WriteBuffer(raw_bytes_.data(), static_cast<int>(raw_bytes_.size()));
}

TVirtualVexoHardParameter::RecordCounts TVirtualVexoHardParameter::ReadRecordCounts(TSerializacjaDanych& stream) {
  // The order must match SaveRaw: bits first, then bytes. The sum below is taken in 64 bits, as
  // two counts of 2,000,000,000 would overflow an int.
  RecordCounts counts{};
  counts.bits = stream.ReadInt();
  counts.bytes = stream.ReadInt();
  // Settings files travel between workshops: a record whose counts are
  // negative or reach past the end would move the position backwards (a load
  // loop that never ends) or past the data. Such a record is corrupt.
  if (counts.bits < 0 || counts.bytes < 0 ||
      static_cast<std::int64_t>(counts.bits) + counts.bytes > static_cast<std::int64_t>(stream.GetRemaining())) {
    throw EReadError("Corrupt parameter image record");
  }
  return counts;
}

void TVirtualVexoHardParameter::LoadRaw(TSerializacjaDanych& stream) {
  const RecordCounts counts = ReadRecordCounts(stream);
  // Skipping both blocks leaves the stream at the next record, so a parameter whose size differs
  // does not upset the loading of those after it.
  if (counts.bits != GetBitCount() || counts.bytes != GetByteCount()) {
    stream.Skip(counts.bits);
    stream.Skip(counts.bytes);
    return;
  }
  if (counts.bits > 0) stream.ReadBuffer(raw_bits_.data(), counts.bits);
  if (counts.bytes > 0) stream.ReadBuffer(raw_bytes_.data(), counts.bytes);
  // A bit is 0 or 1 everywhere else in the framework.
  for (std::uint8_t& bit : raw_bits_) bit = bit != 0 ? 1 : 0;
  decode_pending_ = true;
}

void TVirtualVexoHardParameter::SkipRaw(TSerializacjaDanych& stream) {
  const RecordCounts counts = ReadRecordCounts(stream);
  stream.Skip(counts.bits);
  stream.Skip(counts.bytes);
}

void TVirtualVexoHardParameter::SetOwnerPacket(TVirtualVexoTransmissionPacket* ownerPacket) {
  // Must come before the new pointer is stored, since Unsubscribe works on owner_packet_.
  Unsubscribe();
  owner_packet_ = ownerPacket;
  Subscribe();
}

void TVirtualVexoHardParameter::RequestWrite() {
  if (owner_packet_ != nullptr) {
    // Set before Send, because a refusal clears it inside that call; set afterwards, it would stay
    // true with no write under way.
    write_in_progress_ = true;
    owner_packet_->Send();  // a refusal runs OnPacketFailed inside this call
  } else {
    OnPacketDone();
  }
  // Marked on both paths, and also after a refusal.
  decode_pending_ = true;
}

void TVirtualVexoHardParameter::PutReceivedByte(unsigned position, std::uint8_t value) {
  // An answer may still carry the old content and would overwrite the edit before it is sent.
  if (send_pending_) return;
  std::uint8_t& stored = raw_bytes_.at(position);
  // Equal answers leave the marks alone, so repeated polling with the same content triggers no new
  // decode.
  if (stored != value) {
    stored = value;
    decode_pending_ = true;
    encode_pending_ = true;
  }
}

void TVirtualVexoHardParameter::PutReceivedBit(unsigned position, std::uint8_t answerByte, std::uint8_t mask) {
  if (send_pending_) return;
  std::uint8_t& stored = raw_bits_.at(position);
  const std::uint8_t bit = TestBit(answerByte, mask);
  if (stored != bit) {
    stored = bit;
    decode_pending_ = true;
    encode_pending_ = true;
  }
}

void TVirtualVexoHardParameter::PutReceivedBitValue(unsigned position, std::uint8_t value) {
  // Mask 1 picks the lowest bit of the value, so 1 stores 1 and 2 stores 0.
  PutReceivedBit(position, value, 1);
}

std::uint8_t TVirtualVexoHardParameter::GetByteToSend(unsigned position) const {
  return raw_bytes_.at(position);
}

std::uint8_t TVirtualVexoHardParameter::GetBitToSend(unsigned position) const {
  return raw_bits_.at(position);
}

void TVirtualVexoHardParameter::PutBitToSend(unsigned position, std::uint8_t* requestByte, std::uint8_t mask) const {
  // Read before the mask is tested, so a bad position throws even with an unusable mask. With mask
  // 0x04, a request byte 0x10 becomes 0x14 for bit 1, and 0x14 becomes 0x10 for bit 0; the other
  // bits are kept.
  const std::uint8_t bit = raw_bits_.at(position);
  if (!SingleBit(mask)) return;
  if (bit == 1) {
    *requestByte = static_cast<std::uint8_t>(*requestByte | mask);
  } else {
    *requestByte = static_cast<std::uint8_t>(*requestByte & ~mask);
  }
}

void TVirtualVexoHardParameter::BeginEdit() {
  // Further changes before the packet finishes keep the first backup, so going from 1 to 2 to 3
  // and then failing returns to 1.
  if (!edit_open_) {
    backup_bytes_ = raw_bytes_;
    backup_bits_ = raw_bits_;
  }
  edit_open_ = true;
  // With automatic sending off, the flag is left as it is and opening an edit does not itself
  // block answers.
  if (auto_send_) send_pending_ = true;
}

void TVirtualVexoHardParameter::OnPacketFailed() {
  // Without an open edit the backup may be stale, so a failure then leaves the image alone. The
  // loops stop at the shorter vector in case the sizes differ.
  if (edit_open_) {
    for (std::size_t i = 0; i < raw_bytes_.size() && i < backup_bytes_.size(); ++i) raw_bytes_[i] = backup_bytes_[i];
    for (std::size_t i = 0; i < raw_bits_.size() && i < backup_bits_.size(); ++i) raw_bits_[i] = backup_bits_[i];
    // The values still show the rejected edit and must be decoded again from the restored image.
    decode_pending_ = true;
  }
  edit_open_ = false;
  send_pending_ = false;
  write_in_progress_ = false;
}

void TVirtualVexoHardParameter::OnPacketDone() {
  // Closing the edit makes the next BeginEdit take a fresh backup, which then holds the content
  // just written.
  edit_open_ = false;
  send_pending_ = false;
  write_in_progress_ = false;
}

std::uint8_t TVirtualVexoHardParameter::TestBit(std::uint8_t byte, std::uint8_t mask) {
  if (!SingleBit(mask)) return 0;
  return (byte & mask) != 0 ? 1 : 0;
}
