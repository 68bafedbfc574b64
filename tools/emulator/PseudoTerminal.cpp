/*
 * Creates a pseudo-terminal pair whose master end is polled without blocking, and turns the line
 * settings read back through that end into a baud number.
 */
#include "emulator/PseudoTerminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace emulator {

PseudoTerminal::PseudoTerminal() {
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  // CREAD enables the receiver, and CLOCAL ignores the modem control lines that a pseudo-terminal
  // lacks.
  raw.c_cflag |= CLOCAL | CREAD;
  cfsetspeed(&raw, B9600);
  if (openpty(&master_fd_, &slave_fd_, name, &raw, nullptr) != 0) {
    throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
  }
  slave_path_ = name;
  const int flags = fcntl(master_fd_, F_GETFL);
  // OR-ing into the flags just read keeps the others. Only the master becomes non-blocking.
  fcntl(master_fd_, F_SETFL, flags | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_fd_ >= 0) ::close(slave_fd_);
  if (master_fd_ >= 0) ::close(master_fd_);
}

void PseudoTerminal::HangUp() {
  // The -1 set below makes a second call harmless and keeps the destructor from closing the
  // descriptor twice.
  if (master_fd_ < 0) return;
  ::close(master_fd_);
  master_fd_ = -1;
}

std::uint32_t PseudoTerminal::LineBaud() const {
  termios settings{};
  // After HangUp the descriptor is -1, so this fails and yields 0.
  if (tcgetattr(master_fd_, &settings) != 0) return 0;
  return BaudFromSpeed(cfgetospeed(&settings));
}

std::uint32_t BaudFromSpeed(unsigned int speed) {
  struct Entry {
    speed_t speed;
    std::uint32_t baud;
  };
  static constexpr Entry kSpeeds[] = {
      {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
      {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
      {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
      {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
  };
  for (const Entry& entry : kSpeeds) {
    if (entry.speed == speed) return entry.baud;
  }
  return 0;
}

}  // namespace emulator
