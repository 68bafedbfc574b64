// The connection state machine of the application controller over emulated
// devices on the RS-232 port, with the recording brand controller and the
// scripted dialog box, on the manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "ApplicationRig.h"
#include "Firmware8Factory.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"

namespace app_test {
namespace {

using emulator::RecognitionDevice;
using emulator::RecognitionScript;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kLine = "/dev/ttyEMU0";

// One way a connect command ends: what is on the line, what the installer
// does meanwhile, and what must follow. Box lines read "Box <text>
// [<caption key>]": caption keys 1400 warning, 1402 information.
struct Outcome {
  const char* name;
  RecognitionScript script;
  bool lineOpens;
  bool disconnectWhileWaiting;
  Strings log;  // the events and boxes of the connect tick and the next one
  std::uint8_t finalState;
  bool portOpen;
  bool connected;
};

const Outcome kOutcomes[] = {
    {"connected", Script(RecognitionDevice::kController), true, false, {"Connecting", "Connected"}, 3, true, true},
    {"boot_mode",
     Script(RecognitionDevice::kBootloader),
     true,
     false,
     // The bootloader's model has no port of its own (its logic talks over
     // a channel of its own), so it reads as not connected.
     {"Connecting", "Bootloader", "ShowControllerUpdate"},
     0,
     true,
     false},
    // Firmware 8.0 and 8.1 hold the controller for an update: the installer
    // is told so before the update window opens.
    {"firmware_8_0_in_update_mode",
     Firmware8(0),
     true,
     false,
     {"Connecting", "Bootloader", "Box 835 [1400]", "ShowControllerUpdate"},
     0,
     true,
     true},
    {"firmware_8_1_in_update_mode",
     Firmware8(1),
     true,
     false,
     {"Connecting", "Bootloader", "Box 835 [1400]", "ShowControllerUpdate"},
     0,
     true,
     true},
    {"firmware_too_new",
     Script(RecognitionDevice::kController, 10),
     true,
     false,
     {"Connecting", "Box 807 10 www.qz.example [1402]", "Disconnected"},
     3,
     false,
     false},
    {"foreign_device",
     Script(RecognitionDevice::kForeignDevice),
     true,
     false,
     {"Connecting", "Box 808 [1402]", "Disconnected"},
     3,
     false,
     false},
    {"device_at_57600_baud",
     Script(RecognitionDevice::kFastProbeDevice),
     true,
     false,
     {"Connecting", "Box 809 VEXO 950 www.qz.example [1400]", "Disconnected"},
     3,
     false,
     false},
    {"nothing_found",
     Script(RecognitionDevice::kSilence),
     true,
     false,
     {"Connecting", "Box 801 [1400]", "Disconnected"},
     3,
     false,
     false},
    {"aborted", Script(RecognitionDevice::kSilence), true, true, {"Connecting", "Disconnected"}, 3, false, false},
    {"port_error",
     Script(RecognitionDevice::kSilence),
     false,
     false,
     {"Connecting", "Box 800 [1400]", "Disconnected"},
     3,
     false,
     false},
};

class ConnectOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(ConnectOutcome, EndsWithItsMessageEventsStateAndPort) {
  const Outcome& outcome = GetParam();
  ApplicationRig rig;
  if (outcome.script.generation == 8) rig.factoryMaker = &Firmware8Factory::Make;
  if (outcome.lineOpens) {
    rig.AddLine(kLine, outcome.script);
  } else {
    rig.AddBrokenLine(kLine);
  }
  rig.Start();
  rig.rs232().SelectDevice(kLine);
  if (outcome.disconnectWhileWaiting) {
    rig.events().onPass = [&rig](int pass) {
      if (pass == 3) rig.application->Disconnect();
    };
  }

  rig.application->Connect();
  rig.Tick();  // connect and identify
  rig.Tick();  // the disconnect a failure asked for, or the first run tick

  EXPECT_THAT(rig.log, ElementsAreArray(outcome.log));
  EXPECT_EQ(rig.application->GetState(), outcome.finalState);
  EXPECT_EQ(rig.rs232().IsOpen(), outcome.portOpen);
  const auto model = rig.application->GetVirtualVexo();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->IsConnected(), outcome.connected);
  // The model of the last identification is the one the forms show.
  EXPECT_EQ(rig.application->GetBoundModel(), model);
  EXPECT_EQ(rig.brand->model, model);
  EXPECT_FALSE(rig.application->IsInTick());
  EXPECT_TRUE(rig.application->GetProcessTimer().GetEnabled());
  // Only a running controller paces live frames.
  EXPECT_EQ(rig.application->GetRefreshTimer().GetEnabled(), outcome.finalState == 3 && outcome.connected);
  EXPECT_TRUE(rig.errorBoxes.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryRecognitionOutcome, ConnectOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionStateMachine, HeldForAnUpdateTicksDoNothingUntilAScreenAsks) {
  ApplicationRig rig;
  rig.AddLine(kLine, Script(RecognitionDevice::kBootloader));
  rig.Start();
  rig.rs232().SelectDevice(kLine);
  rig.application->Connect();
  rig.Tick();
  ASSERT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateHeldForUpdate);
  const int refreshes = rig.brand->processCount;
  rig.log.clear();

  for (int i = 0; i < 5; ++i) rig.Tick();
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateHeldForUpdate);
  EXPECT_EQ(rig.brand->processCount, refreshes);
  EXPECT_TRUE(rig.log.empty());

  rig.application->Disconnect();
  rig.Tick();
  EXPECT_THAT(rig.log, ElementsAre("Disconnected"));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
}

// Parameter 15, the controller's resets since the last connection, as its
// emulated image carries it: 0 says nothing, 1 and more are reported.
struct ResetsCase {
  std::uint8_t resets;
  Strings boxes;
};

class ResetsSinceLastConnection : public ::testing::TestWithParam<ResetsCase> {};

TEST_P(ResetsSinceLastConnection, AreReportedAfterConnecting) {
  ApplicationRig rig;
  auto& controller =
      static_cast<emulator::Vexo2Controller&>(rig.AddLine(kLine, Script(RecognitionDevice::kController)));
  controller.SetImageByte(emulator::vexo2::kResetCounterOffset, GetParam().resets);
  rig.Start();
  rig.rs232().SelectDevice(kLine);
  rig.application->Connect();
  rig.Tick();

  Strings boxes;
  for (const auto& box : rig.brand->boxes.boxes()) boxes.push_back(box.text + " [" + box.caption + "]");
  EXPECT_THAT(boxes, ElementsAreArray(GetParam().boxes));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
}

INSTANTIATE_TEST_SUITE_P(Counts, ResetsSinceLastConnection,
                         ::testing::Values(ResetsCase{0, {}}, ResetsCase{1, {"802_V1 1 [1402]"}},
                                           ResetsCase{3, {"802_V2 3 [1402]"}}));

TEST(ConnectionStateMachine, ADirectTickDuringARecognitionReturnsAtOnce) {
  ApplicationRig rig;
  rig.AddLine(kLine, Script(RecognitionDevice::kSilence));
  rig.Start();
  rig.rs232().SelectDevice(kLine);
  int nested = 0;
  rig.events().onPass = [&](int) {
    const int refreshes = rig.brand->processCount;
    rig.Tick();
    ++nested;
    EXPECT_TRUE(rig.application->IsInTick());
    EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateConnect);
    EXPECT_EQ(rig.brand->processCount, refreshes);
    EXPECT_FALSE(rig.application->GetProcessTimer().GetEnabled());
  };
  rig.application->Connect();
  rig.Tick();
  EXPECT_GT(nested, 0);
  EXPECT_THAT(rig.log, ElementsAre("Connecting", "Box 801 [1400]"));
}

TEST(ConnectionStateMachine, AConnectDuringARecognitionStartsItAgainInTheNextTick) {
  ApplicationRig rig;
  rig.AddLine(kLine, Script(RecognitionDevice::kController));
  rig.Start();
  rig.rs232().SelectDevice(kLine);
  rig.events().onPass = [&rig](int pass) {
    if (pass == 1) rig.application->Connect();
  };
  rig.application->Connect();
  rig.Tick();
  EXPECT_THAT(rig.log, ElementsAre("Connecting"));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateConnect);

  rig.events().onPass = nullptr;
  rig.Tick();
  EXPECT_THAT(rig.log, ElementsAre("Connecting", "Connecting", "Connected"));
  EXPECT_TRUE(rig.application->GetVirtualVexo()->IsConnected());
}

// A tick whose work throws shows the failure once and leaves the machine
// working: the next tick runs and refreshes the forms again.
TEST(ConnectionStateMachine, AFailureInsideATickLeavesTheNextTickWorking) {
  ApplicationRig rig;
  rig.Start();
  bool fail = true;
  rig.brand->onProcess = [&fail] {
    if (fail) {
      fail = false;
      throw std::runtime_error("Error! TVXTransmissionCombinedPacket@AssignAllBytes()");
    }
  };

  rig.Tick();
  ASSERT_EQ(rig.errorBoxes.boxes().size(), 1u);
  EXPECT_EQ(rig.errorBoxes.last().text,
            "TKontrolerAplikacji::Process() - Error! TVXTransmissionCombinedPacket@AssignAllBytes()");
  EXPECT_FALSE(rig.application->IsInTick());
  EXPECT_TRUE(rig.application->GetProcessTimer().GetEnabled());

  const int refreshes = rig.brand->processCount;
  rig.timers.Advance(TKontrolerAplikacji::kProcessIntervalMs);  // the timer's own tick
  EXPECT_EQ(rig.brand->processCount, refreshes + 1);
  rig.Tick();
  EXPECT_EQ(rig.brand->processCount, refreshes + 2);
  EXPECT_EQ(rig.errorBoxes.boxes().size(), 1u);
}

class RunningController : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_ = static_cast<emulator::Vexo2Controller*>(&rig_.AddLine(kLine, Script(RecognitionDevice::kController)));
    rig_.Start();
    rig_.rs232().SelectDevice(kLine);
    rig_.application->Connect();
    rig_.Tick();
    ASSERT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateRun);
    ASSERT_TRUE(rig_.application->GetVirtualVexo()->IsConnected());
    rig_.log.clear();
  }

  ApplicationRig rig_;
  emulator::Vexo2Controller* controller_ = nullptr;
};

TEST_F(RunningController, APortClosedUnderTheModelReachesTheDisconnectedState) {
  rig_.rs232().Close();
  rig_.Tick();
  EXPECT_THAT(rig_.log, ElementsAre("Disconnected", "Box 801 [1400]"));
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateDisconnect);
  rig_.Tick();
  EXPECT_THAT(rig_.log, ElementsAre("Disconnected", "Box 801 [1400]", "Disconnected"));
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateRun);
  EXPECT_FALSE(rig_.application->GetVirtualVexo()->IsConnected());
  EXPECT_FALSE(rig_.application->GetRefreshTimer().GetEnabled());
}

// A controller that falls silent: every tick returns (no wait on the model
// or its queue outlasts the requests' time-outs), and the link time-out
// ends the connection.
TEST_F(RunningController, AControllerThatFallsSilentIsLostWithoutBlockingATick) {
  controller_->SetFault(emulator::Fault::Silence());
  const int ticks = rig_.TickWhileSilent(1000);
  EXPECT_LT(ticks, 1000);
  EXPECT_THAT(rig_.log, ElementsAre("Disconnected", "Box 801 [1400]"));
  rig_.Tick();
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateRun);
  EXPECT_FALSE(rig_.rs232().IsOpen());
}

TEST_F(RunningController, TheServiceCheckRunsOncePerConnection) {
  auto model = rig_.application->GetVirtualVexo();
  TKontrolerVexo_v2* logic = model->GetKontroler();
  const int handlers = logic->EventCycleComplete.GetCount();
  TAVirtualVexoScalarParam* overdue = nullptr;
  ASSERT_TRUE(model->GetScalarParam(1511, overdue));
  overdue->SetValue(0, 1.0);

  logic->EventCycleComplete.Fire();
  EXPECT_THAT(rig_.log, ElementsAre("OfferServiceInterval"));
  EXPECT_EQ(logic->EventCycleComplete.GetCount(), handlers - 1);
  logic->EventCycleComplete.Fire();
  EXPECT_THAT(rig_.log, ElementsAre("OfferServiceInterval"));
}

// The refresh catch-up across the wrap of the 32-bit tick count: a timer
// message 250 ms late is caught up, one 16 ms old is not.
TEST(ConnectionStateMachine, TheRefreshCatchUpHoldsAcrossTheTickCountWrap) {
  ApplicationRig rig;
  rig.Start();
  rig.application->Resume();  // the refresh timer runs
  ASSERT_TRUE(rig.application->GetRefreshTimer().GetEnabled());

  struct Case {
    platform::Tick lastRefresh;
    platform::Tick later;
    bool caughtUp;
  };
  const Case cases[] = {
      {0xFFFFFF00u, 250, true},   // last + 200 does not wrap, now does
      {0xFFFFFFA0u, 16, false},   // last + 200 wraps, now does not
      {0xFFFFFFA0u, 201, true},   // both wrap
      {0x00001000u, 200, false},  // no wrap: exactly 200 is not late
      {0x00001000u, 201, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.lastRefresh << " + " << std::dec << c.later);
    rig.clock.Set(c.lastRefresh);
    rig.application->OnRefreshTimer(nullptr);
    rig.clock.Advance(c.later);  // a busy loop: the timer message is late
    rig.Tick();
    EXPECT_EQ(rig.application->GetLastRefreshTick() == rig.clock.NowMs(), c.caughtUp);
  }
}

}  // namespace
}  // namespace app_test
