// Collection of the petrol and gas map points the controller reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/gen2/LogicTestKinds.h"

namespace kontroler2_test {
namespace {

// The model's map-update parameters are replaced by points the test sets at
// will (the generation-2 kind only ever reports whole positions below 255).
class MapPointsTest : public KontrolerVexo2Test {
 protected:
  MapPointsTest() {
    model_ = MakeModel({}, {}, [this](TVexo_v2& model) {
      model.GetBucket().RegisterParam(&petrol_, 1200, "Par_Mapa_MapaBenzyny_Aktualizacja");
      model.GetBucket().RegisterParam(&gas_, 1202, "Par_Mapa_MapaGazu_Aktualizacja");
    });
  }
  ~MapPointsTest() override { model_.reset(); }
  MapPointsParam& Petrol() { return petrol_; }
  MapPointsParam& Gas() { return gas_; }
  // The logic's tick alone (the model's decode pass would refresh the
  // reports' change flags).
  void Collect() { logic().CollectMapPoints(); }
  MapPointsParam petrol_;
  MapPointsParam gas_;
  std::vector<double> values_;
  std::vector<double> positions_;
};

TEST_F(MapPointsTest, AfterAttachBothMapsAreUpdatedAndEmpty) {
  EXPECT_TRUE(logic().IsPetrolMapUpdated());
  EXPECT_TRUE(logic().IsGasMapUpdated());
  logic().TakePetrolMapPoints(values_, positions_);
  EXPECT_EQ(values_, std::vector<double>(256, 0.0));
  EXPECT_EQ(positions_, std::vector<double>(256, 0.0));
}

TEST_F(MapPointsTest, PointsFillTheirPositionsAndASweepStartMarksTheUpdate) {
  logic().TakePetrolMapPoints(values_, positions_);
  logic().Process();  // the take clears the updated mark
  EXPECT_FALSE(logic().IsPetrolMapUpdated());

  Petrol().Report({10, 11, 12, 13, 14}, {1.0, 1.1, 1.2, 1.3, 1.4});
  Collect();
  EXPECT_FALSE(logic().IsPetrolMapUpdated());
  logic().TakePetrolMapPoints(values_, positions_);
  EXPECT_DOUBLE_EQ(values_[12], 1.2);
  EXPECT_DOUBLE_EQ(positions_[14], 14);

  Petrol().Report({2.5, 3, 4, 5, 6}, {2.0, 2.1, 2.2, 2.3, 2.4});
  Collect();
  EXPECT_TRUE(logic().IsPetrolMapUpdated());
  logic().TakePetrolMapPoints(values_, positions_);
  EXPECT_DOUBLE_EQ(values_[2], 2.0);
  EXPECT_DOUBLE_EQ(positions_[2], 2.5);
  EXPECT_DOUBLE_EQ(values_[12], 1.2);  // a take does not empty the table
}

TEST_F(MapPointsTest, FirstPointAtZeroOrFiveIsNoSweepStart) {
  for (double first : {0.0, 5.0}) {
    logic().TakeGasMapPoints(values_, positions_);
    logic().Process();
    ASSERT_FALSE(logic().IsGasMapUpdated());
    Gas().Report({first, 20, 21, 22, 23}, {1, 1, 1, 1, 1});
    Collect();
    EXPECT_FALSE(logic().IsGasMapUpdated()) << first;
  }
}

TEST_F(MapPointsTest, LaterReportOfAPositionWins) {
  Gas().Report({30, 31, 32, 33, 34}, {1, 1, 1, 1, 1});
  Collect();
  Gas().Report({30.7, 40, 41, 42, 43}, {9, 9, 9, 9, 9});
  Collect();
  logic().TakeGasMapPoints(values_, positions_);
  EXPECT_DOUBLE_EQ(values_[30], 9);
  EXPECT_DOUBLE_EQ(positions_[30], 30.7);
}

TEST_F(MapPointsTest, UnchangedReportIsNotCollectedAgain) {
  Gas().Report({50, 51, 52, 53, 54}, {1, 1, 1, 1, 1});
  Collect();
  Gas().Quiet();
  logic().TakeGasMapPoints(values_, positions_);
  logic().Process();
  Gas().Report({1, 51, 52, 53, 54}, {7, 7, 7, 7, 7});
  Gas().Quiet();  // the values are there, but no change was reported
  Collect();
  EXPECT_FALSE(logic().IsGasMapUpdated());
}

TEST_F(MapPointsTest, PositionsOutsideTheMapAreDroppedAndTheRestKept) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Petrol().Report({255.9, 256, -1, nan, 7}, {5, 6, 7, 8, 9});
  EXPECT_NO_THROW(logic().Process());
  logic().TakePetrolMapPoints(values_, positions_);
  EXPECT_EQ(values_.size(), 256u);
  EXPECT_DOUBLE_EQ(values_[255], 5);
  EXPECT_DOUBLE_EQ(positions_[255], 255.9);
  EXPECT_DOUBLE_EQ(values_[7], 9);  // the point after the bad ones
  Petrol().Report({1e12, -1e12, 300, 4, 3}, {1, 1, 1, 4, 3});
  EXPECT_NO_THROW(logic().Process());
  logic().TakePetrolMapPoints(values_, positions_);
  EXPECT_DOUBLE_EQ(values_[4], 4);
}

TEST_F(MapPointsTest, ApproximationFlagsFollowTheirParameters) {
  EXPECT_FALSE(logic().CanApproximatePetrolMap());
  EXPECT_FALSE(logic().CanApproximateGasMap());
  Scalar(1201).SetFirstValue(1);
  EXPECT_TRUE(logic().CanApproximatePetrolMap());
  EXPECT_FALSE(logic().CanApproximateGasMap());
}

}  // namespace
}  // namespace kontroler2_test

namespace kontroler2_test {
namespace {

using RealMapPointsTest = KontrolerVexo2Test;

TEST_F(RealMapPointsTest, PointsOfTheModelsMapUpdateAreCollected) {
  // A run of five gas-map points from position 2: start byte, then Y codes.
  std::vector<double> values, positions;
  logic().TakeGasMapPoints(values, positions);
  Tick();
  ASSERT_FALSE(logic().IsGasMapUpdated());
  const std::uint8_t report[] = {2, 10, 11, 12, 13, 14};
  for (unsigned i = 0; i < 6; ++i) Hard(1202).PutReceivedByte(i, report[i]);
  Tick();  // decodes the report and collects it
  EXPECT_TRUE(logic().IsGasMapUpdated());
  logic().TakeGasMapPoints(values, positions);
  EXPECT_NEAR(values[2], 1.0, 1e-9);
  EXPECT_NEAR(values[6], 1.4, 1e-9);
  EXPECT_DOUBLE_EQ(positions[6], 6);
}

}  // namespace
}  // namespace kontroler2_test
