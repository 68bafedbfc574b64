// The emulated OBD adapter on its own: trouble codes with their header
// bytes, clearing, freeze frames, the update request and the planned answers
// to firmware frames.
#include "emulator/ObdAdapter.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/Vexo4Controller.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::ObdAdapter;

constexpr std::uint8_t kFlag = 0;

TEST(ObdAdapterTest, CodesCarryTheirHeadersAndClearingEmptiesThem) {
  ObdAdapter adapter;
  adapter.present = true;
  adapter.stored_codes = {0x01, 0x33, 0x00, 0x00};
  adapter.pending_codes = {0xC1, 0x00};
  // The header byte is the mode plus 0x40: 3 gives 0x43, 7 gives 0x47.
  EXPECT_EQ(adapter.Answer(0, 3, kFlag, {}), (Bytes{0x43, 0x01, 0x33, 0x00, 0x00}));
  EXPECT_EQ(adapter.Answer(0, 7, kFlag, {}), (Bytes{0x47, 0xC1, 0x00}));
  // Clearing gives an empty answer, which is not the same as std::nullopt, no answer at all. It
  // empties stored and pending codes alike.
  EXPECT_EQ(adapter.Answer(0, 4, kFlag, {}), Bytes{});
  EXPECT_EQ(adapter.Answer(0, 3, kFlag, {}), Bytes{0x43});
  EXPECT_EQ(adapter.Answer(0, 7, kFlag, {}), Bytes{0x47});
}

TEST(ObdAdapterTest, FreezeFramesAnswerTheirPidsOrNoData) {
  ObdAdapter adapter;
  adapter.present = true;
  ObdAdapter::FreezeFrame frame;
  frame.status = 0x05;
  frame.pids[0x0C] = {0x1A, 0xF8};
  adapter.freeze_frames = {frame};
  // The request names the PID and the frame's index; the answer is the frame's status, then the
  // bytes held for the PID.
  EXPECT_EQ(adapter.Answer(0, 49, kFlag, {0x0C, 0x00}), (Bytes{0x05, 0x1A, 0xF8}));
  // 0x82 stands for no data: a PID the frame lacks, an index past the one frame, and a request
  // without its index.
  EXPECT_EQ(adapter.Answer(0, 49, kFlag, {0x0D, 0x00}), Bytes{0x82});
  EXPECT_EQ(adapter.Answer(0, 49, kFlag, {0x0C, 0x01}), Bytes{0x82});
  EXPECT_EQ(adapter.Answer(0, 49, kFlag, {0x0C}), Bytes{0x82});
}

TEST(ObdAdapterTest, UpdateRequestAndFirmwareFrames) {
  ObdAdapter adapter;
  adapter.present = true;
  EXPECT_EQ(adapter.Answer(0, 127, kFlag, {4, 16, 12, 7, 0xEA}), Bytes{3});
  EXPECT_EQ(adapter.update_request, (Bytes{4, 16, 12, 7, 0xEA}));
  adapter.update_answer = 0x81;
  EXPECT_EQ(adapter.Answer(0, 127, kFlag, {4}), Bytes{0x81});

  using Answer = ObdAdapter::FrameAnswer;
  // The plan is used up in order, one entry a frame; once it is empty, frames are taken and
  // answered 0x80.
  adapter.frame_plan = {Answer::kWrongByte, Answer::kSilent};
  const Bytes segment(272, 0x11);
  EXPECT_EQ(adapter.Answer(17, 127, kFlag, segment), Bytes{0x81});
  EXPECT_EQ(adapter.Answer(17, 127, kFlag, segment), std::nullopt);
  EXPECT_EQ(adapter.Answer(17, 127, kFlag, segment), Bytes{0x80});
  // All three were recorded, but segments_taken marks the last one alone.
  EXPECT_EQ(adapter.segments.size(), 3u);
  EXPECT_EQ(adapter.segments_taken, (std::vector<bool>{false, false, true}));

  adapter.present = false;
  EXPECT_EQ(adapter.Answer(17, 127, kFlag, segment), std::nullopt);
  EXPECT_EQ(adapter.segments.size(), 3u);
}

// Relayed by the controller, a firmware frame is acknowledged with exactly
// the answer the tool expects.
TEST(ObdAdapterTest, ControllerRelaysTheFrameAcknowledgement) {
  testing_support::ScopedManualClock clock{1000};
  emulator::Vexo4Controller controller;
  controller.SetAdapterPresent(true);
  Bytes payload = {0x16, 0x01, 0x11, 0x01, 0x20, 0x03, 0x00, 0x7F};
  payload.resize(payload.size() + 272, 0xA5);
  // Total length 8, the data 00 FF 80 ending in the adapter's 0x80, and the sum: 0x2C9 gives C9.
  EXPECT_EQ(emulator_test::Hex(controller.Exchange(emulator_test::Request(0x52, payload))), "F0 00 08 52 00 FF 80 C9");
  // The eight bytes in front of the segment do not reach the adapter's record.
  EXPECT_EQ(controller.GetAdapter().segments.at(0), Bytes(272, 0xA5));
}

}  // namespace
