/*
 * Joins the tool's reads and writes directly to the device's callbacks, with to_tool_ holding
 * answers until they are read. The device runs on the caller's thread while mutex_ is held, so it
 * must not call back into the link.
 */
#include "emulator/InProcessLink.h"

#include <algorithm>

namespace emulator {

InProcessLink::InProcessLink(IEmulatedController& device) : device_(device) {}

void InProcessLink::SetBaud(std::uint32_t baud) {
  std::lock_guard lock(mutex_);
  baud_ = baud;
}

std::uint32_t InProcessLink::baud() const {
  std::lock_guard lock(mutex_);
  return baud_;
}

void InProcessLink::Write(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  if (size == 0) return;
  const Bytes bytes(data, data + size);
  written_.insert(written_.end(), bytes.begin(), bytes.end());
  // The speed goes ahead of the bytes so the device knows it when they arrive.
  device_.OnLineBaud(baud_);
  device_.OnReceived(bytes, to_tool_);
}

std::size_t InProcessLink::Available() {
  std::lock_guard lock(mutex_);
  PumpLocked();
  return to_tool_.size();
}

// Bytes beyond the capacity stay queued in order for the next read.
std::size_t InProcessLink::Read(std::uint8_t* data, std::size_t capacity) {
  std::lock_guard lock(mutex_);
  PumpLocked();
  const std::size_t count = std::min(capacity, to_tool_.size());
  std::copy_n(to_tool_.begin(), count, data);
  to_tool_.erase(to_tool_.begin(), to_tool_.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

Bytes InProcessLink::ReadAll() {
  std::lock_guard lock(mutex_);
  PumpLocked();
  Bytes all;
  all.swap(to_tool_);
  return all;
}

void InProcessLink::Purge() {
  std::lock_guard lock(mutex_);
  to_tool_.clear();
}

Bytes InProcessLink::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

void InProcessLink::PumpLocked() {
  // Stepping only when empty keeps later pieces from merging with unread ones.
  if (to_tool_.empty()) device_.OnIdle(to_tool_);
}

}  // namespace emulator
