#pragma once

#include <cstdint>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/TransmissionCombinedPacket.h"

namespace testing_support {

// A combined packet that puts its items on the channel as the request and
// waits for a two-byte answer beginning 0xAA; done when an answer came,
// failed otherwise.
class ChannelPacket : public TVXTransmissionCombinedPacket {
 public:
  explicit ChannelPacket(TVirtualVexoTransmissionQueue* queue) : TVXTransmissionCombinedPacket(queue, 10) {}

  void Start(TAVirtualVexoCommPortSocket* channel) override {
    std::vector<std::uint8_t> request;
    BuildRequestData(request);
    channel->SetRequest(request);
    channel->SetAnswerPrefix({0xAA});
    channel->SetExpectedLength(2);
    channel->Start();
    OnSent.Notify();
  }
  void Cancel() override { OnFailed.Notify(); }
  void TakeAnswer(TAVirtualVexoCommPortSocket* channel) override {
    if (channel->IsFailed()) {
      OnFailed.Notify();
    } else {
      OnDone.Notify();
    }
  }
};

}  // namespace testing_support
