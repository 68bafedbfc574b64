#include "core/link/CommPort_RS232.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/clock/Clock.h"
#include "platform/serial/LinuxSerialDevice.h"
#include "platform/serial/UdevSerialPortList.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The line settles after it is opened and after it is closed; both pauses
// are held under the lock, so the worker waits too.
constexpr platform::Tick kOpenSettleMs = 50;
constexpr platform::Tick kSerialCloseSettleMs = 300;

}  // namespace

TCommPort_RS232::TCommPort_RS232(boost::shared_ptr<vexo::IPortErrorSink> errorSink,
                                 std::unique_ptr<platform::ISerialDevice> device,
                                 std::unique_ptr<platform::ISerialPortList> portList)
    : TVirtualVexoCommPort(std::move(errorSink)), device_(std::move(device)), portList_(std::move(portList)) {
  if (!device_) device_ = std::make_unique<platform::LinuxSerialDevice>();
  if (!portList_) portList_ = std::make_unique<platform::UdevSerialPortList>();
  StartWorker();
}

TCommPort_RS232::~TCommPort_RS232() {
  StopWorker();
}

bool TCommPort_RS232::Open() {
  Guard guard(GetLock());
  if (IsDriverFailed()) return false;
  TVirtualVexoCommPort::Open();
  const bool opened = CallDriver(false, [&] {
    if (!device_->Open(devicePath_)) return false;
    // Line set-up problems show as failed exchanges, not as a failed open.
    device_->SetLine(baud_);
    device_->Purge();
    const std::size_t waiting = device_->BytesAvailable();
    if (waiting != 0) {
      std::vector<std::uint8_t> dropped(waiting);
      device_->Read(dropped.data(), dropped.size());
    }
    return device_->IsOpen();
  });
  if (opened) platform::SleepMs(kOpenSettleMs);
  return opened;
}

bool TCommPort_RS232::IsOpen() {
  Guard guard(GetLock());
  if (IsDriverFailed()) return false;
  // A line that disappears while open is noticed by the next write, which
  // closes the device.
  return RefreshOpenMark(CallDriver(false, [&] { return device_->IsOpen(); }));
}

bool TCommPort_RS232::Close() {
  Guard guard(GetLock());
  if (IsDriverFailed()) return true;
  TVirtualVexoCommPort::Close();
  CallDriver(true, [&] {
    device_->Close();
    return true;
  });
  platform::SleepMs(kSerialCloseSettleMs);
  return true;
}

int TCommPort_RS232::Read(std::uint8_t* buffer, int count) {
  Guard guard(GetLock());
  if (IsDriverFailed() || count <= 0) return 0;
  return CallDriver(0, [&] {
    const std::size_t got = device_->Read(buffer, static_cast<std::size_t>(count));
    return static_cast<int>(std::min(got, static_cast<std::size_t>(count)));
  });
}

unsigned TCommPort_RS232::GetBytesAvailable() {
  Guard guard(GetLock());
  if (IsDriverFailed()) return 0;
  return CallDriver(
      0u, [&] { return static_cast<unsigned>(std::min<std::size_t>(device_->BytesAvailable(), UINT32_MAX)); });
}

int TCommPort_RS232::WriteToDevice(const std::uint8_t* bytes, int count) {
  Guard guard(GetLock());
  if (IsDriverFailed() || count <= 0) return 0;
  return CallDriver(0, [&] {
    const std::size_t written = device_->Write(bytes, static_cast<std::size_t>(count));
    // A line that has gone closes itself in the write: the port reads as
    // closed from now on, so the request fails at once and the model sees
    // the link lost.
    if (!device_->IsOpen()) RefreshOpenMark(false);
    return static_cast<int>(std::min(written, static_cast<std::size_t>(count)));
  });
}

void TCommPort_RS232::WaitUntilWritable(platform::Tick ms) {
  // Without the lock: the device lets its wait run beside the other calls.
  CallDriver(false, [&] { return device_->WaitUntilWritable(platform::GetClock().RealWaitMs(ms)); });
}

void TCommPort_RS232::SetBaudRate(unsigned baud) {
  Guard guard(GetLock());
  if (IsDriverFailed()) return;
  if (platform::IsSupportedSerialBaud(baud)) baud_ = baud;
  CallDriver(true, [&] {
    if (device_->IsOpen()) {
      device_->SetLine(baud_);
      device_->Purge();
    }
    return true;
  });
  if (IsDriverFailed()) return;
  TVirtualVexoCommPort::SetBaudRate(baud);
}

void TCommPort_RS232::SelectDevice(const std::string& name) {
  Guard guard(GetLock());
  devicePath_ = name;
}

std::string TCommPort_RS232::GetDeviceName() const {
  Guard guard(GetLock());
  return devicePath_;
}

std::vector<std::string> TCommPort_RS232::ListDevices() {
  Guard guard(GetLock());
  if (IsDriverFailed()) return portNames_;
  std::vector<platform::SerialPortInfo> ports;
  // A system that cannot be asked lists no ports.
  if (!CallDriver(false, [&] { return portList_->ListPorts(ports); })) ports.clear();

  std::vector<std::string> names;
  names.reserve(ports.size());
  for (const platform::SerialPortInfo& port : ports) names.push_back(port.name);
  // The descriptions change with the list of ports, not on their own.
  if (names != portNames_) {
    portNames_ = names;
    descriptions_.clear();
    for (const platform::SerialPortInfo& port : ports) descriptions_.push_back(port.description);
  }
  return names;
}

std::vector<std::string> TCommPort_RS232::GetDeviceDescriptions() const {
  Guard guard(GetLock());
  return descriptions_;
}

unsigned TCommPort_RS232::GetBaud() const {
  Guard guard(GetLock());
  return baud_;
}
