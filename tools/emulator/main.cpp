// The stand-alone emulator: a controller on a pseudo-terminal, so the tool can
// be tried without hardware. Prints the serial side's path on stdout, then
// answers until SIGINT or SIGTERM.

#include <pthread.h>
#include <signal.h>

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/EmulatorLoop.h"
#include "emulator/PacedLine.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/StandaloneOptions.h"

int main(int argc, char** argv) {
  emulator::StandaloneOptions options;
  try {
    options = emulator::ParseStandaloneOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    std::cerr << "vexo-emulator: " << error.what() << "\n\n" << emulator::kStandaloneUsage;
    return 2;
  }
  if (options.help) {
    std::cout << emulator::kStandaloneUsage;
    return 0;
  }

  // Block the stop signals before the loop's thread starts, so it inherits the
  // mask and the signals wait for sigwait below instead of killing the
  // process in the middle of a write.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    const auto device = emulator::MakeStandaloneDevice(options);
    emulator::PseudoTerminal terminal;
    std::unique_ptr<emulator::PacedLine> paced;
    if (options.baud != 0) {
      paced = std::make_unique<emulator::PacedLine>(
          *device, options.baud, options.one_wire ? emulator::LineDuplex::kOneWire : emulator::LineDuplex::kFull,
          options.slice_ms);
    }
    emulator::IEmulatedController& line = paced ? static_cast<emulator::IEmulatedController&>(*paced) : *device;
    emulator::EmulatorLoop loop(terminal, line);
    loop.Start();
    std::cout << terminal.slave_path() << std::endl;
    std::cerr << "vexo-emulator: " << emulator::DescribeStandalone(options) << "; serial side " << terminal.slave_path()
              << "; Ctrl+C ends.\n";
    int received = 0;
    sigwait(&stop_signals, &received);
    loop.Stop();
    std::cerr << "vexo-emulator: stopped.\n";
  } catch (const std::exception& error) {
    std::cerr << "vexo-emulator: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
