// A settings file holds each setting's bytes as the controller holds them,
// also where the controller holds a value outside the range the program
// offers for its type, and a load writes those bytes back unchanged: the
// OBD adaptation threshold (730, image byte 1346) of generation-9
// controllers with and without the OBD adapter, saved from the controller
// and loaded into it, and the file loaded into models of generations 5, 6
// and 9.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Gen7EmulatorRig.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/settings/SettingsRig.h"
#include "emulator/Vexo2Layout.h"
#include "emulator/Vexo9Controller.h"
#include "support/StreamContent.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The threshold's raw byte: image byte 1346, the settings block's byte 1007.
constexpr std::size_t kThresholdImageByte = 1346;
// Where a generation-9 file holds it: the generation-5 block is that one
// byte; the blocks of generations 6, 7 and 8 follow it to the file's end.
constexpr std::size_t kGen6BlockBytes = 8;
constexpr std::size_t kGen7BlockBytes = 599;
constexpr std::size_t kGen8BlockBytes = 243;
constexpr std::size_t kThresholdFromEndOfGen9File = kGen8BlockBytes + kGen7BlockBytes + kGen6BlockBytes + 1;

struct ThresholdCase {
  const char* name;
  std::uint8_t model_code;
  // 6 is 4.6872 %: beyond 0 ... 0 (no OBD adapter) and 0 ... 3 (the range
  // generation 6 and later offer with the adapter).
  std::uint8_t raw;
};

const ThresholdCase kCases[] = {
    {"without_the_obd_adapter", gen7_test::kModelNdr4, 6},
    {"with_the_obd_adapter", gen7_test::kModelPremium, 6},
    {"with_the_obd_adapter_at_the_largest_byte", gen7_test::kModelPremium, 255},
};

using Gen9Rig = gen7_test::EmulatorLogicTest<TVexo_v9, emulator::Vexo9Controller, 9>;

class Gen9ControllerBytes : public Gen9Rig, public ::testing::WithParamInterface<ThresholdCase> {
 protected:
  Gen9ControllerBytes() : Gen9Rig(GetParam().model_code) {}

  Bytes Save() {
    TSerializacjaDanych stream;
    EXPECT_TRUE(logic().SaveSettings(stream));
    return testing_support::StreamContent(stream);
  }
  int Load(const Bytes& file) {
    TSerializacjaDanych stream;
    stream.WriteBuffer(file.data(), static_cast<int>(file.size()));
    stream.SetPosition(0);
    TKontrolerVexo_v2::IdentityRecord identity{};
    return logic().LoadSettings(stream, identity);
  }
};

TEST_P(Gen9ControllerBytes, AreSavedAndLoadedAsTheControllerHoldsThem) {
  const ThresholdCase& c = GetParam();
  controller_.SetImageByte(kThresholdImageByte, c.raw);
  ReadImage();
  const Bytes file = Save();
  ASSERT_GT(file.size(), kThresholdFromEndOfGen9File);
  EXPECT_EQ(file[file.size() - kThresholdFromEndOfGen9File], c.raw);

  // The controller holds another byte by the time the file is loaded; the
  // file's comes back with the settings block.
  controller_.SetImageByte(kThresholdImageByte, 1);
  ASSERT_EQ(Load(file), TKontrolerVexo_v2::kSettingsLoaded);
  Settle();
  ASSERT_GE(controller_.CountRequests(emulator::vexo2::kCmdSettingsBlock), 1u);
  EXPECT_EQ(controller_.GetImageByte(kThresholdImageByte), c.raw);
}

INSTANTIATE_TEST_SUITE_P(Threshold, Gen9ControllerBytes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The file of the generation-9 controller without the OBD adapter, loaded
// into models of generations 5, 6 and 9 without a controller (each takes the
// file's controller type): the settings block each would send carries the
// threshold's byte as the file holds it.
class OlderGenerationBytes : public Gen9Rig {
 protected:
  OlderGenerationBytes() : Gen9Rig(gen7_test::kModelNdr4) {}
};

TEST_F(OlderGenerationBytes, TakeTheFilesThresholdIntoTheirSettingsBlock) {
  controller_.SetImageByte(kThresholdImageByte, 6);
  ReadImage();
  TSerializacjaDanych stream;
  ASSERT_TRUE(logic().SaveSettings(stream));
  const Bytes file = testing_support::StreamContent(stream);

  const struct {
    const char* name;
    std::unique_ptr<TVexo_v2> model;
  } readers[] = {{"generation 5", settings_test::Offline<TVexo_v5>()},
                 {"generation 6", settings_test::Offline<TVexo_v6>()},
                 {"generation 9", settings_test::Offline<TVexo_v9>()}};
  for (const auto& reader : readers) {
    ASSERT_EQ(settings_test::LoadFile(*reader.model, file), TKontrolerVexo_v2::kSettingsLoaded) << reader.name;
    reader.model->Process();
    reader.model->GetPacket(vexo::gen2::Packet::kSettingsBlock)->BuildRequest();
    auto& threshold = dynamic_cast<TVirtualVexoHardParameter&>(*reader.model->GetParamObject(730));
    EXPECT_EQ(threshold.GetByteToSend(0), 6) << reader.name;
  }
}

}  // namespace
