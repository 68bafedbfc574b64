#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "core/link/CommPort_RS232.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace vexo_test {

// Whole recognitions in real time, as the program runs them without an
// event loop: the real RS-232 port with its worker thread on the slave side
// of a pseudo-terminal, whose master side a test gives to an emulated
// device. The port must report no error.
class PtyRecognitionTest : public ::testing::Test {
 protected:
  PtyRecognitionTest() { port_->SelectDevice(terminal_.slave_path()); }
  ~PtyRecognitionTest() override { EXPECT_TRUE(sink_->Messages().empty()); }

  emulator::PseudoTerminal terminal_;
  boost::shared_ptr<testing_support::RecordingErrorSink> sink_{new testing_support::RecordingErrorSink};
  boost::shared_ptr<TCommPort_RS232> port_{new TCommPort_RS232(sink_)};
  // The controller logic's timers, on a clock of their own that stands
  // still; the link runs on the real clock.
  testing_support::ManualClock timerClock_;
  testing_support::ManualTimerScheduler timers_{timerClock_};
  // The program's initializer, waiting as a program without an event loop
  // does: real sleeps.
  TInicjalizatorWersji recognition_;
};

}  // namespace vexo_test
