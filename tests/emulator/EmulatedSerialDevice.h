#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "emulator/EmulatorLoop.h"
#include "emulator/InProcessLink.h"
#include "platform/serial/SerialDevice.h"

namespace testing_support {

// A serial port device wired straight to an emulated controller, for fast
// tests of the link without a pseudo-terminal or a thread: what the port
// writes reaches the device at once, at the baud rate the port set, and the
// device's answers wait to be read. Late answers and the pieces of split
// answers appear as the reads run the device's idle steps (see InProcessLink).
// Include as "emulator/EmulatedSerialDevice.h".
class EmulatedSerialDevice final : public platform::ISerialDevice {
 public:
  explicit EmulatedSerialDevice(emulator::IEmulatedController& device) : link_(device) {}

  // The next Open fails with this reason (empty: opens succeed again).
  void FailOpen(std::string reason) { open_failure_ = std::move(reason); }
  const std::string& opened_path() const { return path_; }
  emulator::InProcessLink& link() { return link_; }

  bool Open(const std::string& path) override {
    Close();
    if (!open_failure_.empty()) {
      last_error_ = open_failure_;
      return false;
    }
    path_ = path;
    open_ = true;
    last_error_.clear();
    link_.Purge();
    return true;
  }
  bool IsOpen() const override { return open_; }
  bool SetLine(std::uint32_t baud) override {
    if (!open_ || !platform::IsSupportedSerialBaud(baud)) {
      last_error_ = open_ ? "unsupported baud rate " + std::to_string(baud) : "not open";
      return false;
    }
    link_.SetBaud(baud);
    last_error_.clear();
    return true;
  }
  bool Purge() override {
    if (!open_) return false;
    link_.Purge();
    return true;
  }
  std::size_t BytesAvailable() override { return open_ ? link_.Available() : 0; }
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override { return open_ ? link_.Read(buffer, count) : 0; }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    if (!open_) return 0;
    link_.Write(bytes, count);
    return count;
  }
  // Every write is taken whole: never a wait for room.
  bool WaitUntilWritable(std::uint32_t) override { return open_; }
  void Close() override { open_ = false; }
  const std::string& LastError() const override { return last_error_; }

 private:
  emulator::InProcessLink link_;
  bool open_ = false;
  std::string path_;
  std::string open_failure_;
  std::string last_error_;
};

}  // namespace testing_support
