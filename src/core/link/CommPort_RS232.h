#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/link/PortErrorSink.h"
#include "core/link/VirtualVexoCommPort.h"
#include "platform/serial/SerialDevice.h"
#include "platform/serial/SerialPortList.h"

// The port of a serial line, chosen by its device node (/dev/ttyUSB0,
// /dev/ttyS0, ...). The application controller creates one at start-up; the
// port menu and the port search list the lines with ListDevices and
// GetDeviceDescriptions, the application controller selects one and opens
// and closes it, and the version recognition sets the baud rate before it
// probes.
//
// A driver failure ends the port for good (IsDriverFailed), as on the FTDI
// port: every device operation then returns at once with its default.
class TCommPort_RS232 final : public TVirtualVexoCommPort {
 public:
  static constexpr std::uint32_t kDefaultBaud = 9600;

  // Without a device or a port list, the termios line and the udev listing
  // are used.
  explicit TCommPort_RS232(boost::shared_ptr<vexo::IPortErrorSink> errorSink = {},
                           std::unique_ptr<platform::ISerialDevice> device = {},
                           std::unique_ptr<platform::ISerialPortList> portList = {});
  ~TCommPort_RS232() override;

  // Opens the selected line raw at 8N1 without handshaking at the stored
  // baud rate, purges it, drops what was waiting and lets the line settle.
  // False when the line cannot be opened (missing, in use, no permission).
  bool Open() override;
  // Whether the line is open; a line that has gone stays closed from the
  // write that found it gone.
  bool IsOpen() override;
  // Closes the line and lets it settle; always true.
  bool Close() override;
  int Read(std::uint8_t* buffer, int count) override;
  unsigned GetBytesAvailable() override;
  // Waits in the line's own wait for room (poll), without the port's lock.
  void WaitUntilWritable(platform::Tick ms) override;
  // 9600, 19200 and 57600 are taken for the line (an open line is set again
  // at once); another rate leaves the line as it is. The port's timing
  // follows the rate given in either case.
  void SetBaudRate(unsigned baud) override;

  // The device node to open next, such as /dev/ttyUSB0.
  void SelectDevice(const std::string& name);
  std::string GetDeviceName() const;
  // The serial lines present, by device node; their descriptions, in the same
  // order, come from GetDeviceDescriptions.
  std::vector<std::string> ListDevices();
  std::vector<std::string> GetDeviceDescriptions() const;

  unsigned GetBaud() const;

 protected:
  // A line that has gone (unplugged, hung up) makes the port read as closed.
  int WriteToDevice(const std::uint8_t* bytes, int count) override;

 private:
  std::unique_ptr<platform::ISerialDevice> device_;
  std::unique_ptr<platform::ISerialPortList> portList_;
  std::string devicePath_;
  unsigned baud_ = kDefaultBaud;
  std::vector<std::string> portNames_;
  std::vector<std::string> descriptions_;
};
