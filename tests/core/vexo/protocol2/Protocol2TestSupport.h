#pragma once

#include <cstdint>
#include <vector>

#include "core/link/ScriptedChannel.h"
#include "core/vexo/protocol2/Protocol2Model.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/Protocol2Frame.h"

namespace protocol2_test {

using Bytes = std::vector<std::uint8_t>;

// What the packet layer asks of a generation-2 model, scripted.
class FakeModel final : public vexo::IProtocol2Model {
 public:
  TVXTransmissionCombinedPacket_v2* GetLiveFramePacket() override { return live_frame; }
  void CheckConnectionCode() override {
    ++connection_checks;
    if (code_changes) connected = false;  // another controller answered
  }
  bool IsFirmwareUploadRunning() override { return upload_running; }
  bool IsConnected() override { return connected; }

  TVXTransmissionCombinedPacket_v2* live_frame = nullptr;
  bool connected = true;
  bool code_changes = false;
  bool upload_running = false;
  int connection_checks = 0;
};

// Composes a packet of constant bytes: address, command, sub-bytes.
inline void ComposeConst(TVXTransmissionCombinedPacket_v2& packet, const Bytes& bytes, int dataLength) {
  packet.SetDataLength(dataLength);
  for (const std::uint8_t byte : bytes) packet.AssignConstByte(byte);
  packet.AssignEnd();
}

// A controller answer to the request the channel was started with: the
// address and command of the request, data bytes counting up from `first`.
inline Bytes AnswerFor(const testing_support::ScriptedChannel& channel, std::uint8_t first = 0) {
  Bytes data(channel.expected_length - 5);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(first + i);
  return emulator::protocol2::BuildAnswer(channel.request.at(0), channel.request.at(1), data);
}

}  // namespace protocol2_test
