#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

// `count` bytes counting up from `first` (wrapping after 0xFF): a payload
// whose every byte tells where it belongs.
inline std::vector<std::uint8_t> Sequence(std::size_t count, std::uint8_t first = 1) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

}  // namespace testing_support
