#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial/LinuxSerialDevice.h"
#include "platform/serial/SerialDevice.h"

namespace testing_support {

// The real line driver, for a test to count or hold one of its calls: every
// call goes to the driver unless a subclass overrides it.
class RealLineDevice : public platform::ISerialDevice {
 public:
  bool Open(const std::string& path) override { return line_.Open(path); }
  bool IsOpen() const override { return line_.IsOpen(); }
  bool SetLine(std::uint32_t baud) override { return line_.SetLine(baud); }
  bool Purge() override { return line_.Purge(); }
  std::size_t BytesAvailable() override { return line_.BytesAvailable(); }
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override { return line_.Read(buffer, count); }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override { return line_.Write(bytes, count); }
  bool WaitUntilWritable(std::uint32_t timeout_ms) override { return line_.WaitUntilWritable(timeout_ms); }
  void Close() override { line_.Close(); }
  const std::string& LastError() const override { return line_.LastError(); }

 private:
  platform::LinuxSerialDevice line_;
};

}  // namespace testing_support
