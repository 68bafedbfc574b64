// Grids, gauge, shapes, images, bevels, scroll and progress bars, the
// splitter and the speed buttons.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "support/qt/RecordingCanvas.h"
#include "support/qt/WidgetDriver.h"
#include "ui/vcl/Bevel.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Gauge.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/ProgressBar.h"
#include "ui/vcl/ScrollBar.h"
#include "ui/vcl/Shape.h"
#include "ui/vcl/SpeedButton.h"
#include "ui/vcl/Splitter.h"

namespace {

using testing_support::MouseClick;
using testing_support::RecordingCanvas;
using vcl_test::EventRecorder;

// Builds controls on a borderless 400 x 300 panel in a window that is never shown, then checks
// what they paint and which events they raise. Painting is read back either as the call list of a
// RecordingCanvas or as pixels of a grabbed image. Events arrive through closures bound to
// recorder_, which stores them as strings naming the sender. window_ owns host_ and host_ owns the
// controls as Qt children, so the raw pointers in the tests are not deleted by hand. GridTest and
// SplitterTest extend the fixture with ready-made widgets whose sizes the expected numbers depend
// on.
class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() : window_(std::make_unique<QWidget>()) {
    host_ = new vcl::Panel(window_.get());
    // A panel has a bevel by default, which would inset docked children; without it the splitter
    // tests can count on the full width of 400.
    host_->SetBevelOuter(vcl::BevelCut::None);
    host_->SetBounds(0, 0, 400, 300);
  }
  std::unique_ptr<QWidget> window_;
  vcl::Panel* host_;
  EventRecorder recorder_;
};

// The record grid of the controller information window: 4 columns, 10 rows,
// one fixed row, no fixed column, horizontal lines only, no scroll bars.
class GridTest : public DisplayTest {
 protected:
  GridTest() {
    grid_ = new vcl::StringGrid(host_);
    grid_->setObjectName("Grid");
    grid_->SetBounds(0, 0, 300, 200);
    grid_->SetColCount(4);
    grid_->SetRowCount(10);
    grid_->SetFixedCols(0);
    grid_->SetFixedRows(1);
    // Four columns of 70 take 280 of the 300 pixels and ten rows of 18 plus a line take 190 of the
    // 200, so the whole grid is in view without scrolling.
    grid_->SetDefaultColWidth(70);
    grid_->SetDefaultRowHeight(18);
    // A drawn horizontal line adds one pixel between rows, while columns touch because both
    // vertical lines are off. The row positions expected in the tests rest on this.
    grid_->SetOptions({.fixed_vert_line = false, .fixed_horz_line = true, .vert_line = false, .horz_line = true});
    grid_->SetScrollBars(vcl::ScrollBars::None);
  }
  vcl::StringGrid* grid_;
};

TEST_F(GridTest, CellsLieSideBySideWithLinesOnlyWhereTheOptionsDrawThem) {
  grid_->SetColWidth(0, 100);
  EXPECT_EQ(grid_->CellRect(0, 0), QRect(0, 0, 100, 18));
  EXPECT_EQ(grid_->CellRect(1, 0), QRect(100, 0, 70, 18));
  // Row 1 starts at 18 + 1 = 19 because of the line under row 0. Likewise row 2 starts at 38, and
  // column 3 at 100 + 70 + 70 = 240.
  EXPECT_EQ(grid_->CellRect(1, 1), QRect(100, 19, 70, 18));
  EXPECT_EQ(grid_->CellRect(3, 2), QRect(240, 38, 70, 18));
  int col = 0;
  int row = 0;
  // Column 1 covers x 100 to 169 and row 2 covers y 38 to 55, so the point (105, 40) belongs to
  // cell (1, 2).
  ASSERT_TRUE(grid_->MouseToCell(QPoint(105, 40), &col, &row));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 2);
}

TEST_F(GridTest, EachCellIsFilledWrittenAndThenHandedToTheDrawHandler) {
  // Writes at 0,0 whatever the cell, so the recorded line tells nothing but the column, row and
  // state that the grid passed in.
  struct Drawer {
    void Draw(QObject*, vcl::Canvas& canvas, int col, int row, const QRect&, vcl::GridDrawState state) {
      canvas.TextOut(0, 0,
                     QString("cell %1,%2%3%4")
                         .arg(col)
                         .arg(row)
                         .arg(state.fixed ? " fixed" : "")
                         .arg(state.selected ? " selected" : ""));
    }
  } drawer;
  grid_->SetCell(0, 0, "Record");
  grid_->SetCell(1, 1, "2012-09-01");
  grid_->SetFixedColor(vcl::clSilver);
  grid_->SetOnDrawCell(MakeClosure(&drawer, &Drawer::Draw));
  RecordingCanvas canvas;
  // The united rectangle is 140 x 37 and touches four cells, which are painted row by row, left to
  // right.
  grid_->PaintCells(canvas, grid_->CellRect(0, 0).united(grid_->CellRect(1, 1)));
  // Text starts 2 pixels in from the cell's corner, so cell (1,1) at 70,19 writes at 72,21. Empty
  // cells still get a TextRect with empty text. A colour line appears only where the colour
  // changes: cell (1,0) follows (0,0) with the same brush and has none, while (1,1) has to undo
  // the highlight of (0,1).
  const std::vector<std::string> expected = {
      "Brush C0C0C0",                   // fixed colour
      "FillRect 0,0 70x18",             // default drawing fills
      "TextRect 0,0 70x18 2,2 Record",  // the string grid writes its text
      "TextOut 0,0 cell 0,0 fixed",     // then the handler
      "FillRect 70,0 70x18",
      "TextRect 70,0 70x18 72,2 ",
      "TextOut 0,0 cell 1,0 fixed",
      "Brush 8000000D",  // the current cell (0,1) is highlighted
      "FontColor 8000000E",
      "FillRect 0,19 70x18",
      "TextRect 0,19 70x18 2,21 ",
      "TextOut 0,0 cell 0,1 selected",
      "Brush 80000005",
      "FontColor 80000008",
      "FillRect 70,19 70x18",
      "TextRect 70,19 70x18 72,21 2012-09-01",
      "TextOut 0,0 cell 1,1",
  };
  EXPECT_EQ(canvas.calls, expected);
}

TEST_F(GridTest, WithoutDefaultDrawingOnlyTheHandlerDraws) {
  grid_->SetDefaultDrawing(false);
  grid_->SetCell(1, 1, "text");
  RecordingCanvas canvas;
  // No handler is attached, so the list shows what the grid itself still does: it selects the
  // cell's brush colour for a handler to use, but neither fills the cell nor writes "text".
  grid_->PaintCells(canvas, grid_->CellRect(1, 1));
  EXPECT_EQ(canvas.calls, std::vector<std::string>{"Brush 80000005"});
}

TEST_F(GridTest, RowSelectionAndClicks) {
  // This replaces the options of the fixture, so line widths may differ from there on; the clicks
  // below therefore ask CellRect for their positions instead of using fixed numbers.
  grid_->SetOptions({.row_select = true});
  grid_->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  // The first row is current before anything is chosen: a click on it is
  // a click all the same.
  ASSERT_EQ(grid_->GetRow(), 1);
  MouseClick(grid_->viewport(), grid_->CellRect(2, 1).center());
  EXPECT_EQ(recorder_.events.size(), 1u);
  MouseClick(grid_->viewport(), grid_->CellRect(2, 3).center());
  EXPECT_EQ(grid_->GetRow(), 3);
  EXPECT_EQ(grid_->GetCol(), 0);                                  // a whole row is selected from its first column
  MouseClick(grid_->viewport(), grid_->CellRect(1, 0).center());  // the fixed row
  EXPECT_EQ(grid_->GetRow(), 3);
  // The first write moves the current row from 3 to 5 and counts as a click although it comes from
  // code; the second changes nothing and is silent. The five events are the clicks on rows 1 and
  // 3, this move, the Up key and the click on row 4.
  grid_->SetRow(5);
  grid_->SetRow(5);
  testing_support::KeyClick(grid_, Qt::Key_Up);
  EXPECT_EQ(grid_->GetRow(), 4);
  MouseClick(grid_->viewport(), grid_->CellRect(3, 4).center());  // the current row again
  EXPECT_EQ(grid_->GetRow(), 4);
  // Not by the fixed row, nor by code that sets the current row again.
  EXPECT_EQ(recorder_.events.size(), 5u);

  RecordingCanvas canvas;
  // The selected column is 0, yet column 3 gets the highlight brush too, because row_select
  // extends the selection over the whole row.
  grid_->PaintCells(canvas, grid_->CellRect(3, 4));
  EXPECT_EQ(canvas.calls.front(), "Brush 8000000D");
}

TEST_F(GridTest, PaintingDrawsEveryVisibleCell) {
  struct Counter {
    void Draw(QObject*, vcl::Canvas&, int, int, const QRect&, vcl::GridDrawState) { ++cells; }
    int cells = 0;
  } counter;
  grid_->SetOnDrawCell(MakeClosure(&counter, &Counter::Draw));
  // Rendering into a pixmap makes the grid paint although its window is not shown. The count
  // includes the fixed row, and a cell painted twice would push it above 40.
  grid_->grab();
  // 200 - 2 pixels of frame: rows of 18 + 1 fit ten rows; four columns.
  EXPECT_EQ(counter.cells, 40);
}

TEST_F(DisplayTest, AGaugeKeepsItsProgressInRangeAndShowsThePercentage) {
  auto* gauge = new vcl::Gauge(host_);
  gauge->setObjectName("Gauge");
  gauge->SetBounds(10, 10, 141, 14);
  EXPECT_EQ(gauge->GetMinValue(), 0);
  EXPECT_EQ(gauge->GetMaxValue(), 100);
  gauge->SetProgress(57);
  EXPECT_EQ(gauge->GetPercentDone(), 57);
  gauge->SetProgress(150);
  EXPECT_EQ(gauge->GetProgress(), 100);
  gauge->SetProgress(-5);
  EXPECT_EQ(gauge->GetProgress(), 0);
  // Raising the minimum above the current progress of 0 pulls the progress up with it.
  gauge->SetMinValue(10);
  EXPECT_EQ(gauge->GetProgress(), 10);
  gauge->SetMaxValue(40);
  gauge->SetProgress(25);
  // The percentage is measured from the minimum: (25 - 10) / (40 - 10) = 15 / 30, which is 50.
  EXPECT_EQ(gauge->GetPercentDone(), 50);
  // Lowering the maximum below the progress of 25 pulls it down to 20, the counterpart of the
  // minimum case above.
  gauge->SetMaxValue(20);
  EXPECT_EQ(gauge->GetProgress(), 20);

  gauge->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  MouseClick(gauge);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"click Gauge"});
}

TEST_F(DisplayTest, AGaugePaintsItsBarInItsColours) {
  auto* gauge = new vcl::Gauge(host_);
  gauge->SetBounds(0, 0, 100, 10);
  // Without a border the bar has the full 100 pixels, so a progress of 30 fills x 0 to 29. Pixel
  // 29 is thus the last one in the fore colour, and 31 lies in the back colour.
  gauge->SetBorderStyle(vcl::BorderStyle::None);
  gauge->SetForeColor(vcl::clTeal);
  gauge->SetBackColor(vcl::clYellow);
  // The percentage text could otherwise cover the pixels that are probed.
  gauge->SetShowText(false);
  gauge->SetProgress(30);
  const QImage image = gauge->grab().toImage();
  EXPECT_EQ(image.pixelColor(10, 5), QColor(0, 128, 128));
  EXPECT_EQ(image.pixelColor(29, 5), QColor(0, 128, 128));
  EXPECT_EQ(image.pixelColor(31, 5), QColor(255, 255, 0));
}

TEST_F(DisplayTest, AShapeFillsWithItsBrushAndReportsPresses) {
  auto* lamp = new vcl::Shape(host_);
  lamp->setObjectName("Lamp");
  lamp->SetBounds(0, 0, 30, 30);
  lamp->SetShape(vcl::ShapeType::Circle);
  lamp->SetBrushColor(vcl::clGreen);
  lamp->SetPenColor(vcl::clWhite);
  const QImage image = lamp->grab().toImage();
  EXPECT_EQ(image.pixelColor(15, 15), QColor(0, 128, 0));
  // The circle has its centre near (15, 15) and a radius of about 15, while (1, 1) is almost 20
  // away from the centre.
  EXPECT_NE(image.pixelColor(1, 1), QColor(0, 128, 0));  // outside the circle
  lamp->SetOnMouseDown(MakeClosure(&recorder_, &EventRecorder::MouseDown));
  // The position is in the shape's own coordinates, and the recorded event has to repeat it
  // unchanged.
  testing_support::MousePress(lamp, QPoint(15, 16));
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"mousedown Lamp 15,16"});
}

TEST_F(DisplayTest, AnImageStretchesAndCanSeeThroughItsCornerColour) {
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::magenta);
  // The top left pixel alone is blue and the other three corners are magenta, so the test also
  // shows that the see-through colour is not taken from the top left corner. Stretched to 20 x 20,
  // each source pixel covers a 10 x 10 block.
  picture.setPixelColor(0, 0, Qt::blue);
  auto* image = new vcl::Image(host_);
  image->SetBounds(0, 0, 20, 20);
  image->SetPicture(QPixmap::fromImage(picture));
  image->SetStretch(true);
  image->SetTransparent(true);
  QImage rendered(20, 20, QImage::Format_ARGB32);
  rendered.fill(Qt::white);
  // DrawChildren without DrawWindowBackground keeps Qt from filling the background first, so the
  // white set above survives wherever the image paints nothing.
  image->render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(rendered.pixelColor(2, 2), QColor(Qt::blue));
  EXPECT_EQ(rendered.pixelColor(15, 15), QColor(Qt::white));  // magenta is see-through
}

TEST_F(DisplayTest, ABevelLineIsEtched) {
  auto* bevel = new vcl::Bevel(host_);
  bevel->SetBounds(0, 0, 50, 10);
  bevel->SetShape(vcl::BevelShape::TopLine);
  const QImage image = bevel->grab().toImage();
  // The etched look comes from a shadow row with a highlight row directly below it. Both expected
  // values go through ToQColor, so no RGB numbers are fixed here.
  EXPECT_EQ(image.pixel(10, 0), vcl::ToQColor(vcl::clBtnShadow).rgb());
  EXPECT_EQ(image.pixel(10, 1), vcl::ToQColor(vcl::clBtnHighlight).rgb());
}

TEST_F(DisplayTest, AScrollBarReportsEveryChangeOfPosition) {
  auto* bar = new vcl::ScrollBar(host_);
  bar->setObjectName("Bar");
  bar->SetLargeChange(20);
  bar->SetSmallChange(10);
  // Unlike the combo and list boxes, the scroll bar reports changes made by code. The first write
  // of 50 is one event, the repeated write none, and the new maximum, which forces the position
  // from 50 to 30, the second.
  bar->SetOnChange(MakeClosure(&recorder_, &EventRecorder::Change));
  bar->SetPosition(50);
  bar->SetPosition(50);
  bar->SetMax(30);  // moves the position
  EXPECT_EQ(bar->GetPosition(), 30);
  EXPECT_EQ(recorder_.events.size(), 2u);
}

TEST_F(DisplayTest, AProgressBarShowsNoText) {
  auto* bar = new vcl::ProgressBar(host_);
  bar->SetPosition(40);
  EXPECT_EQ(bar->GetPosition(), 40);
  // QProgressBar shows a percentage by default, so the control has to switch it off itself.
  EXPECT_FALSE(bar->isTextVisible());
}

TEST_F(DisplayTest, SpeedButtonsOfAGroupGoDownOneAtATime) {
  auto* map = new vcl::SpeedButton(host_);
  auto* petrol = new vcl::SpeedButton(host_);
  auto* other_group = new vcl::SpeedButton(host_);
  for (auto* button : {map, petrol}) button->SetGroupIndex(1);
  other_group->SetGroupIndex(2);
  other_group->SetAllowAllUp(true);
  map->setObjectName("Map");
  // Just this button has a handler, so the single event expected at the end also proves that
  // SetDown(true) and being released by petrol raise no click.
  map->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));

  map->SetDown(true);
  other_group->SetDown(true);
  // Pressing petrol releases map because both are in group 1; other_group stays down because its
  // index is 2.
  MouseClick(petrol);
  EXPECT_TRUE(petrol->GetDown());
  EXPECT_FALSE(map->GetDown());
  EXPECT_TRUE(other_group->GetDown());
  MouseClick(petrol);  // stays down without AllowAllUp
  EXPECT_TRUE(petrol->GetDown());
  petrol->SetDown(false);  // nor can code put it up
  EXPECT_TRUE(petrol->GetDown());
  // With AllowAllUp a click on the button that is down releases it, which leaves its group with
  // none down.
  MouseClick(other_group);
  EXPECT_FALSE(other_group->GetDown());
  MouseClick(map);
  EXPECT_TRUE(map->GetDown());
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"click Map"});
}

// The map page of the main window: a tab control docked to the top with a
// minimum height of 250, a splitter with a minimum size of 100 and no
// auto-snap, and the oscilloscope panel filling the rest.
class SplitterTest : public DisplayTest {
 protected:
  SplitterTest() {
    host_->SetHeight(600);
    tabs_ = new vcl::Panel(host_);
    // The width of 10 does not matter, as docking to the top stretches the panel to 400; the
    // height of 300 is kept and places the splitter at y 300.
    tabs_->SetBounds(0, 0, 10, 300);
    tabs_->SetAlign(vcl::Align::Top);
    tabs_->SetConstraints({.min_height = 250});
    // Has to be created after tabs_: controls docked the same way stack in creation order, and the
    // splitter resizes the control before it.
    splitter_ = new vcl::Splitter(host_);
    splitter_->SetAlign(vcl::Align::Top);
    splitter_->SetMinSize(100);
    splitter_->SetAutoSnap(false);
    // Gets what the other two leave, at first 600 - 300 - 3 = 297 pixels.
    scope_ = new vcl::Panel(host_);
    scope_->SetAlign(vcl::Align::Client);
  }

  // Performs one complete drag in the splitter's own coordinates. The start at y 1 lies within its
  // height of 3, and the release repeats the point of the move, so dy is the whole distance.
  void Drag(int dy) {
    const QPoint start(50, 1);
    testing_support::MousePress(splitter_, start);
    testing_support::MouseMove(splitter_, start + QPoint(0, dy));
    testing_support::MouseRelease(splitter_, start + QPoint(0, dy));
  }

  vcl::Panel* tabs_;
  vcl::Splitter* splitter_;
  vcl::Panel* scope_;
};

TEST_F(SplitterTest, DraggingResizesTheControlBeforeIt) {
  EXPECT_EQ(splitter_->GetBoundsRect(), QRect(0, 300, 400, 3));
  EXPECT_EQ(splitter_->ResizedControl(), tabs_);
  splitter_->SetOnMoved(MakeClosure(&recorder_, &EventRecorder::Other));
  Drag(50);
  // The tabs grow from 300 to 350, the splitter takes 350 to 352, and the panel below starts at
  // 353 with 600 - 353 = 247 left. The whole drag reports one move.
  EXPECT_EQ(tabs_->GetHeight(), 350);
  EXPECT_EQ(scope_->GetBoundsRect(), QRect(0, 353, 400, 247));
  EXPECT_EQ(recorder_.events.size(), 1u);
}

TEST_F(SplitterTest, TheOscilloscopeKeepsTheMinimumSizeAndTheTabsTheirConstraint) {
  Drag(1000);
  EXPECT_EQ(scope_->GetHeight(), 100);
  // The minimum size of 100 also protects the panel after the splitter: 600 - 3 - 100 = 497 is as
  // far as the tabs can grow.
  EXPECT_EQ(tabs_->GetHeight(), 497);
  Drag(-1000);
  // The tabs stop at their own min_height of 250, which is stricter here than the splitter's
  // minimum of 100.
  EXPECT_EQ(tabs_->GetHeight(), 250);
}

TEST_F(SplitterTest, WithAutoSnapADragBelowTheMinimumCollapses) {
  // The fixture's min_height of 250 would stop the drag before it could collapse the tabs.
  tabs_->SetConstraints({});
  splitter_->SetAutoSnap(true);
  // The drag asks for 300 - 250 = 50, which is below the minimum size of 100, so auto-snap closes
  // the tabs entirely instead of holding them at 100.
  Drag(-250);
  EXPECT_EQ(tabs_->GetHeight(), 0);
  EXPECT_EQ(splitter_->GetTop(), 0);
}

}  // namespace

namespace {

TEST_F(DisplayTest, ABitButtonShowsItsGlyphAndClicks) {
  QPixmap glyph(16, 16);
  glyph.fill(Qt::green);
  auto* button = new vcl::BitButton(host_);
  button->setObjectName("Info");
  button->SetBounds(10, 10, 30, 30);
  button->SetGlyph(glyph);
  // The icon size follows the 16 x 16 glyph, not the 30 x 30 button.
  EXPECT_EQ(button->iconSize(), QSize(16, 16));
  EXPECT_FALSE(button->icon().isNull());
  button->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  MouseClick(button);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"click Info"});
}

TEST_F(DisplayTest, LabelsAndImagesClick) {
  auto* label = new vcl::Label(host_);
  label->setObjectName("Caption");
  label->SetCaption("Gas pressure");
  auto* image = new vcl::Image(host_);
  image->setObjectName("Led");
  image->SetBounds(100, 10, 20, 20);
  // Both controls report to the same recorder, so the object names tell them apart and the order
  // of the list is the order of the clicks.
  label->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  image->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  MouseClick(label);
  MouseClick(image);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"click Caption", "click Led"}));
}

}  // namespace
