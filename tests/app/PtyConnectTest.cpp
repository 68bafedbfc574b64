// The whole connection life cycle in real time over a pseudo-terminal: the
// real RS-232 port with its termios line and worker thread, the emulated
// generation-2 controller on the master side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ApplicationRig.h"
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

  // Timers on a clock of their own that stands still; the link runs on the
  // real clock and the recognition waits as a program without an event loop.
  testing_support::ManualClock timerClock;
  testing_support::ManualTimerScheduler timers(timerClock);
  testing_support::TempDir folder;
  const std::string language = folder.File("English.lng");
  std::ofstream(language) << "801=No controller\n";
  boost::shared_ptr<testing_support::RecordingErrorSink> errors(new testing_support::RecordingErrorSink);
  testing_support::ScriptedMessageBoxSink errorBoxes;
  std::string instanceName;
  int keepAwake = 0;
  vexo::ISystemPower::PowerHandler power;
  Strings log;

  TKontrolerAplikacji::Services services;
  services.portRS232.reset(new TCommPort_RS232(errors));
  services.portFTDI.reset(new TCommPort_FTDI(errors, std::make_unique<EmulatedFtdiAdapters>()));
  services.initializer.reset(new TInicjalizatorWersji());
  services.singleInstance = std::make_unique<ScriptedSingleInstance>(true, &instanceName);
  services.power = std::make_unique<ScriptedSystemPower>(&keepAwake, &power);
  services.processPendingEvents = [] {};
  services.messageBoxes = &errorBoxes;
  auto* brand = new testing_support::RecordingBrandController(&log);
  brand->languageFile = language;
  SetKontrolerAplikacjiMarki(brand);
  auto application = std::make_unique<TKontrolerAplikacji>(std::move(services));
  EventLog events(log);
  events.Subscribe(*application);

  ASSERT_EQ(application->StartAplikacji(), TKontrolerAplikacji::StartResult::kRun);
  log.clear();
  application->GetPortRS232()->SelectDevice(terminal.slave_path());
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
  EXPECT_TRUE(errorBoxes.boxes().empty());

  application.reset();
  loop.Stop();
  EXPECT_TRUE(errors->Messages().empty());
}

}  // namespace
}  // namespace app_test
