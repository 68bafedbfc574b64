// Trouble codes and freeze frames through the emulated OBD adapter behind a
// generation-4 controller: the exact requests of the read, clear and
// freeze-frame operations, and what they decode to.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/obd/OBD_PID.h"
#include "core/obd/Organised1WireTransmission.h"
#include "core/vexo/gen4/ObdRig.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "support/HexText.h"

namespace {

using emulator::Bytes;
using emulator::ObdAdapter;
using gen4_test::Fired;
using testing_support::Hex;

class ObdCodesTest : public gen4_test::ObdRig {};

TEST_F(ObdCodesTest, ReadSendsTheSequenceAndDecodesBothLists) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) {
    // P0133, an empty slot, C0123; pending U0100.
    adapter.stored_codes = {0x01, 0x33, 0x00, 0x00, 0x41, 0x23};
    adapter.pending_codes = {0xC1, 0x00};
  });
  std::string header;
  std::vector<std::string> codes{"old"};
  logic().GetTroubleCodesHeader(header);
  EXPECT_EQ(header, "??");
  EXPECT_FALSE(logic().GetStoredTroubleCodes(codes));
  EXPECT_EQ(codes, std::vector<std::string>{"old"});

  Fired finished(logic().EventTroubleCodes);
  logic().ReadTroubleCodes();
  RunUntil([&] { return finished.count == 1; });
  EXPECT_EQ(Sequence(), "64/1 125 125 3 7 64/0");
  // The stored-codes request exactly: no items, a 1000 ms request of which
  // the adapter gets 800 ms.
  EXPECT_EQ(Hex(AdapterRequests()[3].frame),
            Hex(Bytes{0xF0, 0x52, 0x06, 0x00, 0x00, 0x01, 0x20, 0x03, 0x00, 0x03, 0x6F}));

  logic().GetTroubleCodesHeader(header);
  EXPECT_EQ(header, "43");
  ASSERT_TRUE(logic().GetStoredTroubleCodes(codes));
  EXPECT_EQ(codes, (std::vector<std::string>{"P0133", "C0123"}));
  ASSERT_TRUE(logic().GetPendingTroubleCodes(codes));
  EXPECT_EQ(codes, std::vector<std::string>{"U0100"});
}

TEST_F(ObdCodesTest, ClearWaitsThreePausesBeforeReadingAgain) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.stored_codes = {0x03, 0x01}; });
  Fired finished(logic().EventTroubleCodes);
  logic().ClearTroubleCodes();
  RunUntil([&] { return controller_.CountAdapterRequests(4) == 1; });
  const platform::Tick cleared = clock_.NowMs();
  RunUntil([&] { return controller_.CountAdapterRequests(3) == 1; });
  EXPECT_GE(clock_.NowMs() - cleared, 3000u);
  EXPECT_LE(clock_.NowMs() - cleared, 3500u);
  RunUntil([&] { return finished.count == 1; });
  EXPECT_EQ(Sequence(), "64/1 125 125 4 3 7 64/0");

  std::vector<std::string> codes{"old"};
  ASSERT_TRUE(logic().GetStoredTroubleCodes(codes));
  EXPECT_TRUE(codes.empty());
  std::string header;
  logic().GetTroubleCodesHeader(header);
  EXPECT_EQ(header, "???") << "no code: no header";
}

TEST_F(ObdCodesTest, FailedSequenceAnswersUnknown) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.stored_codes = {0x01, 0x33}; });
  Fired finished(logic().EventTroubleCodes);
  logic().ReadTroubleCodes();
  RunUntil([&] { return finished.count == 1; });
  controller_.SetAdapterPresent(false);
  logic().ReadTroubleCodes();
  RunUntil([&] { return finished.count == 2; });
  std::string header;
  logic().GetTroubleCodesHeader(header);
  EXPECT_EQ(header, "??");
  std::vector<std::string> codes;
  EXPECT_FALSE(logic().GetStoredTroubleCodes(codes));
  EXPECT_FALSE(logic().GetPendingTroubleCodes(codes));
}

// A paused queue (the line held, for example, while the warranty notice is
// open) refuses the opening request inside the sequence's start: the
// sequence ends there and then, and the window waiting for it must still
// hear the end, once. Each case runs on a logic that has never run a
// sequence, so nothing listens to the sequencer from an earlier one.
struct RefusedSequence {
  const char* name;
  void (TKontrolerVexo_v4::*start)();
};

void PrintTo(const RefusedSequence& sequence, std::ostream* out) {
  *out << sequence.name;
}

class RefusedSequenceTest : public gen4_test::ObdRig, public ::testing::WithParamInterface<RefusedSequence> {};

TEST_P(RefusedSequenceTest, StillReportsItsEndOnce) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.stored_codes = {0x01, 0x33}; });
  Fired finished(logic().EventTroubleCodes);
  model_->GetMainQueue()->Pause();
  (logic().*GetParam().start)();
  EXPECT_EQ(finished.count, 1) << "the end is reported inside the call";
  EXPECT_FALSE(logic().GetOwnSequencer()->IsRunning());
  std::string header;
  logic().GetTroubleCodesHeader(header);
  EXPECT_EQ(header, "??");
  std::vector<std::string> codes;
  EXPECT_FALSE(logic().GetStoredTroubleCodes(codes));
  EXPECT_FALSE(logic().GetPendingTroubleCodes(codes));

  // Nothing of the refused sequence goes out later, and the next read runs
  // as usual.
  model_->GetMainQueue()->Resume();
  Run(1000);
  EXPECT_EQ(finished.count, 1);
  EXPECT_EQ(Sequence(), "");
  logic().ReadTroubleCodes();
  RunUntil([&] { return finished.count == 2; });
  EXPECT_EQ(Sequence(), "64/1 125 125 3 7 64/0");
  ASSERT_TRUE(logic().GetStoredTroubleCodes(codes));
  EXPECT_EQ(codes, std::vector<std::string>{"P0133"});
}

INSTANTIATE_TEST_SUITE_P(ReadAndClear, RefusedSequenceTest,
                         ::testing::Values(RefusedSequence{"read", &TKontrolerVexo_v4::ReadTroubleCodes},
                                           RefusedSequence{"clear", &TKontrolerVexo_v4::ClearTroubleCodes}),
                         [](const ::testing::TestParamInfo<RefusedSequence>& info) { return info.param.name; });

// While the adapter's firmware is transferred the main queue is in its
// completing pause: it reports every request done inside its send, the
// second identity probe too, which goes out from inside the first probe's
// own done event. A trouble-code sequence started then must still end, once,
// without anything reaching the adapter, and the codes must be readable
// again after the transfer.
class SequenceDuringTransferTest : public gen4_test::ObdRig, public ::testing::WithParamInterface<RefusedSequence> {};

TEST_P(SequenceDuringTransferTest, EndsOnceAndTheNextReadRunsInFull) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.stored_codes = {0x01, 0x33}; });
  // Ten segments, one every 1.1 s: the transfer outlasts the clear's three
  // pauses.
  logic().StartAdapterFirmwareUpdate(Bytes(10 * 272, 0x5A));
  RunUntil([&] { return !controller_.GetAdapter().segments.empty(); });
  ASSERT_TRUE(model_->GetMainQueue()->IsPaused());
  controller_.ClearRequests();

  Fired finished(logic().EventTroubleCodes);
  (logic().*GetParam().start)();
  RunUntil([&] { return finished.count == 1; }, 5000);
  EXPECT_FALSE(logic().GetOwnSequencer()->IsRunning());
  ASSERT_TRUE(logic().IsFirmwareUpdateBusy()) << "the transfer still runs";
  for (const gen4_test::Relayed& request : AdapterRequests()) {
    EXPECT_EQ(request.sub, 127) << "only firmware segments reach the adapter during the transfer";
  }
  Run(2000);
  EXPECT_EQ(finished.count, 1) << "the end is reported once";

  RunUntil([&] { return logic().IsFirmwareUpdateIdle(); });
  ASSERT_TRUE(logic().GetFirmwareUpdateResult());
  Run(1000);  // the transfer's closing request on its way
  controller_.ClearRequests();
  logic().ReadTroubleCodes();
  RunUntil([&] { return finished.count == 2; });
  EXPECT_EQ(Sequence(), "64/1 125 125 3 7 64/0");
  std::vector<std::string> codes;
  ASSERT_TRUE(logic().GetStoredTroubleCodes(codes));
  EXPECT_EQ(codes, std::vector<std::string>{"P0133"});
}

INSTANTIATE_TEST_SUITE_P(ReadAndClear, SequenceDuringTransferTest,
                         ::testing::Values(RefusedSequence{"read", &TKontrolerVexo_v4::ReadTroubleCodes},
                                           RefusedSequence{"clear", &TKontrolerVexo_v4::ClearTroubleCodes}),
                         [](const ::testing::TestParamInfo<RefusedSequence>& info) { return info.param.name; });

// Frame 0 supports 0x02, 0x05, 0x0C, 0x14 and has a second bitmap (0x20),
// which adds 0x2F; frame 1 holds no data.
ObdAdapter::FreezeFrame StoredFrame() {
  ObdAdapter::FreezeFrame frame;
  frame.pids[0x00] = {0x48, 0x10, 0x10, 0x01};
  frame.pids[0x20] = {0x00, 0x02, 0x00, 0x00};
  frame.pids[0x02] = {0x01, 0x33};
  frame.pids[0x05] = {0x7B};
  frame.pids[0x0C] = {0x1A, 0xF8};
  frame.pids[0x14] = {0x5A, 0xFF};
  frame.pids[0x2F] = {0x80};
  return frame;
}

ObdAdapter::FreezeFrame EmptyFrame() {
  ObdAdapter::FreezeFrame frame;
  frame.pids[0x00] = {0x00, 0x00, 0x00, 0x00};
  return frame;
}

// "PID frame" of every freeze-frame request.
std::string FreezeFrameRequests(const std::vector<gen4_test::Relayed>& requests) {
  std::string text;
  for (const auto& request : requests) {
    if (request.sub != 49) continue;
    if (!text.empty()) text += ' ';
    text += Hex(request.data);
  }
  return text;
}

TEST_F(ObdCodesTest, FreezeFrameScansTheBitmapsThenReadsEveryValue) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.freeze_frames = {StoredFrame(), EmptyFrame()}; });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  EXPECT_TRUE(logic().IsFreezeFrameReading());
  RunUntil([&] { return finished.count == 1; });
  EXPECT_FALSE(logic().IsFreezeFrameReading());
  EXPECT_TRUE(logic().IsFreezeFrameOk());
  Run(1000);  // the closing request on its way

  const auto requests = AdapterRequests();
  EXPECT_EQ(Sequence(), "64/1 125 49 49 49 49 49 49 49 49 64/0");
  EXPECT_EQ(FreezeFrameRequests(requests), "00 00 20 00 00 01 02 00 05 00 0C 00 14 00 2F 00");
  // A freeze-frame request exactly: the PID and the frame after the header.
  EXPECT_EQ(Hex(requests[5].frame), "F0 52 08 00 00 01 20 03 00 31 02 00 A1");

  const auto& table = logic().GetFreezeFramePids();
  ASSERT_EQ(table.size(), 50u);
  for (std::size_t frame = 1; frame < table.size(); ++frame) EXPECT_TRUE(table[frame].empty()) << frame;
  const struct {
    std::uint8_t number;
    const char* text;
    const char* units;
  } expected[] = {
      {0x02, "P0133", "\n"}, {0x05, "83", "C\n"}, {0x0C, "1726", "rpm\n"}, {0x14, "0,450\n0,0", "Volts\n%"},
      {0x2F, "50", "%\n"},
  };
  ASSERT_EQ(table[0].size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TOBD_PID& pid = *table[0][i];
    EXPECT_EQ(pid.GetNumber(), expected[i].number);
    EXPECT_EQ(pid.GetStatus(), 0x42);
    EXPECT_EQ(pid.GetValueText(), expected[i].text) << i;
    EXPECT_EQ(pid.GetUnits(), expected[i].units) << i;
  }
  EXPECT_EQ(table[0][1]->GetNameEN(), "Engine coolant temperature");
}

TEST_F(ObdCodesTest, NoStoredFrameCompletesWithAnEmptyTable) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.freeze_frames = {EmptyFrame()}; });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  RunUntil([&] { return finished.count == 1; });
  EXPECT_TRUE(logic().IsFreezeFrameOk());
  Run(1000);
  EXPECT_EQ(Sequence(), "64/1 125 49 64/0");
  for (const auto& row : logic().GetFreezeFramePids()) EXPECT_TRUE(row.empty());
}

// The first frame supports only its second bitmap, which is empty; the next
// frame has a PID. The reading starts at that frame and ends by itself.
TEST_F(ObdCodesTest, ValuesAreReadFromTheFirstFrameWithPids) {
  ObdAdapter::FreezeFrame first;
  first.pids[0x00] = {0x00, 0x00, 0x00, 0x01};
  first.pids[0x20] = {0x00, 0x00, 0x00, 0x00};
  ObdAdapter::FreezeFrame second;
  second.status = 0x07;
  second.pids[0x00] = {0x08, 0x00, 0x00, 0x00};
  second.pids[0x05] = {0x5A};
  controller_.ConfigureAdapter([&](ObdAdapter& adapter) { adapter.freeze_frames = {first, second}; });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  RunUntil([&] { return finished.count == 1; }, 30000);
  EXPECT_TRUE(logic().IsFreezeFrameOk());
  // Frame 2 answers "no data": the scan ends there.
  EXPECT_EQ(FreezeFrameRequests(AdapterRequests()), "00 00 20 00 00 01 00 02 05 01");
  const auto& table = logic().GetFreezeFramePids();
  EXPECT_TRUE(table[0].empty());
  ASSERT_EQ(table[1].size(), 1u);
  EXPECT_EQ(table[1][0]->GetStatus(), 0x07);
  EXPECT_EQ(table[1][0]->GetValueText(), "50");
}

// Bits are taken most significant first; the bitmap PIDs get no record.
TEST_F(ObdCodesTest, BitmapBitsNameThePids) {
  ObdAdapter::FreezeFrame frame;
  frame.pids[0x00] = {0x80, 0x00, 0x00, 0x03};
  frame.pids[0x20] = {0x00, 0x00, 0x00, 0x01};
  frame.pids[0x40] = {0x40, 0x00, 0x00, 0x00};
  controller_.ConfigureAdapter([&](ObdAdapter& adapter) { adapter.freeze_frames = {frame}; });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  RunUntil([&] { return finished.count == 1; });
  EXPECT_TRUE(logic().IsFreezeFrameOk());
  // The bitmaps of 0x00, 0x20 and 0x40, the next frame (no data), then the
  // values of 0x01, 0x1F and 0x42.
  EXPECT_EQ(FreezeFrameRequests(AdapterRequests()), "00 00 20 00 40 00 00 01 01 00 1F 00 42 00");
  std::vector<int> numbers;
  for (const auto& pid : logic().GetFreezeFramePids()[0]) numbers.push_back(pid->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{0x01, 0x1F, 0x42}));
}

// Frames are scanned up to number 49, however many the adapter has.
TEST_F(ObdCodesTest, ScanEndsAtTheFiftiethFrame) {
  ObdAdapter::FreezeFrame frame;
  frame.pids[0x00] = {0x08, 0x00, 0x00, 0x00};
  frame.pids[0x05] = {0x50};
  controller_.ConfigureAdapter([&](ObdAdapter& adapter) { adapter.freeze_frames.assign(51, frame); });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  RunUntil([&] { return finished.count == 1; });
  EXPECT_TRUE(logic().IsFreezeFrameOk());
  std::vector<int> scanned;
  std::vector<int> valued;
  for (const auto& request : AdapterRequests()) {
    if (request.sub != 49) continue;
    (request.data[0] == 0x00 ? scanned : valued).push_back(request.data[1]);
  }
  ASSERT_EQ(scanned.size(), 50u);
  EXPECT_EQ(scanned.back(), 49);
  ASSERT_EQ(valued.size(), 50u);
  EXPECT_EQ(valued.back(), 49);
  const auto& table = logic().GetFreezeFramePids();
  ASSERT_EQ(table.size(), 50u);
  EXPECT_EQ(table[49].at(0)->GetValueText(), "40");
}

// A second read while one runs would drop the packets still in flight.
TEST_F(ObdCodesTest, ReadWhileReadingIsIgnored) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.freeze_frames = {StoredFrame(), EmptyFrame()}; });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  RunUntil([&] { return controller_.CountAdapterRequests(49) == 2; });
  logic().ReadFreezeFrame();
  RunUntil([&] { return finished.count == 1; });
  Run(1000);
  EXPECT_TRUE(logic().IsFreezeFrameOk());
  EXPECT_EQ(Sequence(), "64/1 125 49 49 49 49 49 49 49 49 64/0");
  EXPECT_EQ(logic().GetFreezeFramePids()[0].size(), 5u);
}

TEST_F(ObdCodesTest, AbortDuringTheValuesEndsTheReadFailed) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.freeze_frames = {StoredFrame(), EmptyFrame()}; });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  // The first value request is on its way.
  RunUntil([&] { return controller_.CountAdapterRequests(49) == 4; });
  logic().AbortFreezeFrame();
  RunUntil([&] { return finished.count == 1; });
  EXPECT_FALSE(logic().IsFreezeFrameOk());
  EXPECT_FALSE(logic().IsFreezeFrameReading());
  Run(1000);
  EXPECT_EQ(Sequence(), "64/1 125 49 49 49 49 64/0");
  // The record whose answer arrived with the abort keeps its zero bytes.
  EXPECT_EQ(logic().GetFreezeFramePids()[0][0]->GetValueText(), "");

  // A new read starts afresh.
  logic().ReadFreezeFrame();
  RunUntil([&] { return finished.count == 2; });
  EXPECT_TRUE(logic().IsFreezeFrameOk());
  EXPECT_EQ(logic().GetFreezeFramePids()[0][0]->GetValueText(), "P0133");
}

// Every request of a freeze-frame read is refused inside its send when the
// queue is paused: the read still ends, once, and leaves nothing queued.
TEST_F(ObdCodesTest, FreezeFrameReadRefusedByAPausedQueueStillEnds) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.freeze_frames = {StoredFrame(), EmptyFrame()}; });
  Fired finished(logic().EventFreezeFrame);
  model_->GetMainQueue()->Pause();
  logic().ReadFreezeFrame();
  EXPECT_EQ(finished.count, 1) << "the end is reported inside the call";
  EXPECT_FALSE(logic().IsFreezeFrameReading());
  for (const auto& row : logic().GetFreezeFramePids()) EXPECT_TRUE(row.empty());
  model_->GetMainQueue()->Resume();
  Run(1000);
  EXPECT_EQ(finished.count, 1);
  EXPECT_EQ(Sequence(), "");
}

// The queue pauses while the last bitmap of the scan is answered: the first
// value request is refused inside its send, which ends the read failed.
TEST_F(ObdCodesTest, ValueRequestRefusedByAPausedQueueEndsTheReadFailed) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.freeze_frames = {StoredFrame(), EmptyFrame()}; });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  // The bitmaps 0x00 and 0x20 of frame 0, then 0x00 of frame 1 (empty).
  RunUntil([&] { return controller_.CountAdapterRequests(49) == 3; });
  model_->GetMainQueue()->Pause();
  RunUntil([&] { return finished.count == 1; });
  EXPECT_FALSE(logic().IsFreezeFrameOk());
  EXPECT_FALSE(logic().IsFreezeFrameReading());
  ASSERT_EQ(logic().GetFreezeFramePids()[0].size(), 5u) << "the table of the scan is built";
  model_->GetMainQueue()->Resume();
  Run(1000);
  EXPECT_EQ(finished.count, 1);
  EXPECT_EQ(Sequence(), "64/1 125 49 49 49");
}

TEST_F(ObdCodesTest, FailedValueRequestEndsTheReadFailedAndKeepsWhatWasRead) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) { adapter.freeze_frames = {StoredFrame(), EmptyFrame()}; });
  Fired finished(logic().EventFreezeFrame);
  logic().ReadFreezeFrame();
  // The adapter goes away after the second value.
  RunUntil([&] { return controller_.CountAdapterRequests(49) == 5; });
  controller_.SetAdapterPresent(false);
  RunUntil([&] { return finished.count == 1; });
  EXPECT_FALSE(logic().IsFreezeFrameOk());
  const auto& row = logic().GetFreezeFramePids()[0];
  EXPECT_EQ(row[0]->GetValueText(), "P0133");
  EXPECT_EQ(row[1]->GetValueText(), "83");
  EXPECT_EQ(row[2]->GetValueText(), "0") << "never answered: zero bytes";
  // Three attempts of the failed request, then the closing request.
  Run(1000);  // the closing request on its way
  EXPECT_EQ(controller_.CountAdapterRequests(49), 5 + 3);
  EXPECT_EQ(AdapterRequests().back().sub, 64);
}

}  // namespace
