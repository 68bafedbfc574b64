/*
 * Runs one recognition per armed probe and sorts its outcome into found or not. The probe timer's
 * enabled state doubles as the armed flag: Start sets it, and a timer tick, a direct Probe or Stop
 * clears it. Stop may arrive in the middle of a recognition, so Probe looks at the shared state
 * again afterwards.
 */
#include "app/PortAutoSearch.h"

#include "core/link/VirtualVexoCommPort.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/Vexo_v2.h"

TPortAutoSearch::TPortAutoSearch(TInicjalizatorWersji* initializer) : initializer_(initializer) {
  probe_timer_.SetInterval(kProbeTimerIntervalMs);
  probe_timer_.SetEnabled(false);
  probe_timer_.OnTimer = TNotifyEvent(this, &TPortAutoSearch::ProbeTimer);
}

TPortAutoSearch::~TPortAutoSearch() {
  probe_timer_.SetEnabled(false);
}

void TPortAutoSearch::Start(boost::shared_ptr<TVirtualVexoCommPort> port, std::string languageFile) {
  stopped_ = 0;
  found_ = 0;
  probed_ = 0;
  port_ = std::move(port);
  language_file_ = std::move(languageFile);
  probe_timer_.SetEnabled(true);
}

void TPortAutoSearch::Stop() {
  stopped_ = 1;
  initializer_->Abort();
  if (port_) {
    port_->Close();
    port_.reset();
  }
  if (probe_timer_.GetEnabled()) probe_timer_.SetEnabled(false);
}

void TPortAutoSearch::ProbeTimer(void*) {
  Probe();
}

void TPortAutoSearch::Probe() {
  if (!probe_timer_.GetEnabled()) return;
  // Disarmed before the recognition, so a tick or second Probe arriving while it runs events
  // returns at the check above.
  probe_timer_.SetEnabled(false);
  // The recognition may run a Stop that drops the member: it works on a copy.
  const boost::shared_ptr<TVirtualVexoCommPort> port = port_;
  if (!port) return;
  initializer_->SetLanguageFile(language_file_);
  model_ = initializer_->Recognise(port);
  probed_ = 1;

  bool found = false;
  // Tested first: an abort or port error outweighs any recognition flag also set.
  if (initializer_->IsAborted() || initializer_->IsPortError()) {
    found = false;
  } else if (initializer_->IsFirmwareTooNew() || initializer_->IsForeignDevice() || initializer_->IsRecognised() ||
             initializer_->IsBootMode()) {
    found = true;
  }

  if (found) {
    found_ = 1;
    EventsFound.Fire(nullptr);
    // The identification takes the open port over.
    port_.reset();
  } else {
    found_ = 0;
    // Already null when a Stop during the recognition closed and dropped the port.
    if (port_) {
      port_->Close();
      port_.reset();
    }
  }
}
