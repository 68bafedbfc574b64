#pragma once

#include <string>

#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoInternalParam.h"

class TVirtualVexoTransmissionPacket;

// A registered parameter number that stands for a command rather than a
// value: bound buttons and the controller logic execute it through the
// command interface.
class TVirtualVexoCommandHandler : public TVirtualVexoInternalParam, public TAVirtualVexoCommandHandler {};

// A command that sends one packet and reports its outcome: the done event
// when the packet completes, the failed event when it gives up. The handlers
// run on every completion of the packet, also when another user of the same
// packet queued it. The packet belongs to the model and must outlive the
// command; the command unsubscribes when it is destroyed.
class TVXCmd_templateSimple : public TVirtualVexoCommandHandler {
 public:
  explicit TVXCmd_templateSimple(TVirtualVexoTransmissionPacket* packet);
  ~TVXCmd_templateSimple() override;

  // A command has no image and no values: the passes and the settings
  // streams pass it by.
  void RefreshChangedFlag() override {}
  void SetVirtualVexo(TVirtualVexoBase*) override {}
  void DecodeRaw() override {}
  void EncodeRaw() override {}
  std::string GetClassName() const override { return "TVXCmd_templateSimple"; }
  void SaveRaw(TSerializacjaDanych&) override {}
  void LoadRaw(TSerializacjaDanych&) override {}

  // Queues the packet (again, when it is still executing).
  void Execute() override;
  bool IsExecuting() const override { return executing_; }

  void OnPacketDone();
  void OnPacketFailed();

 private:
  bool executing_ = false;
  TVirtualVexoTransmissionPacket* packet_;
};
