// A line that holds its value for a while (a flag, an idle channel) is drawn
// with exactly the pixels of its segments drawn one by one through the
// painter, for every kind of pen: also where a level stretch lies along the
// plot's edges, just outside it, far outside it, and where it follows a
// segment too short to cover a pixel.
#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <iterator>
#include <random>
#include <vector>

#include "ChartRig.h"

namespace {

using namespace charts_test;

struct LevelPoint {
  double x;
  double y;
};

// Stretches of one value, of random lengths (a fixed sequence), on the
// bottom axis from 0 to 200: points 0.75 apart (2.14 pixels), now and then
// a step of a fraction of a pixel each way before the next stretch; values
// inside the plot, on its top row (10), on its bottom row, which the
// series' clip leaves out (0), far above and below it; the last stretch
// runs on past the plot's right edge.
std::vector<LevelPoint> LevelStretches() {
  const double levels[] = {5.0, 5.37, 10.0, 0.0, 12.0, 7.5, -1.0, 2.0, 9.99, 0.01, 2.5, 6.25};
  std::mt19937 random(20240);
  std::vector<LevelPoint> points;
  double x = 0.0;
  double y = 5.0;
  while (x < 200.0) {
    const int length = 1 + static_cast<int>(random() % 20);
    for (int i = 0; i < length && x < 200.0; ++i, x += 0.75) points.push_back({x, y});
    if (random() % 3 == 0) {
      // A fifth of a pixel on, three fifths of a pixel up.
      x += 0.07 - 0.75;
      y += 0.015;
    } else {
      y = levels[random() % std::size(levels)];
    }
  }
  points.push_back({x, y});
  points.push_back({x + 0.75, y});
  return points;
}

struct LevelPen {
  int width;
  Qt::PenStyle style;
  Qt::PenCapStyle cap;
};

class LevelRunTest : public ::testing::TestWithParam<LevelPen> {};

TEST_P(LevelRunTest, IsDrawnAsItsSegmentsOneByOne) {
  const LevelPen pen_case = GetParam();
  auto chart = KnownChart();
  chart->BottomAxis()->SetMinMax(0.0, 200.0);
  chart->show();
  QApplication::processEvents();
  const QImage empty = Picture(*chart);
  charts::LineSeries* line = chart->AddLineSeries();
  line->SetColor(vcl::clRed);
  line->SetPenWidth(pen_case.width);
  line->SetPenStyle(pen_case.style);
  line->SetPenCap(pen_case.cap);
  const std::vector<LevelPoint> points = LevelStretches();
  for (const LevelPoint& p : points) line->Add(p.x, p.y);
  const QImage drawn = Picture(*chart);

  // The same points through the painter, clipped as the chart clips its
  // series (one row up), over the chart without the line.
  QImage expected = empty.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&expected);
    painter.setClipRect(QRect(kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight).translated(0, -1));
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(pen_case.width);
    pen.setStyle(pen_case.style);
    pen.setCapStyle(pen_case.cap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    QPolygonF polyline;
    for (const LevelPoint& p : points) {
      polyline.append(QPointF(chart->BottomAxis()->GetQcpAxis()->coordToPixel(p.x),
                              chart->LeftAxis()->GetQcpAxis()->coordToPixel(p.y)));
    }
    painter.drawPolyline(polyline);
  }
  expected = expected.convertToFormat(QImage::Format_RGB32);
  // Inside the plot, where the axes drawn over the series do not reach.
  int differing = 0;
  for (int y = kPlotTop; y < kPlotBottom - 1; ++y) {
    for (int x = kPlotLeft + 1; x < kPlotLeft + kPlotWidth - 1; ++x) {
      if (drawn.pixel(x, y) != expected.pixel(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_NE(drawn, empty);
}

INSTANTIATE_TEST_SUITE_P(
    Pens, LevelRunTest,
    ::testing::Values(LevelPen{1, Qt::SolidLine, Qt::RoundCap}, LevelPen{1, Qt::SolidLine, Qt::FlatCap},
                      LevelPen{1, Qt::DashLine, Qt::FlatCap}, LevelPen{1, Qt::DotLine, Qt::SquareCap},
                      LevelPen{2, Qt::DotLine, Qt::FlatCap}, LevelPen{2, Qt::DashLine, Qt::RoundCap},
                      LevelPen{3, Qt::DotLine, Qt::FlatCap}, LevelPen{2, Qt::SolidLine, Qt::RoundCap},
                      LevelPen{3, Qt::SolidLine, Qt::FlatCap}, LevelPen{4, Qt::DotLine, Qt::RoundCap},
                      LevelPen{5, Qt::SolidLine, Qt::FlatCap}, LevelPen{8, Qt::SolidLine, Qt::FlatCap},
                      LevelPen{8, Qt::SolidLine, Qt::RoundCap}));

}  // namespace
