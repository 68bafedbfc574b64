#pragma once

// A controller model on the framework's port, talking on an in-process line
// to the emulated controller idling its emulated engine, with the
// autocalibration page bound to it; everything on the manual clock, run as
// the program runs it: the port's worker pass every millisecond, the model's
// and the screens' tick every 20 ms (the controller's completed data cycle
// cleared after the screens, as the application does), a live frame asked
// for every 100 ms, the calibration's 150 ms timer on the manual timers.
#include <gtest/gtest.h>

#include <array>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/foundation/LibLinia.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/EmulatedPort.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Vexo2Controller.h"
#include "platform/system/PcIdentifier.h"
#include "support/FixedWallClock.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "ui/autocalibration/FrameAutoKalibracja.h"
#include "ui/autocalibration/GuiAutoKalibracja.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/params/ScreenRig.h"

namespace autocal_test {

// The map chart's multiplier line as the calibration finds it: 256 samples
// over 0 to 25.5 ms, values 0 to 2.55 in 254 steps, all at 1.00; handle 0 at
// 0 ms, handle 1 at 25.5 ms, handles 2 to 11 (parameters 450 to 459) parked
// at (-10, -10).
class MultiplierLine {
 public:
  static constexpr int kSamples = 256;
  static constexpr double kStepY = 2.55 / 254.0;

  MultiplierLine() {
    line.SetResolutionX(kSamples, 0.0, 25.5);
    line.SetResolutionY(255, 0.0, 2.55);
    for (TLibPunktNaLinii& point : points) {
      point.SetDefaultPosition(-10.0, -10.0);
      line.AddPoint(&point);
    }
    line.SetValues(std::vector<double>(kSamples, 1.0));
    points[0].PlaceOnLine(0.0);
    points[1].PlaceOnLine(25.5);
  }
  std::vector<TLibPunktNaLinii*> Pointers() {
    std::vector<TLibPunktNaLinii*> all;
    for (TLibPunktNaLinii& point : points) all.push_back(&point);
    return all;
  }
  // A value as a handle stores it: the centre of its Y-step cell.
  static double Quantised(double y) { return (std::floor(y / kStepY) + 0.5) * kStepY; }
  // What the map chart writes of its line: the curve into parameter 405,
  // sample by sample, and the free handles' places into 450 to 459.
  void WriteTo(TAVirtualVexo& model) {
    TAVirtualVexoScalarParam* curve = nullptr;
    if (model.GetScalarParam(405, curve)) {
      for (unsigned i = 0; i < kSamples; ++i) curve->SetValue(i, line.GetValue(i));
    }
    for (std::size_t k = 0; k < 10; ++k) {
      TAVirtualVexoScalarParam* place = nullptr;
      if (model.GetScalarParam(450 + static_cast<int>(k), place)) place->SetValue(0, points[k + 2].GetX());
    }
  }

  std::array<TLibPunktNaLinii, 12> points;
  TLibLinia line;
};

// The PC the tool runs on, known to the controller's write lock.
class FixedPc final : public platform::IPcIdentifier {
 public:
  FixedPc() { platform::SetPcIdentifier(this); }
  ~FixedPc() override { platform::SetPcIdentifier(nullptr); }
  std::uint32_t Get() const override { return 0x11223344; }
};

template <class Model, class Controller>
class CalibrationRig {
 public:
  static constexpr int kTickMs = 20;
  static constexpr int kLiveFrameEveryMs = 100;

  explicit CalibrationRig(emulator::Vexo2ControllerOptions options = {}, const emulator::EngineOptions& engine = {},
                          std::uint8_t model_code = 6, int ppi = 96,
                          const std::string& language = params_test::EnglishFile())
      : keys(language), controller(options) {
    controller.SetImageByte(9, model_code);
    controller.SetImageByte(21, model_code);
    controller.AttachEngine(engine);
    model = MakeModel(port_);
    frame = std::make_unique<TFrameAutoKalibracja>(nullptr, vexo::params::DesignScale(ppi));
    frame->SetLanguageFileName(language);
    frame->SetPunktyMnoznikaProvider([this] { return line.Pointers(); });
    // As the map chart does, the line is written the moment the calibration
    // has shaped it.
    frame->SetCurveWriter([this] { line.WriteTo(*model); });
  }
  ~CalibrationRig() {
    frame.reset();
    GuiAutoKalibracja().reset();
    model.reset();
  }

  // The image read, this PC allowed to write, the page bound, the request
  // log emptied.
  void Connect() {
    ASSERT_TRUE(model->ReadMemoryImage());
    model->GetKontroler()->GrantWrites();
    Run(2000);
    frame->SetVirtualVexo(model);
    controller.ClearRequests();
  }

  // The link to `device` made anew after a lost one, as the application
  // makes it: a new model on a port to it (the rig's own controller, or
  // another one), its image read, this PC allowed to write, the page bound
  // to it and told of the connection.
  void ConnectAgain(Controller& device) {
    boost::shared_ptr<protocol2_test::EmulatedPort> port = port_;
    if (&device != &controller) {
      port = boost::make_shared<protocol2_test::EmulatedPort>(device);
      other_ports_.push_back(port);
    }
    model = MakeModel(port);
    ASSERT_TRUE(model->ReadMemoryImage());
    model->GetKontroler()->GrantWrites();
    frame->SetVirtualVexo(model);
    gui().OnConnected();
  }
  // The adapter pulled out: the port closes under the model.
  void PullCable() { port_->Close(); }

  void Step() {
    port_->ProcessChannels();
    for (const auto& port : other_ports_) port->ProcessChannels();
    timers.Advance(1);
    ++elapsed;
    if (onStep) onStep();
  }
  // Runs the program for `ms` milliseconds, or until `stop` holds.
  void Run(
      long ms, const std::function<bool()>& stop = [] { return false; }) {
    for (long i = 0; i < ms && !stop(); ++i) {
      Step();
      if (elapsed % kTickMs == 0) {
        if (model->IsConnected()) model->Process();
        frame->Process();
        if (onTick) onTick();
        if (TKontrolerVexo_v2* logic = model->GetKontroler()) logic->ClearCycleComplete();
      }
      if (elapsed % kLiveFrameEveryMs == 0 && model->IsConnected()) model->RequestLiveFrame();
    }
  }
  // Runs until the program has ended (or `limit_ms` passed).
  void RunToEnd(long limit_ms = 400000) {
    Run(limit_ms, [this] { return !gui().IsRunning(); });
  }

  TGuiAutoKalibracja& gui() { return *GuiAutoKalibracja(); }
  TAVirtualVexoScalarParam& Scalar(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(model->GetScalarParam(number, param)) << number;
    return *param;
  }
  // The payloads of the requests with `command`, as hexadecimal text.
  std::vector<std::string> Received(std::uint8_t command) const {
    std::vector<std::string> payloads;
    for (const auto& request : controller.GetRequests()) {
      if (request.command == command) payloads.push_back(testing_support::Hex(request.payload));
    }
    return payloads;
  }
  // The commands received, in order, of those that a calibration sends.
  std::vector<int> CalibrationCommands() const {
    static constexpr std::uint8_t kWatched[] = {0x02, 0x05, 0x19, 0x25, 0x3E, 0x3F, 0x5E, 0x71};
    std::vector<int> commands;
    for (const auto& request : controller.GetRequests()) {
      for (std::uint8_t watched : kWatched) {
        if (request.command == watched) commands.push_back(request.command);
      }
    }
    return commands;
  }
  void ClickStart() { frame->ButtonStart->click(); }
  void ClickStop() { frame->ButtonStop->click(); }

  testing_support::ScopedManualClock clock{100000};
  testing_support::ManualTimerScheduler timers{clock};
  testing_support::FixedWallClock wall{{2026, 12, 16, 9, 30, 0, 0}};
  FixedPc pc;
  params_test::ScriptedDialogs dialogs;
  params_test::LanguageKeys keys;
  Controller controller;
  MultiplierLine line;
  boost::shared_ptr<Model> model;
  std::unique_ptr<TFrameAutoKalibracja> frame;
  long elapsed = 0;
  std::function<void()> onTick;
  // Runs after every millisecond.
  std::function<void()> onStep;

 private:
  boost::shared_ptr<Model> MakeModel(const boost::shared_ptr<protocol2_test::EmulatedPort>& port) {
    port->SetBaudRate(9600);
    auto made = boost::make_shared<Model>(port, "");
    made->Initialize(nullptr);
    port->Open();
    made->Connect();
    made->SetWaitStep([this] { Step(); });
    return made;
  }

  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(controller);
  std::vector<boost::shared_ptr<protocol2_test::EmulatedPort>> other_ports_;
};

// The emulated engine of the calibration runs: 4 cylinders idling at 800 rpm
// with a petrol time of 3.0 ms that needs a gas multiplier of 1.20; 1.05 bar
// of gas at 25 °C, 0.35 bar in the manifold.
inline constexpr double kEngineMultiplier = 1.20;
inline constexpr double kEngineTimeMs = 3.0;
// The controller type of an NDR4 model (byte 31 of its identification).
inline constexpr std::uint8_t kModelNdr4 = 3;

// Counts the calls of the event it is attached to.
struct EventCount {
  void Count() { ++count; }
  int count = 0;
};

}  // namespace autocal_test
