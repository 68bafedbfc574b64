#include "emulator/EmulatorLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "emulator/PseudoTerminal.h"

namespace emulator {

namespace {
constexpr int kThreadPollMs = 5;
}

EmulatorLoop::EmulatorLoop(PseudoTerminal& terminal, IEmulatedController& controller)
    : terminal_(terminal), controller_(controller) {}

EmulatorLoop::~EmulatorLoop() { Stop(); }

bool EmulatorLoop::PollOnce(int timeout_ms) {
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
  Bytes out;
  if (!in.empty()) controller_.OnReceived(in, out);
  controller_.OnIdle(out);
  Write(out);
  return !in.empty();
}

void EmulatorLoop::Write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(terminal_.master_fd(), bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;  // the tool side is gone; drop the answer like a dead line would
    } else {
      pollfd pfd{terminal_.master_fd(), POLLOUT, 0};
      ::poll(&pfd, 1, kThreadPollMs);
    }
  }
}

void EmulatorLoop::Start() {
  if (running_.exchange(true)) return;
  thread_ = std::thread([this] {
    while (running_) PollOnce(kThreadPollMs);
  });
}

void EmulatorLoop::Stop() {
  if (!running_.exchange(false)) return;
  if (thread_.joinable()) thread_.join();
}

}  // namespace emulator
