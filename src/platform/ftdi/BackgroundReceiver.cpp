#include "platform/ftdi/BackgroundReceiver.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/clock/Clock.h"

namespace platform {

BackgroundReceiver::BackgroundReceiver(std::unique_ptr<IChunkReader> source, std::size_t capacity_bytes)
    : source_(std::move(source)),
      // Room for at least one whole chunk, or the thread would never read.
      fifo_(std::max({capacity_bytes, source_->MaxChunkBytes(), std::size_t{1}})),
      thread_(&BackgroundReceiver::Run, this) {}

BackgroundReceiver::~BackgroundReceiver() {
  Stop();
}

void BackgroundReceiver::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  source_->Interrupt();
  if (thread_.joinable()) thread_.join();
}

void BackgroundReceiver::Run() {
  const std::size_t chunk_bytes = std::max<std::size_t>(source_->MaxChunkBytes(), 1);
  std::vector<std::uint8_t> chunk(chunk_bytes);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || (failure_ == Failure::kNone && fifo_.Room() >= chunk_bytes); });
    if (stopping_) break;
    const std::uint64_t discards_before = discards_;
    // The read waits for the device; nobody waits for this lock meanwhile.
    lock.unlock();
    const int got = source_->ReadChunk(chunk.data());
    lock.lock();
    if (got == IChunkReader::kDeviceGone) {
      failure_ = Failure::kGone;
      break;
    }
    if (got < 0) {
      failure_ = Failure::kPending;
    } else if (got > 0 && discards_ == discards_before) {
      // Fits: only this thread adds, and the room it waited for can only
      // have grown.
      fifo_.Append(chunk.data(), std::min(static_cast<std::size_t>(got), chunk_bytes));
    }
    arrived_.notify_all();
  }
  running_ = false;
  arrived_.notify_all();
}

bool BackgroundReceiver::ReportFailure() {
  if (failure_ == Failure::kPending) {
    failure_ = Failure::kNone;
    changed_.notify_all();
  }
  return false;
}

bool BackgroundReceiver::QueueStatus(std::size_t& bytes_waiting) {
  std::lock_guard<std::mutex> lock(mutex_);
  bytes_waiting = fifo_.Size();
  if (bytes_waiting > 0 || failure_ == Failure::kNone) return true;
  return ReportFailure();
}

bool BackgroundReceiver::Read(std::uint8_t* buffer, std::size_t count, std::uint32_t timeout_ms,
                              std::size_t& bytes_read) {
  bytes_read = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  const Tick deadline = GetTickCount() + timeout_ms;
  for (;;) {
    const std::size_t taken = fifo_.Take(buffer + bytes_read, count - bytes_read);
    if (taken > 0) {
      bytes_read += taken;
      changed_.notify_all();
    }
    if (bytes_read == count) return true;
    if (failure_ != Failure::kNone) return bytes_read > 0 || ReportFailure();
    if (!running_) return true;  // nothing more can come
    const Tick now = GetTickCount();
    if (HasDeadlinePassed(now, deadline)) return true;
    // Woken early by arriving bytes; the deadline is checked on the process
    // clock again either way.
    arrived_.wait_for(lock, std::chrono::milliseconds(deadline - now));
  }
}

void BackgroundReceiver::Discard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fifo_.Clear();
    ++discards_;
  }
  changed_.notify_all();
}

}  // namespace platform
