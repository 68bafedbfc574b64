#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <memory>

#include "KontrolerVexo2TestKinds.h"
#include "KontrolerVexo2TestModel.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/TimerScheduler.h"
#include "core/link/VirtualVexoScalarParam.h"
#include "emulator/Protocol2Frame.h"
#include "platform/system/PcIdentifier.h"
#include "support/FakeCommPort.h"
#include "support/FixedWallClock.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"

namespace kontroler2_test {

// This PC's identifier, as the test sets it.
class FixedPcIdentifier final : public platform::IPcIdentifier {
 public:
  explicit FixedPcIdentifier(std::uint32_t id) : id_(id) { platform::SetPcIdentifier(this); }
  ~FixedPcIdentifier() override { platform::SetPcIdentifier(nullptr); }
  FixedPcIdentifier(const FixedPcIdentifier&) = delete;
  FixedPcIdentifier& operator=(const FixedPcIdentifier&) = delete;
  std::uint32_t Get() const override { return id_; }
  void Set(std::uint32_t id) { id_ = id; }

 private:
  std::uint32_t id_;
};

// Counts the firings of an event.
class EventCounter {
 public:
  explicit EventCounter(TVirtualVexoEvent& event) : event_(event) { event_.AddEvent(this, &EventCounter::Count); }
  ~EventCounter() { event_.RemoveEvent(this, &EventCounter::Count); }
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;
  int count = 0;

 private:
  void Count() { ++count; }
  TVirtualVexoEvent& event_;
};

// Simulated time (tick clock, timers, the PC's calendar), this PC's
// identifier, the program's dialog box over a scripted sink, and a test model
// with its logic: offline (no port) unless the test connects one.
class KontrolerVexo2Test : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kThisPc = 0x11223344;
  static constexpr std::uint32_t kOtherPc = 0xA1B2C3D4;

  KontrolerVexo2Test() { DialogBox.reset(new TDialogBox(sink_)); }
  ~KontrolerVexo2Test() override { DialogBox.reset(); }

  // A model over a port that is open and connected.
  void Connect() {
    port_ = boost::make_shared<testing_support::FakeCommPort>();
    answered_ = 0;
    model_ = std::make_unique<TestModel>(port_);
    model_->SetUp();
    port_->Open();
    model_->Connect();
  }
  // Ticks of the model with time moving `ms` before each.
  void Tick(int count = 1, platform::Tick ms = 20) {
    for (int i = 0; i < count; ++i) {
      timers_.Advance(ms);
      model_->Process();
    }
  }
  // The controller answers every request sent to it (with zero data bytes
  // of the length each command expects) until the main queue is idle; the
  // model ticks in between.
  void AnswerAll() {
    for (int round = 0; round < 50; ++round) {
      port_->ProcessChannels();
      const std::vector<testing_support::Bytes> writes = port_->Writes();
      for (; answered_ < writes.size(); ++answered_) {
        const testing_support::Bytes& request = writes[answered_];
        port_->Feed(emulator::protocol2::BuildAnswer(request.at(0), request.at(1),
                                                     testing_support::Bytes(DataLengthOf(request.at(1)))));
      }
      port_->ProcessChannels();
      Tick();
      if (!model_->MainQueue().IsBusy()) return;
    }
    ADD_FAILURE() << "the main queue did not settle";
  }
  // A settings value set by the installer, then every exchange that follows.
  void WriteSetting(int number, double value) {
    model_->Scalar(number).SetFirstValue(value);
    AnswerAll();
  }
  static std::size_t DataLengthOf(std::uint8_t command) {
    switch (command) {
      case 0x01:
        return 68;
      case 0x05:
      case 0x0C:
      case 0x26:
        return 1021;
      case 0x08:
        return 15;
      case 0x3B:
        return 255;
      default:
        return 0;
    }
  }
  TKontrolerVexo_v2& logic() { return model_->Logic(); }
  // A time record as the controller reports it in its information area.
  void ReceiveRecord(int number, int year, int month, int day, int hour, int minute, int second, std::uint32_t pcId) {
    const int bytes[] = {year & 0xFF,
                         (year >> 8) & 0xFF,
                         month,
                         day,
                         hour,
                         minute,
                         second,
                         static_cast<int>(pcId & 0xFF),
                         static_cast<int>((pcId >> 8) & 0xFF),
                         static_cast<int>((pcId >> 16) & 0xFF),
                         static_cast<int>(pcId >> 24)};
    auto& record = dynamic_cast<TVirtualVexoHardParameter&>(*model_->Param(number));
    for (unsigned i = 0; i < 11; ++i) record.PutReceivedByte(i, static_cast<std::uint8_t>(bytes[i]));
    record.DecodeRaw();
  }
  int ErrorBoxes() const { return static_cast<int>(sink_.boxes().size()); }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock wall_{{2012, 5, 15, 14, 30, 45, 0}};
  FixedPcIdentifier pc_{kThisPc};
  testing_support::ScopedKeyTranslator keys_{{"710", "Firmware"}, {"1401", "Error"}};
  testing_support::ScriptedMessageBoxSink sink_;
  boost::shared_ptr<testing_support::FakeCommPort> port_;
  std::size_t answered_ = 0;
  std::unique_ptr<TestModel> model_ = [] {
    auto model = std::make_unique<TestModel>();
    model->SetUp();
    return model;
  }();
};

}  // namespace kontroler2_test
