#pragma once

#include <cstdint>
#include <vector>

namespace emulator {

// Bytes on the line, in the order they travel.
using Bytes = std::vector<std::uint8_t>;

}  // namespace emulator
