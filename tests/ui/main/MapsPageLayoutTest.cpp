// The main window's maps page with the window's and the map chart's texts
// translated, on screens of 96 and 120 pixels per inch, in English and in
// Polish, at the window's smallest size and maximised on a full-HD screen:
// the map chart's bottom row (map labels, erase buttons, 2-D/3-D switch and
// the X/Y readout) is whole, nothing in it overlaps or is cut, in the 2-D
// and the 3-D view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <filesystem>
#include <string>
#include <vector>

#include "LanguageKeys.h"
#include "app/ApplicationRig.h"
#include "support/TestPaths.h"
#include "ui/charts/Chart3D.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/main/FormMain.h"
#include "ui/main/TranslatedMainWindow.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/params/LayoutChecks.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/SpeedButton.h"

namespace {

using app_test::ApplicationRig;
using main_test::LanguageKeys;

struct PageCase {
  int ppi;
  const char* language_file;
  const char* language;
};

void PrintTo(const PageCase& page, std::ostream* out) {
  *out << page.ppi << " ppi, " << page.language;
}

// The widgets of the bottom row that are shown, in the row's coordinates.
std::vector<std::pair<QWidget*, QRect>> RowWidgets(vcl::Panel* row) {
  std::vector<std::pair<QWidget*, QRect>> shown;
  for (QWidget* widget : row->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(row) || dynamic_cast<vcl::Panel*>(widget)) continue;
    shown.emplace_back(widget, QRect(widget->mapTo(row, QPoint(0, 0)), widget->size()));
  }
  return shown;
}

// What in the row is cut by the row's edges or lies over another control.
std::vector<std::string> RowProblems(vcl::Panel* row) {
  std::vector<std::string> problems;
  const auto shown = RowWidgets(row);
  const QRect inside(QPoint(0, 0), row->size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto& [widget, rect] = shown[i];
    if (!inside.contains(rect)) problems.push_back(layout_test::NameOf(widget) + " is cut by the row's edge");
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      if (rect.intersects(shown[j].second)) {
        problems.push_back(layout_test::NameOf(widget) + " overlaps " + layout_test::NameOf(shown[j].first));
      }
    }
  }
  return problems;
}

class MapsPageLayoutTest : public ::testing::TestWithParam<PageCase> {
 protected:
  ApplicationRig rig_;
};

TEST_P(MapsPageLayoutTest, TheMapChartsBottomRowIsWholeAtEverySize) {
  const PageCase& page = GetParam();
  const std::string file = (testing_support::SourceDir() / "Lang" / page.language_file).string();
  rig_.Start();
  LanguageKeys keys(file);
  TFormMain window(*rig_.application, QString(), QString(), page.ppi);
  main_test::TranslateAndBind(window, file, rig_.application->GetVirtualVexo());
  window.show();
  QApplication::processEvents();
  ASSERT_TRUE(window.SelectPage(window.PageControl1, window.TabMapa));
  QApplication::processEvents();

  TFrameWykresMap& frame = *window.FrameWykresMap;
  ASSERT_TRUE(frame.isVisibleTo(&window));
  // The texts are the language file's, not the keys.
  EXPECT_NE(frame.QZVexoLabelBenz->GetCaption(), "415");
  EXPECT_NE(frame.ButtonKasujMapeGaz->text(), "421");
  EXPECT_NE(frame.Button3DView->text(), "425_V1");

  struct Size {
    const char* name;
    QSize size;
  };
  for (const Size& size : {Size{"smallest", window.minimumSize()}, Size{"maximised", QSize(1920, 1040)}}) {
    window.resize(size.size);
    QApplication::processEvents();
    ASSERT_EQ(window.size(), size.size);
    for (const bool three_d : {false, true}) {
      if (three_d) {
        GuiWykresMap()->ZmianaWidoku().Show3D(true);
      } else {
        GuiWykresMap()->ZmianaWidoku().Show2D(true);
      }
      QApplication::processEvents();
      const std::string what = std::string(size.name) + (three_d ? "_3d" : "_2d");
      SCOPED_TRACE(what);
      EXPECT_THAT(RowProblems(frame.PanelDolny), ::testing::IsEmpty());
      EXPECT_THAT(layout_test::FitProblems(frame.PanelDolny), ::testing::IsEmpty());
      // The 3-D legend keeps clear of the view buttons over the chart.
      const charts::Legend3D& legend = frame.ChartMap->Legend();
      const QRect legend_box(legend.left, legend.top, legend.width, legend.height);
      for (const vcl::SpeedButton* button :
           {frame.ButtonShowMapa, frame.ButtonShowBenz, frame.ButtonShowGaz, frame.ButtonShowOdchylka,
            frame.ButtonShowStan, frame.ButtonKasujMapeOdObrotow}) {
        if (three_d && button->isVisibleTo(&window)) {
          EXPECT_FALSE(legend_box.intersects(button->geometry())) << button->objectName().toStdString();
        }
      }
      // The readout shows whole numbers of its widest kind.
      for (vcl::Label* value : {frame.LebelPozycjaWskX, frame.LebelPozycjaWskY}) {
        EXPECT_LE(QFontMetrics(value->font()).horizontalAdvance("25,5"), value->width());
      }
      const std::filesystem::path picture =
          testing_support::OutputDir() /
          ("main_window_maps_" + what + "_" + std::to_string(page.ppi) + "_" + page.language + ".png");
      EXPECT_TRUE(window.grab().save(QString::fromStdString(picture.string())));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, MapsPageLayoutTest,
                         ::testing::Values(PageCase{96, "English.lng", "en"}, PageCase{96, "Polish.lng", "pl"},
                                           PageCase{120, "English.lng", "en"}, PageCase{120, "Polish.lng", "pl"}),
                         [](const auto& info) {
                           return std::to_string(info.param.ppi) + "ppi_" + std::string(info.param.language);
                         });

}  // namespace
