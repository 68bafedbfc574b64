#pragma once

#include <cstdint>
#include <vector>

#include "core/params/VirtualVexoHardParameter.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// Counts the notifications it is subscribed to (a parameter's change event,
// a packet's outcome).
struct Counter {
  int count = 0;
  void Inc() { ++count; }
};

inline Bytes RawBytesOf(const TVirtualVexoHardParameter& p) {
  Bytes bytes;
  for (int i = 0; i < p.GetByteCount(); ++i) bytes.push_back(p.GetByteToSend(static_cast<unsigned>(i)));
  return bytes;
}

inline Bytes RawBitsOf(const TVirtualVexoHardParameter& p) {
  Bytes bits;
  for (int i = 0; i < p.GetBitCount(); ++i) bits.push_back(p.GetBitToSend(static_cast<unsigned>(i)));
  return bits;
}

// Puts a controller answer into the image (no edit may be pending).
inline void Receive(TVirtualVexoHardParameter& p, const Bytes& bytes, const Bytes& bits) {
  for (std::size_t i = 0; i < bytes.size(); ++i) p.PutReceivedByte(static_cast<unsigned>(i), bytes[i]);
  for (std::size_t i = 0; i < bits.size(); ++i) p.PutReceivedBitValue(static_cast<unsigned>(i), bits[i]);
}

}  // namespace testing_support
