#pragma once

#include <cstdint>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/link/VirtualVexoTransmissionQueue.h"

namespace vexo {
class IProtocol2Model;
}

// The transmission queue of the generation-2 models. Its hook holds back
// writes of controller settings until the controller logic allows them:
// before such a write is started OnSettingsWrite fires, and the write goes
// out only when writes are allowed once the subscribers have run (so a
// subscriber may allow the very write that raised the event). A held-back
// write fails, and its parameters roll their edits back. During a firmware
// upload no live frame is started.
class TVirtualVexoTransmissionQueue_v2 : public TVirtualVexoTransmissionQueue {
 public:
  // The live-frame request's command.
  static constexpr std::uint8_t kLiveFrameCommand = 0x01;

  explicit TVirtualVexoTransmissionQueue_v2(vexo::IProtocol2Model* model);

  // Generation-2 packets: a live frame during a firmware upload is refused;
  // a settings write (flagged packet carrying no parameter or an active one)
  // raises OnSettingsWrite and goes out only when writes are allowed. After
  // RaiseWriteEventOnce the next packet taken, whatever it is, does the same.
  bool PreparePacket(TVirtualVexoTransmissionPacket* packet, unsigned priority) override;
  // Settings writes may go out from now on, for the rest of the queue's life.
  virtual void AllowWrites() { writes_allowed_ = true; }
  virtual void RaiseWriteEventOnce() { raise_once_ = true; }

  bool AreWritesAllowed() const { return writes_allowed_; }

  // Raised before a settings write is started.
  TVirtualVexoEvent OnSettingsWrite;

 private:
  bool AskForWrite();

  vexo::IProtocol2Model* model_;
  bool writes_allowed_ = false;
  bool raise_once_ = false;
};
