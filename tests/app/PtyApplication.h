#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <fstream>
#include <memory>
#include <string>

#include "ApplicationRig.h"

namespace app_test {

// The application controller on the real RS-232 port (with its termios line
// and worker thread), for a test that gives the port the slave side of a
// pseudo-terminal. Timers run on a clock of their own that stands still;
// the link runs on the real clock and the recognition waits as a program
// without an event loop. The port must report no error.
class PtyApplication {
 public:
  PtyApplication() {
    std::ofstream(language_) << "801=No controller\n";
    TKontrolerAplikacji::Services services;
    services.portRS232.reset(new TCommPort_RS232(errors_));
    services.portFTDI.reset(new TCommPort_FTDI(errors_, std::make_unique<EmulatedFtdiAdapters>()));
    services.initializer.reset(new TInicjalizatorWersji());
    services.singleInstance = std::make_unique<ScriptedSingleInstance>(true, &instanceName_);
    services.power = std::make_unique<ScriptedSystemPower>(&keepAwake_, &power_);
    services.processPendingEvents = [] {};
    services.messageBoxes = &errorBoxes;
    brand = new testing_support::RecordingBrandController(&log);
    brand->languageFile = language_;
    SetKontrolerAplikacjiMarki(brand);
    application = std::make_unique<TKontrolerAplikacji>(std::move(services));
    events_.Subscribe(*application);
  }
  ~PtyApplication() {
    application.reset();
    EXPECT_TRUE(errors_->Messages().empty());
  }

  // Started, the log emptied and the RS-232 port set to `line`.
  void Start(const std::string& line) {
    ASSERT_EQ(application->StartAplikacji(), TKontrolerAplikacji::StartResult::kRun);
    log.clear();
    application->GetPortRS232()->SelectDevice(line);
  }

  testing_support::ScriptedMessageBoxSink errorBoxes;
  Strings log;
  // Owned by the application; its boxes are the dialog box's.
  testing_support::RecordingBrandController* brand = nullptr;

 private:
  testing_support::ManualClock timerClock_;
  testing_support::ManualTimerScheduler timers_{timerClock_};
  testing_support::TempDir folder_;
  std::string language_ = folder_.File("English.lng");
  boost::shared_ptr<testing_support::RecordingErrorSink> errors_{new testing_support::RecordingErrorSink};
  std::string instanceName_;
  int keepAwake_ = 0;
  vexo::ISystemPower::PowerHandler power_;
  EventLog events_{log};

 public:
  // Last, so that it goes first.
  std::unique_ptr<TKontrolerAplikacji> application;
};

}  // namespace app_test
