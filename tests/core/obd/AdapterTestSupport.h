#pragma once

#include <cstdint>
#include <vector>

#include "core/link/ScriptedChannel.h"
#include "core/link/VirtualVexoTransmissionQueue.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "support/HexText.h"

namespace obd_test {

using Bytes = std::vector<std::uint8_t>;
using testing_support::Hex;

// An adapter answer as the controller relays it: F0, total length (high
// byte first), 'R', a spare byte, the sub-command with bit 7 set, the data,
// the 8-bit sum.
inline Bytes AdapterAnswer(std::uint8_t subCommand, const Bytes& data) {
  const std::size_t total = 7 + data.size();
  Bytes answer = {0xF0, static_cast<std::uint8_t>(total >> 8),       static_cast<std::uint8_t>(total), 0x52,
                  0x00, static_cast<std::uint8_t>(subCommand | 0x80)};
  answer.reserve(total);
  answer.insert(answer.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (const std::uint8_t byte : answer) sum += byte;
  answer.push_back(static_cast<std::uint8_t>(sum));
  return answer;
}

// Counts a packet's outcomes.
struct Outcomes {
  explicit Outcomes(TVirtualVexoTransmissionPacket& packet) {
    packet.OnDone.AddEvent(this, &Outcomes::Done);
    packet.OnFailed.AddEvent(this, &Outcomes::Failed);
  }
  void Done() { ++done; }
  void Failed() { ++failed; }
  int done = 0;
  int failed = 0;
};

// Adapter packets with no items on a queue with one scripted channel.
class AdapterLine {
 public:
  AdapterLine() { queue.SetChannel(&channel); }

  // Closes a packet's (empty) item list with the sub-command set.
  static void Compose(TVXAdapterOBDPacket& packet, std::uint8_t subCommand) {
    packet.SubCommand = subCommand;
    packet.AssignEnd();
  }
  // Starts what is queued; true when a transfer began.
  bool StartNext() {
    queue.Process();
    return channel.busy;
  }
  // Ends the transfer in flight with `answer` (failed when empty) and hands
  // it to its packet.
  void Finish(const Bytes& answer) {
    if (answer.empty()) {
      channel.Fail();
    } else {
      channel.Answer(answer);
    }
    queue.Process();
  }
  std::uint8_t StartedSubCommand() const { return channel.started.back().at(9); }

  testing_support::ScriptedChannel channel;
  TVirtualVexoTransmissionQueue queue;
};

}  // namespace obd_test
