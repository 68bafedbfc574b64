#include "emulator/PacedLine.h"

#include <stdexcept>

namespace emulator {

namespace {
constexpr std::uint64_t kMsPerSecond = 1000;
}  // namespace

bool PacedLine::Direction::Crossed(const Byte& byte, std::uint64_t at, std::uint32_t baud) {
  // The n-th byte of a run has crossed once n x 10 bit times have passed
  // since the run began.
  if (at < byte.run_start) return false;
  return (at - byte.run_start) * baud >= byte.position * kBitsPerByte * kMsPerSecond;
}

bool PacedLine::Direction::Carrying(std::uint64_t now, std::uint32_t baud) const {
  return run_bytes != 0 && !Crossed(Byte{0, 0, run_start, run_bytes}, now, baud);
}

void PacedLine::Direction::Queue(const Bytes& bytes, std::uint32_t tag, std::uint64_t now, std::uint32_t baud) {
  if (bytes.empty()) return;
  if (!Carrying(now, baud)) {
    run_start = now;
    run_bytes = 0;
  }
  for (std::uint8_t value : bytes) queued.push_back(Byte{value, tag, run_start, ++run_bytes});
}

std::vector<PacedLine::Direction::Byte> PacedLine::Direction::TakeCrossed(std::uint64_t at, std::uint32_t baud) {
  std::vector<Byte> taken;
  while (!queued.empty() && Crossed(queued.front(), at, baud)) {
    taken.push_back(queued.front());
    queued.pop_front();
  }
  return taken;
}

PacedLine::PacedLine(IEmulatedController& device, std::uint32_t baud, LineDuplex duplex, platform::Tick slice_ms)
    : device_(device), baud_(baud), duplex_(duplex), slice_ms_(slice_ms) {
  if (baud_ == 0) throw std::invalid_argument("a paced line needs a baud rate");
}

void PacedLine::OnLineBaud(std::uint32_t baud) {
  std::lock_guard lock(mutex_);
  line_baud_ = baud;
}

void PacedLine::OnReceived(const Bytes& in, Bytes& out) {
  std::lock_guard lock(mutex_);
  const std::uint64_t now = Now();
  // The bytes set out now, each behind the one before it; the device hears
  // them as they arrive.
  to_device_.Queue(in, line_baud_, now, baud_);
  Step(now, out);
}

void PacedLine::OnIdle(Bytes& out) {
  std::lock_guard lock(mutex_);
  Step(Now(), out);
}

void PacedLine::Inject(const Bytes& bytes) {
  std::lock_guard lock(mutex_);
  to_tool_.Queue(bytes, 0, Now(), baud_);
}

bool PacedLine::IsSending() const {
  std::lock_guard lock(mutex_);
  return !to_tool_.queued.empty();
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

std::uint64_t PacedLine::Now() {
  const platform::Tick tick = platform::GetTickCount();
  if (clock_started_) now_ms_ += platform::ElapsedMs(last_tick_, tick);
  clock_started_ = true;
  last_tick_ = tick;
  return now_ms_;
}

void PacedLine::Step(std::uint64_t now, Bytes& out) {
  // What has arrived, in runs of one line setting: a request cannot span a
  // change of speed.
  const std::vector<Direction::Byte> arrived = to_device_.TakeCrossed(now, baud_);
  for (std::size_t at = 0; at < arrived.size();) {
    const std::uint32_t line_baud = arrived[at].tag;
    Bytes run;
    for (; at < arrived.size() && arrived[at].tag == line_baud; ++at) run.push_back(arrived[at].value);
    Hear(run, line_baud, now);
  }

  Bytes late;
  device_.OnIdle(late);
  to_tool_.Queue(late, 0, now, baud_);

  // Handed over: at once, or what had crossed by the last end of a slice.
  const std::uint64_t handed_at = slice_ms_ == 0 ? now : now - now % slice_ms_;
  const std::vector<Direction::Byte> handed = to_tool_.TakeCrossed(handed_at, baud_);
  for (const Direction::Byte& byte : handed) out.push_back(byte.value);
  sent_ += handed.size();
}

void PacedLine::Hear(const Bytes& bytes, std::uint32_t line_baud, std::uint64_t now) {
  if (duplex_ == LineDuplex::kOneWire && to_tool_.Carrying(now, baud_)) {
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
