// The map chart's texts on the main window's maps page, on screens of 96 and
// 120 pixels per inch, in English and in Polish, at the window's smallest
// size and maximised on a full-HD screen: tick labels (and the engine speeds
// along the depth) never lie on one another nor leave the chart, at any
// turn, tilt and zoom of the 3-D view; an axis title longer than its axis
// is shortened to it and stays on the chart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ApplicationRig.h"
#include "support/TestPaths.h"
#include "support/qt/WholeProgram.h"
#include "ui/charts/Chart3D.h"
#include "ui/main/FormMain.h"
#include "ui/main/LanguageKeys.h"
#include "ui/main/TranslatedMainWindow.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/vcl/PageControl.h"

namespace {

using app_test::ApplicationRig;

struct MapsTextsCase {
  int ppi;
  const char* language_file;
  const char* language;
};

void PrintTo(const MapsTextsCase& page, std::ostream* out) {
  *out << page.ppi << " ppi, " << page.language;
}

std::string Describe(const charts::DrawnText3D& text) {
  const QRectF& box = text.box;
  return text.owner.toStdString() + " '" + text.text.toStdString() + "' at " + std::to_string(box.x()) + ", " +
         std::to_string(box.y()) + " size " + std::to_string(box.width()) + " × " + std::to_string(box.height());
}

// Draws the chart and lists what is wrong with its labels and titles.
std::vector<std::string> ChartTextProblems(charts::Chart3D& chart) {
  QImage image(chart.size(), QImage::Format_ARGB32);
  QPainter painter(&image);
  chart.Render(painter);
  painter.end();
  std::vector<std::string> problems;
  const QRectF inside(QPointF(0.0, 0.0), QSizeF(chart.size()));
  const std::vector<charts::DrawnText3D>& labels = chart.LastAxisLabels();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (!inside.contains(labels[i].box)) problems.push_back(Describe(labels[i]) + " leaves the chart");
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      if (labels[i].owner == labels[j].owner && labels[i].box.intersects(labels[j].box)) {
        problems.push_back(Describe(labels[i]) + " lies on " + Describe(labels[j]));
      }
    }
  }
  // The legend of the 3-D views is drawn over the chart: nothing it would
  // hide is drawn under it.
  const charts::Legend3D& legend = chart.Legend();
  const QRectF legend_box(legend.left, legend.top, legend.width, legend.height);
  for (const charts::DrawnText3D& label : labels) {
    if (legend.active && label.box.intersects(legend_box))
      problems.push_back(Describe(label) + " lies under the legend");
  }
  const QRectF plot(chart.PlotRect());
  for (const charts::DrawnText3D& title : chart.LastAxisTitles()) {
    if (!inside.contains(title.box)) problems.push_back(Describe(title) + " leaves the chart");
    if (legend.active && title.box.intersects(legend_box))
      problems.push_back(Describe(title) + " lies under the legend");
    for (const charts::DrawnText3D& label : labels) {
      if (title.box.intersects(label.box)) problems.push_back(Describe(title) + " lies on " + Describe(label));
    }
    // A vertical axis title keeps to the axis' height.
    if ((title.owner == "left" || title.owner == "right") &&
        (title.box.top() < plot.top() - 0.5 || title.box.bottom() > plot.bottom() + 0.5)) {
      problems.push_back(Describe(title) + " is longer than its axis");
    }
  }
  return problems;
}

class MapsPageTextsTest : public ::testing::TestWithParam<MapsTextsCase> {
 protected:
  ApplicationRig rig_;
};

TEST_P(MapsPageTextsTest, LabelsAndTitlesStayApartAndOnTheChart) {
  const MapsTextsCase& page = GetParam();
  const std::string file = (testing_support::SourceDir() / "Lang" / page.language_file).string();
  rig_.Start();
  main_test::LanguageKeys keys(file);
  TFormMain window(*rig_.application, QString(), QString(), page.ppi);
  main_test::TranslateAndBind(window, file, rig_.application->GetVirtualVexo());
  window.show();
  QApplication::processEvents();
  ASSERT_TRUE(window.SelectPage(window.PageControl1, window.TabMapa));
  QApplication::processEvents();
  TFrameWykresMap& frame = *window.FrameWykresMap;
  charts::Chart3D& chart = *frame.ChartMap;
  T3DViewChanger& views = GuiWykresMap()->ZmianaWidoku();

  struct WindowSize {
    const char* name;
    QSize size;
  };
  // Tilt and turn between their limits (270 … 360 degrees) and zooms a
  // wheel reaches.
  struct View {
    int elevation;
    int rotation;
    int zoom;
  };
  const View views3d[] = {{350, 355, 80},  {360, 360, 100}, {345, 271, 80}, {300, 300, 100},
                          {271, 340, 130}, {330, 315, 150}, {359, 285, 60}};
  for (const WindowSize& size :
       {WindowSize{"smallest", window.minimumSize()}, WindowSize{"maximised", QSize(1920, 1040)}}) {
    window.resize(size.size);
    QApplication::processEvents();
    ASSERT_EQ(window.size(), size.size);

    views.Show2D(true);
    QApplication::processEvents();
    {
      SCOPED_TRACE(std::string(size.name) + " 2-D");
      EXPECT_THAT(ChartTextProblems(chart), ::testing::IsEmpty());
      // The pressure axis' title is there, whole or shortened with an
      // ellipsis, never dropped.
      bool right_title = false;
      for (const charts::DrawnText3D& title : chart.LastAxisTitles()) {
        if (title.owner != "right") continue;
        right_title = true;
        EXPECT_TRUE(title.text == chart.RightAxis().title ||
                    (title.text.endsWith(QChar(0x2026)) && chart.RightAxis().title.startsWith(title.text.chopped(1))))
            << title.text.toStdString();
      }
      EXPECT_TRUE(right_title);
      testing_support::SaveWindowPicture(chart, "maps_page_chart_" + std::string(size.name) + "_2d_" +
                                                    std::to_string(page.ppi) + "_" + page.language + ".png");
    }

    views.Show3D(true);
    QApplication::processEvents();
    for (const View& view : views3d) {
      chart.SetElevation(view.elevation);
      chart.SetRotation(view.rotation);
      chart.SetZoom(view.zoom);
      const std::string what = std::string(size.name) + "_3d_" + std::to_string(view.elevation) + "_" +
                               std::to_string(view.rotation) + "_" + std::to_string(view.zoom);
      SCOPED_TRACE(what);
      EXPECT_THAT(ChartTextProblems(chart), ::testing::IsEmpty());
      // In the view the 3-D switch opens with the engine speeds are
      // labelled; turned far on the smallest chart, the legend may leave
      // them no room.
      if (&view == &views3d[0]) {
        bool engine_speeds = false;
        for (const charts::DrawnText3D& label : chart.LastAxisLabels()) {
          engine_speeds = engine_speeds || label.owner == "Wykres3DOsZLabel";
        }
        EXPECT_TRUE(engine_speeds);
      }
      testing_support::SaveWindowPicture(
          chart, "maps_page_chart_" + what + "_" + std::to_string(page.ppi) + "_" + page.language + ".png");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndLanguages, MapsPageTextsTest,
    ::testing::Values(MapsTextsCase{96, "English.lng", "en"}, MapsTextsCase{96, "Polish.lng", "pl"},
                      MapsTextsCase{120, "English.lng", "en"}, MapsTextsCase{120, "Polish.lng", "pl"}),
    [](const auto& info) { return std::to_string(info.param.ppi) + "ppi_" + std::string(info.param.language); });

}  // namespace
