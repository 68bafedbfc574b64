#include "core/obd/VXAdapterOBDPacketPobierzUsterki.h"

#include <cstdio>

namespace {

constexpr char kLetters[] = {'P', 'C', 'B', 'U'};

std::string TwoHexDigits(unsigned value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
  return text;
}

}  // namespace

TVXAdapterOBDPacketPobierzUsterki::~TVXAdapterOBDPacketPobierzUsterki() = default;

std::vector<std::string> TVXAdapterOBDPacketPobierzUsterki::GetTroubleCodes() const {
  const std::vector<std::uint8_t> data = GetAnswerData();
  std::vector<std::string> codes;
  for (std::size_t i = 1; i + 1 < data.size(); i += 2) {
    const std::uint8_t first = data[i];
    const std::uint8_t second = data[i + 1];
    if (first == 0 && second == 0) continue;
    codes.push_back(kLetters[first >> 6] + TwoHexDigits(first & 0x3Fu) + TwoHexDigits(second));
  }
  return codes;
}

std::string TVXAdapterOBDPacketPobierzUsterki::GetHeaderHex() const {
  if (GetTroubleCodes().empty()) return "???";
  return TwoHexDigits(GetAnswerData().front());
}
