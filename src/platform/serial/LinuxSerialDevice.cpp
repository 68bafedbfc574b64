#include "platform/serial/LinuxSerialDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace platform {

namespace {

speed_t SpeedOf(std::uint32_t baud) {
  switch (baud) {
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 57600:
      return B57600;
    default:
      return B0;
  }
}

// What a write into a line that is gone gets: a hung-up terminal (the far
// end of a pseudo-terminal closed, a modem line dropped) answers EIO, an
// unplugged USB adapter ENODEV or ENXIO.
bool IsLineGone(int error) {
  return error == EIO || error == ENODEV || error == ENXIO;
}

std::string SupportedBaudsText() {
  std::string text;
  for (const std::uint32_t baud : kSupportedSerialBauds) {
    if (!text.empty()) text += ", ";
    text += std::to_string(baud);
  }
  return text;
}

}  // namespace

LinuxSerialDevice::~LinuxSerialDevice() {
  Close();
}

bool LinuxSerialDevice::Fail(std::string message) {
  last_error_ = std::move(message);
  return false;
}

bool LinuxSerialDevice::Open(const std::string& path) {
  Close();
  if (path.empty()) return Fail("no serial port selected");

  // O_NONBLOCK also keeps open() from waiting for carrier on a modem line.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail("cannot open " + path + ": " + std::strerror(errno));
  if (!::isatty(fd)) {
    ::close(fd);
    return Fail(path + " is not a serial port");
  }
  // A second program on the same line would steal answers and interleave
  // requests; refuse like a port that is in use.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return Fail(path + " is in use by another program");
    return Fail("cannot lock " + path + ": " + std::strerror(error));
  }
  {
    std::lock_guard<std::mutex> lock(wait_mutex_);
    fd_ = fd;
  }
  path_ = path;
  if (!ApplyLine(0)) {
    const std::string reason = last_error_;
    Close();
    return Fail(reason);
  }
  last_error_.clear();
  return true;
}

bool LinuxSerialDevice::ApplyLine(std::uint32_t baud) {
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0)
    return Fail("cannot read the line settings of " + path_ + ": " + std::strerror(errno));

  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // Reads return at once with what has arrived.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (baud != 0) {
    const speed_t speed = SpeedOf(baud);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
  }
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    return Fail("cannot set the line settings of " + path_ + ": " + std::strerror(errno));
  }

  // tcsetattr succeeds when any one of the settings was taken; check that
  // the driver took the ones the link depends on.
  termios now{};
  if (::tcgetattr(fd_, &now) != 0)
    return Fail("cannot read the line settings of " + path_ + ": " + std::strerror(errno));
  const bool eight_n_one = (now.c_cflag & CSIZE) == CS8 && (now.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0 &&
                           (now.c_iflag & (IXON | IXOFF)) == 0;
  const bool speed_taken = baud == 0 || ::cfgetospeed(&now) == SpeedOf(baud);
  if (!eight_n_one || !speed_taken) {
    return Fail(path_ + " does not accept " + (speed_taken ? std::string("8N1") : std::to_string(baud) + " baud"));
  }
  return true;
}

bool LinuxSerialDevice::SetLine(std::uint32_t baud) {
  if (!IsSupportedSerialBaud(baud)) {
    return Fail("unsupported baud rate " + std::to_string(baud) + " (supported: " + SupportedBaudsText() + ")");
  }
  if (!IsOpen()) return Fail("the serial port is not open");
  if (!ApplyLine(baud)) return false;
  last_error_.clear();
  return true;
}

bool LinuxSerialDevice::Purge() {
  if (!IsOpen()) return false;
  return ::tcflush(fd_, TCIOFLUSH) == 0;
}

std::size_t LinuxSerialDevice::BytesAvailable() {
  if (!IsOpen()) return 0;
  int waiting = 0;
  if (::ioctl(fd_, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
  return static_cast<std::size_t>(waiting);
}

std::size_t LinuxSerialDevice::Read(std::uint8_t* buffer, std::size_t count) {
  if (!IsOpen() || count == 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, count);
    if (got > 0) return static_cast<std::size_t>(got);
    // EAGAIN: nothing waiting. 0: the line hung up (an unplugged adapter).
    if (got < 0 && errno == EINTR) continue;
    return 0;
  }
}

std::size_t LinuxSerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
  if (!IsOpen() || count == 0) return 0;
  for (;;) {
    const ssize_t put = ::write(fd_, bytes, count);
    if (put >= 0) return static_cast<std::size_t>(put);
    // EAGAIN: the driver's buffer is full; the caller waits for room.
    const int error = errno;
    if (error == EINTR) continue;
    if (IsLineGone(error)) {
      const std::string lost = path_ + " is gone: " + std::strerror(error);
      Close();
      last_error_ = lost;
    }
    return 0;
  }
}

bool LinuxSerialDevice::WaitUntilWritable(std::uint32_t timeout_ms) {
  std::lock_guard<std::mutex> lock(wait_mutex_);
  if (fd_ < 0) return false;
  // A hung-up line reports POLLHUP or POLLERR, which ends the wait too: the
  // next write finds it gone.
  pollfd watched{fd_, POLLOUT, 0};
  const int timeout = static_cast<int>(std::min<std::uint32_t>(timeout_ms, INT_MAX));
  // A signal only ends the wait early; the caller looks at the line again.
  return ::poll(&watched, 1, timeout) > 0;
}

void LinuxSerialDevice::Close() {
  if (fd_ < 0) return;
  std::lock_guard<std::mutex> lock(wait_mutex_);
  // Closing releases the lock too.
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace platform
