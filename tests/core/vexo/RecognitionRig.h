#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "RecognitionFakes.h"
#include "core/link/CommPort_RS232.h"
#include "core/vexo/RecognitionWaits.h"
#include "core/vexo/VersionRecognition.h"
#include "emulator/EmulatedSerialDevice.h"
#include "emulator/RecognitionDevices.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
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

// The recognition on the real RS-232 port whose line is an emulated device
// wired in-process (the emulator sees the baud rate the port sets), with the
// fake model factory, on a manual clock.
class RecognitionRig {
 public:
  explicit RecognitionRig(std::unique_ptr<emulator::EmulatedDevice> device, unsigned newestGeneration = 9)
      : device_(std::move(device)), factory_(newestGeneration), recognition_(factory_) {
    auto line = std::make_unique<testing_support::EmulatedSerialDevice>(*device_);
    line_ = line.get();
    port_.reset(new TCommPort_RS232(sink_, std::move(line)));
    port_->SelectDevice("/dev/ttyEMULATED0");
    auto waits = std::make_unique<SimulatedWaits>(clock_.clock(), *port_);
    waits_ = waits.get();
    recognition_.SetWaits(std::move(waits));
  }

  explicit RecognitionRig(const emulator::RecognitionScript& script, unsigned newestGeneration = 9)
      : RecognitionRig(emulator::MakeDevice(script), newestGeneration) {}

  ~RecognitionRig() { EXPECT_TRUE(sink_->Messages().empty()); }

  boost::shared_ptr<FakeModel> Recognise() { return recognition_.Recognise(port_); }

  // Everything the port wrote to the line.
  Bytes Written() { return line_->link().Written(); }

  testing_support::ScopedManualClock clock_{50000};
  std::unique_ptr<emulator::EmulatedDevice> device_;
  boost::shared_ptr<testing_support::RecordingErrorSink> sink_{new testing_support::RecordingErrorSink};
  testing_support::EmulatedSerialDevice* line_ = nullptr;
  boost::shared_ptr<TCommPort_RS232> port_;
  FakeModelFactory factory_;
  vexo::VersionRecognition<FakeModel> recognition_;
  SimulatedWaits* waits_ = nullptr;
};

}  // namespace recognition_test
