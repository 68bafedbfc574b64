// The firmware upload into the emulated bootloader, as the update window
// drives it: a start, then the logic's processing every 50 ms while the
// port's worker runs every millisecond, all on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/settings/SettingsRig.h"
#include "emulator/Fault.h"
#include "emulator/FirmwareBootloader.h"
#include "emulator/UpdatableController.h"

namespace settings_test {
namespace {

using emulator::FirmwareBootloader;
using emulator::FrameFault;

constexpr double kModelCode = 3;  // VEXO-725 plus
constexpr std::size_t kSegments = 5;
constexpr int kWindowTickMs = 50;

Bytes MakeImage(std::size_t segments) {
  Bytes image(segments * 272);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 31 + i / 272) & 0xFF);
  return image;
}

// A model without a controller whose logic was handed the port on which
// only the bootloader answered, as the recognition leaves it.
class FirmwareUploadTest : public ::testing::Test {
 protected:
  FirmwareUploadTest() {
    DialogBox.reset(new TDialogBox(sink_));
    emulator::Bytes record = bootloader_.GetRecord();
    record[9] = static_cast<std::uint8_t>(kModelCode);
    bootloader_.SetRecord(record);
    port_->SetBaudRate(9600);
    port_->Open();
    model_ = std::make_unique<TVexo_v2>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model_->Initialize(nullptr);
    model_->SetWaitStep([this] { Step(); });
    logic().SetDefaults();
    logic().SetBootloaderLink(true);
    logic().SetCommPort(port_);
    logic().SetUpdateMode();
    logic().GrantWrites();
  }
  ~FirmwareUploadTest() override { DialogBox.reset(); }

  TKontrolerVexo_v2& logic() { return *model_->GetKontroler(); }
  // One millisecond; with `stall_queue_` the port's worker makes no pass
  // while the main queue has an exchange under way, as a worker that hangs.
  void Step() {
    if (!stall_queue_ || !model_->GetMainQueue()->IsBusy()) port_->ProcessChannels();
    timers_.Advance(1);
  }
  // The update window's timer: the logic's processing every 50 ms, the
  // progress read after each, until `stop` holds or `ms` have passed.
  void Run(int ms, const std::function<bool()>& stop) {
    for (int i = 1; i <= ms && !stop(); ++i) {
      Step();
      if (i % kWindowTickMs == 0) {
        logic().Process();
        progress_.push_back(logic().GetFirmwareUploadProgress());
      }
    }
  }
  // Until the cleanup after the upload has run.
  void RunToCleanup() {
    Run(120000, [this] { return logic().IsFirmwareUploadFinished() && !model_->GetMainQueue()->IsPaused(); });
  }

  testing_support::ScopedManualClock clock_{100000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock wall_{{2012, 5, 15, 14, 30, 45, 0}};
  kontroler2_test::FixedPcIdentifier pc_{0x11223344};
  testing_support::ScriptedMessageBoxSink sink_;
  FirmwareBootloader bootloader_;
  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(bootloader_);
  std::unique_ptr<TVexo_v2> model_;
  std::vector<double> progress_;
  bool stall_queue_ = false;
};

TEST_F(FirmwareUploadTest, WholeImageArrivesByteForByte) {
  const Bytes image = MakeImage(kSegments);
  logic().StartFirmwareUpload(kModelCode, image);
  ASSERT_TRUE(logic().IsFirmwareUploadRunning());
  EXPECT_TRUE(bootloader_.IsReceivingFirmware());
  EXPECT_EQ(logic().GetFirmwareUploadProgress(), 1.0);
  const platform::Tick started = clock_.NowMs();

  // The first segment waits 0.55 s.
  Run(540, [this] { return bootloader_.CountFrames() > 0; });
  EXPECT_EQ(bootloader_.CountFrames(), 0u);

  platform::Tick allAcknowledged = 0;
  Run(120000, [&] {
    if (allAcknowledged == 0 && logic().GetFirmwareUploadState() == TKontrolerVexo_v2::UploadState::kFinishing)
      allAcknowledged = clock_.NowMs();
    return logic().IsFirmwareUploadFinished();
  });
  ASSERT_TRUE(logic().IsFirmwareUploadFinished());
  EXPECT_TRUE(logic().IsFirmwareUploadOk());
  EXPECT_GE(platform::ElapsedMs(allAcknowledged, clock_.NowMs()), 2000u);
  EXPECT_GT(platform::ElapsedMs(started, clock_.NowMs()), 550u);
  EXPECT_EQ(bootloader_.GetReceivedImage(), image);
  EXPECT_EQ(bootloader_.CountFrames(), kSegments);

  // Progress climbs from 1 to 100 through (k - 1) / k x 99 + 1.
  ASSERT_FALSE(progress_.empty());
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
  EXPECT_EQ(progress_.front(), 1.0);
  EXPECT_EQ(progress_.back(), 100.0);
  const double beforeLast = (kSegments - 1.0) / kSegments * 99 + 1;
  EXPECT_NE(std::find(progress_.begin(), progress_.end(), beforeLast), progress_.end());

  // The cleanup gives the queues back.
  RunToCleanup();
  EXPECT_FALSE(model_->GetMainQueue()->IsPaused());
  EXPECT_FALSE(model_->GetFastQueue()->IsPaused());
}

// The window runs a step as soon as the port reports the end of a segment's
// exchange, so each segment leaves right after its predecessor's answer and
// the port's pause, not on the window's next tick. Here only those reports
// drive the steps once the first segment is on its way.
TEST_F(FirmwareUploadTest, EachSegmentLeavesAsSoonAsItsPredecessorIsAnswered) {
  int wakes = 0;
  bool woken = false;
  logic().SetFirmwareStepWake([&] {
    ++wakes;
    woken = true;
  });
  bootloader_.PlanFrameFault(FrameFault::kWrongAck, 2);  // a refused frame wakes the step too
  const Bytes image = MakeImage(kSegments);
  logic().StartFirmwareUpload(kModelCode, image);
  ASSERT_TRUE(logic().IsFirmwareUploadRunning());
  using State = TKontrolerVexo_v2::UploadState;
  Run(2000, [this] { return logic().GetFirmwareUploadState() == State::kAwaitingAnswer; });
  ASSERT_EQ(logic().GetFirmwareUploadState(), State::kAwaitingAnswer);
  EXPECT_EQ(wakes, 0);
  const platform::Tick first = clock_.NowMs();

  for (int i = 0; i < 20000 && logic().GetFirmwareUploadState() != State::kFinishing; ++i) {
    Step();
    if (woken) {
      woken = false;
      logic().Process();
    }
  }
  ASSERT_EQ(logic().GetFirmwareUploadState(), State::kFinishing);
  EXPECT_TRUE(logic().IsFirmwareUploadOk());
  EXPECT_EQ(bootloader_.GetReceivedImage(), image);
  const int exchanges = static_cast<int>(kSegments) + 1;
  EXPECT_EQ(wakes, exchanges);
  // Each exchange: 273 bytes out and 1 back at 9600 baud (ten bits a byte:
  // 285.4 ms), then the port's 20 ms pause after the answer; a millisecond
  // each for the port to see the answer start, its end and the pause's end.
  const double exchange_ms = 274 * 10 * 1000.0 / 9600;
  EXPECT_LE(platform::ElapsedMs(first, clock_.NowMs()), exchanges * (exchange_ms + 3) + (exchanges - 1) * 20);

  // The report goes with the upload: the cleanup runs on the window's tick.
  Run(5000, [this] { return !model_->GetMainQueue()->IsPaused(); });
  EXPECT_FALSE(model_->GetMainQueue()->IsPaused());
  EXPECT_EQ(wakes, exchanges);
  logic().SetFirmwareStepWake({});
}

struct RetryCase {
  const char* name;
  FrameFault fault;
  int spoiled;  // sends of segment 1 that go wrong
  bool ok;
};

void PrintTo(const RetryCase& c, std::ostream* os) {
  *os << c.name;
}

class FirmwareRetryTest : public FirmwareUploadTest, public ::testing::WithParamInterface<RetryCase> {};

// A segment is sent at most four times; an acknowledgement of the fourth
// send completes it.
TEST_P(FirmwareRetryTest, FourSendsPerSegment) {
  const RetryCase& c = GetParam();
  bootloader_.PlanFrameFault(c.fault, 1, c.spoiled);
  const Bytes image = MakeImage(kSegments);
  logic().StartFirmwareUpload(kModelCode, image);
  ASSERT_TRUE(logic().IsFirmwareUploadRunning());
  Run(120000, [this] { return logic().IsFirmwareUploadFinished(); });
  ASSERT_TRUE(logic().IsFirmwareUploadFinished());
  EXPECT_EQ(logic().IsFirmwareUploadOk(), c.ok);
  if (c.ok) {
    EXPECT_EQ(bootloader_.GetReceivedImage(), image);
    EXPECT_EQ(bootloader_.CountFrames(), kSegments + static_cast<std::size_t>(c.spoiled));
  } else {
    EXPECT_EQ(bootloader_.CountStoredFrames(), 1u);
    EXPECT_EQ(bootloader_.CountFrames(), 1u + TKontrolerVexo_v2::kSegmentAttempts);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FirmwareRetryTest,
                         ::testing::Values(RetryCase{"silence3", FrameFault::kSilence, 3, true},
                                           RetryCase{"silence4", FrameFault::kSilence, 4, false},
                                           RetryCase{"wrongAck3", FrameFault::kWrongAck, 3, true},
                                           RetryCase{"wrongAck4", FrameFault::kWrongAck, 4, false},
                                           RetryCase{"dropped3", FrameFault::kDropped, 3, true},
                                           RetryCase{"dropped4", FrameFault::kDropped, 4, false},
                                           RetryCase{"twoByteAnswer1", FrameFault::kTwoByteAnswer, 1, true},
                                           RetryCase{"twoByteAnswer4", FrameFault::kTwoByteAnswer, 4, false}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

TEST_F(FirmwareUploadTest, InterruptedUploadFailsAndTheLinkWorksAgain) {
  bootloader_.PlanFrameFault(FrameFault::kSilence, 2, -1);
  logic().StartFirmwareUpload(kModelCode, MakeImage(kSegments));
  ASSERT_TRUE(logic().IsFirmwareUploadRunning());
  RunToCleanup();
  ASSERT_TRUE(logic().IsFirmwareUploadFinished());
  EXPECT_FALSE(logic().IsFirmwareUploadOk());
  EXPECT_EQ(bootloader_.CountStoredFrames(), 2u);
  EXPECT_FALSE(model_->GetMainQueue()->IsPaused());

  // The queue takes the model's own packets again.
  auto* led = dynamic_cast<TAVirtualVexoScalarParam*>(model_->GetParamObject(150).get());
  ASSERT_NE(led, nullptr);
  led->SetFirstValue(2.0);
  for (int i = 0; i < 100 && !model_->GetMainQueue()->IsEmpty(); ++i) model_->GetMainQueue()->Process();
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());

  // The bootloader, restarted, takes a whole image on the same link.
  bootloader_.Restart();
  bootloader_.PlanFrameFault(FrameFault::kNone, 0);
  const Bytes image = MakeImage(3);
  logic().StartFirmwareUpload(kModelCode, image);
  ASSERT_TRUE(logic().IsFirmwareUploadRunning());
  RunToCleanup();
  EXPECT_TRUE(logic().IsFirmwareUploadOk());
  EXPECT_EQ(bootloader_.GetReceivedImage(), image);
}

TEST_F(FirmwareUploadTest, AbortEndsAtOnceAndCleansUpLater) {
  logic().StartFirmwareUpload(kModelCode, MakeImage(kSegments));
  Run(10000, [this] { return logic().GetFirmwareUploadState() == TKontrolerVexo_v2::UploadState::kAwaitingAnswer; });
  logic().AbortFirmwareUpload();
  EXPECT_FALSE(logic().IsFirmwareUploadRunning());
  EXPECT_FALSE(logic().IsFirmwareUploadOk());
  EXPECT_TRUE(model_->GetMainQueue()->IsPaused());

  // A second start while the upload winds down is refused.
  const std::size_t exchanges = bootloader_.CountInformationRequests();
  logic().StartFirmwareUpload(kModelCode, MakeImage(kSegments));
  EXPECT_FALSE(logic().IsFirmwareUploadRunning());
  EXPECT_EQ(bootloader_.CountInformationRequests(), exchanges);

  const platform::Tick aborted = clock_.NowMs();
  RunToCleanup();
  EXPECT_GE(platform::ElapsedMs(aborted, clock_.NowMs()), 2000u);
  EXPECT_FALSE(model_->GetMainQueue()->IsPaused());
}

TEST_F(FirmwareUploadTest, RefusedStarts) {
  const struct {
    const char* name;
    double model;
    Bytes image;
  } kCases[] = {
      {"firmware for another controller", 5, MakeImage(2)},
      {"image not a whole number of segments", kModelCode, Bytes(272 * 2 + 1, 0x11)},
      {"empty image", kModelCode, Bytes{}},
  };
  for (const auto& c : kCases) {
    logic().StartFirmwareUpload(c.model, c.image);
    EXPECT_FALSE(logic().IsFirmwareUploadRunning()) << c.name;
    EXPECT_TRUE(logic().IsFirmwareUploadFinished()) << c.name;
    EXPECT_EQ(bootloader_.CountInformationRequests(), 0u) << c.name;
  }
}

// The bootloader on the line describes another controller than the one the
// model knows: the start fails before any firmware moves.
TEST_F(FirmwareUploadTest, ProbeOfAnotherControllerEndsTheStart) {
  emulator::Bytes record = bootloader_.GetRecord();
  record[9] = 5;  // VEXO-9
  bootloader_.SetRecord(record);
  logic().StartFirmwareUpload(kModelCode, MakeImage(kSegments));
  EXPECT_FALSE(logic().IsFirmwareUploadRunning());
  EXPECT_EQ(bootloader_.CountInformationRequests(), 0u);
  EXPECT_FALSE(bootloader_.IsReceivingFirmware());
}

// After a whole upload, another start whose information exchange does not
// end within its time (the worker hangs while it waits): the controller was
// never told of the update, so the start fails, reported as not ok, and no
// segment leaves when the port moves again.
TEST_F(FirmwareUploadTest, AnInformationExchangeThatDoesNotEndFailsTheStart) {
  logic().StartFirmwareUpload(kModelCode, MakeImage(1));
  ASSERT_TRUE(logic().IsFirmwareUploadRunning());
  RunToCleanup();
  ASSERT_TRUE(logic().IsFirmwareUploadOk());
  bootloader_.Restart();
  const std::size_t told = bootloader_.CountInformationRequests();

  stall_queue_ = true;
  logic().StartFirmwareUpload(kModelCode, MakeImage(kSegments));
  stall_queue_ = false;
  ASSERT_EQ(bootloader_.CountInformationRequests(), told);
  EXPECT_FALSE(logic().IsFirmwareUploadRunning());
  EXPECT_TRUE(logic().IsFirmwareUploadFinished());
  EXPECT_FALSE(logic().IsFirmwareUploadOk());

  // Longer than the first segment's delay and the cleanup after a failure.
  Run(5000, [] { return false; });
  EXPECT_FALSE(logic().IsFirmwareSegmentSent());
  EXPECT_EQ(bootloader_.CountInformationRequests(), told);
  EXPECT_EQ(bootloader_.CountFrames(), 0u);
  EXPECT_FALSE(logic().IsFirmwareUploadOk());
  EXPECT_FALSE(model_->GetMainQueue()->IsPaused());
}

// The probe goes unanswered: the start fails, and the main queue is back on
// the model's own channel, so deleting the logic's channel harms nothing.
TEST_F(FirmwareUploadTest, FailedStartGivesTheQueueBack) {
  bootloader_.SetFault(emulator::Fault::Silence());
  const platform::Tick start = clock_.NowMs();
  logic().StartFirmwareUpload(kModelCode, MakeImage(kSegments));
  EXPECT_FALSE(logic().IsFirmwareUploadRunning());
  EXPECT_LT(platform::ElapsedMs(start, clock_.NowMs()), 10000u);

  logic().SetCommPort({});  // the channel is deleted
  auto* led = dynamic_cast<TAVirtualVexoScalarParam*>(model_->GetParamObject(150).get());
  ASSERT_NE(led, nullptr);
  led->SetFirstValue(2.0);
  for (int i = 0; i < 100 && !model_->GetMainQueue()->IsEmpty(); ++i) model_->GetMainQueue()->Process();
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
  EXPECT_FALSE(model_->GetMainQueue()->IsPaused());
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// A connected controller running its firmware: the start reads its memory
// image, the information request on the logic's own channel hands it over to
// its bootloader, and after the upload the model is disconnected so the
// program identifies the controller anew.
class ConnectedUploadTest : public ::testing::Test {
 protected:
  ConnectedUploadTest() {
    DialogBox.reset(new TDialogBox(sink_));
    emulator::Bytes image = device_.firmware().GetImage();
    image[emulator::vexo2::kFirmwareModelOffset] = static_cast<std::uint8_t>(kModelCode);
    image[emulator::vexo2::kBootloaderBlockOffset + 9] = static_cast<std::uint8_t>(kModelCode);
    device_.firmware().SetImage(image);
    port_->SetBaudRate(9600);
    model_ = std::make_unique<TVexo_v2>(port_, "");
    model_->Initialize(nullptr);
    port_->Open();
    model_->Connect();
    model_->SetWaitStep([this] { Step(); });
    EXPECT_TRUE(model_->ReadMemoryImage());
    model_->Process();
    logic().GrantWrites();
  }
  ~ConnectedUploadTest() override { DialogBox.reset(); }

  TKontrolerVexo_v2& logic() { return *model_->GetKontroler(); }
  void Step() {
    port_->ProcessChannels();
    timers_.Advance(1);
  }

  testing_support::ScopedManualClock clock_{100000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock wall_{{2012, 5, 15, 14, 30, 45, 0}};
  kontroler2_test::FixedPcIdentifier pc_{0x11223344};
  testing_support::ScriptedMessageBoxSink sink_;
  emulator::UpdatableController device_;
  boost::shared_ptr<protocol2_test::EmulatedPort> port_ = boost::make_shared<protocol2_test::EmulatedPort>(device_);
  std::unique_ptr<TVexo_v2> model_;
};

TEST_F(ConnectedUploadTest, ControllerRunningItsFirmwareTakesTheImage) {
  ASSERT_TRUE(logic().IsChannelOpen());
  device_.firmware().ClearRequests();
  const Bytes image = MakeImage(kSegments);
  logic().StartFirmwareUpload(kModelCode, image);
  ASSERT_TRUE(logic().IsFirmwareUploadRunning());
  EXPECT_TRUE(device_.IsInBootloader());
  EXPECT_EQ(device_.firmware().CountRequests(0x0C), 1u);  // the image read before the update

  for (int i = 1; i <= 120000 && !(logic().IsFirmwareUploadFinished() && !model_->GetMainQueue()->IsPaused()); ++i) {
    Step();
    if (i % kWindowTickMs == 0) logic().Process();
  }
  EXPECT_TRUE(logic().IsFirmwareUploadOk());
  EXPECT_EQ(device_.bootloader().GetReceivedImage(), image);
  EXPECT_FALSE(model_->IsConnected());
  EXPECT_FALSE(port_->IsOpen());
}

}  // namespace
}  // namespace settings_test
