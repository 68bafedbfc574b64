/*
 * Plays the non-controller parties that a port probe can meet, builds any device from a script and
 * lists the standard scripts. Received bytes go to a device's Consume, which collects them until a
 * request or probe is complete, counts it where the device keeps a count, drops it if silenced or
 * an ignored probe copy, and otherwise appends an answer. Partial input survives between calls
 * until ResetReceiver clears it. The public accessors take mutex_ before touching the record or
 * the counters that Consume works with.
 */
#include "emulator/RecognitionDevices.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "emulator/Vexo4Controller.h"
#include "emulator/Vexo5Controller.h"
#include "emulator/Vexo6Controller.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "emulator/Vexo9Controller.h"

namespace emulator {

namespace {

// Checks command and payload but not the address, since each parser passes on only frames for its
// own address. Both halves of the identification probe therefore match, each in a different
// device.
bool IsImageRequest(const protocol2::Request& request) {
  return request.command == vexo2::kCmdMemoryImage && request.IsOnlySub(vexo2::kSubImage);
}

bool IsBootloaderInfoRequest(const protocol2::Request& request) {
  return request.command == vexo2::kCmdBootloaderInfo && request.IsOnlySub(vexo2::kSubBootloaderInfo);
}

}  // namespace

BootloaderDevice::BootloaderDevice(ProbeAnswer probe_answer)
    : EmulatedDevice(kIdentificationBaud, probe_answer),
      parser_(protocol2::kControllerAddress),
      record_(vexo2::DefaultBootloaderInfo()) {}

void BootloaderDevice::SetRecord(const Bytes& record) {
  // The size is checked before the lock is taken, so a rejected record leaves the old one in
  // place. The fixed 15 bytes keep each answer at 15 + 5 = 20 bytes.
  if (record.size() != vexo2::kBootloaderInfoBytes) {
    throw std::invalid_argument("a bootloader record has 15 bytes, not " + std::to_string(record.size()));
  }
  std::lock_guard lock(mutex_);
  record_ = record;
}

Bytes BootloaderDevice::GetRecord() const {
  std::lock_guard lock(mutex_);
  return record_;
}

std::size_t BootloaderDevice::CountRequests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void BootloaderDevice::Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) {
  for (const protocol2::Request& request : parser_.Feed(in, now)) {
    // Counted before the filters below, so the total includes silenced requests, ignored probe
    // copies and commands that get no answer.
    ++requests_;
    if (IsSilenced(request.command)) continue;
    const bool is_probe = IsImageRequest(request);
    // Called for other requests too, with false, so the base class is told of each request that
    // was not silenced.
    if (IsIgnoredProbeCopy(is_probe, now)) continue;
    if (is_probe || IsBootloaderInfoRequest(request)) {
      // The Answer is filed under the command that was asked, while the frame inside names the
      // bootloader-information command. A probe with command 0x0C thus gets a frame whose command
      // byte is 0x08.
      answers.push_back(Answer{
          request.command, protocol2::BuildAnswer(protocol2::kControllerAddress, vexo2::kCmdBootloaderInfo, record_)});
    }
  }
}

void BootloaderDevice::ResetReceiver() {
  parser_.Reset();
}

ForeignDevice::ForeignDevice(std::size_t answer_bytes, ProbeAnswer probe_answer)
    : EmulatedDevice(kIdentificationBaud, probe_answer),
      parser_(protocol2::kForeignAddress),
      answer_bytes_(answer_bytes) {
  // Consume subtracts these 5 bytes from the unsigned answer length, so a smaller value would wrap
  // round to a huge data size. Exactly 5 is allowed and gives a frame without data.
  if (answer_bytes < protocol2::kAnswerOverheadBytes) {
    throw std::invalid_argument("a foreign answer needs at least 5 bytes");
  }
}

void ForeignDevice::Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) {
  // This parser looks for 0xAA, so in F0 0C 00 FC AA 0C 00 B6 it skips the first four bytes as
  // noise and returns the request in the last four.
  for (const protocol2::Request& request : parser_.Feed(in, now)) {
    if (IsSilenced(request.command)) continue;
    const bool is_probe = IsImageRequest(request);
    if (IsIgnoredProbeCopy(is_probe, now) || !is_probe) continue;
    // For a 20-byte answer this makes 15 zero bytes. The frame then starts AA 00 14 0C and ends
    // with the sum CA.
    const Bytes data(answer_bytes_ - protocol2::kAnswerOverheadBytes, 0x00);
    answers.push_back(
        Answer{request.command, protocol2::BuildAnswer(protocol2::kForeignAddress, request.command, data)});
  }
}

void ForeignDevice::ResetReceiver() {
  parser_.Reset();
}

FastProbeDevice::FastProbeDevice(ProbeAnswer probe_answer) : EmulatedDevice(kFastProbeBaud, probe_answer) {}

std::size_t FastProbeDevice::CountProbes() const {
  std::lock_guard lock(mutex_);
  return probes_;
}

void FastProbeDevice::Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) {
  // The fast probe is matched as a fixed byte string without a frame parser, so input is gathered
  // here first. A probe that arrives as 5 bytes and then 3 is still found.
  buffer_.insert(buffer_.end(), in.begin(), in.end());
  for (;;) {
    const auto found = std::search(buffer_.begin(), buffer_.end(), std::begin(kFastProbe), std::end(kFastProbe));
    if (found == buffer_.end()) break;
    // Removes the probe together with any noise before it, so the next search finds only later
    // copies and none is counted twice.
    buffer_.erase(buffer_.begin(), found + static_cast<std::ptrdiff_t>(std::size(kFastProbe)));
    ++probes_;
    // The probe is handled as command 0, both for the silence check and in the Answer. It has
    // already been counted, so CountProbes includes copies that get no reply.
    if (IsSilenced(0) || IsIgnoredProbeCopy(true, now)) continue;
    answers.push_back(Answer{0, Bytes(std::begin(kFastProbeAnswer), std::end(kFastProbeAnswer)), false});
  }
  // Only the tail that may begin a probe is worth keeping.
  const std::size_t keep = std::size(kFastProbe) - 1;
  // At most 7 of the probe's 8 bytes stay. That is enough to complete a split probe, too few to
  // match again by themselves, and it bounds the buffer under endless noise.
  if (buffer_.size() > keep) buffer_.erase(buffer_.begin(), buffer_.end() - static_cast<std::ptrdiff_t>(keep));
}

void FastProbeDevice::ResetReceiver() {
  buffer_.clear();
}

SilentDevice::SilentDevice() : EmulatedDevice(kIdentificationBaud) {}

std::unique_ptr<EmulatedDevice> MakeDevice(const RecognitionScript& script) {
  switch (script.device) {
    case RecognitionDevice::kController: {
      Vexo2ControllerOptions options;
      options.generation = script.generation;
      options.firmware_major = script.firmware_major;
      options.firmware_minor = script.firmware_minor;
      options.probe_answer = script.probe_answer;
      // The generation alone picks the class, and the firmware version is only passed along. A
      // script with generation 9 and firmware 10.0 gets a Vexo9Controller, while generations
      // without a line here, such as 2 and 3, get the Vexo2Controller.
      if (script.generation == 4) return std::make_unique<Vexo4Controller>(options);
      if (script.generation == 5) return std::make_unique<Vexo5Controller>(options);
      if (script.generation == 6) return std::make_unique<Vexo6Controller>(options);
      if (script.generation == 7) return std::make_unique<Vexo7Controller>(options);
      if (script.generation == 8) return std::make_unique<Vexo8Controller>(options);
      if (script.generation == 9) return std::make_unique<Vexo9Controller>(options);
      return std::make_unique<Vexo2Controller>(options);
    }
    case RecognitionDevice::kBootloader:
      return std::make_unique<BootloaderDevice>(script.probe_answer);
    case RecognitionDevice::kForeignDevice:
      return std::make_unique<ForeignDevice>(script.foreign_answer_bytes, script.probe_answer);
    case RecognitionDevice::kFastProbeDevice:
      return std::make_unique<FastProbeDevice>(script.probe_answer);
    case RecognitionDevice::kSilence:
      return std::make_unique<SilentDevice>();
  }
  // Reached only when the enum holds a value outside its named constants, because each case above
  // returns.
  throw std::invalid_argument("unknown recognition device");
}

std::vector<RecognitionScript> StandardRecognitionScripts() {
  std::vector<RecognitionScript> scripts;
  auto controller = [&scripts](std::string name, int generation, std::uint8_t major, std::uint8_t minor,
                               ProbeAnswer probe_answer = ProbeAnswer::kEveryCopy) {
    RecognitionScript script;
    script.name = std::move(name);
    script.generation = generation;
    script.firmware_major = major;
    script.firmware_minor = minor;
    script.probe_answer = probe_answer;
    scripts.push_back(script);
  };
  // Yields two scripts per generation, 16 in all, with names such as generation4_every_copy and
  // generation4_once.
  for (int generation = 2; generation <= 9; ++generation) {
    const auto major = static_cast<std::uint8_t>(generation);
    const std::string prefix = "generation" + std::to_string(generation);
    controller(prefix + "_every_copy", generation, major, 0, ProbeAnswer::kEveryCopy);
    controller(prefix + "_once", generation, major, 0, ProbeAnswer::kOnce);
  }
  controller("firmware_8_0_boot_mode", 8, 8, 0);
  controller("firmware_8_1_boot_mode", 8, 8, 1);
  controller("firmware_8_2", 8, 8, 2);
  controller("firmware_major_0", 2, 0, 0);
  controller("firmware_major_1", 2, 1, 0);
  controller("firmware_major_10", 9, 10, 0);
  // Generation and firmware major differ on purpose here: MakeDevice builds a Vexo2Controller
  // whose options carry version 4.0.
  controller("firmware_4_with_generation2_image", 2, 4, 0);

  // The returned reference points into the vector and is valid only until the next push_back may
  // reallocate it. Callers must change the script within the same statement, as the lines below
  // do.
  auto other = [&scripts](std::string name, RecognitionDevice device) -> RecognitionScript& {
    RecognitionScript script;
    script.name = std::move(name);
    script.device = device;
    scripts.push_back(script);
    return scripts.back();
  };
  other("bootloader", RecognitionDevice::kBootloader);
  other("bootloader_once", RecognitionDevice::kBootloader).probe_answer = ProbeAnswer::kOnce;
  other("foreign_20_bytes", RecognitionDevice::kForeignDevice).foreign_answer_bytes = 20;
  other("foreign_19_bytes", RecognitionDevice::kForeignDevice).foreign_answer_bytes = 19;
  other("fast_probe_57600", RecognitionDevice::kFastProbeDevice);
  other("silence", RecognitionDevice::kSilence);
  return scripts;
}

}  // namespace emulator
