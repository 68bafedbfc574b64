#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

#include <algorithm>

#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/protocol2/Protocol2Model.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

TVirtualVexoTransmissionQueue_v2::TVirtualVexoTransmissionQueue_v2(vexo::IProtocol2Model* model) : model_(model) {}

bool TVirtualVexoTransmissionQueue_v2::AskForWrite() {
  OnSettingsWrite.Notify();
  return writes_allowed_;  // read after the subscribers had their say
}

bool TVirtualVexoTransmissionQueue_v2::PreparePacket(TVirtualVexoTransmissionPacket* packet, unsigned /*priority*/) {
  if (auto* packet2 = dynamic_cast<TVXTransmissionCombinedPacket_v2*>(packet)) {
    // The controller is in its bootloader: a live-frame request would
    // disturb the upload.
    if (model_ != nullptr && model_->IsFirmwareUploadRunning() && packet2->GetCommand() == kLiveFrameCommand) {
      return false;
    }
    if (packet2->GetModifiesSettings()) {
      // A write whose parameters are all switched off for this controller
      // changes nothing that needs consent.
      const auto params = packet2->GetParams();
      const bool writesActive =
          params.empty() || std::any_of(params.begin(), params.end(),
                                        [](const TVirtualVexoHardParameter* param) { return param->IsActive(); });
      if (writesActive) return AskForWrite();
    }
  }
  if (raise_once_) {
    raise_once_ = false;
    return AskForWrite();
  }
  return true;
}
