#pragma once

#include <string>

// What the recorder tab asks of the oscilloscope: open a recording for
// playback, leave the playback, and move the playback to a sample. The main
// window connects the oscilloscope's playback here; the oscilloscope tells
// the tab back through TFrameRejestrator::OnRecorderFileShown and
// TFrameRejestrator::OnPlaybackStopped.
class IOscyloskopRejestratora {
 public:
  virtual ~IOscyloskopRejestratora() = default;
  // Opens a recording file (a recorder file or an ".osc" file); false when
  // the oscilloscope refuses it.
  virtual bool LoadFromFile(const std::string& file_name) = 0;
  virtual void StopOdtwarzania() = 0;
  // Moves the playback cursor to a sample index.
  virtual void SetPozycja(double position) = 0;
};
