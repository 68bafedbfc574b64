#pragma once

#include "core/link/VirtualVexoTransmissionPacket.h"

namespace testing_support {

// A packet that records its sends and completes when the test says so, or at
// once the way a refusing or pause-completing queue would.
class FakePacket : public TVirtualVexoTransmissionPacket {
 public:
  enum class OnSend { kQueue, kRefuse, kCompleteAtOnce };

  void Send() override {
    ++sends;
    if (on_send == OnSend::kRefuse) OnFailed.Notify();
    if (on_send == OnSend::kCompleteAtOnce) OnDone.Notify();
  }
  void Start(TAVirtualVexoCommPortSocket*) override {}
  void Cancel() override { OnFailed.Notify(); }
  void TakeAnswer(TAVirtualVexoCommPortSocket*) override {}
  bool WasSuccessful() const override { return false; }

  void Complete() { OnDone.Notify(); }
  void Fail() { OnFailed.Notify(); }

  OnSend on_send = OnSend::kQueue;
  int sends = 0;
};

}  // namespace testing_support
