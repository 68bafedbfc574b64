#include "emulator/PacedLine.h"

#include <algorithm>
#include <stdexcept>

namespace emulator {

namespace {
constexpr std::uint64_t kMsPerSecond = 1000;
}  // namespace

std::size_t PacedLine::Direction::Due(platform::Tick now, std::uint32_t baud) const {
  const std::uint64_t elapsed = platform::ElapsedMs(run_start, now);
  const std::uint64_t crossed = elapsed * baud / (kBitsPerByte * kMsPerSecond);
  const std::uint64_t due = crossed > run_done ? crossed - run_done : 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(due, queued.size()));
}

bool PacedLine::Direction::Busy(platform::Tick, std::uint32_t) const {
  // A byte is taken off the queue once its last bit has crossed the line.
  return !queued.empty();
}

void PacedLine::Direction::Queue(const Bytes& bytes, std::uint32_t tag, platform::Tick now, std::uint32_t baud) {
  if (bytes.empty()) return;
  if (!Busy(now, baud)) {
    run_start = now;
    run_done = 0;
  }
  queued.insert(queued.end(), bytes.begin(), bytes.end());
  queued_baud.insert(queued_baud.end(), bytes.size(), tag);
}

PacedLine::PacedLine(IEmulatedController& device, std::uint32_t baud, LineDuplex duplex)
    : device_(device), baud_(baud), duplex_(duplex) {
  if (baud_ == 0) throw std::invalid_argument("a paced line needs a baud rate");
}

void PacedLine::OnLineBaud(std::uint32_t baud) {
  std::lock_guard lock(mutex_);
  line_baud_ = baud;
}

void PacedLine::OnReceived(const Bytes& in, Bytes& out) {
  std::lock_guard lock(mutex_);
  const platform::Tick now = platform::GetTickCount();
  // The bytes set out now, each behind the one before it; the device hears
  // them as they arrive.
  to_device_.Queue(in, line_baud_, now, baud_);
  Step(now, out);
}

void PacedLine::OnIdle(Bytes& out) {
  std::lock_guard lock(mutex_);
  Step(platform::GetTickCount(), out);
}

void PacedLine::Inject(const Bytes& bytes) {
  std::lock_guard lock(mutex_);
  to_tool_.Queue(bytes, 0, platform::GetTickCount(), baud_);
}

bool PacedLine::IsSending() const {
  std::lock_guard lock(mutex_);
  return to_tool_.Busy(platform::GetTickCount(), baud_);
}

std::uint64_t PacedLine::BytesSent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::uint64_t PacedLine::BytesHeard() const {
  std::lock_guard lock(mutex_);
  return heard_;
}

std::uint64_t PacedLine::BytesLost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void PacedLine::Step(platform::Tick now, Bytes& out) {
  // What has arrived, in runs of one line setting: a request cannot span a
  // change of speed.
  std::size_t arrived = to_device_.Due(now, baud_);
  to_device_.run_done += arrived;
  while (arrived > 0) {
    const std::uint32_t line_baud = to_device_.queued_baud.front();
    Bytes run;
    while (arrived > 0 && to_device_.queued_baud.front() == line_baud) {
      run.push_back(to_device_.queued.front());
      to_device_.queued.pop_front();
      to_device_.queued_baud.pop_front();
      --arrived;
    }
    Hear(run, line_baud, now);
  }

  Bytes late;
  device_.OnIdle(late);
  to_tool_.Queue(late, 0, now, baud_);

  const std::size_t left = to_tool_.Due(now, baud_);
  to_tool_.run_done += left;
  out.insert(out.end(), to_tool_.queued.begin(), to_tool_.queued.begin() + static_cast<std::ptrdiff_t>(left));
  to_tool_.queued.erase(to_tool_.queued.begin(), to_tool_.queued.begin() + static_cast<std::ptrdiff_t>(left));
  to_tool_.queued_baud.erase(to_tool_.queued_baud.begin(),
                             to_tool_.queued_baud.begin() + static_cast<std::ptrdiff_t>(left));
  sent_ += left;
}

void PacedLine::Hear(const Bytes& bytes, std::uint32_t line_baud, platform::Tick now) {
  if (duplex_ == LineDuplex::kOneWire && to_tool_.Busy(now, baud_)) {
    lost_ += bytes.size();  // its own bits drown them
    return;
  }
  heard_ += bytes.size();
  device_.OnLineBaud(line_baud);
  Bytes answer;
  device_.OnReceived(bytes, answer);
  to_tool_.Queue(answer, 0, now, baud_);
}

}  // namespace emulator
