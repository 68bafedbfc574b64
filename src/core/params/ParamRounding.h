#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The conversions between values and raw codes that the parameter kinds
// share. The three rounding rules are not interchangeable: each kind uses the
// one its controller firmware expects.
namespace vexo {

// The largest integer not above x + 0.5.
inline double RoundHalfUp(double x) {
  return std::floor(x + 0.5);
}

// The nearest integer, a tie going to the even one (the default rounding
// mode of the floating-point unit).
inline double RoundHalfEven(double x) {
  return std::nearbyint(x);
}

// Toward zero.
inline double Truncate(double x) {
  return std::trunc(x);
}

// An integral value as a 64-bit integer, saturated at the ends of the range;
// NaN gives 0. Never undefined, whatever the value.
inline std::int64_t ToInt64(double integral) {
  if (std::isnan(integral)) return 0;
  if (integral <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  if (integral >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(integral);
}

// The low 32 bits of an integral value taken as a two's-complement number.
inline std::uint32_t LowBits32(double integral) {
  return static_cast<std::uint32_t>(ToInt64(integral));
}

// A code capped to what its field can hold; NaN gives `low`.
inline std::int64_t CapCode(double code, std::int64_t low, std::int64_t high) {
  if (std::isnan(code)) return low;
  const std::int64_t whole = ToInt64(code);
  return whole < low ? low : (whole > high ? high : whole);
}

// A code capped to what one unsigned byte holds (0..255; NaN gives 0), so a
// value beyond the byte's range is written as the nearest end instead of
// wrapping into an unrelated setting.
inline std::uint8_t CapToByte(double code) {
  return static_cast<std::uint8_t>(CapCode(code, 0, 255));
}

// The same for an unsigned 16-bit word and an unsigned 32-bit number.
inline std::uint16_t CapToWord(double code) {
  return static_cast<std::uint16_t>(CapCode(code, 0, 0xFFFF));
}
inline std::uint32_t CapToUint32(double code) {
  return static_cast<std::uint32_t>(CapCode(code, 0, 0xFFFFFFFF));
}

// The limits of a value: anything not at or above `min` (NaN included)
// becomes `min`; then anything above `max` becomes `max`.
inline double ClampToLimits(double value, double min, double max) {
  if (!(value >= min)) value = min;
  if (value > max) value = max;
  return value;
}

}  // namespace vexo
