#include "core/link/VirtualVexoCommPort.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <exception>
#include <utility>

#include "core/link/VirtualVexoCommPortSocket.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;
using Lock = std::unique_lock<std::recursive_mutex>;
using platform::Tick;

// Buffers are reserved once so that the worker's passes do not reallocate.
constexpr std::size_t kReadCapacity = 1000;
constexpr std::size_t kInputCapacity = 10000;

constexpr unsigned kFallbackByteRate = 1200;  // 9600 baud
constexpr unsigned kByteRateBelowMinimumBaud = 1200;
constexpr unsigned kMinimumBaud = 8;

// Time the device gets to take a request, on top of its time on the line.
constexpr double kWriteAllowanceMs = 300;
// The answer must begin within 1.1 times the request's time on the line.
constexpr double kRequestLineFactor = 1.1;
// Until the answer begins, the end deadline only keeps the next send far
// enough ahead; it is recomputed when the answer starts.
constexpr double kAnswerLineFactorBeforeStart = 1.5;
constexpr double kAnswerEndAllowanceBeforeStartMs = 9999;
constexpr Tick kSendPauseAfterAnswerEndMs = 50;
// Once the answer has begun it must be complete within twice its time on the
// line plus 200 ms.
constexpr double kAnswerLineFactorAfterStart = 2.0;
constexpr double kAnswerEndAllowanceAfterStartMs = 200;

// A length-in-answer field counts the whole answer. Below 5 bytes it cannot
// even hold the frame around it; above 3000 no answer of the link is that
// long. Either way the bytes are not this channel's answer.
constexpr unsigned kMinLengthInAnswer = 5;
constexpr unsigned kMaxLengthInAnswer = 3000;
constexpr std::size_t kLengthFieldEnd = 3;  // bytes 1 and 2, high byte first

// Unmatched bytes are dropped one per pass while more than 3 wait, at most
// 10 between two completed answers; then the port gives up and pauses
// T + 1000 ms.
constexpr std::size_t kResyncMinimumInput = 3;
constexpr int kMaxResyncBytes = 10;
constexpr Tick kGiveUpPauseMs = 1000;

// The worker's pass rate. A pass runs every millisecond while a channel
// awaits the first byte of its answer or stray bytes are being dropped (one
// per pass), so that an answer's start is seen, and its end deadline set,
// within a millisecond of its arrival. Otherwise the worker sleeps until the
// next thing that can happen (a deadline, the end of a send pause, the time
// the rest of an answer takes on the line) or until a channel is started or
// released, but at most kMaxWorkerWaitMs: stray input is read soon enough,
// and a clock that is not the steady one (a test's) is looked at again. A
// closed port with nothing to send or await has nothing to read or time: its
// worker sleeps until a channel is started or released or the port opens, so
// a program that has no controller connected does not wake twenty times a
// second per port for nothing.
constexpr Tick kMinWorkerWaitMs = 1;
constexpr double kDataBitsPerByte = 8;
constexpr double kLineBitsPerByte = 10;
constexpr Tick kMaxWorkerWaitMs = 50;

// Marks a request part-way on the line while it lives, under the port's
// lock; at its end the direct writes waiting for the line go on.
class RequestOnLine {
 public:
  RequestOnLine(bool& mark, std::condition_variable_any& ended) : mark_(mark), ended_(ended) { mark_ = true; }
  ~RequestOnLine() {
    mark_ = false;
    ended_.notify_all();
  }
  RequestOnLine(const RequestOnLine&) = delete;
  RequestOnLine& operator=(const RequestOnLine&) = delete;

 private:
  bool& mark_;
  std::condition_variable_any& ended_;
};

// A time allowance in whole milliseconds: truncated, and kept below 2^31 so
// that deadlines compare correctly across the 32-bit wrap.
Tick ToTicks(double ms) {
  if (!(ms > 0)) return 0;
  if (ms >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<Tick>(ms);
}

// True when `tick` is strictly later than `reference`, across the wrap.
bool IsAfter(Tick tick, Tick reference) {
  return platform::HasDeadlinePassed(tick, reference + 1);
}

}  // namespace

TVirtualVexoCommPort::TVirtualVexoCommPort(boost::shared_ptr<vexo::IPortErrorSink> errorSink)
    : lock_(std::make_shared<std::recursive_mutex>()), errorSink_(std::move(errorSink)) {
  if (!errorSink_) errorSink_.reset(new vexo::StderrPortErrorSink);
  readBuffer_.reserve(kReadCapacity);
  inputBuffer_.reserve(kInputCapacity);
}

TVirtualVexoCommPort::~TVirtualVexoCommPort() {
  // The most derived destructor has stopped the worker already; this only
  // guards against a thread left running (std::thread would terminate).
  StopWorker();
  Guard guard(*lock_);
  // Channels belong to their callers, who may still hold them: they are cut
  // loose instead of deleted, and a transfer still under way fails.
  for (TVirtualVexoCommPortSocket* channel : channels_) {
    if (channel->busy_) channel->EndTransfer(true);
    channel->port_ = nullptr;
  }
  channels_.clear();
  waitingChannels_.clear();
  currentChannel_ = nullptr;
}

bool TVirtualVexoCommPort::Open() {
  Guard guard(*lock_);
  // Answers of the previous session never come now: end those transfers.
  for (TVirtualVexoCommPortSocket* channel : waitingChannels_) channel->EndTransfer(true);
  waitingChannels_.clear();
  inputBuffer_.clear();
  ++openings_;
  SetOpenMark(true);  // stray input is read from now on
  return true;
}

bool TVirtualVexoCommPort::IsOpen() {
  return false;
}

bool TVirtualVexoCommPort::Close() {
  Guard guard(*lock_);
  SetOpenMark(false);
  return true;
}

bool TVirtualVexoCommPort::RefreshOpenMark(bool open) {
  Guard guard(*lock_);
  SetOpenMark(open);
  return open;
}

void TVirtualVexoCommPort::SetOpenMark(bool open) {
  const bool opened = open && !openMark_;
  openMark_ = open;
  if (opened) WakeWorker();
}

int TVirtualVexoCommPort::Write(const std::uint8_t* bytes, int count) {
  Lock lock(*lock_);
  // The send phase lets the lock go only to wait for room for a request it
  // has begun; the rest of it goes first.
  requestOffLine_.wait(lock, [this] { return !requestOnLine_; });
  return WriteToDevice(bytes, count);
}

TVirtualVexoCommPortSocket* TVirtualVexoCommPort::CreateChannel() {
  Guard guard(*lock_);
  auto* channel = new TVirtualVexoCommPortSocket(this, lock_);
  channels_.push_back(channel);
  return channel;
}

void TVirtualVexoCommPort::StartTogether(const std::vector<TAVirtualVexoCommPortSocket*>& channels) {
  Guard guard(*lock_);
  for (TAVirtualVexoCommPortSocket* channel : channels) channel->Start();
}

void TVirtualVexoCommPort::RemoveChannel(TVirtualVexoCommPortSocket* channel) {
  Guard guard(*lock_);
  channels_.erase(std::remove(channels_.begin(), channels_.end(), channel), channels_.end());
  RemoveWaiting(channel);
  if (currentChannel_ == channel) currentChannel_ = nullptr;
}

int TVirtualVexoCommPort::GetAnswerTimeout() {
  return answerTimeout_;
}

void TVirtualVexoCommPort::SetBaudRate(unsigned baud) {
  Guard guard(*lock_);
  byteRate_ = baud < kMinimumBaud ? kByteRateBelowMinimumBaud : baud / 8;
}

void TVirtualVexoCommPort::ShowDriverError() {
  ReportDriverError(kDriverErrorPrefix);
}

void TVirtualVexoCommPort::ReportDriverError(const std::string& prefix) {
  boost::shared_ptr<vexo::IPortErrorSink> sink;
  std::string message;
  {
    Guard guard(*lock_);
    driverFailed_ = true;
    openMark_ = false;
    // No transfer can end any more: fail them all now, so nobody waits on a
    // channel that stays busy for ever.
    FailAllChannels();
    message = prefix + (lastError_ ? *lastError_ : std::string(kUnknownProblem));
    sink = errorSink_;
  }
  stopRequested_ = true;
  sink->PostDriverError(message);
}

void TVirtualVexoCommPort::SetErrorSink(boost::shared_ptr<vexo::IPortErrorSink> sink) {
  Guard guard(*lock_);
  errorSink_ = sink ? std::move(sink) : boost::shared_ptr<vexo::IPortErrorSink>(new vexo::StderrPortErrorSink);
}

bool TVirtualVexoCommPort::IsDriverFailed() const {
  Guard guard(*lock_);
  return driverFailed_;
}

unsigned TVirtualVexoCommPort::GetByteRate() const {
  Guard guard(*lock_);
  return byteRate_;
}

Tick TVirtualVexoCommPort::GetNextSendTime() const {
  Guard guard(*lock_);
  return nextSendTime_;
}

int TVirtualVexoCommPort::GetResyncCount() const {
  Guard guard(*lock_);
  return resyncCount_;
}

std::size_t TVirtualVexoCommPort::GetInputSize() const {
  Guard guard(*lock_);
  return inputBuffer_.size();
}

std::size_t TVirtualVexoCommPort::GetWaitingCount() const {
  Guard guard(*lock_);
  return waitingChannels_.size();
}

bool TVirtualVexoCommPort::IsWaiting(const TVirtualVexoCommPortSocket* channel) const {
  Guard guard(*lock_);
  return std::find(waitingChannels_.begin(), waitingChannels_.end(), channel) != waitingChannels_.end();
}

void TVirtualVexoCommPort::StartWorker() {
  Guard guard(*lock_);
  if (worker_.joinable() || driverFailed_) return;
  stopRequested_ = false;
  workerRunning_ = true;
  worker_ = std::thread(&TVirtualVexoCommPort::Execute, this);
}

void TVirtualVexoCommPort::StopWorker() {
  // Never called with the lock held: the worker needs it to finish its pass.
  stopRequested_ = true;
  WakeWorker();
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void TVirtualVexoCommPort::SetLastError(const std::string& message) {
  Guard guard(*lock_);
  lastError_ = message;
}

void TVirtualVexoCommPort::ClearLastError() {
  Guard guard(*lock_);
  lastError_.reset();
}

void TVirtualVexoCommPort::Execute() {
  while (!stopRequested_) {
    try {
      ProcessChannels();
    } catch (const std::exception& error) {
      SetLastError(error.what());
      ShowDriverError();
    } catch (...) {
      ClearLastError();
      ShowDriverError();
    }
    if (stopRequested_) break;
    std::optional<Tick> waitMs = kMinWorkerWaitMs;
    try {
      waitMs = NextPassInMs();
    } catch (const std::exception& error) {
      SetLastError(error.what());
      ShowDriverError();
    } catch (...) {
      ClearLastError();
      ShowDriverError();
    }
    std::unique_lock<std::mutex> wake(wakeMutex_);
    const auto woken = [this] { return wakeRequested_ || stopRequested_.load(); };
    if (waitMs) {
      // The wait is in the process clock's time; under a simulated clock
      // that time may pass faster than real time.
      wakeCondition_.wait_for(wake, std::chrono::milliseconds(platform::GetClock().RealWaitMs(*waitMs)), woken);
    } else {
      wakeCondition_.wait(wake, woken);
    }
    wakeRequested_ = false;
  }
  workerRunning_ = false;
}

void TVirtualVexoCommPort::WakeWorker() {
  {
    std::lock_guard<std::mutex> wake(wakeMutex_);
    wakeRequested_ = true;
  }
  wakeCondition_.notify_one();
}

std::optional<Tick> TVirtualVexoCommPort::NextPassInMs() {
  Guard guard(*lock_);
  if (driverFailed_) return kMaxWorkerWaitMs;
  const Tick now = platform::GetTickCount();
  Tick wait = kMaxWorkerWaitMs;
  bool bounded = false;
  // Until `tick` has passed (the first tick after it).
  const auto until = [&](Tick tick) {
    const Tick ms = IsAfter(now, tick) ? 0 : tick + 1 - now;
    wait = bounded ? std::min(wait, ms) : ms;
    bounded = true;
  };

  bool pending = false;
  for (const TVirtualVexoCommPortSocket* channel : channels_) pending = pending || channel->writePending_;
  if (pending && !sendHold_) return kMinWorkerWaitMs;
  if ((pending || givingUp_) && sendHold_) until(nextSendTime_);

  // A byte takes ten bit times on the line (start, 8 data bits, stop).
  const double lineBytesPerMs = EffectiveByteRate() * 0.001 * kDataBitsPerByte / kLineBitsPerByte;
  const TVirtualVexoCommPortSocket* receiver = nullptr;
  Tick firstByteDue = now;  // the earliest a byte of an awaited answer can be in
  bool firstByteDueSet = false;
  for (const TVirtualVexoCommPortSocket* channel : waitingChannels_) {
    if (!channel->answer_.empty()) {
      if (!receiver) receiver = channel;
      until(channel->answerEndDeadline_);
      continue;
    }
    until(channel->answerStartDeadline_);
    // No answer before its request has crossed the line, and its own first
    // byte after it.
    const Tick due = channel->writtenAt_ + ToTicks((channel->request_.size() + 1) / lineBytesPerMs);
    if (!firstByteDueSet || platform::HasDeadlinePassed(firstByteDue, due)) firstByteDue = due;
    firstByteDueSet = true;
  }
  if (!waitingChannels_.empty()) {
    // Dropping stray bytes, one a pass; or a byte of an answer is due.
    if (!inputBuffer_.empty() || !openMark_) return kMinWorkerWaitMs;
    if (!receiver) {
      if (platform::HasDeadlinePassed(now, firstByteDue)) return kMinWorkerWaitMs;
      until(firstByteDue - 1);
    } else {
      // The rest of the answer under way cannot be in before the line has
      // carried it; what the device already holds is read at once.
      const std::size_t have = receiver->answer_.size();
      const std::size_t missing = receiver->expectedLength_ > have ? receiver->expectedLength_ - have : 0;
      const std::size_t available = missing == 0 ? 0 : GetBytesAvailable();
      if (driverFailed_ || available >= missing) return kMinWorkerWaitMs;
      until(now + ToTicks(std::ceil((missing - available) / lineBytesPerMs)) - 1);
    }
  }
  if (!bounded && pending) return kMinWorkerWaitMs;
  if (!bounded && !openMark_ && !givingUp_) return std::nullopt;
  return std::clamp(wait, kMinWorkerWaitMs, kMaxWorkerWaitMs);
}

void TVirtualVexoCommPort::ProcessChannels() {
  Lock lock(*lock_);
  if (driverFailed_) return;
  const Tick now = platform::GetTickCount();
  const bool maySend = MaySendAt(now);
  if (maySend && givingUp_ && !EndGiveUpPause()) return;
  if (maySend && !SendPendingRequests(now, lock)) return;
  if (!ReadInput()) return;
  if (waitingChannels_.empty()) return;

  TVirtualVexoCommPortSocket* receiver = FindReceiver();
  if (!receiver) {
    Resynchronise();
  } else if (!inputBuffer_.empty()) {
    Deliver(receiver);
  }
  FailOverdueChannels();
}

bool TVirtualVexoCommPort::SendPendingRequests(Tick now, Lock& lock) {
  // Every pending channel is written in this pass, one after the other, in
  // creation order; the next send time ends as the last one set it. A wait
  // for room in the device lets the lock go, so channels may be started,
  // released or destroyed meanwhile: after one the walk starts again at the
  // top of the list, and the pending marks tell what is still to write.
  std::size_t i = 0;
  while (i < channels_.size()) {
    TVirtualVexoCommPortSocket* channel = channels_[i];
    if (!channel->writePending_) {
      ++i;
      continue;
    }
    channel->writePending_ = false;

    const std::size_t length = channel->request_.size();
    const std::uint64_t request = channel->requestsSet_;
    const double msPerByte = std::ceil(1000.0 / EffectiveByteRate());
    const Tick writeDeadline = platform::GetTickCount() + ToTicks(kWriteAllowanceMs + msPerByte * length);

    std::size_t written = 0;
    Tick t = now;
    bool waited = false;
    bool channelLeft = false;
    if (openMark_ && length > 0) {
      const RequestOnLine onLine(requestOnLine_, requestOffLine_);
      for (;;) {
        currentChannel_ = channel;
        const std::size_t left = length - written;
        const int count = static_cast<int>(std::min<std::size_t>(left, INT_MAX));
        const int n = WriteToDevice(channel->request_.data() + written, count);
        if (driverFailed_) return false;
        if (n > 0) written += std::min(static_cast<std::size_t>(n), left);
        t = platform::GetTickCount();
        // A device that has gone clears the open mark in its Write: the
        // request ends at once, as on a closed port.
        if (written == length || !openMark_ || platform::HasDeadlinePassed(t, writeDeadline)) break;
        if (n > 0) continue;
        const RoomWait outcome = AwaitRoom(lock, channel, writeDeadline - t);
        waited = true;
        if (outcome == RoomWait::kPortEnded) return false;
        if (outcome == RoomWait::kChannelLeft) {
          channelLeft = true;
          break;
        }
        t = platform::GetTickCount();
        if (outcome == RoomWait::kPortReopened || !openMark_ || platform::HasDeadlinePassed(t, writeDeadline)) break;
        // A request set anew on the busy channel meanwhile cannot be
        // continued where the last one stopped, whatever its length.
        if (channel->requestsSet_ != request) break;
      }
    }
    i = waited ? 0 : i + 1;
    // Released, started anew or destroyed while the send phase waited: the
    // transfer is no longer this pass's to end.
    if (channelLeft) continue;

    if (written != length) {
      // The device did not take the whole request in time, or the port is
      // not open. The prefix stays: the caller may simply start again.
      channel->busy_ = false;
      channel->failed_ = true;
      HoldSendingUntil(t + channel->failurePause_);
    } else if (channel->expectedLength_ == 0 && channel->answerPrefix_.empty()) {
      channel->EndTransfer(false);  // nothing to wait for
      HoldSendingUntil(t);
    } else {
      waitingChannels_.push_back(channel);
      channel->writtenAt_ = t;
      const double bytesPerMs = EffectiveByteRate() * 0.001;
      channel->answerStartDeadline_ =
          t + ToTicks(channel->extraAnswerTime_ + kRequestLineFactor * length / bytesPerMs + answerTimeout_);
      channel->answerEndDeadline_ =
          channel->answerStartDeadline_ + ToTicks(kAnswerLineFactorBeforeStart * channel->expectedLength_ / bytesPerMs +
                                                  kAnswerEndAllowanceBeforeStartMs);
      HoldSendingUntil(channel->answerEndDeadline_ + kSendPauseAfterAnswerEndMs);
    }
  }
  return true;
}

TVirtualVexoCommPort::RoomWait TVirtualVexoCommPort::AwaitRoom(Lock& lock, const TVirtualVexoCommPortSocket* channel,
                                                               Tick leftMs) {
  const std::uint64_t openings = openings_;
  // The device's buffer is full. Waiting for it under the lock would hold
  // up the GUI thread, which takes the lock for every channel call.
  lock.unlock();
  WaitUntilWritable(std::min(leftMs, kMaxWriteWaitMs));
  lock.lock();
  if (driverFailed_ || stopRequested_) return RoomWait::kPortEnded;
  // RemoveChannel clears the current channel, so a channel destroyed
  // meanwhile is told apart from a new one at the same address.
  if (currentChannel_ != channel || !channel->busy_ || channel->writePending_) return RoomWait::kChannelLeft;
  if (openings_ != openings) return RoomWait::kPortReopened;
  return RoomWait::kGoOn;
}

void TVirtualVexoCommPort::WaitUntilWritable(Tick /*ms*/) {}

bool TVirtualVexoCommPort::ReadInput() {
  if (!openMark_) return true;
  const unsigned available = GetBytesAvailable();
  if (driverFailed_) return false;
  if (available == 0) return true;
  const int count = static_cast<int>(std::min<unsigned>(available, INT_MAX));
  readBuffer_.resize(static_cast<std::size_t>(count));
  const int got = Read(readBuffer_.data(), count);
  if (driverFailed_) return false;
  if (got > 0) {
    inputBuffer_.insert(inputBuffer_.end(), readBuffer_.begin(), readBuffer_.begin() + std::min(got, count));
  }
  return true;
}

TVirtualVexoCommPortSocket* TVirtualVexoCommPort::FindReceiver() {
  // An answer that has begun keeps its channel until it is complete.
  for (TVirtualVexoCommPortSocket* channel : waitingChannels_) {
    if (!channel->answer_.empty()) return channel;
  }
  if (inputBuffer_.empty()) return nullptr;

  for (TVirtualVexoCommPortSocket* channel : waitingChannels_) {
    const std::vector<std::uint8_t>& prefix = channel->answerPrefix_;
    if (prefix.size() > inputBuffer_.size()) continue;
    bool matches = true;
    for (std::size_t k = 0; k < prefix.size() && matches; ++k) {
      // The length field is not part of what identifies the answer.
      if (channel->lengthInAnswer_ && (k == 1 || k == 2)) continue;
      matches = prefix[k] == inputBuffer_[k];
    }
    if (!matches) continue;

    if (channel->lengthInAnswer_) {
      if (inputBuffer_.size() < kLengthFieldEnd) return nullptr;  // wait for the length field
      const unsigned length = inputBuffer_[1] * 256u + inputBuffer_[2];
      if (length < kMinLengthInAnswer || length > kMaxLengthInAnswer) return nullptr;
      channel->expectedLength_ = length;
    }
    // The answer has begun: from now on it has its own time on the line.
    channel->answerEndDeadline_ =
        platform::GetTickCount() +
        ToTicks(kAnswerLineFactorAfterStart * channel->expectedLength_ / (EffectiveByteRate() * 0.001) +
                kAnswerEndAllowanceAfterStartMs);
    return channel;
  }
  return nullptr;
}

void TVirtualVexoCommPort::Resynchronise() {
  if (inputBuffer_.size() <= kResyncMinimumInput) return;
  if (resyncCount_ < kMaxResyncBytes) {
    inputBuffer_.erase(inputBuffer_.begin());
    ++resyncCount_;
    return;
  }
  // Too much garbage since the last good answer: the link is out of step.
  // Fail everything that waits, drop the input and let the line go quiet.
  HoldSendingUntil(platform::GetTickCount() + static_cast<Tick>(answerTimeout_) + kGiveUpPauseMs);
  for (TVirtualVexoCommPortSocket* channel : waitingChannels_) channel->EndTransfer(true);
  waitingChannels_.clear();
  inputBuffer_.clear();
  givingUp_ = true;
}

bool TVirtualVexoCommPort::EndGiveUpPause() {
  givingUp_ = false;
  // The count starts afresh: left at its limit, every later stray byte would
  // give up again at once and a working link would be lost to stale input.
  resyncCount_ = 0;
  // Nothing could wait for what arrived while the line was let go quiet (the
  // rest of an answer cut off by the garbage, stale answers): it is dropped
  // with the pause, or the first exchange after it would spend the fresh
  // count on it and give up again. A channel that only listens (nothing to
  // write) may already have its answer among those bytes; then they stay.
  for (const TVirtualVexoCommPortSocket* channel : channels_) {
    const bool awaitsAnswer = channel->expectedLength_ != 0 || !channel->answerPrefix_.empty();
    if (channel->writePending_ && channel->request_.empty() && awaitsAnswer) return true;
  }
  if (!ReadInput()) return false;
  inputBuffer_.clear();
  return true;
}

void TVirtualVexoCommPort::Deliver(TVirtualVexoCommPortSocket* receiver) {
  const std::size_t expected = receiver->expectedLength_;
  const std::size_t have = receiver->answer_.size();
  const std::size_t take = std::min(expected > have ? expected - have : 0, inputBuffer_.size());
  receiver->answer_.insert(receiver->answer_.end(), inputBuffer_.begin(), inputBuffer_.begin() + take);
  inputBuffer_.erase(inputBuffer_.begin(), inputBuffer_.begin() + take);
  if (receiver->answer_.size() < expected) return;

  HoldSendingUntil(platform::GetTickCount() + receiver->successPause_);
  receiver->EndTransfer(false);
  RemoveWaiting(receiver);
  resyncCount_ = 0;
}

void TVirtualVexoCommPort::FailOverdueChannels() {
  const Tick t = platform::GetTickCount();
  // In list order: the last channel to fail sets the pause.
  for (auto it = waitingChannels_.begin(); it != waitingChannels_.end();) {
    TVirtualVexoCommPortSocket* channel = *it;
    const Tick deadline = channel->answer_.empty() ? channel->answerStartDeadline_ : channel->answerEndDeadline_;
    if (!IsAfter(t, deadline)) {
      ++it;
      continue;
    }
    // The bytes received so far stay in the answer.
    HoldSendingUntil(t + channel->failurePause_);
    channel->EndTransfer(true);
    it = waitingChannels_.erase(it);
  }
}

void TVirtualVexoCommPort::FailAllChannels() {
  for (TVirtualVexoCommPortSocket* channel : channels_) {
    if (channel->busy_ || channel->writePending_) channel->EndTransfer(true);
  }
  waitingChannels_.clear();
  inputBuffer_.clear();
}

void TVirtualVexoCommPort::RemoveWaiting(const TVirtualVexoCommPortSocket* channel) {
  waitingChannels_.erase(std::remove(waitingChannels_.begin(), waitingChannels_.end(), channel),
                         waitingChannels_.end());
}

void TVirtualVexoCommPort::HoldSendingUntil(Tick tick) {
  nextSendTime_ = tick;
  sendHold_ = true;
}

bool TVirtualVexoCommPort::MaySendAt(Tick now) {
  if (!sendHold_) return true;
  if (!IsAfter(now, nextSendTime_)) return false;
  sendHold_ = false;
  return true;
}

double TVirtualVexoCommPort::EffectiveByteRate() const {
  return byteRate_ != 0 ? byteRate_ : kFallbackByteRate;
}
