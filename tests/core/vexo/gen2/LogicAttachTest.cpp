// Attaching the logic to its model: the refusal of a model without a
// generation-2 queue, the order in which the logic's handlers run when an
// event fires, and the logic's own packet, whose failure ends no connection.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/link/VirtualVexoTransmissionQueue.h"
#include "core/vexo/gen2/LogicFixture.h"

namespace kontroler2_test {
namespace {

using vexo::gen2::Packet;

// A model whose main queue is a plain queue, not a generation-2 one. Its
// packets still point at the generation-2 queue it was built with, which is
// gone: nothing may send through it.
class PlainQueueVexo final : public TVexo_v2 {
 public:
  PlainQueueVexo() : TVexo_v2(boost::shared_ptr<TAVirtualVexoCommPort>(), "") {
    ReplaceQueue(std::make_unique<TVirtualVexoTransmissionQueue>());
  }
};

// A logic that shows its own packet.
class OwnPacketLogic final : public TKontrolerVexo_v2 {
 public:
  TVirtualVexoTransmissionPacket& OwnPacket() { return *own_packet_; }
};

class OwnPacketVexo final : public TVexo_v2 {
 public:
  using TVexo_v2::TVexo_v2;

 protected:
  TKontrolerVexo_v2* CreateKontroler() override { return new OwnPacketLogic; }
};

// Notes whether the injection control kind (parameter 223, offered by the
// type texts) is available whenever the version changes.
class RecordingBrand final : public TKontrolerMarkiVexo_v2 {
 public:
  void OnVersionChanged() override { injection_kind_offered.push_back(VirtualVexo->ParamExists(223)); }
  std::vector<bool> injection_kind_offered;
};

using AttachTest = KontrolerVexo2Test;

TEST_F(AttachTest, AModelWithoutAGeneration2QueueIsRefusedAfterThePacketSubscriptions) {
  PlainQueueVexo model;
  try {
    model.Initialize(nullptr);
    FAIL() << "attached to a plain queue";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "error! TKontrolerVexo_v2");
  }
  // The packet and decode-pass subscriptions were made before the refusal.
  TKontrolerVexo_v2& logic = *model.GetKontroler();
  model.GetPacket(Packet::kLiveFrameFast)->SetAnswer({});
  EXPECT_FALSE(logic.IsCycleComplete());
  model.GetBucket().OnDecoded.Fire();  // the end of a decode pass
  EXPECT_TRUE(logic.IsCycleComplete());
}

TEST_F(AttachTest, TheTypeTextsAreUpdatedBeforeTheBrandHearsOfANewVersion) {
  auto brand = std::make_unique<RecordingBrand>();
  RecordingBrand& recorded = *brand;
  model_ = MakeModel({}, std::move(brand));
  // The default identity is a VEXO-725 plus (type 3), which offers it.
  ASSERT_EQ(recorded.injection_kind_offered, std::vector<bool>{true});
  const std::int32_t vexo614[4] = {2, 0, 0, 4};
  logic().ApplyIdentity(vexo614);
  EXPECT_EQ(recorded.injection_kind_offered, (std::vector<bool>{true, false}));
}

TEST_F(AttachTest, ADecodePassEndsTheCycleBeforeLaterListenersRun) {
  struct Listener {
    TKontrolerVexo_v2* logic;
    std::vector<bool> complete;
    void Decoded() { complete.push_back(logic->IsCycleComplete()); }
  } listener{&logic(), {}};
  model_->GetBucket().OnDecoded.AddEvent(&listener, &Listener::Decoded);
  Request(Packet::kLiveFrameFast).SetAnswer({});
  model_->GetBucket().DecodeAll();
  EXPECT_EQ(listener.complete, std::vector<bool>{true});
  model_->GetBucket().OnDecoded.RemoveEvent(&listener, &Listener::Decoded);
}

TEST_F(AttachTest, AGuardedWriteAnnouncesItselfThenChecksThePcThenStamps) {
  Connect();
  ReceiveRecord(620, 2012, 5, 15, 10, 0, 0, kOtherPc);
  struct Listener {
    TKontrolerVexo_v2& logic;
    TAVirtualVexoScalarParam& first_modification;
    std::vector<std::string> seen;
    void BeforeWrite() { seen.push_back(Stamped() ? "before write, stamped" : "before write"); }
    void PcChanged() {
      seen.push_back(Stamped() ? "pc changed, stamped" : "pc changed");
      logic.GrantWrites();
    }
    bool Stamped() const { return first_modification.GetValue(0) != 0; }
  } listener{logic(), Scalar(614), {}};
  logic().EventBeforeWrite.AddEvent(&listener, &Listener::BeforeWrite);
  logic().EventPcChanged.AddEvent(&listener, &Listener::PcChanged);
  WriteSetting(110, 500);
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"before write", "pc changed"}));
  EXPECT_NE(Scalar(614).GetValue(0), 0);  // stamped once the PC was accepted
  logic().EventBeforeWrite.RemoveEvent(&listener, &Listener::BeforeWrite);
  logic().EventPcChanged.RemoveEvent(&listener, &Listener::PcChanged);
}

TEST_F(AttachTest, AFailureOfTheLogicsOwnPacketEndsNoConnection) {
  port_ = boost::make_shared<testing_support::FakeCommPort>();
  model_ = std::make_unique<OwnPacketVexo>(port_, "");
  model_->Initialize(nullptr);
  port_->Open();
  model_->Connect();
  auto& own = static_cast<OwnPacketLogic&>(logic()).OwnPacket();
  EventCounter lost(logic().EventConnectionLost);
  EventCounter failed(own.OnFailed);
  own.Send();
  // Nothing answers it: it fails after its attempts.
  for (int round = 0; round < 20 && failed.count == 0; ++round) {
    Tick();
    port_->ProcessChannels();
    timers_.Advance(1000);
    port_->ProcessChannels();
  }
  ASSERT_EQ(failed.count, 1);
  EXPECT_EQ(lost.count, 0);
  EXPECT_TRUE(model_->IsConnected());
}

}  // namespace
}  // namespace kontroler2_test
