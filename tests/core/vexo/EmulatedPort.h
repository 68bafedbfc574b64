#pragma once

#include <cstdint>
#include <mutex>

#include "core/link/VirtualVexoCommPort.h"
#include "emulator/InProcessLink.h"

namespace protocol2_test {

// The framework's port over an emulated controller on an in-process line:
// the real worker pass, channels and answer matching, driven pass by pass by
// the test on the manual clock.
class EmulatedPort final : public TVirtualVexoCommPort {
 public:
  explicit EmulatedPort(emulator::IEmulatedController& device) : link_(device) {}
  ~EmulatedPort() override { StopWorker(); }

  bool Open() override {
    Guard guard(GetLock());
    TVirtualVexoCommPort::Open();
    link_.Purge();
    open_ = true;
    return true;
  }
  bool IsOpen() override {
    Guard guard(GetLock());
    return RefreshOpenMark(open_);
  }
  bool Close() override {
    Guard guard(GetLock());
    TVirtualVexoCommPort::Close();
    open_ = false;
    return true;
  }
  int Read(std::uint8_t* buffer, int count) override {
    return static_cast<int>(link_.Read(buffer, static_cast<std::size_t>(count)));
  }
  unsigned GetBytesAvailable() override { return static_cast<unsigned>(link_.Available()); }
  void SetBaudRate(unsigned baud) override {
    TVirtualVexoCommPort::SetBaudRate(baud);
    link_.SetBaud(baud);
  }

 protected:
  int WriteToDevice(const std::uint8_t* bytes, int count) override {
    link_.Write(bytes, static_cast<std::size_t>(count));
    return count;
  }

 private:
  using Guard = std::lock_guard<std::recursive_mutex>;

  emulator::InProcessLink link_;
  bool open_ = false;
};

}  // namespace protocol2_test
