/*
 * Sends generation-2 packets through the version 2 queue and an emulated port to a software
 * controller, and checks what comes back and which requests the controller counted. The fixture
 * opens the port, gives the queue a channel and composes a memory image read and a live frame
 * read. Tests send a packet, optionally after planting a fault, then let RunUntil turn queue, port
 * and clock until the packet is done or failed. PacketOutcomes tallies the events, so retries can
 * be told from final results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/vexo/EmulatedPort.h"
#include "Protocol2TestSupport.h"
#include "core/link/PacketOutcomes.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "core/vexo/protocol2/VXInstrukcjaIOS.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/Fault.h"
#include "emulator/Vexo2Controller.h"
#include "support/ManualClock.h"

namespace {

using protocol2_test::Bytes;
using protocol2_test::ComposeConst;
using protocol2_test::EmulatedPort;
using protocol2_test::FakeModel;
using testing_support::PacketOutcomes;

// Generation-2 packets on the framework's port, talking to the emulated
// controller at 9600 baud; time moves 1 ms per pump.
class Protocol2EmulatorTest : public ::testing::Test {
 protected:
  Protocol2EmulatorTest() {
    port_.SetBaudRate(9600);
    port_.Open();
    queue_.SetChannel(channel_.get());
    ComposeConst(image_, {0xF0, 0x0C, 0x00}, 1021);
    ComposeConst(live_, {0xF0, 0x01, 0x01}, 68);
    model_.live_frame = &live_;
  }

  // Pumps the queue and the port until `done` holds, at most `limitMs`.
  void RunUntil(const std::function<bool()>& done, int limitMs = 20000) {
    // The limit counts steps of the manual clock, not real time. A condition that holds already
    // pumps nothing, and one that never holds ends in the assertion after the loop.
    for (int ms = 0; ms < limitMs && !done(); ++ms) {
      queue_.Process();
      port_.ProcessChannels();
      clock_.Advance(1);
    }
    ASSERT_TRUE(done());
  }

  // Members are built in this order: the channel needs the port, the queue needs the model, and
  // the packets need the queue. Destruction runs backwards, so keep users below what they use.
  testing_support::ScopedManualClock clock_{100000};
  emulator::Vexo2Controller controller_;
  EmulatedPort port_{controller_};
  std::unique_ptr<TAVirtualVexoCommPortSocket> channel_{port_.CreateChannel()};
  FakeModel model_;
  TVirtualVexoTransmissionQueue_v2 queue_{&model_};
  TVXTransmissionCombinedPacket_v2 image_{&queue_, 10, false};
  TVXTransmissionCombinedPacket_v2 live_{&queue_, 10, false};
  PacketOutcomes outcomes_{image_};
};

TEST_F(Protocol2EmulatorTest, ReadsTheMemoryImage) {
  image_.Send();
  RunUntil([&] { return outcomes_.done + outcomes_.failed > 0; });
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_EQ(image_.GetAnswerData(), controller_.GetImage());
  EXPECT_EQ(controller_.CountRequests(0x0C), 1u);
}

TEST_F(Protocol2EmulatorTest, AnswerWithAWrongSumIsAskedForAgain) {
  // The fault is spent on the first answer, so the repeat gets a good one: two requests, one
  // retry, one completion.
  controller_.SetFault(emulator::Fault::WrongChecksum().ForCommand(0x0C).Times(1));
  image_.Send();
  RunUntil([&] { return outcomes_.done + outcomes_.failed > 0; });
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_EQ(outcomes_.retried, 1);
  EXPECT_EQ(controller_.CountRequests(0x0C), 2u);
  EXPECT_EQ(image_.GetAnswerData(), controller_.GetImage());
}

TEST_F(Protocol2EmulatorTest, SilentControllerIsAskedFourTimes) {
  // Without a count the fault outlasts the first request: one transmission and three retries go
  // unanswered before the single failure.
  controller_.SetFault(emulator::Fault::Silence().ForCommand(0x0C));
  image_.Send();
  RunUntil([&] { return outcomes_.done + outcomes_.failed > 0; });
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_EQ(outcomes_.sent, 4);
  EXPECT_EQ(controller_.CountRequests(0x0C), 4u);
}

TEST_F(Protocol2EmulatorTest, InformationAreaIsReadRightAfterALiveFrame) {
  TVXInstrukcjaIOS area(&queue_);
  area.SetModel(&model_);
  area.SetTimeout(500);
  area.AssignConstByte(0xF0);
  area.AssignConstByte(0x3B);
  // The read carries the area's 255 bytes as the tool keeps them.
  for (int i = 0; i < 255; ++i) area.AssignConstByte(0);
  area.SetDataLength(255);
  area.AssignEnd();
  PacketOutcomes outcomes(area);

  area.Send();
  RunUntil([&] { return outcomes.done + outcomes.failed > 0; });
  EXPECT_EQ(outcomes.done, 1);
  EXPECT_EQ(area.GetAnswerData().size(), 255u);
  // One Send produced two requests: the model's live frame first, then the area read. The size is
  // asserted because both entries are indexed below.
  const auto requests = controller_.GetRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].command, 0x01);
  EXPECT_EQ(requests[1].command, 0x3B);
}

}  // namespace
