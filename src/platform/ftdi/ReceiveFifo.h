#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Where received bytes come from: one look at the device, taking what has
// arrived.
class IChunkReader {
 public:
  virtual ~IChunkReader() = default;
  // Copies at most `capacity` received bytes into `buffer`. Returns how many
  // (0 when nothing came) or a negative value when the device failed.
  virtual int ReadChunk(std::uint8_t* buffer, std::size_t capacity) = 0;
};

// Received bytes held between the device and its reader, oldest first, so
// that "how many bytes are waiting" can be answered by a device that cannot
// be asked. Bounded: when full, the device is not read and keeps the rest.
class ReceiveFifo {
 public:
  static constexpr std::size_t kDefaultCapacityBytes = 16384;

  explicit ReceiveFifo(std::size_t capacity_bytes = kDefaultCapacityBytes);

  // One look at the device for as much as there is room for. False when the
  // device failed; what was already held stays.
  bool Fill(IChunkReader& reader);

  // Moves up to `count` of the oldest bytes into `buffer`; returns how many.
  std::size_t Take(std::uint8_t* buffer, std::size_t count);

  // Takes up to `count` bytes, looking at the device while fewer are held,
  // until `count` are taken or `timeout_ms` has passed on the process clock
  // (always at least one look when short). False only when the device failed
  // before any byte was taken; bytes already taken are reported, not lost.
  bool Read(IChunkReader& reader, std::uint8_t* buffer, std::size_t count, std::uint32_t timeout_ms,
            std::size_t& bytes_read);

  void Clear();
  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return storage_.size(); }

 private:
  std::vector<std::uint8_t> storage_;
  std::size_t head_ = 0;  // index of the oldest byte
  std::size_t size_ = 0;
};

}  // namespace platform
