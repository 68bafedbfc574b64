#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatedDevice.h"
#include "emulator/Fault.h"
#include "emulator/RecognitionDevices.h"

namespace emulator {

// The command line of the stand-alone emulator.
struct StandaloneOptions {
  RecognitionScript script;  // what sits on the line; a generation-2 controller by default
  Fault fault;
  // The line's speed: what the device sends leaves at this baud rate, ten
  // bits a byte (0: at once, as the pseudo-terminal carries it).
  std::uint32_t baud = 0;
  // With a baud rate: the device does not hear what arrives while it sends.
  bool one_wire = false;
  // With a baud rate: what has crossed the line is handed over every this
  // many milliseconds of line time, in one piece (0: every byte once it has
  // crossed).
  std::uint32_t slice_ms = 0;
  // A controller held in its bootloader that takes a whole firmware upload,
  // at the line's baud rate (9600 without one), instead of the device.
  bool firmware_update = false;
  // The controller sits on an idling engine and takes an autocalibration
  // (EmulatedEngine).
  bool engine = false;
  bool help = false;
};

extern const char kStandaloneUsage[];

// Parses the arguments after the program name. Throws std::invalid_argument
// with a message for the user on anything it does not understand.
StandaloneOptions ParseStandaloneOptions(const std::vector<std::string>& args);

// The device the options describe, with its fault set.
std::unique_ptr<EmulatedDevice> MakeStandaloneDevice(const StandaloneOptions& options);

// One line for the user: what answers on the line.
std::string DescribeStandalone(const StandaloneOptions& options);

}  // namespace emulator
