#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/foundation/Exceptions.h"

// A fixed-size block of bytes with reads and writes at a cursor that the
// caller keeps: every cursor operation takes the caller's position and moves
// it by the bytes moved, so several readers can walk one buffer. Values are
// copied byte for byte in memory order (little-endian). A read or write past
// the end raises EEndOfBuffer and moves nothing.
class TBuffer {
 public:
  TBuffer() = default;
  explicit TBuffer(std::uint32_t size) { reset(size); }

  // A new block of `size` bytes, all zero.
  void reset(std::uint32_t size);
  void fromVector(const std::vector<unsigned char>& bytes);
  void toVector(std::vector<unsigned char>& bytes) const;
  // Loads `size` bytes from the start of a file (size <= 0: the whole file).
  // Bytes after the end of a shorter file are zero. A file that cannot be
  // opened leaves the buffer as it was.
  void fromFile(const std::string& path, int size);

  std::uint32_t size() const { return static_cast<std::uint32_t>(data_.size()); }
  const unsigned char* data() const { return data_.data(); }
  unsigned char* data() { return data_.data(); }

  template <class T>
  void valueFromBuffer(std::uint32_t& position, T& value) const {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Fits(position, sizeof(T))) throw EEndOfBuffer("Zbyt malo danych w buforze!");
    std::memcpy(&value, data_.data() + position, sizeof(T));
    position += sizeof(T);
  }

  template <class T>
  void valueToBuffer(std::uint32_t& position, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Fits(position, sizeof(T))) throw EEndOfBuffer("Zbyt maly bufor!");
    std::memcpy(data_.data() + position, &value, sizeof(T));
    position += sizeof(T);
  }

  // Fills the whole destination from the position.
  void bufferFromBuffer(std::uint32_t& position, TBuffer& destination) const;

 private:
  // Computed wide, so a position near 2^32 cannot wrap round the test.
  bool Fits(std::uint32_t position, std::uint64_t count) const {
    return static_cast<std::uint64_t>(position) + count <= data_.size();
  }

  std::vector<unsigned char> data_;
};

// Reverses the bytes of a value in place and returns it, for callers that
// need the other byte order.
template <class T>
T byteSwap(T& value) {
  static_assert(std::is_integral_v<T>);
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
    const unsigned char keep = bytes[i];
    bytes[i] = bytes[sizeof(T) - 1 - i];
    bytes[sizeof(T) - 1 - i] = keep;
  }
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}
