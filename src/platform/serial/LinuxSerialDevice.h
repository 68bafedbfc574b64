#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial/SerialDevice.h"

namespace platform {

// A termios serial port. The descriptor is opened non-blocking, so reads and
// writes return at once, and without becoming the controlling terminal. An
// advisory exclusive lock keeps two programs from talking over one line.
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
  void Close() override;
  const std::string& LastError() const override { return last_error_; }

 private:
  bool Fail(std::string message);
  // Raw 8N1 without handshaking; `baud` 0 keeps the line's current speed.
  bool ApplyLine(std::uint32_t baud);

  int fd_ = -1;
  std::string path_;
  std::string last_error_;
};

}  // namespace platform
