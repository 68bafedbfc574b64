#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "emulator/EmulatedDevice.h"
#include "emulator/Protocol2Frame.h"

namespace emulator {

// How the bootloader mishandles one received firmware frame.
enum class FrameFault {
  kNone,
  kSilence,        // the frame is taken and forgotten: no answer, nothing stored
  kWrongAck,       // the frame is refused: the answer is kNak, nothing stored
  kDropped,        // the frame's second half is lost on the line: the bootloader
                   // waits for the rest, gives the part up once it is stale
                   // (protocol2::RequestParser::kStaleFrameMs) and stores nothing
  kTwoByteAnswer,  // the frame is not stored and the answer has two bytes,
                   // kAck twice: its first byte alone reads as an
                   // acknowledgement
};

// A controller held in its bootloader for a firmware update. In command mode
// it answers the identification probe (command 12 sub-byte 0), the
// bootloader probe (command 12 sub-byte 1) and the bootloader-information
// request (command 8 sub-byte 8) alike, with its 15-byte record as a
// command-8 answer of 20 bytes. The information exchange opens the update:
// from then on every byte belongs to a firmware frame of kFrameBytes bytes
// (kSegmentBytes image bytes and their 8-bit sum). A frame with the right sum
// is stored and acknowledged with kAck; a wrong sum is refused with kNak.
//
// Frames are counted as they arrive, resends included, from 0; a fault plan
// spoils a run of them. Every information exchange begins the image anew.
// An update broken off (nothing heard for kAbandonUpdateMs, longer than any
// pause of an update in progress) leaves the bootloader listening for
// commands again, as a controller restarted into its bootloader does; the
// frames stored so far stay until the next information exchange.
class FirmwareBootloader : public EmulatedDevice {
 public:
  static constexpr std::size_t kSegmentBytes = 272;
  static constexpr std::size_t kFrameBytes = kSegmentBytes + 1;
  static constexpr std::uint8_t kAck = 0x00;
  static constexpr std::uint8_t kNak = 0x01;
  // The speed of the identification, at which a controller's bootloader
  // normally listens.
  static constexpr std::uint32_t kUpdateBaud = 9600;
  // Longer than the tool's longest pause between two frames (the resend of
  // an unanswered frame, under a second) and shorter than the pause after a
  // failed update before the tool identifies the controller again.
  static constexpr platform::Tick kAbandonUpdateMs = 1500;

  // `listen_baud`: the line speed it hears requests at (the identification
  // speed unless an update runs on a faster line).
  explicit FirmwareBootloader(std::uint32_t listen_baud = kUpdateBaud);

  // Throws std::invalid_argument unless 15 bytes.
  void SetRecord(const Bytes& record);
  Bytes GetRecord() const;

  // Frames `first` to `first + count - 1` (in arrival order) suffer `fault`;
  // a negative count: every frame from `first` on. Replaces any plan.
  void PlanFrameFault(FrameFault fault, std::size_t first, int count = 1);

  // Whether the information exchange has opened the update.
  bool IsReceivingFirmware() const;
  // The image bytes of every stored frame, in order.
  Bytes GetReceivedImage() const;
  std::size_t CountFrames() const;
  std::size_t CountStoredFrames() const;
  std::size_t CountInformationRequests() const;
  // Back to command mode with nothing received.
  void Restart();
  // Opens the update without an information exchange of its own: the
  // controller's firmware answered it and handed over to the bootloader.
  void OpenUpdate();

 protected:
  void Consume(const Bytes& in, platform::Tick now, std::vector<Answer>& answers) override;
  void ResetReceiver() override;

 private:
  void ConsumeCommands(const Bytes& in, platform::Tick now, std::vector<Answer>& answers);
  void ConsumeFrames(const Bytes& in, platform::Tick now, std::vector<Answer>& answers);
  FrameFault FaultOf(std::size_t frame) const;

  protocol2::RequestParser parser_;
  Bytes record_;
  bool receiving_ = false;
  Bytes frame_;
  platform::Tick last_byte_tick_ = 0;
  // Bytes of the current frame still to be thrown away (a dropped tail).
  std::size_t discard_ = 0;
  Bytes image_;
  std::size_t frames_ = 0;
  std::size_t stored_ = 0;
  std::size_t information_requests_ = 0;
  FrameFault plan_fault_ = FrameFault::kNone;
  std::size_t plan_first_ = 0;
  int plan_count_ = 0;
};

}  // namespace emulator
