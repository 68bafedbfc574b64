#include "app/system/SystemPower.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace vexo {

namespace {

constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

}  // namespace

LogindSystemPower::LogindSystemPower() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  watching_ = bus.connect(kLogindService, kLogindPath, kLogindManager, "PrepareForSleep", this,
                          SLOT(OnPrepareForSleep(bool)));
}

LogindSystemPower::~LogindSystemPower() = default;

void LogindSystemPower::SetPowerHandler(PowerHandler handler) {
  handler_ = std::move(handler);
}

void LogindSystemPower::KeepAwake() {
  // One inhibitor serves the whole run; the timer asks again every 10 s.
  if (inhibitor_asked_) return;
  inhibitor_asked_ = true;
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  QDBusInterface manager(kLogindService, kLogindPath, kLogindManager, bus);
  if (!manager.isValid()) return;
  // "idle" in block mode keeps the session from idling into sleep; a sleep
  // the user asks for is not an idle action, so it still happens.
  QDBusReply<QDBusUnixFileDescriptor> reply = manager.call("Inhibit", "idle", QCoreApplication::applicationName(),
                                                           "A controller may be connected", "block");
  if (reply.isValid()) inhibitor_ = reply.value();
}

void LogindSystemPower::OnPrepareForSleep(bool start) {
  if (handler_) handler_(start);
}

}  // namespace vexo
