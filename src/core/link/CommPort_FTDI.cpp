/*
 * Drives an FTDI USB adapter as a communication port. The device operations take the port's lock,
 * give up early once the driver has failed, and run the device call inside CallDriver, whose first
 * argument is the result used when the driver fails. SelectDevice must name an adapter before Open
 * can succeed, and the stored baud rate is applied on each Open. The lock is recursive, so one
 * operation may call another, as SetBaudRate calls IsOpen.
 */
#include "core/link/CommPort_FTDI.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/clock/Clock.h"
#include "platform/ftdi/LibFtdiDevice.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;
using platform::FtdiStatus;

constexpr std::uint32_t kReadTimeoutMs = 1;
constexpr std::uint32_t kWriteTimeoutMs = 1500;
constexpr std::uint8_t kLatencyTimerMs = 16;
// The adapter settles after its handle is closed before it is opened again.
constexpr platform::Tick kFtdiCloseSettleMs = 100;
constexpr const char* kDisplayNamePrefix = "USB";

}  // namespace

TCommPort_FTDI::TCommPort_FTDI(boost::shared_ptr<vexo::IPortErrorSink> errorSink,
                               std::unique_ptr<platform::IFtdiDevice> device)
    : TVirtualVexoCommPort(std::move(errorSink)), device_(std::move(device)) {
  if (!device_) device_ = std::make_unique<platform::LibFtdiDevice>();
  // Started last, when device_ is sure to be set, because the worker shares this object.
  StartWorker();
}

TCommPort_FTDI::~TCommPort_FTDI() {
  // Stopped here, while device_ and this class's overrides still exist; both are gone by the time
  // the base destructor runs.
  StopWorker();
}

bool TCommPort_FTDI::Open() {
  Guard guard(GetLock());
  if (IsDriverFailed()) return false;
  TVirtualVexoCommPort::Open();
  // Without a selected adapter the device is not touched and lastStatus_ keeps its earlier value.
  if (serialNumber_.empty()) return false;
  return CallDriver(false, [&] {
    Record(device_->OpenBySerialNumber(serialNumber_));
    // Only this status decides whether Open fails. The set-up calls below each overwrite
    // lastStatus_, so after a successful open GetLastStatus gives the result of the final
    // ResetDevice.
    if (lastStatus_ != FtdiStatus::kOk) return false;

    Record(device_->SetBaudRate(baud_));
    Record(device_->SetDataCharacteristics8N1());
    Record(device_->SetFlowControlNone());
    Record(device_->ResetDevice());
    Record(device_->SetTimeouts(kReadTimeoutMs, kWriteTimeoutMs));
    Record(device_->SetLatencyTimer(kLatencyTimerMs));
    Record(device_->Purge(platform::FtdiPurge::kBoth));
    Record(device_->ResetDevice());

    // Whatever the adapter still held belongs to no request of ours.
    std::size_t waiting = 0;
    // This status is not recorded, so a failed query neither fails the open nor changes
    // lastStatus_.
    if (device_->GetQueueStatus(waiting) == FtdiStatus::kOk && waiting != 0) {
      std::vector<std::uint8_t> dropped(waiting);
      std::size_t got = 0;
      device_->Read(dropped.data(), dropped.size(), got);
    }
    return true;
  });
}

bool TCommPort_FTDI::IsOpen() {
  Guard guard(GetLock());
  if (IsDriverFailed()) return false;
  // The count itself is ignored; the query only shows whether the adapter still answers, and
  // RefreshOpenMark takes the result.
  return RefreshOpenMark(CallDriver(false, [&] {
    std::size_t waiting = 0;
    return device_->GetQueueStatus(waiting) == FtdiStatus::kOk;
  }));
}

bool TCommPort_FTDI::Close() {
  Guard guard(GetLock());
  // A failed driver counts as closed, so the caller gets true without a device call or the
  // settling pause.
  if (IsDriverFailed()) return true;
  TVirtualVexoCommPort::Close();
  CallDriver(FtdiStatus::kOk, [&] { return device_->Close(); });
  // Held under the lock, so the worker waits too.
  platform::SleepMs(kFtdiCloseSettleMs);
  return true;
}

int TCommPort_FTDI::Read(std::uint8_t* buffer, int count) {
  Guard guard(GetLock());
  if (IsDriverFailed() || count <= 0) return 0;
  return CallDriver(0, [&] {
    std::size_t got = 0;
    if (device_->Read(buffer, static_cast<std::size_t>(count), got) != FtdiStatus::kOk) return 0;
    // The result never exceeds the requested count, so it also fits in an int.
    return static_cast<int>(std::min(got, static_cast<std::size_t>(count)));
  });
}

unsigned TCommPort_FTDI::GetBytesAvailable() {
  Guard guard(GetLock());
  if (IsDriverFailed()) return 0;
  return CallDriver(0u, [&] {
    std::size_t waiting = 0;
    if (device_->GetQueueStatus(waiting) != FtdiStatus::kOk) return 0u;
    return static_cast<unsigned>(std::min<std::size_t>(waiting, UINT32_MAX));
  });
}

int TCommPort_FTDI::WriteToDevice(const std::uint8_t* bytes, int count) {
  Guard guard(GetLock());
  // A count of zero or less must stop here, since the cast to std::size_t below would turn a
  // negative one into a huge length.
  if (IsDriverFailed() || count <= 0) return 0;
  return CallDriver(0, [&] {
    std::size_t written = 0;
    const FtdiStatus status = device_->Write(bytes, static_cast<std::size_t>(count), written);
    // An adapter that has gone: the port reads as closed from now on, so the
    // request fails at once and the model sees the link lost.
    if (status == FtdiStatus::kDeviceGone) RefreshOpenMark(false);
    if (status != FtdiStatus::kOk) return 0;
    return static_cast<int>(std::min(written, static_cast<std::size_t>(count)));
  });
}

void TCommPort_FTDI::SetBaudRate(unsigned baud) {
  Guard guard(GetLock());
  if (IsDriverFailed()) return;
  // Stored before the open check, so a closed port picks the rate up at its next Open.
  baud_ = baud;
  if (IsOpen()) CallDriver(FtdiStatus::kOk, [&] { return device_->SetBaudRate(baud_); });
  // The device call above may itself have ended the port; the base class is then not told of the
  // new rate.
  if (IsDriverFailed()) return;
  TVirtualVexoCommPort::SetBaudRate(baud);
}

void TCommPort_FTDI::ShowDriverError() {
  ReportDriverError(kFtdiDriverErrorPrefix);
}

void TCommPort_FTDI::SelectDevice(const std::string& serialNumber) {
  Guard guard(GetLock());
  serialNumber_ = serialNumber;
}

std::string TCommPort_FTDI::GetDeviceName() const {
  Guard guard(GetLock());
  return serialNumber_;
}

void TCommPort_FTDI::ListDevices(std::vector<std::string>& serialNumbers, std::vector<std::string>& descriptions,
                                 std::vector<std::string>& displayNames) {
  Guard guard(GetLock());
  // After a driver failure the caller's lists are left untouched, unlike a listing that merely
  // fails, which fills them from the stored one.
  if (IsDriverFailed()) return;
  std::vector<platform::FtdiDeviceInfo> devices;
  const bool listed = CallDriver(false, [&] { return device_->ListDevices(devices) == FtdiStatus::kOk; });
  if (IsDriverFailed()) return;
  if (listed) {
    // Sized to however many adapters are attached.
    const std::size_t count = devices.size();
    // Resizing instead of clearing keeps the old serial numbers in place for adapters that report
    // none. A position that is new has no earlier entry and stays empty.
    serials_.resize(count);
    descriptions_.resize(count);
    displayNames_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (!devices[i].serial_number.empty()) serials_[i] = devices[i].serial_number;
      descriptions_[i] = devices[i].description;
      // The number is the position in this listing, so two adapters show as USB0 and USB1, and a
      // name can move to another adapter when one is unplugged.
      displayNames_[i] = kDisplayNamePrefix + std::to_string(i);
    }
  }
  serialNumbers = serials_;
  descriptions = descriptions_;
  displayNames = displayNames_;
}

unsigned TCommPort_FTDI::GetBaud() const {
  Guard guard(GetLock());
  return baud_;
}

FtdiStatus TCommPort_FTDI::GetLastStatus() const {
  Guard guard(GetLock());
  return lastStatus_;
}

void TCommPort_FTDI::Record(FtdiStatus status) {
  lastStatus_ = status;
}
