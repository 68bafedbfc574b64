#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/vexo/EmulatedPort.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "emulator/Vexo4Controller.h"
#include "support/FixedWallClock.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace gen4_test {

// A request the controller relayed to its OBD adapter, as the emulated
// controller received it.
struct Relayed {
  std::uint8_t command = 0;
  std::uint8_t flag = 0;
  std::uint8_t sub = 0;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> frame;
};

// A connected generation-4 model on the framework's port over the emulated
// controller with its OBD adapter plugged in, run as the program runs it:
// the port's worker pass every millisecond of the manual clock and the
// model's tick every 20 ms. The controller is the VEXO-725 premium (model 6,
// the type with the adapter), calibrated.
class ObdRig : public ::testing::Test {
 protected:
  static constexpr int kTickMs = 20;
  static constexpr std::uint8_t kRelay = 0x52;

  ObdRig() {
    controller_.SetImageByte(9, 6);
    controller_.SetImageByte(21, 6);
    controller_.SetImageByte(352, 0x10);
    controller_.SetAdapterPresent(true);
    port_->SetBaudRate(9600);
    model_ = std::make_unique<TVexo_v4>(port_, "");
    model_->Initialize(nullptr);
    port_->Open();
    model_->Connect();
    // A blocking wait of the logic lets the port work and the time pass.
    model_->SetWaitStep([this] {
      port_->ProcessChannels();
      timers_.Advance(1);
    });
    EXPECT_TRUE(model_->ReadMemoryImage());
    Run(500);
    controller_.ClearRequests();
  }
  ~ObdRig() override { model_.reset(); }

  TKontrolerVexo_v4& logic() { return *model_->GetKontroler4(); }

  // Runs the program for up to `ms` milliseconds, or until `stop` holds
  // (checked every millisecond); a live frame is asked for every 100 ms, as
  // the program does.
  void Run(
      int ms, const std::function<bool()>& stop = [] { return false; }) {
    for (int i = 0; i < ms && !stop(); ++i) {
      port_->ProcessChannels();
      timers_.Advance(1);
      ++elapsed_;
      if (elapsed_ % kTickMs == 0) model_->Process();
      if (live_frames_ && elapsed_ % 100 == 0) model_->RequestLiveFrame();
    }
  }
  // Runs until `stop` holds; fails the test when it never does.
  void RunUntil(const std::function<bool()>& stop, int limitMs = 120000) {
    Run(limitMs, stop);
    ASSERT_TRUE(stop()) << "not within " << limitMs << " ms";
  }

  // The adapter requests the controller received, in order.
  std::vector<Relayed> AdapterRequests() const {
    std::vector<Relayed> relayed;
    for (const auto& request : controller_.GetRequests()) {
      if (request.command != kRelay || request.payload.size() < 8) continue;
      const auto& p = request.payload;
      relayed.push_back({p[2], p[6], p[7], std::vector<std::uint8_t>(p.begin() + 8, p.end()), request.Frame()});
    }
    return relayed;
  }
  // The adapter sub-commands in order, the opening and closing requests
  // (64) with their header flag: "64/1 125 125 3 7 64/0".
  std::string Sequence() const {
    std::string text;
    for (const Relayed& request : AdapterRequests()) {
      if (!text.empty()) text += ' ';
      text += std::to_string(request.sub);
      if (request.sub == 64) text.append("/").append(std::to_string(request.flag));
    }
    return text;
  }

  testing_support::ScopedManualClock clock_{100000};
  testing_support::ManualTimerScheduler timers_{clock_};
  // The update request carries the PC's date of the model's creation.
  testing_support::FixedWallClock calendar_{platform::LocalDateTime{2026, 12, 16, 9, 30, 0, 0}};
  emulator::Vexo4Controller controller_{[] {
    emulator::Vexo2ControllerOptions options;
    options.firmware_major = 4;
    return options;
  }()};
  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(controller_);
  std::unique_ptr<TVexo_v4> model_;
  long elapsed_ = 0;
  bool live_frames_ = true;
};

// Counts the firings of an event.
struct Fired {
  explicit Fired(TVirtualVexoEvent& event) { event.AddEvent(this, &Fired::Count); }
  void Count() { ++count; }
  int count = 0;
};

}  // namespace gen4_test
