#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// "F0 0C 00 FC": bytes as upper-case hexadecimal pairs, for readable
// failure messages and golden tables.
inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace testing_support
