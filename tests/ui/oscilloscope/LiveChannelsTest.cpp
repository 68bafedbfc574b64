// The live recording fed one sample at a time: every field takes its
// channel's raw value, byte fields keep the low 8 bits of the integer part,
// the adaptation-mode field reads its parameter directly, and the recording
// grows by exactly one record per sample.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/oscilloscope/OpiekunWykresu.h"

namespace {

namespace osc = vexo::oscilloscope;
using Live = TStrukturaPlikuOscyloskopu_VexoOscV2_v14;

// A keeper whose current value the test sets.
class LiveSetKeeper : public TOpiekunWykresu {
 public:
  double GetWartosc() override { return value; }
  double value = 0.0;
};

class LiveChannelsTest : public ::testing::Test {
 protected:
  LiveChannelsTest() {
    for (int k = 0; k < osc::kKeeperCount; ++k)
      pointers[static_cast<std::size_t>(k)] = &keepers[static_cast<std::size_t>(k)];
    live.Open("");
  }

  LiveSetKeeper& Keeper(osc::Keeper k) { return keepers[static_cast<std::size_t>(k)]; }

  // The recording as a file holds it, read back.
  void ReadBack(Live& loaded) {
    TSerializacjaDanych copy;
    copy.Append(live.buffer);
    copy.SetPosition(0);
    loaded.Load(copy);
  }

  std::array<LiveSetKeeper, osc::kKeeperCount> keepers;
  std::array<TOpiekunWykresu*, osc::kKeeperCount> pointers{};
  Live live;
};

TEST_F(LiveChannelsTest, GrowsByOneRecordPerSample) {
  const std::int64_t header = live.buffer.GetSize();
  for (int n = 1; n <= 50; ++n) {
    Keeper(osc::kWykresRPM).value = 800 + n;
    osc::RecordSample(live, pointers, nullptr);
    ASSERT_EQ(live.buffer.GetSize(), header + n * Live::kRecordBytes) << n;
    // Nothing is kept per channel between samples.
    EXPECT_TRUE(live.rpm.empty());
    EXPECT_TRUE(live.ndr4WaitingForWarmUp.empty());
  }
  Live loaded;
  ReadBack(loaded);
  ASSERT_EQ(loaded.rpm.size(), 50u);
  EXPECT_DOUBLE_EQ(loaded.rpm.front(), 801);
  EXPECT_DOUBLE_EQ(loaded.rpm.back(), 850);
}

TEST_F(LiveChannelsTest, FieldsTakeTheirChannelsRawValues) {
  Keeper(osc::kWykresPracaNaGazie).value = 1;
  Keeper(osc::kWykresRPM).value = 2510;
  Keeper(osc::kWykresOBD_STFT_B2).value = -3.125;
  Keeper(osc::kWykresOBD_Aktywnosc).value = 1;
  Keeper(osc::kWykresOproznianieWlaczone).value = 257.9;
  Keeper(osc::kWykresNDR4_OczekiwanieNaRozgrzanieSilnika).value = -1.5;
  Keeper(osc::kWykresNDR4_OdchylkaPoprawna).value = std::numeric_limits<double>::quiet_NaN();
  // The time base's value is not recorded.
  Keeper(osc::kWykresFakeLine).value = 77;
  osc::RecordSample(live, pointers, nullptr);

  Live loaded;
  ReadBack(loaded);
  ASSERT_EQ(loaded.onGas.size(), 1u);
  EXPECT_DOUBLE_EQ(loaded.onGas[0], 1);
  EXPECT_DOUBLE_EQ(loaded.rpm[0], 2510);
  EXPECT_DOUBLE_EQ(loaded.obdStftB2[0], -3.125);
  EXPECT_EQ(loaded.obdActive[0], 1);
  // 257.9 truncates to 257, whose low 8 bits are 1; -1 is 0xFF.
  EXPECT_EQ(loaded.reducerEmptyingOn[0], 1);
  EXPECT_EQ(loaded.ndr4WaitingForWarmUp[0], 0xFF);
  EXPECT_EQ(loaded.ndr4DeviationCorrect[0], 0);
  // Without parameter 1232 the adaptation-mode field is 0.
  EXPECT_EQ(loaded.ndr4Active[0], 0);
}

TEST_F(LiveChannelsTest, TheAdaptationModeFieldReadsItsParameter) {
  testing_support::ScopedManualClock clock{1000};
  testing_support::ManualTimerScheduler timers{clock};
  TVexo_v7 model(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  model.Initialize(nullptr);
  TAVirtualVexoScalarParam* flag = nullptr;
  ASSERT_TRUE(model.GetScalarParam(osc::kAdaptationModeParam, flag));
  flag->SetFirstValue(1.0);
  osc::RecordSample(live, pointers, flag);
  flag->SetFirstValue(0.0);
  osc::RecordSample(live, pointers, flag);
  Live loaded;
  ReadBack(loaded);
  EXPECT_EQ(loaded.ndr4Active, (std::vector<std::uint8_t>{1, 0}));
}

TEST(LiveChannelsHeldByteTest, KeepsTheLowEightBitsOfTheIntegerPart) {
  struct Case {
    double value;
    std::uint8_t byte;
  };
  const Case cases[] = {{0, 0},    {1, 1},    {1.99, 1},  {255, 255}, {256, 0},     {257.9, 1},  {-1, 0xFF},
                        {-0.5, 0}, {-256, 0}, {1e300, 0}, {513, 1},   {-257, 0xFF}, {65535, 255}};
  for (const Case& c : cases) EXPECT_EQ(osc::HeldByte(c.value), c.byte) << c.value;
  EXPECT_EQ(osc::HeldByte(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(osc::HeldByte(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
