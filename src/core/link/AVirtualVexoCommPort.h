#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The contracts through which everything outside the link framework sees a
// physical port and its logical channels. The framework's port with its
// worker thread (TVirtualVexoCommPort) and its channel
// (TVirtualVexoCommPortSocket) implement them; the FTDI and RS-232 ports
// derive from the framework port.

// A logical channel: one request/answer exchange at a time over the port's
// shared serial link (not a network socket). The GUI thread programs and
// starts it; the port's worker thread carries the exchange out; the GUI
// thread polls the outcome. Every operation of an implementation runs under
// the port's one lock.
class TAVirtualVexoCommPortSocket {
 public:
  // The implementation takes the channel off its port.
  virtual ~TAVirtualVexoCommPortSocket() = 0;

  // Request bytes of the next transfer.
  virtual void SetRequest(const std::vector<std::uint8_t>& request) = 0;
  // Extra time added to the deadline for the start of the answer.
  virtual void SetExtraAnswerTime(unsigned ms) = 0;
  // Pause of the port after a failed or timed-out transfer (default 50 ms).
  virtual void SetFailurePause(unsigned ms) = 0;
  // Pause of the port after a complete answer (default 20 ms).
  virtual void SetSuccessPause(unsigned ms) = 0;
  // Expected answer length; 0 means no answer is expected (default 0).
  virtual void SetExpectedLength(unsigned count) = 0;
  // Bytes an answer must begin with to belong to this channel.
  virtual void SetAnswerPrefix(const std::vector<std::uint8_t>& prefix) = 0;
  // The answer carries its own total length in its bytes 1 and 2 (high byte
  // first), which replaces the expected length.
  virtual void SetLengthInAnswer(bool lengthInAnswer) = 0;
  // Port open and channel idle: busy and send-pending, answer emptied. Port
  // closed: not busy and failed. A busy channel is not changed.
  virtual void Start() = 0;
  // Ends or abandons the transfer: not busy, nothing pending.
  virtual void Release() = 0;
  // True while a transfer is pending or in flight.
  virtual bool IsBusy() const = 0;
  // The same answer as IsBusy.
  virtual bool IsInTransfer() const = 0;
  // A copy of the answer bytes received so far.
  virtual std::vector<std::uint8_t> GetAnswer() const = 0;
  // True when the last transfer failed or timed out.
  virtual bool IsFailed() const = 0;
  // Called whenever a transfer of this channel ends, answered or failed, so
  // that its owner need not poll for the end. It runs on the port's worker
  // thread with the port's lock held: it may only hand the news on (post it
  // to another thread) and return. An empty function stops the calls; once
  // the setter has returned, the old function is not called again. A channel
  // without a worker ignores it.
  virtual void SetTransferEndNotice(std::function<void()> notice) { static_cast<void>(notice); }

 protected:
  TAVirtualVexoCommPortSocket() = default;
  TAVirtualVexoCommPortSocket(const TAVirtualVexoCommPortSocket&) = delete;
  TAVirtualVexoCommPortSocket& operator=(const TAVirtualVexoCommPortSocket&) = delete;
};

inline TAVirtualVexoCommPortSocket::~TAVirtualVexoCommPortSocket() = default;

// A physical port that runs its own worker thread. The thread starts once
// the most derived port is fully built and is stopped and joined by it.
class TAVirtualVexoCommPort {
 public:
  virtual ~TAVirtualVexoCommPort() = 0;

  // Opens the selected device; true on success.
  virtual bool Open() = 0;
  // Whether the device is open.
  virtual bool IsOpen() = 0;
  // Closes the device; true when closed.
  virtual bool Close() = 0;
  // A new logical channel on this port, already registered with it. The
  // caller owns it (hold it in a shared pointer at once); destroying it
  // takes it off the port.
  virtual TAVirtualVexoCommPortSocket* CreateChannel() = 0;

 protected:
  TAVirtualVexoCommPort() = default;
  TAVirtualVexoCommPort(const TAVirtualVexoCommPort&) = delete;
  TAVirtualVexoCommPort& operator=(const TAVirtualVexoCommPort&) = delete;
};

inline TAVirtualVexoCommPort::~TAVirtualVexoCommPort() = default;
