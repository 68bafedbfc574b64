// A generation-7 controller over a pseudo-terminal: recognised as one (and
// generation 8 still as newer than served), its image read into the
// generation-7 model, live frames polled with the maps' live cells, one
// parameter of each new kind written and read back, both 3-D maps and the
// lock map read and written, the adaptation reset, the failure-start
// counter, the pressure limits, the level sensor and the factory restore
// with its map erasing.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>

#include "core/foundation/SerializacjaDanych.h"
#include "core/link/CommPort_RS232.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/PtyRecognitionFixture.h"
#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/gen4/PtyRig.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo7Controller.h"
#include "support/FakeCommPort.h"

namespace {

using gen4_test::PtyRig;
using Gen7Packet = vexo::gen7::Packet;
using Map = emulator::Vexo7Controller::Map;
using Bytes = std::vector<std::uint8_t>;

emulator::Vexo2ControllerOptions Firmware(std::uint8_t major, std::uint8_t minor) {
  emulator::Vexo2ControllerOptions options;
  options.firmware_major = major;
  options.firmware_minor = minor;
  return options;
}

using Vexo7RecognitionTest = vexo_test::PtyRecognitionTest;

TEST_F(Vexo7RecognitionTest, GenerationSevenControllerIsRecognisedWithItsModel) {
  emulator::Vexo7Controller controller(Firmware(7, 5));
  controller.SetImageByte(1395, 10);  // 1320: 1.6
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  const auto model = recognition_.Recognise(port_);
  loop.Stop();

  EXPECT_TRUE(recognition_.IsRecognised());
  EXPECT_EQ(recognition_.GetMajorVersion(), 7);
  ASSERT_TRUE(model);
  EXPECT_EQ(typeid(*model), typeid(TVexo_v7));
  EXPECT_TRUE(model->IsConnected());
  model->GetParamObject(1320)->DecodeRaw();
  TAVirtualVexoScalarParam* pressure = nullptr;
  ASSERT_TRUE(model->GetScalarParam(1320, pressure));
  EXPECT_NEAR(pressure->GetFirstValue(), 1.6, 1e-9);
  port_->Close();
}

// Generation 9 is the newest served: firmware 10 in the newest image is
// turned away.
TEST_F(Vexo7RecognitionTest, GenerationTenIsNewerThanServed) {
  emulator::Vexo2ControllerOptions options = Firmware(10, 2);
  options.generation = 9;
  emulator::Vexo2Controller controller(options);
  emulator::EmulatorLoop loop(terminal_, controller);
  loop.Start();
  const auto model = recognition_.Recognise(port_);
  loop.Stop();
  EXPECT_FALSE(recognition_.IsRecognised());
  EXPECT_TRUE(recognition_.IsFirmwareTooNew());
  EXPECT_EQ(recognition_.GetMajorVersion(), 10);
  port_->Close();
}

// The controller model code of the image and of the bootloader block.
constexpr std::size_t kFirmwareModelOffset = 9;
constexpr std::size_t kBootloaderModelOffset = 12 + 9;
constexpr std::uint8_t kModelNdr4 = 3;     // type 3: the 3-D adaptation
constexpr std::uint8_t kModelPremium = 6;  // type 6: the OBD adapter

class Vexo7EndToEndTest : public ::testing::Test {
 protected:
  // A VEXO-725 NDR4, which has the 3-D maps and their adaptation, unless
  // another model code is given.
  explicit Vexo7EndToEndTest(std::uint8_t modelCode = kModelNdr4) {
    controller_.SetImageByte(kFirmwareModelOffset, modelCode);
    controller_.SetImageByte(kBootloaderModelOffset, modelCode);
    // Both settings that a raw 0 switches off start switched on.
    controller_.SetImageByte(1395, 10);
    controller_.SetImageByte(1404, 5);
  }
  void SetUp() override { Reconnect(); }

  void Reconnect() {
    rig_.model.reset();
    rig_.Connect();
    ASSERT_TRUE(rig_.model->ReadMemoryImage());
    rig_.RunUntilIdle();
    rig_.model->GetMainQueue()->AllowWrites();
  }
  void Send(Gen7Packet packet) {
    rig_.model->GetPacket7(packet)->Send();
    rig_.RunUntilIdle();
  }
  void PollLiveFrame() {
    ASSERT_TRUE(rig_.model->RequestLiveFrame());
    for (int guard = 0; guard < 100000 && rig_.model->GetFastQueue()->IsBusy(); ++guard) {
      rig_.model->Process();
      rig_.Step();
    }
    rig_.model->Process();
  }
  TVXPar_template3DMap& PetrolMap() {
    rig_.model->GetPetrolMap3D()->DecodeRaw();
    return *rig_.model->GetPetrolMap3D();
  }
  TVXPar_template3DMap& GasMap() {
    rig_.model->GetGasMap3D()->DecodeRaw();
    return *rig_.model->GetGasMap3D();
  }

  emulator::Vexo7Controller controller_{Firmware(7, 5)};
  PtyRig<TVexo_v7, emulator::Vexo7Controller> rig_{controller_};
};

TEST_F(Vexo7EndToEndTest, LiveFramesCarryTheMapsLiveCells) {
  EXPECT_DOUBLE_EQ(rig_.Value(41), 7);
  Bytes petrol(257, 0);
  petrol[0] = 0x10;  // cell 4
  for (int i = 0; i < 4; ++i) petrol[29 + 4 + i] = static_cast<std::uint8_t>(30 + i);
  controller_.SetMap3D(Map::kPetrol, petrol);
  controller_.SetMapStatus(true, true);
  // The controller streams one chunk a frame, whoever asks for the frame
  // (the logic's keep-alive does too): poll until chunk 1, cells 4 to 7.
  for (int frame = 0; frame < 60 && PetrolMap().GetLiveChunkStart() != 4; ++frame) PollLiveFrame();
  EXPECT_DOUBLE_EQ(rig_.Value(1030), 850);
  EXPECT_NEAR(rig_.Value(806), 0.0, 1e-9);
  TVXPar_template3DMap& map = PetrolMap();
  EXPECT_EQ(map.GetLiveChunkStart(), 4);
  EXPECT_NEAR(map.GetCellValue(4), 3.0, 1e-9);
  EXPECT_NEAR(map.GetCellValue(7), 3.3, 1e-9);
  EXPECT_TRUE(map.IsCellFilled(4));
  EXPECT_FALSE(map.IsCellFilled(5));
  EXPECT_TRUE(map.IsFittingEnabled());
  EXPECT_TRUE(map.IsSecondFlagSet());
  EXPECT_GE(controller_.CountRequests(0x01), 2u);
}

// One parameter of each new kind: byte with a disabled value (1320), inverse
// byte (1330), bit array (1230), plain and inverted bit (1326, 813 through
// command 77), byte with offset (1328), the failure-start limit (1355).
TEST_F(Vexo7EndToEndTest, EachNewKindIsWrittenAndReadBack) {
  rig_.Scalar(1320).SetFirstValue(2.0);
  rig_.Scalar(1330).SetFirstValue(2.5);
  rig_.Scalar(1230).SetValue(9, 1);
  rig_.Scalar(1326).SetFirstValue(1);
  rig_.Scalar(813).SetFirstValue(1);
  rig_.Scalar(1328).SetFirstValue(7.8125);
  rig_.Scalar(1355).SetFirstValue(12);
  rig_.RunUntilIdle();
  for (std::uint8_t command : {0x61, 0x65, 0x5F, 0x63, 77, 0x64, 0x6A}) {
    EXPECT_GE(controller_.CountRequests(command), 1u) << int(command);
  }
  EXPECT_EQ(controller_.GetImageByte(1395), 50);
  EXPECT_EQ(controller_.GetImageByte(1398), 40);
  EXPECT_EQ(controller_.GetImageByte(1351), 0x02);
  EXPECT_EQ(controller_.GetImageByte(1393) & 0x22, 0x02);  // Wankel on; assistant on, so its "off" bit clear
  EXPECT_EQ(controller_.GetImageByte(1397), 10);
  EXPECT_EQ(controller_.GetImageByte(1404), 12);

  Reconnect();
  EXPECT_NEAR(rig_.Value(1320), 2.0, 1e-9);
  EXPECT_NEAR(rig_.Value(1330), 2.5, 1e-9);
  EXPECT_DOUBLE_EQ(rig_.Value(1230, 9), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(1230, 8), 0);
  EXPECT_DOUBLE_EQ(rig_.Value(1326), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(813), 1);
  EXPECT_NEAR(rig_.Value(1328), 7.8125, 1e-9);
  EXPECT_DOUBLE_EQ(rig_.Value(1355), 12);
}

// The controller with the OBD adapter has the OBD adaptation's options: its
// engine-speed threshold (a byte with offset), the inverse correction and
// the adaptation in open loop.
class Vexo7PremiumEndToEndTest : public Vexo7EndToEndTest {
 protected:
  Vexo7PremiumEndToEndTest() : Vexo7EndToEndTest(kModelPremium) {}
};

TEST_F(Vexo7PremiumEndToEndTest, ObdAdaptationOptionsAreWrittenAndReadBack) {
  rig_.Scalar(1324).SetFirstValue(1400);
  rig_.Scalar(1336).SetFirstValue(1);
  rig_.Scalar(1357).SetFirstValue(1);
  rig_.RunUntilIdle();
  EXPECT_EQ(controller_.GetImageByte(1396), 14);
  EXPECT_EQ(controller_.GetImageByte(1393) & 0x18, 0x18);
  Reconnect();
  EXPECT_DOUBLE_EQ(rig_.Value(1324), 1400);
  EXPECT_DOUBLE_EQ(rig_.Value(1336), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(1357), 1);
}

TEST_F(Vexo7EndToEndTest, BothMapsAreReadAndWritten) {
  Bytes petrol(257, 0);
  petrol[0] = 0x05;  // cells 0 and 2
  petrol[29] = 40;
  petrol[31] = 25;
  Bytes gas(257, 0);
  gas[28] = 0x08;  // cell 227
  gas[29 + 227] = 55;
  controller_.SetMap3D(Map::kPetrol, petrol);
  controller_.SetMap3D(Map::kGas, gas);
  Send(Gen7Packet::kReadGasMap);
  Send(Gen7Packet::kReadPetrolMap);
  EXPECT_TRUE(PetrolMap().IsCellFilled(2));
  EXPECT_NEAR(PetrolMap().GetCellValue(0), 4.0, 1e-9);
  EXPECT_TRUE(GasMap().IsCellFilled(227));
  EXPECT_NEAR(GasMap().GetCellValue(227), 5.5, 1e-9);

  // What the tool holds goes back whole: the gas map, then the petrol map,
  // as a settings send writes them. The live frames keep streaming the
  // controller's maps into the tool's, chunk after chunk; the cell changed
  // here is in the chunk streamed last.
  const std::size_t chunk = (controller_.GetNextLiveChunk() + 56) % 57;
  const std::size_t cell = 4 * chunk + 1;
  rig_.model->GetPetrolMap3D()->PutReceivedByte(static_cast<unsigned>(29 + cell), 77);
  rig_.model->GetPacket7(Gen7Packet::kWriteGasMap)->Send();
  rig_.model->GetPacket7(Gen7Packet::kWritePetrolMap)->Send();
  rig_.RunUntilIdle();
  petrol[29 + cell] = 77;
  EXPECT_EQ(controller_.GetMap3D(Map::kPetrol), petrol);
  EXPECT_EQ(controller_.GetMap3D(Map::kGas), gas);
  EXPECT_EQ(controller_.CountRequests(0x5B), 1u);
  EXPECT_EQ(controller_.CountRequests(0x5C), 1u);

  // A new connection reads them back.
  Reconnect();
  Send(Gen7Packet::kReadPetrolMap);
  EXPECT_NEAR(PetrolMap().GetCellValue(static_cast<unsigned>(cell)), 7.7, 1e-9);
  EXPECT_FALSE(PetrolMap().IsCellFilled(static_cast<unsigned>(cell)));
}

// The logic reads both maps, the failure-start counter and the pressure
// limits after the image by itself; a settings file loaded later writes the
// settings block and both maps back, and counts as written once the petrol
// map is.
TEST_F(Vexo7EndToEndTest, LogicReadsTheMapsAndWritesThemWithASettingsFile) {
  Bytes petrol(257, 0);
  petrol[0] = 0x04;  // cell 2
  petrol[31] = 25;
  Bytes gas(257, 0);
  gas[28] = 0x08;  // cell 227
  gas[29 + 227] = 55;
  controller_.SetMap3D(Map::kPetrol, petrol);
  controller_.SetMap3D(Map::kGas, gas);
  controller_.SetFailureStarts(2);
  Reconnect();
  EXPECT_TRUE(PetrolMap().IsCellSet(2));
  EXPECT_NEAR(PetrolMap().GetCellValue(2), 2.5, 1e-9);
  EXPECT_TRUE(GasMap().IsCellSet(227));
  EXPECT_DOUBLE_EQ(rig_.Value(1356), 2);

  TKontrolerVexo_v2& logic = *rig_.model->GetKontroler();
  TSerializacjaDanych file;
  ASSERT_TRUE(logic.SaveSettings(file));
  file.SetPosition(0);
  controller_.SetMap3D(Map::kPetrol, Bytes(257, 0));
  controller_.SetMap3D(Map::kGas, Bytes(257, 0));
  controller_.ClearRequests();
  kontroler2_test::EventCounter written(logic.EventSettingsWritten);
  TKontrolerVexo_v2::IdentityRecord identity{};
  ASSERT_EQ(logic.LoadSettings(file, identity), TKontrolerVexo_v2::kSettingsLoaded);
  rig_.RunUntilIdle();
  EXPECT_EQ(written.count, 1);
  EXPECT_EQ(controller_.GetMap3D(Map::kPetrol), petrol);
  EXPECT_EQ(controller_.GetMap3D(Map::kGas), gas);
  std::vector<std::uint8_t> writes;
  for (const auto& request : controller_.GetRequests()) {
    if (request.command == 0x1A || request.command == 0x5B || request.command == 0x5C)
      writes.push_back(request.command);
  }
  EXPECT_EQ(writes, (std::vector<std::uint8_t>{0x1A, 0x5C, 0x5B}));
}

// Switching the turbo setting here erases both maps in the controller and
// in the tool, and moves the tool's pressure axis to 20 ... 200 kPa.
TEST_F(Vexo7EndToEndTest, TurboChangeErasesBothMaps) {
  controller_.SetMap3D(Map::kPetrol, Bytes(257, 0x21));
  controller_.SetMap3D(Map::kGas, Bytes(257, 0x21));
  Reconnect();
  ASSERT_TRUE(PetrolMap().IsCellSet(0));
  rig_.Scalar(173).SetFirstValue(1);
  rig_.RunUntilIdle();
  EXPECT_EQ(controller_.GetMap3D(Map::kPetrol), Bytes(257, 0));
  EXPECT_EQ(controller_.GetMap3D(Map::kGas), Bytes(257, 0));
  EXPECT_FALSE(PetrolMap().IsCellSet(0));
  EXPECT_FALSE(GasMap().IsCellSet(0));
  EXPECT_DOUBLE_EQ(PetrolMap().GetX(0), 20);
  EXPECT_DOUBLE_EQ(GasMap().GetX(18), 200);
}

TEST_F(Vexo7EndToEndTest, LockMapAndAdaptationReset) {
  Bytes locks(43, 0);
  locks[0] = 0x81;
  locks[42] = 0x02;
  controller_.SetImageByte(1350, locks[0]);
  controller_.SetImageByte(1392, locks[42]);
  Send(Gen7Packet::kReadLockMap);
  EXPECT_DOUBLE_EQ(rig_.Value(1230, 0), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(1230, 7), 1);
  EXPECT_DOUBLE_EQ(rig_.Value(1230, 337), 1);

  // The adaptation reset reaches the controller and leaves its learned map.
  controller_.SetMap3D(Map::kPetrol, Bytes(257, 0x21));
  Send(Gen7Packet::kReadPetrolMap);
  EXPECT_TRUE(PetrolMap().IsCellFilled(0));
  rig_.model->GetPacket4(vexo::gen4::Packet::kClearAdaptation)->Send();
  rig_.RunUntilIdle();
  EXPECT_EQ(controller_.CountRequests(79), 1u);
  Send(Gen7Packet::kReadPetrolMap);
  EXPECT_TRUE(PetrolMap().IsCellFilled(0));
  EXPECT_DOUBLE_EQ(PetrolMap().GetCellValue(0), 3.3);
}

TEST_F(Vexo7EndToEndTest, FailureStartsPressuresAndLevelSensor) {
  controller_.SetFailureStarts(3);
  Send(Gen7Packet::kReadFailureStarts);
  EXPECT_DOUBLE_EQ(rig_.Value(1356), 3);
  Send(Gen7Packet::kResetFailureStarts);
  EXPECT_EQ(controller_.GetFailureStarts(), 0);
  Send(Gen7Packet::kReadFailureStarts);
  EXPECT_DOUBLE_EQ(rig_.Value(1356), 0);

  Bytes pressures(25, 0);
  for (std::uint8_t i = 0; i < 24; ++i) pressures[i] = static_cast<std::uint8_t>(30 + i);
  pressures[24] = 6;
  controller_.SetAdaptationPressures(pressures);
  Send(Gen7Packet::kReadAdaptationPressures);
  EXPECT_DOUBLE_EQ(rig_.Value(1360, 0), 30);
  EXPECT_DOUBLE_EQ(rig_.Value(1361, 11), 53);
  EXPECT_DOUBLE_EQ(rig_.Value(1362), 6);

  for (std::size_t i = 0; i < 4; ++i) controller_.SetImageByte(343 + i, static_cast<std::uint8_t>(50 + i));
  Send(Gen7Packet::kReadLevelSensor);
  EXPECT_NEAR(rig_.Value(150), 1.0, 1e-9);
  EXPECT_NEAR(rig_.Value(153), 1.06, 1e-9);
}

// The factory restore erases the petrol map, then the gas map, then reads
// the restored image.
TEST_F(Vexo7EndToEndTest, FactoryRestoreErasesBothMapsFirst) {
  controller_.ClearRequests();
  ASSERT_TRUE(rig_.model->RestoreFactorySettings());
  std::vector<Bytes> sent;
  for (const auto& request : controller_.GetRequests()) {
    if (request.command == 0x2A || request.command == 0x26) {
      Bytes bytes = {request.command};
      bytes.insert(bytes.end(), request.payload.begin(), request.payload.end());
      sent.push_back(bytes);
    }
  }
  const std::vector<Bytes> expected = {{0x2A, 0x01}, {0x2A, 0x02}, {0x26}};
  EXPECT_EQ(sent, expected);
}

}  // namespace
