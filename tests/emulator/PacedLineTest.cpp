// The emulated line of a real speed: ten bit times a byte in both directions,
// answers back to back, and the one-wire line that does not hear while it
// sends; on the manual clock.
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

TEST_F(PacedLineTest, StandaloneOptionsPaceTheLine) {
  emulator::StandaloneOptions options = emulator::ParseStandaloneOptions({"--baud", "9600", "--one-wire"});
  EXPECT_EQ(options.baud, 9600u);
  EXPECT_TRUE(options.one_wire);
  EXPECT_EQ(emulator::DescribeStandalone(options),
            "generation-2 controller, firmware 2.0, 9600 baud, line paced at 9600 baud on one wire");
  options = emulator::ParseStandaloneOptions({});
  EXPECT_EQ(options.baud, 0u);
  EXPECT_FALSE(options.one_wire);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--one-wire"}, {"--baud", "0"}, {"--baud"}, {"--baud", "fast"}}) {
    EXPECT_THROW(emulator::ParseStandaloneOptions(bad), std::invalid_argument) << bad.back();
  }
}

}  // namespace
