#pragma once

#include <cstdint>
#include <vector>

// The built-in calibration curves of the gas-injector types that have one:
// the multiplier as a function of the petrol injection time, as a short run
// of points (5 to 9) that the user joins by straight lines. X runs from
// 0.0 ms to 25.5 ms, strictly increasing; Y is the multiplier at the X of the
// same index. The end of an autocalibration on generations 8 and 9 places
// the curve of the chosen injector type (parameter 112) on the multiplier
// line.
//
// Stateless: every call builds new vectors that belong to the caller.
class TCharakterystykiKalibracyjneWtryskiwaczy {
 public:
  TCharakterystykiKalibracyjneWtryskiwaczy() = default;

  // Whether the injector type has a curve (codes 11, 13, 15, 18, 19, 21 to
  // 26 and 28 to 34).
  bool IsDefined(std::int32_t typeCode) const;
  // The curve's X points in ms, or nothing for a type without a curve.
  std::vector<double> GetX(std::int32_t typeCode) const;
  // The curve's multipliers, one per X point, or nothing for a type without
  // a curve.
  std::vector<double> GetY(std::int32_t typeCode) const;
};
