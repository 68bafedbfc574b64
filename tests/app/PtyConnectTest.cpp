// The whole connection life cycle in real time over a pseudo-terminal: the
// real RS-232 port with its termios line and worker thread, the emulated
// generation-2 controller on the master side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PtyApplication.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Controller.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;

TEST(PtyConnect, ConnectsRunsAndDisconnectsAnEmulatedController) {
  emulator::PseudoTerminal terminal;
  emulator::Vexo2Controller controller;
  emulator::EmulatorLoop loop(terminal, controller);
  loop.Start();

  PtyApplication rig;
  ASSERT_NO_FATAL_FAILURE(rig.Start(terminal.slave_path()));
  auto& application = rig.application;
  Strings& log = rig.log;
  application->Connect();
  application->Process(nullptr);
  EXPECT_THAT(log, ElementsAre("Connecting", "Connected"));
  EXPECT_EQ(application->GetState(), TKontrolerAplikacji::kStateRun);
  ASSERT_TRUE(application->GetVirtualVexo()->IsConnected());
  EXPECT_EQ(terminal.LineBaud(), 9600u);

  for (int i = 0; i < 10; ++i) application->Process(nullptr);
  EXPECT_EQ(application->GetState(), TKontrolerAplikacji::kStateRun);

  application->Disconnect();
  application->Process(nullptr);
  EXPECT_THAT(log, ElementsAre("Connecting", "Connected", "Disconnected"));
  EXPECT_FALSE(application->GetPortRS232()->IsOpen());
  EXPECT_FALSE(application->GetVirtualVexo()->IsConnected());
  EXPECT_TRUE(rig.errorBoxes.boxes().empty());

  application.reset();
  loop.Stop();
}

}  // namespace
}  // namespace app_test
