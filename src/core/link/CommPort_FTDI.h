#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/link/PortErrorSink.h"
#include "core/link/VirtualVexoCommPort.h"
#include "platform/ftdi/FtdiDevice.h"

// The port of the USB adapter with an FTDI chip, chosen by its serial number.
// The application controller creates one at start-up; the port menu and the
// port search list the adapters with ListDevices, the application controller
// selects one and opens and closes it, and the version recognition sets the
// baud rate before it probes.
//
// A driver failure ends the port for good (IsDriverFailed): from then on
// every device operation returns at once with its default and the worker
// has stopped; a new port object is needed to use the adapter again.
class TCommPort_FTDI final : public TVirtualVexoCommPort {
 public:
  static constexpr const char* kFtdiDriverErrorPrefix = "USB FTDI hardware communication port driver problem: ";
  static constexpr std::uint32_t kDefaultBaud = 9600;

  // Without a device, the libftdi1 adapter driver is used.
  explicit TCommPort_FTDI(boost::shared_ptr<vexo::IPortErrorSink> errorSink = {},
                          std::unique_ptr<platform::IFtdiDevice> device = {});
  ~TCommPort_FTDI() override;

  // Opens the selected adapter and sets it up: baud rate, 8N1, no flow
  // control, reset, time-outs (read 1 ms, write 1500 ms), latency timer
  // 16 ms, purge, reset; drops what was waiting. False with no adapter
  // selected or when the adapter cannot be opened; the statuses of the set-up
  // calls are recorded (GetLastStatus), not acted on.
  bool Open() override;
  // Asks the adapter for its queue status, so an unplugged adapter reads as
  // closed and the next transfer fails at once.
  bool IsOpen() override;
  bool Close() override;
  int Read(std::uint8_t* buffer, int count) override;
  unsigned GetBytesAvailable() override;
  // Stores the rate for the next Open and programs an open adapter at once.
  void SetBaudRate(unsigned baud) override;
  void ShowDriverError() override;

  void SelectDevice(const std::string& serialNumber);
  std::string GetDeviceName() const;
  // Three parallel lists of the attached adapters: serial numbers,
  // descriptions and the names shown in menus ("USB" and the index from 0).
  // An adapter that reports no serial number keeps the one listed at its
  // position before. When the adapters cannot be listed the outputs repeat
  // the previous listing.
  void ListDevices(std::vector<std::string>& serialNumbers, std::vector<std::string>& descriptions,
                   std::vector<std::string>& displayNames);

  unsigned GetBaud() const;
  platform::FtdiStatus GetLastStatus() const;

 protected:
  // An adapter that has gone (unplugged) makes the port read as closed.
  int WriteToDevice(const std::uint8_t* bytes, int count) override;

 private:
  // Records the status of one set-up call of Open.
  void Record(platform::FtdiStatus status);

  std::unique_ptr<platform::IFtdiDevice> device_;
  platform::FtdiStatus lastStatus_ = platform::FtdiStatus::kOk;
  std::string serialNumber_;
  std::vector<std::string> serials_;
  std::vector<std::string> descriptions_;
  std::vector<std::string> displayNames_;
  unsigned baud_ = kDefaultBaud;
};
