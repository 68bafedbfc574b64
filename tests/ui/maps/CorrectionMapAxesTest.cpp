// The 3-D engine-speed correction map of a generation-7 controller whose
// map axes are not the fixed grid: after the controller's map changes (the
// erase clears it), a click on the surface or Space at the live point still
// picks the cell drawn there, and the raise that follows writes the cells
// around it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointF>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MapChartRig.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "emulator/Vexo7Controller.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/vcl/SpeedButton.h"

namespace correction_map_axes_test {

using maps_test::kCorrectionBytes;
using maps_test::kCorrectionZero;
using maps_test::kMultiplierBytes;
using maps_test::kWriteCorrectionMap;
namespace mb = vexo::message_box;

// The address tables of the map's axes in the controller's memory image:
// 256 entries of a tenth of a millisecond and 61 of 100 rpm, each entry the
// number of its axis segment (the speed table's times 13).
constexpr std::size_t kTimeTableByte = maps_test::kSettings + 684;
constexpr std::size_t kRpmTableByte = maps_test::kSettings + 942;

// The installer's cell: column 6, row 6.
constexpr int kColumn = 6;
constexpr int kRow = 6;

class CorrectionMapAxesTest : public maps_test::MapChartFixture<TVexo_v7, emulator::Vexo7Controller> {
 protected:
  CorrectionMapAxesTest() {
    // The multiplier 1.00 on every sample: the surface lies at 1.0 where the
    // map holds 0 %.
    for (std::size_t i = 0; i < 256; ++i) controller_.SetImageByte(kMultiplierBytes + i, 100);
    for (std::size_t i = 0; i < 338; ++i) controller_.SetImageByte(kCorrectionBytes + i, kCorrectionZero);
    // Columns every 0.5 ms up to 12.0 ms (column 24), the last at 25.0 ms:
    // column 6 at 3.0 ms. Rows every 400 rpm up to 4400 rpm (row 11), the
    // last at 6000 rpm: row 6 at 2400 rpm.
    for (std::size_t i = 0; i < 256; ++i) {
      const std::size_t segment = i >= 250 ? 25 : std::min<std::size_t>(i / 5, 24);
      controller_.SetImageByte(kTimeTableByte + i, static_cast<std::uint8_t>(segment));
    }
    for (std::size_t i = 0; i < 61; ++i) {
      const std::size_t segment = i >= 60 ? 12 : std::min<std::size_t>(i / 4, 11);
      controller_.SetImageByte(kRpmTableByte + i, static_cast<std::uint8_t>(13 * segment));
    }
  }

  void SetUp() override {
    rig_.Connect();
    Show();
  }

  // The live point as the next live frame reports it: the petrol injection
  // time 1001 in tenths of a millisecond (bytes 6 and 7, low first) and the
  // engine speed 1030 (hundreds in byte 38, units in 39).
  void SetLive(int tenths_ms, int rpm) {
    controller_.SetLiveFrameByte(6, static_cast<std::uint8_t>(tenths_ms & 0xFF));
    controller_.SetLiveFrameByte(7, static_cast<std::uint8_t>(tenths_ms >> 8));
    controller_.SetLiveFrameByte(38, static_cast<std::uint8_t>(rpm / 100));
    controller_.SetLiveFrameByte(39, static_cast<std::uint8_t>(rpm % 100));
    rig_.ReadLiveFrame();
  }

  void EraseYes() {
    dialogs_.sink.QueueAnswer(mb::kIdYes);
    testing_support::MouseClick(frame_->ButtonKasujMapeOdObrotow);
    Wait(100);
  }
};

TEST_F(CorrectionMapAxesTest, AfterAnEraseTheClickedCellIsTheOneRaised) {
  struct Case {
    const char* name;
    // Puts the map's cursor on the cell the installer chose.
    std::function<void()> choose;
  };
  const Case cases[] = {
      {"a click on the surface next to the point at 3.0 ms and 2400 rpm",
       [this] {
         // Just inside the quad whose far corner is at 2.5 ms and 2000 rpm,
         // next to its corner at 3.0 ms and 2400 rpm.
         const QPointF near = Chart().Calculate3DPosition(3.0, 1.0, 2400.0);
         const QPointF far = Chart().Calculate3DPosition(2.5, 1.0, 2000.0);
         testing_support::MouseClick(frame_->ChartMap, (near + (far - near) * 0.2).toPoint());
       }},
      {"Space with the live point at 3.0 ms and 2400 rpm",
       [this] {
         SetLive(30, 2400);
         testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D_2, Qt::Key_Space);
       }},
  };
  SwitchTo3D();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EraseYes();
    ASSERT_EQ(Gui().GetMapaKorekcji()->GetValueByIndex(kRow * 26 + kColumn), 0.0);
    c.choose();
    EXPECT_EQ(Gui().GetMapaKorekcji()->GetCursorColumn(), kColumn);
    EXPECT_EQ(Gui().GetMapaKorekcji()->GetCursorRow(), kRow);

    controller_.ClearRequests();
    testing_support::KeyClick(frame_->KlawiaturaWykresuMapa3D_2, Qt::Key_Up,
                              Qt::ControlModifier | Qt::ShiftModifier);
    Wait(1100);
    // The cell rises by 10 %: (10 + 99.955) / 0.78125 = 140.7, code 8D; a
    // cell d² cells away by 10 · (1 − d²/8): 8.75 % (139.1: 8B), 7.5 %
    // (137.5: 8A), 5 % (134.3: 86), 3.75 % (132.7: 85); farther nothing (80).
    const std::map<int, std::string> by_distance = {{0, "8D"}, {1, "8B"}, {2, "8A"}, {4, "86"}, {5, "85"}};
    std::string expected;
    for (int index = 0; index < 338; ++index) {
      const int dc = index % 26 - kColumn;
      const int dr = index / 26 - kRow;
      const auto code = by_distance.find(dc * dc + dr * dr);
      expected += (index ? " " : "") + (code == by_distance.end() ? std::string("80") : code->second);
    }
    EXPECT_EQ(rig_.Received(kWriteCorrectionMap), std::vector<std::string>{expected});
  }
}

}  // namespace correction_map_axes_test
