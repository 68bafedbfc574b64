#include "core/params/CommandHandler.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/ChannelPacket.h"
#include "core/params/FakePacket.h"
#include "core/link/TransmissionCombinedPacket.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/link/VirtualVexoBase.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"

namespace {

using testing_support::FakePacket;

// Records the outcomes a bound button would see, with the executing state at
// the moment each event fired.
struct Outcomes {
  explicit Outcomes(TVXCmd_templateSimple& command) : cmd(&command) {
    command.DoneEvent.AddEvent(this, &Outcomes::Done);
    command.FailedEvent.AddEvent(this, &Outcomes::Failed);
  }
  void Done() { seen.push_back(cmd->IsExecuting() ? "done while executing" : "done"); }
  void Failed() { seen.push_back(cmd->IsExecuting() ? "failed while executing" : "failed"); }
  TVXCmd_templateSimple* cmd;
  std::vector<std::string> seen;
};

enum class Ending { kComplete, kFail, kRefuse, kCompleteAtOnce, kCancel };

struct CommandCase {
  const char* name;
  Ending ending;
  std::vector<std::string> seen;
};

class CommandOutcomeTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandOutcomeTest, SendsItsPacketAndReportsTheOutcome) {
  FakePacket packet;
  if (GetParam().ending == Ending::kRefuse) packet.on_send = FakePacket::OnSend::kRefuse;
  if (GetParam().ending == Ending::kCompleteAtOnce) packet.on_send = FakePacket::OnSend::kCompleteAtOnce;
  TVXCmd_templateSimple cmd(&packet);
  Outcomes outcomes(cmd);
  EXPECT_FALSE(cmd.IsExecuting());
  cmd.Execute();
  EXPECT_EQ(packet.sends, 1);
  if (GetParam().ending == Ending::kComplete) {
    EXPECT_TRUE(cmd.IsExecuting());
    packet.Complete();
  } else if (GetParam().ending == Ending::kFail) {
    EXPECT_TRUE(cmd.IsExecuting());
    packet.Fail();
  } else if (GetParam().ending == Ending::kCancel) {
    packet.Cancel();
  }
  EXPECT_FALSE(cmd.IsExecuting());
  EXPECT_EQ(outcomes.seen, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Endings, CommandOutcomeTest,
                         ::testing::Values(CommandCase{"Completed", Ending::kComplete, {"done"}},
                                           CommandCase{"Failed", Ending::kFail, {"failed"}},
                                           CommandCase{"RefusedByTheQueue", Ending::kRefuse, {"failed"}},
                                           CommandCase{"CompletedByAPausedQueue", Ending::kCompleteAtOnce, {"done"}},
                                           CommandCase{"Cancelled", Ending::kCancel, {"failed"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandTest, AnotherSendersCompletionStillFiresTheEvents) {
  FakePacket packet;
  TVXCmd_templateSimple cmd(&packet);
  Outcomes outcomes(cmd);
  packet.Complete();
  packet.Fail();
  EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"done", "failed"}));
}

TEST(CommandTest, ExecutingTwiceQueuesThePacketTwice) {
  FakePacket packet;
  TVXCmd_templateSimple cmd(&packet);
  cmd.Execute();
  cmd.Execute();
  EXPECT_EQ(packet.sends, 2);
  EXPECT_TRUE(cmd.IsExecuting());
}

TEST(CommandTest, TwoCommandsOnOnePacketBothHearIt) {
  FakePacket packet;
  TVXCmd_templateSimple first(&packet);
  TVXCmd_templateSimple second(&packet);
  Outcomes a(first), b(second);
  first.Execute();
  packet.Complete();
  EXPECT_EQ(a.seen, std::vector<std::string>{"done"});
  EXPECT_EQ(b.seen, std::vector<std::string>{"done"});
}

TEST(CommandTest, ADestroyedCommandLeavesThePacketsEvents) {
  FakePacket packet;
  auto cmd = std::make_unique<TVXCmd_templateSimple>(&packet);
  EXPECT_EQ(packet.OnDone.GetCount(), 1);
  EXPECT_EQ(packet.OnFailed.GetCount(), 1);
  cmd.reset();
  EXPECT_EQ(packet.OnDone.GetCount(), 0);
  EXPECT_EQ(packet.OnFailed.GetCount(), 0);
  packet.Complete();
}

TEST(CommandTest, ANullPacketIsRefused) {
  EXPECT_THROW(TVXCmd_templateSimple(nullptr), std::invalid_argument);
}

TEST(CommandTest, LivesInTheParameterTableLikeAnyParameter) {
  FakePacket packet;
  TVXCmd_templateSimple cmd(&packet);
  TVirtVexoParamBucket bucket(100);
  bucket.RegisterParam(&cmd, 42, "Par_Kalibracja_Start");
  TVirtualVexoInternalParam* found = nullptr;
  ASSERT_TRUE(bucket.GetParam(42, found));
  EXPECT_EQ(dynamic_cast<TAVirtualVexoCommandHandler*>(found), &cmd);
  bucket.RefreshAll();
  bucket.DecodeAll();
  TSerializacjaDanych stream;
  cmd.SaveRaw(stream);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(cmd.GetClassName(), "TVXCmd_templateSimple");
  EXPECT_EQ(cmd.GetNumber(), 42u);
}

// ---- through the model's queue and port -----------------------------------------

using Bytes = std::vector<std::uint8_t>;

// A command packet of constant request bytes, answered by 0xAA and one byte.
class CommandPacket : public testing_support::ChannelPacket {
 public:
  explicit CommandPacket(TVirtualVexoTransmissionQueue* queue) : ChannelPacket(queue) {
    AssignConstByte(0x26);
    AssignConstByte(0x01);
    AssignEnd();
  }
};

class CommandOnTheLinkTest : public ::testing::Test {
 protected:
  CommandOnTheLinkTest() {
    port_->SetBaudRate(9600);
    port_->Open();
    model_.Connect();
  }
  testing_support::ScopedManualClock clock_{1000};
  boost::shared_ptr<testing_support::FakeCommPort> port_{
      new testing_support::FakeCommPort(testing_support::FakeCommPort::Worker::kDriven)};
  TVirtualVexoBase model_{port_, ""};
  CommandPacket packet_{model_.GetQueue()};
  TVXCmd_templateSimple cmd_{&packet_};
  Outcomes outcomes_{cmd_};
};

TEST_F(CommandOnTheLinkTest, TheAnsweredRequestReportsDone) {
  cmd_.Execute();
  model_.Process();
  port_->ProcessChannels();
  EXPECT_EQ(port_->Written(), (Bytes{0x26, 0x01}));
  EXPECT_TRUE(cmd_.IsExecuting());
  port_->Feed({0xAA, 0x00});
  port_->ProcessChannels();
  model_.Process();
  EXPECT_EQ(outcomes_.seen, std::vector<std::string>{"done"});
}

TEST_F(CommandOnTheLinkTest, AnUnansweredRequestReportsFailed) {
  cmd_.Execute();
  model_.Process();
  port_->ProcessChannels();
  clock_.Advance(1000);
  port_->ProcessChannels();
  model_.Process();
  EXPECT_EQ(outcomes_.seen, std::vector<std::string>{"failed"});
}

}  // namespace
