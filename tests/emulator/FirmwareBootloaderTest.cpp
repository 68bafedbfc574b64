/*
 * Checks the emulated bootloader through an in-process link: it answers commands until an
 * information request (0x08) opens an update, and then takes firmware frames of 272 bytes and a
 * sum. Frame builds such a frame and Image gives the part that should be stored, so the tests can
 * compare the received image byte for byte. OpenUpdate has to come before the first frame. The
 * clock matters because a long pause ends the update.
 */
#include "emulator/FirmwareBootloader.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/InProcessLink.h"
#include "emulator/UpdatableController.h"
#include "emulator/Vexo2Layout.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::FirmwareBootloader;
using emulator::FrameFault;
using emulator_test::Request;

// 272 image bytes and their 8-bit sum; `sumDelta` spoils the sum.
Bytes Frame(std::uint8_t seed, int sumDelta = 0) {
  Bytes frame(FirmwareBootloader::kSegmentBytes);
  unsigned sum = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // The seed shifts the whole pattern, so frames with different seeds store different images;
    // Frame(1) begins 1, 4, 7. Values wrap at 256.
    frame[i] = static_cast<std::uint8_t>(seed + i * 3);
    sum += frame[i];
  }
  // Unsigned arithmetic lets the sum and even a negative delta wrap; the low byte is what goes on
  // the line, as byte 273.
  frame.push_back(static_cast<std::uint8_t>(sum + static_cast<unsigned>(sumDelta)));
  return frame;
}

Bytes Image(const Bytes& frame) {
  return Bytes(frame.begin(), frame.end() - 1);
}

class FirmwareBootloaderTest : public ::testing::Test {
 protected:
  FirmwareBootloaderTest() { link_.SetBaud(9600); }
  // Request out, answer back, time moving on.
  Bytes Exchange(const Bytes& request, platform::Tick thenMs = 10) {
    // The pause comes after the answer has been read, so thenMs is the gap before the next
    // request.
    link_.Write(request);
    Bytes answer = link_.ReadAll();
    clock_.Advance(thenMs);
    return answer;
  }
  void OpenUpdate() {
    const Bytes answer = Exchange(Request(0x08, {0x08}));
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(answer.size(), 20u);
    ASSERT_TRUE(bootloader_.IsReceivingFirmware());
  }

  testing_support::ScopedManualClock clock_{5000};
  FirmwareBootloader bootloader_;
  emulator::InProcessLink link_{bootloader_};
};

TEST_F(FirmwareBootloaderTest, AnswersProbesWithItsRecordUntilTheInformationExchange) {
  for (const Bytes& probe : {Request(0x0C, {0x00}), Request(0x0C, {0x01})}) {
    const Bytes answer = Exchange(probe);
    ASSERT_TRUE(emulator::protocol2::IsWellFormedAnswer(answer));
    // The answer carries 0x08 and not the 0x0C that was asked.
    EXPECT_EQ(answer[3], 0x08);
    EXPECT_EQ(emulator_test::AnswerData(answer), bootloader_.GetRecord());
  }
  EXPECT_FALSE(bootloader_.IsReceivingFirmware());
  EXPECT_TRUE(Exchange(Request(0x01, {0x01})).empty());  // no firmware runs
  OpenUpdate();
  EXPECT_EQ(bootloader_.CountInformationRequests(), 1u);
}

TEST_F(FirmwareBootloaderTest, StoresFramesWithTheRightSum) {
  OpenUpdate();
  EXPECT_EQ(Exchange(Frame(1)), Bytes{FirmwareBootloader::kAck});
  // Sum one too high: refused and not stored, yet counted as a frame, which makes 3 frames and 2
  // stored below.
  EXPECT_EQ(Exchange(Frame(2, 1)), Bytes{FirmwareBootloader::kNak});
  EXPECT_EQ(Exchange(Frame(2)), Bytes{FirmwareBootloader::kAck});
  Bytes image = Image(Frame(1));
  const Bytes second = Image(Frame(2));
  image.insert(image.end(), second.begin(), second.end());
  EXPECT_EQ(bootloader_.GetReceivedImage(), image);
  EXPECT_EQ(bootloader_.CountFrames(), 3u);
  EXPECT_EQ(bootloader_.CountStoredFrames(), 2u);
}

TEST_F(FirmwareBootloaderTest, PlannedFaults) {
  const struct {
    const char* name;
    FrameFault fault;
    Bytes answer;
  } kCases[] = {
      {"silence", FrameFault::kSilence, {}},
      {"wrong ack", FrameFault::kWrongAck, {FirmwareBootloader::kNak}},
      {"dropped", FrameFault::kDropped, {}},
      {"two-byte answer", FrameFault::kTwoByteAnswer, {FirmwareBootloader::kAck, FirmwareBootloader::kAck}},
  };
  for (const auto& c : kCases) {
    // The counts checked below are per case, so each case begins from a restarted bootloader and a
    // fresh update.
    bootloader_.Restart();
    OpenUpdate();
    // With 1, 1 the first frame passes, the second is spoiled and the third is taken.
    bootloader_.PlanFrameFault(c.fault, 1, 1);
    EXPECT_EQ(Exchange(Frame(1)), Bytes{FirmwareBootloader::kAck}) << c.name;
    // The spoiled frame, then its resend once the bootloader gave up any part.
    EXPECT_EQ(Exchange(Frame(2), 300), c.answer) << c.name;
    EXPECT_EQ(Exchange(Frame(2)), Bytes{FirmwareBootloader::kAck}) << c.name;
    // Frame 1 and the resend. The spoiled frame is not stored, even where its answer held two
    // acknowledgements.
    EXPECT_EQ(bootloader_.CountStoredFrames(), 2u) << c.name;
    EXPECT_EQ(bootloader_.CountFrames(), 3u) << c.name;
  }
}

// A pause of an update in progress keeps the bootloader taking frames; an
// update broken off for longer leaves it answering commands, and the next
// information exchange begins a new image.
TEST_F(FirmwareBootloaderTest, AnUpdateBrokenOffLeavesItListeningForCommands) {
  OpenUpdate();
  EXPECT_EQ(Exchange(Frame(1), FirmwareBootloader::kAbandonUpdateMs), Bytes{FirmwareBootloader::kAck});
  // A pause of exactly kAbandonUpdateMs was still within the update, since this frame is taken;
  // the extra millisecond after it ends the update.
  EXPECT_EQ(Exchange(Frame(2), FirmwareBootloader::kAbandonUpdateMs + 1), Bytes{FirmwareBootloader::kAck});
  EXPECT_EQ(bootloader_.CountStoredFrames(), 2u);

  const Bytes answer = Exchange(Request(0x0C, {0x00}));
  ASSERT_TRUE(emulator::protocol2::IsWellFormedAnswer(answer));
  EXPECT_EQ(emulator_test::AnswerData(answer), bootloader_.GetRecord());
  EXPECT_FALSE(bootloader_.IsReceivingFirmware());
  EXPECT_EQ(bootloader_.CountStoredFrames(), 2u);

  OpenUpdate();
  EXPECT_EQ(bootloader_.CountStoredFrames(), 0u);
  EXPECT_TRUE(bootloader_.GetReceivedImage().empty());
  EXPECT_EQ(Exchange(Frame(3)), Bytes{FirmwareBootloader::kAck});
  EXPECT_EQ(bootloader_.GetReceivedImage(), Image(Frame(3)));
}

TEST_F(FirmwareBootloaderTest, FirmwareHandsOverAtTheInformationRequest) {
  emulator::UpdatableController controller;
  emulator::InProcessLink link(controller);
  link.SetBaud(9600);
  link.Write(Request(0x0C, {0x00}));
  // Still the firmware answering: its whole image plus 4 header bytes and the sum.
  EXPECT_EQ(link.ReadAll().size(), controller.firmware().GetImage().size() + 5);
  EXPECT_FALSE(controller.IsInBootloader());
  link.Write(Request(0x08, {0x08}));
  EXPECT_EQ(link.ReadAll().size(), 20u);
  EXPECT_TRUE(controller.IsInBootloader());
  link.Write(Frame(7));
  EXPECT_EQ(link.ReadAll(), Bytes{FirmwareBootloader::kAck});
  EXPECT_EQ(controller.bootloader().GetReceivedImage(), Image(Frame(7)));
}

}  // namespace
