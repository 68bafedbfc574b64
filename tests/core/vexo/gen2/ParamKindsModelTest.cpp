// The special kinds that need their model: the controller model's text
// follows the board version, and the injector activity keeps quiet while the
// controller runs on petrol.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "core/vexo/gen2/ModelTestSupport.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/gen2/LiveFrame.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace {

using testing_support::FakeCommPort;
using vexo::gen2::Packet;
using vexo2_test::Bytes;

class Vexo2ParamKindsModelTest : public ::testing::Test {
 protected:
  Vexo2ParamKindsModelTest() : port_(new FakeCommPort()), model_(port_, "") {}

  void Connect() {
    ASSERT_TRUE(port_->Open());
    model_.Connect();
  }
  TAVirtualVexoScalarParam& Scalar(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(model_.GetScalarParam(number, param)) << number;
    return *param;
  }
  void Frame(std::uint8_t valveByte, std::uint8_t injectorByte) {
    Bytes frame(vexo::gen2::kLiveFrameBytes, 0);
    frame[2] = valveByte;
    frame[4] = injectorByte;
    model_.DecodeLiveFrame(frame);
    model_.Process();
  }
  bool InjectorWriteQueued() {
    return model_.GetMainQueue()->ContainsPacket(model_.GetPacket(Packet::kInjectorActivity));
  }

  testing_support::ScopedManualClock clock_{1000};
  // The controller logic's time counters run on the engine's timers.
  testing_support::ManualTimerScheduler timers_{clock_};
  boost::shared_ptr<FakeCommPort> port_;
  TVexo_v2 model_;
};

TEST_F(Vexo2ParamKindsModelTest, ControllerModelTextIsTheLogicsNameForTheCurrentValue) {
  model_.Initialize(nullptr);
  Bytes image(vexo::gen2::kImageBytes, 0);
  image[9] = 3;   // firmware controller model
  image[11] = 5;  // firmware board version
  image[21] = 3;  // bootloader controller model: the logic names a VEXO-725 plus
  ASSERT_TRUE(model_.DecodeMemoryImage(image));
  model_.Process();

  TAVirtualVexoParamWithString* texts = nullptr;
  ASSERT_TRUE(model_.GetParamWithString(30, texts));
  std::vector<double> values;
  std::vector<std::string> names;
  texts->GetValueTexts(values, names);
  EXPECT_EQ(values, std::vector<double>{3});
  EXPECT_EQ(names, std::vector<std::string>{"VEXO-725 plus"});
  EXPECT_EQ(texts->GetText(), "VEXO-725 plus");

  // A new board version renames it; the bootloader's model follows its own
  // board version, which has not changed.
  image[11] = 6;
  image[21] = 5;  // now a VEXO-9
  ASSERT_TRUE(model_.DecodeMemoryImage(image));
  model_.Process();
  EXPECT_EQ(texts->GetText(), "VEXO-9");
  TAVirtualVexoParamWithString* bootloader = nullptr;
  ASSERT_TRUE(model_.GetParamWithString(45, bootloader));
  EXPECT_EQ(bootloader->GetTextOfValue(3), "VEXO-725 plus");
}

TEST_F(Vexo2ParamKindsModelTest, OnPetrolAnInjectorChangeStaysLocal) {
  Connect();
  model_.Initialize(nullptr);
  Frame(0x00, 0x00);  // valve closed
  TAVirtualVexoScalarParam& injector = Scalar(1061);
  injector.SetFirstValue(1);
  EXPECT_FALSE(InjectorWriteQueued());
  auto hard = model_.GetParamAs<TVirtualVexoHardParameter>(1061);
  EXPECT_FALSE(hard->IsWriteInProgress());
  model_.Process();
  EXPECT_DOUBLE_EQ(injector.GetFirstValue(), 1);
  EXPECT_TRUE(injector.IsChanged());
}

TEST_F(Vexo2ParamKindsModelTest, OnGasOrWithoutALinkAnInjectorChangeIsSent) {
  Connect();
  model_.Initialize(nullptr);
  Frame(0x01, 0x00);  // valve open
  Scalar(1061).SetFirstValue(1);
  EXPECT_TRUE(InjectorWriteQueued());

  TVexo_v2 offline(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  offline.Initialize(nullptr);
  TAVirtualVexoScalarParam* injector = nullptr;
  ASSERT_TRUE(offline.GetScalarParam(1062, injector));
  injector->SetFirstValue(1);
  EXPECT_TRUE(offline.GetMainQueue()->ContainsPacket(offline.GetPacket(Packet::kInjectorActivity)));
}

TEST_F(Vexo2ParamKindsModelTest, OnPetrolOnlyTheFirstReportIsShown) {
  Connect();
  model_.Initialize(nullptr);
  Frame(0x00, 0x01);  // first report: injector 1 active
  EXPECT_DOUBLE_EQ(Scalar(1061).GetFirstValue(), 1);
  Frame(0x00, 0x00);  // later reports wait for the valve
  EXPECT_DOUBLE_EQ(Scalar(1061).GetFirstValue(), 1);
  Frame(0x01, 0x00);  // on gas the report is shown, from the tick after the valve opened
  model_.Process();
  EXPECT_DOUBLE_EQ(Scalar(1061).GetFirstValue(), 0);
}

}  // namespace
