// The link on a line of a real speed, in simulated time: the version
// recognition and then the program's run state (a tick every 20 ms, a live
// frame asked on every 100 ms refresh) over the framework's port, its worker
// pass run every millisecond, and an emulated generation-2 controller behind
// a line that carries ten bits a byte: at 9600 baud like the port, or faster
// than the port, as a device that answers faster or an adapter that hands
// over what it had buffered.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "EmulatedPort.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/RecognitionWaits.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/PacedLine.h"
#include "emulator/RecognitionDevices.h"
#include "emulator/Vexo2Controller.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace recognition_test {
namespace {

using platform::Tick;

constexpr std::uint8_t kLiveFrameCommand = 0x01;
constexpr std::uint8_t kMemoryImageCommand = 0x0C;
// The port's give-up pause: answer time-out (500 ms) + 1000 ms.
constexpr Tick kGiveUpPauseMs = 1500;
constexpr Tick kTickMs = 20;
constexpr Tick kRefreshMs = 100;
// A generation-2 image answer: 1021 data bytes and 5 of frame.
constexpr std::uint64_t kImageAnswerBytes = 1026;

// The line between the port and the controller.
struct LineSetting {
  std::uint32_t baud = 9600;
  emulator::LineDuplex duplex = emulator::LineDuplex::kFull;
  // What has crossed is handed to the port every this many milliseconds
  // (0: every byte once it has crossed).
  Tick sliceMs = 0;
};

// The recognition's waits: the GUI thread waits, the port's worker runs a
// pass every millisecond.
class SteppedWaits final : public vexo::IRecognitionWaits {
 public:
  // `millisecond` moves the clock on and runs the port's pass; `onEvents`,
  // when set, is a GUI event.
  SteppedWaits(std::function<void()> millisecond, std::function<void()> onEvents = {})
      : millisecond_(std::move(millisecond)), onEvents_(std::move(onEvents)) {}
  void ProcessPendingEvents() override {
    millisecond_();
    if (onEvents_) onEvents_();
  }
  void Pause(unsigned ms) override {
    for (unsigned i = 0; i < ms; ++i) millisecond_();
  }

 private:
  std::function<void()> millisecond_;
  std::function<void()> onEvents_;
};

class PacedLinkTest : public ::testing::Test {
 protected:
  explicit PacedLinkTest(const LineSetting& line = {})
      : line_(controller_, line.baud, line.duplex, line.sliceMs), port_(new protocol2_test::EmulatedPort(line_)) {
    recognition_.SetWaits(std::make_unique<SteppedWaits>([this] { Millisecond(); },
                                                         [this] {
                                                           if (onEvents) onEvents();
                                                         }));
  }

  void Millisecond() {
    clock_.Advance(1);
    port_->ProcessChannels();
    maxWaiting_ = std::max(maxWaiting_, port_->GetWaitingCount());
    const int resync = port_->GetResyncCount();
    if (resync == 10 && lastResync_ != 10) ++giveUps_;
    maxResync_ = std::max(maxResync_, resync);
    lastResync_ = resync;
  }

  void Connect() {
    model_ = recognition_.Recognise(port_);
    ASSERT_TRUE(recognition_.IsRecognised());
    ASSERT_TRUE(model_->IsConnected());
    runStart_ = clock_.NowMs();
    maxWaiting_ = 0;  // the recognition's three listeners wait side by side
  }

  // The program's run state for `ms`.
  void Run(Tick ms) {
    for (Tick i = 0; i < ms; ++i) {
      Millisecond();
      const Tick elapsed = clock_.NowMs() - runStart_;
      if (elapsed % kRefreshMs == 0) refreshDue_ = true;
      if (elapsed % kTickMs != 0) continue;
      timers_.RunDue();
      if (model_->GetKontroler()->IsCycleComplete()) {
        model_->GetKontroler()->ClearCycleComplete();
        ++frames_;
        lastFrame_ = clock_.NowMs();
      }
      if (refreshDue_) {
        refreshDue_ = false;
        if (model_->RequestLiveFrame()) ++asked_;
      }
      model_->Process();
    }
  }

  testing_support::ScopedManualClock clock_{20000};
  testing_support::ManualTimerScheduler timers_{clock_};
  emulator::Vexo2Controller controller_;
  emulator::PacedLine line_;
  boost::shared_ptr<protocol2_test::EmulatedPort> port_;
  TInicjalizatorWersji recognition_;
  boost::shared_ptr<TVexo_v2> model_;

  // A GUI event run inside the recognition's waits.
  std::function<void()> onEvents;
  Tick runStart_ = 0;
  bool refreshDue_ = false;
  int frames_ = 0;
  int asked_ = 0;
  Tick lastFrame_ = 0;
  std::size_t maxWaiting_ = 0;
  int lastResync_ = 0;
  int maxResync_ = 0;
  int giveUps_ = 0;
};

// A controller that hears every copy of the probe answers all three, back
// to back. The recognition takes up the two answers after the one it took,
// so the port is handed over with nothing of them; then a minute of live
// frames runs with no stray byte and no link loss. At 9600 baud a live-frame
// exchange (4 + 73 bytes) takes about 81 ms, so every 100 ms refresh gets its
// frame: 600 in the minute, less the refreshes while the connection's own
// settings traffic keeps the main queue busy.
TEST_F(PacedLinkTest, AControllerAnsweringEveryProbeCopyKeepsItsLinkForAMinute) {
  Connect();
  EXPECT_EQ(controller_.CountRequests(kMemoryImageCommand), 3u);
  EXPECT_FALSE(line_.IsSending()) << "the answers to the other copies were taken up";
  EXPECT_EQ(port_->GetInputSize(), 0u);

  Run(60000);
  EXPECT_TRUE(model_->IsConnected());
  EXPECT_EQ(giveUps_, 0);
  EXPECT_EQ(maxWaiting_, 1u);
  EXPECT_GE(frames_, 570);
  EXPECT_LE(frames_, 600);
  EXPECT_GE(lastFrame_, clock_.NowMs() - 2 * kRefreshMs);
}

// A burst of noise while connected: the port drops ten of its bytes, gives
// up and pauses. Once the pause has passed the link works again at once:
// one give-up, and the next frame within a refresh and an exchange.
TEST_F(PacedLinkTest, AGarbageBurstMidConnectionIsRecoveredWithinOnePause) {
  Connect();
  Run(2000);
  ASSERT_GT(frames_, 10);
  line_.Inject(emulator::Bytes(60, 0x55));
  const Tick burst = clock_.NowMs();
  const int framesBefore = frames_;
  Run(kGiveUpPauseMs + 400);
  EXPECT_EQ(giveUps_, 1);
  EXPECT_GT(frames_, framesBefore);
  EXPECT_LE(lastFrame_ - burst, kGiveUpPauseMs + 400);

  Run(10000);
  EXPECT_TRUE(model_->IsConnected());
  EXPECT_EQ(giveUps_, 1);
  EXPECT_EQ(port_->GetResyncCount(), 0);
  EXPECT_GE(lastFrame_, clock_.NowMs() - 2 * kRefreshMs);
}

// While the port pauses after giving up, the refresh keeps asking for live
// frames. One request stays pending through the pause; no other is stacked
// on another fast channel. When the port writes again, that request goes
// out, beside at most the main queue's own exchange (the information read
// checks the connection with a live frame of its own), and no more than
// those two channels ever await an answer together.
TEST_F(PacedLinkTest, APortPauseWithTheRefreshRunningStacksNoRequests) {
  Connect();
  Run(1000);
  line_.Inject(emulator::Bytes(60, 0x55));
  Run(200);  // the burst crosses the line and the port gives up
  ASSERT_EQ(giveUps_, 1);
  const std::size_t heardAtGiveUp = controller_.CountRequests(kLiveFrameCommand);
  const int askedAtGiveUp = asked_;
  const Tick pauseEnd = port_->GetNextSendTime() + 1;

  Run(pauseEnd - clock_.NowMs() - 1);
  EXPECT_EQ(controller_.CountRequests(kLiveFrameCommand), heardAtGiveUp) << "nothing is written in the pause";
  EXPECT_LE(asked_ - askedAtGiveUp, 1) << "13 refreshes, one request";
  Run(1 + 50);  // the pause ends; the requests have crossed, their answers not yet
  EXPECT_GE(controller_.CountRequests(kLiveFrameCommand), heardAtGiveUp + 1);
  EXPECT_LE(controller_.CountRequests(kLiveFrameCommand), heardAtGiveUp + 2);
  Run(3000);
  EXPECT_LE(maxWaiting_, 2u);
  EXPECT_EQ(giveUps_, 1);
  EXPECT_TRUE(model_->IsConnected());
}

// An abort requested while the recognition takes up the answers to the
// other copies ends that, not the connection: the outcome stands beside the
// abort request (the callers test it first), the port stays open and no
// listener is left waiting on it.
TEST_F(PacedLinkTest, AnAbortWhileTheOtherAnswersAreTakenUpLeavesThePortOpen) {
  const Tick start = clock_.NowMs();
  onEvents = [&] {
    // The first image is in after about 1.1 s; the second follows it.
    if (clock_.NowMs() - start > 1500) recognition_.Abort();
  };
  model_ = recognition_.Recognise(port_);
  EXPECT_TRUE(recognition_.IsAborted());
  EXPECT_TRUE(recognition_.IsRecognised());
  EXPECT_TRUE(model_->IsConnected());
  EXPECT_TRUE(port_->IsOpen());
  EXPECT_EQ(port_->GetWaitingCount(), 0u);
  EXPECT_LT(clock_.NowMs() - start, 1600u);
}

// On one wire the controller does not hear the other copies while it sends
// its image: one answer, nothing to take up, and the recognition hands the
// port over without waiting longer than the pause between two copies.
class OneWirePacedLinkTest : public PacedLinkTest {
 protected:
  OneWirePacedLinkTest() : PacedLinkTest(LineSetting{9600, emulator::LineDuplex::kOneWire}) {}
};

TEST_F(OneWirePacedLinkTest, TheRecognitionHandsTheLineOverOnceItIsQuiet) {
  const Tick start = clock_.NowMs();
  Connect();
  EXPECT_EQ(controller_.CountRequests(kMemoryImageCommand), 1u);
  // Close and open (300 + 50 ms), the request to the controller's address
  // (4 bytes) and the image answer (1026 bytes) at 10 / 9600 s a byte, the
  // port's pass, and then one pause between copies of quiet line.
  const Tick wire = (4 + 1026) * 10 * 1000 / 9600 + 1;
  EXPECT_LE(clock_.NowMs() - start, 300 + 50 + wire + 5 + 50 + 5);
  // Once the connection's own traffic on the main queue is through (the
  // information read and the records it writes), every refresh gets its
  // frame.
  Run(4000);
  const int framesBefore = frames_;
  Run(4000);
  EXPECT_TRUE(model_->IsConnected());
  EXPECT_EQ(giveUps_, 0);
  EXPECT_GE(frames_ - framesBefore, 39);
}

// One pace of the line. The port stays at 9600 baud throughout; the line
// carries the controller's answers at `line.baud`.
struct PaceCase {
  std::string name;
  LineSetting line;
  // Image bytes that read like the start of an answer to a listener or to
  // the model's requests (address, a length, a command).
  bool frameStartsInImage = false;
};

void PrintTo(const PaceCase& pace, std::ostream* os) {
  *os << pace.name;
}

class PacedLinkPaceTest : public PacedLinkTest, public ::testing::WithParamInterface<PaceCase> {
 protected:
  PacedLinkPaceTest() : PacedLinkTest(GetParam().line) {}
};

// The controller answers every copy of the probe it hears with its whole
// image. With a wire each way it hears all three copies, and the answers
// leave back to back; on one wire it hears only the first, as its own
// answer drowns the others. However fast the answers come (faster than the
// port's 9600 baud would carry them, handed over in slices as an adapter
// does), each is taken whole by the length in its own header before the
// model gets the port: the port never drops a byte of them, none is left
// for the model's exchanges, and no listener is left waiting. A minute of
// live frames follows with no give-up and no link loss: every 100 ms refresh
// gets its frame once the connection's own traffic on the main queue is
// through, 600 in the minute less those refreshes.
TEST_P(PacedLinkPaceTest, EveryProbeAnswerIsTakenWholeAndTheLinkHoldsForAMinute) {
  const PaceCase& pace = GetParam();
  if (pace.frameStartsInImage) {
    // In the correction-multiplier map: an answer from 0xAA of 3000 bytes,
    // a bootloader record and an image of 3000 bytes from the controller's
    // address, and a live frame of 73 bytes, one after the other.
    const std::uint8_t starts[] = {0xAA, 0x0B, 0xB8, 0x0C, 0xF0, 0x0B, 0xB8, 0x08,
                                   0xF0, 0x0B, 0xB8, 0x0C, 0xF0, 0x00, 0x49, 0x01};
    for (std::size_t offset = 374; offset + sizeof starts <= 374 + 256; offset += sizeof starts) {
      for (std::size_t k = 0; k < sizeof starts; ++k) controller_.SetImageByte(offset + k, starts[k]);
    }
  }
  const std::uint64_t answers = pace.line.duplex == emulator::LineDuplex::kFull ? 3 : 1;

  Connect();
  EXPECT_EQ(controller_.CountRequests(kMemoryImageCommand), answers);
  EXPECT_EQ(line_.BytesSent(), answers * kImageAnswerBytes) << "every answer has reached the port";
  EXPECT_FALSE(line_.IsSending());
  EXPECT_EQ(maxResync_, 0) << "no byte of an answer was dropped";
  EXPECT_EQ(port_->GetInputSize(), 0u) << "nothing of the answers is left for the model";
  EXPECT_EQ(port_->GetWaitingCount(), 0u);

  Run(60000);
  EXPECT_TRUE(model_->IsConnected());
  EXPECT_EQ(giveUps_, 0);
  EXPECT_EQ(maxResync_, 0);
  EXPECT_EQ(maxWaiting_, 1u);
  EXPECT_GE(frames_, 570);
  EXPECT_LE(frames_, 600);
  EXPECT_GE(lastFrame_, clock_.NowMs() - 2 * kRefreshMs);
}

// Slices of about 2 ms of line time, as a USB adapter hands its buffer over;
// and the bytes as they cross, at the paces the line first failed at.
std::vector<PaceCase> PaceCases() {
  using emulator::LineDuplex;
  std::vector<PaceCase> cases;
  for (std::uint32_t baud : {9600u, 19200u, 38400u, 57600u}) {
    const std::string speed = std::to_string(baud);
    cases.push_back({"full_duplex_" + speed + "_in_2ms_slices", {baud, LineDuplex::kFull, 2}});
    cases.push_back({"one_wire_" + speed + "_in_2ms_slices", {baud, LineDuplex::kOneWire, 2}});
  }
  for (std::uint32_t baud : {19200u, 38400u, 57600u}) {
    cases.push_back({"full_duplex_" + std::to_string(baud) + "_byte_by_byte", {baud, LineDuplex::kFull, 0}});
  }
  cases.push_back({"full_duplex_38400_in_2ms_slices_frame_starts_in_image", {38400, LineDuplex::kFull, 2}, true});
  cases.push_back({"full_duplex_9600_frame_starts_in_image", {9600, LineDuplex::kFull, 0}, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Paces, PacedLinkPaceTest, ::testing::ValuesIn(PaceCases()),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

// A controller that runs only its bootloader answers every copy of the probe
// it hears with its 20-byte record; with a wire each way the three answers
// follow each other within the probe's pauses. Each is taken whole before
// the bootloader link gets the port, at the port's speed and faster.
class PacedBootloaderTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(PacedBootloaderTest, EveryRecordIsTakenWholeBeforeTheBootloaderLinkStarts) {
  testing_support::ScopedManualClock clock{20000};
  testing_support::ManualTimerScheduler timers{clock};
  emulator::BootloaderDevice device;
  emulator::PacedLine line(device, GetParam(), emulator::LineDuplex::kFull, 2);
  boost::shared_ptr<protocol2_test::EmulatedPort> port(new protocol2_test::EmulatedPort(line));
  TInicjalizatorWersji recognition;
  int maxResync = 0;
  recognition.SetWaits(std::make_unique<SteppedWaits>([&] {
    clock.Advance(1);
    port->ProcessChannels();
    maxResync = std::max(maxResync, port->GetResyncCount());
  }));

  const boost::shared_ptr<TVexo_v2> model = recognition.Recognise(port);
  EXPECT_TRUE(recognition.IsBootMode());
  EXPECT_EQ(device.CountRequests(), 3u);
  EXPECT_EQ(line.BytesSent(), 3u * 20u);
  EXPECT_FALSE(line.IsSending());
  EXPECT_EQ(maxResync, 0) << "no byte of a record was dropped";
  EXPECT_EQ(port->GetInputSize(), 0u);
  EXPECT_EQ(port->GetWaitingCount(), 0u);
  EXPECT_TRUE(port->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Paces, PacedBootloaderTest, ::testing::Values(9600u, 57600u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return "at_" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace recognition_test
