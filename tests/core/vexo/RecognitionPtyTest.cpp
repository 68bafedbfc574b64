// Whole recognitions in real time over a pseudo-terminal: the real RS-232
// port with its worker thread on the slave side, an emulated device on the
// master side that hears the baud rate the port sets.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <typeinfo>

#include "core/params/AVirtualVexoParams.h"
#include "core/link/CommPort_RS232.h"
#include "core/params/VirtualVexoInternalParam.h"
#include "core/vexo/PtyRecognitionFixture.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/RecognitionDevices.h"
#include "emulator/Vexo2Controller.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace recognition_test {
namespace {

class RecognitionPtyTest : public vexo_test::PtyRecognitionTest {
 protected:
  // The value a model holds for a parameter, once its raw image is decoded.
  static double Value(TVexo_v2& model, int number) {
    model.GetParamObject(number)->DecodeRaw();
    TAVirtualVexoScalarParam* param = nullptr;
    return model.GetScalarParam(number, param) ? param->GetFirstValue() : -1;
  }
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
  ASSERT_TRUE(model);
  EXPECT_EQ(typeid(*model), typeid(TVexo_v2));
  EXPECT_EQ(model->GetPort(), port_);
  EXPECT_TRUE(model->IsConnected());
  ASSERT_NE(model->GetKontroler(), nullptr);
  EXPECT_TRUE(model->GetKontroler()->IsChannelOpen());
  // The controller's image is in the model: firmware 2.0, board 5.
  EXPECT_EQ(Value(*model, 41), 2);
  EXPECT_EQ(Value(*model, 42), 0);
  EXPECT_EQ(Value(*model, 32), 5);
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
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->GetPort());
  EXPECT_EQ(Value(*model, 41), recognition_.GetMaxVersion());
  EXPECT_GE(device.CountProbes(), 1u);
  EXPECT_TRUE(port_->IsOpen());
  EXPECT_EQ(terminal_.LineBaud(), 57600u);
}

}  // namespace
}  // namespace recognition_test
