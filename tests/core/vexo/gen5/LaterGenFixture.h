#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "support/FixedWallClock.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace later_gen_test {

using Bytes = std::vector<std::uint8_t>;
using testing_support::Hex;

// Simulated time and calendar, and an offline model of a later generation
// with its logic.
template <class Model>
class LaterGenTest : public ::testing::Test {
 protected:
  LaterGenTest() {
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
  // Whether the model's table offers the parameter (an inactive one is not
  // found by number).
  bool Offered(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    return model_->GetScalarParam(number, param);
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
  std::string RequestOf(TVXTransmissionCombinedPacket_v2& packet) {
    packet.BuildRequest();
    return Hex(packet.GetRequest());
  }
  // The controller of `model` code on board `board` with firmware
  // `major`.`minor` (model 6: type 6, the one with the OBD adapter; model 3:
  // type 3; model 5: type 4; model 8: type 5).
  void Identify(std::int32_t modelCode, std::int32_t board, int major, int minor) {
    Receive(41, static_cast<std::uint8_t>(major));
    Receive(42, static_cast<std::uint8_t>(minor));
    const std::int32_t identity[12] = {modelCode, 0, board, 4};
    model_->GetKontroler()->ApplyIdentity(identity);
    Tick();
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock calendar_{platform::LocalDateTime{2026, 12, 16, 9, 30, 0, 0}};
  std::unique_ptr<Model> model_;
};

}  // namespace later_gen_test
