/*
 * Checks the link that joins a test to an emulated device without a port: a write hands the
 * request to the device at once, and reads collect the answer, running the device's idle steps for
 * what comes later.
 */
#include "emulator/InProcessLink.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/Vexo2Controller.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::Fault;
using emulator::InProcessLink;
using emulator::Vexo2Controller;
using emulator::protocol2::BuildAnswer;
using emulator_test::Request;

class InProcessLinkTest : public ::testing::Test {
 protected:
  testing_support::ScopedManualClock clock_;
  Vexo2Controller controller_;
  InProcessLink link_{controller_};
};

TEST_F(InProcessLinkTest, WrittenRequestIsAnsweredForReading) {
  link_.SetBaud(9600);
  link_.Write(Request(0x01, {0x01}));
  const Bytes expected = BuildAnswer(0xF0, 0x01, controller_.GetLiveFrame());
  ASSERT_EQ(link_.Available(), expected.size());
  std::uint8_t head[4];
  // A partial read takes from the front and leaves the remaining 69 bytes for the next one.
  EXPECT_EQ(link_.Read(head, sizeof head), 4u);
  EXPECT_EQ(Bytes(head, head + 4), Bytes(expected.begin(), expected.begin() + 4));
  EXPECT_EQ(link_.ReadAll(), Bytes(expected.begin() + 4, expected.end()));
  EXPECT_EQ(link_.Written(), Request(0x01, {0x01}));
}

TEST_F(InProcessLinkTest, DeviceHearsOnlyAtItsBaudRate) {
  link_.SetBaud(57600);
  link_.Write(Request(0x01, {0x01}));
  EXPECT_EQ(link_.Available(), 0u);
  link_.SetBaud(9600);
  link_.Write(Request(0x01, {0x01}));
  // The first request was lost and not kept for the right speed: with both answered, 146 bytes
  // would wait here.
  EXPECT_EQ(link_.Available(), 73u);
  EXPECT_EQ(link_.baud(), 9600u);
}

TEST_F(InProcessLinkTest, ReadsRunTheDevicesIdleStepsForLateAndSplitAnswers) {
  controller_.SetFault(Fault::Late(300).Times(1));
  link_.Write(Request(0x01, {0x01}));
  EXPECT_EQ(link_.Available(), 0u);
  clock_.Advance(300);
  EXPECT_EQ(link_.Available(), 73u);
  link_.Purge();
  EXPECT_EQ(link_.Available(), 0u);

  controller_.SetFault(Fault::Split(50).Times(1));
  link_.Write(Request(0x01, {0x01}));
  EXPECT_EQ(link_.ReadAll().size(), 50u);
  // The write brought the first 50 bytes; the other 73 - 50 = 23 take an idle step of a later
  // read.
  EXPECT_EQ(link_.ReadAll().size(), 23u);
}

}  // namespace
