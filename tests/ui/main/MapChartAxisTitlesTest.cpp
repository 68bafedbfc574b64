// The main window's maps page with a generation-8 controller's model, in
// English and in Polish on screens of 96 and 120 pixels per inch, at the
// window's smallest size with the maps area dragged as small as it goes:
// the 2-D map chart shows its axis titles whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "LanguageKeys.h"
#include "app/ApplicationRig.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "support/TestPaths.h"
#include "support/qt/QStringPrinter.h"
#include "support/qt/WidgetDriver.h"
#include "ui/charts/Chart3D.h"
#include "ui/main/FormMain.h"
#include "ui/main/TranslatedMainWindow.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Splitter.h"
#include "ui/vcl/TabControl.h"

namespace {

using app_test::ApplicationRig;

// One screen and language with the titles expected there. The pointers refer to string literals,
// so they stay valid for as long as the test parameters are kept.
struct TitlesCase {
  int ppi;
  const char* language_file;
  const char* language;
  // The multiplier, the petrol injection time and the manifold pressure.
  const char* left;
  const char* bottom;
  const char* right;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TitlesCase; otherwise a failure would show the parameter as raw bytes.
void PrintTo(const TitlesCase& page, std::ostream* out) {
  *out << page.ppi << " ppi, " << page.language;
}

class MapChartAxisTitlesTest : public ::testing::TestWithParam<TitlesCase> {
 protected:
  ApplicationRig rig_;
};

TEST_P(MapChartAxisTitlesTest, TheTitlesShowWholeInTheSmallestMapsArea) {
  const TitlesCase& page = GetParam();
  const std::string file = (testing_support::SourceDir() / "Lang" / page.language_file).string();
  rig_.Start();
  // Declared before the window and so destroyed after it: the translations stay available for the
  // window's whole life.
  main_test::LanguageKeys keys(file);
  TFormMain window(*rig_.application, QString(), QString(), page.ppi);
  // Owned by the shared pointer on the next line and not to be deleted or wrapped again. The model
  // gets an empty port pointer, as no controller is needed to draw the chart.
  auto* generation8 = new TVexo_v8(boost::shared_ptr<TAVirtualVexoCommPort>(), file);
  const boost::shared_ptr<TAVirtualVexo> model(generation8);
  generation8->Initialize(nullptr);
  main_test::TranslateAndBind(window, file, model);
  window.show();
  QApplication::processEvents();
  ASSERT_TRUE(window.SelectPage(window.PageControl1, window.TabMapa));
  // Read only after the window has been shown, because its smallest size takes in the menu bar.
  window.resize(window.minimumSize());
  QApplication::processEvents();

  // The splitter under the maps area dragged up as far as it goes.
  vcl::Splitter* splitter = window.SplitterMapyIOsc;
  const QPoint grip = splitter->rect().center();
  // In the splitter's coordinates, a whole window height above the grip and so beyond any room to
  // move. With the grip at y = 3 and a window 592 high the target is y = -589, and the splitter's
  // own limit ends the drag.
  const QPoint far_up = grip - QPoint(0, window.height());
  testing_support::MousePress(splitter, grip);
  testing_support::MouseMove(splitter, far_up, Qt::LeftButton);
  testing_support::MouseRelease(splitter, far_up);
  QApplication::processEvents();
  // Proves that the drag reached the limit; in a larger area whole titles would say nothing.
  ASSERT_EQ(window.TabControlMapy->height(), window.TabControlMapy->minimumHeight());

  GuiWykresMap()->ZmianaWidoku().Show2D(true);
  charts::Chart3D& chart = *window.FrameWykresMap->ChartMap;
  const std::filesystem::path picture =
      testing_support::OutputDir() /
      ("main_window_map_titles_" + std::to_string(page.ppi) + "_" + page.language + ".png");
  // Grabbing paints the window, chart included, after the switch to 2-D. The titles are read after
  // this, so the order matters.
  EXPECT_TRUE(window.grab().save(QString::fromStdString(picture.string())));
  std::map<QString, QString> titles;
  // Keyed by axis. An axis without a title yields an empty string below and fails the comparison.
  for (const charts::DrawnText3D& title : chart.LastAxisTitles()) titles[title.owner] = title.text;
  EXPECT_EQ(titles["left"], QString::fromUtf8(page.left));
  EXPECT_EQ(titles["bottom"], QString::fromUtf8(page.bottom));
  EXPECT_EQ(titles["right"], QString::fromUtf8(page.right));
}

// In the order of the fields left, bottom and right. Titles are compared in full, so a shortened
// one fails.
constexpr const char* kEnglish[] = {"Multiplier", "Petrol injection time [ms]", "Manifold pressure / load"};
constexpr const char* kPolish[] = {"Mnożnik", "Czas wtrysku benzyny [ms]", "Ciśnienie w kolektorze / obciążenie"};

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, MapChartAxisTitlesTest,
                         ::testing::Values(TitlesCase{96, "English.lng", "en", kEnglish[0], kEnglish[1], kEnglish[2]},
                                           TitlesCase{96, "Polish.lng", "pl", kPolish[0], kPolish[1], kPolish[2]},
                                           TitlesCase{120, "English.lng", "en", kEnglish[0], kEnglish[1], kEnglish[2]},
                                           TitlesCase{120, "Polish.lng", "pl", kPolish[0], kPolish[1], kPolish[2]}),
                         [](const auto& info) {
                           // Gives names such as "96ppi_en", unique for each case and limited to
                           // the letters, digits and underscores that GoogleTest accepts.
                           return std::to_string(info.param.ppi) + "ppi_" + std::string(info.param.language);
                         });

}  // namespace
