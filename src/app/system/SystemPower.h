#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <functional>

namespace vexo {

// The power events of the system and the request to keep it awake.
class ISystemPower {
 public:
  // Told true when the system is about to sleep, false when it has woken.
  using PowerHandler = std::function<void(bool suspending)>;

  virtual ~ISystemPower() = default;
  // Where the suspend and resume events go from now on.
  virtual void SetPowerHandler(PowerHandler handler) = 0;
  // Asks the system not to go idle while the program runs. Never blocks a
  // suspend that the user asks for.
  virtual void KeepAwake() = 0;
};

// The power events of logind (its PrepareForSleep signal on the system bus)
// and an idle inhibitor of logind, taken once and held for the run. Without
// a system bus or logind there are no events and keeping awake does nothing.
class LogindSystemPower final : public QObject, public ISystemPower {
  Q_OBJECT

 public:
  LogindSystemPower();
  ~LogindSystemPower() override;

  void SetPowerHandler(PowerHandler handler) override;
  void KeepAwake() override;

  // Whether the PrepareForSleep signal is connected.
  bool IsWatching() const { return watching_; }
  bool IsInhibiting() const { return inhibitor_.isValid(); }

 private slots:
  void OnPrepareForSleep(bool start);

 private:
  PowerHandler handler_;
  bool watching_ = false;
  bool inhibitor_asked_ = false;
  QDBusUnixFileDescriptor inhibitor_;
};

}  // namespace vexo
