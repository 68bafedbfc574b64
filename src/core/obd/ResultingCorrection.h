#pragma once

#include <algorithm>
#include <cstdint>

namespace vexo::obd {

// The raw byte of a bank's resulting fuel correction from its short- and
// long-term trims. In the trims' raw scale 128 is the neutral factor 1, so
// the product divided by 128 multiplies the two trims as factors. Trims far
// above neutral (a product of 32768 or more) would not fit the byte; the
// correction then shows its highest value instead of wrapping to a small one.
constexpr std::uint8_t ResultingCorrectionRaw(std::uint8_t shortTermRaw, std::uint8_t longTermRaw) {
  constexpr unsigned kNeutral = 128;
  constexpr unsigned kHighest = 255;
  return static_cast<std::uint8_t>(std::min(kHighest, unsigned{shortTermRaw} * longTermRaw / kNeutral));
}

}  // namespace vexo::obd
