#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Received bytes held between the device and its reader, oldest first.
// Bounded: it takes only what there is room for and says how much that was,
// so the one who fills it decides what to do with the rest. Not
// synchronised; its owner locks around it.
class ReceiveFifo {
 public:
  static constexpr std::size_t kDefaultCapacityBytes = 16384;

  explicit ReceiveFifo(std::size_t capacity_bytes = kDefaultCapacityBytes);

  // Appends as many of the `count` bytes as there is room for; returns how
  // many.
  std::size_t Append(const std::uint8_t* bytes, std::size_t count);

  // Moves up to `count` of the oldest bytes into `buffer`; returns how many.
  std::size_t Take(std::uint8_t* buffer, std::size_t count);

  void Clear();
  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return storage_.size(); }
  std::size_t Room() const { return storage_.size() - size_; }

 private:
  std::vector<std::uint8_t> storage_;
  std::size_t head_ = 0;  // index of the oldest byte
  std::size_t size_ = 0;
};

}  // namespace platform
