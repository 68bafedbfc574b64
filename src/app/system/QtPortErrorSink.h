#pragma once

#include <QObject>
#include <string>

#include "core/link/PortErrorSink.h"

namespace vexo {

class IMessageBoxSink;

// A port's driver failure shown to the user on the GUI thread: the port's
// worker posts the message and goes on at once; the box opens when the GUI
// thread next runs its events. Made on the GUI thread; `boxes` must outlive
// it. Messages still queued when it goes are dropped with it.
class QtPortErrorSink final : public QObject, public IPortErrorSink {
  Q_OBJECT

 public:
  explicit QtPortErrorSink(IMessageBoxSink& boxes);

  void PostDriverError(const std::string& message) override;

 private:
  IMessageBoxSink& boxes_;
};

}  // namespace vexo
