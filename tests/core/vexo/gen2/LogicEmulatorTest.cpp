// The controller logic on the framework's port, talking to the emulated
// generation-2 controller as the running program does: the port's worker
// pass every millisecond, the model's tick every 20 ms and a live-frame
// request every 100 ms (which the model sends only while its main queue is
// idle).
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <memory>

#include "core/vexo/EmulatedPort.h"
#include "core/vexo/gen2/LogicFixture.h"
#include "emulator/Fault.h"
#include "emulator/Vexo2Controller.h"

namespace kontroler2_test {
namespace {

class EmulatorLinkTest : public ::testing::Test {
 protected:
  static constexpr int kTickMs = 20;
  static constexpr int kLiveFrameEveryMs = 100;

  EmulatorLinkTest() {
    port_->SetBaudRate(9600);
    model_ = std::make_unique<TVexo_v2>(port_, "");
    model_->Initialize(nullptr);
    port_->Open();
    model_->Connect();
  }

  // Runs the program for up to `ms` milliseconds, or until `stop` holds.
  void Run(
      int ms, const std::function<bool()>& stop = [] { return false; }) {
    for (int i = 0; i < ms && !stop(); ++i) {
      port_->ProcessChannels();
      timers_.Advance(1);
      ++elapsed_;
      if (elapsed_ % kTickMs == 0 && model_->IsConnected()) model_->Process();
      if (elapsed_ % kLiveFrameEveryMs == 0) model_->RequestLiveFrame();
    }
  }

  testing_support::ScopedManualClock clock_{100000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock wall_{{2012, 5, 15, 14, 30, 45, 0}};
  FixedPcIdentifier pc_{0x11223344};
  emulator::Vexo2Controller controller_;
  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(controller_);
  std::unique_ptr<TVexo_v2> model_;
  long elapsed_ = 0;
};

TEST_F(EmulatorLinkTest, SilentControllerIsALostLinkAfterThreeSeconds) {
  EventCounter lost(model_->GetKontroler()->EventConnectionLost);
  EventCounter cycles(model_->GetKontroler()->EventCycleComplete);
  Run(5000);
  EXPECT_EQ(lost.count, 0);
  EXPECT_GT(cycles.count, 0);
  EXPECT_GT(controller_.CountRequests(0x01), 30u);
  EXPECT_EQ(controller_.CountRequests(0x3B), 1u);  // the connection's work-time pass

  // Every live frame keeps the link alive; once the controller falls silent
  // the last exchange is at most one request interval old.
  controller_.SetFault(emulator::Fault::Silence());
  const long silentFrom = elapsed_;
  Run(10000, [&] { return lost.count > 0; });
  ASSERT_EQ(lost.count, 1);
  const long detectedAfter = elapsed_ - silentFrom;
  EXPECT_GE(detectedAfter, 3000 - kLiveFrameEveryMs);
  EXPECT_LE(detectedAfter, 3000 + kTickMs);
  EXPECT_FALSE(model_->IsConnected());
  EXPECT_FALSE(port_->IsOpen());
}

TEST_F(EmulatorLinkTest, SlowButAnsweringControllerKeepsTheLink) {
  EventCounter lost(model_->GetKontroler()->EventConnectionLost);
  // Each live frame comes back 150 ms late: within the fast request's time.
  controller_.SetFault(emulator::Fault::Late(150).ForCommand(0x01));
  Run(8000);
  EXPECT_EQ(lost.count, 0);
  EXPECT_TRUE(model_->IsConnected());
}

}  // namespace
}  // namespace kontroler2_test
