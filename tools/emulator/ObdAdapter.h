#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "emulator/Bytes.h"

namespace emulator {

// The OBD adapter on a generation-4 controller's 1-Wire line, as the
// controller relays it: each relayed request (protocol-2 command 'R') names
// an adapter sub-command and gets the adapter's answer data, or nothing when
// no adapter is plugged in (the controller then stays silent and the PC's
// request runs out of time). Not thread-safe: the controller serialises it.
class ObdAdapter {
 public:
  static constexpr std::uint8_t kSubClearCodes = 4;
  static constexpr std::uint8_t kSubStoredCodes = 3;
  static constexpr std::uint8_t kSubPendingCodes = 7;
  static constexpr std::uint8_t kSubSequence = 64;  // opening (flag 1) and closing (flag 0)
  static constexpr std::uint8_t kSubIdentity = 125;
  static constexpr std::uint8_t kSubProbe = 126;
  static constexpr std::uint8_t kSubFreezeFrame = 49;
  // The update request (command 0), and the frames of the new firmware
  // (command 17) once the adapter agreed.
  static constexpr std::uint8_t kSubUpdate = 127;
  static constexpr std::uint8_t kTransferCommand = 17;
  // The first byte of a trouble-code answer (the SAE J1979 answer to mode 3
  // and mode 7).
  static constexpr std::uint8_t kCodesHeader = 0x43;
  static constexpr std::uint8_t kPendingCodesHeader = 0x47;
  // Answer data of a freeze-frame PID the adapter has no data for.
  static constexpr std::uint8_t kNoData = 0x82;
  // The update request's answer when the adapter restarts into its loader.
  static constexpr std::uint8_t kUpdateAccepted = 3;
  static constexpr std::uint8_t kRefused = 0x81;
  // A firmware frame taken.
  static constexpr std::uint8_t kFrameTaken = 0x80;

  // A stored freeze frame: the status byte of its answers and the data of
  // each PID (the "PIDs supported" bitmaps 0x00, 0x20, 0x40 included, as
  // the test gives them). A PID it lacks answers "no data".
  struct FreezeFrame {
    std::uint8_t status = 0x42;
    std::map<std::uint8_t, Bytes> pids;
  };

  // How the adapter answers the next firmware frames.
  enum class FrameAnswer {
    kTaken,      // F0 00 08 52 00 FF 80 C9
    kWrongByte,  // the same length, 81 instead of 80
    kSilent,     // no answer
  };

  struct Identity {
    std::uint8_t major = 2;
    std::uint8_t minor = 5;
    std::uint8_t board = 1;
  };

  bool present = false;
  Identity identity;
  // Trouble codes as the adapter sends them: two bytes each (00 00 pairs
  // included), after the header byte.
  Bytes stored_codes;
  Bytes pending_codes;
  std::uint8_t stored_header = kCodesHeader;
  std::uint8_t pending_header = kPendingCodesHeader;
  // Frame n answers the freeze-frame requests with frame byte n; a frame
  // number beyond the list answers "no data".
  std::vector<FreezeFrame> freeze_frames;
  // The single data byte answering the update request.
  std::uint8_t update_answer = kUpdateAccepted;
  // The data of the last update request (what to do, then the PC's date).
  Bytes update_request;
  // The answers of the next firmware frames, used up in order; a frame
  // beyond the plan is taken.
  std::deque<FrameAnswer> frame_plan;
  // Every firmware segment that arrived, in arrival order (272 bytes each),
  // and whether the adapter said it took it.
  std::vector<Bytes> segments;
  std::vector<bool> segments_taken;

  // The answer data of a request with `command`, `sub_command` and
  // `header_flag`; nothing for an absent adapter, a request it does not know
  // or a frame it leaves unanswered.
  std::optional<Bytes> Answer(std::uint8_t command, std::uint8_t sub_command, std::uint8_t header_flag,
                              const Bytes& data);

  // How many requests of each kind reached the adapter (absent or not).
  int CountRequests(std::uint8_t sub_command, std::optional<std::uint8_t> header_flag = std::nullopt) const;

 private:
  std::optional<Bytes> FreezeFrameAnswer(const Bytes& data) const;
  std::optional<Bytes> FirmwareFrameAnswer(const Bytes& data);

  struct Seen {
    std::uint8_t sub_command;
    std::uint8_t header_flag;
  };
  std::vector<Seen> seen_;
};

}  // namespace emulator
