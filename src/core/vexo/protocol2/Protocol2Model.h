#pragma once

class TVXTransmissionCombinedPacket_v2;

namespace vexo {

// What the protocol-2 packet layer asks of the generation-2 model: the
// information-area packet reads only right after a live frame, and the
// generation-2 queue holds back live frames during a firmware upload. The
// generation-2 model implements it (every later generation inherits it).
class IProtocol2Model {
 public:
  virtual ~IProtocol2Model() = default;

  // The live-frame packet (command 1) of the model's main queue.
  virtual TVXTransmissionCombinedPacket_v2* GetLiveFramePacket() = 0;
  // The controller logic's connection-code check: a controller whose code
  // differs from the one it had at connection is disconnected. Does nothing
  // while the model has no controller logic.
  virtual void CheckConnectionCode() = 0;
  // True while the controller logic uploads firmware to the controller.
  virtual bool IsFirmwareUploadRunning() = 0;
  // The model's connection state (the model interface's IsConnected; a model
  // deriving from the framework base implements both with one override).
  virtual bool IsConnected() = 0;

 protected:
  IProtocol2Model() = default;
  IProtocol2Model(const IProtocol2Model&) = default;
  IProtocol2Model& operator=(const IProtocol2Model&) = default;
};

}  // namespace vexo
