#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatedDevice.h"
#include "emulator/Protocol2Frame.h"

// The devices the tool may meet when it probes a port: besides a controller
// running its firmware (Vexo2Controller), one that runs only its bootloader, a
// device of another make, a device that listens only at 57600 baud, and an
// empty line. Each answers only at its own baud rate.
namespace emulator {

// The 9600-baud identification probe: the memory-image request to the
// controller's address, directly followed by the same request to 0xAA. The
// tool writes it three times.
inline constexpr std::uint8_t kIdentificationProbe[] = {0xF0, 0x0C, 0x00, 0xFC, 0xAA, 0x0C, 0x00, 0xB6};
// The 57600-baud probe and its answer.
inline constexpr std::uint8_t kFastProbe[] = {0xAC, 0x00, 0x00, 0x04, 0x00, 0x00, 0xAB, 0x5B};
inline constexpr std::uint8_t kFastProbeAnswer[] = {0xAB, 0x00, 0x00};

inline constexpr std::uint32_t kIdentificationBaud = 9600;
inline constexpr std::uint32_t kFastProbeBaud = 57600;

// A controller that runs only its bootloader. It answers the identification
// probe and the bootloader-information request (command 8 sub-byte 8) alike,
// with its 15-byte record as a command-8 answer of 20 bytes; all other
// requests go unanswered (the firmware is not running).
class BootloaderDevice : public EmulatedDevice {
 public:
  explicit BootloaderDevice(ProbeAnswer probe_answer = ProbeAnswer::kEveryCopy);

  // Throws std::invalid_argument unless 15 bytes.
  void SetRecord(const Bytes& record);
  Bytes GetRecord() const;
  std::size_t CountRequests() const;

 protected:
  void Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) override;
  void ResetReceiver() override;

 private:
  protocol2::RequestParser parser_;
  Bytes record_;
  std::size_t requests_ = 0;
};

// A device of another make at address 0xAA. It answers the probe's second
// request (AA 0C 00 B6) with a frame of `answer_bytes` bytes in all: AA, the
// length, the command, zero data and a correct sum. The tool takes 20 bytes or
// more as a foreign device; 19 are not enough.
class ForeignDevice : public EmulatedDevice {
 public:
  // Throws std::invalid_argument below the 5 bytes of an empty frame.
  explicit ForeignDevice(std::size_t answer_bytes = 20, ProbeAnswer probe_answer = ProbeAnswer::kEveryCopy);

 protected:
  void Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) override;
  void ResetReceiver() override;

 private:
  protocol2::RequestParser parser_;
  const std::size_t answer_bytes_;
};

// A device that listens at 57600 baud and answers the fast probe with
// AB 00 00; it ignores everything else.
class FastProbeDevice : public EmulatedDevice {
 public:
  explicit FastProbeDevice(ProbeAnswer probe_answer = ProbeAnswer::kEveryCopy);
  std::size_t CountProbes() const;

 protected:
  void Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) override;
  void ResetReceiver() override;

 private:
  Bytes buffer_;
  std::size_t probes_ = 0;
};

// Nobody on the line.
class SilentDevice : public EmulatedDevice {
 public:
  SilentDevice();

 protected:
  void Consume(const Bytes&, platform::Tick, std::vector<Answer>&) override {}
  void ResetReceiver() override {}
};

enum class RecognitionDevice { kController, kBootloader, kForeignDevice, kFastProbeDevice, kSilence };

// What is on the line for one recognition case.
struct RecognitionScript {
  std::string name;  // a test-name-safe label
  RecognitionDevice device = RecognitionDevice::kController;
  // kController: image length by generation, firmware version in bytes 0, 1.
  int generation = 2;
  std::uint8_t firmware_major = 2;
  std::uint8_t firmware_minor = 0;
  ProbeAnswer probe_answer = ProbeAnswer::kEveryCopy;
  // kForeignDevice: total length of its answer.
  std::size_t foreign_answer_bytes = 20;
};

std::unique_ptr<EmulatedDevice> MakeDevice(const RecognitionScript& script);

// One script for every way a recognition can end on the device's side:
// controllers of generations 2 to 9 (each answering the probe once and every
// copy), firmware 8.0 and 8.1 (boot mode) and 8.2, firmware majors 0, 1 and 10,
// a generation-4 firmware whose image has the generation-2 length, a
// bootloader, foreign answers of 20 and 19 bytes, the 57600-baud device and
// silence.
std::vector<RecognitionScript> StandardRecognitionScripts();

}  // namespace emulator
