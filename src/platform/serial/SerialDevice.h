#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The line speeds the controllers talk at. Anything else is refused.
inline constexpr std::uint32_t kSupportedSerialBauds[] = {9600, 19200, 57600};

constexpr bool IsSupportedSerialBaud(std::uint32_t baud) {
  for (const std::uint32_t supported : kSupportedSerialBauds) {
    if (baud == supported) return true;
  }
  return false;
}

// One serial port as the RS-232 link uses it: raw 8 data bits, no parity, one
// stop bit, no handshaking of any kind, and reads and writes that never wait.
// Calls are not synchronised; the owner serialises them (the port's lock).
class ISerialDevice {
 public:
  virtual ~ISerialDevice() = default;

  // Opens the device at `path` (such as /dev/ttyUSB0) and puts the line in
  // raw 8N1 mode without handshaking. A device that is already open is
  // closed first. False when it cannot be opened (missing, no permission,
  // not a serial device, in use by another program); LastError says why.
  virtual bool Open(const std::string& path) = 0;
  virtual bool IsOpen() const = 0;

  // Sets the line to `baud` with 8 data bits, no parity, one stop bit and no
  // handshaking. False (the line unchanged) for a baud rate that is not one
  // of kSupportedSerialBauds, on a closed device, or when the driver refuses.
  virtual bool SetLine(std::uint32_t baud) = 0;

  // Discards what was received and not yet read, and what was written and
  // not yet sent. False on a closed device.
  virtual bool Purge() = 0;

  // Bytes received and waiting to be read; 0 on a closed device or an error.
  virtual std::size_t BytesAvailable() = 0;

  // Copies up to `count` received bytes into `buffer` without waiting; the
  // result is the number copied, 0 when nothing is waiting, on an error or
  // on a closed device.
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;

  // Hands up to `count` bytes to the driver without waiting; the result is
  // the number it took (fewer, or none, when its buffer is full), 0 on an
  // error or on a closed device. A line that has gone (its adapter
  // unplugged, its far end hung up) is closed here: IsOpen turns false and
  // LastError says why, so the owner ends the transfer at once instead of
  // trying again.
  virtual std::size_t Write(const std::uint8_t* bytes, std::size_t count) = 0;

  // Waits until the driver can take more bytes or the line has gone, at most
  // `timeout_ms` real milliseconds; true when a Write may now make progress
  // (or find the line gone). False at once on a closed device. The one call
  // that may run without the owner's serialisation, while another thread
  // makes the others: a writer waits here with the owner's lock let go, and
  // Open and Close wait for a wait under way to end.
  virtual bool WaitUntilWritable(std::uint32_t timeout_ms) = 0;

  // Closes the device; nothing happens when it is not open.
  virtual void Close() = 0;

  // Why the last failed Open or SetLine failed, or why the line was lost;
  // empty after a successful Open or SetLine.
  virtual const std::string& LastError() const = 0;
};

}  // namespace platform
