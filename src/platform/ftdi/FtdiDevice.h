#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Outcome of every FTDI call. Callers rely on kOk being 0 and on anything
// else meaning the call did not do its work.
enum class FtdiStatus : std::uint32_t {
  kOk = 0,
  kNotOpen,          // no device is open
  kDeviceNotFound,   // no attached adapter has the serial number asked for
  kOpenFailed,       // the adapter is there but could not be opened (in use, no permission)
  kInvalidArgument,  // a value the adapter cannot take (baud rate, latency, time-out)
  kIoError,          // the adapter did not answer, or this one transfer failed
  kDeviceGone,       // the adapter has gone (unplugged): nothing works until it is opened anew
};

struct FtdiDeviceInfo {
  std::string serial_number;  // empty when the adapter could not be asked
  std::string description;    // the adapter's product text, such as "FT232R USB UART"

  friend bool operator==(const FtdiDeviceInfo&, const FtdiDeviceInfo&) = default;
};

enum class FtdiPurge { kReceive, kTransmit, kBoth };

// The FTDI adapter calls the USB link needs: one device opened by its serial
// number, at a fixed 8N1 line without flow control. Calls on a device that is
// not open return kNotOpen and report 0 bytes. Calls are not synchronised;
// the owner serialises them (the port's lock).
class IFtdiDevice {
 public:
  virtual ~IFtdiDevice() = default;

  // Replaces `devices` with every attached adapter, in the order the USB
  // system reports them. Needs no open device and does not disturb one. On
  // failure `devices` is untouched.
  virtual FtdiStatus ListDevices(std::vector<FtdiDeviceInfo>& devices) = 0;

  // Opens the adapter with this serial number; a device already open is
  // closed first.
  virtual FtdiStatus OpenBySerialNumber(const std::string& serial_number) = 0;
  // Closes the device; kNotOpen when none was open.
  virtual FtdiStatus Close() = 0;

  virtual FtdiStatus SetBaudRate(std::uint32_t baud) = 0;
  // 8 data bits, one stop bit, no parity.
  virtual FtdiStatus SetDataCharacteristics8N1() = 0;
  // Neither RTS/CTS, DTR/DSR nor XON/XOFF.
  virtual FtdiStatus SetFlowControlNone() = 0;
  // Resets the adapter's serial engine; received bytes not yet read are lost.
  virtual FtdiStatus ResetDevice() = 0;
  // Read: how long Read waits for the bytes asked for (0: one look).
  // Write: how long Write may take; 0 is refused, it would mean for ever.
  virtual FtdiStatus SetTimeouts(std::uint32_t read_timeout_ms, std::uint32_t write_timeout_ms) = 0;
  // How long the adapter holds back a short packet before sending it (1-255).
  virtual FtdiStatus SetLatencyTimer(std::uint8_t latency_ms) = 0;
  virtual FtdiStatus Purge(FtdiPurge which) = 0;

  // Reads up to `count` bytes, waiting at most the read time-out for them.
  virtual FtdiStatus Read(std::uint8_t* buffer, std::size_t count, std::size_t& bytes_read) = 0;
  // Writes `count` bytes, waiting at most the write time-out; `bytes_written`
  // counts those sent, also when the write failed part way. kDeviceGone for
  // an adapter that has gone: from then on writes, reads and the queue
  // status answer kDeviceGone until the device is closed.
  virtual FtdiStatus Write(const std::uint8_t* bytes, std::size_t count, std::size_t& bytes_written) = 0;
  // Bytes received and waiting to be read.
  virtual FtdiStatus GetQueueStatus(std::size_t& bytes_waiting) = 0;
};

}  // namespace platform
