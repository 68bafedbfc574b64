#pragma once

// A generation model over the real RS-232 port on a pseudo-terminal whose far
// end is the emulated controller, with the screens' refresh run on every
// application tick. Time is simulated: the clock moves only while nothing is
// on the line. Texts come from the English language file, numbers are
// written with the program's decimal comma, and message boxes are answered
// from a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/CodePage.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "core/link/CommPort_RS232.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo4Controller.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "emulator/Vexo9Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/FakeCommPort.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/QStringPrinter.h"
#include "ui/vcl/FormatSettings.h"

namespace params_test {

inline std::string EnglishFile() {
  return (testing_support::SourceDir() / "Lang" / "English.lng").string();
}
inline std::string PolishFile() {
  return (testing_support::SourceDir() / "Lang" / "Polish.lng").string();
}

// TranslateKey answered from one of the program's language files while it
// lives, English unless told otherwise. The files are decoded as the program
// decodes them (Polish.lng is Windows-1250).
class LanguageKeys final : public vexo::IKeyTranslator {
 public:
  explicit LanguageKeys(const std::string& file = EnglishFile()) : previous_(vexo::GetKeyTranslator()) {
    translator_.SetLanguageFileName(file);
    vexo::SetKeyTranslator(this);
  }
  ~LanguageKeys() override { vexo::SetKeyTranslator(previous_); }
  LanguageKeys(const LanguageKeys&) = delete;
  LanguageKeys& operator=(const LanguageKeys&) = delete;
  std::string Translate(const std::string& key) override { return translator_.Translate(key); }
  void SetLanguageFile(const std::string& file) { translator_.SetLanguageFileName(file); }

 private:
  vexo::LanguageFileDecoding decoding_;
  TQZVexoLangTranslator translator_;
  vexo::IKeyTranslator* previous_;
};
using EnglishKeys = LanguageKeys;

// The program's dialog box showing through a scripted sink while it lives.
class ScriptedDialogs {
 public:
  ScriptedDialogs() { DialogBox.reset(new TDialogBox(sink)); }
  ~ScriptedDialogs() { DialogBox.reset(); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
  testing_support::ScriptedMessageBoxSink sink;
};

// The emulated controller of the model's generation (firmware 2.x, 4.x,
// 7.5, 8.9 or 9.0), of the type that offers every setting of its
// generation: up to generation 7 the VEXO-725 premium (type 6), from
// generation 8 on the VEXO-725 NDR4 (type 3), which also has the 3-D
// adaptation that closing the gas valve while petrol is silent needs. The
// type is the controller model in the firmware and bootloader blocks.
template <class Controller>
emulator::Vexo2ControllerOptions ControllerOptions() {
  emulator::Vexo2ControllerOptions options;
  if constexpr (std::is_same_v<Controller, emulator::Vexo4Controller>) options.firmware_major = 4;
  if constexpr (std::is_same_v<Controller, emulator::Vexo7Controller>) options = testing_support::kGeneration7Firmware;
  if constexpr (std::is_same_v<Controller, emulator::Vexo8Controller>) options = testing_support::kGeneration8Firmware;
  if constexpr (std::is_same_v<Controller, emulator::Vexo9Controller>) {
    options.firmware_major = 9;
    options.firmware_minor = 0;
  }
  return options;
}
inline constexpr std::uint8_t kModelPremium = 6;  // type 6
inline constexpr std::uint8_t kModelNdr4 = 3;     // type 3
template <class Controller>
void PrepareController(Controller& controller) {
  const std::uint8_t model = std::is_base_of_v<emulator::Vexo8Controller, Controller> ? kModelNdr4 : kModelPremium;
  controller.SetImageByte(9, model);
  controller.SetImageByte(21, model);
}

template <class Model, class Controller>
class ScreenRig {
 public:
  static constexpr platform::Tick kTickMs = 20;

  explicit ScreenRig(Controller& controller)
      : emulator_(controller),
        sink_(new testing_support::RecordingErrorSink),
        port_(new TCommPort_RS232(sink_)),
        loop_(terminal_, controller) {
    vcl::UseDecimalComma();
  }

  ~ScreenRig() {
    model.reset();
    port_->Close();
    loop_.Stop();
    EXPECT_TRUE(sink_->Messages().empty());
  }

  // Connects and reads the controller's memory image.
  void Connect() {
    loop_.Start();
    port_->SetBaudRate(9600);
    port_->SelectDevice(terminal_.slave_path());
    ASSERT_TRUE(port_->Open());
    model.reset(new Model(port_, EnglishFile()));
    model->Connect();
    model->Initialize(nullptr);
    // While a request waits, the application's events run, the screens'
    // refresh among them.
    model->SetWaitStep([this] {
      Step();
      if (screens) screens();
    });
    ASSERT_TRUE(model->ReadMemoryImage());
    RunUntilIdle();
    // What the recognition does once the image is in: from generation 8 on
    // the logic completes the injection-time limit request by firmware (and
    // generation 9 reads its highest injector-type code).
    if constexpr (std::is_base_of_v<TVexo_v8, Model>) {
      model->GetKontroler8()->OnRecognised();
      RunUntilIdle();
    }
    emulator_.ClearRequests();
  }

  // Disconnects and connects again with a new model, as every recognition
  // makes one. The old model is handed back: the screens still bound to it
  // must let go of it before it goes.
  std::unique_ptr<Model> Reconnect() {
    std::unique_ptr<Model> old = std::move(model);
    old->SetWaitStep(nullptr);
    old->Disconnect();
    Connect();
    return old;
  }

  void Step() {
    auto* channel = dynamic_cast<TVirtualVexoCommPortSocket*>(model->GetChannel());
    const bool awaitingAnswer = port_->GetWaitingCount() > 0 && !controller_silent;
    const bool writePending = channel->IsWritePending() || (model->GetFastQueue()->IsBusy() && !awaitingAnswer);
    const bool mayWrite = platform::HasDeadlinePassed(clock_.NowMs(), port_->GetNextSendTime() + 1);
    if (awaitingAnswer || (writePending && mayWrite)) {
      std::this_thread::yield();
    } else {
      clock_.Advance(kTickMs);
    }
  }

  // The refresh tick: the model's pass, then the screens'.
  void Tick() {
    model->Process();
    if (screens) screens();
    QApplication::processEvents();
  }

  // Simulated time for the program's timers, with the refresh running; the
  // clock moves only while nothing is on the line, so it never races the
  // emulated controller's real-time answers. Unlike a wait for a write it
  // does not stop at the first thing the model sends.
  void RunFor(platform::Tick ms) {
    const platform::Tick start = clock_.NowMs();
    while (static_cast<platform::Tick>(clock_.NowMs() - start) < ms) {
      Tick();
      Step();
      timers_.RunDue();
    }
    RunUntilIdle();
  }

  void RunUntilIdle() {
    for (int guard = 0; guard < 200000; ++guard) {
      Tick();
      if (!model->GetMainQueue()->IsBusy() && !model->GetChannel()->IsBusy()) break;
      Step();
    }
    Tick();
  }

  // The model's live frame asked for and shown.
  void ReadLiveFrame() {
    model->GetLiveFramePacket()->Send();
    RunUntilIdle();
  }

  // The controller's memory changed behind the tool's back; the tool asks
  // for the whole image again on the application's ticks.
  void ReadImageAgain() {
    model->GetPacket(vexo::gen2::Packet::kMemoryImage)->Send();
    RunUntilIdle();
  }

  // The payloads of the requests with `command` the controller received, as
  // hexadecimal text, in order.
  std::vector<std::string> Received(std::uint8_t command) const {
    std::vector<std::string> payloads;
    for (const auto& request : emulator_.GetRequests()) {
      if (request.command == command) payloads.push_back(testing_support::Hex(request.payload));
    }
    return payloads;
  }

  TAVirtualVexoScalarParam& Scalar(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(model->GetScalarParam(number, param)) << number;
    return *param;
  }

  // The model as the screens share it; the rig keeps it alive.
  boost::shared_ptr<TAVirtualVexo> Shared() {
    return boost::shared_ptr<TAVirtualVexo>(model.get(), [](TAVirtualVexo*) {});
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  std::unique_ptr<Model> model;
  // The screens' refresh, run on every tick and while a request waits.
  std::function<void()> screens;
  // Set once the controller answers nothing any more (a fault swallows every
  // request): time then passes while an answer is awaited, as no answer can
  // come to race the clock, so the requests time out.
  bool controller_silent = false;

 private:
  Controller& emulator_;
  emulator::PseudoTerminal terminal_;
  boost::shared_ptr<testing_support::RecordingErrorSink> sink_;
  boost::shared_ptr<TCommPort_RS232> port_;
  emulator::EmulatorLoop loop_;
};

// Saves the widget's picture as <name>_<ppi>ppi.png in the test output folder.
inline void SavePicture(QWidget* widget, const std::string& name, int ppi) {
  widget->show();
  QApplication::processEvents();
  const std::filesystem::path file = testing_support::OutputDir() / (name + "_" + std::to_string(ppi) + "ppi.png");
  ASSERT_TRUE(widget->grab().save(QString::fromStdString(file.string())));
}

}  // namespace params_test
