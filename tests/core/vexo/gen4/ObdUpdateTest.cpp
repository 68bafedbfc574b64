// The OBD adapter's firmware update and the adapter search through the
// emulated adapter behind a generation-4 controller, on the manual clock:
// the update start, the paced two-channel transfer with its acknowledgements,
// retries and give-up on each channel, refused and empty images, and the
// adapter search.
#include <gtest/gtest.h>

#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen4/ObdRig.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/Fault.h"
#include "support/HexText.h"

namespace {

using emulator::Bytes;
using emulator::ObdAdapter;
using testing_support::Hex;
using Answer = emulator::ObdAdapter::FrameAnswer;

constexpr std::size_t kSegmentBytes = 272;

// `count` segments, each with bytes of its own.
Bytes Image(int count) {
  Bytes image;
  for (int segment = 0; segment < count; ++segment) {
    for (std::size_t i = 0; i < kSegmentBytes; ++i) image.push_back(static_cast<std::uint8_t>(segment * 37 + i));
  }
  return image;
}

Bytes Segment(const Bytes& image, int index) {
  const auto first = image.begin() + static_cast<std::ptrdiff_t>(index * kSegmentBytes);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(kSegmentBytes));
}

class ObdUpdateTest : public gen4_test::ObdRig {
 protected:
  std::size_t SegmentsArrived() const { return controller_.GetAdapter().segments.size(); }
  bool Idle() { return logic().IsFirmwareUpdateIdle(); }
  void Plan(std::initializer_list<Answer> answers) {
    controller_.ConfigureAdapter([&](ObdAdapter& adapter) { adapter.frame_plan.assign(answers); });
  }
  void PlanSilence(int frames) {
    controller_.ConfigureAdapter([&](ObdAdapter& adapter) { adapter.frame_plan.assign(frames, Answer::kSilent); });
  }
  double Value(int number) {
    model_->GetParamObject(number)->DecodeRaw();
    return dynamic_cast<TAVirtualVexoScalarParam&>(*model_->GetParamObject(number)).GetValue(0);
  }
};

TEST_F(ObdUpdateTest, WholeTransferIsPacedAndAcknowledged) {
  const Bytes image = Image(2);
  logic().StartAdapterFirmwareUpdate(image);
  EXPECT_TRUE(logic().IsFirmwareUpdateBusy());
  EXPECT_DOUBLE_EQ(logic().GetFirmwareUpdateProgress(), 1.0);
  // The gas valve was closed before the adapter was addressed.
  ASSERT_FALSE(controller_.GetRequests().empty());
  EXPECT_EQ(controller_.GetRequests().front().command, 0x03);

  RunUntil([&] { return SegmentsArrived() == 1; });
  const platform::Tick first = clock_.NowMs();
  EXPECT_DOUBLE_EQ(logic().GetFirmwareUpdateProgress(), 1.0);
  RunUntil([&] { return logic().GetFirmwareUpdateProgress() > 1.0; });
  EXPECT_DOUBLE_EQ(logic().GetFirmwareUpdateProgress(), 50.5);
  RunUntil([&] { return SegmentsArrived() == 2; });
  // One frame per pacing interval, sent on the tick it ends.
  EXPECT_GE(clock_.NowMs() - first, 1100u);
  EXPECT_LE(clock_.NowMs() - first, 1100u + 2 * kTickMs);
  RunUntil([&] { return Idle(); });
  EXPECT_TRUE(logic().GetFirmwareUpdateResult());
  EXPECT_DOUBLE_EQ(logic().GetFirmwareUpdateProgress(), 100.0);
  Run(1000);

  EXPECT_EQ(Sequence(), "64/1 126 126 127 127 127 64/0");
  const auto requests = AdapterRequests();
  // The update request: "update", then 16 December 2026.
  EXPECT_EQ(requests[3].command, 0);
  EXPECT_EQ(Hex(requests[3].data), "04 10 0C 07 EA");
  for (int segment = 0; segment < 2; ++segment) {
    const Bytes& frame = requests[4 + segment].frame;
    ASSERT_EQ(frame.size(), 283u);
    EXPECT_EQ(Hex(Bytes(frame.begin(), frame.begin() + 10)), "F0 52 16 01 11 01 20 03 00 7F");
    EXPECT_EQ(Hex(Bytes(frame.begin() + 10, frame.end() - 1)), Hex(Segment(image, segment)));
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) sum += frame[i];
    EXPECT_EQ(frame.back(), static_cast<std::uint8_t>(sum));
  }
  EXPECT_EQ(controller_.GetAdapter().segments_taken, (std::vector<bool>{true, true}));
}

TEST_F(ObdUpdateTest, RefusedUpdateSendsNoSegment) {
  for (const std::uint8_t answer : {ObdAdapter::kRefused, std::uint8_t{5}}) {
    controller_.ClearRequests();
    controller_.ConfigureAdapter([&](ObdAdapter& adapter) { adapter.update_answer = answer; });
    logic().StartAdapterFirmwareUpdate(Image(1));
    RunUntil([&] { return Idle(); });
    EXPECT_FALSE(logic().GetFirmwareUpdateResult()) << int{answer};
    Run(1000);
    EXPECT_EQ(Sequence(), "64/1 126 126 127 64/0") << int{answer};
    EXPECT_EQ(SegmentsArrived(), 0u);
  }
}

TEST_F(ObdUpdateTest, EmptyOrCutImageSendsNothing) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{300}}) {
    controller_.ClearRequests();
    logic().StartAdapterFirmwareUpdate(Bytes(size, 0x5A));
    EXPECT_TRUE(Idle()) << size;
    EXPECT_FALSE(logic().GetFirmwareUpdateResult()) << size;
    EXPECT_DOUBLE_EQ(logic().GetFirmwareUpdateProgress(), 1.0) << size;
    Run(3000);
    EXPECT_EQ(Sequence(), "") << size;
  }
}

TEST_F(ObdUpdateTest, RefusedStartForgetsAnEarlierSuccess) {
  logic().StartAdapterFirmwareUpdate(Image(1));
  RunUntil([&] { return Idle(); });
  ASSERT_TRUE(logic().GetFirmwareUpdateResult());
  // Without a connection the start is refused at once.
  model_->Disconnect();
  logic().StartAdapterFirmwareUpdate(Image(1));
  EXPECT_FALSE(logic().GetFirmwareUpdateResult());
}

// A segment that is refused goes again after the ones queued behind it.
TEST_F(ObdUpdateTest, RefusedSegmentIsSentAgainLast) {
  const Bytes image = Image(3);
  Plan({Answer::kWrongByte});
  logic().StartAdapterFirmwareUpdate(image);
  RunUntil([&] { return Idle(); });
  EXPECT_TRUE(logic().GetFirmwareUpdateResult());
  const ObdAdapter adapter = controller_.GetAdapter();
  ASSERT_EQ(adapter.segments.size(), 4u);
  const int order[] = {0, 1, 2, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Hex(adapter.segments[i]), Hex(Segment(image, order[i]))) << i;
  EXPECT_EQ(adapter.segments_taken, (std::vector<bool>{false, true, true, true}));
}

// The right bytes after the channel's deadline count as no answer.
TEST_F(ObdUpdateTest, LateAcknowledgementIsAFailure) {
  const Bytes image = Image(1);
  logic().StartAdapterFirmwareUpdate(image);
  RunUntil([&] { return controller_.CountAdapterRequests(127) == 1; });
  controller_.SetFault(emulator::Fault::Late(2500).ForCommand(kRelay).Times(1));
  RunUntil([&] { return Idle(); });
  EXPECT_TRUE(logic().GetFirmwareUpdateResult());
  const ObdAdapter adapter = controller_.GetAdapter();
  ASSERT_EQ(adapter.segments.size(), 2u) << "sent again after the late answer";
  EXPECT_EQ(Hex(adapter.segments[1]), Hex(Segment(image, 0)));
}

// With one segment every attempt goes over channel A: the ninth failure in
// a row ends the transfer.
TEST_F(ObdUpdateTest, ChannelAGivesUpAfterNineFailures) {
  PlanSilence(20);
  logic().StartAdapterFirmwareUpdate(Image(1));
  RunUntil([&] { return Idle(); });
  EXPECT_FALSE(logic().GetFirmwareUpdateResult());
  EXPECT_DOUBLE_EQ(logic().GetFirmwareUpdateProgress(), 1.0);
  Run(2000);
  EXPECT_EQ(SegmentsArrived(), 9u);
  EXPECT_EQ(AdapterRequests().back().sub, 64);
  EXPECT_EQ(AdapterRequests().back().flag, 0);
}

// With two segments both channels carry frames; here the failures come
// A, B, A, A, B, and the fifth in a row, taken on channel B, exceeds its
// limit of 4 long before channel A's. A sixth frame, on its way on channel
// A by then, is abandoned.
TEST_F(ObdUpdateTest, ChannelBGivesUpAtItsLimit) {
  PlanSilence(20);
  logic().StartAdapterFirmwareUpdate(Image(2));
  RunUntil([&] { return Idle(); });
  EXPECT_FALSE(logic().GetFirmwareUpdateResult());
  Run(2000);
  EXPECT_EQ(SegmentsArrived(), 6u);
  EXPECT_EQ(AdapterRequests().back().sub, 64);
}

// An acknowledged segment starts the count of failures again: twice four
// failures in a row stay below channel B's limit.
TEST_F(ObdUpdateTest, AcknowledgedSegmentResetsTheRetries) {
  Plan({Answer::kSilent, Answer::kSilent, Answer::kSilent, Answer::kSilent, Answer::kTaken, Answer::kSilent,
        Answer::kSilent, Answer::kSilent, Answer::kSilent});
  logic().StartAdapterFirmwareUpdate(Image(2));
  RunUntil([&] { return Idle(); });
  EXPECT_TRUE(logic().GetFirmwareUpdateResult());
}

TEST_F(ObdUpdateTest, AbortStopsTheTransfer) {
  logic().AbortFirmwareUpdate();
  Run(500);
  EXPECT_EQ(Sequence(), "") << "nothing started, nothing to abort";

  logic().StartAdapterFirmwareUpdate(Image(3));
  RunUntil([&] { return SegmentsArrived() == 1; });
  logic().AbortFirmwareUpdate();
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(logic().GetFirmwareUpdateResult());
  Run(5000);
  EXPECT_EQ(SegmentsArrived(), 1u);
  EXPECT_EQ(AdapterRequests().back().sub, 64);
  EXPECT_EQ(AdapterRequests().back().flag, 0);
}

TEST_F(ObdUpdateTest, AbortWhileTheUpdateIsAskedFor) {
  logic().StartAdapterFirmwareUpdate(Image(1));
  RunUntil([&] { return controller_.CountAdapterRequests(126) == 1; });
  logic().AbortFirmwareUpdate();
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(logic().GetFirmwareUpdateResult());
  Run(5000);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(SegmentsArrived(), 0u);
  EXPECT_EQ(controller_.CountAdapterRequests(127), 0);
  EXPECT_EQ(AdapterRequests().back().sub, 64);
  EXPECT_EQ(AdapterRequests().back().flag, 0);
}

TEST_F(ObdUpdateTest, SearchFindsTheAdapterAndReadsItsIdentity) {
  controller_.SetLiveFrameByte(1, 0x01);  // ignition on
  controller_.SetAdapterIdentity({3, 7, 2});
  Run(300);
  controller_.ClearRequests();
  logic().SetAdapterSearch(true);
  EXPECT_TRUE(logic().IsAdapterSearchActive());
  RunUntil([&] { return logic().IsAdapterFound() && !logic().IsAdapterSearchActive(); });
  Run(500);
  EXPECT_EQ(Sequence(), "64/1 126 125 64/0");
  EXPECT_DOUBLE_EQ(Value(2110), 3);
  EXPECT_DOUBLE_EQ(Value(2111), 7);
  EXPECT_DOUBLE_EQ(Value(2112), 2);
  EXPECT_TRUE(logic().IsAdapterFound());
}

// The queue pauses while the probe is answered: the identity request is
// refused inside its send, and that still ends the search.
TEST_F(ObdUpdateTest, SearchEndsWhenTheIdentityRequestIsRefused) {
  controller_.SetLiveFrameByte(1, 0x01);
  Run(300);
  controller_.ClearRequests();
  logic().SetAdapterSearch(true);
  RunUntil([&] { return controller_.CountAdapterRequests(126) == 1; });
  model_->GetMainQueue()->Pause();
  RunUntil([&] { return logic().IsAdapterFound() && !logic().IsAdapterSearchActive(); }, 1000);
  model_->GetMainQueue()->Resume();
  Run(1000);
  EXPECT_EQ(Sequence(), "64/1 126");
  EXPECT_FALSE(logic().IsAdapterSearchActive());
}

TEST_F(ObdUpdateTest, SearchWithoutAnAdapterProbesEveryFiveSecondsForThirtyFive) {
  controller_.SetLiveFrameByte(1, 0x01);
  controller_.SetAdapterPresent(false);
  Run(300);
  controller_.ClearRequests();
  const platform::Tick start = clock_.NowMs();
  logic().SetAdapterSearch(true);
  RunUntil([&] { return !logic().IsAdapterSearchActive(); }, 40000);
  EXPECT_GE(clock_.NowMs() - start, 35000u);
  EXPECT_LE(clock_.NowMs() - start, 35000u + 2 * kTickMs);
  Run(10000);
  // The unanswered opening and closing requests take their four attempts;
  // the probe has one.
  EXPECT_EQ(Sequence(), "64/1 64/1 64/1 64/1 126 126 126 126 126 126 126 64/0 64/0 64/0 64/0");
  EXPECT_FALSE(logic().IsAdapterFound());
}

TEST_F(ObdUpdateTest, SearchWithTheIgnitionOffSendsNothingAndEndsAtTheNextTick) {
  controller_.SetLiveFrameByte(1, 0x00);
  Run(300);
  controller_.ClearRequests();
  logic().SetAdapterSearch(true);
  EXPECT_TRUE(model_->GetMainQueue()->IsEmpty());
  EXPECT_TRUE(logic().IsAdapterSearchActive());
  Run(kTickMs);
  EXPECT_FALSE(logic().IsAdapterSearchActive());
  Run(1000);
  EXPECT_EQ(Sequence(), "64/0");
}

}  // namespace
