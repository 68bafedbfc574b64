/*
 * Exercises the Linux serial device without hardware: it opens the slave side of a pseudo-terminal
 * while the test plays the far end through the master descriptor. The fixture gives each test a
 * fresh terminal and a closed device, so a test opens the device before it moves any bytes.
 * Because bytes cross the kernel with a delay, the helpers poll or wait for them before anything
 * is compared. The tests cover line settings, transfers in both directions, full and hung-up
 * lines, and who holds a port when.
 */
#include "platform/serial/LinuxSerialDevice.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "emulator/PseudoTerminal.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::LinuxSerialDevice;

// Bytes written to one side of a pseudo-terminal reach the other side through
// a kernel work queue, not at once. Waits for that hand-over; the bound only
// keeps a broken kernel path from hanging the test.
bool WaitUntil(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::yield();
  }
  return true;
}

// Returns what has come so far when five seconds pass without data or the read fails, so a loss
// shows up as a short result. It can also return more than expected, since whole chunks are
// appended, and a comparison then catches surplus bytes.
Bytes ReadFromMaster(int fd, std::size_t expected) {
  Bytes got;
  while (got.size() < expected) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 5000) <= 0) break;
    std::uint8_t chunk[256];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

void WriteToMaster(int fd, const Bytes& bytes) {
  // A fatal assertion leaves only this helper; the calling test carries on, though it is marked as
  // failed.
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The line as the driver holds it; on a pseudo-terminal the master reports
// the settings of the slave the device opened.
termios LineOf(const emulator::PseudoTerminal& terminal) {
  termios tio{};
  // EXPECT is needed here because gtest's ASSERT macros cannot be used in a function that returns
  // a value.
  EXPECT_EQ(::tcgetattr(terminal.master_fd(), &tio), 0);
  return tio;
}

class SerialDeviceTest : public ::testing::Test {
 protected:
  void OpenDevice() { ASSERT_TRUE(device_.Open(terminal_.slave_path())) << device_.LastError(); }

  // Feeds bytes in from the far end and waits until the device sees them.
  void Receive(const Bytes& bytes) {
    WriteToMaster(terminal_.master_fd(), bytes);
    // The count covers everything unread, so bytes left over from an earlier call would end the
    // wait too soon. Drain the device before calling this again.
    ASSERT_TRUE(WaitUntil([&] { return device_.BytesAvailable() >= bytes.size(); }))
        << "only " << device_.BytesAvailable() << " of " << bytes.size() << " bytes arrived";
  }

  // Members are destroyed in reverse order, so the device lets go of the slave before the terminal
  // itself goes away.
  emulator::PseudoTerminal terminal_;
  LinuxSerialDevice device_;
};

TEST_F(SerialDeviceTest, OpenPutsTheLineInRaw8N1WithoutHandshaking) {
  // Start from a cooked line, as a freshly plugged adapter has it.
  termios cooked = LineOf(terminal_);
  // Echo, line editing, signals, software flow control and CR translation are switched on first,
  // so finding them clear later shows that Open did it.
  cooked.c_lflag |= ECHO | ICANON | ISIG;
  cooked.c_iflag |= IXON | IXOFF | ICRNL;
  cooked.c_cflag |= CRTSCTS | PARENB;
  ASSERT_EQ(::tcsetattr(terminal_.master_fd(), TCSANOW, &cooked), 0);

  OpenDevice();
  EXPECT_TRUE(device_.IsOpen());
  EXPECT_TRUE(device_.LastError().empty());
  const termios line = LineOf(terminal_);
  // CSIZE is a mask of several bits, so the size has to be compared as a whole rather than tested
  // for a set bit.
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY | ICRNL), 0u);
  EXPECT_EQ(line.c_lflag & (ECHO | ICANON | ISIG), 0u);
  // With both VMIN and VTIME at zero a read returns at once with whatever is there, even if that
  // is nothing.
  EXPECT_EQ(line.c_cc[VMIN], 0);
  EXPECT_EQ(line.c_cc[VTIME], 0);
}

TEST_F(SerialDeviceTest, BytesTravelBothWaysUntouched) {
  OpenDevice();
  // Every byte value, among them XON/XOFF, CR, LF, the interrupt and the
  // end-of-file characters, which a line not fully raw would act on.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);

  ASSERT_EQ(device_.Write(all.data(), all.size()), all.size());
  EXPECT_EQ(ReadFromMaster(terminal_.master_fd(), all.size()), all);

  Receive(all);
  // The buffer is larger than the data, so the returned count must come from what arrived and not
  // from the size asked for.
  Bytes got(300, 0xEE);
  EXPECT_EQ(device_.Read(got.data(), got.size()), all.size());
  got.resize(all.size());
  EXPECT_EQ(got, all);
  // Nothing was echoed back to the far end.
  pollfd pfd{terminal_.master_fd(), POLLIN, 0};
  // The 256 bytes written earlier have already been taken from the master, so anything readable
  // now would be an echo. A zero timeout makes this a check without a wait.
  EXPECT_EQ(::poll(&pfd, 1, 0), 0);
}

TEST_F(SerialDeviceTest, ReadTakesNoMoreThanAskedAndLeavesTheRestWaiting) {
  OpenDevice();
  Receive({1, 2, 3, 4, 5});
  EXPECT_EQ(device_.BytesAvailable(), 5u);
  std::uint8_t two[2] = {};
  ASSERT_EQ(device_.Read(two, 2), 2u);
  EXPECT_EQ(two[0], 1);
  EXPECT_EQ(two[1], 2);
  EXPECT_EQ(device_.BytesAvailable(), 3u);
  std::uint8_t rest[8] = {};
  ASSERT_EQ(device_.Read(rest, sizeof rest), 3u);
  EXPECT_EQ(rest[2], 5);
  EXPECT_EQ(device_.BytesAvailable(), 0u);
}

TEST_F(SerialDeviceTest, ReadAndWriteReturnAtOnceWhenTheyCannotProceed) {
  OpenDevice();
  std::uint8_t byte = 0;
  EXPECT_EQ(device_.Read(&byte, 1), 0u);
  EXPECT_EQ(device_.Read(&byte, 0), 0u);

  // Nobody reads the far end: the driver's buffer fills and the rest is
  // refused instead of waited for.
  const Bytes flood(1 << 20, 0x55);
  std::size_t taken = device_.Write(flood.data(), flood.size());
  EXPECT_LT(taken, flood.size());
  // The kernel may move bytes along between calls and free some room, so a few more attempts are
  // made. The limit of 16 keeps the loop finite.
  for (int i = 0; i < 16 && taken < flood.size(); ++i) {
    taken += device_.Write(flood.data() + taken, flood.size() - taken);
  }
  EXPECT_LT(taken, flood.size());
}

TEST_F(SerialDeviceTest, FullLineIsWaitedForUntilTheFarEndReads) {
  OpenDevice();
  const Bytes flood(1 << 20, 0x55);
  std::size_t taken = 0;
  // The content does not matter here, so each call offers the whole 1 MiB again; only the total
  // accepted is of interest.
  for (int i = 0; i < 16 && taken < flood.size(); ++i) taken += device_.Write(flood.data(), flood.size());
  ASSERT_LT(taken, flood.size());

  // The far end starts reading: the wait ends with room in the line.
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    std::uint8_t chunk[4096];
    while (!stop) {
      pollfd pfd{terminal_.master_fd(), POLLIN, 0};
      // The 10 ms poll lets the thread notice the stop flag soon after the line runs dry, instead
      // of blocking in read.
      if (::poll(&pfd, 1, 10) > 0) static_cast<void>(::read(terminal_.master_fd(), chunk, sizeof chunk));
    }
  });
  const bool writable = device_.WaitUntilWritable(20000);
  const std::uint8_t byte = 0xA5;
  const std::size_t put = writable ? device_.Write(&byte, 1) : 0;
  // Results are kept in variables and checked only after the join. Leaving the test earlier would
  // destroy a joinable thread, which ends the program, and the thread uses local variables by
  // reference.
  stop = true;
  reader.join();
  EXPECT_TRUE(writable);
  EXPECT_EQ(put, 1u);
  EXPECT_TRUE(device_.IsOpen());
}

TEST_F(SerialDeviceTest, LineWhoseFarEndHangsUpClosesAtTheNextWrite) {
  OpenDevice();
  terminal_.HangUp();
  // The wait ends at once: the line will never take a byte again.
  EXPECT_TRUE(device_.WaitUntilWritable(20000));
  const std::uint8_t request[] = {0xF0, 0x0C, 0xFC};
  EXPECT_EQ(device_.Write(request, sizeof request), 0u);
  EXPECT_FALSE(device_.IsOpen());
  EXPECT_NE(device_.LastError().find(terminal_.slave_path() + " is gone"), std::string::npos) << device_.LastError();
  EXPECT_FALSE(device_.WaitUntilWritable(20000));
  EXPECT_EQ(device_.Write(request, sizeof request), 0u);
}

TEST_F(SerialDeviceTest, PurgeDiscardsReceivedBytes) {
  OpenDevice();
  Receive({0xF0, 0x0C, 0x00, 0x03});
  // Receive has already waited for all four bytes, so none of them can arrive after the purge and
  // upset the zero count.
  ASSERT_TRUE(device_.Purge());
  EXPECT_EQ(device_.BytesAvailable(), 0u);
  std::uint8_t byte = 0;
  EXPECT_EQ(device_.Read(&byte, 1), 0u);

  // The line goes on working after a purge.
  Receive({0x42});
  ASSERT_EQ(device_.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 0x42);
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class SerialBaudTest : public SerialDeviceTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SerialBaudTest, SetsTheLineSpeedAndKeeps8N1) {
  OpenDevice();
  ASSERT_TRUE(device_.SetLine(GetParam())) << device_.LastError();
  const termios line = LineOf(terminal_);
  // On Linux the B constants are codes rather than plain numbers, so the rate has to be mapped.
  // Whatever is neither 9600 nor 19200 is taken for B57600, so a further rate needs its own
  // branch.
  const speed_t expected = GetParam() == 9600 ? B9600 : GetParam() == 19200 ? B19200 : B57600;
  EXPECT_EQ(::cfgetospeed(&line), expected);
  EXPECT_EQ(::cfgetispeed(&line), expected);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);
}

INSTANTIATE_TEST_SUITE_P(SupportedBauds, SerialBaudTest, ::testing::Values(9600u, 19200u, 57600u));

class SerialWrongBaudTest : public SerialDeviceTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SerialWrongBaudTest, IsRefusedAndTheLineKeepsItsSpeed) {
  OpenDevice();
  // A known good speed is set first, one that is not among the refused rates, so that an unwanted
  // change would show.
  ASSERT_TRUE(device_.SetLine(19200));
  EXPECT_FALSE(device_.SetLine(GetParam()));
  EXPECT_NE(device_.LastError().find(std::to_string(GetParam())), std::string::npos) << device_.LastError();
  const termios line = LineOf(terminal_);
  EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B19200));
  // A later good rate clears the complaint.
  EXPECT_TRUE(device_.SetLine(57600));
  EXPECT_TRUE(device_.LastError().empty());
}

// 4800, 38400 and 115200 are ordinary terminal speeds, so their refusal is the device's own rule
// and not a limit of termios.
INSTANTIATE_TEST_SUITE_P(UnsupportedBauds, SerialWrongBaudTest, ::testing::Values(0u, 4u, 4800u, 38400u, 115200u));

TEST_F(SerialDeviceTest, ReopensAfterClose) {
  OpenDevice();
  device_.Close();
  EXPECT_FALSE(device_.IsOpen());
  device_.Close();  // a second close does nothing

  OpenDevice();
  ASSERT_TRUE(device_.SetLine(9600));
  const std::uint8_t request[] = {0xF0, 0x01};
  ASSERT_EQ(device_.Write(request, 2), 2u);
  EXPECT_EQ(ReadFromMaster(terminal_.master_fd(), 2), (Bytes{0xF0, 0x01}));
  Receive({0x0F});
}

TEST_F(SerialDeviceTest, ClosedDeviceDoesNothing) {
  OpenDevice();
  device_.Close();
  std::uint8_t byte = 0x7E;
  EXPECT_EQ(device_.Read(&byte, 1), 0u);
  EXPECT_EQ(device_.Write(&byte, 1), 0u);
  EXPECT_FALSE(device_.WaitUntilWritable(20000));
  EXPECT_EQ(device_.BytesAvailable(), 0u);
  EXPECT_FALSE(device_.Purge());
  EXPECT_FALSE(device_.SetLine(9600));
  // The refused SetLine must leave a reason behind even though no port is open.
  EXPECT_FALSE(device_.LastError().empty());
  // Nothing reached the far end.
  pollfd pfd{terminal_.master_fd(), POLLIN, 0};
  EXPECT_EQ(::poll(&pfd, 1, 0), 0);
}

TEST_F(SerialDeviceTest, APortInUseIsRefusedUntilReleased) {
  OpenDevice();
  LinuxSerialDevice second;
  EXPECT_FALSE(second.Open(terminal_.slave_path()));
  EXPECT_NE(second.LastError().find("in use"), std::string::npos) << second.LastError();
  device_.Close();
  // The same object that was refused can open the port once it is free; a failed Open does not
  // spoil it.
  EXPECT_TRUE(second.Open(terminal_.slave_path())) << second.LastError();
}

TEST_F(SerialDeviceTest, OpeningAnotherPortReleasesTheFirst) {
  OpenDevice();
  emulator::PseudoTerminal other;
  ASSERT_TRUE(device_.Open(other.slave_path())) << device_.LastError();
  LinuxSerialDevice second;
  // A port still held would be refused as in use, so this success proves that opening the other
  // one released it.
  EXPECT_TRUE(second.Open(terminal_.slave_path())) << second.LastError();

  const std::uint8_t byte = 0x5A;
  ASSERT_EQ(device_.Write(&byte, 1), 1u);
  EXPECT_EQ(ReadFromMaster(other.master_fd(), 1), (Bytes{0x5A}));
}

TEST_F(SerialDeviceTest, DestructorReleasesThePort) {
  {
    LinuxSerialDevice scoped;
    ASSERT_TRUE(scoped.Open(terminal_.slave_path())) << scoped.LastError();
  }
  // The assertion inside OpenDevice is the actual check: it fails if the scoped device still holds
  // the port.
  OpenDevice();
}

struct OpenFailureCase {
  const char* name;
  std::string path;
  const char* reason;  // part of the message the user gets
};

void PrintTo(const OpenFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class SerialOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(SerialOpenFailureTest, FailsWithAReason) {
  LinuxSerialDevice device;
  EXPECT_FALSE(device.Open(GetParam().path));
  EXPECT_FALSE(device.IsOpen());
  // Only a fragment is matched, so the wording around it may change, but the cause must stay
  // recognisable.
  EXPECT_NE(device.LastError().find(GetParam().reason), std::string::npos) << device.LastError();
  std::uint8_t byte = 0;
  EXPECT_EQ(device.Read(&byte, 1), 0u);
  EXPECT_EQ(device.BytesAvailable(), 0u);
}

// The three paths fail at different points: nothing exists under the name, no name is given, and
// /dev/null exists but is not a terminal.
INSTANTIATE_TEST_SUITE_P(
    Paths, SerialOpenFailureTest,
    ::testing::Values(OpenFailureCase{"Missing", "/dev/no-such-serial-port", "/dev/no-such-serial-port"},
                      OpenFailureCase{"Empty", "", "no serial port"},
                      OpenFailureCase{"NotATerminal", "/dev/null", "not a serial port"}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& info) { return std::string(info.param.name); });

}  // namespace
