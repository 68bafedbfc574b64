#pragma once

#include <string>

namespace vexo {

// Where a port reports a driver failure for the user to see. A port calls it
// on its worker thread (or on the GUI thread inside a device call), possibly
// while it holds its lock, so an implementation only posts the message to the
// GUI thread and returns; it must never wait for the GUI thread, which may
// itself be inside a loop that waits for the link.
class IPortErrorSink {
 public:
  virtual ~IPortErrorSink() = default;
  virtual void PostDriverError(const std::string& message) = 0;
};

// Used until the application wires its own sink: writes the message to the
// standard error stream, so a failure is never lost.
class StderrPortErrorSink final : public IPortErrorSink {
 public:
  void PostDriverError(const std::string& message) override;
};

}  // namespace vexo
