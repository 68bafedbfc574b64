/*
 * Builds requests and takes answers apart for the emulator tests, so that a test states just the
 * command and its data. Both forms of Request add the controller's address and leave the sum to
 * BuildRequest; AnswerData goes the other way and strips the framing again.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>

#include "emulator/Bytes.h"
#include "emulator/Protocol2Frame.h"
#include "emulator/Vexo2Controller.h"
#include "support/HexText.h"

namespace emulator_test {

using emulator::Bytes;

// A request to the controller's address with its sum.
inline Bytes Request(std::uint8_t command, std::initializer_list<std::uint8_t> payload = {}) {
  return emulator::protocol2::BuildRequest(emulator::protocol2::kControllerAddress, command, Bytes(payload));
}

inline Bytes Request(std::uint8_t command, const Bytes& payload) {
  return emulator::protocol2::BuildRequest(emulator::protocol2::kControllerAddress, command, payload);
}

// Options of a controller with the firmware version major.minor.
inline emulator::Vexo2ControllerOptions Firmware(std::uint8_t major, std::uint8_t minor) {
  emulator::Vexo2ControllerOptions options;
  options.firmware_major = major;
  options.firmware_minor = minor;
  return options;
}

// The answer data of a well-formed answer frame.
inline Bytes AnswerData(const Bytes& answer) {
  // Drops the header in front and the sum at the end. A shorter answer would give a reversed
  // range, so check IsWellFormedAnswer first.
  return Bytes(answer.begin() + emulator::protocol2::kAnswerHeaderBytes, answer.end() - 1);
}

inline Bytes Repeat(const Bytes& bytes, int times) {
  Bytes all;
  // A negative count would turn into a huge size here; zero gives an empty result.
  all.reserve(bytes.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) all.insert(all.end(), bytes.begin(), bytes.end());
  return all;
}

template <std::size_t N>
Bytes ToBytes(const std::uint8_t (&array)[N]) {
  return Bytes(std::begin(array), std::end(array));
}

using testing_support::Hex;

}  // namespace emulator_test
