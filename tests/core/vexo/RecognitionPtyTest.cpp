// Whole recognitions in real time over a pseudo-terminal: the real RS-232
// port with its worker thread on the slave side, an emulated device on the
// master side that hears the baud rate the port sets.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "RecognitionFakes.h"
#include "core/link/CommPort_RS232.h"
#include "core/vexo/VersionRecognition.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/RecognitionDevices.h"
#include "emulator/Vexo2Controller.h"
#include "support/FakeCommPort.h"

namespace recognition_test {
namespace {

class RecognitionPtyTest : public ::testing::Test {
 protected:
  RecognitionPtyTest() { port_->SelectDevice(terminal_.slave_path()); }
  ~RecognitionPtyTest() override { EXPECT_TRUE(sink_->Messages().empty()); }

  emulator::PseudoTerminal terminal_;
  boost::shared_ptr<testing_support::RecordingErrorSink> sink_{new testing_support::RecordingErrorSink};
  boost::shared_ptr<TCommPort_RS232> port_{new TCommPort_RS232(sink_)};
  FakeModelFactory factory_;
  // Waits as a program without an event loop does: real sleeps.
  vexo::VersionRecognition<FakeModel> recognition_{factory_};
};

TEST_F(RecognitionPtyTest, RecognisesAGeneration2ControllerOnTheSerialLine) {
  emulator::Vexo2Controller controller;
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();

  const auto model = recognition_.Recognise(port_);
  loop.Stop();

  EXPECT_TRUE(recognition_.IsRecognised());
  EXPECT_FALSE(recognition_.IsRecognising());
  EXPECT_EQ(recognition_.GetMajorVersion(), 2);
  ASSERT_EQ(model->kind, FakeModel::Kind::kGeneration);
  EXPECT_EQ(model->generation, 2);
  EXPECT_EQ(model->port, port_);
  EXPECT_EQ(model->decoded, controller.GetImage());
  EXPECT_TRUE(port_->IsOpen());
  EXPECT_EQ(terminal_.LineBaud(), 9600u);
  EXPECT_EQ(port_->GetWaitingCount(), 0u);
}

TEST_F(RecognitionPtyTest, FindsADeviceThatListensOnlyAt57600Baud) {
  emulator::FastProbeDevice device;
  emulator::EmulatorLoop loop(terminal_, device);
  loop.Start();

  const auto model = recognition_.Recognise(port_);
  loop.Stop();

  EXPECT_TRUE(recognition_.IsFastProbeAnswered());
  EXPECT_FALSE(recognition_.IsRecognised());
  EXPECT_EQ(recognition_.GetMajorVersion(), 0);
  EXPECT_EQ(model->kind, FakeModel::Kind::kDefault);
  EXPECT_GE(device.CountProbes(), 1u);
  EXPECT_TRUE(port_->IsOpen());
  EXPECT_EQ(terminal_.LineBaud(), 57600u);
}

}  // namespace
}  // namespace recognition_test
