#pragma once

#include <vector>

#include "platform/serial/SerialPortList.h"

namespace platform {

// The serial ports udev knows: devices of the tty subsystem that sit on real
// hardware (a USB serial adapter, an on-board or plug-in UART with its
// driver). Virtual terminals, pseudo-terminals and UART slots with no chip
// behind them are left out.
class UdevSerialPortList final : public ISerialPortList {
 public:
  bool ListPorts(std::vector<SerialPortInfo>& ports) override;
};

}  // namespace platform
