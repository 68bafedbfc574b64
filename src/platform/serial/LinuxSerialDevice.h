#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/serial/SerialDevice.h"

namespace platform {

// A termios serial port. The descriptor is opened non-blocking, so reads and
// writes return at once, and without becoming the controlling terminal. An
// advisory exclusive lock keeps two programs from talking over one line.
//
// A write that the driver answers with EIO, ENODEV or ENXIO has met a line
// that is gone (a pulled USB adapter, a hung-up terminal): such a line never
// takes a byte again, so the device is closed there.
class LinuxSerialDevice final : public ISerialDevice {
 public:
  LinuxSerialDevice() = default;
  ~LinuxSerialDevice() override;
  LinuxSerialDevice(const LinuxSerialDevice&) = delete;
  LinuxSerialDevice& operator=(const LinuxSerialDevice&) = delete;

  bool Open(const std::string& path) override;
  bool IsOpen() const override { return fd_ >= 0; }
  bool SetLine(std::uint32_t baud) override;
  bool Purge() override;
  std::size_t BytesAvailable() override;
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override;
  bool WaitUntilWritable(std::uint32_t timeout_ms) override;
  void Close() override;
  const std::string& LastError() const override { return last_error_; }

 private:
  bool Fail(std::string message);
  // Raw 8N1 without handshaking; `baud` 0 keeps the line's current speed.
  bool ApplyLine(std::uint32_t baud);

  // Held by WaitUntilWritable for its whole wait and by whatever changes
  // fd_ (Open, Close), so a wait never watches a descriptor closed, or
  // reused for another file, under it.
  std::mutex wait_mutex_;
  int fd_ = -1;
  std::string path_;
  std::string last_error_;
};

}  // namespace platform
