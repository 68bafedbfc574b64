#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/EmulatedPort.h"
#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "emulator/Vexo2Layout.h"
#include "emulator/Vexo7Controller.h"
#include "support/FixedWallClock.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"

namespace gen7_test {

// Controller model codes of the emulated controller's identification.
inline constexpr std::uint8_t kModelNdr4 = 3;     // type 3: the 3-D adaptation
inline constexpr std::uint8_t kModelPremium = 6;  // type 6: the OBD adapter
inline constexpr std::uint8_t kModel614 = 2;      // type 1

// A model of generation 7 or later connected to the emulated controller of
// its generation through the framework's port on an in-process line, run as
// the program runs it: the port's worker pass every millisecond, the model's
// tick every 20 ms and a live-frame request every 100 ms. Everything runs on
// the manual clock; the model's blocking waits move it one millisecond per
// pass.
template <class Model, class Controller, std::uint8_t kGeneration>
class EmulatorLogicTest : public ::testing::Test {
 protected:
  static constexpr int kTickMs = 20;
  static constexpr int kLiveFrameEveryMs = 100;
  static constexpr std::size_t kBootloaderModelInBlock = 9;

  explicit EmulatorLogicTest(std::uint8_t modelCode = kModelNdr4, std::uint8_t minor = 5)
      : controller_(Options(minor)) {
    DialogBox.reset(new TDialogBox(sink_));
    controller_.SetImageByte(emulator::vexo2::kFirmwareModelOffset, modelCode);
    controller_.SetImageByte(emulator::vexo2::kBootloaderBlockOffset + kBootloaderModelInBlock, modelCode);
    port_->SetBaudRate(9600);
    model_ = std::make_unique<Model>(port_, "");
    model_->Initialize(nullptr);
    port_->Open();
    model_->Connect();
    model_->SetWaitStep([this] { Step(); });
  }
  ~EmulatorLogicTest() override {
    model_.reset();
    DialogBox.reset();
  }

  static emulator::Vexo2ControllerOptions Options(std::uint8_t minor) {
    emulator::Vexo2ControllerOptions options;
    options.generation = kGeneration;
    options.firmware_major = kGeneration;
    options.firmware_minor = minor;
    return options;
  }

  // The image read as the recognition reads it, this PC allowed to write,
  // the reads that follow it answered, and the request log emptied.
  void ReadImage() {
    ASSERT_TRUE(model_->ReadMemoryImage());
    logic().GrantWrites();
    Settle();
    controller_.ClearRequests();
  }

  void Step() {
    port_->ProcessChannels();
    timers_.Advance(1);
    ++elapsed_;
  }
  // Runs the program for `ms` milliseconds, or until `stop` holds.
  void Run(
      int ms, const std::function<bool()>& stop = [] { return false; }) {
    for (int i = 0; i < ms && !stop(); ++i) {
      Step();
      if (elapsed_ % kTickMs == 0 && model_->IsConnected()) model_->Process();
      if (elapsed_ % kLiveFrameEveryMs == 0) model_->RequestLiveFrame();
    }
  }
  // Runs until the main queue has been idle for a while.
  void Settle(int ms = 5000) {
    int idle = 0;
    for (int i = 0; i < ms && idle < 100; ++i) {
      Run(1);
      idle = model_->GetMainQueue()->IsBusy() ? 0 : idle + 1;
    }
  }

  // The requests the controller received since the log was emptied, as hex
  // text (command, then at most `longest` payload bytes), of the commands
  // in `watched_`.
  std::vector<std::string> Requests(std::size_t longest = 2) const {
    std::vector<std::string> texts;
    for (const auto& request : controller_.GetRequests()) {
      if (std::find(watched_.begin(), watched_.end(), request.command) == watched_.end()) continue;
      emulator::Bytes bytes = {request.command};
      for (std::size_t i = 0; i < request.payload.size() && i < longest; ++i) bytes.push_back(request.payload[i]);
      texts.push_back(testing_support::Hex(bytes));
    }
    return texts;
  }

  // Runs `ms` and returns, for each watched request the controller
  // received, when (ms since the start) and what.
  std::vector<std::pair<long, std::string>> Timeline(int ms) {
    std::vector<std::pair<long, std::string>> seen;
    const long start = elapsed_;
    std::size_t known = Requests().size();
    for (int i = 0; i < ms; ++i) {
      Run(1);
      const std::vector<std::string> now = Requests();
      for (; known < now.size(); ++known) seen.emplace_back(elapsed_ - start, now[known]);
    }
    return seen;
  }
  static std::vector<std::string> Texts(const std::vector<std::pair<long, std::string>>& timeline) {
    std::vector<std::string> texts;
    for (const auto& entry : timeline) texts.push_back(entry.second);
    return texts;
  }

  TKontrolerVexo_v7& logic() { return *model_->GetKontroler7(); }
  TAVirtualVexoScalarParam& Scalar(int number) {
    return dynamic_cast<TAVirtualVexoScalarParam&>(*model_->GetParamObject(number));
  }
  TVirtualVexoHardParameter& Hard(int number) {
    return dynamic_cast<TVirtualVexoHardParameter&>(*model_->GetParamObject(number));
  }
  double Value(int number, unsigned index = 0) {
    model_->GetParamObject(number)->DecodeRaw();
    return Scalar(number).GetValue(index);
  }

  testing_support::ScopedManualClock clock_{100000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock wall_{{2026, 12, 16, 9, 30, 0, 0}};
  kontroler2_test::FixedPcIdentifier pc_{0x11223344};
  testing_support::ScriptedMessageBoxSink sink_;
  testing_support::ScopedKeyTranslator keys_{{"90_V2", "The file ends early."}};
  // The commands the generation-7 logic sends or watches: the image, the
  // factory restore, the erase requests, the settings block, the adaptation
  // switch and the requests of generation 7 it sends.
  std::vector<std::uint8_t> watched_ = {0x0C, 0x26, 0x2A, 0x1A, 0x4D, 0x5A, 0x5B, 0x5C, 0x5D, 0x69, 0x6B};
  Controller controller_;
  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(controller_);
  std::unique_ptr<Model> model_;
  long elapsed_ = 0;
};

using Gen7EmulatorTest = EmulatorLogicTest<TVexo_v7, emulator::Vexo7Controller, 7>;

}  // namespace gen7_test
