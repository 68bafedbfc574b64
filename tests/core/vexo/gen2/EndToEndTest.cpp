// The generation-2 model over the real RS-232 port class, on a
// pseudo-terminal whose far end is the emulated generation-2 controller.
// Time is simulated: the clock moves only while no exchange is on the line,
// so the port's pauses pass while a deadline never cuts a transfer that the
// pseudo-terminal is still carrying.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <chrono>
#include <thread>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/CommPort_RS232.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/ModelTestSupport.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/Fault.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/SimulatedLine.h"
#include "support/WaitUntil.h"

namespace {

using testing_support::WaitUntil;

// A tick of the application's state machine.
constexpr platform::Tick kTickMs = 20;

class Vexo2EndToEndTest : public ::testing::Test {
 protected:
  Vexo2EndToEndTest()
      : sink_(new testing_support::RecordingErrorSink),
        port_(new TCommPort_RS232(sink_)),
        loop_(terminal_, emulator_) {}

  void SetUp() override {
    loop_.Start();
    port_->SetBaudRate(9600);
    port_->SelectDevice(terminal_.slave_path());
    ASSERT_TRUE(port_->Open());
    model_ = std::make_unique<TVexo_v2>(port_, "");
    model_->Connect();
    model_->Initialize(nullptr);
    model_->SetWaitStep([this] { Step(); });
  }

  void TearDown() override {
    model_.reset();
    port_->Close();
    loop_.Stop();
    EXPECT_TRUE(sink_->Messages().empty());
  }

  // Real time passes while the port is about to write a request, while a
  // channel waits for an expected answer (the bytes cross the
  // pseudo-terminal) and while an unanswered request is at its deadline (the
  // worker fails it). Otherwise (idle, a request held back by the port's
  // pause, or an answer that will not come) simulated time moves on by one
  // tick.
  void Step(bool answerExpected = true) {
    auto* channel = dynamic_cast<TVirtualVexoCommPortSocket*>(model_->GetChannel());
    if (testing_support::MaySimulatedTimePass(*port_, *channel, model_->GetFastQueue()->IsBusy(), answerExpected)) {
      clock_.Advance(kTickMs);
    } else {
      std::this_thread::yield();
    }
  }

  // Ticks of the application until the main queue is idle.
  void RunUntilIdle() {
    for (int guard = 0; guard < 100000; ++guard) {
      model_->Process();
      if (!model_->GetMainQueue()->IsBusy() && !model_->GetChannel()->IsBusy()) break;
      Step();
    }
    model_->Process();
  }

  TAVirtualVexoScalarParam& Scalar(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(model_->GetScalarParam(number, param)) << number;
    return *param;
  }

  testing_support::ScopedManualClock clock_{1000};
  // The controller logic's time counters run on the engine's timers.
  testing_support::ManualTimerScheduler timers_{clock_};
  emulator::PseudoTerminal terminal_;
  emulator::Vexo2Controller emulator_;
  boost::shared_ptr<testing_support::RecordingErrorSink> sink_;
  boost::shared_ptr<TCommPort_RS232> port_;
  emulator::EmulatorLoop loop_;
  std::unique_ptr<TVexo_v2> model_;
};

TEST_F(Vexo2EndToEndTest, ReadMemoryImageFillsTheParametersFromTheController) {
  ASSERT_TRUE(model_->ReadMemoryImage());
  // The emulator's default controller: firmware 2.0 built 14.03.2012,
  // 4 cylinders, gas from 1800 rpm, 0.60 bar minimum pressure, MATRIX
  // injectors, multiplier 1.00, its serial number and working times.
  EXPECT_DOUBLE_EQ(Scalar(41).GetFirstValue(), 2);
  EXPECT_DOUBLE_EQ(Scalar(35).GetFirstValue(), 2012);
  EXPECT_DOUBLE_EQ(Scalar(36).GetFirstValue(), 3);
  EXPECT_DOUBLE_EQ(Scalar(102).GetFirstValue(), 4);
  EXPECT_DOUBLE_EQ(Scalar(103).GetFirstValue(), 1800);
  EXPECT_DOUBLE_EQ(Scalar(104).GetFirstValue(), 6000);
  EXPECT_DOUBLE_EQ(Scalar(107).GetFirstValue(), 0.6);
  EXPECT_DOUBLE_EQ(Scalar(112).GetFirstValue(), 1);
  EXPECT_DOUBLE_EQ(Scalar(405).GetValue(255), 1.0);
  EXPECT_DOUBLE_EQ(Scalar(13).GetValue(0), 0x12);
  EXPECT_DOUBLE_EQ(Scalar(601).GetValue(3), 300);  // hours on gas
  EXPECT_DOUBLE_EQ(Scalar(21).GetFirstValue(), 0x5A);
  // What the emulator keeps is what the settings block would write back.
  const emulator::Bytes settings = emulator_.GetSettings();
  model_->GetPacket(vexo::gen2::Packet::kSettingsBlock)->BuildRequest();
  const auto& request = model_->GetPacket(vexo::gen2::Packet::kSettingsBlock)->GetRequest();
  EXPECT_EQ(vexo2_test::Hex(vexo2_test::Bytes(request.begin() + 2, request.end() - 1)), vexo2_test::Hex(settings));
}

TEST_F(Vexo2EndToEndTest, SettingIsWrittenAndCommittedOnTheAcknowledgement) {
  ASSERT_TRUE(model_->ReadMemoryImage());
  // No settings modification is recorded yet: the controller logic lets this
  // PC write without asking, and stamps its modification records.
  Scalar(107).SetFirstValue(0.8);
  RunUntilIdle();
  EXPECT_EQ(emulator_.GetImageByte(358), 80);
  EXPECT_EQ(emulator_.CountRequests(0x1E), 1u);
  EXPECT_DOUBLE_EQ(Scalar(107).GetFirstValue(), 0.8);
  // The latest modification record (620, image offsets 128-138) carries a
  // date now.
  EXPECT_EQ(emulator_.CountRequests(0x3B), 1u);
  EXPECT_NE(emulator_.GetImageByte(128) | emulator_.GetImageByte(129) << 8, 0);
  // Committed: the next image shows the same value.
  ASSERT_TRUE(model_->ReadMemoryImage());
  EXPECT_DOUBLE_EQ(Scalar(107).GetFirstValue(), 0.8);
}

// Connecting must never change what the controller holds: whatever the
// model writes after the first image read (time records) stays outside the
// settings, which are only ever written by the installer.
TEST_F(Vexo2EndToEndTest, ReadingTheImageLeavesTheControllerSettingsAsTheyWere) {
  const emulator::Bytes before = emulator_.GetSettings();
  ASSERT_TRUE(model_->ReadMemoryImage());
  RunUntilIdle();
  for (int tick = 0; tick < 50; ++tick) {
    model_->Process();
    Step();
  }
  RunUntilIdle();
  EXPECT_EQ(vexo2_test::Hex(emulator_.GetSettings()), vexo2_test::Hex(before));
}

TEST_F(Vexo2EndToEndTest, BadChecksumGivesFourTriesThenTheOldValueAgain) {
  ASSERT_TRUE(model_->ReadMemoryImage());
  emulator_.SetFault(emulator::Fault::WrongChecksum().ForCommand(0x1E));
  Scalar(107).SetFirstValue(0.8);
  RunUntilIdle();
  EXPECT_EQ(emulator_.CountRequests(0x1E), 4u);
  EXPECT_DOUBLE_EQ(Scalar(107).GetFirstValue(), 0.6);
}

TEST_F(Vexo2EndToEndTest, RestoreFactorySettingsReadsTheRestoredImage) {
  ASSERT_TRUE(model_->ReadMemoryImage());
  model_->GetMainQueue()->AllowWrites();
  emulator_.SetImageByte(358, 99);  // changed since the factory
  ASSERT_TRUE(model_->ReadMemoryImage());
  EXPECT_DOUBLE_EQ(Scalar(107).GetFirstValue(), 0.99);
  ASSERT_TRUE(model_->RestoreFactorySettings());
  model_->Process();
  EXPECT_DOUBLE_EQ(Scalar(107).GetFirstValue(), 0.6);
}

TEST_F(Vexo2EndToEndTest, LiveFramesReachTheLiveParameters) {
  ASSERT_TRUE(model_->ReadMemoryImage());
  RunUntilIdle();  // the writes that follow the image are over
  ASSERT_TRUE(model_->RequestLiveFrame());
  for (int guard = 0; guard < 100000 && model_->GetFastQueue()->IsBusy(); ++guard) {
    model_->Process();
    Step();
  }
  model_->Process();
  EXPECT_DOUBLE_EQ(Scalar(1030).GetFirstValue(), 850);
  EXPECT_DOUBLE_EQ(Scalar(20).GetFirstValue(), 0x5A);
  EXPECT_DOUBLE_EQ(Scalar(1300).GetFirstValue(), 1);
}

TEST_F(Vexo2EndToEndTest, SilentControllerFailsTheImageReadAfterItsAttempts) {
  emulator_.SetFault(emulator::Fault::Silence());
  // Nothing will arrive: once a request is on the line, the port's
  // deadlines have to pass.
  model_->SetWaitStep([this] { Step(false); });
  EXPECT_FALSE(model_->ReadMemoryImage());
  EXPECT_TRUE(WaitUntil([&] { return emulator_.CountRequests(0x0C) == 4u; }));
}

// Counts the link losses the controller logic reports.
struct LostLinks {
  void Lost() {
    ++count;
    at = platform::GetTickCount();
  }
  int count = 0;
  // When the loss was reported (closing the port afterwards takes time too).
  platform::Tick at = 0;
};

TEST_F(Vexo2EndToEndTest, SilentControllerIsALostLinkAfterThreeSeconds) {
  ASSERT_TRUE(model_->ReadMemoryImage());
  RunUntilIdle();
  LostLinks lost;
  model_->GetKontroler()->EventConnectionLost.AddEvent(&lost, &LostLinks::Lost);
  // The application's run state: a tick every 20 ms, a live frame asked for
  // every 100 ms.
  platform::Tick lastRequest = clock_.NowMs();
  auto runFor = [&](platform::Tick ms, bool answerExpected) {
    const platform::Tick start = clock_.NowMs();
    for (int guard = 0; guard < 200000 && lost.count == 0 && clock_.NowMs() - start < ms; ++guard) {
      if (clock_.NowMs() - lastRequest >= 100) {
        model_->RequestLiveFrame();
        lastRequest = clock_.NowMs();
      }
      model_->Process();
      Step(answerExpected);
    }
  };
  // Four seconds of live frames: the connection's work-time pass is over.
  runFor(4000, true);
  ASSERT_EQ(lost.count, 0);
  EXPECT_GT(emulator_.CountRequests(0x01), 20u);
  EXPECT_EQ(emulator_.CountRequests(0x3B), 1u);

  emulator_.SetFault(emulator::Fault::Silence());
  const platform::Tick silentFrom = clock_.NowMs();
  runFor(10000, false);
  ASSERT_EQ(lost.count, 1);
  const platform::Tick detectedAfter = lost.at - silentFrom;
  EXPECT_GE(detectedAfter, 2900u);
  EXPECT_LE(detectedAfter, 3200u);
  EXPECT_FALSE(model_->IsConnected());
  model_->GetKontroler()->EventConnectionLost.RemoveEvent(&lost, &LostLinks::Lost);
}

}  // namespace
