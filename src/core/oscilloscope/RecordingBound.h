#pragma once

// The bound on what the oscilloscope shows of one recording.

#include <cstdint>

namespace vexo::oscilloscope {

// The most samples the oscilloscope shows of one recording: a million, more
// than a day at ten samples a second, far beyond what a live session or the
// data recorder records. Every sample of an ".osc" file is held in memory,
// and the chart's time base holds a point for every sample of any
// recording, so a longer file (damage, or an attack) would take memory
// without bound; it is refused before any of it is held. The texts of key
// "1550_3" name the bound in words.
inline constexpr std::uint64_t kMaxShownSamples = 1000000;

// Tells the installer that a recording holds more samples than that
// (warning "1550_3"); the recording is not shown.
void ShowRecordingTooLong();

}  // namespace vexo::oscilloscope
