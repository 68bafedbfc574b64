#pragma once

#include <cstdint>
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
  // The first byte of a trouble-code answer.
  static constexpr std::uint8_t kCodesHeader = 0x43;

  struct Identity {
    std::uint8_t major = 2;
    std::uint8_t minor = 5;
    std::uint8_t board = 1;
  };

  bool present = false;
  Identity identity;
  // Trouble codes as the adapter sends them: two bytes each.
  Bytes stored_codes;
  Bytes pending_codes;

  // The answer data of a request with `sub_command` and `header_flag`;
  // nothing for an absent adapter or a request it does not know.
  std::optional<Bytes> Answer(std::uint8_t sub_command, std::uint8_t header_flag, const Bytes& data);

  // How many requests of each kind reached the adapter (absent or not).
  int CountRequests(std::uint8_t sub_command, std::optional<std::uint8_t> header_flag = std::nullopt) const;

 private:
  struct Seen {
    std::uint8_t sub_command;
    std::uint8_t header_flag;
  };
  std::vector<Seen> seen_;
};

}  // namespace emulator
