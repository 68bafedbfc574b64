#include "platform/ftdi/ReceiveFifo.h"

#include <algorithm>
#include <cstring>

#include "platform/clock/Clock.h"

namespace platform {

ReceiveFifo::ReceiveFifo(std::size_t capacity_bytes) : storage_(std::max<std::size_t>(capacity_bytes, 1)) {}

bool ReceiveFifo::Fill(IChunkReader& reader) {
  if (size_ == storage_.size()) return true;
  // The free room may wrap; read into the part up to the end of the storage
  // first, then into the part at its start.
  for (int pass = 0; pass < 2 && size_ < storage_.size(); ++pass) {
    const std::size_t tail = (head_ + size_) % storage_.size();
    const std::size_t room = std::min(storage_.size() - size_, storage_.size() - tail);
    const int got = reader.ReadChunk(storage_.data() + tail, room);
    if (got < 0) return false;
    size_ += std::min(static_cast<std::size_t>(got), room);
    // Only a look that filled the room to the end of the storage may have
    // left more behind.
    if (static_cast<std::size_t>(got) < room) break;
  }
  return true;
}

std::size_t ReceiveFifo::Take(std::uint8_t* buffer, std::size_t count) {
  const std::size_t taken = std::min(count, size_);
  if (taken == 0) return 0;
  const std::size_t first = std::min(taken, storage_.size() - head_);
  std::memcpy(buffer, storage_.data() + head_, first);
  std::memcpy(buffer + first, storage_.data(), taken - first);
  head_ = (head_ + taken) % storage_.size();
  size_ -= taken;
  if (size_ == 0) head_ = 0;
  return taken;
}

bool ReceiveFifo::Read(IChunkReader& reader, std::uint8_t* buffer, std::size_t count, std::uint32_t timeout_ms,
                       std::size_t& bytes_read) {
  bytes_read = Take(buffer, count);
  if (bytes_read == count) return true;
  const Tick deadline = GetTickCount() + timeout_ms;
  for (;;) {
    if (!Fill(reader)) return bytes_read > 0;
    bytes_read += Take(buffer + bytes_read, count - bytes_read);
    if (bytes_read == count || HasDeadlinePassed(GetTickCount(), deadline)) return true;
  }
}

void ReceiveFifo::Clear() {
  head_ = 0;
  size_ = 0;
}

}  // namespace platform
