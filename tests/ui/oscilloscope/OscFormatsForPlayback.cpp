// The recording formats as the file tests write them, shared so that the
// oscilloscope's playback is checked against the same hand-made files.
#include "core/oscilloscope/OscFormats.cpp"  // NOLINT(bugprone-suspicious-include)
