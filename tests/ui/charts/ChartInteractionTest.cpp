// The chart under the mouse: zoom by a dragged rectangle, undo by a drag up
// or to the left or on request, panning with the right button, clicks on
// series points and on the background, the cursor line following the mouse
// before OnMouseMove, and redraws coalesced into one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <vector>

#include "ChartRig.h"
#include "core/foundation/Closure.h"
#include "support/qt/WidgetDriver.h"
#include "ui/charts/Annotation.h"
#include "ui/charts/CursorTool.h"

namespace {

using namespace charts_test;
using testing_support::MouseMove;
using testing_support::MousePress;
using testing_support::MouseRelease;

struct SeriesClick {
  charts::Series* series;
  int index;
  vcl::MouseButton button;
};

class ChartInteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart_ = KnownChart();
    chart_->RightAxis()->SetMinMax(-30.0, 30.0);
    chart_->SetOnZoom(MakeClosure(this, &ChartInteractionTest::Zoomed));
    chart_->SetOnUndoZoom(MakeClosure(this, &ChartInteractionTest::UndoneZoom));
    chart_->SetOnScroll(MakeClosure(this, &ChartInteractionTest::Scrolled));
    chart_->SetOnClick(MakeClosure(this, &ChartInteractionTest::Clicked));
    chart_->SetOnClickSeries(MakeClosure(this, &ChartInteractionTest::ClickedSeries));
    chart_->SetOnClickBackground(MakeClosure(this, &ChartInteractionTest::ClickedBackground));
    chart_->SetOnMouseMove(MakeClosure(this, &ChartInteractionTest::Moved));
    chart_->SetOnMouseUp(MakeClosure(this, &ChartInteractionTest::Released));
    chart_->show();
    QApplication::processEvents();
  }

  void Zoomed(QObject* sender) {
    EXPECT_EQ(sender, chart_.get());
    ++zooms_;
  }
  void UndoneZoom(QObject*) { ++undos_; }
  void Scrolled(QObject*) { ++scrolls_; }
  void Clicked(QObject*) { ++clicks_; }
  void ClickedSeries(QObject*, charts::Series* series, int index, vcl::MouseButton button, vcl::ShiftState, int, int) {
    series_clicks_.push_back({series, index, button});
  }
  void ClickedBackground(QObject*, vcl::MouseButton, vcl::ShiftState, int, int) { ++background_clicks_; }
  void Moved(QObject*, vcl::ShiftState, int, int) { cursor_seen_by_move_.push_back(chart_->Cursor()->GetXValue()); }
  void Released(QObject*, vcl::MouseButton, vcl::ShiftState, int, int) { ++releases_; }

  void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    MousePress(chart_.get(), from, button);
    MouseMove(chart_.get(), (from + to) / 2, button);
    MouseMove(chart_.get(), to, button);
    MouseRelease(chart_.get(), to, button);
  }

  void ExpectRanges(double bottom_min, double bottom_max, double left_min, double left_max) {
    EXPECT_NEAR(chart_->BottomAxis()->GetMinimum(), bottom_min, 1e-9);
    EXPECT_NEAR(chart_->BottomAxis()->GetMaximum(), bottom_max, 1e-9);
    EXPECT_NEAR(chart_->LeftAxis()->GetMinimum(), left_min, 1e-9);
    EXPECT_NEAR(chart_->LeftAxis()->GetMaximum(), left_max, 1e-9);
  }

  std::unique_ptr<charts::Chart> chart_;
  int zooms_ = 0;
  int undos_ = 0;
  int scrolls_ = 0;
  int clicks_ = 0;
  int background_clicks_ = 0;
  int releases_ = 0;
  std::vector<SeriesClick> series_clicks_;
  std::vector<double> cursor_seen_by_move_;
};

TEST_F(ChartInteractionTest, DraggingDownRightZoomsIntoTheRectangleOnEveryAxis) {
  Drag({100, 100}, {300, 250});
  EXPECT_EQ(zooms_, 1);
  EXPECT_EQ(undos_, 0);
  EXPECT_EQ(clicks_, 0);
  EXPECT_TRUE(chart_->IsZoomed());
  // Read off the plot as it was: x = 40 + v × 5.7, y = 429 − v × 41.
  ExpectRanges((100 - 40) / 5.7, (300 - 40) / 5.7, (429 - 250) / 41.0, (429 - 100) / 41.0);
  EXPECT_NEAR(chart_->RightAxis()->GetMinimum(), (429 - 250) / 410.0 * 60.0 - 30.0, 1e-9);
  EXPECT_NEAR(chart_->RightAxis()->GetMaximum(), (429 - 100) / 410.0 * 60.0 - 30.0, 1e-9);
  EXPECT_FALSE(chart_->LeftAxis()->GetAutomatic());
}

TEST_F(ChartInteractionTest, TheRubberBandShowsOnlyWhileDragging) {
  MousePress(chart_.get(), {100, 100});
  MouseMove(chart_.get(), {300, 250});
  auto darkOnRow = [](const QImage& image, int row) {
    int dark = 0;
    for (int x = 110; x < 290; ++x) dark += image.pixelColor(x, row).lightness() < 80 ? 1 : 0;
    return dark;
  };
  EXPECT_GT(darkOnRow(Picture(*chart_), 100), 20);
  MouseRelease(chart_.get(), {300, 250});
  EXPECT_EQ(darkOnRow(Picture(*chart_), 100), 0);
}

TEST_F(ChartInteractionTest, DraggingUpOrLeftUndoesTheZoom) {
  chart_->LeftAxis()->SetAutomatic(true);
  charts::LineSeries* series = chart_->AddLineSeries();
  series->Add(0.0, 2.0);
  series->Add(100.0, 6.0);
  chart_->ReplotNow();
  Drag({100, 100}, {300, 250});
  Drag({300, 250}, {250, 300});  // twice: zoomed further
  EXPECT_EQ(zooms_, 1);
  EXPECT_EQ(undos_, 1);
  EXPECT_FALSE(chart_->IsZoomed());
  // Back to the ranges before the zoom, automatic included.
  EXPECT_NEAR(chart_->BottomAxis()->GetMinimum(), 0.0, 1e-9);
  EXPECT_NEAR(chart_->BottomAxis()->GetMaximum(), 100.0, 1e-9);
  EXPECT_FALSE(chart_->BottomAxis()->GetAutomatic());
  EXPECT_TRUE(chart_->LeftAxis()->GetAutomatic());
  chart_->ReplotNow();
  EXPECT_EQ(chart_->LeftAxis()->GetMinimum(), 2.0);
  EXPECT_EQ(chart_->LeftAxis()->GetMaximum(), 6.0);
  Drag({300, 300}, {100, 200});
  EXPECT_EQ(undos_, 2);
}

TEST_F(ChartInteractionTest, ASecondZoomUndoesToTheViewBeforeTheFirst) {
  Drag({100, 100}, {300, 250});
  Drag({200, 150}, {400, 300});
  EXPECT_EQ(zooms_, 2);
  chart_->UndoZoom();
  EXPECT_EQ(undos_, 1);
  ExpectRanges(0.0, 100.0, 0.0, 10.0);
}

TEST_F(ChartInteractionTest, UndoZoomOnRequestRaisesItsEventAlsoWhenNotZoomed) {
  chart_->UndoZoom();
  EXPECT_EQ(undos_, 1);
  EXPECT_FALSE(chart_->IsZoomed());
  ExpectRanges(0.0, 100.0, 0.0, 10.0);
}

TEST_F(ChartInteractionTest, ShortDragsNeitherZoomNorUndoNorClick) {
  Drag({100, 100}, {110, 110});
  Drag({100, 100}, {95, 300});
  // The second went down far but only 5 pixels to the left: neither a
  // rectangle down and to the right nor a drag up or to the left.
  EXPECT_EQ(zooms_, 0);
  EXPECT_EQ(undos_, 0);
  EXPECT_EQ(clicks_, 0);
  ExpectRanges(0.0, 100.0, 0.0, 10.0);
}

TEST_F(ChartInteractionTest, ZoomSwitchedOffLeavesTheAxes) {
  chart_->SetAllowZoom(false);
  Drag({100, 100}, {300, 250});
  Drag({300, 250}, {100, 100});
  EXPECT_EQ(zooms_, 0);
  EXPECT_EQ(undos_, 0);
  ExpectRanges(0.0, 100.0, 0.0, 10.0);
}

TEST_F(ChartInteractionTest, TheRightButtonPansTheAxes) {
  // 57 pixels right are 10 units of the bottom axis.
  Drag({300, 200}, {357, 200}, Qt::RightButton);
  EXPECT_EQ(scrolls_, 2);
  ExpectRanges(-10.0, 90.0, 0.0, 10.0);
  // 41 pixels down are one unit of the left axis.
  Drag({300, 200}, {300, 241}, Qt::RightButton);
  ExpectRanges(-10.0, 90.0, 1.0, 11.0);
  EXPECT_NEAR(chart_->RightAxis()->GetMinimum(), -30.0 + 60.0 * 41.0 / 410.0, 1e-9);
  EXPECT_EQ(zooms_, 0);
  EXPECT_EQ(clicks_, 0);
  chart_->SetAllowPanning(false);
  Drag({300, 200}, {400, 200}, Qt::RightButton);
  EXPECT_EQ(scrolls_, 4);
  EXPECT_NEAR(chart_->BottomAxis()->GetMinimum(), -10.0, 1e-9);
}

TEST_F(ChartInteractionTest, PressesHitTheTopmostSeriesPointOrTheBackground) {
  charts::LineSeries* line = chart_->AddLineSeries();
  line->Add(0.0, 8.0);
  line->Add(100.0, 8.0);
  charts::PointSeries* points = chart_->AddPointSeries();
  points->Add(50.0, 5.0);
  points->AddNull(60.0, 5.0);
  points->Add(80.0, 2.0);
  chart_->ReplotNow();
  // (50, 5) is drawn at (325, 224); a press beside it still hits its mark.
  MousePress(chart_.get(), {327, 222});
  MouseRelease(chart_.get(), {327, 222});
  // (80, 2) at (496, 347), with the right button.
  MousePress(chart_.get(), {496, 347}, Qt::RightButton);
  MouseRelease(chart_.get(), {496, 347}, Qt::RightButton);
  // On the line y = 8 (row 101), nearer to its first point.
  MousePress(chart_.get(), {200, 102});
  MouseRelease(chart_.get(), {200, 102});
  // A null point is not there to hit.
  MousePress(chart_.get(), {382, 224});
  MouseRelease(chart_.get(), {382, 224});
  ASSERT_EQ(series_clicks_.size(), 3u);
  EXPECT_EQ(series_clicks_[0].series, points);
  EXPECT_EQ(series_clicks_[0].index, 0);
  EXPECT_EQ(series_clicks_[0].button, vcl::MouseButton::Left);
  EXPECT_EQ(series_clicks_[1].series, points);
  EXPECT_EQ(series_clicks_[1].index, 2);
  EXPECT_EQ(series_clicks_[1].button, vcl::MouseButton::Right);
  EXPECT_EQ(series_clicks_[2].series, line);
  EXPECT_EQ(series_clicks_[2].index, 0);
  EXPECT_EQ(background_clicks_, 1);
  // Left clicks without a drag.
  EXPECT_EQ(clicks_, 3);
  EXPECT_EQ(releases_, 4);
  // A hidden series is not hit.
  points->SetActive(false);
  MousePress(chart_.get(), {325, 224});
  EXPECT_EQ(series_clicks_.size(), 3u);
  EXPECT_EQ(background_clicks_, 2);
  MouseRelease(chart_.get(), {325, 224});
}

TEST_F(ChartInteractionTest, TheCursorFollowsTheMouseOverThePlotBeforeOnMouseMove) {
  charts::CursorTool* cursor = chart_->Cursor();
  EXPECT_FALSE(cursor->GetActive());
  MouseMove(chart_.get(), {325, 200}, Qt::NoButton);
  EXPECT_EQ(cursor->GetXValue(), 0.0);
  cursor->SetActive(true);
  MouseMove(chart_.get(), {325, 200}, Qt::NoButton);
  EXPECT_NEAR(cursor->GetXValue(), 50.0, 1e-9);
  MouseMove(chart_.get(), {97, 300}, Qt::NoButton);
  EXPECT_NEAR(cursor->GetXValue(), 10.0, 1e-9);
  // Left of the plot it stays.
  MouseMove(chart_.get(), {20, 300}, Qt::NoButton);
  EXPECT_NEAR(cursor->GetXValue(), 10.0, 1e-9);
  ASSERT_EQ(cursor_seen_by_move_.size(), 4u);
  EXPECT_NEAR(cursor_seen_by_move_[1], 50.0, 1e-9);
  EXPECT_NEAR(cursor_seen_by_move_[2], 10.0, 1e-9);
  cursor->SetFollowMouse(false);
  MouseMove(chart_.get(), {325, 200}, Qt::NoButton);
  EXPECT_NEAR(cursor->GetXValue(), 10.0, 1e-9);
  cursor->SetXValue(75.0);
  EXPECT_EQ(cursor->GetXValue(), 75.0);
}

TEST_F(ChartInteractionTest, TheCursorLineIsDrawnAcrossThePlotOnlyWhileActive) {
  charts::CursorTool* cursor = chart_->Cursor();
  cursor->SetColor(vcl::clBlue);
  cursor->SetXValue(50.0);
  const QColor blue(0, 0, 255);
  EXPECT_NE(At(Picture(*chart_), 325, 200), blue);
  cursor->SetActive(true);
  const QImage picture = Picture(*chart_);
  // Down to the bottom axis, whose line takes the plot's last row.
  for (int y : {kPlotTop, 100, 224, 400, kPlotBottom - 1}) EXPECT_EQ(At(picture, 325, y), blue) << y;
  EXPECT_EQ(At(picture, 325, kPlotBottom), QColor(0, 0, 0));
  EXPECT_NE(At(picture, 325, kPlotBottom + 3), blue);
  EXPECT_NE(At(picture, 330, 200), blue);
}

TEST_F(ChartInteractionTest, MovingTheCursorRedrawsNoSeries) {
  charts::LineSeries* line = chart_->AddLineSeries();
  line->Add(0.0, 1.0);
  line->Add(100.0, 9.0);
  chart_->Cursor()->SetActive(true);
  chart_->ReplotNow();
  int replots = 0;
  QObject::connect(chart_.get(), &QCustomPlot::afterReplot, [&replots] { ++replots; });
  for (int x = 100; x < 500; x += 20) MouseMove(chart_.get(), {x, 200}, Qt::NoButton);
  QApplication::processEvents();
  EXPECT_EQ(replots, 0);
  EXPECT_EQ(At(Picture(*chart_), chart_->BottomAxis()->CalcPosValue(chart_->Cursor()->GetXValue()), 300),
            QColor(0, 0, 0));
}

// The first row, from the top, in which column x has the colour; -1 when
// none.
int RowWithColour(const QImage& image, int x, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y) {
    if (At(image, x, y) == colour) return y;
  }
  return -1;
}

// The widget as it shows now, without a redraw of the chart first.
QImage Shown(charts::Chart& chart) {
  return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ChartInteractionTest, SwitchingTheCursorOffAndOnRedrawsNoSeries) {
  charts::LineSeries* line = chart_->AddLineSeries();
  line->Add(0.0, 5.0);
  line->Add(100.0, 5.0);
  charts::CursorTool* cursor = chart_->Cursor();
  cursor->SetColor(vcl::clBlue);
  cursor->SetXValue(45.0);
  const QColor blue(0, 0, 255);
  const QColor red(255, 0, 0);
  const QImage before = Picture(*chart_);
  const int x = chart_->BottomAxis()->CalcPosValue(45.0);
  const int row = RowWithColour(before, x, red);
  ASSERT_GT(row, kPlotTop);
  EXPECT_EQ(RowWithColour(before, x, blue), -1);
  int replots = 0;
  QObject::connect(chart_.get(), &QCustomPlot::afterReplot, [&replots] { ++replots; });
  for (int round = 0; round < 2; ++round) {
    cursor->SetActive(true);
    const QImage on = Shown(*chart_);
    EXPECT_EQ(RowWithColour(on, x, blue), kPlotTop) << round;
    EXPECT_EQ(At(on, x, row), blue) << round;
    EXPECT_EQ(At(on, x - 5, row), red) << round;
    cursor->SetActive(false);
    const QImage off = Shown(*chart_);
    EXPECT_EQ(RowWithColour(off, x, blue), -1) << round;
    EXPECT_EQ(At(off, x, row), red) << round;
  }
  QApplication::processEvents();
  EXPECT_EQ(replots, 0);
}

// Every redraw starts afresh: what an earlier one drew around the plot
// (wider tick labels), over it (the cursor line, an annotation) or on it
// leaves nothing behind, however the chart was redrawn since.
TEST_F(ChartInteractionTest, NothingOfAnEarlierRedrawIsLeftBehind) {
  charts::LineSeries* line = chart_->AddLineSeries();
  line->Add(0.0, 2.0);
  line->Add(100.0, 8.0);
  charts::CursorTool* cursor = chart_->Cursor();
  cursor->SetColor(vcl::clBlue);
  const QImage first = Picture(*chart_);
  chart_->BottomAxis()->SetMinMax(-123456.0, 987654.0);
  chart_->LeftAxis()->SetMinMax(-55555.5, 77777.7);
  line->Add(50.0, 9.0);
  cursor->SetXValue(40.0);
  cursor->SetActive(true);
  charts::Annotation* note = chart_->AddAnnotation();
  note->SetText("a note over the plot");
  note->SetPosition(450, kPlotBottom - 5);
  const QImage busy = Picture(*chart_);
  ASSERT_NE(busy, first);
  const int was = chart_->BottomAxis()->CalcPosValue(40.0);
  ASSERT_EQ(RowWithColour(busy, was, QColor(0, 0, 255)), kPlotTop);
  // Hidden again, the cursor and the note are left out of a full redraw.
  cursor->SetActive(false);
  note->SetVisible(false);
  Picture(*chart_);
  chart_->BottomAxis()->SetMinMax(0.0, 100.0);
  chart_->LeftAxis()->SetMinMax(0.0, 10.0);
  line->Delete(2);
  EXPECT_EQ(Picture(*chart_), first);
  // Shown again elsewhere, by its own layer's redraw and by a full one.
  cursor->SetXValue(60.0);
  cursor->SetActive(true);
  const int is = chart_->BottomAxis()->CalcPosValue(60.0);
  for (const QImage& shown : {Shown(*chart_), Picture(*chart_)}) {
    EXPECT_EQ(RowWithColour(shown, was, QColor(0, 0, 255)), -1);
    EXPECT_EQ(RowWithColour(shown, is, QColor(0, 0, 255)), kPlotTop);
  }
  cursor->SetActive(false);
  EXPECT_EQ(Shown(*chart_), first);
}

TEST_F(ChartInteractionTest, AnnotationsLieOverTheCursorLineAndShowWithoutIt) {
  charts::CursorTool* cursor = chart_->Cursor();
  cursor->SetColor(vcl::clBlue);
  cursor->SetXValue(45.0);
  cursor->SetActive(true);
  const QColor blue(0, 0, 255);
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  const int x = chart_->BottomAxis()->CalcPosValue(45.0);
  ASSERT_EQ(At(Picture(*chart_), x, 150), blue);
  charts::Annotation* note = chart_->AddAnnotation();
  note->SetText("note");
  // The box's frame 20 pixels left of the line; its top padding row crosses
  // the line.
  note->SetPosition(x - 20, 100);
  const QImage covered = Picture(*chart_);
  const int frame_top = RowWithColour(covered, x - 10, black);
  ASSERT_GE(frame_top, 95);
  ASSERT_LE(frame_top, 105);
  EXPECT_EQ(At(covered, x, frame_top), black);
  EXPECT_EQ(At(covered, x, frame_top + 1), white);
  EXPECT_EQ(At(covered, x, frame_top - 3), blue);
  EXPECT_EQ(At(covered, x, 300), blue);
  // Without the cursor the box still shows, and the line is gone.
  cursor->SetActive(false);
  const QImage alone = Shown(*chart_);
  EXPECT_EQ(At(alone, x - 10, frame_top), black);
  EXPECT_EQ(RowWithColour(alone, x, blue), -1);
  note->SetVisible(false);
  EXPECT_NE(At(Picture(*chart_), x - 10, frame_top), black);
}

TEST_F(ChartInteractionTest, ChangesAreDrawnInOneCoalescedRedraw) {
  chart_->ReplotNow();
  int replots = 0;
  QObject::connect(chart_.get(), &QCustomPlot::afterReplot, [&replots] { ++replots; });
  charts::LineSeries* line = chart_->AddLineSeries();
  for (int i = 0; i < 500; ++i) line->Add(i * 0.2, i % 10);
  line->SetColor(vcl::clGreen);
  chart_->BottomAxis()->SetMinMax(0.0, 50.0);
  EXPECT_EQ(replots, 0);
  QApplication::processEvents();
  EXPECT_EQ(replots, 1);
  // With automatic repaint off nothing is drawn until a refresh.
  chart_->SetAutoRepaint(false);
  for (int i = 0; i < 50; ++i) line->SetYValue(i, 3.0);
  QApplication::processEvents();
  EXPECT_EQ(replots, 1);
  chart_->SetAutoRepaint(true);
  chart_->Refresh();
  chart_->Refresh();
  QApplication::processEvents();
  EXPECT_EQ(replots, 2);
}

}  // namespace
