// The 3-D chart's projection: the flat front view fills the plot rectangle,
// the turned view maps data to pixels and pixels back to surface cells, and
// a hidden quad is never hit.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/charts/Chart3D.h"
#include "ui/charts/ChartThemes.h"

namespace {

class Chart3DTest : public ::testing::Test {
 protected:
  Chart3DTest() {
    chart_.resize(600, 400);
    const auto range = [](charts::Axis3D& axis, double maximum) {
      axis.minimum = 0.0;
      axis.maximum = maximum;
      axis.visible = true;
    };
    range(chart_.BottomAxis(), 10.0);
    range(chart_.LeftAxis(), 2.0);
    range(chart_.RightAxis(), 100.0);
    range(chart_.DepthAxis(), 3.0);
    surface_ = chart_.AddSurfaceSeries("surface");
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 11; ++column) surface_->Add(column, 1.0, row);
    }
  }
  charts::Chart3D chart_{nullptr, 96};
  charts::SurfaceSeries* surface_;
};

TEST_F(Chart3DTest, TheFlatViewFillsThePlotRectangle) {
  const QRect plot = chart_.PlotRect();
  const QPointF low = chart_.Calculate3DPosition(0.0, 0.0, 2.0);
  const QPointF high = chart_.Calculate3DPosition(10.0, 2.0, 0.0);
  EXPECT_NEAR(low.x(), plot.left(), 0.5);
  EXPECT_NEAR(low.y(), plot.top() + plot.height(), 0.5);
  EXPECT_NEAR(high.x(), plot.left() + plot.width(), 0.5);
  EXPECT_NEAR(high.y(), plot.top(), 0.5);
  // A series on the right axis takes its values against that axis.
  EXPECT_NEAR(chart_.Calculate3DPosition(5.0, 50.0, 0.0, charts::VerticalAxis::kRight).y(), plot.center().y(), 1.0);
  EXPECT_NEAR(chart_.XScreenToValue(plot.left() + plot.width() / 2), 5.0, 0.05);
}

TEST_F(Chart3DTest, AClickInsideAQuadFindsItsOwnerAndAHiddenQuadIsNotHit) {
  chart_.SetView3D(true);
  chart_.SetElevation(340);
  chart_.SetRotation(350);
  chart_.SetZoom(80);
  chart_.SetPerspective(50);
  // The quad of columns 3 … 4 and rows 1 … 2 (owner 2·11 + 3): the click
  // finds c with corners c − 1, c, c − 1 + 11, c + 11, so c = 1·11 + 4.
  const auto at = [this](int index) {
    return chart_.Calculate3DPosition(surface_->XValue(index), surface_->YValue(index), surface_->ZValue(index));
  };
  const QPointF centre = (at(11 + 3) + at(11 + 4) + at(22 + 3) + at(22 + 4)) / 4.0;
  EXPECT_EQ(surface_->Clicked(static_cast<int>(centre.x()), static_cast<int>(centre.y())), 11 + 4);
  surface_->SetValueColor(22 + 3, charts::clNone);
  EXPECT_EQ(surface_->Clicked(static_cast<int>(centre.x()), static_cast<int>(centre.y())), -1);
  EXPECT_EQ(surface_->Clicked(1, 1), -1);
}

TEST_F(Chart3DTest, EveryThemeRendersHeadless) {
  chart_.SetView3D(true);
  chart_.SetElevation(350);
  chart_.SetRotation(355);
  chart_.SetZoom(80);
  for (const charts::ChartTheme& theme : charts::kChartThemes) {
    chart_.ApplyTheme(theme);
    QImage image(chart_.size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    chart_.Render(painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 2), vcl::ToQColor(theme.background)) << theme.name;
  }
  EXPECT_EQ(charts::FindChartTheme("THEME_9"), nullptr);
  EXPECT_EQ(charts::FindChartTheme("THEME_3D_BG")->wall_top, charts::FindChartTheme("THEME_3")->wall_top);
}

}  // namespace
