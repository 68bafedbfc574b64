/*
 * Turns a compact hexadecimal text into a byte vector for the tests and brings Hex into the same
 * namespace.
 */
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/HexText.h"

namespace vexo2_test {

using Bytes = std::vector<std::uint8_t>;

// "F0 0C 00*3 FC": hexadecimal bytes, "XX*n" repeating one n times.
inline Bytes Expand(const std::string& text) {
  Bytes bytes;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const std::size_t star = word.find('*');
    // The byte is read as hexadecimal but the count as decimal: "00*12" gives twelve zero bytes.
    const auto value = static_cast<std::uint8_t>(std::stoul(word.substr(0, star), nullptr, 16));
    const std::size_t count = star == std::string::npos ? 1 : std::stoul(word.substr(star + 1));
    bytes.insert(bytes.end(), count, value);
  }
  return bytes;
}

using testing_support::Hex;

}  // namespace vexo2_test
