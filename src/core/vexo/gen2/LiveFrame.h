#pragma once

#include <cstddef>
#include <span>

#include "core/vexo/gen2/Placement.h"

// The live frame of a generation-2 controller: the current engine and
// gas-system signals in 68 bytes, the answer to the live-frame request. Every
// bit goes to raw bit 0 of its parameter. Multi-byte values come low byte
// first (injection times) or high byte first (engine speed, pressures).
namespace vexo::gen2 {

inline constexpr std::size_t kLiveFrameBytes = 68;

// Every placement of the frame, in decoding order; offsets are absolute.
std::span<const Placement> LiveFrameTable();

}  // namespace vexo::gen2
