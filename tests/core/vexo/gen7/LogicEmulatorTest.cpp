// The generation-7 logic talking to the emulated generation-7 controller on
// the manual clock: the reads after every image and factory restore, the
// 5-second refresh cycle with and without the 3-D adaptation, the settings
// send of a loaded file, erasing both maps with the turbo setting, and the
// failure-start counter reset. Request sequences are those the controller
// receives, of the commands the logic sends or watches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen7/Gen7EmulatorRig.h"

namespace {

using Map = emulator::Vexo7Controller::Map;
using gen7_test::Gen7EmulatorTest;
using Strings = std::vector<std::string>;
using vexo::gen7::Packet;

const Strings kTablesRead = {"6B 00", "5A 02", "5A 01", "69 00"};

Strings Concat(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using Gen7LogicEmulatorTest = Gen7EmulatorTest;

// The failure-start counter, the gas map, the petrol map and the pressure
// limits follow every image read and every factory restore (which erases
// both maps first).
TEST_F(Gen7LogicEmulatorTest, TablesAreReadAfterEveryImageAndFactoryRestore) {
  ASSERT_TRUE(model_->ReadMemoryImage());
  logic().GrantWrites();
  Settle();
  EXPECT_EQ(Requests(), Concat({"0C 00"}, kTablesRead));

  controller_.ClearRequests();
  ASSERT_TRUE(model_->RestoreFactorySettings());
  Settle();
  EXPECT_EQ(Requests(), Concat({"2A 01", "2A 02", "26"}, kTablesRead));

  // The other image requests read no tables.
  controller_.ClearRequests();
  model_->GetPacket(vexo::gen2::Packet::kMemoryImageKeepResets)->Send();
  Settle();
  EXPECT_EQ(Requests(), Strings{"0C 01"});
}

// With the 3-D adaptation off every 5 s the pressure limits are read; the
// first read comes 5 s after the logic was attached.
TEST_F(Gen7LogicEmulatorTest, RefreshReadsThePressureLimitsEveryFiveSeconds) {
  ReadImage();
  const long attachedAgo = elapsed_;
  const auto timeline = Timeline(20000 - static_cast<int>(attachedAgo) + 100);
  EXPECT_EQ(Texts(timeline), (Strings{"69 00", "69 00", "69 00", "69 00"}));
  ASSERT_EQ(timeline.size(), 4u);
  // Fired at 5000, 10000, ... after the attach; the request reaches the
  // controller within a tick of that.
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    const long due = 5000 * static_cast<long>(i + 1) - attachedAgo;
    EXPECT_GE(timeline[i].first, due) << i;
    EXPECT_LE(timeline[i].first, due + 20) << i;
  }
}

// Switched on here, the 3-D adaptation reads the RPM correction map at once
// and is announced; from then on the ticks alternate between that map and
// the pressure limits.
TEST_F(Gen7LogicEmulatorTest, RefreshAlternatesWhileThreeDAdaptationIsOn) {
  ReadImage();
  kontroler2_test::EventCounter announced(logic().Adaptation3DOnEvent);
  Scalar(1232).SetFirstValue(1);
  EXPECT_EQ(announced.count, 1);
  Run(200);
  // The switch goes out with command 77 (bit 1; the assistant's raw bit
  // clear: on), and the map is read.
  EXPECT_EQ(Requests(), (Strings{"4D 02", "5D"}));
  controller_.ClearRequests();
  EXPECT_EQ(Texts(Timeline(20000)), (Strings{"5D", "69 00", "5D", "69 00"}));
  EXPECT_EQ(controller_.GetImageByte(1393) & 0x01, 0x01);

  // Off again: the pressure limits alone.
  Scalar(1232).SetFirstValue(0);
  Run(200);
  controller_.ClearRequests();
  EXPECT_EQ(Texts(Timeline(10000)), (Strings{"69 00", "69 00"}));
}

TEST_F(Gen7LogicEmulatorTest, RefreshWaitsForTheLinkAndForASettingsSend) {
  ReadImage();
  // A settings file loaded: nothing of the cycle goes out before the file
  // has been written.
  TSerializacjaDanych stream;
  ASSERT_TRUE(logic().SaveSettings(stream));
  stream.SetPosition(0);
  TKontrolerVexo_v2::IdentityRecord identity{};
  ASSERT_EQ(logic().LoadSettings(stream, identity), TKontrolerVexo_v2::kSettingsLoaded);
  ASSERT_TRUE(logic().IsSettingsSendPending());
  logic().OnAdaptationTimer();
  EXPECT_FALSE(model_->GetMainQueue()->ContainsPacket(model_->GetPacket7(Packet::kReadAdaptationPressures)));
  Settle();
  ASSERT_FALSE(logic().IsSettingsSendPending());
  logic().OnAdaptationTimer();
  EXPECT_TRUE(model_->GetMainQueue()->ContainsPacket(model_->GetPacket7(Packet::kReadAdaptationPressures)));
  Settle();

  // Without a link nothing is asked.
  model_->Disconnect();
  controller_.ClearRequests();
  logic().OnAdaptationTimer();
  EXPECT_FALSE(logic().RequestRpmCorrectionMap());
  EXPECT_FALSE(logic().RequestAdaptationPressures());
  for (int i = 0; i < 600; ++i) {
    Step();
    if (elapsed_ % kTickMs == 0) model_->Process();
  }
  EXPECT_EQ(Requests(), Strings{});
}

// A loaded file goes to the controller as the settings block, the gas map
// and the petrol map; it counts as written once the petrol map is.
TEST_F(Gen7LogicEmulatorTest, LoadedFileIsWrittenWithBothMapsPetrolLast) {
  emulator::Bytes petrol(257, 0);
  petrol[1] = 0x01;  // cell 8
  petrol[29 + 8] = 44;
  controller_.SetMap3D(Map::kPetrol, petrol);
  ReadImage();
  TSerializacjaDanych stream;
  ASSERT_TRUE(logic().SaveSettings(stream));
  stream.SetPosition(0);
  controller_.SetMap3D(Map::kPetrol, emulator::Bytes(257, 0));
  controller_.ClearRequests();

  long written = -1;
  std::size_t petrolWritesSeen = 99;
  struct Listener {
    std::function<void()> on_written;
    void Fire() { on_written(); }
  } listener{[&] {
    written = elapsed_;
    petrolWritesSeen = controller_.CountRequests(0x5B);
  }};
  logic().EventSettingsWritten.AddEvent(&listener, &Listener::Fire);
  TKontrolerVexo_v2::IdentityRecord identity{};
  ASSERT_EQ(logic().LoadSettings(stream, identity), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(written, -1);
  Settle();
  logic().EventSettingsWritten.RemoveEvent(&listener, &Listener::Fire);

  // The factory restore first (with its reads), then the three writes.
  EXPECT_EQ(Requests(0), (Strings{"2A", "2A", "26", "6B", "5A", "5A", "69", "1A", "5C", "5B"}));
  EXPECT_EQ(petrolWritesSeen, 1u);
  EXPECT_NE(written, -1);
  EXPECT_FALSE(logic().IsSettingsSendPending());
  EXPECT_EQ(controller_.GetMap3D(Map::kPetrol), petrol);
}

// The installer switching the turbo setting erases both maps: in the
// controller, and in the tool when the erase requests go out, image
// included; at the next tick the columns become 20 to 200 kPa.
TEST_F(Gen7LogicEmulatorTest, TurboChangeErasesBothMapsEverywhere) {
  emulator::Bytes map(257, 0);
  map[0] = 0x0F;
  for (int cell = 0; cell < 4; ++cell) map[29 + static_cast<std::size_t>(cell)] = 30;
  controller_.SetMap3D(Map::kPetrol, map);
  controller_.SetMap3D(Map::kGas, map);
  ReadImage();
  ASSERT_TRUE(model_->GetPetrolMap3D()->IsCellSet(2));
  ASSERT_TRUE(model_->GetGasMap3D()->IsCellSet(2));

  Scalar(173).SetFirstValue(1);
  Settle();
  const Strings requests = Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(Strings(requests.begin(), requests.begin() + 2), (Strings{"2A 01", "2A 02"}));
  EXPECT_EQ(controller_.GetMap3D(Map::kPetrol), emulator::Bytes(257, 0));
  EXPECT_EQ(controller_.GetMap3D(Map::kGas), emulator::Bytes(257, 0));
  for (TVXPar_template3DMap* tool : {model_->GetPetrolMap3D(), model_->GetGasMap3D()}) {
    EXPECT_FALSE(tool->IsCellSet(2));
    EXPECT_DOUBLE_EQ(tool->GetX(0), 20);
    for (int i = 0; i < 257; ++i) ASSERT_EQ(tool->GetByteToSend(static_cast<unsigned>(i)), 0) << i;
  }
}

// The clear button's request shows 0 starts at once; the controller agrees
// at the next read.
TEST_F(Gen7LogicEmulatorTest, FailureStartCounterResetShowsZero) {
  controller_.SetFailureStarts(3);
  ReadImage();
  ASSERT_DOUBLE_EQ(Value(1356), 3);
  model_->GetPacket7(Packet::kResetFailureStarts)->Send();
  Run(kTickMs);
  EXPECT_DOUBLE_EQ(Value(1356), 0);
  Settle();
  EXPECT_EQ(controller_.GetFailureStarts(), 0);
}

}  // namespace
