// The emulated line of a real speed: ten bit times a byte in both directions,
// answers back to back, the one-wire line that does not hear while it sends,
// a pace of its own whatever the port's speed, and answers handed over in
// slices; on the manual clock.
#include "emulator/PacedLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "EmulatorTestSupport.h"
#include "emulator/RecognitionDevices.h"
#include "emulator/StandaloneOptions.h"
#include "emulator/Vexo2Controller.h"
#include "support/ManualClock.h"

namespace {

using emulator::LineDuplex;
using emulator::PacedLine;
using emulator_test::Bytes;
using emulator_test::Request;
using emulator_test::ToBytes;

class PacedLineTest : public ::testing::Test {
 protected:
  // One idle step of the line every millisecond for `ms` milliseconds; the
  // bytes that left, each with the millisecond it left in (counted from the
  // test's start).
  void Run(PacedLine& line, int ms) {
    for (int i = 0; i < ms; ++i) {
      clock_.Advance(1);
      Bytes out;
      line.OnIdle(out);
      for (std::uint8_t byte : out) {
        received_.push_back(byte);
        at_.push_back(clock_.NowMs() - kStart);
      }
    }
  }
  void Send(PacedLine& line, const Bytes& bytes) {
    Bytes out;
    line.OnLineBaud(9600);  // the port's speed, whatever the line's pace
    line.OnReceived(bytes, out);
    EXPECT_TRUE(out.empty()) << "nothing is heard before it has crossed the line";
  }

  static constexpr platform::Tick kStart = 1000;
  testing_support::ScopedManualClock clock_{kStart};
  emulator::Vexo2Controller controller_;
  Bytes received_;
  std::vector<platform::Tick> at_;
};

// At 9600 baud a byte takes 10 / 9600 s = 1.0417 ms. The 4-byte live-frame
// request has crossed after 4.17 ms (heard in ms 5); the 73-byte answer then
// needs 76.04 ms: its first byte leaves in ms 5 + 2, its last in ms 5 + 77.
TEST_F(PacedLineTest, BytesCrossTheLineAtTenBitTimesEach) {
  PacedLine line(controller_, 9600);
  Send(line, Request(0x01, {0x01}));
  Run(line, 4);
  EXPECT_EQ(controller_.CountRequests(0x01), 0u) << "the request is still on the line";
  Run(line, 1);
  EXPECT_EQ(controller_.CountRequests(0x01), 1u);
  EXPECT_TRUE(line.IsSending());

  Run(line, 100);
  ASSERT_EQ(received_.size(), 73u);
  EXPECT_EQ(received_, controller_.Exchange(Request(0x01, {0x01})));
  EXPECT_EQ(at_.front(), 5u + 2u);
  EXPECT_EQ(at_[35], 5u + 38u);  // the 36th byte: 36 x 1.0417 = 37.5 ms
  EXPECT_EQ(at_.back(), 5u + 77u);
  EXPECT_FALSE(line.IsSending());
  EXPECT_EQ(line.BytesSent(), 73u);
  EXPECT_EQ(line.BytesHeard(), 4u);
}

// Three probe copies 50 ms apart: with a wire each way the controller hears
// all three and its three images leave back to back. The controller answers
// once the request to its own address (the first 4 of the 8 bytes) is
// complete, in ms 5; 3 x 1026 bytes then take 3206.25 ms.
TEST_F(PacedLineTest, AFullDuplexLineCarriesTheAnswersToEveryCopyBackToBack) {
  PacedLine line(controller_, 9600, LineDuplex::kFull);
  for (int copy = 0; copy < 3; ++copy) {
    Send(line, ToBytes(emulator::kIdentificationProbe));
    Run(line, 50);
  }
  Run(line, 3300);
  EXPECT_EQ(received_.size(), 3u * 1026u);
  EXPECT_EQ(at_.back(), 5u + 3207u);
  EXPECT_EQ(line.BytesLost(), 0u);
}

// On one wire the controller's own bits drown what reaches it while it sends
// the first image: the rest of the first copy (the request to 0xAA) and both
// other copies, 4 + 8 + 8 bytes. One answer.
TEST_F(PacedLineTest, AOneWireLineDoesNotHearWhileItSends) {
  PacedLine line(controller_, 9600, LineDuplex::kOneWire);
  for (int copy = 0; copy < 3; ++copy) {
    Send(line, ToBytes(emulator::kIdentificationProbe));
    Run(line, 50);
  }
  Run(line, 1200);
  EXPECT_EQ(received_.size(), 1026u);
  EXPECT_EQ(line.BytesLost(), 20u);
  EXPECT_EQ(controller_.CountRequests(0x0C), 1u);

  // Once quiet it hears again.
  Send(line, Request(0x01, {0x01}));
  Run(line, 100);
  EXPECT_EQ(received_.size(), 1026u + 73u);
}

TEST_F(PacedLineTest, InjectedNoiseLeavesBehindTheAnswerUnderWay) {
  PacedLine line(controller_, 9600);
  Send(line, Request(0x01, {0x01}));
  Run(line, 10);
  line.Inject({0x55, 0x55, 0x55});
  Run(line, 100);
  ASSERT_EQ(received_.size(), 76u);
  EXPECT_EQ(Bytes(received_.end() - 3, received_.end()), (Bytes{0x55, 0x55, 0x55}));
  EXPECT_EQ(at_.back(), 5u + 80u);  // 76 x 1.0417 = 79.2 ms of one run
}

// A line paced at 38400 baud while the port is set to 9600: a byte takes
// 10 / 38400 s = 0.2604 ms. The 4-byte request has crossed after 1.04 ms
// (heard in ms 2); the 73-byte answer then takes 19.01 ms, its last byte in
// by ms 2 + 19.01. Handed over every 2 ms, the answer comes in pieces at
// ms 4, 6, ... 22: by ms 4 the first 7 bytes have crossed (2 ms x 3.84 bytes
// a millisecond = 7.68), by ms 6 the first 15, by ms 22 all of them.
TEST_F(PacedLineTest, AFasterLineHandsItsAnswersOverInSlices) {
  PacedLine line(controller_, 38400, LineDuplex::kFull, 2);
  Send(line, Request(0x01, {0x01}));
  Run(line, 1);
  EXPECT_EQ(controller_.CountRequests(0x01), 0u);
  Run(line, 1);
  EXPECT_EQ(controller_.CountRequests(0x01), 1u) << "heard at the line's own pace";

  Run(line, 30);
  ASSERT_EQ(received_.size(), 73u);
  EXPECT_EQ(received_, controller_.Exchange(Request(0x01, {0x01})));
  std::vector<platform::Tick> pieces;  // the millisecond of each piece
  std::vector<std::size_t> handedBy;   // bytes handed over by then
  for (std::size_t i = 0; i < at_.size(); ++i) {
    if (i + 1 == at_.size() || at_[i + 1] != at_[i]) {
      pieces.push_back(at_[i]);
      handedBy.push_back(i + 1);
    }
  }
  EXPECT_EQ(pieces, (std::vector<platform::Tick>{4, 6, 8, 10, 12, 14, 16, 18, 20, 22}));
  EXPECT_EQ(handedBy, (std::vector<std::size_t>{7, 15, 23, 30, 38, 46, 53, 61, 69, 73}));
  EXPECT_EQ(line.BytesSent(), 73u);
  EXPECT_FALSE(line.IsSending());
}

// Byte by byte at the same pace: the first byte is in at 2 + 0.26 ms (ms 3),
// the last at 2 + 19.01 ms (ms 22).
TEST_F(PacedLineTest, AFasterLineWithoutSlicesHandsEachByteOverOnceItHasCrossed) {
  PacedLine line(controller_, 38400);
  Send(line, Request(0x01, {0x01}));
  Run(line, 30);
  ASSERT_EQ(received_.size(), 73u);
  EXPECT_EQ(at_.front(), 3u);
  EXPECT_EQ(at_.back(), 22u);
}

// The millisecond tick wraps at 2^32; the line's pace goes on across it. The
// live-frame exchange of the first test, begun 3 ms before the wrap.
TEST(PacedLineWrapTest, TheLineKeepsItsPaceAcrossTheWrapOfTheTick) {
  testing_support::ScopedManualClock clock(0xFFFFFFFDu);
  emulator::Vexo2Controller controller;
  PacedLine line(controller, 9600);
  Bytes out;
  line.OnReceived(Request(0x01, {0x01}), out);
  std::vector<std::uint64_t> at;
  for (std::uint64_t ms = 1; ms <= 100; ++ms) {
    clock.Advance(1);
    Bytes piece;
    line.OnIdle(piece);
    at.insert(at.end(), piece.size(), ms);
  }
  ASSERT_EQ(at.size(), 73u);
  EXPECT_EQ(at.front(), 5u + 2u);
  EXPECT_EQ(at.back(), 5u + 77u);
}

TEST_F(PacedLineTest, StandaloneOptionsPaceTheLine) {
  emulator::StandaloneOptions options = emulator::ParseStandaloneOptions({"--baud", "9600", "--one-wire"});
  EXPECT_EQ(options.baud, 9600u);
  EXPECT_TRUE(options.one_wire);
  EXPECT_EQ(emulator::DescribeStandalone(options),
            "generation-2 controller, firmware 2.0, 9600 baud, line paced at 9600 baud on one wire");
  options = emulator::ParseStandaloneOptions({"--baud", "38400", "--slice", "2"});
  EXPECT_EQ(options.baud, 38400u);
  EXPECT_EQ(options.slice_ms, 2u);
  EXPECT_EQ(emulator::DescribeStandalone(options),
            "generation-2 controller, firmware 2.0, 9600 baud, line paced at 38400 baud, handed over every 2 ms");
  options = emulator::ParseStandaloneOptions({});
  EXPECT_EQ(options.baud, 0u);
  EXPECT_FALSE(options.one_wire);
  EXPECT_EQ(options.slice_ms, 0u);
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--one-wire"},
                                              {"--baud", "0"},
                                              {"--baud"},
                                              {"--baud", "fast"},
                                              {"--slice", "2"},
                                              {"--baud", "9600", "--slice", "0"},
                                              {"--baud", "9600", "--slice"}}) {
    EXPECT_THROW(emulator::ParseStandaloneOptions(bad), std::invalid_argument) << bad.back();
  }
}

}  // namespace
