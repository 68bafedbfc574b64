// The map chart's three erase buttons against the emulated controllers of
// generations 2 and 7, before and after a reconnect (every recognition makes
// a new model): the controller receives each erase the installer agrees
// to, and the chart lets go of what it showed of the erased map — the
// collected petrol and gas points with their fitted curves (generation 2),
// the 3-D points, the deviation surface and the collection conditions
// (generation 7), the correction map.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "MapChartRig.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/VirtualVexoEvent.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo7Controller.h"
#include "ui/vcl/SpeedButton.h"

namespace map_erase_test {

using maps_test::kCorrectionBytes;
using maps_test::kCorrectionZero;
using maps_test::kWriteCorrectionMap;
using maps_test::Repeat;
namespace mb = vexo::message_box;

constexpr std::uint8_t kEraseMap = 0x2A;  // sub-byte 1 petrol, 2 gas
// A cell of the correction map at raw 141: 10.2 %.
constexpr std::size_t kCorrectedCell = 6 * 26 + 10;
constexpr std::uint8_t kCorrected = 141;

// Generation 2: one report of the map-update parameters in the live frame,
// five points from 1 kPa on for petrol and for gas, both maps ready to be
// fitted.
constexpr std::size_t kLiveMapStart = 56;
constexpr std::size_t kLivePetrolCodes = 57;  // tenths of a millisecond
constexpr std::size_t kLiveGasCodes = 62;
constexpr std::size_t kLiveMapsReady = 67;  // bit 0 petrol, bit 1 gas

// Generation 7: 19 columns × 12 rows, a byte a tenth of a millisecond,
// every cell filled; the adaptation pressures, 12 minima, 12 maxima and the
// row of the filling condition.
constexpr int kCells = 19 * 12;
constexpr int kBitmapBytes = 29;

emulator::Bytes MapImage(std::uint8_t value) {
  emulator::Bytes image(kBitmapBytes + kCells, value);
  std::fill(image.begin(), image.begin() + kBitmapBytes, 0xFF);
  return image;
}

template <class Pair>
class MapEraseTest : public maps_test::MapChartFixture<typename Pair::first_type, typename Pair::second_type> {
 protected:
  static constexpr bool kThreeD = std::is_same_v<typename Pair::first_type, TVexo_v7>;

  MapEraseTest() { SetCorrectionMap(); }

  // Every cell at 0 % but one.
  void SetCorrectionMap() {
    for (std::size_t i = 0; i < 338; ++i) this->controller_.SetImageByte(kCorrectionBytes + i, kCorrectionZero);
    this->controller_.SetImageByte(kCorrectionBytes + kCorrectedCell, kCorrected);
  }

  void SetUp() override {
    this->rig_.Connect();
    this->Show();
  }

  // What the controller has collected reaches the chart, and a correction
  // map cell that is not 0.
  void Collect() {
    if constexpr (kThreeD) {
      this->controller_.SetMap3D(emulator::Vexo7Controller::Map::kPetrol, MapImage(40));
      this->controller_.SetMap3D(emulator::Vexo7Controller::Map::kGas, MapImage(50));
      this->controller_.SetMapStatus(true, true);
      emulator::Bytes pressures(25, 30);
      std::fill(pressures.begin() + 12, pressures.begin() + 24, 60);
      pressures[24] = 3;
      this->controller_.SetAdaptationPressures(pressures);
      this->rig_.model->GetKontroler7()->RequestAdaptationPressures();
      this->rig_.RunUntilIdle();
      // The surfaces follow once per completed pass of the live data.
      for (int frame = 0; frame < 200 && (AllNull(&TGuiWykresMap::WykresMapaBenz_3Dpoint) ||
                                          AllNull(&TGuiWykresMap::WykresMapaGaz_3Dpoint));
           ++frame) {
        this->rig_.ReadLiveFrame();
      }
    } else {
      this->controller_.SetLiveFrameByte(kLiveMapStart, 1);
      for (std::size_t i = 0; i < 5; ++i) {
        this->controller_.SetLiveFrameByte(kLivePetrolCodes + i, static_cast<std::uint8_t>(20 + i));
        this->controller_.SetLiveFrameByte(kLiveGasCodes + i, static_cast<std::uint8_t>(22 + i));
      }
      this->controller_.SetLiveFrameByte(kLiveMapsReady, 0x03);
      this->rig_.ReadLiveFrame();
    }
    this->controller_.ClearRequests();
  }

  bool AllNull(charts::Point3DSeries* TGuiWykresMap::*series) {
    charts::Point3DSeries* points = this->Gui().*series;
    if (points->Count() == 0) return true;
    for (int i = 0; i < points->Count(); ++i) {
      if (!points->IsNull(i)) return false;
    }
    return true;
  }

  // The petrol map (or the gas map) shows on the chart.
  void ExpectShown(bool petrol) {
    TGuiWykresMap& gui = this->Gui();
    if constexpr (kThreeD) {
      EXPECT_FALSE(AllNull(petrol ? &TGuiWykresMap::WykresMapaBenz_3Dpoint : &TGuiWykresMap::WykresMapaGaz_3Dpoint));
      if (petrol) {
        EXPECT_EQ(this->rig_.Scalar(1361).GetValue(0), 60.0);
      }
    } else {
      EXPECT_EQ((petrol ? gui.WykresMapaBenz : gui.WykresMapaGaz)->Count(), 5);
      EXPECT_GT((petrol ? gui.WykresMapaBenzAproksymacja : gui.WykresMapaGazAproksymacja)->Count(), 0);
    }
  }

  void ExpectErased(bool petrol) {
    TGuiWykresMap& gui = this->Gui();
    EXPECT_EQ((petrol ? gui.WykresMapaBenz : gui.WykresMapaGaz)->Count(), 0);
    EXPECT_EQ((petrol ? gui.WykresMapaBenzAproksymacja : gui.WykresMapaGazAproksymacja)->Count(), 0);
    if constexpr (kThreeD) {
      EXPECT_TRUE(AllNull(petrol ? &TGuiWykresMap::WykresMapaBenz_3Dpoint : &TGuiWykresMap::WykresMapaGaz_3Dpoint));
      EXPECT_FALSE(gui.WykresMapaOdchylka_3Dsurface->GetActive());
      if (petrol) {
        // The pressure window of every row and the row of the filling
        // condition start again from 0, as the erase's answer came (a later
        // refresh reads the controller's own again).
        ASSERT_FALSE(conditions_at_erase_.empty());
        for (const auto& [number, values] : conditions_at_erase_) {
          for (double value : values) EXPECT_EQ(value, 0.0) << number;
        }
      }
    }
  }

  void Click(QWidget* button, int answer) {
    this->dialogs_.sink.QueueAnswer(answer);
    testing_support::MouseClick(button);
    this->rig_.RunUntilIdle();
  }

  // The collection conditions (1360 to 1362) just after the chart has taken
  // the petrol map's erase: the refresh cycle, which runs on the simulated
  // time the exchange takes, may read the controller's own pressures again
  // before the test looks.
  void TakeConditions() {
    conditions_at_erase_.clear();
    if constexpr (!kThreeD) return;
    for (int number : {1360, 1361, 1362}) {
      TAVirtualVexoScalarParam& param = this->rig_.Scalar(number);
      std::vector<double>& values = conditions_at_erase_[number];
      for (unsigned i = 0; i < param.GetValueCount(); ++i) values.push_back(param.GetValue(i));
    }
  }

  void ClickErasePetrolYes() {
    conditions_at_erase_.clear();
    // Subscribed after the chart, so it runs once the chart has let go.
    TVirtualVexoEvent& erased = this->rig_.model->GetPacket(vexo::gen2::Packet::kErasePetrolMap)->OnDone;
    erased.AddEvent(this, &MapEraseTest::TakeConditions);
    Click(this->frame_->ButtonKasujMapeBenz, mb::kIdYes);
    erased.RemoveEvent(this, &MapEraseTest::TakeConditions);
  }

  std::map<int, std::vector<double>> conditions_at_erase_;

  // The three erase buttons, each declined once and then agreed to.
  void EraseAll() {
    SCOPED_TRACE(kThreeD ? "generation 7" : "generation 2");
    TFrameWykresMap& frame = *this->frame_;
    Collect();
    ExpectShown(true);
    ExpectShown(false);
    ASSERT_TRUE(frame.ButtonKasujMapeBenz->isVisible());

    Click(frame.ButtonKasujMapeBenz, mb::kIdNo);
    EXPECT_TRUE(this->rig_.Received(kEraseMap).empty());
    ExpectShown(true);
    ClickErasePetrolYes();
    EXPECT_EQ(this->rig_.Received(kEraseMap), std::vector<std::string>{"01"});
    ExpectErased(true);
    ExpectShown(false);

    Click(frame.ButtonKasujMapeGaz, mb::kIdNo);
    ExpectShown(false);
    Click(frame.ButtonKasujMapeGaz, mb::kIdYes);
    EXPECT_EQ(this->rig_.Received(kEraseMap), (std::vector<std::string>{"01", "02"}));
    ExpectErased(false);

    this->SwitchTo3D();
    ASSERT_TRUE(frame.ButtonKasujMapeOdObrotow->isVisible());
    TEditableMap_v2& map = *this->Gui().GetMapaKorekcji();
    EXPECT_NEAR(map.GetValueByIndex(kCorrectedCell), kCorrected * 0.78125 - 99.955, 1e-9);
    Click(frame.ButtonKasujMapeOdObrotow, mb::kIdNo);
    EXPECT_TRUE(this->rig_.Received(kWriteCorrectionMap).empty());
    Click(frame.ButtonKasujMapeOdObrotow, mb::kIdYes);
    EXPECT_EQ(this->rig_.Received(kWriteCorrectionMap), std::vector<std::string>{Repeat("80", 338)});
    for (unsigned i = 0; i < 338; ++i) EXPECT_EQ(map.GetValueByIndex(i), 0.0) << i;
    EXPECT_FALSE(frame.ButtonKasujMapeOdObrotow->GetDown());
    this->Gui().ZmianaWidoku().Show2D(true);
  }
};

using Generations =
    ::testing::Types<std::pair<TVexo_v2, emulator::Vexo2Controller>, std::pair<TVexo_v7, emulator::Vexo7Controller>>;
TYPED_TEST_SUITE(MapEraseTest, Generations);

TYPED_TEST(MapEraseTest, EachEraseButtonErasesItsMapBeforeAndAfterAReconnect) {
  this->EraseAll();

  // Connected again to a controller that has collected its maps anew.
  this->SetCorrectionMap();
  this->Reconnect();
  this->EraseAll();
}

// The chart listens to the erase of the model bound to it, once however
// often it is bound, and to no other: not to the model bound before, and to
// none once the chart is gone.
class MapEraseSubscription : public maps_test::MapChartFixture<TVexo_v2, emulator::Vexo2Controller> {
 protected:
  TVirtualVexoEvent& EraseDone() { return rig_.model->GetPacket(vexo::gen2::Packet::kErasePetrolMap)->OnDone; }
};

TEST_F(MapEraseSubscription, FollowsTheBoundModelAndEndsWithTheChart) {
  rig_.Connect();
  const int unbound = EraseDone().GetCount();
  Show();
  EXPECT_EQ(EraseDone().GetCount(), unbound + 1);
  frame_->SetVirtualVexo(rig_.Shared());
  EXPECT_EQ(EraseDone().GetCount(), unbound + 1);

  std::unique_ptr<TVexo_v2> old = rig_.Reconnect();
  TVirtualVexoEvent& old_done = old->GetPacket(vexo::gen2::Packet::kErasePetrolMap)->OnDone;
  EXPECT_EQ(EraseDone().GetCount(), unbound);
  frame_->SetVirtualVexo(rig_.Shared());
  EXPECT_EQ(old_done.GetCount(), unbound);
  EXPECT_EQ(EraseDone().GetCount(), unbound + 1);
  old.reset();

  rig_.screens = nullptr;
  frame_.reset();
  EXPECT_EQ(EraseDone().GetCount(), unbound);
  // An erase done after the chart has gone calls nothing of it.
  EraseDone().Fire();
}

}  // namespace map_erase_test
