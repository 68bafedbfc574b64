#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <memory>
#include <thread>

#include "core/link/CommPort_RS232.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/SimulatedLine.h"

namespace gen4_test {

// A model of a later generation over the real RS-232 port on a
// pseudo-terminal whose far end is an emulated controller. Time is
// simulated: the clock moves only while no exchange is on the line, so the
// port's pauses and a silent controller's deadlines pass while a deadline
// never cuts a transfer the pseudo-terminal is still carrying.
template <class Model, class Controller>
class PtyRig {
 public:
  static constexpr platform::Tick kTickMs = 20;

  explicit PtyRig(Controller& controller)
      : sink_(new testing_support::RecordingErrorSink),
        port_(new TCommPort_RS232(sink_)),
        loop_(terminal_, controller) {}

  ~PtyRig() {
    model.reset();
    port_->Close();
    loop_.Stop();
    EXPECT_TRUE(sink_->Messages().empty());
  }

  // The model connected over the open port, set up as the recognition
  // leaves it.
  void Connect() {
    loop_.Start();
    port_->SetBaudRate(9600);
    port_->SelectDevice(terminal_.slave_path());
    ASSERT_TRUE(port_->Open());
    model = std::make_unique<Model>(port_, "");
    model->Connect();
    model->Initialize(nullptr);
    model->SetWaitStep([this] { Step(answer_expected_); });
  }

  // Real time while a request is about to leave, an answer is due (when
  // one is expected) or an unanswered request is at its deadline; otherwise
  // simulated time moves on by one tick.
  void Step(bool answerExpected = true) {
    auto* channel = dynamic_cast<TVirtualVexoCommPortSocket*>(model->GetChannel());
    // Without an adapter only the relayed request goes unanswered; whatever
    // else waits is answered by the controller in its own time.
    if (adapter_absent_) {
      const bool onlyTheRelayWaits =
          port_->GetWaitingCount() == 1 && channel->IsBusy() &&
          dynamic_cast<TVXAdapterOBDPacket*>(model->GetMainQueue()->GetCurrentPacket()) != nullptr;
      answerExpected = !onlyTheRelayWaits;
    }
    if (testing_support::MaySimulatedTimePass(*port_, *channel, model->GetFastQueue()->IsBusy(), answerExpected)) {
      clock_.Advance(kTickMs);
    } else {
      std::this_thread::yield();
    }
  }

  // Ticks of the application until the main queue is idle; `answerExpected`
  // false when the controller (or its adapter) will not answer.
  void RunUntilIdle(bool answerExpected = true) {
    for (int guard = 0; guard < 200000; ++guard) {
      model->Process();
      if (!model->GetMainQueue()->IsBusy() && !model->GetChannel()->IsBusy()) break;
      Step(answerExpected);
    }
    model->Process();
  }

  void SetAnswerExpected(bool expected) { answer_expected_ = expected; }
  // The controller answers, its OBD adapter does not.
  void SetAdapterAbsent(bool absent) { adapter_absent_ = absent; }

  TAVirtualVexoScalarParam& Scalar(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(model->GetScalarParam(number, param)) << number;
    return *param;
  }
  double Value(int number, unsigned index = 0) {
    model->GetParamObject(number)->DecodeRaw();
    return dynamic_cast<TAVirtualVexoScalarParam&>(*model->GetParamObject(number)).GetValue(index);
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  std::unique_ptr<Model> model;

 private:
  emulator::PseudoTerminal terminal_;
  boost::shared_ptr<testing_support::RecordingErrorSink> sink_;
  boost::shared_ptr<TCommPort_RS232> port_;
  emulator::EmulatorLoop loop_;
  bool answer_expected_ = true;
  bool adapter_absent_ = false;
};

}  // namespace gen4_test
