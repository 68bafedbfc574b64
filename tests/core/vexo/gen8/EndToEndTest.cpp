// Generation-8 and generation-9 controllers over a pseudo-terminal:
// recognised with their models (generation 9 reading its highest
// injector-type code before the recognition ends), the 1567-byte image read
// into the model, live frames with the new bits, and one write of each new
// kind read back from the controller.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/params/CustomByteParam.h"
#include "core/vexo/PtyRecognitionFixture.h"
#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/gen4/PtyRig.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/KontrolerVexo_v9.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/Vexo8Controller.h"
#include "emulator/Vexo9Controller.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"

namespace {

using gen4_test::PtyRig;
using Gen8Packet = vexo::gen8::Packet;
using Bytes = std::vector<std::uint8_t>;

emulator::Vexo2ControllerOptions Firmware(std::uint8_t major, std::uint8_t minor) {
  emulator::Vexo2ControllerOptions options;
  options.firmware_major = major;
  options.firmware_minor = minor;
  return options;
}

std::vector<std::uint8_t> InjectorCodes(TVexo_v2& model) {
  std::vector<std::uint8_t> codes;
  std::vector<double> values;
  dynamic_cast<TVXPar_template1ByteCustomParam&>(*model.GetParamObject(112)).GetCodeTable(codes, values);
  return codes;
}

using Vexo8RecognitionTest = vexo_test::PtyRecognitionTest;

TEST_F(Vexo8RecognitionTest, GenerationEightIsRecognisedAndItsLimitRequestCompleted) {
  emulator::Vexo8Controller controller(Firmware(8, 7));
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  const auto model = recognition_.Recognise(port_);
  loop.Stop();
  EXPECT_TRUE(recognition_.IsRecognised());
  EXPECT_EQ(recognition_.GetMajorVersion(), 8);
  ASSERT_TRUE(model);
  EXPECT_EQ(typeid(*model), typeid(TVexo_v8));
  auto& model8 = dynamic_cast<TVexo_v8&>(*model);
  // Firmware 8.7: time, temperature and engine speed follow the command.
  TVXTransmissionCombinedPacket_v2& limit = *model8.GetPacket8(Gen8Packet::kGasInjectionTimeLimit);
  limit.BuildRequest();
  EXPECT_EQ(limit.GetRequest().size(), 2u + 3u + 1u);
  port_->Close();
}

// The recognition returns only once the highest code is read: the list
// ends with code 28.
TEST_F(Vexo8RecognitionTest, GenerationNineReadsItsHighestInjectorCodeBeforeItIsReported) {
  emulator::Vexo9Controller controller(Firmware(9, 0));
  controller.SetMaxInjectorIndex(28);
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  const auto model = recognition_.Recognise(port_);
  const std::vector<std::uint8_t> codes = model ? InjectorCodes(*model) : std::vector<std::uint8_t>{};
  loop.Stop();
  EXPECT_TRUE(recognition_.IsRecognised());
  EXPECT_EQ(recognition_.GetMajorVersion(), 9);
  ASSERT_TRUE(model);
  EXPECT_EQ(typeid(*model), typeid(TVexo_v9));
  EXPECT_EQ(controller.GetMaxInjectorIndexReads(), 1);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), 28);
  port_->Close();
}

// The controller model code of the image and of the bootloader block.
constexpr std::size_t kFirmwareModelOffset = 9;
constexpr std::size_t kBootloaderModelOffset = 12 + 9;
constexpr std::uint8_t kModelNdr4 = 3;  // type 3: the 3-D adaptation and the pressure correction

template <class Model, class Controller>
class EndToEndRig {
 public:
  explicit EndToEndRig(emulator::Vexo2ControllerOptions options) : controller(options), rig(controller) {
    controller.SetImageByte(kFirmwareModelOffset, kModelNdr4);
    controller.SetImageByte(kBootloaderModelOffset, kModelNdr4);
  }
  void Connect() {
    rig.model.reset();
    rig.Connect();
    ASSERT_TRUE(rig.model->ReadMemoryImage());
    rig.RunUntilIdle();
    rig.model->GetMainQueue()->AllowWrites();
  }
  void PollLiveFrame() {
    // A live frame waits while the main queue works; the refresh cycle's
    // timer may just have queued a read.
    bool requested = false;
    for (int attempt = 0; attempt < 100 && !requested; ++attempt) {
      rig.RunUntilIdle();
      requested = rig.model->RequestLiveFrame();
    }
    ASSERT_TRUE(requested);
    for (int guard = 0; guard < 100000 && rig.model->GetFastQueue()->IsBusy(); ++guard) {
      rig.model->Process();
      rig.Step();
    }
    rig.model->Process();
  }
  void Send(TVXTransmissionCombinedPacket_v2& packet) {
    packet.Send();
    rig.RunUntilIdle();
  }

  Controller controller;
  PtyRig<Model, Controller> rig;
};

class Vexo8EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { e_.Connect(); }
  EndToEndRig<TVexo_v8, emulator::Vexo8Controller> e_{Firmware(8, 7)};
};

TEST_F(Vexo8EndToEndTest, ImageAndLiveFramesFillTheModel) {
  auto& rig = e_.rig;
  EXPECT_DOUBLE_EQ(rig.Value(41), 8);
  EXPECT_DOUBLE_EQ(rig.Value(42), 7);
  // The emulated controller's settings: lambda threshold raw 23, hot start
  // from 60 C, the limit off with 40 C and 4000 rpm, manifold pressure 0.50.
  EXPECT_NEAR(rig.Value(823), 23 * 0.019607, 1e-9);
  EXPECT_DOUBLE_EQ(rig.Value(1402), 60);
  EXPECT_DOUBLE_EQ(rig.Value(2201), 40);
  EXPECT_DOUBLE_EQ(rig.Value(2202), 4000);
  EXPECT_NEAR(rig.Value(194), 0.5, 1e-9);
  EXPECT_NEAR(rig.Value(1216, 0), 0.0, 1e-9);
  EXPECT_NEAR(rig.Value(1217, 9), 2.4, 1e-9);
  // After the image: the characteristics, the open-loop map and command 121.
  for (std::uint8_t command : {0x76, 0x6F, 0x79}) EXPECT_GE(e_.controller.CountRequests(command), 1u) << int(command);
  EXPECT_TRUE(rig.model->GetKontroler8()->IsInjectorCharacteristicAvailable(19));
  EXPECT_FALSE(rig.model->GetKontroler8()->IsInjectorCharacteristicAvailable(20));
  EXPECT_NEAR(rig.Value(828, 95), 0.0, 1e-9);

  e_.controller.SetLiveStates(true, true, true);
  e_.PollLiveFrame();
  EXPECT_DOUBLE_EQ(rig.Value(821), 1);
  EXPECT_DOUBLE_EQ(rig.Value(827), 1);
  EXPECT_DOUBLE_EQ(rig.Value(1385), 1);
  EXPECT_DOUBLE_EQ(rig.Value(1513), 1);
  e_.controller.SetLiveStates(false, false, false);
  e_.PollLiveFrame();
  for (int number : {821, 827, 1513}) EXPECT_DOUBLE_EQ(rig.Value(number), 0) << number;
}

// One write of each new kind: a byte with offset (823), the multi-byte maps
// (1216 with 1217, 828), the switches (825, 1400, 2120, 2205) and the
// injection-time limit of firmware 8.7 (2200 to 2202); read back from the
// controller's image, its option flags and its open-loop map.
TEST_F(Vexo8EndToEndTest, EachNewKindIsWrittenAndReadBack) {
  auto& rig = e_.rig;
  // The controller's limit switched on (5.0 ms), so a time set here is taken.
  e_.controller.SetImageByte(1401, 25);
  e_.Connect();
  // As the recognition does once the model is on its port.
  rig.model->GetKontroler()->OnRecognised();
  rig.Scalar(823).SetFirstValue(1.0);   // raw 51
  rig.Scalar(1216).SetValue(3, 25.0);   // (25 + 100) / 0.78125 = raw 160
  rig.Scalar(1217).SetValue(0, 0.5);    // raw 25
  rig.Scalar(828).SetValue(7, 0.7812);  // raw 129
  rig.Scalar(825).SetFirstValue(1);
  rig.Scalar(1400).SetFirstValue(1);
  rig.Scalar(2120).SetFirstValue(1);
  rig.Scalar(2200).SetFirstValue(10.0);  // raw 50
  rig.Scalar(2201).SetFirstValue(45);
  rig.Scalar(2202).SetFirstValue(3000);  // raw 30
  rig.RunUntilIdle();
  for (std::uint8_t command : {0x70, 0x73, 0x78, 0x74, 0x75, 0x77, 0x7B}) {
    EXPECT_GE(e_.controller.CountRequests(command), 1u) << int(command);
  }
  EXPECT_EQ(e_.controller.GetImageByte(1394), 51);
  EXPECT_EQ(e_.controller.GetImageByte(1429 + 3), 160);
  EXPECT_EQ(e_.controller.GetImageByte(1555), 25);
  EXPECT_EQ(e_.controller.GetImageByte(1566) & 0x07, 0x07);
  EXPECT_EQ(e_.controller.GetImageByte(1401), 50);
  EXPECT_EQ(e_.controller.GetImageByte(1402), 45);
  EXPECT_EQ(e_.controller.GetImageByte(1403), 30);
  EXPECT_EQ(e_.controller.GetOpenLoopMap()[7], 129);

  e_.Connect();
  EXPECT_NEAR(rig.Value(823), 51 * 0.019607, 1e-9);
  EXPECT_NEAR(rig.Value(1216, 3), 25.0, 1e-9);
  EXPECT_NEAR(rig.Value(1217, 0), 0.5, 1e-9);
  EXPECT_NEAR(rig.Value(828, 7), 0.7812, 1e-9);
  for (int number : {825, 1400, 2120}) EXPECT_DOUBLE_EQ(rig.Value(number), 1) << number;
  EXPECT_NEAR(rig.Value(2200), 10.0, 1e-9);
  EXPECT_DOUBLE_EQ(rig.Value(2201), 45);
  EXPECT_DOUBLE_EQ(rig.Value(2202), 3000);

  // The option flags as the controller reports them.
  e_.controller.SetImageByte(1566, 0x11);
  e_.Send(*rig.model->GetPacket8(Gen8Packet::kReadOptionFlags));
  EXPECT_DOUBLE_EQ(rig.Value(825), 1);
  EXPECT_DOUBLE_EQ(rig.Value(1400), 0);
  EXPECT_DOUBLE_EQ(rig.Value(2205), 1);
}

// Firmware 8.9 has the valve switch (type 3 has the 3-D adaptation).
TEST(Vexo8ValveEndToEndTest, ValveOffWhilePetrolSilentIsWrittenAndReadBack) {
  EndToEndRig<TVexo_v8, emulator::Vexo8Controller> e(Firmware(8, 9));
  e.Connect();
  e.rig.Scalar(2205).SetFirstValue(1);
  e.rig.RunUntilIdle();
  EXPECT_GE(e.controller.CountRequests(0x7C), 1u);
  EXPECT_EQ(e.controller.GetImageByte(1566) & 0x10, 0x10);
  e.Connect();
  EXPECT_DOUBLE_EQ(e.rig.Value(2205), 1);
}

class Vexo9EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e_.controller.SetInjectorCharacteristics9({0x00, 0xA8, 0xEC, 0x77, 0x00, 0x81, 0x00, 0xFF});
    e_.controller.SetMaxInjectorIndex(30);
    e_.Connect();
  }
  EndToEndRig<TVexo_v9, emulator::Vexo9Controller> e_{Firmware(9, 1)};
};

TEST_F(Vexo9EndToEndTest, CharacteristicsHighestCodeAndLiveFrames) {
  auto& rig = e_.rig;
  EXPECT_DOUBLE_EQ(rig.Value(41), 9);
  EXPECT_DOUBLE_EQ(rig.Value(1), 9);
  TKontrolerVexo_v9& logic = *rig.model->GetKontroler9();
  EXPECT_TRUE(logic.IsInjectorCharacteristicAvailable(40));
  EXPECT_TRUE(logic.IsInjectorCharacteristicAvailable(47));
  EXPECT_FALSE(logic.IsInjectorCharacteristicAvailable(48));
  EXPECT_TRUE(logic.IsInjectorCharacteristicAvailable(63));
  EXPECT_TRUE(logic.IsInjectorCharacteristicAvailable(19));

  e_.Send(*rig.model->GetMaxInjectorIndexPacket());
  EXPECT_DOUBLE_EQ(rig.Value(2301), 30);
  EXPECT_EQ(InjectorCodes(*rig.model).back(), 30);

  e_.controller.SetLiveStates(true, false, false);
  e_.PollLiveFrame();
  EXPECT_DOUBLE_EQ(rig.Value(821), 1);
  EXPECT_DOUBLE_EQ(rig.Value(1513), 0);
}

TEST_F(Vexo9EndToEndTest, SettingsAreWrittenAndReadBack) {
  auto& rig = e_.rig;
  rig.Scalar(1400).SetFirstValue(1);
  rig.Scalar(823).SetFirstValue(0.5);  // raw 26
  rig.Scalar(112).SetFirstValue(31);
  rig.RunUntilIdle();
  EXPECT_EQ(e_.controller.GetImageByte(1566) & 0x02, 0x02);
  EXPECT_EQ(e_.controller.GetImageByte(1394), 26);
  EXPECT_EQ(e_.controller.GetImageByte(339 + 24), 31);
  e_.Connect();
  EXPECT_DOUBLE_EQ(rig.Value(1400), 1);
  EXPECT_DOUBLE_EQ(rig.Value(112), 31);
}

// Switching the 3-D adaptation on from firmware 8.5 reads the option flags
// first. A petrol map the controller marks invalid brings the question
// "1894": No switches the adaptation off again, Yes erases the petrol map
// and announces the adaptation. Before 8.5 it is announced at once.
class Vexo8AdaptationQuestionTest : public ::testing::Test {
 protected:
  Vexo8AdaptationQuestionTest() { DialogBox.reset(new TDialogBox(sink_)); }
  ~Vexo8AdaptationQuestionTest() override { DialogBox.reset(); }

  testing_support::ScriptedMessageBoxSink sink_;
  testing_support::ScopedKeyTranslator keys_{{"1894", "Erase the petrol map?"}};
};

TEST_F(Vexo8AdaptationQuestionTest, InvalidPetrolMapAsksBeforeTheAdaptationStarts) {
  const struct {
    std::uint8_t minor;
    bool invalid;
    int answer;
    int questions;
    bool erased;
    double adaptation;
    int announced;
  } cases[] = {
      {7, true, vexo::message_box::kIdNo, 1, false, 0.0, 0},
      {7, true, vexo::message_box::kIdYes, 1, true, 1.0, 1},
      {7, false, 0, 0, false, 1.0, 1},
      {4, true, 0, 0, false, 1.0, 1},
  };
  for (const auto& c : cases) {
    EndToEndRig<TVexo_v8, emulator::Vexo8Controller> e(Firmware(8, c.minor));
    e.controller.SetPetrolMapInvalid(c.invalid);
    e.Connect();
    kontroler2_test::EventCounter announced(e.rig.model->GetKontroler8()->Adaptation3DOnEvent);
    const std::size_t boxesBefore = sink_.boxes().size();
    if (c.answer != 0) sink_.QueueAnswer(c.answer);
    const std::size_t erasesBefore = e.controller.CountRequests(0x2A);
    e.rig.Scalar(1232).SetFirstValue(1);
    e.rig.RunUntilIdle();
    const std::string label = "8." + std::to_string(c.minor) + (c.invalid ? " invalid" : " valid");
    EXPECT_EQ(e.controller.CountRequests(0x7A), c.minor >= 5 ? 1u : 0u) << label;
    EXPECT_EQ(static_cast<int>(sink_.boxes().size() - boxesBefore), c.questions) << label;
    if (c.questions > 0) {
      EXPECT_EQ(sink_.last().text, "Erase the petrol map?") << label;
    }
    EXPECT_EQ(e.controller.CountRequests(0x2A) > erasesBefore, c.erased) << label;
    EXPECT_DOUBLE_EQ(e.rig.Value(1232), c.adaptation) << label;
    EXPECT_EQ(announced.count, c.announced) << label;
  }
}

}  // namespace
