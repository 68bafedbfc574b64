#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ftdi/ReceiveFifo.h"

namespace platform {

// Where received bytes come from. ReadChunk is called by one thread at a
// time; Interrupt may be called from any other.
class IChunkReader {
 public:
  // ReadChunk's answer when this one read failed; a later one may succeed.
  static constexpr int kReadFailed = -1;
  // ReadChunk's answer when the device has gone (unplugged): no later read
  // can succeed.
  static constexpr int kDeviceGone = -2;

  virtual ~IChunkReader() = default;

  // The most bytes one ReadChunk brings; it is always given room for that
  // many, so it never has to keep bytes back.
  virtual std::size_t MaxChunkBytes() const = 0;
  // Waits for received bytes and copies them into `buffer`. Returns how many
  // (0 when the wait ended without any), kReadFailed or kDeviceGone.
  virtual int ReadChunk(std::uint8_t* buffer) = 0;
  // Makes the read in progress, and every later one, return soon with what
  // it has or nothing.
  virtual void Interrupt() = 0;
};

// Pulls received bytes from a chunk reader on a thread of its own into a
// bounded FIFO, as the adapter vendor's driver does, so that "how many bytes
// are waiting" is answered at once instead of after a look at a device that
// may take its time to answer. Every member is safe to call from any thread.
//
// A full FIFO makes the thread pause, leaving the rest in the device; no
// byte is dropped. A failed read is held and reported once, by the first
// call that finds no byte to hand over (bytes that came before it are handed
// over first); the thread reads no more until it has been reported. A device
// that has gone is reported by every such call and never read again.
class BackgroundReceiver {
 public:
  explicit BackgroundReceiver(std::unique_ptr<IChunkReader> source,
                              std::size_t capacity_bytes = ReceiveFifo::kDefaultCapacityBytes);
  ~BackgroundReceiver();
  BackgroundReceiver(const BackgroundReceiver&) = delete;
  BackgroundReceiver& operator=(const BackgroundReceiver&) = delete;

  // Interrupts the source and waits for the thread to end. Bytes held stay
  // readable. Also done by the destructor.
  void Stop();

  // How many bytes are held. False, with 0, when none is and a failure is
  // reported instead.
  bool QueueStatus(std::size_t& bytes_waiting);

  // Takes up to `count` bytes, waiting until that many are held or
  // `timeout_ms` has passed on the process clock (0: take what is held).
  // False, with 0 bytes, when none came and a failure is reported instead.
  bool Read(std::uint8_t* buffer, std::size_t count, std::uint32_t timeout_ms, std::size_t& bytes_read);

  // Drops every byte held and every byte a read already under way brings.
  // Around a purge of the device itself, call it before and after: then no
  // byte received before the purge is handed over after it.
  void Discard();

 private:
  enum class Failure { kNone, kPending, kGone };

  void Run();
  // Reports the held failure; the caller holds the lock and has found no
  // byte to hand over. Always false.
  bool ReportFailure();

  const std::unique_ptr<IChunkReader> source_;
  std::mutex mutex_;
  // Bytes came, a read failed or the thread ends: wakes a waiting Read.
  std::condition_variable arrived_;
  // Room was made, a failure was reported or the thread is to end: wakes the
  // paused thread.
  std::condition_variable changed_;
  ReceiveFifo fifo_;
  std::uint64_t discards_ = 0;  // counts Discard calls, so a read under way knows it began before one
  Failure failure_ = Failure::kNone;
  bool stopping_ = false;
  bool running_ = true;  // false once the thread has left its loop
  std::thread thread_;   // last: started once everything it uses exists
};

}  // namespace platform
