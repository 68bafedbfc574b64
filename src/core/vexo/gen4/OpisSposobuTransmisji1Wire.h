#pragma once

#include <cstdint>
#include <vector>

// How a firmware image travels to a device on the controller's 1-Wire line:
// the pacing between two frames, the extra time each frame's answer may take,
// the bytes before and after each segment, and the answer that acknowledges a
// frame. The fourth sequence is carried along but not read by the transfer.
struct TOpisSposobuTransmisji1Wire {
  std::int32_t pacing_ms = 0;
  std::int32_t extra_answer_ms = 0;
  std::vector<std::uint8_t> prefix;
  std::vector<std::uint8_t> suffix;
  std::vector<std::uint8_t> expected_answer;
  std::vector<std::uint8_t> fourth;
};
