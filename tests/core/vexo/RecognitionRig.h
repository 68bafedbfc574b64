#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "RecognitionFakes.h"
#include "core/link/CommPort_RS232.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/RecognitionWaits.h"
#include "core/vexo/VersionRecognition.h"
#include "emulator/EmulatedSerialDevice.h"
#include "emulator/RecognitionDevices.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/WaitUntil.h"

namespace recognition_test {

// The GUI's event loop as a recognition sees it, in simulated time. A pass
// first lets the port's worker thread read everything the device has sent
// (so an answer already on the line is never timed out by the clock), then
// runs the test's event, then moves the manual clock on. A pause moves the
// clock only.
class SimulatedWaits final : public vexo::IRecognitionWaits {
 public:
  static constexpr platform::Tick kPassMs = 5;

  SimulatedWaits(testing_support::ManualClock& clock, TVirtualVexoCommPort& port) : clock_(clock), port_(port) {}

  void ProcessPendingEvents() override {
    ++passes;
    EXPECT_TRUE(testing_support::WaitUntil([this] { return port_.GetBytesAvailable() == 0; }));
    if (onPass) onPass(passes);
    clock_.Advance(kPassMs);
  }
  void Pause(unsigned ms) override {
    pauses.push_back(ms);
    clock_.Advance(ms);
  }

  // An event of the GUI that runs inside the recognition's wait, with the
  // number of the pass (from 1).
  std::function<void(int pass)> onPass;
  int passes = 0;
  std::vector<unsigned> pauses;

 private:
  testing_support::ManualClock& clock_;
  TVirtualVexoCommPort& port_;
};

// The recognition with the fake model factory.
struct FakeSetup {
  using Recognition = vexo::VersionRecognition<FakeModel>;
  explicit FakeSetup(testing_support::ManualClock&, unsigned newestGeneration = 9)
      : factory(newestGeneration), recognition(factory) {}

  FakeModelFactory factory;
  Recognition recognition;
};

// The program's version initializer with its model factory; the controller
// logic's timers run on the manual clock.
struct ProgramSetup {
  using Recognition = TInicjalizatorWersji;
  explicit ProgramSetup(testing_support::ManualClock& clock) : timers(clock) {}

  testing_support::ManualTimerScheduler timers;
  Recognition recognition;
};

// A recognition on the real RS-232 port whose line is an emulated device
// wired in-process (the emulator sees the baud rate the port sets), on a
// manual clock.
template <class Setup>
class BasicRecognitionRig {
 public:
  template <class... SetupArgs>
  explicit BasicRecognitionRig(std::unique_ptr<emulator::EmulatedDevice> device, SetupArgs&&... setupArgs)
      : device_(std::move(device)),
        port_(MakePort(*device_, sink_, line_)),
        setup_(clock_.clock(), std::forward<SetupArgs>(setupArgs)...),
        recognition_(setup_.recognition) {
    auto waits = std::make_unique<SimulatedWaits>(clock_.clock(), *port_);
    waits_ = waits.get();
    recognition_.SetWaits(std::move(waits));
  }

  template <class... SetupArgs>
  explicit BasicRecognitionRig(const emulator::RecognitionScript& script, SetupArgs&&... setupArgs)
      : BasicRecognitionRig(emulator::MakeDevice(script), std::forward<SetupArgs>(setupArgs)...) {}

  ~BasicRecognitionRig() { EXPECT_TRUE(sink_->Messages().empty()); }

  auto Recognise() { return recognition_.Recognise(port_); }

  // Everything the port wrote to the line.
  Bytes Written() { return line_->link().Written(); }

  testing_support::ScopedManualClock clock_{50000};
  std::unique_ptr<emulator::EmulatedDevice> device_;
  boost::shared_ptr<testing_support::RecordingErrorSink> sink_{new testing_support::RecordingErrorSink};
  testing_support::EmulatedSerialDevice* line_ = nullptr;
  boost::shared_ptr<TCommPort_RS232> port_;
  Setup setup_;
  typename Setup::Recognition& recognition_;
  SimulatedWaits* waits_ = nullptr;

 private:
  static boost::shared_ptr<TCommPort_RS232> MakePort(emulator::EmulatedDevice& device,
                                                     const boost::shared_ptr<testing_support::RecordingErrorSink>& sink,
                                                     testing_support::EmulatedSerialDevice*& line) {
    auto serial = std::make_unique<testing_support::EmulatedSerialDevice>(device);
    line = serial.get();
    boost::shared_ptr<TCommPort_RS232> port(new TCommPort_RS232(sink, std::move(serial)));
    port->SelectDevice("/dev/ttyEMULATED0");
    return port;
  }
};

// With the fake factory, which a test can make fail or change.
class RecognitionRig : public BasicRecognitionRig<FakeSetup> {
 public:
  using BasicRecognitionRig::BasicRecognitionRig;
  FakeModelFactory& factory_ = setup_.factory;
};

using ProgramRecognitionRig = BasicRecognitionRig<ProgramSetup>;

}  // namespace recognition_test
