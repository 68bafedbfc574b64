#pragma once

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/PortErrorSink.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "platform/clock/Clock.h"

// A communication port with a worker thread of its own, serving any number
// of logical channels over one serial link. The GUI thread programs and
// starts channels; the worker writes their requests, collects the received
// bytes, hands them to the waiting channel whose answer prefix they match and
// fails channels whose deadlines pass. The device itself (open, close, read,
// write, bytes waiting, device choice and listing) comes from the derived
// FTDI and RS-232 ports.
//
// Threads: the worker and the GUI thread share only the channels and the
// port's buffers, all under the port's one re-entrant lock (device calls take
// it again inside). The worker lets the lock go only while it waits for a
// full device to take bytes (WaitUntilWritable), with a request part-way on
// the line; a direct Write waits until all of it is there. The most derived
// class starts the worker as the last step of its constructor (StartWorker)
// and stops and joins it as the first step of its destructor (StopWorker), so
// the worker never calls a virtual function of a half-built or half-destroyed
// object.
class TVirtualVexoCommPort : public TAVirtualVexoCommPort {
 public:
  static constexpr int kAnswerTimeoutMs = 500;
  // A device whose buffer is full is waited for, with the lock let go, at
  // most this long at a time; then the send phase looks at its channel and
  // the port again and tries once more.
  static constexpr platform::Tick kMaxWriteWaitMs = 10;
  // The message a driver failure reaches the user with, followed by the text
  // of the failure.
  static constexpr const char* kDriverErrorPrefix = "Hardware communication port driver problem: ";
  static constexpr const char* kUnknownProblem = "Unknown problem";

  ~TVirtualVexoCommPort() override;

  // Empties the waiting list (failing every channel on it) and the input
  // buffer and marks the port open; the device classes open the device and
  // call this first.
  bool Open() override;
  // False here; the device classes ask the device and refresh the open mark.
  bool IsOpen() override;
  // Clears the open mark.
  bool Close() override;
  // A new channel sharing this port's lock, appended to the channel list.
  // The caller owns it.
  TVirtualVexoCommPortSocket* CreateChannel() override;
  // Starts the channels under one hold of the port's lock, so that the
  // worker takes them all up in the same pass. Started one by one they may
  // fall into different passes, and the send pause after the first one taken
  // up (which waits for its answer) would hold the others back: channels that
  // listen side by side for the answers to one probe are started here.
  void StartTogether(const std::vector<TAVirtualVexoCommPortSocket*>& channels);

  // One pass of the worker: send phase, read phase, answer matching,
  // resynchronisation, delivery and deadlines. The worker runs it every
  // millisecond while an answer's first byte is due, otherwise when the next
  // deadline, send time or rest of an answer is due or a channel starts;
  // tests drive it directly.
  virtual void ProcessChannels();
  // Takes a channel off the channel list and every entry of it off the
  // waiting list (a channel's destructor calls it).
  virtual void RemoveChannel(TVirtualVexoCommPortSocket* channel);
  // Device operations.
  virtual int Read(std::uint8_t* buffer, int count) = 0;
  virtual unsigned GetBytesAvailable() = 0;
  // Bytes straight to the line, outside the channels (the version
  // recognition writes its probes so), handed to the device once: the
  // number it took. While a channel's request is part-way on the line (the
  // send phase waits for room with the lock let go), the write waits until
  // the rest has followed, so it never lands between two bytes of a
  // request. Not for the worker, nor for a caller holding the port's lock.
  int Write(const std::uint8_t* bytes, int count);
  // Called by the send phase when the device took nothing, with the port's
  // lock let go (the send phase must not run under a lock of its caller's):
  // waits until the device can take bytes again, at most `ms` on the process
  // clock. Whatever the outcome, the send phase tries again until the write
  // allowance has passed. The default returns at once, for a device whose
  // writes wait by themselves.
  virtual void WaitUntilWritable(platform::Tick ms);
  // The base of every answer-start deadline (500 ms).
  virtual int GetAnswerTimeout();
  // The byte rate used for every time allowance: baud / 8, or 1200 below 8
  // baud. The device classes also program the device.
  virtual void SetBaudRate(unsigned baud);
  // Ends the port after a driver failure: marks it failed for good, fails
  // every pending and waiting channel, posts the message to the error sink
  // without waiting and stops the worker.
  virtual void ShowDriverError();

  // The sink that driver failures are posted to (standard error until set).
  void SetErrorSink(boost::shared_ptr<vexo::IPortErrorSink> sink);
  // True after a driver failure: the port makes no further transfers and
  // every Start fails at once.
  bool IsDriverFailed() const;
  bool IsWorkerRunning() const { return workerRunning_.load(); }

  // What the worker's timing works with, read under the lock.
  unsigned GetByteRate() const;
  platform::Tick GetNextSendTime() const;
  int GetResyncCount() const;
  std::size_t GetInputSize() const;
  std::size_t GetWaitingCount() const;
  bool IsWaiting(const TVirtualVexoCommPortSocket* channel) const;
  // How long the worker may sleep after a pass: a millisecond while an
  // answer's first byte is due or stray bytes are dropped, otherwise until
  // the next deadline, send time or end of an answer on the line, at most
  // 50 ms; nothing (until woken) while the port is closed with nothing to
  // send or await.
  std::optional<platform::Tick> NextPassInMs();

 protected:
  explicit TVirtualVexoCommPort(boost::shared_ptr<vexo::IPortErrorSink> errorSink = {});

  // The device's write, under the port's lock (the send phase's and
  // Write's): the number of bytes it took. A device that has gone for good
  // (unplugged) is noticed here: the device class clears the open mark
  // (RefreshOpenMark), so the request under way fails at once and the port
  // reads as closed, which is how the model learns that the link is lost.
  virtual int WriteToDevice(const std::uint8_t* bytes, int count) = 0;

  // Called by the most derived constructor, last.
  void StartWorker();
  // Called by the most derived destructor, first; also safe to call again.
  void StopWorker();

  std::recursive_mutex& GetLock() const { return *lock_; }
  // The failure text that ShowDriverError reports.
  void SetLastError(const std::string& message);
  void ClearLastError();
  // ShowDriverError with the given message prefix.
  void ReportDriverError(const std::string& prefix);

  // Runs one call into the device driver. A driver that throws has failed
  // for good: the failure is reported through ShowDriverError and `fallback`
  // is the result.
  template <class T, class Call>
  T CallDriver(T fallback, Call&& call) {
    try {
      return call();
    } catch (const std::exception& error) {
      SetLastError(error.what());
    } catch (...) {
      ClearLastError();
    }
    ShowDriverError();
    return fallback;
  }

  // The device classes' IsOpen refreshes the open mark with what the device
  // says; returns `open`.
  bool RefreshOpenMark(bool open);

 private:
  friend class TVirtualVexoCommPortSocket;

  // How a wait for room in the device ended, as the send phase sees it.
  enum class RoomWait {
    kGoOn,          // the channel still wants its request written
    kChannelLeft,   // released, started anew or destroyed meanwhile
    kPortReopened,  // the port was opened anew: another session's line
    kPortEnded,     // a driver failure or the worker's stop
  };

  void Execute();
  // Sets the open mark; a port that turns open wakes the worker, which may be
  // sleeping without a time limit while the port is closed.
  void SetOpenMark(bool open);
  // Ends the worker's sleep: a channel was started or released, or the port
  // opened.
  void WakeWorker();
  // Each returns false when a device call ended the port (driver failure).
  bool SendPendingRequests(platform::Tick now, std::unique_lock<std::recursive_mutex>& lock);
  // Lets `lock` go while the device waits for room (WaitUntilWritable), at
  // most `leftMs` and kMaxWriteWaitMs, then takes it again and looks at what
  // changed meanwhile.
  RoomWait AwaitRoom(std::unique_lock<std::recursive_mutex>& lock, const TVirtualVexoCommPortSocket* channel,
                     platform::Tick leftMs);
  bool ReadInput();
  TVirtualVexoCommPortSocket* FindReceiver();
  void Resynchronise();
  // The give-up pause has passed: the resynchronisation count starts afresh
  // and the input of the pause is dropped. False when a device call ended
  // the port.
  bool EndGiveUpPause();
  void Deliver(TVirtualVexoCommPortSocket* receiver);
  void FailOverdueChannels();
  void FailAllChannels();
  void RemoveWaiting(const TVirtualVexoCommPortSocket* channel);
  // The next send is held until a tick after `tick`.
  void HoldSendingUntil(platform::Tick tick);
  bool MaySendAt(platform::Tick now);
  // The byte rate for the time allowances; before the first SetBaudRate the
  // slowest rate of the link (9600 baud) stands in.
  double EffectiveByteRate() const;

  // Shared with every channel, so a channel that outlives its port still has
  // a lock to take.
  std::shared_ptr<std::recursive_mutex> lock_;
  int answerTimeout_ = kAnswerTimeoutMs;
  unsigned byteRate_ = 0;
  platform::Tick nextSendTime_ = 0;
  // Whether nextSendTime_ still holds the sending back. Once it has passed the
  // hold is dropped, so a stale tick never looks like the future after the
  // 32-bit wrap.
  bool sendHold_ = false;
  std::vector<TVirtualVexoCommPortSocket*> channels_;
  TVirtualVexoCommPortSocket* currentChannel_ = nullptr;
  std::vector<std::uint8_t> readBuffer_;
  std::vector<std::uint8_t> inputBuffer_;
  std::vector<TVirtualVexoCommPortSocket*> waitingChannels_;
  // The send phase has begun a request and not yet put all of it on the
  // line (or given it up); direct writes wait for the change.
  bool requestOnLine_ = false;
  std::condition_variable_any requestOffLine_;
  int resyncCount_ = 0;
  // The port gave up on unmatched input and lets the line go quiet until the
  // next send time.
  bool givingUp_ = false;
  std::optional<std::string> lastError_;
  bool driverFailed_ = false;
  boost::shared_ptr<vexo::IPortErrorSink> errorSink_;

  // The device is open: set by Open, cleared by Close, refreshed by the
  // device classes' IsOpen. The worker writes and reads only while it is set.
  bool openMark_ = false;
  // Counts the opens, so a write that waited for room knows whether the line
  // it began on is still the one open.
  std::uint64_t openings_ = 0;

  std::thread worker_;
  std::mutex wakeMutex_;
  std::condition_variable wakeCondition_;
  bool wakeRequested_ = false;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> workerRunning_{false};
};
