#pragma once

#include <QObject>
#include <QTimer>

#include "ui/vcl/Control.h"

namespace vcl {

// A timer on the GUI thread: OnTimer every Interval milliseconds while
// Enabled (on by default) and a handler is set. Disabling and enabling it
// again, or setting another interval or handler, starts the count anew. It
// fires inside modal loops too.
class Timer : public QObject, public Component {
 public:
  explicit Timer(QObject* owner = nullptr);

  int GetInterval() const { return interval_ms_; }
  void SetInterval(int interval_ms);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const NotifyEvent& GetOnTimer() const { return on_timer_; }
  void SetOnTimer(const NotifyEvent& handler);

 private:
  void Update();

  QTimer timer_{this};
  int interval_ms_ = 1000;
  bool enabled_ = true;
  NotifyEvent on_timer_;
};

}  // namespace vcl
