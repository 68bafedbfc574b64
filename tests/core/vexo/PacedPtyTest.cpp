// The link in real time on a pseudo-terminal paced like a real line, at the
// port's 9600 baud or faster: the real RS-232 port with its worker thread,
// the version recognition and then live frames asked as the program's run
// state asks them. Outcomes only; the waits are bounded so that a broken
// link cannot hang the test.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "core/link/CommPort_RS232.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PacedLine.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Controller.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/WaitUntil.h"

namespace recognition_test {
namespace {

using platform::Tick;

struct PtyLine {
  std::string name;
  std::uint32_t baud;
  Tick sliceMs;  // 0: every byte once it has crossed
};

void PrintTo(const PtyLine& line, std::ostream* os) {
  *os << line.name;
}

class PacedPtyTest : public ::testing::TestWithParam<PtyLine> {};

// A controller that hears every copy of the probe answers all three; the
// recognition takes each answer whole, whether it comes at the port's speed
// or faster and in slices, and the live frames that follow meet no stray
// byte.
TEST_P(PacedPtyTest, AControllerAnsweringEveryProbeCopyHandsOverAQuietLine) {
  emulator::PseudoTerminal terminal;
  emulator::Vexo2Controller controller;
  emulator::PacedLine line(controller, GetParam().baud, emulator::LineDuplex::kFull, GetParam().sliceMs);
  emulator::EmulatorLoop loop(terminal, line);
  boost::shared_ptr<testing_support::RecordingErrorSink> sink(new testing_support::RecordingErrorSink);
  boost::shared_ptr<TCommPort_RS232> port(new TCommPort_RS232(sink));
  port->SelectDevice(terminal.slave_path());
  // The controller logic's timers stand still; the link runs on the real
  // clock.
  testing_support::ManualClock timerClock;
  testing_support::ManualTimerScheduler timers(timerClock);
  TInicjalizatorWersji recognition;
  loop.Start();

  const boost::shared_ptr<TVexo_v2> model = recognition.Recognise(port);
  ASSERT_TRUE(recognition.IsRecognised());
  EXPECT_EQ(controller.CountRequests(0x0C), 3u);
  EXPECT_FALSE(line.IsSending());
  EXPECT_EQ(port->GetInputSize(), 0u);
  EXPECT_EQ(port->GetResyncCount(), 0) << "no byte of an answer was dropped";

  // The run state: a tick every 20 ms, a live frame on every 100 ms refresh,
  // until five frames are in.
  constexpr Tick kTickMs = 20;
  constexpr int kTicksPerRefresh = 5;
  Tick nextTick = platform::GetTickCount();
  int ticks = 0;
  int frames = 0;
  int maxResync = 0;
  const bool framesIn = testing_support::WaitUntil([&] {
    maxResync = std::max(maxResync, port->GetResyncCount());
    if (!platform::HasDeadlinePassed(platform::GetTickCount(), nextTick)) return false;
    nextTick += kTickMs;
    if (model->GetKontroler()->IsCycleComplete()) {
      model->GetKontroler()->ClearCycleComplete();
      ++frames;
    }
    if (ticks++ % kTicksPerRefresh == 0) model->RequestLiveFrame();
    model->Process();
    return frames >= 5 || !model->IsConnected();
  });
  loop.Stop();

  EXPECT_TRUE(framesIn);
  EXPECT_TRUE(model->IsConnected());
  EXPECT_GE(frames, 5);
  EXPECT_EQ(maxResync, 0);
  EXPECT_TRUE(sink->Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, PacedPtyTest,
                         ::testing::Values(PtyLine{"at_9600", 9600, 0}, PtyLine{"at_57600_in_2ms_slices", 57600, 2}),
                         [](const ::testing::TestParamInfo<PtyLine>& info) { return info.param.name; });

}  // namespace
}  // namespace recognition_test
