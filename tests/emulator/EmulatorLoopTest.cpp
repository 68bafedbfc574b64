#include "emulator/EmulatorLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "emulator/PseudoTerminal.h"

namespace {

using emulator::Bytes;

// Answers every request with its bytes reversed.
class ReversingController : public emulator::IEmulatedController {
 public:
  void OnReceived(const Bytes& in, Bytes& out) override {
    received.insert(received.end(), in.begin(), in.end());
    out.insert(out.end(), in.rbegin(), in.rend());
  }
  Bytes received;
};

Bytes ReadAvailable(int fd, std::size_t expected) {
  Bytes got;
  while (got.size() < expected) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 2000) <= 0) break;
    std::uint8_t chunk[64];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

class EmulatorLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_fd_ = ::open(terminal_.slave_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(tool_fd_, 0);
  }
  void TearDown() override {
    if (tool_fd_ >= 0) ::close(tool_fd_);
  }

  emulator::PseudoTerminal terminal_;
  ReversingController controller_;
  int tool_fd_ = -1;
};

TEST_F(EmulatorLoopTest, SteppedLoopAnswersOnTheSlaveSide) {
  emulator::EmulatorLoop loop(terminal_, controller_);
  const std::uint8_t request[] = {0xF0, 0x0C, 0x00};
  ASSERT_EQ(::write(tool_fd_, request, sizeof request), 3);
  ASSERT_TRUE(loop.PollOnce(2000));
  EXPECT_EQ(controller_.received, (Bytes{0xF0, 0x0C, 0x00}));
  EXPECT_EQ(ReadAvailable(tool_fd_, 3), (Bytes{0x00, 0x0C, 0xF0}));
}

TEST_F(EmulatorLoopTest, ThreadedLoopAnswersUntilStopped) {
  emulator::EmulatorLoop loop(terminal_, controller_);
  loop.Start();
  const std::uint8_t request[] = {1, 2};
  ASSERT_EQ(::write(tool_fd_, request, sizeof request), 2);
  EXPECT_EQ(ReadAvailable(tool_fd_, 2), (Bytes{2, 1}));
  loop.Stop();
  EXPECT_FALSE(loop.IsRunning());
}

TEST_F(EmulatorLoopTest, NothingArrivedMeansNoAnswer) {
  emulator::EmulatorLoop loop(terminal_, controller_);
  EXPECT_FALSE(loop.PollOnce(0));
  EXPECT_TRUE(controller_.received.empty());
}

}  // namespace
