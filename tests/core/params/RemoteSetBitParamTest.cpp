#include "core/params/RemoteSetBitParam.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <stdexcept>

#include "core/params/FakePacket.h"
#include "core/params/ParamTestSupport.h"
#include "core/link/VirtualVexoBase.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"

namespace {

using testing_support::Counter;
using testing_support::FakeCommPort;
using testing_support::FakePacket;

// A switch on a model whose port the test opens and closes.
class RemoteSetBitTest : public ::testing::Test {
 protected:
  RemoteSetBitTest() {
    port_->SetBaudRate(9600);
    p.SetVirtualVexo(&model_);
    p.ChangeEvent.AddEvent(&changes, &Counter::Inc);
  }
  void Connect() {
    port_->Open();
    model_.Connect();
  }
  // The controller's report of the bit, as the model's answer handler stores it.
  void Report(std::uint8_t bit) { p.PutReceivedBitValue(0, bit); }
  void Pass() {
    p.RefreshChangedFlag();
    p.DecodeRaw();
  }

  testing_support::ScopedManualClock clock_{1000};
  boost::shared_ptr<FakeCommPort> port_{new FakeCommPort(FakeCommPort::Worker::kDriven)};
  TVirtualVexoBase model_{port_, ""};
  FakePacket packet;
  TVXPar_template1BitParamWithRemoteSetValue p{&packet, false};
  Counter changes;
};

TEST_F(RemoteSetBitTest, ConnectedItShowsTheControllersReportNotTheLocalWrite) {
  Connect();
  Report(1);
  Pass();
  EXPECT_EQ(p.GetFirstValue(), 1.0);
  p.SetValue(0, 0.0);
  EXPECT_EQ(packet.sends, 1);
  EXPECT_EQ(p.GetBitToSend(0), 0);
  packet.Complete();
  Pass();
  EXPECT_EQ(p.GetFirstValue(), 1.0);  // the controller has not reported it yet
  Report(0);
  Pass();
  EXPECT_EQ(p.GetFirstValue(), 0.0);
}

TEST_F(RemoteSetBitTest, ConnectedItDecodesOnlyWhenTheReportChangesAndFiresOnce) {
  Connect();
  Pass();  // the model was just handed over: the report counts as changed
  const int after_attach = changes.count;
  EXPECT_EQ(after_attach, 1);
  Report(0);  // the same as kept: nothing to decode
  Pass();
  EXPECT_EQ(changes.count, after_attach);
  EXPECT_FALSE(p.IsChanged());
  Report(1);
  Pass();
  EXPECT_EQ(changes.count, after_attach + 1);
  EXPECT_TRUE(p.IsChanged());
  EXPECT_TRUE(p.ChangeEvent.IsEnabled());
}

TEST_F(RemoteSetBitTest, AConnectedDecodeLeavesTheChangeEventEnabledAndAnnouncesTheReport) {
  Connect();
  Pass();
  const int before = changes.count;
  p.ChangeEvent.Disable();
  Report(1);
  Pass();
  EXPECT_TRUE(p.ChangeEvent.IsEnabled());
  EXPECT_EQ(changes.count, before + 1);
  EXPECT_EQ(p.GetFirstValue(), 1.0);
}

TEST_F(RemoteSetBitTest, AReportDuringAPendingEditShowsTheLocalValue) {
  Connect();
  Report(1);
  Pass();
  p.SetValue(0, 0.0);
  Report(0);  // the raw image keeps the edit; the report is noted all the same
  Pass();
  EXPECT_EQ(p.GetFirstValue(), 0.0);
  EXPECT_EQ(p.GetBitToSend(0), 0);
}

TEST_F(RemoteSetBitTest, NotConnectedItFollowsTheLocalValue) {
  Report(1);
  Pass();
  EXPECT_EQ(p.GetFirstValue(), 1.0);
  p.SetValue(0, 0.0);
  packet.Complete();
  Pass();
  EXPECT_EQ(p.GetFirstValue(), 0.0);
  // connecting shows the report kept from the last decode
  Connect();
  EXPECT_EQ(p.GetFirstValue(), 0.0);
}

TEST_F(RemoteSetBitTest, ALostPortShowsTheLocalValueAgain) {
  Connect();
  Report(1);
  Pass();
  p.SetValue(0, 0.0);
  packet.Complete();
  EXPECT_EQ(p.GetFirstValue(), 1.0);
  port_->SetDevicePresent(false);
  EXPECT_EQ(p.GetFirstValue(), 0.0);
}

TEST(RemoteSetBitStandaloneTest, WithoutAModelItIsNotConnected) {
  TVXPar_template1BitParamWithRemoteSetValue p(nullptr, true);
  p.PutReceivedBitValue(0, 0);  // inverted: raw 0 reads as 1
  p.DecodeRaw();
  EXPECT_EQ(p.GetFirstValue(), 1.0);
  EXPECT_THROW(p.GetValue(1), std::out_of_range);
  EXPECT_THROW(p.PutReceivedBit(1, 1, 1), std::out_of_range);
  EXPECT_THROW(p.PutReceivedByte(0, 1), std::out_of_range);  // a switch has no bytes
  EXPECT_EQ(p.GetClassName(), "TVXPar_template1BitParamWithRemoteSetValue");
}

}  // namespace
