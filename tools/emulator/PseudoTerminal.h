#pragma once

#include <cstdint>
#include <string>

namespace emulator {

// A pseudo-terminal pair: the emulator works on the master side, the tool
// opens the slave side by its path like any serial port.
class PseudoTerminal {
 public:
  // The line starts raw at 9600 baud, the controller link's identification
  // speed. Throws std::runtime_error when no pair can be made.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master_fd() const { return master_fd_; }
  const std::string& slave_path() const { return slave_path_; }

  // The baud rate the tool last programmed on its side of the line. Linux
  // keeps one set of line settings per pair and the master reports the
  // slave's, so the emulator sees what the tool chose. 0 when unknown.
  std::uint32_t LineBaud() const;

  // The far end goes away, as a line does when its adapter is unplugged:
  // the master side is closed and the slave side is hung up, so whoever has
  // it open finds its writes failing. master_fd() is -1 from then on.
  void HangUp();

 private:
  int master_fd_ = -1;
  // Held open for the pair's lifetime, so reads on the master never fail
  // with EIO while the tool has the port closed, and the line settings the
  // tool made survive its closing and reopening of the port.
  int slave_fd_ = -1;
  std::string slave_path_;
};

// The number behind a termios speed constant (B9600 -> 9600); 0 for B0 and
// for constants this table does not know.
std::uint32_t BaudFromSpeed(unsigned int speed);

}  // namespace emulator
