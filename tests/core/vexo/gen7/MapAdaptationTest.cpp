// The map part of the generation-7 logic on an offline model: the pressure
// axis by the turbo setting, the cell of the operating point, the NDR4
// deviation, the chart points of the 3-D maps, and what a refused map answer
// leaves. Expected cells and points are worked out by hand from the maps'
// axes (19 columns of manifold pressure, 12 rows of engine speed from 500
// rpm in steps of 500).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/Par3DMap.h"
#include "core/vexo/gen7/Gen7Fixture.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"

namespace {

using gen7_test::Bytes;
using gen7_test::Gen7Packet;
using Gen2Packet = vexo::gen2::Packet;

constexpr int kColumns = 19;

class Gen7MapTest : public gen7_test::Gen7Test {
 protected:
  TKontrolerVexo_v7& logic() { return *model_->GetKontroler7(); }

  // An 80-byte live frame of an engine at `rpm` and `bar` manifold
  // pressure, petrol time `petrolMs` on cylinder 1, on gas or on petrol; no
  // live map data (chunk `chunk`, its cells empty).
  static Bytes Frame(int rpm, double bar, double petrolMs, bool onGas, std::uint8_t chunk = 0) {
    Bytes frame(80, 0);
    frame[2] = onGas ? 0x01 : 0x00;
    const int petrol = static_cast<int>(petrolMs * 10 + 0.5);
    frame[6] = static_cast<std::uint8_t>(petrol & 0xFF);
    frame[7] = static_cast<std::uint8_t>(petrol >> 8);
    frame[38] = static_cast<std::uint8_t>(rpm / 100);
    frame[39] = static_cast<std::uint8_t>(rpm % 100);
    const int pressure = static_cast<int>(bar * 100 + 0.5);
    frame[42] = static_cast<std::uint8_t>(pressure >> 8);
    frame[43] = static_cast<std::uint8_t>(pressure & 0xFF);
    frame[56] = chunk;
    return frame;
  }
  void Live(const Bytes& frame) {
    model_->DecodeLiveFrame(frame);
    Tick();
  }
  // A map image with the given cells filled: {cell, byte}.
  static Bytes MapImage(std::initializer_list<std::pair<int, std::uint8_t>> cells) {
    Bytes image(257, 0);
    for (const auto& [cell, byte] : cells) {
      image[static_cast<std::size_t>(cell / 8)] |= static_cast<std::uint8_t>(1u << (cell % 8));
      image[29 + static_cast<std::size_t>(cell)] = byte;
    }
    return image;
  }
  void SetTurboFromController(std::uint8_t turbo) {
    Hard(173).PutReceivedBitValue(0, turbo);
    Tick();
  }
  std::pair<int, int> CellAt(int rpm, double bar) {
    Receive(1030, static_cast<std::uint8_t>(rpm / 100), 1);
    Receive(1030, static_cast<std::uint8_t>(rpm % 100), 0);
    const int pressure = static_cast<int>(bar * 100 + 0.5);
    Hard(1051).PutReceivedByte(0, static_cast<std::uint8_t>(pressure & 0xFF));
    Receive(1051, static_cast<std::uint8_t>(pressure >> 8), 1);
    std::int32_t column = -1;
    std::int32_t row = -1;
    logic().GetCurrentMapCell(column, row);
    return {column, row};
  }
};

// Without a turbo the columns are 10, 15, ... 100 kPa; with one 20, 30, ...
// 200 kPa. Only the axis moves; the cells keep their values.
TEST_F(Gen7MapTest, TurboSettingSetsThePressureAxisOfBothMaps) {
  Answer(Gen7Packet::kReadGasMap, MapImage({{20, 33}}));
  Tick();
  for (TVXPar_template3DMap* map : {&PetrolMap(), &GasMap()}) {
    EXPECT_DOUBLE_EQ(map->GetX(0), 10);
    EXPECT_DOUBLE_EQ(map->GetX(18), 100);
  }
  SetTurboFromController(1);
  for (TVXPar_template3DMap* map : {&PetrolMap(), &GasMap()}) {
    EXPECT_DOUBLE_EQ(map->GetStepX(), 10);
    EXPECT_DOUBLE_EQ(map->GetOriginX(), 20);
    EXPECT_DOUBLE_EQ(map->GetX(0), 20);
    EXPECT_DOUBLE_EQ(map->GetX(18), 200);
    EXPECT_DOUBLE_EQ(map->GetY(18 + kColumns * 11), 6000);
  }
  EXPECT_NEAR(GasMap().GetCellValue(20), 3.3, 1e-9);
  // From the controller: the axis moves, nothing is erased.
  EXPECT_FALSE(model_->GetMainQueue()->ContainsPacket(model_->GetPacket(Gen2Packet::kErasePetrolMap)));
  EXPECT_FALSE(model_->GetMainQueue()->ContainsPacket(model_->GetPacket(Gen2Packet::kEraseGasMap)));
  SetTurboFromController(0);
  EXPECT_DOUBLE_EQ(PetrolMap().GetX(1), 15);
}

// The installer changing the turbo setting erases both maps in the
// controller; changing it to what the axis already follows erases nothing.
TEST_F(Gen7MapTest, TurboChangedHereErasesBothMaps) {
  Tick();
  Scalar(173).SetFirstValue(0);
  EXPECT_FALSE(model_->GetMainQueue()->ContainsPacket(model_->GetPacket(Gen2Packet::kErasePetrolMap)));
  Scalar(173).SetFirstValue(1);
  EXPECT_TRUE(model_->GetMainQueue()->ContainsPacket(model_->GetPacket(Gen2Packet::kErasePetrolMap)));
  EXPECT_TRUE(model_->GetMainQueue()->ContainsPacket(model_->GetPacket(Gen2Packet::kEraseGasMap)));
  Settle();
  Tick(2);
  EXPECT_DOUBLE_EQ(PetrolMap().GetX(0), 20);
}

TEST_F(Gen7MapTest, CellOfTheOperatingPoint) {
  const struct {
    int rpm;
    double bar;
    std::uint8_t turbo;
    int column, row;
  } cases[] = {
      {3000, 0.50, 0, 8, 5},                             // (50 - 10) / 5; (3000 - 500) / 500
      {2999, 0.50, 1, 3, 4},                             // (50 - 20) / 10
      {300, 0.05, 0, 0, 0},                              // below both axes
      {300, 0.05, 1, 0, 0},    {9000, 2.50, 0, 18, 11},  // beyond both axes
      {9000, 2.50, 1, 18, 11}, {500, 0.15, 0, 1, 0},     // on a border: the cell above it
  };
  for (const auto& c : cases) {
    SetTurboFromController(c.turbo);
    const auto cell = CellAt(c.rpm, c.bar);
    EXPECT_EQ(cell, std::make_pair(c.column, c.row)) << c.rpm << " rpm, " << c.bar << " bar, turbo " << int(c.turbo);
  }
}

TEST_F(Gen7MapTest, InputsOfTheCellReportTheirChanges) {
  Tick(2);
  EXPECT_FALSE(logic().IsMapCellInputChanged());
  for (const int number : {1030, 1051, 173}) {
    Tick(2);
    if (number == 173) {
      Hard(173).PutReceivedBitValue(0, 1);
    } else {
      Hard(number).PutReceivedByte(0, 7);
    }
    Tick();
    EXPECT_TRUE(logic().IsMapCellInputChanged()) << number;
  }
}

// On gas the car's petrol time is compared with the time learned on
// petrol for the cell: 5.0 ms against 4.0 ms is 25 % more, 3.0 ms 25 %
// less. Cell (8, 5) is 3000 rpm at 0.50 bar: index 8 + 19 x 5 = 103.
TEST_F(Gen7MapTest, DeviationFromThePetrolMap) {
  Answer(Gen7Packet::kReadPetrolMap, MapImage({{103, 40}}));
  Tick();
  const struct {
    const char* label;
    double bar;
    double petrolMs;
    bool onGas;
    double deviation;
    double valid;
  } cases[] = {
      {"on gas, longer", 0.50, 5.0, true, 25, 1},
      {"on gas, shorter", 0.50, 3.0, true, -25, 1},
      {"on petrol", 0.50, 5.0, false, 0, 0},
      {"on gas, empty cell", 0.55, 5.0, true, 0, 0},
      {"on gas, no petrol time", 0.50, 0.0, true, 0, 0},
  };
  for (const auto& c : cases) {
    Live(Frame(3000, c.bar, c.petrolMs, c.onGas));
    EXPECT_DOUBLE_EQ(Value(807), c.deviation) << c.label;
    EXPECT_DOUBLE_EQ(Value(808), c.valid) << c.label;
  }
}

// A controller seen only through its bootloader has no engine to compare.
TEST_F(Gen7MapTest, DeviationKeptForAControllerInItsBootloader) {
  Answer(Gen7Packet::kReadPetrolMap, MapImage({{103, 40}}));
  Live(Frame(3000, 0.50, 5.0, true));
  ASSERT_DOUBLE_EQ(Value(807), 25);
  model_->GetKontroler()->SetBootloaderType();
  Live(Frame(3000, 0.50, 3.0, true));
  EXPECT_DOUBLE_EQ(Value(807), 25);
  EXPECT_DOUBLE_EQ(Value(808), 1);
}

// One point per 0.1 ms class of filled cells: the class's time and the mean
// pressure of its cells. Cells of 3.04 and 2.96 ms both round to class 30.
TEST_F(Gen7MapTest, ChartPointsByInjectionTimeClass) {
  TVXPar_template3DMap map(4, 19, 12);
  map.SetFactor(0.02);
  map.SetMinMax(0.0, 25.5);
  map.SetOriginX(10);
  map.SetStepX(5);
  Bytes image = MapImage({{2, 152}, {5, 148}, {40, 100}});  // 3.04 ms at 20 kPa, 2.96 at 35, 2.0 at 20 (column 2)
  for (std::size_t i = 0; i < image.size(); ++i) map.PutReceivedByte(static_cast<unsigned>(i), image[i]);
  map.DecodeRaw();
  std::vector<double> values(256, 9.0);
  std::vector<double> positions(256, 9.0);
  EXPECT_FALSE(logic().BuildMapPoints(map, values, positions));
  EXPECT_DOUBLE_EQ(values[30], 3.0);
  EXPECT_DOUBLE_EQ(positions[30], 27.5);
  EXPECT_DOUBLE_EQ(values[20], 2.0);
  EXPECT_DOUBLE_EQ(positions[20], 20);
  for (std::size_t j = 0; j < 256; ++j) {
    if (j == 20 || j == 30) continue;
    ASSERT_DOUBLE_EQ(values[j], 0) << j;
    ASSERT_DOUBLE_EQ(positions[j], 0) << j;
  }
}

// Four classes give no curve to approximate, a fifth does; the longest
// time, 25.5 ms, is class 255. A filled cell of 0 ms counts as empty.
TEST_F(Gen7MapTest, FiveClassesMakeAMapApproximable) {
  std::vector<double> values(256);
  std::vector<double> positions(256);
  Answer(Gen7Packet::kReadPetrolMap, MapImage({{0, 10}, {1, 20}, {2, 30}, {3, 255}, {4, 0}}));
  EXPECT_FALSE(logic().BuildMapPoints(PetrolMap(), values, positions));
  EXPECT_DOUBLE_EQ(values[255], 25.5);
  EXPECT_DOUBLE_EQ(positions[255], 25);  // column 3
  EXPECT_DOUBLE_EQ(values[0], 0);
  Answer(Gen7Packet::kReadPetrolMap, MapImage({{0, 10}, {1, 20}, {2, 30}, {3, 255}, {4, 0}, {24, 41}}));
  EXPECT_TRUE(logic().BuildMapPoints(PetrolMap(), values, positions));
  EXPECT_DOUBLE_EQ(positions[41], 35);  // column 24 - 19 = 5
}

// The chart takes new points after a complete read and once per live pass,
// at its first chunk; an answer refused for its length changes nothing.
TEST_F(Gen7MapTest, ChartPointsFollowCompleteReadsAndPasses) {
  std::vector<double> values;
  std::vector<double> positions;
  Tick();
  logic().TakePetrolMapPoints(values, positions);
  logic().TakeGasMapPoints(values, positions);
  Tick();
  ASSERT_FALSE(logic().IsPetrolMapUpdated());
  ASSERT_FALSE(logic().IsGasMapUpdated());

  const Bytes five = MapImage({{19, 10}, {20, 20}, {21, 30}, {22, 40}, {23, 50}});
  Answer(Gen7Packet::kReadPetrolMap, five);
  Tick();
  EXPECT_TRUE(logic().IsPetrolMapUpdated());
  EXPECT_FALSE(logic().IsGasMapUpdated());
  EXPECT_TRUE(logic().CanApproximatePetrolMap());
  EXPECT_FALSE(logic().CanApproximateGasMap());
  logic().TakePetrolMapPoints(values, positions);
  ASSERT_EQ(values.size(), 256u);
  EXPECT_DOUBLE_EQ(values[40], 4.0);
  EXPECT_DOUBLE_EQ(positions[40], 25);  // cell 22: column 3
  Tick();
  EXPECT_FALSE(logic().IsPetrolMapUpdated());

  // Refused whole: no new points, the old ones stay.
  Answer(Gen7Packet::kReadPetrolMap, Bytes(256, 0x11));
  Tick();
  EXPECT_FALSE(logic().IsPetrolMapUpdated());
  EXPECT_TRUE(logic().CanApproximatePetrolMap());

  // A live chunk inside the pass (cells 20 to 23, now empty) changes the
  // map but not the points.
  Live(Frame(850, 0.35, 2.0, false, 5));
  EXPECT_FALSE(logic().IsPetrolMapUpdated());
  EXPECT_TRUE(logic().CanApproximatePetrolMap());
  // The first chunk of the next pass rebuilds them: one class is left.
  Live(Frame(850, 0.35, 2.0, false, 0));
  EXPECT_TRUE(logic().IsPetrolMapUpdated());
  EXPECT_TRUE(logic().IsGasMapUpdated());
  EXPECT_FALSE(logic().CanApproximatePetrolMap());
  logic().TakePetrolMapPoints(values, positions);
  EXPECT_DOUBLE_EQ(values[10], 1.0);
  EXPECT_DOUBLE_EQ(values[40], 0.0);
}

}  // namespace
