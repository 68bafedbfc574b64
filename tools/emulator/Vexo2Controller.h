#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "emulator/EmulatedDevice.h"
#include "emulator/EmulatedEngine.h"
#include "emulator/Protocol2Frame.h"

namespace emulator {

struct Vexo2ControllerOptions {
  // 2..9: decides the length of the memory image the controller answers
  // with (and so how the tool recognises it). Beyond generation 2 only the
  // identification and the generation-2 commands are served (generation 3
  // has no more; Vexo4Controller serves generation 4).
  int generation = 2;
  // Image bytes 0 and 1, what the tool reads as the firmware version.
  std::uint8_t firmware_major = 2;
  std::uint8_t firmware_minor = 0;
  ProbeAnswer probe_answer = ProbeAnswer::kEveryCopy;
  std::uint32_t baud = 9600;
};

// A controller running its firmware, answering protocol-2 requests at address
// 0xF0 from its own memory image and live frame:
// - memory image (command 12 sub-byte 0 or 1, and command 5 sub-byte 0, the
//   calibration abort): the whole image; the identification probe is the
//   command-12 sub-byte-0 request;
// - factory settings (command 38): the settings part is reset to the factory
//   copy, then the whole image is answered;
// - live frame (command 1 sub-byte 1): 68 bytes whose byte 0 is always the
//   image's start connection code, as a controller that has not restarted
//   reports it;
// - information area (command 59): takes the 143 data bytes the tool sends
//   (counters, time records, service bits, brand code) into the image, then
//   answers the 255-byte area;
// - settings block (command 26) and every single-setting write: written into
//   the image at the settings offsets and acknowledged with an empty answer;
// - clear errors (command 16): the live frame's error flags read "no error"
//   and the list of earlier errors is emptied;
// - bootloader information (command 8 sub-byte 8): the image's bootloader
//   block and a spare zero byte.
// Commands it knows but that change nothing it keeps (start calibration,
// erase maps, the calibration values of command 25, the fast gas-level
// reading...) are acknowledged. Reads do not change the image; in particular
// the reset counter stays as set, whichever sub-byte reads the image.
class Vexo2Controller : public EmulatedDevice {
 public:
  explicit Vexo2Controller(const Vexo2ControllerOptions& options = {});

  const Vexo2ControllerOptions& options() const { return options_; }

  Bytes GetImage() const;
  // Throws std::invalid_argument unless `image` has the generation's length.
  void SetImage(const Bytes& image);
  std::uint8_t GetImageByte(std::size_t offset) const;
  void SetImageByte(std::size_t offset, std::uint8_t value);
  // Image offsets 339..1020, in the order of the settings-block write.
  Bytes GetSettings() const;

  // The live frame as it would be answered now (byte 0 from the image).
  Bytes GetLiveFrame() const;
  // Throws std::out_of_range for offset 0, which follows the image.
  void SetLiveFrameByte(std::size_t offset, std::uint8_t value);

  // The settings that command 38 restores; the image's settings at start.
  Bytes GetFactorySettings() const;
  // Throws std::invalid_argument unless 682 bytes.
  void SetFactorySettings(const Bytes& settings);

  // The well-formed requests addressed to the controller, in arrival order,
  // answered or not (probe copies and silenced requests included); the latest
  // kRequestLogLimit of them, so a stand-alone emulator can run for days.
  static constexpr std::size_t kRequestLogLimit = 10000;
  std::vector<protocol2::Request> GetRequests() const;
  std::size_t CountRequests(std::uint8_t command) const;
  void ClearRequests();

  // Puts the controller on an idling engine, with its calibration mode:
  // from then on every live frame shows the engine (see EmulatedEngine).
  void AttachEngine(const EngineOptions& options = {});
  bool HasEngine() const;
  void SetEngineFault(EngineFault fault);
  bool IsCalibrating() const;
  // The controller's current multiplier, in hundredths (0 without an engine).
  std::uint8_t GetEngineMultiplier() const;

 protected:
  // A later generation's controller, which knows more requests.
  Vexo2Controller(const Vexo2ControllerOptions& options, protocol2::PayloadLengthFunction payload_length);

  void Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) override;
  void ResetReceiver() override;

  // The answer data of a request, or nothing when the controller keeps quiet.
  virtual std::optional<Bytes> Handle(const protocol2::Request& request);
  void ApplySettingWrite(const protocol2::Request& request);
  // The engine's part of a request the controller takes (calibration mode
  // and the live frame), before the request is answered.
  void DriveEngine(const protocol2::Request& request);
  void ClearErrors();
  Bytes LiveFrameLocked() const;

  const Vexo2ControllerOptions options_;
  protocol2::RequestParser parser_;
  Bytes image_;
  Bytes live_frame_;
  Bytes factory_settings_;
  std::deque<protocol2::Request> requests_;
  std::optional<EmulatedEngine> engine_;
};

}  // namespace emulator
