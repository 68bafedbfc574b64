#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "core/foundation/ImprovedVCLTimer.h"
#include "core/foundation/NotifyEventList.h"

class TInicjalizatorWersji;
class TVexo_v2;
class TVirtualVexoCommPort;

// The probe of the port search: recognises what answers on one port through
// the version initializer and tells whether the search may end there. The
// sweep over the ports belongs to the application controller's search
// state; per port it runs Start, then Probe at once, then reads the flags.
//
// A device counts as found when a controller was recognised, only its
// bootloader answered, its firmware is too new or it is of another make: the
// search ends on it and the identification that follows gives the message.
// A found port is left open for that identification; any other is closed.
class TPortAutoSearch {
 public:
  static constexpr int kProbeTimerIntervalMs = 1;

  // `initializer` is the application controller's, not owned.
  explicit TPortAutoSearch(TInicjalizatorWersji* initializer);
  virtual ~TPortAutoSearch();
  TPortAutoSearch(const TPortAutoSearch&) = delete;
  TPortAutoSearch& operator=(const TPortAutoSearch&) = delete;

  // Clears the flags, keeps the port and the language file and arms the
  // probe, which runs on the probe timer unless Probe is called first.
  virtual void Start(boost::shared_ptr<TVirtualVexoCommPort> port, std::string languageFile);
  virtual bool IsStopped() const { return stopped_ != 0; }
  virtual bool IsFound() const { return found_ != 0; }
  virtual bool IsProbed() const { return probed_ != 0; }
  // Ends the search: aborts a running recognition, closes and drops the
  // port, disarms the probe. Final for this object.
  virtual void Stop();

  // The probe: once per Start (a second call does nothing). Runs the
  // recognition on the held port, which runs the GUI's events while it waits.
  void Probe();
  void ProbeTimer(void* sender);

  // The model the last recognition returned.
  boost::shared_ptr<TVexo_v2> GetModel() const { return model_; }
  bool IsProbeArmed() const { return probe_timer_.GetEnabled(); }

  // Fired (null sender) when a probe counts as found.
  TNotifyEventList EventsFound;

 private:
  boost::shared_ptr<TVirtualVexoCommPort> port_;
  boost::shared_ptr<TVexo_v2> model_;
  std::string language_file_;
  std::uint8_t stopped_ = 0;
  std::uint8_t found_ = 0;
  std::uint8_t probed_ = 0;
  TInicjalizatorWersji* initializer_;
  TImprovedVCLTimer probe_timer_;
};
