// The generation-8 logic talking to the emulated generation-8 controller on
// the manual clock, judged by the requests the controller receives: the
// tables read after the image (the lock map only with the 3-D adaptation
// switched on, the open-loop map only on a controller with the 3-D
// adaptation), the three-step refresh cycle, the settings send of a loaded
// file (the learned maps it writes surviving the adaptation reset after
// them) and when it counts as written, the gas-level sensor read when the
// ignition comes on, and the LED thresholds of sensor kind 13.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/BitParams.h"
#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/gen7/Gen7EmulatorRig.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo8Controller.h"

namespace {

using Map = emulator::Vexo7Controller::Map;
using Strings = std::vector<std::string>;

// The 3-D adaptation switch: bit 0 of image byte 1393.
constexpr std::size_t kAdaptation3DImageByte = 1393;
// Controller model code 2: type 1, without the 3-D adaptation.
constexpr std::uint8_t kModelWithout3D = gen7_test::kModel614;
// The ignition: live-frame byte 1, mask 0x01.
constexpr std::size_t kIgnitionLiveByte = 1;
// The LED thresholds and the gas-level sensor kind: image bytes 343 to 347.
constexpr std::size_t kLedThresholdsImageByte = 343;

using Gen8EmulatorTest = gen7_test::EmulatorLogicTest<TVexo_v8, emulator::Vexo8Controller, 8>;

class Gen8LogicEmulatorTest : public Gen8EmulatorTest {
 protected:
  explicit Gen8LogicEmulatorTest(std::uint8_t modelCode = gen7_test::kModelNdr4)
      : Gen8EmulatorTest(modelCode, 7) {
    // Beside generation 7's: the LED thresholds write, the adaptation
    // reset, the lock map read, the level-sensor read and the requests of
    // generation 8.
    watched_.insert(watched_.end(), {0x0D, 0x4F, 0x5E, 0x6E, 0x6F, 0x76, 0x78, 0x79, 0x7A});
    // The ignition off: switched on, it reads the level sensor.
    controller_.SetLiveFrameByte(kIgnitionLiveByte, 0x00);
  }

  TKontrolerVexo_v8& logic8() { return *model_->GetKontroler8(); }
  void SwitchAdaptation3DInImage(bool on) {
    const std::uint8_t flags = controller_.GetImageByte(kAdaptation3DImageByte);
    controller_.SetImageByte(kAdaptation3DImageByte,
                             static_cast<std::uint8_t>(on ? (flags | 0x01) : (flags & ~0x01)));
  }
  // The requests that an image read brings while the model shows the 3-D
  // adaptation switched as the controller has it (`on`): the switch is put
  // into the controller's image and read once before.
  Strings RequestsOfImageRead(bool on) {
    SwitchAdaptation3DInImage(on);
    EXPECT_TRUE(model_->ReadMemoryImage());
    Settle();
    controller_.ClearRequests();
    EXPECT_TRUE(model_->ReadMemoryImage());
    Settle();
    return Requests();
  }
  // The requests of a command the controller received, as hex text.
  Strings RequestsOf(std::uint8_t command, std::size_t longest = 8) const {
    Strings texts;
    for (const std::string& text : Requests(longest)) {
      if (text.compare(0, 2, testing_support::Hex(emulator::Bytes{command})) == 0) texts.push_back(text);
    }
    return texts;
  }

  // Saves the settings, loads them back and checks the requests from the
  // settings block on (`expectedTail`), that the settings-written event
  // fires once, after the controller has received `lastCommand`, and the
  // learned maps the controller ends with: those of the file when
  // `mapsTaken` (written before the adaptation reset, they stay), else
  // those the load's factory restore erased.
  void CheckLoadedFileIsSent(const Strings& expectedTail, std::uint8_t lastCommand, bool mapsTaken) {
    emulator::Bytes petrol(257, 0);
    petrol[1] = 0x01;  // cell 8
    petrol[29 + 8] = 44;
    emulator::Bytes gas(257, 0);
    gas[0] = 0x04;  // cell 2
    gas[29 + 2] = 33;
    controller_.SetMap3D(Map::kPetrol, petrol);
    controller_.SetMap3D(Map::kGas, gas);
    ReadImage();
    TSerializacjaDanych stream;
    ASSERT_TRUE(logic().SaveSettings(stream));
    stream.SetPosition(0);
    controller_.SetMap3D(Map::kPetrol, emulator::Bytes(257, 0));
    controller_.SetMap3D(Map::kGas, emulator::Bytes(257, 0));
    controller_.ClearRequests();

    int written = 0;
    std::size_t lastSeen = 99;
    struct Listener {
      std::function<void()> on_written;
      void Fire() { on_written(); }
    } listener{[&] {
      ++written;
      lastSeen = controller_.CountRequests(lastCommand);
    }};
    logic().EventSettingsWritten.AddEvent(&listener, &Listener::Fire);
    TKontrolerVexo_v2::IdentityRecord identity{};
    ASSERT_EQ(logic().LoadSettings(stream, identity), TKontrolerVexo_v2::kSettingsLoaded);
    EXPECT_EQ(written, 0);
    Settle();
    const Strings requests = Requests(0);
    const auto block = std::find(requests.begin(), requests.end(), "1A");
    ASSERT_NE(block, requests.end());
    EXPECT_EQ(Strings(block, requests.end()), expectedTail);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(lastSeen, 1u);
    EXPECT_FALSE(logic().IsSettingsSendPending());
    EXPECT_EQ(controller_.GetMap3D(Map::kPetrol), mapsTaken ? petrol : emulator::Bytes(257, 0));
    EXPECT_EQ(controller_.GetMap3D(Map::kGas), mapsTaken ? gas : emulator::Bytes(257, 0));

    // A later write of the petrol map alone signals nothing.
    model_->GetPacket7(vexo::gen7::Packet::kWritePetrolMap)->Send();
    Settle();
    EXPECT_EQ(written, 1);
    logic().EventSettingsWritten.RemoveEvent(&listener, &Listener::Fire);
  }

  // Reads the image with the 3-D adaptation `on` and checks the requests of
  // the refresh cycle for 20 s after the attach: `expected`, each at the
  // 5-second tick of `ticks` (within a tick of the application).
  void CheckRefreshCycle(bool on, const Strings& expected, const std::vector<long>& ticks) {
    SwitchAdaptation3DInImage(on);
    ReadImage();
    const long attachedAgo = elapsed_;
    const auto timeline = Timeline(20000 - static_cast<int>(attachedAgo) + 100);
    ASSERT_EQ(Texts(timeline), expected);
    ASSERT_EQ(ticks.size(), timeline.size());
    for (std::size_t i = 0; i < timeline.size(); ++i) {
      const long due = 5000 * ticks[i] - attachedAgo;
      EXPECT_GE(timeline[i].first, due) << i;
      EXPECT_LE(timeline[i].first, due + kTickMs) << i;
    }
  }
};

class Gen8LogicEmulatorWithout3DTest : public Gen8LogicEmulatorTest {
 protected:
  Gen8LogicEmulatorWithout3DTest() : Gen8LogicEmulatorTest(kModelWithout3D) {}
};

// After the image: the characteristics, generation 7's tables, the lock map
// only while the 3-D adaptation is on, the open-loop map only on a
// controller that has the 3-D adaptation, then command 121.
TEST_F(Gen8LogicEmulatorTest, TablesAfterTheImageFollowTheThreeDAdaptation) {
  EXPECT_EQ(RequestsOfImageRead(false), (Strings{"0C 01", "76 00", "6B 00", "5A 02", "5A 01", "69 00", "6F 00", "79 01"}));
  EXPECT_EQ(RequestsOfImageRead(true),
            (Strings{"0C 01", "76 00", "6B 00", "5A 02", "5A 01", "69 00", "5E", "6F 00", "79 01"}));
}

TEST_F(Gen8LogicEmulatorWithout3DTest, TablesAfterTheImageWithoutTheThreeDAdaptation) {
  EXPECT_EQ(RequestsOfImageRead(false), (Strings{"0C 01", "76 00", "6B 00", "5A 02", "5A 01", "69 00", "79 01"}));
}

// Every 5 s from the attach: with the 3-D adaptation on, the engine-speed
// correction map, the pressure limits and the lock map in turn; with it
// off, the pressure limits on every second tick and nothing between.
TEST_F(Gen8LogicEmulatorTest, RefreshCycleOfThreeStepsWithThreeDAdaptation) {
  CheckRefreshCycle(true, {"5D", "69 00", "5E", "5D"}, {1, 2, 3, 4});
}

TEST_F(Gen8LogicEmulatorTest, RefreshCycleWithoutThreeDAdaptationReadsEverySecondTick) {
  CheckRefreshCycle(false, {"69 00", "69 00"}, {1, 3});
}

// A loaded file goes to the controller as the settings block, the gas map,
// the petrol map, the adaptation reset and, on a controller with the 3-D
// adaptation, the open-loop correction map; it counts as written when the
// last of them is done, once, and the maps stay as the file had them.
TEST_F(Gen8LogicEmulatorTest, LoadedFileEndsWithTheResetAndTheOpenLoopMap) {
  CheckLoadedFileIsSent({"1A", "5C", "5B", "4F", "78"}, 0x78, true);
}

TEST_F(Gen8LogicEmulatorWithout3DTest, LoadedFileEndsWithTheReset) {
  // This controller skips the file's maps.
  CheckLoadedFileIsSent({"1A", "5C", "5B", "4F"}, 0x4F, false);
}

// The ignition coming on (live-frame byte 1, mask 0x01) reads the gas-level
// sensor settings once; staying on or going off reads nothing.
TEST_F(Gen8LogicEmulatorTest, IgnitionOnReadsTheLevelSensor) {
  controller_.SetLiveFrameByte(1, 0x00);
  ReadImage();
  Run(1000);
  EXPECT_EQ(RequestsOf(0x6E), Strings{});
  const struct {
    std::uint8_t byte;
    Strings reads;
  } steps[] = {{0x01, {"6E 00"}}, {0x01, {}}, {0x00, {}}, {0x05, {"6E 00"}}};
  for (const auto& step : steps) {
    controller_.ClearRequests();
    controller_.SetLiveFrameByte(1, step.byte);
    Run(1000);
    EXPECT_EQ(RequestsOf(0x6E), step.reads) << int(step.byte);
  }
}

// The LED thresholds of the gas-level indicator follow a sensor kind chosen
// here: kind 13 (a kind no list of the program offers; a list that holds it,
// with code 13, is made here) sets 0.0, 0.91, 1.7 and 2.89 V, written as 0,
// 46, 85 and 145 (steps of 0.02 V, halves rounded up) with the kind's code;
// kind 12 (code 12) keeps the thresholds the controller has.
TEST_F(Gen8LogicEmulatorTest, SensorKindThirteenSetsItsLedThresholds) {
  ReadImage();
  auto& kinds = dynamic_cast<TVXPar_templateMultiBitParam&>(Scalar(160));
  for (const std::uint8_t code : {12, 13}) {
    ASSERT_FALSE(kinds.HasCode(code));
    kinds.AddCode(code, code);
  }
  const struct {
    double kind;
    const char* written;
  } cases[] = {{12, "0D 32 64 96 C8 0C"}, {13, "0D 00 2E 55 91 0D"}};
  for (const auto& c : cases) {
    controller_.ClearRequests();
    Scalar(160).SetFirstValue(c.kind);
    Settle();
    const Strings writes = RequestsOf(0x0D);
    ASSERT_FALSE(writes.empty()) << c.kind;
    EXPECT_EQ(writes.back(), c.written) << c.kind;
    emulator::Bytes image;
    for (std::size_t i = 0; i < 5; ++i) image.push_back(controller_.GetImageByte(kLedThresholdsImageByte + i));
    EXPECT_EQ("0D " + testing_support::Hex(image), c.written) << c.kind;
  }
}

}  // namespace
