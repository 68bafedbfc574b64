/*
 * Steps the port, the model and the instruction list by hand through simulated time, so a
 * calibration runs without real waiting. A test calls Connect, adds its instructions to `list`,
 * runs them with RunToEnd and then reads the two lines, the message boxes and the requests the
 * controller received. Step is the one place where time moves; Run calls it, and so do the model's
 * own waits, so the clock also advances inside a blocking call.
 */
#pragma once

// One or more calibration steps in a program of their own, run against the
// emulated generation-2 controller on an in-process line, as the
// autocalibration page runs them: the port's worker pass every millisecond,
// the model's tick every 20 ms, a live frame every 100 ms and a pass of the
// program every 150 ms, all on the manual clock. The page's two lines are
// recorded.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/autocalibration/CalibrationLabel.h"
#include "core/autocalibration/Instrukcja_v2.h"
#include "core/foundation/DialogBox.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/EmulatedPort.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Vexo2Controller.h"
#include "platform/system/PcIdentifier.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"

namespace steps_test {

class RecordedLine final : public vexo::ICalibrationLabel {
 public:
  void SetCaption(const std::string& text) override { caption = text; }
  std::string GetCaption() const override { return caption; }
  void SetColor(std::uint32_t value) override { color = value; }
  std::uint32_t GetColor() const override { return color; }
  std::string caption;
  std::uint32_t color = 0;
};

// Registers itself as the program's source of the PC's identifier for as long as it lives, so that
// what depends on the identifier is the same on every machine.
class FixedPc final : public platform::IPcIdentifier {
 public:
  FixedPc() { platform::SetPcIdentifier(this); }
  ~FixedPc() override { platform::SetPcIdentifier(nullptr); }
  std::uint32_t Get() const override { return 0x11223344; }
};

class StepRig : public ::testing::Test {
 protected:
  static constexpr int kTickMs = 20;
  static constexpr int kLiveFrameEveryMs = 100;
  static constexpr int kPassEveryMs = 150;

  // The wait step is what lets a blocking read get its answer: each turn of the wait serves the
  // port and moves the manual clock, which would otherwise stand still. Every test then starts
  // from an opened port and a model told to connect, but without an instruction list.
  StepRig() {
    DialogBox.reset(new TDialogBox(sink));
    port_->SetBaudRate(9600);
    model = boost::make_shared<TVexo_v2>(port_, "");
    model->Initialize(nullptr);
    port_->Open();
    model->Connect();
    model->SetWaitStep([this] { Step(); });
  }
  // The list works on the model, so it goes first. The global DialogBox refers to this fixture's
  // sink and has to be gone before the members are destroyed.
  ~StepRig() override {
    list.reset();
    model.reset();
    DialogBox.reset();
  }

  // The second of running comes before the list exists, so it gives the model its ticks and live
  // frames but no program pass. The requests are cleared last, so that Received tells only what
  // was sent after the connection was set up.
  void Connect() {
    ASSERT_TRUE(model->ReadMemoryImage());
    model->GetKontroler()->GrantWrites();
    Run(1000);
    list = std::make_unique<TListaInstrukcji_v2>();
    list->SetVirtualVexo(model, nullptr, &first, &second);
    list->AbortEvent.AddNotifyEvent(TNotifyEvent(this, &StepRig::Aborted));
    controller.ClearRequests();
  }
  void Aborted(void*) { ++aborts; }

  void Step() {
    port_->ProcessChannels();
    timers.Advance(1);
    ++elapsed;
  }
  // The periods are tested on `elapsed`, which carries on from one call to the next, and not on
  // `i`. At 300 ms all three fall together, in the order model tick, live frame, program pass.
  // `ms` counts turns of the loop: waits inside the model advance `elapsed` further without using
  // them up. `stop` is asked before each turn, so nothing runs when it already holds.
  void Run(
      long ms, const std::function<bool()>& stop = [] { return false; }) {
    for (long i = 0; i < ms && !stop(); ++i) {
      Step();
      if (elapsed % kTickMs == 0 && model->IsConnected()) model->Process();
      if (elapsed % kLiveFrameEveryMs == 0 && model->IsConnected()) model->RequestLiveFrame();
      if (list && elapsed % kPassEveryMs == 0) list->Process();
    }
  }
  // Runs the program to its end; false when `limit_ms` passed first.
  bool RunToEnd(long limit_ms = 60000) {
    // Needs the list that Connect makes. The default limit of 60000 turns leaves room for about
    // 400 program passes at one every 150 ms.
    Run(limit_ms, [this] { return list->IsFinished(); });
    return list->IsFinished();
  }
  TAVirtualVexoScalarParam& Scalar(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(model->GetScalarParam(number, param)) << number;
    return *param;
  }
  // The payloads as hex text, in the order the controller recorded them, for comparison with
  // literals.
  std::vector<std::string> Received(std::uint8_t command) const {
    std::vector<std::string> payloads;
    for (const auto& request : controller.GetRequests()) {
      if (request.command == command) payloads.push_back(testing_support::Hex(request.payload));
    }
    return payloads;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : sink.boxes()) texts.push_back(box.text);
    return texts;
  }

  // Declared ahead of the timers, which are built on this clock.
  testing_support::ScopedManualClock clock{100000};
  testing_support::ManualTimerScheduler timers{clock};
  FixedPc pc;
  testing_support::ScriptedMessageBoxSink sink;
  // The texts the boxes show, by key.
  testing_support::ScopedKeyTranslator keys{{"202_1", "Engine must run"},
                                            {"202_11", "Gas pressure %s"},
                                            {"202_13", "Gas temperature %s"},
                                            {"202_17", "High"},
                                            {"202_18", "Low"},
                                            {"202_19", "Finished"},
                                            {"202_UNFINISHED", "Not finished"},
                                            {"202_30", "Too fast"},
                                            {"202_40", "Manifold %s"},
                                            {"202_41", "Slow %s"},
                                            {"202_42", "Injectors%s"}};
  emulator::Vexo2Controller controller;
  boost::shared_ptr<TVexo_v2> model;
  RecordedLine first;
  RecordedLine second;
  std::unique_ptr<TListaInstrukcji_v2> list;
  int aborts = 0;
  long elapsed = 0;

 private:
  // Declared after `controller`, which its initializer uses; members are built in the order of
  // their declaration. The constructor body can then hand the finished port to the model.
  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(controller);
};

}  // namespace steps_test
