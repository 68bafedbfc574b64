#include "emulator/EmulatorLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "emulator/PseudoTerminal.h"

namespace emulator {

namespace {
// How long the loop's thread waits for bytes before it runs an idle step.
constexpr int kThreadPollMs = 5;
}  // namespace

EmulatorLoop::EmulatorLoop(PseudoTerminal& terminal, IEmulatedController& controller)
    : terminal_(terminal), controller_(controller) {}

EmulatorLoop::~EmulatorLoop() {
  Stop();
}

bool EmulatorLoop::PollOnce(int timeout_ms) {
  Flush();
  pollfd pfd{terminal_.master_fd(), POLLIN, 0};
  Bytes in;
  if (::poll(&pfd, 1, timeout_ms) > 0 && (pfd.revents & POLLIN)) {
    std::uint8_t chunk[512];
    for (;;) {
      const ssize_t n = ::read(terminal_.master_fd(), chunk, sizeof chunk);
      if (n <= 0) break;
      in.insert(in.end(), chunk, chunk + n);
    }
  }
  if (!in.empty()) {
    // The tool programs the line's speed before it writes, so the speed in
    // force now is the one these bytes travelled at.
    controller_.OnLineBaud(terminal_.LineBaud());
    Bytes answer;
    controller_.OnReceived(in, answer);
    Write(answer);
  }
  // A separate write, so an answer sent in pieces reaches the tool in pieces.
  Bytes rest;
  controller_.OnIdle(rest);
  Write(rest);
  return !in.empty();
}

void EmulatorLoop::Write(const Bytes& bytes) {
  backlog_.insert(backlog_.end(), bytes.begin(), bytes.end());
  Flush();
}

void EmulatorLoop::Flush() {
  std::size_t done = 0;
  while (done < backlog_.size()) {
    const ssize_t n = ::write(terminal_.master_fd(), backlog_.data() + done, backlog_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno != EAGAIN) {
      done = backlog_.size();  // the tool side is gone; drop the answer like a dead line would
    } else {
      break;  // the line is full; the rest goes on a later pass
    }
  }
  backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<std::ptrdiff_t>(done));
}

void EmulatorLoop::Start() {
  if (running_.exchange(true)) return;
  const int step = controller_.IdleStepMs() > 0 ? controller_.IdleStepMs() : kThreadPollMs;
  thread_ = std::thread([this, step] {
    while (running_) PollOnce(step);
  });
}

void EmulatorLoop::Stop() {
  if (!running_.exchange(false)) return;
  if (thread_.joinable()) thread_.join();
}

}  // namespace emulator
