/*
 * Converts arrays of engineering values to and from their raw image: decoding computes raw x
 * resolution + offset, encoding rounds (value - offset) / resolution. The byte kinds pair value i
 * with raw byte i. The bit kind keeps one raw bit per value and packs its bytes from those bits,
 * so the bits lead and the bytes follow. Values and raw image must have matching sizes, because
 * the loops reach across with at(), which throws when the other array is shorter.
 */
#include "core/params/ArrayParams.h"

#include <algorithm>

#include "core/params/ParamRounding.h"

namespace {

constexpr unsigned kBitsPerByte = 8;

std::size_t BytesForBits(int bits) {
  // Rounds up to whole bytes: 8 bits give (8 + 7) / 8 = 1, 9 bits give 2. The count must not be
  // negative, since the cast would turn it into a huge size.
  return (static_cast<std::size_t>(bits) + kBitsPerByte - 1) / kBitsPerByte;
}

}  // namespace

// ---- bytes ------------------------------------------------------------------

TVXPar_templateMultiByteParam::TVXPar_templateMultiByteParam(TVirtualVexoTransmissionPacket* ownerPacket, int count,
                                                             double resolution, double min, double max)
    : TVXPar_templateMultiByteParam(ownerPacket, 0.0, resolution, min, max) {
  Resize(count);
}

// Only the type of the second argument separates this constructor from the public one: a double is
// an offset, an int a count. It leaves the arrays empty, so the calling constructor has to run
// Resize.
TVXPar_templateMultiByteParam::TVXPar_templateMultiByteParam(TVirtualVexoTransmissionPacket* ownerPacket, double offset,
                                                             double resolution, double min, double max)
    : LimitedScalarKind(ownerPacket, min, max), offset_(offset), resolution_(resolution) {}

void TVXPar_templateMultiByteParam::Resize(int count) {
  count_ = std::max(count, 0);
  values_.resize(static_cast<std::size_t>(count_), 0.0);
  raw_bytes_.assign(static_cast<std::size_t>(count_), 0);
}

void TVXPar_templateMultiByteParam::DecodeValues() {
  for (std::size_t i = 0; i < values_.size(); ++i) values_[i] = raw_bytes_.at(i) * resolution_ + offset_;
}

void TVXPar_templateMultiByteParam::EncodeValues() {
  for (std::size_t i = 0; i < raw_bytes_.size(); ++i) {
    // With offset -99.955 and resolution 0.78125, the value 0 gives 127.94 and is written as 128,
    // which reads back as 0.045.
    raw_bytes_[i] = vexo::CapToByte(vexo::RoundHalfUp((values_.at(i) - offset_) / resolution_));
  }
}

// ---- bytes with offset ------------------------------------------------------

TVXPar_templateMultiByteWithOffsetParam::TVXPar_templateMultiByteWithOffsetParam(
    TVirtualVexoTransmissionPacket* ownerPacket, int count, double offset, double resolution, double min, double max)
    : TVXPar_templateMultiByteParam(ownerPacket, offset, resolution, min, max) {
  Resize(count);
}

void TVXPar_templateMultiByteWithOffsetParam::SetCount(int count) {
  // Resize zeroes the raw bytes, so without this return a repeated call with the same count would
  // wipe the image.
  if (count == count_) return;
  Resize(count);
}

// ---- bits with offset -------------------------------------------------------

TVXPar_templateMultiBitWithOffsetParam::TVXPar_templateMultiBitWithOffsetParam(
    TVirtualVexoTransmissionPacket* ownerPacket, int count, double offset, double resolution, double min, double max)
    : LimitedScalarKind(ownerPacket, min, max), offset_(offset), resolution_(resolution) {
  SetCount(count);
}

void TVXPar_templateMultiBitWithOffsetParam::SetCount(int count) {
  count = std::max(count, 0);
  if (count == count_ && raw_bits_.size() == static_cast<std::size_t>(count)) return;
  count_ = count;
  values_.resize(static_cast<std::size_t>(count_), 0.0);
  raw_bits_.assign(static_cast<std::size_t>(count_), 0);
  raw_bytes_.assign(BytesForBits(count_), 0);
}

std::uint8_t TVXPar_templateMultiBitWithOffsetParam::PackedByte(unsigned position) const {
  std::uint8_t byte = 0;
  for (unsigned j = 0; j < kBitsPerByte; ++j) {
    const std::size_t bit = static_cast<std::size_t>(position) * kBitsPerByte + j;
    // With 10 values, byte 1 takes bits 8 and 9 as masks 1 and 2, and its other six bits stay 0.
    if (bit < raw_bits_.size() && raw_bits_[bit] != 0) byte = static_cast<std::uint8_t>(byte | (1u << j));
  }
  return byte;
}

void TVXPar_templateMultiBitWithOffsetParam::PackAllBytes() {
  for (std::size_t p = 0; p < raw_bytes_.size(); ++p) raw_bytes_[p] = PackedByte(static_cast<unsigned>(p));
}

void TVXPar_templateMultiBitWithOffsetParam::DecodeValues() {
  for (std::size_t i = 0; i < values_.size(); ++i) values_[i] = raw_bits_.at(i) * resolution_ + offset_;
}

void TVXPar_templateMultiBitWithOffsetParam::EncodeValues() {
  for (std::size_t i = 0; i < raw_bits_.size(); ++i) {
    // With offset 0 and resolution 100, 60 rounds to code 1 and sets the bit, while 40 rounds to 0
    // and clears it.
    raw_bits_[i] = vexo::RoundHalfUp((values_.at(i) - offset_) / resolution_) > 0.5 ? 1 : 0;
  }
  PackAllBytes();
}

void TVXPar_templateMultiBitWithOffsetParam::EncodeForRequest() {
  for (std::uint8_t& bit : raw_bits_) bit = bit != 0 ? 1 : 0;
  PackAllBytes();
}

void TVXPar_templateMultiBitWithOffsetParam::PutReceivedByte(unsigned position, std::uint8_t value) {
  const std::size_t first = static_cast<std::size_t>(position) * kBitsPerByte;
  for (unsigned j = 0; j < kBitsPerByte && first + j < raw_bits_.size(); ++j) {
    TVirtualVexoScalarParam::PutReceivedBit(static_cast<unsigned>(first + j), value,
                                            static_cast<std::uint8_t>(1u << j));
  }
  // The qualified name reaches the base version; a plain call would enter this override again
  // without end.
  TVirtualVexoScalarParam::PutReceivedByte(position, value);
}

std::uint8_t TVXPar_templateMultiBitWithOffsetParam::GetByteToSend(unsigned position) const {
  (void)raw_bytes_.at(position);  // a position outside the image throws
  // Packed afresh from the bits, so a bit changed since the last PackAllBytes is still sent
  // correctly.
  return PackedByte(position);
}
