#pragma once

#include <string>

namespace emulator {

// A pseudo-terminal pair: the emulator works on the master side, the tool
// opens the slave side by its path like any serial port.
class PseudoTerminal {
 public:
  PseudoTerminal();  // throws std::runtime_error when no pair can be made
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master_fd() const { return master_fd_; }
  const std::string& slave_path() const { return slave_path_; }

 private:
  int master_fd_ = -1;
  // Held open for the pair's lifetime, so reads on the master never fail
  // with EIO while the tool has the port closed.
  int slave_fd_ = -1;
  std::string slave_path_;
};

}  // namespace emulator
