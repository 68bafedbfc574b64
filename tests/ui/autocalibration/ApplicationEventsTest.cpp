// The autocalibration page in the running application: what it does when
// the main window closes and when the application connects again, through
// the application controller's own events, against an emulated controller
// idling its emulated engine on an emulated serial line (and another
// controller on a second line).
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ApplicationRig.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/Vexo2Controller.h"
#include "support/HexText.h"
#include "support/SimulatedLine.h"
#include "ui/autocalibration/CalibrationRig.h"
#include "ui/autocalibration/FrameAutoKalibracja.h"
#include "ui/autocalibration/GuiAutoKalibracja.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/vcl/Panel.h"

namespace autocal_test {
namespace {

constexpr const char* kLine = "/dev/ttyEMU0";
constexpr const char* kOtherLine = "/dev/ttyEMU1";
// The byte of the controllers' serial number that tells the two apart.
constexpr std::size_t kSerialByte = 26;
// The premium type, which offers switching all injectors at once.
constexpr std::uint8_t kTypeWithOption = 6;

class PageInTheApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_ = static_cast<emulator::Vexo2Controller*>(
        &rig_.AddLine(kLine, app_test::Script(emulator::RecognitionDevice::kController)));
    controller_->SetImageByte(9, kTypeWithOption);
    controller_->SetImageByte(21, kTypeWithOption);
    controller_->AttachEngine();
    other_ = static_cast<emulator::Vexo2Controller*>(
        &rig_.AddLine(kOtherLine, app_test::Script(emulator::RecognitionDevice::kController)));
    other_->SetImageByte(kSerialByte, 0x21);
    other_->AttachEngine();
    rig_.Start();
    rig_.rs232().SelectDevice(kLine);
    rig_.application->Connect();
    rig_.Tick();
    ASSERT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateRun);
    ASSERT_TRUE(Model()->IsConnected());
    frame_ = std::make_unique<TFrameAutoKalibracja>();
    frame_->SetPunktyMnoznikaProvider([this] { return line_.Pointers(); });
    frame_->SetVirtualVexo(Model());
    // The live frames show the idling engine.
    TickUntil([this] { return Value(1030) >= 50.0 && Value(1300) == 1.0; });
    ASSERT_GE(Value(1030), 50.0);
  }
  void TearDown() override {
    frame_.reset();
    GuiAutoKalibracja().reset();
  }

  boost::shared_ptr<TVexo_v2> Model() const { return rig_.application->GetVirtualVexo(); }
  double Value(int number) const {
    TAVirtualVexoScalarParam* param = nullptr;
    return Model()->GetScalarParam(number, param) ? param->GetFirstValue() : -1.0;
  }
  // Application ticks (20 ms each) until `done` holds, at most 5 s.
  void TickUntil(const std::function<bool()>& done) {
    for (int tick = 0; tick < 250 && !done(); tick += rig_.TickWhileSilent(1)) {
      if (rig_.application->GetState() != TKontrolerAplikacji::kStateRun) return;
    }
  }
  // From now on every application tick is a pass of the GUI's event loop
  // in simulated time: time passes on it where the port's worker waits for
  // time (a pause between its requests, a deadline), as it would while the
  // program waits in real time; no timer fires meanwhile.
  void LetTimePassOnEveryTick() {
    rig_.brand->onProcess = [this] {
      auto* channel = dynamic_cast<TVirtualVexoCommPortSocket*>(Model()->GetChannel());
      if (channel &&
          testing_support::MaySimulatedTimePass(rig_.rs232(), *channel, Model()->GetFastQueue()->IsBusy(), false)) {
        rig_.clock.clock().Advance(1);
      } else {
        std::this_thread::yield();
      }
    };
  }
  // From now on the page follows the application: bound to each model the
  // application binds, run on every tick.
  void FollowTheApplication() {
    rig_.brand->onSetVirtualVexo = [this](const boost::shared_ptr<TAVirtualVexo>& model) {
      frame_->SetVirtualVexo(model);
    };
    rig_.brand->onProcess = [this] { frame_->Process(); };
  }
  // Application ticks until `done` holds, at most `ticks` of them. Time
  // moves on only once the port has done what real time must finish;
  // meanwhile the queues take what the port has finished, as the program's
  // event loop lets them between two ticks. A tick out of the run state (a
  // lost link's disconnection, a connection) counts too.
  void TickFor(const std::function<bool()>& done, int ticks) {
    for (int tick = 0; tick < ticks && !done(); ++tick) {
      if (rig_.application->GetState() != TKontrolerAplikacji::kStateRun) {
        rig_.Tick();
        continue;
      }
      const boost::shared_ptr<TVexo_v2> model = Model();
      auto* channel = dynamic_cast<TVirtualVexoCommPortSocket*>(model->GetChannel());
      while (channel &&
             !testing_support::MaySimulatedTimePass(rig_.rs232(), *channel, model->GetFastQueue()->IsBusy(), false)) {
        model->ProcessQueues();
        std::this_thread::yield();
      }
      rig_.timers.Advance(TKontrolerAplikacji::kProcessIntervalMs);
    }
  }
  void ConnectTo(const char* line) {
    rig_.rs232().SelectDevice(line);
    rig_.application->Connect();
    rig_.Tick();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : rig_.brand->boxes.boxes()) texts.push_back(box.text);
    return texts;
  }
  // The payloads of the requests with `command` the controller received.
  std::vector<std::string> Received(std::uint8_t command) const {
    std::vector<std::string> payloads;
    for (const auto& request : controller_->GetRequests()) {
      if (request.command == command) payloads.push_back(testing_support::Hex(request.payload));
    }
    return payloads;
  }
  TGuiAutoKalibracja& Gui() { return *GuiAutoKalibracja(); }

  app_test::ApplicationRig rig_;
  emulator::Vexo2Controller* controller_ = nullptr;
  emulator::Vexo2Controller* other_ = nullptr;
  MultiplierLine line_;
  std::unique_ptr<TFrameAutoKalibracja> frame_;
};

// The main window closing during a run (its close query fires the
// application's closing event): the abort request has reached the
// controller by the time the event returns, before the window goes.
TEST_F(PageInTheApplication, ClosingDuringARunSendsTheAbortBeforeItReturns) {
  frame_->ButtonStart->click();
  ASSERT_TRUE(Gui().IsRunning());
  controller_->ClearRequests();
  LetTimePassOnEveryTick();
  rig_.application->EventsClosing.Fire(nullptr);
  EXPECT_EQ(Received(0x05), std::vector<std::string>{"00"});
  EXPECT_FALSE(Model()->IsTransmitting());
}

TEST_F(PageInTheApplication, ClosingWhileIdleSendsNothing) {
  controller_->ClearRequests();
  LetTimePassOnEveryTick();
  rig_.application->EventsClosing.Fire(nullptr);
  EXPECT_TRUE(Received(0x05).empty());
}

// Each connection starts with the option off, whatever the installer chose.
TEST_F(PageInTheApplication, ANewConnectionUnchecksTheOption) {
  ASSERT_TRUE(frame_->PanelOpcji->GetVisible());
  frame_->CheckBoxWszystkieWtrJedn->SetChecked(true);
  rig_.application->Disconnect();
  rig_.Tick();
  EXPECT_TRUE(frame_->CheckBoxWszystkieWtrJedn->GetChecked()) << "a disconnection leaves it";
  rig_.application->Connect();
  rig_.Tick();
  ASSERT_TRUE(Model()->IsConnected());
  EXPECT_FALSE(frame_->CheckBoxWszystkieWtrJedn->GetChecked());
}

// A calibration cut off by the adapter pulled out, a second after the
// controller began calibrating: the page goes back to idle and the
// controller goes on calibrating. Another controller connecting is left
// alone; the next connection of the one cut off sends it the abort (the gas
// valve closed, then F0 05 00), and tells the installer once it was taken.
TEST_F(PageInTheApplication, ACalibrationCutOffIsEndedAtThatControllersNextConnection) {
  FollowTheApplication();
  frame_->ButtonStart->click();
  ASSERT_TRUE(Gui().IsRunning());
  TickFor([this] { return controller_->IsCalibrating(); }, 250);
  ASSERT_TRUE(controller_->IsCalibrating());
  TickFor([] { return false; }, 50);
  rig_.lines().Unplug();
  TickFor([this] { return !Gui().IsRunning() && !Model()->IsConnected(); }, 50);
  ASSERT_FALSE(Gui().IsRunning());
  ASSERT_FALSE(Model()->IsConnected());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"801"});
  EXPECT_TRUE(controller_->IsCalibrating());

  // Plugged in again, first into another car.
  ConnectTo(kOtherLine);
  ASSERT_TRUE(Model()->IsConnected());
  EXPECT_EQ(Model()->GetKontroler()->GetSerialNumberText(), "213456789ABC");
  TickFor([] { return false; }, 150);
  EXPECT_EQ(other_->CountRequests(0x05), 0u);
  EXPECT_EQ(other_->CountRequests(0x03), 0u);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"801"});
  rig_.application->Disconnect();
  rig_.Tick();

  controller_->ClearRequests();
  ConnectTo(kLine);
  ASSERT_TRUE(Model()->IsConnected());
  EXPECT_EQ(Model()->GetKontroler()->GetSerialNumberText(), "123456789ABC");
  TickFor([this] { return BoxTexts().size() > 1; }, 250);
  EXPECT_EQ(Received(0x05), std::vector<std::string>{"00"});
  const std::vector<std::string> switches = Received(0x03);
  ASSERT_FALSE(switches.empty());
  EXPECT_EQ(std::stoi(switches.back().substr(0, 2), nullptr, 16) & 0x01, 0) << switches.back();
  EXPECT_FALSE(controller_->IsCalibrating());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"801", "202_ENDED"}));
}

}  // namespace
}  // namespace autocal_test
