#pragma once

// A controller model on the framework's port, talking on an in-process line
// to the emulated controller, with the oscilloscope frame and an
// auto-adaptation window bound to it; everything on the manual clock, run as
// the program runs it: the port's worker pass every millisecond, the
// model's, the oscilloscope's and the window's tick every 20 ms (the
// controller's completed data cycle cleared after the screens), a live frame
// asked for every 100 ms.
#include <gtest/gtest.h>

#include <QApplication>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/BitParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/params/VirtualVexoInternalParam.h"
#include "core/vexo/EmulatedPort.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo4Controller.h"
#include "emulator/Vexo5Controller.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "platform/system/PcIdentifier.h"
#include "support/EmulatedFirmware.h"
#include "support/FixedWallClock.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestPaths.h"
#include "support/qt/OscilloscopeFrame.h"
#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/params/DesignScale.h"
#include "ui/params/ScreenRig.h"

namespace adaptation_test {

// Where the emulated controller keeps "calibrated" (settings byte 13, bit
// 0x10 = parameter 174).
inline constexpr std::size_t kCalibratedByte = 339 + 13;
inline constexpr std::uint8_t kCalibratedBit = 0x10;

// The PC the tool runs on, known to the controller's write lock.
class FixedPc final : public platform::IPcIdentifier {
 public:
  FixedPc() { platform::SetPcIdentifier(this); }
  ~FixedPc() override { platform::SetPcIdentifier(nullptr); }
  std::uint32_t Get() const override { return 0x11223344; }
};

// The emulated controller: generation 4 at firmware 4.x, generation 5 at
// firmware 5.4 (which takes no switch-on threshold of the PC), generation 7
// at firmware 7.5, generation 8 at firmware 8.9.
template <class Controller>
emulator::Vexo2ControllerOptions Options() {
  emulator::Vexo2ControllerOptions options;
  if constexpr (std::is_same_v<Controller, emulator::Vexo4Controller>) {
    options.firmware_major = 4;
  } else if constexpr (std::is_same_v<Controller, emulator::Vexo5Controller>) {
    options.firmware_major = 5;
    options.firmware_minor = 4;
  } else if constexpr (std::is_same_v<Controller, emulator::Vexo7Controller>) {
    options = testing_support::kGeneration7Firmware;
  } else {
    options = testing_support::kGeneration8Firmware;
  }
  return options;
}
// The controller models: 6 (premium) has the OBD adapter, 3 (NDR4 from
// generation 7 on) the NDR4 adaptation.
inline constexpr std::uint8_t kTypeObd = 6;
inline constexpr std::uint8_t kTypeNdr4 = 3;

// A port-less generation-7 model, as the oscilloscope makes for playback.
inline boost::shared_ptr<TVexo_v2> PlaybackModel() {
  boost::shared_ptr<TVexo_v7> model(new TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
  model->Initialize(nullptr);
  return model;
}

template <class Window, class Model, class Controller>
class AdaptationRig {
 public:
  static constexpr int kTickMs = 20;
  static constexpr int kLiveFrameEveryMs = 100;

  explicit AdaptationRig(std::uint8_t model_code = kTypeNdr4, const std::string& language = params_test::EnglishFile(),
                         int ppi = 96)
      : keys(language), controller(Options<Controller>()) {
    controller.SetImageByte(9, model_code);
    controller.SetImageByte(21, model_code);
    port_->SetBaudRate(9600);
    model = boost::make_shared<Model>(port_, "");
    model->Initialize(nullptr);
    port_->Open();
    model->Connect();
    model->SetWaitStep([this] { Step(); });
    scope = testing_support::NewOscilloscopeFrame([this] { return boost::shared_ptr<TAVirtualVexo>(model); },
                                                  [] { return PlaybackModel(); }, initializer_);
    window = std::make_unique<Window>(vexo::params::DesignScale(ppi));
    window->SetLanguageFileName(language);
    // A playback's end binds the live model again.
    window->SetCurrentModelSource([this] { return boost::shared_ptr<TAVirtualVexo>(model); });
  }
  ~AdaptationRig() {
    window.reset();
    scope.reset();
    model.reset();
  }

  // The image read, this PC allowed to write, the screens bound, the
  // application's connection told, the request log emptied. With
  // `offer_obd` the model also offers the OBD link and the OBD adaptation
  // (no controller type of the family has both the OBD adapter and the NDR4
  // adaptation; the window is made for one that has).
  void Connect(bool offer_obd = false) {
    ASSERT_TRUE(model->ReadMemoryImage());
    if constexpr (std::is_base_of_v<TVexo_v8, Model>) model->GetKontroler8()->OnRecognised();
    model->GetKontroler()->GrantWrites();
    Run(1000);
    if (offer_obd) {
      for (int number : {650, 651, 653, 654, 655, 660, 661, 665, 666, 680,  681,  682,
                         683, 684, 686, 687, 720, 800, 801, 803, 804, 1324, 1336, 1357}) {
        Offer(number);
      }
    }
    scope->SetVirtualVexo(model);
    window->SetVirtualVexo(model);
    gui().OnConnected(nullptr);
    gui().OnConnectedNotices();
    Run(400);
    controller.ClearRequests();
  }

  void Step() {
    port_->ProcessChannels();
    timers.Advance(1);
    ++elapsed;
  }
  // Runs the program for `ms` milliseconds.
  void Run(long ms) {
    for (long i = 0; i < ms; ++i) {
      Step();
      if (elapsed % kTickMs == 0) Tick();
      if (elapsed % kLiveFrameEveryMs == 0 && model->IsConnected()) model->RequestLiveFrame();
    }
  }
  void Tick() {
    if (model->IsConnected()) model->Process();
    window->Process();
    if (TKontrolerVexo_v2* logic = model->GetKontroler()) logic->ClearCycleComplete();
  }

  TGuiAutoAdaptacja& gui() { return *window->gui; }
  TGuiOscyloskop& oscilloscope() { return scope->GetGui(); }
  // Makes a parameter the model has registered available.
  void Offer(int number) {
    TAVirtualVexoParamHandler* handler = nullptr;
    char state = 0;
    std::string name;
    bool taken = false;
    ASSERT_TRUE(model->GetParamInfo(number, handler, state, name, taken)) << number;
    auto* param = dynamic_cast<TVirtualVexoInternalParam*>(handler);
    ASSERT_NE(param, nullptr) << number;
    model->GetBucket().EnableParam(param);
    // A switch the type lacks is held at 0; offered, it is free.
    if (auto* bit = dynamic_cast<TVXPar_template1BitParam*>(handler)) bit->SetForcedValue(false, 0);
  }
  TAVirtualVexoScalarParam& Scalar(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(model->GetScalarParam(number, param)) << number;
    return *param;
  }
  double Value(int number) { return Scalar(number).GetFirstValue(); }
  // The payloads of the requests with `command`, as hexadecimal text.
  std::vector<std::string> Received(std::uint8_t command) const {
    std::vector<std::string> payloads;
    for (const auto& request : controller.GetRequests()) {
      if (request.command == command) payloads.push_back(testing_support::Hex(request.payload));
    }
    return payloads;
  }
  // A recording of `count` samples with OBD active from sample `obd_from` on
  // (0: in all of them; `count`: in none).
  std::string Recording(const std::string& name, int count, int obd_from) {
    TStrukturaPlikuOscyloskopu_VexoOscV2_v14 live;
    live.Open("");
    for (int i = 0; i < count; ++i) {
      for (const vexo::oscilloscope::RecordedChannel& channel : vexo::oscilloscope::RecordedChannels()) {
        const double value = channel.parameter == 680 && i >= obd_from ? 1.0 : 0.0;
        if (channel.doubles) (live.*channel.doubles).push_back(value);
        if (channel.bytes) (live.*channel.bytes).push_back(static_cast<std::uint8_t>(value));
      }
      live.AppendRecord();
    }
    const std::string path = dir.File(name);
    EXPECT_TRUE(live.Save(path));
    return path;
  }
  const std::vector<testing_support::ScriptedMessageBoxSink::Box>& Boxes() const { return dialogs.sink.boxes(); }

  testing_support::ScopedManualClock clock{100000};
  testing_support::ManualTimerScheduler timers{clock};
  testing_support::FixedWallClock wall{{2026, 12, 16, 9, 30, 0, 0}};
  testing_support::TempDir dir;
  FixedPc pc;
  params_test::ScriptedDialogs dialogs;
  params_test::LanguageKeys keys;
  Controller controller;
  boost::shared_ptr<Model> model;
  std::unique_ptr<TFrameOscyloskop> scope;
  std::unique_ptr<Window> window;
  long elapsed = 0;

 private:
  TInicjalizatorWersji initializer_;
  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(controller);
};

}  // namespace adaptation_test
