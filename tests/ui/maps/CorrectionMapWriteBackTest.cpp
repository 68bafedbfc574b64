// The engine-speed correction map of a generation-7 controller holding
// values beyond the editors' −50 … +50 % range: an edit in the 3-D view or in
// the grid (which edits the same map) writes the whole map, and every cell
// nobody edited reaches the controller with the byte it was read as; the
// numbers shown are the controller's, and the hint at the mouse follows a
// keyboard edit of its cell. A key step never moves a cell against the key,
// and a neighbour an edit carries along stays within what the controller
// can hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QPointF>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MapChartRig.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "emulator/Vexo7Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/corrections/FrameKorekcjaOdObrotow.h"
#include "ui/corrections/GuiKorekcjaOdObrotow.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/FormatSettings.h"

namespace correction_map_write_back_test {

using maps_test::kCorrectionBytes;
using maps_test::kCorrectionZero;
using maps_test::kMultiplierBytes;
using maps_test::kWriteCorrectionMap;
using testing_support::KeyClick;
using testing_support::MouseClick;

constexpr int kCells = 338;
// The address tables of the map's axes (256 entries of a tenth of a
// millisecond, 61 of 100 rpm, each the number of its axis segment, the speed
// table's times 13): here the fixed grid, 1 ms a column, 500 rpm a row.
constexpr std::size_t kTimeTableByte = maps_test::kSettings + 684;
constexpr std::size_t kRpmTableByte = maps_test::kSettings + 942;

// value = raw × 0.78125 − 99.955: raw 60 is −53.08 %, raw 230 is +79.73 %,
// raw 15 is −88.24 %, raw 250 is +95.36 %, raw 144 is +12.55 % (shown as
// 13, which taken back would be (13 + 99.955) / 0.78125 = 144.6, code 91: a
// paste elsewhere must not round it). The four beyond the range lie far
// from every cell a case edits without meaning to reach them, and from the
// cells such an edit spreads to.
constexpr int kBelowCell = 2 * 26 + 20;  // column 20, row 2
constexpr std::uint8_t kBelowRaw = 60;
constexpr int kAboveCell = 11 * 26 + 3;  // column 3, row 11
constexpr std::uint8_t kAboveRaw = 230;
constexpr int kFarBelowCell = 9 * 26 + 16;  // column 16, row 9
constexpr std::uint8_t kFarBelowRaw = 15;
constexpr int kFarAboveCell = 11 * 26 + 12;  // column 12, row 11
constexpr std::uint8_t kFarAboveRaw = 250;
constexpr int kInRangeCell = 337;
constexpr std::uint8_t kInRangeRaw = 144;

std::string Hex(std::uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

class CorrectionMapWriteBack : public maps_test::MapChartFixture<TVexo_v7, emulator::Vexo7Controller> {
 protected:
  CorrectionMapWriteBack() {
    for (std::size_t i = 0; i < 256; ++i) controller_.SetImageByte(kMultiplierBytes + i, 100);
    for (std::size_t i = 0; i < 256; ++i) {
      controller_.SetImageByte(kTimeTableByte + i, static_cast<std::uint8_t>(std::min<std::size_t>(i / 10, 25)));
    }
    for (std::size_t i = 0; i < 61; ++i) {
      controller_.SetImageByte(kRpmTableByte + i, static_cast<std::uint8_t>(13 * std::min<std::size_t>(i / 5, 12)));
    }
    SetMap();
  }

  void SetUp() override {
    rig_.Connect();
    Show();
    // The grid edits the map chart's map, as the main window wires them.
    grid_ = std::make_unique<TFrameKorekcjaOdObrotow>(nullptr, vexo::params::DesignScale(96));
    grid_->resize(vexo::params::DesignScale(96)(TFrameKorekcjaOdObrotow::kDesignWidth),
                  vexo::params::DesignScale(96)(TFrameKorekcjaOdObrotow::kDesignHeight));
    grid_->GetGui().SetMapaKorekcjiSource([this] { return Gui().GetMapaKorekcji(); });
    grid_->SetVirtualVexo(rig_.Shared());
    grid_->show();
    rig_.screens = [this] {
      frame_->Process();
      grid_->Process();
    };
    QApplication::processEvents();
    rig_.RunUntilIdle();
    // The grid shows the map from its next change on, as after a
    // connection: the controller's map changes and changes back.
    controller_.SetImageByte(kCorrectionBytes, static_cast<std::uint8_t>(Raw(0) + 1));
    rig_.ReadImageAgain();
    SetMap();
    rig_.ReadImageAgain();
    controller_.ClearRequests();
  }

  void TearDown() override {
    rig_.screens = nullptr;
    grid_.reset();
    MapChartFixture::TearDown();
  }

  // The controller's map: 0 % (raw 128) but the three cells above.
  void SetMap() {
    for (int i = 0; i < kCells; ++i) controller_.SetImageByte(kCorrectionBytes + i, Raw(i));
  }
  static std::uint8_t Raw(int index) {
    if (index == kBelowCell) return kBelowRaw;
    if (index == kAboveCell) return kAboveRaw;
    if (index == kFarBelowCell) return kFarBelowRaw;
    if (index == kFarAboveCell) return kFarAboveRaw;
    if (index == kInRangeCell) return kInRangeRaw;
    return kCorrectionZero;
  }

  // The map as read, with the edited cells' bytes put in.
  static std::string Expected(const std::map<int, std::string>& edited) {
    std::string text;
    for (int i = 0; i < kCells; ++i) {
      const auto at = edited.find(i);
      text += (i ? " " : "") + (at == edited.end() ? Hex(Raw(i)) : at->second);
    }
    return text;
  }

  // The grid cell of map cell (column, row): the grid shows the top row first.
  void ClickGrid(int column, int row) {
    vcl::StringGrid* grid = grid_->StringGrid;
    MouseClick(grid->viewport(), grid->CellRect(column + 1, 13 - row).center());
  }

  // A point just inside the surface's quad next to the cell at (column, row),
  // towards the cell a column and a row lower.
  QPoint NextToCell(int column, int row) {
    charts::SurfaceSeries* surface = Gui().Wykres3DMapaKorekcji;
    const int corner = row * 26 + column;
    const int opposite = corner - 27;
    const QPointF near =
        Chart().Calculate3DPosition(surface->XValue(corner), surface->YValue(corner), surface->ZValue(corner));
    const QPointF far =
        Chart().Calculate3DPosition(surface->XValue(opposite), surface->YValue(opposite), surface->ZValue(opposite));
    return (near + (far - near) * 0.2).toPoint();
  }

  // The mouse put over the chart and moved there; the move the platform
  // makes of putting the cursor arrives first.
  void PointMouseAt(QPoint at) {
    QCursor::setPos(frame_->ChartMap->mapToGlobal(at));
    QApplication::processEvents();
    testing_support::MouseMove(frame_->ChartMap, at, Qt::NoButton);
  }

  // The keyboard cursor of the 3-D view, at (10, 6) when a case starts,
  // moved with the arrows of `keys` to (column, row).
  static void CursorTo(QWidget* keys, int column, int row) {
    for (int c = 10; c < column; ++c) KeyClick(keys, Qt::Key_Right);
    for (int c = 10; c > column; --c) KeyClick(keys, Qt::Key_Left);
    for (int r = 6; r < row; ++r) KeyClick(keys, Qt::Key_Up);
    for (int r = 6; r > row; --r) KeyClick(keys, Qt::Key_Down);
  }

  // A click on the grid's cell of (column, row), then Ctrl with `key`, with
  // or without the neighbours.
  std::function<void()> GridStep(int column, int row, Qt::Key key, bool neighbours) {
    return [this, column, row, key, neighbours] {
      grid_->CheckBoxZmieniajSasiednie->SetChecked(neighbours);
      ClickGrid(column, row);
      KeyClick(grid_->StringGrid, key, Qt::ControlModifier);
    };
  }

  // The 3-D view's cursor moved with the arrows of `keys` to (column, row),
  // then Ctrl with `key` there.
  std::function<void()> CursorStep(QWidget* keys, int column, int row, Qt::Key key) {
    return [keys, column, row, key] {
      CursorTo(keys, column, row);
      KeyClick(keys, key, Qt::ControlModifier);
    };
  }

  // `text` pasted into the grid with the cell of (column, row) chosen.
  void PasteAt(int column, int row, const QString& text) {
    ClickGrid(column, row);
    QGuiApplication::clipboard()->setText(text);
    KeyClick(grid_->StringGrid, Qt::Key_V, Qt::ControlModifier);
  }

  // The chart's window active again after the grid's, for a click on it.
  void ActivateChart() {
    frame_->activateWindow();
    QApplication::processEvents();
  }

  struct Case {
    const char* name;
    std::function<void()> edit;
    // The bytes of the edited cells; every other cell must go back as read.
    std::map<int, std::string> edited;
  };

  // Each case's edit, one map write a second later holding `edited` and
  // every other cell as read; then the controller's map as it was, for the
  // next case: the chart reloads it.
  void CheckEachWrite(const std::vector<Case>& cases) {
    SwitchTo3D();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      c.edit();
      Wait(1100);
      EXPECT_EQ(rig_.Received(kWriteCorrectionMap), std::vector<std::string>{Expected(c.edited)});
      controller_.ClearRequests();
      SetMap();
      rig_.ReadImageAgain();
      Wait(100);
      grid_->CheckBoxZmieniajSasiednie->SetChecked(true);
      Gui().GetMapaKorekcji()->EndRangeSelection();
      Gui().GetMapaKorekcji()->SetCursor(10, 6);
    }
  }

  std::unique_ptr<TFrameKorekcjaOdObrotow> grid_;
};

// The bytes of a soft raise (or lower) of 1 % at (column, row) over cells
// at 0 %: (±1 + 99.955) / 0.78125 is 129.2 (code 81) or 126.7 (7F); the
// cells d² away get 1 − d²/8 of it: 0.875 %, 0.75 % and 0.5 % (129.1, 128.9,
// 128.6: 81; lowered 7F), 0.375 % (128.4: 80; lowered 127.5: 7F).
std::map<int, std::string> SoftStep(int column, int row, bool raise) {
  std::map<int, std::string> bytes;
  for (int c = column - 2; c <= column + 2; ++c) {
    for (int r = row - 2; r <= row + 2; ++r) {
      const int d2 = (c - column) * (c - column) + (r - row) * (r - row);
      if (d2 < 8) bytes[r * 26 + c] = !raise ? "7F" : d2 == 5 ? "80" : "81";
    }
  }
  return bytes;
}

TEST_F(CorrectionMapWriteBack, AnEditWritesEveryCellNobodyEditedAsItWasRead) {
  // A cell at 0 % raised by 1 %: (1 + 99.955) / 0.78125 = 129.2, code 81.
  CheckEachWrite({
      {"3-D point editing: Ctrl+Up at the cursor (10 ms, 3000 rpm)",
       [this] { KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Up, Qt::ControlModifier); },
       {{6 * 26 + 10, "81"}}},
      {"3-D surface editing: a click next to the cell at 4 ms, 3000 rpm, then Ctrl+Up",
       [this] {
         // The grid's window was shown last; the chart's takes the focus again.
         ActivateChart();
         MouseClick(frame_->ChartMap, NextToCell(4, 6));
         ASSERT_EQ(QApplication::focusWidget(), frame_->KlawiaturaWykresuMapa3D_2);
         KeyClick(frame_->KlawiaturaWykresuMapa3D_2, Qt::Key_Up, Qt::ControlModifier);
       },
       SoftStep(4, 6, true)},
      // Moved from the edge of the range: 49 % is 190.7, code BF.
      {"3-D point editing: Ctrl+Down on the cell above the range",
       [this] {
         for (int i = 0; i < 7; ++i) KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Left);
         for (int i = 0; i < 5; ++i) KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Up);
         KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Down, Qt::ControlModifier);
       },
       {{kAboveCell, "BF"}}},
      {"grid: a click on the cell at 8 ms, 1500 rpm, then Ctrl+Up without the neighbours",
       [this] {
         grid_->CheckBoxZmieniajSasiednie->SetChecked(false);
         ClickGrid(8, 3);
         KeyClick(grid_->StringGrid, Qt::Key_Up, Qt::ControlModifier);
       },
       {{3 * 26 + 8, "81"}}},
      // 0 % goes as 99.955 / 0.78125 = 127.9, code 80.
      {"grid: a click on the top right cell, then Delete",
       [this] {
         ClickGrid(25, 12);
         KeyClick(grid_->StringGrid, Qt::Key_Delete);
       },
       {{kInRangeCell, "80"}}},
  });
}

// An edit of a cell beyond the range whose result is the range's edge,
// typed into the grid by a paste, is written as the edge: −50 % is
// (−50 + 99.955) / 0.78125 = 63.9, code 40; +50 % is 191.9, code C0.
TEST_F(CorrectionMapWriteBack, AnEditEndingAtTheEdgeOfTheRangeWritesTheEdge) {
  CheckEachWrite({
      {"grid: -50 pasted into the cell below the range",
       [this] {
         PasteAt(20, 2, QStringLiteral("-50"));
         EXPECT_EQ(grid_->StringGrid->GetCell(21, 11), "-50");
       },
       {{kBelowCell, "40"}}},
      {"grid: 50 pasted into the cell above the range",
       [this] { PasteAt(3, 11, QStringLiteral("50")); },
       {{kAboveCell, "C0"}}},
      // A paste beyond the range is held at its edge too.
      {"grid: -70 pasted into the cell far below the range",
       [this] { PasteAt(16, 9, QStringLiteral("-70")); },
       {{kFarBelowCell, "40"}}},
  });
}

// A key step on a cell beyond the range never moves it against the key: a
// step further away leaves the cell as the controller holds it (the whole
// map is still written, that cell with the byte it was read as); a step
// towards the range goes from the range's edge, −50 + 1 = −49 % (65.2,
// code 41) or 50 − 1 = 49 % (190.7, code BF). With the neighbours, a step
// away shrinks to nothing at the selected cell, so the neighbours stay too.
TEST_F(CorrectionMapWriteBack, AKeyStepMovesACellBeyondTheRangeOnlyTheWayOfTheKey) {
  QWidget* points = frame_->KlawiaturaWykresuMapa3D;
  QWidget* surface = frame_->KlawiaturaWykresuMapa3D_2;
  CheckEachWrite({
      {"grid: Ctrl+Down on the cell far below the range without the neighbours",
       GridStep(16, 9, Qt::Key_Down, false),
       {}},
      {"grid: Ctrl+Down on the cell far below the range with the neighbours", GridStep(16, 9, Qt::Key_Down, true), {}},
      {"grid: Ctrl+Up on the cell far above the range without the neighbours", GridStep(12, 11, Qt::Key_Up, false), {}},
      {"grid: Ctrl+Up on the cell far above the range with the neighbours", GridStep(12, 11, Qt::Key_Up, true), {}},
      {"grid: Ctrl+Up on the cell far below the range without the neighbours",
       GridStep(16, 9, Qt::Key_Up, false),
       {{kFarBelowCell, "41"}}},
      {"3-D point editing: the cursor to the cell far below the range, Ctrl+Down",
       CursorStep(points, 16, 9, Qt::Key_Down),
       {}},
      {"3-D point editing: the cursor to the cell far above the range, Ctrl+Up",
       CursorStep(points, 12, 11, Qt::Key_Up),
       {}},
      {"3-D point editing: the cursor to the cell far above the range, Ctrl+Down",
       CursorStep(points, 12, 11, Qt::Key_Down),
       {{kFarAboveCell, "BF"}}},
      {"3-D surface editing: the cursor to the cell far above the range, Ctrl+Up",
       CursorStep(surface, 12, 11, Qt::Key_Up),
       {}},
      {"3-D surface editing: a click next to the cell below the range, Ctrl+Down",
       [this] {
         ActivateChart();
         MouseClick(frame_->ChartMap, NextToCell(20, 2));
         KeyClick(frame_->KlawiaturaWykresuMapa3D_2, Qt::Key_Down, Qt::ControlModifier);
       },
       {}},
      // The cell beside it goes to −1 %: 126.7, code 7F.
      {"3-D point editing: a drag from the cell below the range to the next one, Ctrl+Down",
       [this] {
         ActivateChart();
         testing_support::MousePress(frame_->ChartMap, NextToCell(20, 2));
         testing_support::MouseMove(frame_->ChartMap, NextToCell(21, 2));
         testing_support::MouseRelease(frame_->ChartMap, NextToCell(21, 2));
         KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Down, Qt::ControlModifier);
       },
       {{kBelowCell + 1, "7F"}}},
  });
}

// A cell beyond the range next to a cell edited with its neighbours moves by
// its share of the step from its own value: −88.24 % (raw 15) plus 7/8 of
// 1 % is −87.36 % (16.1, code 10), minus it −89.11 % (13.9, code 0E).
TEST_F(CorrectionMapWriteBack, ANeighbourBeyondTheRangeMovesFromItsOwnValue) {
  const auto with_far_below = [](bool raise) {
    std::map<int, std::string> bytes = SoftStep(17, 9, raise);
    bytes[kFarBelowCell] = raise ? "10" : "0E";
    return bytes;
  };
  CheckEachWrite({
      {"grid: Ctrl+Up beside the cell far below the range",
       [this] {
         ClickGrid(17, 9);
         KeyClick(grid_->StringGrid, Qt::Key_Up, Qt::ControlModifier);
       },
       with_far_below(true)},
      {"grid: Ctrl+Down beside the cell far below the range",
       [this] {
         ClickGrid(17, 9);
         KeyClick(grid_->StringGrid, Qt::Key_Down, Qt::ControlModifier);
       },
       with_far_below(false)},
      {"3-D surface editing: the cursor beside the cell far below the range, Ctrl+Up",
       [this] {
         CursorTo(frame_->KlawiaturaWykresuMapa3D_2, 17, 9);
         KeyClick(frame_->KlawiaturaWykresuMapa3D_2, Qt::Key_Up, Qt::ControlModifier);
       },
       with_far_below(true)},
      {"3-D surface editing: a click beside the cell far below the range, Ctrl+Down",
       [this] {
         ActivateChart();
         MouseClick(frame_->ChartMap, NextToCell(17, 9));
         ASSERT_EQ(QApplication::focusWidget(), frame_->KlawiaturaWykresuMapa3D_2);
         KeyClick(frame_->KlawiaturaWykresuMapa3D_2, Qt::Key_Down, Qt::ControlModifier);
       },
       with_far_below(false)},
  });
}

// A neighbour at the end of what the controller can hold, beside a cell
// stepped by 10 % three times away from the range and three times back: it
// moves by its 7/8 share, 8.75 %, never past the end its parameter can hold
// (raw 255 is +99.27 %, raw 0 −99.955 %), so after each write it holds, and
// the grid shows, what the parameter holds; coming back it moves from
// there: 99.27 − 3 × 8.75 = 73.02 % (221.4: code 221) and −99.955 + 3 ×
// 8.75 = −73.71 % (33.6: code 34), each write rounding to a code on the way.
TEST_F(CorrectionMapWriteBack, ANeighbourCarriedPastWhatTheControllerHoldsStaysAtItsEnd) {
  constexpr int kEdited = 4 * 26 + 12;  // column 12, row 4
  constexpr int kNeighbour = kEdited + 1;
  const struct {
    const char* name;
    std::uint8_t read;
    // Up (or Down) away from the range, then back.
    Qt::Key away;
    Qt::Key back;
    std::uint8_t end_code;
    // Chooses the edited cell; the widget that takes the keys.
    std::function<QWidget*()> choose;
  } cases[] = {
      {"grid, a neighbour at raw 255", 255, Qt::Key_Up, Qt::Key_Down, 221,
       [this]() -> QWidget* {
         ClickGrid(12, 4);
         return grid_->StringGrid;
       }},
      {"3-D surface editing, a neighbour at raw 0", 0, Qt::Key_Down, Qt::Key_Up, 34,
       [this]() -> QWidget* {
         CursorTo(frame_->KlawiaturaWykresuMapa3D_2, 12, 4);
         return frame_->KlawiaturaWykresuMapa3D_2;
       }},
  };
  SwitchTo3D();
  TAVirtualVexoScalarParam& map = rig_.Scalar(1210);
  TEditableMapPoint* neighbour = Gui().GetMapaKorekcji()->GetPoints().at(kNeighbour);
  grid_->CheckBoxZmieniajSasiednie->SetChecked(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controller_.SetImageByte(kCorrectionBytes + kNeighbour, c.read);
    rig_.ReadImageAgain();
    controller_.ClearRequests();
    Gui().GetMapaKorekcji()->EndRangeSelection();
    Gui().GetMapaKorekcji()->SetCursor(10, 6);
    QWidget* keys = c.choose();
    int written = -1;
    for (const Qt::Key key : {c.away, c.away, c.away, c.back, c.back, c.back}) {
      KeyClick(keys, key, Qt::ControlModifier | Qt::ShiftModifier);
      Wait(1100);
      const std::vector<std::string> sent = rig_.Received(kWriteCorrectionMap);
      ASSERT_EQ(sent.size(), 1u);
      written = std::stoi(sent[0].substr(3 * kNeighbour, 2), nullptr, 16);
      if (key == c.away) {
        EXPECT_EQ(written, c.read);
      }
      EXPECT_DOUBLE_EQ(neighbour->GetRealValue(), map.GetValue(kNeighbour));
      EXPECT_EQ(grid_->StringGrid->GetCell(14, 9), vcl::FormatWithSeparator(map.GetValue(kNeighbour), "0"));
      controller_.ClearRequests();
    }
    EXPECT_NEAR(written, c.end_code, 2);
    SetMap();
    rig_.ReadImageAgain();
  }
}

TEST_F(CorrectionMapWriteBack, TheNumbersShownAreTheControllersAndTheColoursStayAtTheEdges) {
  SwitchTo3D();
  // Any notification of the map fills the grid.
  Gui().GetMapaKorekcji()->NotifyAll();
  // −53.08 % and 79.73 %, each rounded.
  EXPECT_EQ(grid_->StringGrid->GetCell(21, 11), "-53");
  EXPECT_EQ(grid_->StringGrid->GetCell(4, 2), "80");
  // The ends of the palette: (0, 180, 0) and (180, 0, 0).
  EXPECT_EQ(grid_->GetGui().GetValueColour(21, 11), vcl::RGBToColor(0, 180, 0));
  EXPECT_EQ(grid_->GetGui().GetValueColour(4, 2), vcl::RGBToColor(180, 0, 0));

  // The label of the selection at the cursor.
  Gui().GetMapaKorekcji()->SetCursor(20, 2);
  const std::vector<TEditableMapPoint*> outline = Gui().GetMapaKorekcji()->GetSelectionOutline();
  ASSERT_EQ(outline.size(), 1u);
  Gui().RysujZaznaczenie();
  EXPECT_EQ(Gui().Wykres3DZaznaczenie->MarkText(0), "20.0[ms] 1000[rpm] -53[%]");

  // The hint at the mouse, its value cut towards zero.
  const QPoint at = NextToCell(3, 11);
  PointMouseAt(at);
  EXPECT_EQ(Gui().GetTekstKursora(), "3.0[ms] 5500[rpm] 79[%]");
}

TEST_F(CorrectionMapWriteBack, TheHintAtTheMouseFollowsAKeyboardEditOfItsCell) {
  SwitchTo3D();
  // The mouse over the cursor's cell, 10 ms and 3000 rpm.
  const QPoint at = NextToCell(10, 6);
  PointMouseAt(at);
  ASSERT_EQ(Gui().GetTekstKursora(), "10.0[ms] 3000[rpm] 0[%]");
  for (int i = 0; i < 3; ++i) KeyClick(frame_->KlawiaturaWykresuMapa3D, Qt::Key_Up, Qt::ControlModifier);
  Wait(200);
  EXPECT_EQ(Gui().GetTekstKursora(), "10.0[ms] 3000[rpm] 3[%]");
  Gui().RysujZaznaczenie();
  EXPECT_EQ(Gui().Wykres3DZaznaczenie->MarkText(0), "10.0[ms] 3000[rpm] 3[%]");
}

}  // namespace correction_map_write_back_test
