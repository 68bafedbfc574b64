#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/serial/SerialPortList.h"

namespace platform {

// The ports of another listing with one more device node after them (a
// line the system does not list, such as a pseudo-terminal given on the
// command line); the node is added only when the listing does not hold it.
class ExtraSerialPortList final : public ISerialPortList {
 public:
  ExtraSerialPortList(std::unique_ptr<ISerialPortList> listing, SerialPortInfo extra)
      : listing_(std::move(listing)), extra_(std::move(extra)) {}

  bool ListPorts(std::vector<SerialPortInfo>& ports) override {
    std::vector<SerialPortInfo> listed;
    if (!listing_ || !listing_->ListPorts(listed)) listed.clear();
    for (const SerialPortInfo& port : listed) {
      if (port.name == extra_.name) {
        ports = std::move(listed);
        return true;
      }
    }
    listed.push_back(extra_);
    ports = std::move(listed);
    return true;
  }

 private:
  std::unique_ptr<ISerialPortList> listing_;
  SerialPortInfo extra_;
};

}  // namespace platform
