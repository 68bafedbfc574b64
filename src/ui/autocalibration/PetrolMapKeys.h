#pragma once

// The translation keys of what the tool tells about the petrol 3-D map and
// the NDR4 adaptation that needs it; the petrol-map box, the adaptation
// options dialog and the auto-adaptation window share them.
namespace vexo::petrol_map_keys {

// Two lines: what the map lacks, then what to do about it.
struct Lines {
  const char* first;
  const char* second;
};
inline constexpr Lines kNotCollected{"1890_1", "1890_2"};
inline constexpr Lines kIncomplete{"1891_1", "1891_2"};
// The lines for a map whose first collection flag is `collected` (a map
// with both flags set lacks nothing).
constexpr Lines LinesFor(bool collected) {
  return collected ? kIncomplete : kNotCollected;
}

inline constexpr const char* kKeyAdaptationNeedsMap = "1892";
inline constexpr const char* kKeyAssistantSwitchedOff = "1824_1";

}  // namespace vexo::petrol_map_keys
