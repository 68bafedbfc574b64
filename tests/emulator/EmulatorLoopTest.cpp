/*
 * Runs the emulator loop over a pseudo-terminal pair: a test writes requests on the slave side as
 * the tool, the loop hands them to a controller, and the answers come back on the slave. A test
 * either steps the loop with PollOnce or lets it run in the background with Start. After a stepped
 * pass, most tests write a mark from the master side and read up to it, which shows exactly what
 * the pass wrote, even when that is nothing. Threaded tests read a known number of bytes instead.
 */
#include "emulator/EmulatorLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "EmulatorTestSupport.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/RecognitionDevices.h"
#include "emulator/Vexo2Controller.h"
#include "platform/serial/LinuxSerialDevice.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::protocol2::BuildAnswer;
using emulator_test::Repeat;
using emulator_test::ToBytes;

// Answers every request with its bytes reversed and notes the line's speed.
class ReversingController : public emulator::IEmulatedController {
 public:
  void OnLineBaud(std::uint32_t baud) override { bauds.push_back(baud); }
  // Both containers are appended to, so `received` gathers the bytes of all passes. A reversed
  // answer also differs from a plain echo of the request by the terminal.
  void OnReceived(const Bytes& in, Bytes& out) override {
    received.insert(received.end(), in.begin(), in.end());
    out.insert(out.end(), in.rbegin(), in.rend());
  }
  Bytes received;
  std::vector<std::uint32_t> bauds;
};

// Reads until `expected` bytes came or the line stayed quiet for the bound.
Bytes ReadAvailable(int fd, std::size_t expected, int quiet_bound_ms = 2000) {
  Bytes got;
  while (got.size() < expected) {
    pollfd pfd{fd, POLLIN, 0};
    // The bound starts anew for each chunk, so it limits silence and not the total time. On a
    // timeout or error the bytes read so far are returned, and the caller's comparison shows what
    // is lacking.
    if (::poll(&pfd, 1, quiet_bound_ms) <= 0) break;
    std::uint8_t chunk[512];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    // The chunk is kept whole, so the result can be longer than `expected`; surplus bytes then
    // fail an equality check instead of being hidden.
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

// Bytes the emulator side writes after a stepped pass. The pair delivers in
// order but not at once, so the tool reads up to this mark to see exactly what
// the pass wrote, with no waiting on time.
const Bytes kMark = {0x7E, 0xE7, 'M', 'A', 'R', 'K', 0xE7, 0x7E};

// Writes straight to the master, past the loop and its controller. Call it only after the pass
// under test, because bytes written later would stand behind the mark.
void WriteMark(const emulator::PseudoTerminal& terminal) {
  ASSERT_EQ(::write(terminal.master_fd(), kMark.data(), kMark.size()), static_cast<ssize_t>(kMark.size()));
}

bool EndsWithMark(const Bytes& bytes) {
  // The size check must come first: with fewer bytes than the mark has, `end() - kMark.size()`
  // would point before the start.
  return bytes.size() >= kMark.size() && std::equal(kMark.begin(), kMark.end(), bytes.end() - kMark.size());
}

// Reads through `read` until the mark arrived; `watch_fd` (a descriptor on the
// same line) tells when bytes are waiting. Returns what came before the mark.
template <typename ReadFunction>
Bytes ReadToMark(int watch_fd, ReadFunction read) {
  Bytes got;
  // The whole collected tail is tested, not the last chunk, because the mark may arrive split over
  // several reads.
  while (!EndsWithMark(got)) {
    std::uint8_t chunk[4096];
    const std::size_t n = read(chunk, sizeof chunk);
    got.insert(got.end(), chunk, chunk + n);
    // Waiting starts only once a read came back empty, so bytes already there are taken without a
    // poll.
    if (n > 0) continue;
    pollfd pfd{watch_fd, POLLIN, 0};
    if (::poll(&pfd, 1, 2000) <= 0) {
      ADD_FAILURE() << "the mark never arrived";
      return got;
    }
  }
  got.resize(got.size() - kMark.size());
  return got;
}

Bytes ReadToMark(int fd) {
  return ReadToMark(fd, [fd](std::uint8_t* buffer, std::size_t size) {
    const ssize_t n = ::read(fd, buffer, size);
    // A non-blocking read gives -1 when nothing waits. Cast to an unsigned size, that would become
    // a huge count, so it is turned into 0, which sends ReadToMark to its poll.
    return n > 0 ? static_cast<std::size_t>(n) : std::size_t{0};
  });
}

// The tool's side of the pair: the slave opened as a serial port, raw 8N1.
class EmulatorLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the slave from becoming the test process's controlling terminal. O_NONBLOCK
    // lets a read return at once, so the polls alone bound the waiting.
    tool_fd_ = ::open(terminal_.slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(tool_fd_, 0);
    SetBaud(B9600);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the descriptor is still -1.
    if (tool_fd_ >= 0) ::close(tool_fd_);
  }
  void SetBaud(speed_t speed) {
    termios settings{};
    ASSERT_EQ(tcgetattr(tool_fd_, &settings), 0);
    // Raw mode turns off echo, line buffering and character translation, which would otherwise
    // alter or hold back binary frames.
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetspeed(&settings, speed);
    ASSERT_EQ(tcsetattr(tool_fd_, TCSANOW, &settings), 0);
  }
  void ToolWrites(const Bytes& bytes) {
    ASSERT_EQ(::write(tool_fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  emulator::PseudoTerminal terminal_;
  int tool_fd_ = -1;
};

TEST_F(EmulatorLoopTest, SteppedLoopAnswersOnTheSlaveSideAndTellsTheBaud) {
  ReversingController controller;
  emulator::EmulatorLoop loop(terminal_, controller);
  ToolWrites({0xF0, 0x0C, 0x00});
  ASSERT_TRUE(loop.PollOnce(2000));
  EXPECT_EQ(controller.received, (Bytes{0xF0, 0x0C, 0x00}));
  EXPECT_EQ(ReadAvailable(tool_fd_, 3), (Bytes{0x00, 0x0C, 0xF0}));

  SetBaud(B57600);
  ToolWrites({1});
  ASSERT_TRUE(loop.PollOnce(2000));
  // One entry for each speed: the loop passes on the speed that the tool set on the slave.
  EXPECT_EQ(controller.bauds, (std::vector<std::uint32_t>{9600, 57600}));
  EXPECT_EQ(terminal_.LineBaud(), 57600u);
}

TEST_F(EmulatorLoopTest, ThreadedLoopAnswersUntilStopped) {
  ReversingController controller;
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  ToolWrites({1, 2});
  EXPECT_EQ(ReadAvailable(tool_fd_, 2), (Bytes{2, 1}));
  loop.Stop();
  EXPECT_FALSE(loop.IsRunning());
}

TEST_F(EmulatorLoopTest, NothingArrivedMeansNoAnswer) {
  ReversingController controller;
  emulator::EmulatorLoop loop(terminal_, controller);
  EXPECT_FALSE(loop.PollOnce(0));
  EXPECT_TRUE(controller.received.empty());
}

TEST_F(EmulatorLoopTest, LineStartsAt9600Baud) {
  emulator::PseudoTerminal fresh;
  EXPECT_EQ(fresh.LineBaud(), 9600u);
}

TEST_F(EmulatorLoopTest, ControllerAnswersTheThreeProbesOverThePseudoTerminal) {
  emulator::Vexo2Controller controller;
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  ToolWrites(Repeat(ToBytes(emulator::kIdentificationProbe), 3));
  const Bytes one = BuildAnswer(0xF0, 0x0C, controller.GetImage());
  EXPECT_EQ(ReadAvailable(tool_fd_, 3 * one.size()), Repeat(one, 3));
  ToolWrites({0xF0, 0x01, 0x01, 0xF2});
  EXPECT_EQ(ReadAvailable(tool_fd_, 73), BuildAnswer(0xF0, 0x01, controller.GetLiveFrame()));
}

TEST_F(EmulatorLoopTest, At57600OnlyTheFastProbeDeviceAnswers) {
  emulator::Vexo2Controller controller;
  emulator::FastProbeDevice fast;
  emulator::EmulatorLoop controller_loop(terminal_, controller);
  SetBaud(B57600);
  ToolWrites(ToBytes(emulator::kIdentificationProbe));
  ASSERT_TRUE(controller_loop.PollOnce(2000));
  WriteMark(terminal_);
  // PollOnce returned true because the probe arrived, yet only the mark follows it: the controller
  // heard the bytes and stayed silent at this speed.
  EXPECT_TRUE(ReadToMark(tool_fd_).empty());

  emulator::EmulatorLoop fast_loop(terminal_, fast);
  ToolWrites(ToBytes(emulator::kFastProbe));
  ASSERT_TRUE(fast_loop.PollOnce(2000));
  WriteMark(terminal_);
  EXPECT_EQ(ReadToMark(tool_fd_), ToBytes(emulator::kFastProbeAnswer));
}

TEST_F(EmulatorLoopTest, SplitAnswerReachesTheToolInSeparateWrites) {
  emulator::Vexo2Controller controller;
  controller.SetFault(emulator::Fault::Split(30));
  emulator::EmulatorLoop loop(terminal_, controller);
  const Bytes whole = BuildAnswer(0xF0, 0x01, controller.GetLiveFrame());
  ToolWrites({0xF0, 0x01, 0x01, 0xF2});
  ASSERT_TRUE(loop.PollOnce(2000));
  // The request's pass writes the first piece and its idle step one more.
  WriteMark(terminal_);
  Bytes got = ReadToMark(tool_fd_);
  // The whole answer has 73 bytes. Split by 30 it goes out as 30 + 30 in this pass, which leaves
  // 13 for the next.
  EXPECT_EQ(got.size(), 60u);
  // False means that no request bytes arrived; the pass still runs the idle step that writes the
  // last piece.
  EXPECT_FALSE(loop.PollOnce(0));
  WriteMark(terminal_);
  const Bytes rest = ReadToMark(tool_fd_);
  EXPECT_EQ(rest.size(), 13u);
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, whole);
}

TEST_F(EmulatorLoopTest, LateAnswerFollowsTheManualClock) {
  testing_support::ScopedManualClock clock(0);
  emulator::Vexo2Controller controller;
  controller.SetFault(emulator::Fault::Late(600));
  emulator::EmulatorLoop loop(terminal_, controller);
  ToolWrites({0xF0, 0x01, 0x01, 0xF2});
  ASSERT_TRUE(loop.PollOnce(2000));
  WriteMark(terminal_);
  EXPECT_TRUE(ReadToMark(tool_fd_).empty());
  clock.Advance(600);
  // No new request is sent, so the result is not checked; the pass only gives the controller its
  // chance to send the answer that is now due.
  loop.PollOnce(0);
  WriteMark(terminal_);
  EXPECT_EQ(ReadToMark(tool_fd_), BuildAnswer(0xF0, 0x01, controller.GetLiveFrame()));
}

TEST_F(EmulatorLoopTest, WritesToTheImageShowInTheNextReadOverThePseudoTerminal) {
  emulator::Vexo2Controller controller;
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  ToolWrites(emulator_test::Request(0x1B, {1}));  // two cylinders
  // Reading this answer first makes sure the write has been handled before the image is requested.
  EXPECT_EQ(ReadAvailable(tool_fd_, 5), BuildAnswer(0xF0, 0x1B, {}));
  ToolWrites({0xF0, 0x0C, 0x00, 0xFC});
  const Bytes answer = ReadAvailable(tool_fd_, 1026);
  ASSERT_EQ(answer.size(), 1026u);
  // Four bytes stand before the data, so index 344 of the answer is image byte 340.
  EXPECT_EQ(answer[4 + 340], 1);
}

// The recognition's probes through the system's own serial device: the
// emulator hears the speed the device programs on the line. The loop is
// stepped, so each answer is on the line when PollOnce returns.
TEST(EmulatorLoopSerialDeviceTest, ProbesThroughTheLinuxSerialDeviceAreHeardOnlyAt9600) {
  emulator::PseudoTerminal terminal;
  emulator::Vexo2Controller controller;
  emulator::EmulatorLoop loop(terminal, controller);
  platform::LinuxSerialDevice port;
  ASSERT_TRUE(port.Open(terminal.slave_path())) << port.LastError();
  // Only watched for waiting bytes; the port does all the reading.
  const int watch_fd = ::open(terminal.slave_path().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(watch_fd, 0);
  const Bytes burst = Repeat(ToBytes(emulator::kIdentificationProbe), 3);
  // Call this only after PollOnce: the mark has to follow the answer on the line.
  auto read_all = [&] {
    WriteMark(terminal);
    return ReadToMark(watch_fd, [&port](std::uint8_t* buffer, std::size_t size) { return port.Read(buffer, size); });
  };

  ASSERT_TRUE(port.SetLine(57600));
  ASSERT_EQ(port.Write(burst.data(), burst.size()), burst.size());
  ASSERT_TRUE(loop.PollOnce(2000));
  EXPECT_TRUE(read_all().empty());

  ASSERT_TRUE(port.SetLine(9600));
  ASSERT_EQ(port.Write(burst.data(), burst.size()), burst.size());
  ASSERT_TRUE(loop.PollOnce(2000));
  EXPECT_EQ(read_all(), Repeat(BuildAnswer(0xF0, 0x0C, controller.GetImage()), 3));
  // Six probes were sent in all, but the three at 57600 were not counted as requests.
  EXPECT_EQ(controller.CountRequests(0x0C), 3u);
  ::close(watch_fd);
}

}  // namespace
