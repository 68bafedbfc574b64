#pragma once

// Controller version: the firmware version, model, type and board version a controller reports.

#include <cstdint>

// The version record of a controller, as its memory image reports it: the
// values of parameters 41, 42, 30, 31 and 32, truncated toward zero.
struct TWersjaSterownika {
  std::int32_t firmwareMajor = 0;
  std::int32_t firmwareMinor = 0;
  std::int32_t controllerModel = 0;
  std::int32_t controllerType = 0;
  std::int32_t boardVersion = 0;

  friend bool operator==(const TWersjaSterownika&, const TWersjaSterownika&) = default;
};
