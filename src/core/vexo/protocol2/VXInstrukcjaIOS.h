#pragma once

// Information-area instruction: the protocol-2 packet that reads the controller's information area (command 59).

#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "platform/clock/Clock.h"

namespace vexo {
class IProtocol2Model;
}

// The read of the controller's information area (command 59). The area
// holds the controller's counters and records, so it is read only right
// after a live frame has shown that the same controller is still there:
//
//   Send -> the model's live-frame packet is sent -> its OnDone: the
//   controller logic checks the connection code -> still connected: this
//   packet is queued at its priority + 10 -> the pump starts it within
//   200 ms of the live frame (sent) or later (not sent: a bad attempt, so a
//   new live frame goes first, until the attempts are used up).
//
// Every read ends in exactly one OnDone or OnFailed. The model's live-frame
// packet must outlive this packet.
class TVXInstrukcjaIOS : public TVXTransmissionCombinedPacket_v2 {
 public:
  static constexpr unsigned kPriority = 15;
  // The request goes out only this soon after the live frame completed.
  static constexpr platform::Tick kLiveFrameValidMs = 200;

  explicit TVXInstrukcjaIOS(TVirtualVexoTransmissionQueue* queue);
  ~TVXInstrukcjaIOS() override;

  // With the connection check: a live frame first (Resend).
  void Send() override;
  // Sends within 200 ms of the live frame (or without the check); otherwise
  // holds the request back and counts the attempt, which the pump's
  // TakeAnswer then treats as a bad answer.
  void Start(TAVirtualVexoCommPortSocket* channel) override;
  void TakeAnswer(TAVirtualVexoCommPortSocket* channel) override;
  // Sends the model's live-frame packet and waits for its outcome; true when
  // the model has one.
  bool Resend() override;

  // The live-frame packet completed: connection-code check, then this packet
  // is queued while the model is still connected, else it fails.
  virtual void OnLiveFrameDone();
  // The live frame failed: so does this read.
  virtual void OnLiveFrameFailed();
  // From now on the packet behaves as a plain generation-2 packet.
  virtual void SkipConnectionCheck() { check_connection_first_ = false; }

  // The model sets itself before it composes the packet.
  void SetModel(vexo::IProtocol2Model* model) { model_ = model; }
  platform::Tick GetLiveFrameTime() const { return live_frame_time_; }

 private:
  void AttachToLiveFrame(TVXTransmissionCombinedPacket_v2* liveFrame);
  void DetachFromLiveFrame();
  void Fail();

  platform::Tick live_frame_time_ = 0;
  bool check_connection_first_ = true;
  vexo::IProtocol2Model* model_ = nullptr;
  // The live-frame packet this read waits for; null while it waits for none.
  TVXTransmissionCombinedPacket_v2* live_frame_ = nullptr;
  // Start held the request back; the pump's TakeAnswer has yet to see it.
  bool withheld_ = false;
};
