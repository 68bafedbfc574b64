/*
 * Simulates a serial device in memory: fed bytes queue up until a read takes them, and written
 * bytes are logged both as one stream and per call. The port's lock guards this shared state, so a
 * test thread and a worker thread can use it together. Reads, byte counts and writes first pass a
 * one-shot failure check, so a scripted failure hits whichever comes next. A separate sink
 * collects error messages under its own mutex.
 */
#include "support/FakeCommPort.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

namespace testing_support {

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
}

FakeCommPort::FakeCommPort(Worker worker, boost::shared_ptr<vexo::IPortErrorSink> errorSink)
    : TVirtualVexoCommPort(std::move(errorSink)) {
  // Started in the body, when the members the worker's calls use are already initialized.
  if (worker == Worker::kRunning) StartWorker();
}

FakeCommPort::~FakeCommPort() {
  // Must happen here, while the members and overrides the worker may use still exist.
  StopWorker();
}

bool FakeCommPort::Open() {
  Guard guard(GetLock());
  TVirtualVexoCommPort::Open();
  deviceOpen_ = devicePresent_;
  return deviceOpen_;
}

bool FakeCommPort::IsOpen() {
  Guard guard(GetLock());
  // deviceOpen_ survives an absence, so a device that comes back counts as open again without a
  // new Open.
  return RefreshOpenMark(deviceOpen_ && devicePresent_);
}

bool FakeCommPort::Close() {
  Guard guard(GetLock());
  TVirtualVexoCommPort::Close();
  deviceOpen_ = false;
  return true;
}

int FakeCommPort::Read(std::uint8_t* buffer, int count) {
  Guard guard(GetLock());
  ThrowIfFailing();
  // Never waits: asked for 8 bytes with 3 queued, it returns 3 and leaves the queue empty.
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(count), incoming_.size());
  std::copy_n(incoming_.begin(), n, buffer);
  incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(n));
  return static_cast<int>(n);
}

unsigned FakeCommPort::GetBytesAvailable() {
  Guard guard(GetLock());
  ThrowIfFailing();
  return static_cast<unsigned>(incoming_.size());
}

int FakeCommPort::WriteToDevice(const std::uint8_t* bytes, int count) {
  Guard guard(GetLock());
  ThrowIfFailing();
  int n = count;
  // A negative limit means none. With a limit of 4, a 10-byte write records and returns 4.
  if (maxBytesPerWrite_ >= 0) n = std::min(n, maxBytesPerWrite_);
  if (!deviceOpen_ || !devicePresent_) n = 0;
  written_.insert(written_.end(), bytes, bytes + n);
  // A refused write still adds an empty entry, so WriteCalls counts it; a call that throws adds
  // none.
  writes_.emplace_back(bytes, bytes + n);
  if (onWrite_) onWrite_();
  return n;
}

void FakeCommPort::WaitUntilWritable(platform::Tick ms) {
  std::function<void(platform::Tick)> onWait;
  {
    Guard guard(GetLock());
    // Copied so that it can run after the lock is released.
    onWait = onWait_;
  }
  if (onWait) onWait(ms);
}

void FakeCommPort::SetOnWaitUntilWritable(std::function<void(platform::Tick ms)> onWait) {
  Guard guard(GetLock());
  onWait_ = std::move(onWait);
}

bool FakeCommPort::IsLockFreeForOthers() const {
  bool free = false;
  // The mutex is recursive, so try_lock on the caller's own thread would succeed even while the
  // caller holds it.
  std::thread other([&] {
    free = GetLock().try_lock();
    if (free) GetLock().unlock();
  });
  other.join();
  return free;
}

void FakeCommPort::Feed(const Bytes& bytes) {
  Guard guard(GetLock());
  incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
}

Bytes FakeCommPort::Written() const {
  Guard guard(GetLock());
  return written_;
}

std::vector<Bytes> FakeCommPort::Writes() const {
  Guard guard(GetLock());
  return writes_;
}

int FakeCommPort::WriteCalls() const {
  Guard guard(GetLock());
  return static_cast<int>(writes_.size());
}

void FakeCommPort::ClearWritten() {
  Guard guard(GetLock());
  written_.clear();
  writes_.clear();
}

void FakeCommPort::SetDevicePresent(bool present) {
  Guard guard(GetLock());
  devicePresent_ = present;
}

void FakeCommPort::SetMaxBytesPerWrite(int count) {
  Guard guard(GetLock());
  maxBytesPerWrite_ = count;
}

void FakeCommPort::SetOnWrite(std::function<void()> onWrite) {
  Guard guard(GetLock());
  onWrite_ = std::move(onWrite);
}

void FakeCommPort::FailNextDeviceCall(std::optional<std::string> message) {
  Guard guard(GetLock());
  failNext_ = true;
  failMessage_ = std::move(message);
}

void FakeCommPort::ThrowIfFailing() {
  if (!failNext_) return;
  // Cleared before throwing, so only one call fails.
  failNext_ = false;
  if (failMessage_) throw std::runtime_error(*failMessage_);
  throw 42;  // a failure without a message of its own
}

void RecordingErrorSink::PostDriverError(const std::string& message) {
  std::lock_guard<std::mutex> guard(mutex_);
  messages_.push_back(message);
}

std::vector<std::string> RecordingErrorSink::Messages() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return messages_;
}

}  // namespace testing_support
