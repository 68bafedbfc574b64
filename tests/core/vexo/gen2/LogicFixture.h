#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <memory>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/TimerScheduler.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/link/VirtualVexoTransmissionQueue.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/protocol2/VXInstrukcjaIOS.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/Protocol2Frame.h"
#include "emulator/Vexo2Layout.h"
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

// The generation-2 model with the capability object of a chosen generation.
class TestVexo_v2 final : public TVexo_v2 {
 public:
  using TVexo_v2::TVexo_v2;
  // Handed to the model's set-up instead of the generation-2 class.
  std::unique_ptr<TKontrolerMarkiVexo_v2> brand;

 protected:
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override {
    return brand ? brand.release() : TVexo_v2::CreateKontrolerMarki();
  }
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
// identifier, the program's dialog box over a scripted sink, and a
// generation-2 model with its logic: offline (no port, so it starts as the
// default controller type 3) unless the test connects one.
class KontrolerVexo2Test : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kThisPc = 0x11223344;
  static constexpr std::uint32_t kOtherPc = 0xA1B2C3D4;
  static constexpr std::size_t kBootloaderModelInBlock = 9;

  KontrolerVexo2Test() { DialogBox.reset(new TDialogBox(sink_)); }
  ~KontrolerVexo2Test() override { DialogBox.reset(); }

  // A model set up as the version initializer does; `beforeSetUp` may put
  // parameters of its own into the model's table first.
  static std::unique_ptr<TVexo_v2> MakeModel(boost::shared_ptr<TAVirtualVexoCommPort> port = {},
                                             std::unique_ptr<TKontrolerMarkiVexo_v2> brand = {},
                                             const std::function<void(TVexo_v2&)>& beforeSetUp = {}) {
    auto model = std::make_unique<TestVexo_v2>(port, "");
    model->brand = std::move(brand);
    if (beforeSetUp) beforeSetUp(*model);
    model->Initialize(nullptr);
    return model;
  }
  // A model over a port that is open and connected, holding the memory
  // image of a VEXO-725 plus (the emulated controller's image with its
  // controller model changed), as the version recognition leaves it.
  // `adjustImage` may change the image first.
  void Connect(const std::function<void(emulator::Bytes&)>& adjustImage = {}) {
    port_ = boost::make_shared<testing_support::FakeCommPort>();
    answered_ = 0;
    model_ = MakeModel(port_);
    emulator::Bytes image = emulator::vexo2::DefaultImage(2, 2, 0);
    image[emulator::vexo2::kFirmwareModelOffset] = 3;
    image[emulator::vexo2::kBootloaderBlockOffset + kBootloaderModelInBlock] = 3;
    if (adjustImage) adjustImage(image);
    EXPECT_TRUE(model_->DecodeMemoryImage(image));
    model_->Process();
    port_->Open();
    model_->Connect();
  }
  // Completes the local edits waiting on an offline model's queue.
  void Settle() {
    for (int i = 0; i < 1000 && !MainQueue().IsEmpty(); ++i) MainQueue().Process();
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
      if (!MainQueue().IsBusy()) return;
    }
    ADD_FAILURE() << "the main queue did not settle";
  }
  // A settings value set by the installer, then every exchange that follows.
  void WriteSetting(int number, double value) {
    Scalar(number).SetFirstValue(value);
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
  TKontrolerVexo_v2& logic() { return *model_->GetKontroler(); }
  TVirtualVexoTransmissionQueue_v2& MainQueue() { return *model_->GetMainQueue(); }
  TVXTransmissionCombinedPacket_v2& Request(vexo::gen2::Packet packet) { return *model_->GetPacket(packet); }
  TVirtualVexoScalarParam& Counter(int number) { return *model_->GetWorkTimeCounter(number); }
  // Parameters by number, whatever their state.
  TVirtualVexoInternalParam* Param(int number) { return model_->GetParamObject(number).get(); }
  TAVirtualVexoScalarParam& Scalar(int number) { return dynamic_cast<TAVirtualVexoScalarParam&>(*Param(number)); }
  TVirtualVexoHardParameter& Hard(int number) { return dynamic_cast<TVirtualVexoHardParameter&>(*Param(number)); }
  double Value(int number, unsigned index = 0) {
    Param(number)->DecodeRaw();
    return Scalar(number).GetValue(index);
  }
  // Whether a lookup by number finds the parameter (it is enabled).
  bool Available(int number) { return model_->ParamExists(number); }
  // A byte from the controller into a parameter's raw image, decoded at once.
  void Receive(int number, std::uint8_t byte, unsigned position = 0) {
    Hard(number).PutReceivedByte(position, byte);
    Hard(number).DecodeRaw();
  }
  // The eleven bytes of a time record: the year (low byte first), month,
  // day, hour, minute, second and the PC identifier (lowest byte first).
  static std::vector<std::uint8_t> RecordBytes(int year, int month, int day, int hour, int minute, int second,
                                               std::uint32_t pcId) {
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
    return std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes));
  }
  // A time record as the controller reports it in its information area.
  void ReceiveRecord(int number, int year, int month, int day, int hour, int minute, int second, std::uint32_t pcId) {
    const std::vector<std::uint8_t> bytes = RecordBytes(year, month, day, hour, minute, second, pcId);
    TVirtualVexoHardParameter& record = Hard(number);
    for (unsigned i = 0; i < bytes.size(); ++i) record.PutReceivedByte(i, bytes[i]);
    record.DecodeRaw();
  }
  // A time record in a memory image (the information area holds the five
  // counters, then the records 610 to 615 and 620 to 624).
  static void PutRecord(emulator::Bytes& image, int number, int year, int month, int day, int hour, int minute,
                        int second, std::uint32_t pcId) {
    const int index = number < 620 ? number - 610 : number - 620 + 6;
    const std::size_t offset = emulator::vexo2::kInformationAreaOffset + 5 * 4 + 11 * static_cast<std::size_t>(index);
    const std::vector<std::uint8_t> bytes = RecordBytes(year, month, day, hour, minute, second, pcId);
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  // A working-time counter as the controller reports it (half seconds).
  void ReceiveCounter(int number, double seconds) {
    const auto halfSeconds = static_cast<std::uint32_t>(seconds * 2);
    for (unsigned i = 0; i < 4; ++i)
      Counter(number).PutReceivedByte(i, static_cast<std::uint8_t>(halfSeconds >> (8 * i)));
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
  std::unique_ptr<TVexo_v2> model_ = MakeModel();
};

}  // namespace kontroler2_test
