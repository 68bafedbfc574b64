#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/link/PortErrorSink.h"
#include "core/link/VirtualVexoCommPort.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// A port over a scripted device. What the worker writes is recorded; what the
// test feeds is what the device has received and the worker will read. By
// default no worker thread runs and the test drives ProcessChannels itself.
class FakeCommPort final : public TVirtualVexoCommPort {
 public:
  enum class Worker { kDriven, kRunning };

  explicit FakeCommPort(Worker worker = Worker::kDriven, boost::shared_ptr<vexo::IPortErrorSink> errorSink = {});
  ~FakeCommPort() override;

  bool Open() override;
  bool IsOpen() override;
  bool Close() override;
  int Read(std::uint8_t* buffer, int count) override;
  unsigned GetBytesAvailable() override;
  // Runs the wait set with SetOnWaitUntilWritable, if any; returns at once
  // otherwise.
  void WaitUntilWritable(platform::Tick ms) override;

  // Bytes the device has received from the controller.
  void Feed(const Bytes& bytes);
  // Every byte the device took, in order, and the bytes of each Write call.
  Bytes Written() const;
  std::vector<Bytes> Writes() const;
  int WriteCalls() const;
  void ClearWritten();
  // The device goes away (or comes back) without Close.
  void SetDevicePresent(bool present);
  // The device takes at most this many bytes per Write call (0: none).
  void SetMaxBytesPerWrite(int count);
  // Runs after every Write call, under the port's lock: the time a write takes.
  void SetOnWrite(std::function<void()> onWrite);
  // The device's wait for room in its buffer, with the time the send phase
  // asked for. The send phase calls it with the port's lock let go; the
  // function may use the port and its channels.
  void SetOnWaitUntilWritable(std::function<void(platform::Tick ms)> onWait);
  // Whether a thread other than the caller's could take the port's lock at
  // this moment (tried from a thread of its own, without waiting).
  bool IsLockFreeForOthers() const;
  // The next device call (bytes waiting, read or write) throws this text;
  // without a text it throws something that is no std::exception.
  void FailNextDeviceCall(std::optional<std::string> message);

 protected:
  int WriteToDevice(const std::uint8_t* bytes, int count) override;

 private:
  void ThrowIfFailing();

  bool devicePresent_ = true;
  bool deviceOpen_ = false;
  Bytes incoming_;
  Bytes written_;
  std::vector<Bytes> writes_;
  int maxBytesPerWrite_ = -1;
  std::function<void()> onWrite_;
  std::function<void(platform::Tick)> onWait_;
  bool failNext_ = false;
  std::optional<std::string> failMessage_;
};

// Keeps every driver-failure message a port posts.
class RecordingErrorSink final : public vexo::IPortErrorSink {
 public:
  void PostDriverError(const std::string& message) override;
  std::vector<std::string> Messages() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
};

}  // namespace testing_support
