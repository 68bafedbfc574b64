#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "support/FixedWallClock.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace vexo_test {

// Simulated time and calendar (16 December 2026), and an offline model
// `Model` (generation 4 or later) with its logic; the parameters are reached
// by number and fed bytes as if from the controller.
template <class Model>
class OfflineModelTest : public ::testing::Test {
 protected:
  OfflineModelTest() {
    model_ = std::make_unique<Model>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model_->Initialize(nullptr);
  }

  TVirtualVexoInternalParam* Param(int number) { return model_->GetParamObject(number).get(); }
  TAVirtualVexoScalarParam& Scalar(int number) { return dynamic_cast<TAVirtualVexoScalarParam&>(*Param(number)); }
  TVirtualVexoHardParameter& Hard(int number) { return dynamic_cast<TVirtualVexoHardParameter&>(*Param(number)); }
  double Value(int number, unsigned index = 0) {
    Param(number)->DecodeRaw();
    return Scalar(number).GetValue(index);
  }
  std::string Text(int number) {
    Param(number)->DecodeRaw();
    return dynamic_cast<TVirtualVexoParamWithString&>(*Param(number)).GetText();
  }
  void Receive(int number, std::uint8_t byte, unsigned position = 0) {
    Hard(number).PutReceivedByte(position, byte);
    Hard(number).DecodeRaw();
  }
  // Completes the local edits waiting on the offline model's queue.
  void Settle() {
    for (int i = 0; i < 1000 && !model_->GetMainQueue()->IsEmpty(); ++i) model_->GetMainQueue()->Process();
  }
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      timers_.Advance(20);
      model_->Process();
    }
  }
  // The request a packet would send now.
  std::string RequestOf(TVXTransmissionCombinedPacket_v2& packet) {
    packet.BuildRequest();
    return testing_support::Hex(packet.GetRequest());
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock calendar_{platform::LocalDateTime{2026, 12, 16, 9, 30, 0, 0}};
  std::unique_ptr<Model> model_;
};

}  // namespace vexo_test
