#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/params/VirtualVexoHardParameter.h"

namespace testing_support {

// A parameter that is nothing but its raw image: the test sets bytes and
// bits directly, edits them the way a kind does, and sees how often the
// packet encoded it.
class RawParam : public TVirtualVexoHardParameter {
 public:
  using Bytes = std::vector<std::uint8_t>;

  RawParam(TVirtualVexoTransmissionPacket* owner, int byteCount, int bitCount) : TVirtualVexoHardParameter(owner) {
    raw_bytes_.assign(static_cast<std::size_t>(byteCount), 0);
    raw_bits_.assign(static_cast<std::size_t>(bitCount), 0);
  }

  void DecodeRaw() override {
    if (decode_pending_) ++decodes;
    decode_pending_ = false;
  }
  // Writes the value waiting to be encoded (if any) into raw byte 0.
  void EncodeRaw() override {
    ++encode_calls;
    if (encode_pending_ && to_encode) raw_bytes_.at(0) = *to_encode;
    encode_pending_ = false;
  }

  void SetBytes(const Bytes& bytes) { raw_bytes_ = bytes; }
  void SetBits(const Bytes& bits) { raw_bits_ = bits; }
  Bytes bytes() const { return raw_bytes_; }
  Bytes bits() const { return raw_bits_; }
  bool send_pending() const { return send_pending_; }
  bool edit_open() const { return edit_open_; }
  bool decode_pending() const { return decode_pending_; }
  void MarkForEncoding() { encode_pending_ = true; }

  // A local edit as a kind makes it: backup, change, write request.
  void Edit(const Bytes& bytes) {
    BeginEdit();
    raw_bytes_ = bytes;
    RequestWrite();
  }

  std::optional<std::uint8_t> to_encode;
  int encode_calls = 0;
  int decodes = 0;
};

}  // namespace testing_support
