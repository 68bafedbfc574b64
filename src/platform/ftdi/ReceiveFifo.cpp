/*
 * Keeps bytes in a ring of fixed size, working out the write position from `head_` and `size_`, so
 * full and empty stay distinct.
 */
#include "platform/ftdi/ReceiveFifo.h"

#include <algorithm>
#include <cstring>

namespace platform {

// At least one byte, since Append and Take divide by the storage size.
ReceiveFifo::ReceiveFifo(std::size_t capacity_bytes) : storage_(std::max<std::size_t>(capacity_bytes, 1)) {}

std::size_t ReceiveFifo::Append(const std::uint8_t* bytes, std::size_t count) {
  const std::size_t appended = std::min(count, Room());
  if (appended == 0) return 0;
  // The free room may wrap: first the part up to the end of the storage,
  // then the part at its start.
  const std::size_t tail = (head_ + size_) % storage_.size();
  // With 8 bytes of storage, head_ 6 and size_ 1, tail is 7: of 3 bytes, one goes to index 7, two
  // to index 0.
  const std::size_t first = std::min(appended, storage_.size() - tail);
  std::memcpy(storage_.data() + tail, bytes, first);
  std::memcpy(storage_.data(), bytes + first, appended - first);
  size_ += appended;
  return appended;
}

std::size_t ReceiveFifo::Take(std::uint8_t* buffer, std::size_t count) {
  const std::size_t taken = std::min(count, size_);
  if (taken == 0) return 0;
  const std::size_t first = std::min(taken, storage_.size() - head_);
  std::memcpy(buffer, storage_.data() + head_, first);
  std::memcpy(buffer + first, storage_.data(), taken - first);
  head_ = (head_ + taken) % storage_.size();
  size_ -= taken;
  // An emptied ring restarts at index 0, so the next Append needs no wrap.
  if (size_ == 0) head_ = 0;
  return taken;
}

void ReceiveFifo::Clear() {
  head_ = 0;
  size_ = 0;
}

}  // namespace platform
