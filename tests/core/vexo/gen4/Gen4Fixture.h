#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "support/FixedWallClock.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace gen4_test {

using Bytes = std::vector<std::uint8_t>;
using testing_support::Hex;

// Simulated time and calendar (16 December 2026), and an offline
// generation-4 model with its logic.
class Gen4Test : public ::testing::Test {
 protected:
  Gen4Test() {
    model_ = std::make_unique<TVexo_v4>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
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
    return Hex(packet.GetRequest());
  }
  // The controller of `model` code on board `board` (model 6: type 6, the
  // one with the OBD adapter; model 3: type 3; model 8: type 5).
  void Identify(std::int32_t modelCode, std::int32_t board = 5) {
    const std::int32_t identity[12] = {modelCode, 0, board, 4};
    logic().ApplyIdentity(identity);
    Tick();
  }
  TKontrolerVexo_v4& logic() { return *model_->GetKontroler4(); }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock calendar_{platform::LocalDateTime{2026, 12, 16, 9, 30, 0, 0}};
  std::unique_ptr<TVexo_v4> model_;
};

}  // namespace gen4_test
