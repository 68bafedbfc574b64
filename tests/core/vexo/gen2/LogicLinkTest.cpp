// Link supervision, the sample-cycle handshake and the logic's own channel.
#include <gtest/gtest.h>

#include <vector>

#include "core/vexo/gen2/LogicFixture.h"
#include "core/link/AVirtualVexoCommPort.h"

namespace kontroler2_test {
namespace {

using vexo::gen2::Packet;

class LinkTest : public KontrolerVexo2Test {
 protected:
  // A byte from the controller that waits in the raw image until the next
  // decode (a live frame's or an image's answer handler puts it there).
  void Arrive(int number, std::uint8_t byte) { Hard(number).PutReceivedByte(0, byte); }
  // A request completes (the model's answer handler has placed its bytes).
  void Done(Packet packet) { model_->GetPacket(packet)->SetAnswer({}); }
  // Connected, with the connection's work-time pass and its exchanges done:
  // from here on the link is idle.
  void ConnectAndSettle() {
    Connect();
    Tick(11);
    Tick(1, 2001);
    AnswerAll();
    ASSERT_TRUE(model_->IsConnected());
  }
};

TEST_F(LinkTest, SilenceOfThreeSecondsOnAnIdleLinkIsALostLink) {
  ConnectAndSettle();
  EventCounter lost(logic().EventConnectionLost);
  Tick(149);  // 2.98 s
  EXPECT_EQ(lost.count, 0);
  EXPECT_TRUE(model_->IsConnected());
  Tick(2);
  EXPECT_EQ(lost.count, 1);
  EXPECT_FALSE(model_->IsConnected());
}

TEST_F(LinkTest, SilenceNeedsMoreThanFortyTicks) {
  ConnectAndSettle();
  EventCounter lost(logic().EventConnectionLost);
  // The tick that completed the last exchange is the first of the forty.
  Tick(10, 400);  // 4 s in ten more ticks
  EXPECT_EQ(lost.count, 0);
  Tick(29);
  EXPECT_EQ(lost.count, 0);
  Tick(1);
  EXPECT_EQ(lost.count, 1);
}

TEST_F(LinkTest, CompletedExchangesKeepTheLinkAlive) {
  ConnectAndSettle();
  EventCounter lost(logic().EventConnectionLost);
  for (int i = 0; i < 5; ++i) {
    Tick(100);  // 2 s
    Request(vexo::gen2::Packet::kLiveFrame).Send();
    AnswerAll();
  }
  EXPECT_EQ(lost.count, 0);
  Tick(160);
  EXPECT_EQ(lost.count, 1);
}

TEST_F(LinkTest, NoSilenceWhileThePacketInFlightWaits) {
  Connect();
  EventCounter lost(logic().EventConnectionLost);
  Request(vexo::gen2::Packet::kLiveFrame).Send();
  Tick();  // started; the port never gets to it
  Tick(300);
  EXPECT_EQ(lost.count, 0);
}

TEST_F(LinkTest, ZeroTimeoutLeavesOnlyTheFortyTicks) {
  struct RestoreTimeout {
    TKontrolerVexo_v2& logic;
    ~RestoreTimeout() { logic.SetTimeout(TKontrolerVexo_v2::kDefaultLinkTimeoutSeconds); }
  };
  ConnectAndSettle();
  RestoreTimeout restore{logic()};
  logic().SetTimeout(0);
  EventCounter lost(logic().EventConnectionLost);
  Tick(39, 1);
  EXPECT_EQ(lost.count, 0);
  Tick(1, 1);
  EXPECT_EQ(lost.count, 1);
}

TEST_F(LinkTest, PacketFailingOnTheMainQueueEndsTheConnection) {
  Connect();
  EventCounter lost(logic().EventConnectionLost);
  Request(vexo::gen2::Packet::kLiveFrame).Send();
  for (int round = 0; round < 20 && lost.count == 0; ++round) {
    Tick();
    port_->ProcessChannels();
    timers_.Advance(1000);
    port_->ProcessChannels();
  }
  EXPECT_EQ(lost.count, 1);
  EXPECT_FALSE(model_->IsConnected());
}

TEST_F(LinkTest, PortClosedUnderTheModelDisconnectsFirst) {
  Connect();
  logic().MarkChannelOpen();
  struct Listener {
    TKontrolerVexo_v2& logic;
    bool channelOpenWhenTold = true;
    void Lost() { channelOpenWhenTold = logic.IsChannelOpen(); }
  } listener{logic()};
  logic().EventConnectionLost.AddEvent(&listener, &Listener::Lost);
  port_->Close();
  Tick();
  // The model's disconnect (which closes the own channel) ran before the
  // event.
  EXPECT_FALSE(listener.channelOpenWhenTold);
  logic().EventConnectionLost.RemoveEvent(&listener, &Listener::Lost);
}

TEST_F(LinkTest, ChangedConnectionCodeIsALostLink) {
  Connect();
  EventCounter lost(logic().EventConnectionLost);
  // Before the first image of the connection any code is accepted.
  Arrive(20, 9);
  Done(Packet::kLiveFrameFast);
  EXPECT_EQ(lost.count, 0);

  Arrive(21, 7);
  Done(Packet::kMemoryImage);
  Arrive(20, 7);
  Done(Packet::kLiveFrame);
  EXPECT_EQ(lost.count, 0);
  Arrive(20, 8);
  Done(Packet::kLiveFrameFast);
  EXPECT_EQ(lost.count, 1);
  EXPECT_FALSE(model_->IsConnected());
}

TEST_F(LinkTest, ConnectionCodeIsNotCheckedDuringAFirmwareUpdate) {
  Connect();
  EventCounter lost(logic().EventConnectionLost);
  Arrive(21, 7);
  Done(Packet::kFactorySettings);
  logic().SetUpdateMode();
  EXPECT_TRUE(logic().IsChannelOpen());
  Arrive(20, 8);
  Done(Packet::kLiveFrame);
  EXPECT_EQ(lost.count, 0);
}

TEST_F(LinkTest, SampleCycleIsALiveFrameFollowedByADecodePass) {
  EventCounter complete(logic().EventCycleComplete);
  Tick();
  EXPECT_FALSE(logic().IsCycleComplete());
  EXPECT_EQ(complete.count, 0);
  Done(Packet::kLiveFrameFast);
  EXPECT_FALSE(logic().IsCycleComplete());
  Tick();
  EXPECT_TRUE(logic().IsCycleComplete());
  EXPECT_EQ(complete.count, 1);
  Tick();
  EXPECT_EQ(complete.count, 2);  // again on every pass until cleared
  logic().ClearCycleComplete();
  EXPECT_FALSE(logic().IsCycleComplete());
  Tick();
  EXPECT_EQ(complete.count, 2);
}

// A port that counts the logical channels alive on it.
class CountingPort final : public TAVirtualVexoCommPort {
 public:
  class Channel final : public TAVirtualVexoCommPortSocket {
   public:
    explicit Channel(CountingPort& port) : port_(port) { ++port_.alive; }
    ~Channel() override { --port_.alive; }
    void SetRequest(const std::vector<std::uint8_t>&) override {}
    void SetExtraAnswerTime(unsigned) override {}
    void SetFailurePause(unsigned) override {}
    void SetSuccessPause(unsigned) override {}
    void SetExpectedLength(unsigned) override {}
    void SetAnswerPrefix(const std::vector<std::uint8_t>&) override {}
    void SetLengthInAnswer(bool) override {}
    void Start() override {}
    void Release() override {}
    bool IsBusy() const override { return false; }
    bool IsInTransfer() const override { return false; }
    std::vector<std::uint8_t> GetAnswer() const override { return {}; }
    bool IsFailed() const override { return true; }

   private:
    CountingPort& port_;
  };

  bool Open() override { return true; }
  bool IsOpen() override { return false; }
  bool Close() override { return true; }
  TAVirtualVexoCommPortSocket* CreateChannel() override { return new Channel(*this); }

  int alive = 0;
};

TEST_F(LinkTest, OwnChannelFollowsThePortItIsGiven) {
  auto first = boost::make_shared<CountingPort>();
  auto second = boost::make_shared<CountingPort>();
  logic().SetCommPort(first);
  EXPECT_EQ(first->alive, 1);
  EXPECT_TRUE(logic().IsChannelOpen());
  logic().SetCommPort(second);
  EXPECT_EQ(first->alive, 0);
  EXPECT_EQ(second->alive, 1);
  logic().CloseChannel();
  EXPECT_FALSE(logic().IsChannelOpen());
  EXPECT_EQ(second->alive, 1);  // closing keeps the channel
  logic().SetCommPort({});
  EXPECT_EQ(second->alive, 0);  // a dropped channel leaves its port
  EXPECT_FALSE(logic().IsChannelOpen());
}

TEST_F(LinkTest, OwnChannelGoesWithTheLogic) {
  auto port = boost::make_shared<CountingPort>();
  logic().SetCommPort(port);
  EXPECT_EQ(port->alive, 1);
  model_.reset();
  EXPECT_EQ(port->alive, 0);
}

TEST_F(LinkTest, MemoryImageOpensAChannelOnTheModelsPort) {
  auto port = boost::make_shared<CountingPort>();
  model_ = MakeModel(port);
  const int modelChannels = port->alive;
  logic().SetBootloaderLink(true);
  Done(Packet::kMemoryImage);
  EXPECT_EQ(port->alive, modelChannels + 1);
  EXPECT_TRUE(logic().IsChannelOpen());
  EXPECT_FALSE(logic().IsBootloaderLink());
  EXPECT_EQ(logic().GetCommPort(), port);
  // Without a port the channel flag still rises, on no channel.
  model_ = MakeModel();
  Done(Packet::kMemoryImage);
  EXPECT_TRUE(logic().IsChannelOpen());
  EXPECT_EQ(logic().GetCommPort(), nullptr);
}

TEST_F(LinkTest, BootloaderAnswerMarksTheChannelOpen) {
  EXPECT_FALSE(logic().IsChannelOpen());
  Done(Packet::kBootloaderInfo);
  EXPECT_TRUE(logic().IsChannelOpen());
}

}  // namespace
}  // namespace kontroler2_test
