// The warranty notice inside the application controller's tick, in real
// time over a pseudo-terminal: while the notice waits for the installer,
// the ticks that the timers and events try to run are turned away, and the
// write goes out once the installer agrees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <fstream>
#include <memory>

#include "ControllerFixture.h"
#include "app/ApplicationRig.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Controller.h"
#include "support/WaitUntil.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/controller/FormOstrzezenieNieuprawnienia.h"

namespace controller_test {
namespace {

TEST(WarrantyNoticeTick, NestedTicksAreTurnedAwayWhileTheNoticeWaits) {
  FixedPcIdentifier pc(kThisPc);
  emulator::PseudoTerminal terminal;
  emulator::Vexo2Controller controller;
  // The newest settings modification came from another PC.
  const int record[] = {2012 & 0xFF, 2012 >> 8, 9, 1, 8, 5, 3, 0x88, 0x77, 0x66, 0x55};
  for (std::size_t i = 0; i < std::size(record); ++i) {
    controller.SetImageByte(RecordOffset(620) + i, static_cast<std::uint8_t>(record[i]));
  }
  emulator::EmulatorLoop loop(terminal, controller);
  loop.Start();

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
  app_test::Strings log;

  TKontrolerAplikacji::Services services;
  services.portRS232.reset(new TCommPort_RS232(errors));
  services.portFTDI.reset(new TCommPort_FTDI(errors, std::make_unique<app_test::EmulatedFtdiAdapters>()));
  services.initializer.reset(new TInicjalizatorWersji());
  services.singleInstance = std::make_unique<app_test::ScriptedSingleInstance>(true, &instanceName);
  services.power = std::make_unique<app_test::ScriptedSystemPower>(&keepAwake, &power);
  services.processPendingEvents = [] {};
  services.messageBoxes = &errorBoxes;
  auto* brand = new testing_support::RecordingBrandController(&log);
  brand->languageFile = language;
  SetKontrolerAplikacjiMarki(brand);
  auto application = std::make_unique<TKontrolerAplikacji>(std::move(services));
  ASSERT_EQ(application->StartAplikacji(), TKontrolerAplikacji::StartResult::kRun);
  application->GetPortRS232()->SelectDevice(terminal.slave_path());
  application->Connect();
  application->Process(nullptr);
  ASSERT_TRUE(application->GetVirtualVexo()->IsConnected());

  auto owned = std::make_unique<TFormOstrzezenieNieuprawnienia>();
  TFormOstrzezenieNieuprawnienia& notice = *owned;
  notice.SetVirtualVexo(application->GetVirtualVexo());
  int screenPasses = 0;
  brand->onProcess = [&] { ++screenPasses; };

  // The installer at the notice: the refresh timer and a direct call try to
  // tick while it is open, then OK.
  int shown = 0;
  int passesWhileOpen = -1;
  bool inTickWhileOpen = false;
  QTimer installer;
  QObject::connect(&installer, &QTimer::timeout, [&] {
    if (!notice.GetVisible() || shown) return;
    ++shown;
    const int before = screenPasses;
    timers.Advance(200);  // the process and refresh timers fire
    application->Process(nullptr);
    inTickWhileOpen = application->IsInTick();
    passesWhileOpen = screenPasses - before;
    notice.ButtonOK->Click();
  });
  installer.start(1);

  TAVirtualVexoScalarParam* pressure = nullptr;
  ASSERT_TRUE(application->GetVirtualVexo()->GetScalarParam(107, pressure));
  pressure->SetFirstValue(0.9);
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    application->Process(nullptr);
    QApplication::processEvents();
    return controller.GetImageByte(bound_test::kMinimumPressureByte) == 90;
  }));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(inTickWhileOpen);
  EXPECT_EQ(passesWhileOpen, 0);
  EXPECT_EQ(application->GetState(), TKontrolerAplikacji::kStateRun);

  installer.stop();
  owned.reset();
  application.reset();
  loop.Stop();
  EXPECT_TRUE(errors->Messages().empty());
}

}  // namespace
}  // namespace controller_test
