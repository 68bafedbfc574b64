// The main window at its smallest, on screens of 96 and 120 pixels per inch,
// in English and in Polish: the parameter tabs fill their page without a
// sideways scroll bar, and every text of the window is whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <filesystem>
#include <string>

#include "LanguageKeys.h"
#include "app/ApplicationRig.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/TestPaths.h"
#include "ui/main/FormMain.h"
#include "ui/main/TranslatedMainWindow.h"
#include "ui/params/DesignScale.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/params/LayoutChecks.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"

namespace {

using app_test::ApplicationRig;
using main_test::LanguageKeys;

struct LayoutCase {
  int ppi;
  const char* language_file;
  const char* language;
};

void PrintTo(const LayoutCase& layout, std::ostream* out) {
  *out << layout.ppi << " ppi, " << layout.language;
}

class MainWindowLayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  ApplicationRig rig_;
};

TEST_P(MainWindowLayoutTest, AtItsSmallestTheParameterTabsFitWithoutScrolling) {
  const LayoutCase& layout = GetParam();
  const vexo::params::DesignScale scale(layout.ppi);
  const std::string file = (testing_support::SourceDir() / "Lang" / layout.language_file).string();
  rig_.Start();
  LanguageKeys keys(file);
  TFormMain window(*rig_.application, QString(), QString(), layout.ppi);
  main_test::TranslateAndBind(window, file, rig_.application->GetVirtualVexo());

  // The smallest window: 800 x 592 as designed, and never less than the
  // parameter tabs need below the menu bar the window has once shown; on a
  // screen of 120 pixels per inch no more than the size it starts with.
  window.show();
  QApplication::processEvents();
  const QSize smallest = window.minimumSize();
  if (layout.ppi == 96) {
    EXPECT_EQ(smallest, QSize(800, 592));
  } else {
    EXPECT_LE(smallest.width(), scale(TFormMain::kDesignWidth));
    EXPECT_LE(smallest.height(), scale(TFormMain::kDesignHeight));
  }
  window.resize(smallest);
  QApplication::processEvents();
  ASSERT_EQ(window.size(), smallest);

  // The tabs fill their page and get at least their smallest size.
  auto* frame = window.FrameTabParametry;
  EXPECT_EQ(frame->parentWidget(), window.PanelTabParametry);
  EXPECT_EQ(frame->size(), window.PanelTabParametry->size());
  EXPECT_GE(frame->width(), scale(TFrameTabParametry::kMinWidth));
  EXPECT_GE(frame->height(), scale(TFrameTabParametry::kMinHeight));
  for (const QScrollBar* bar : window.findChildren<QScrollBar*>()) {
    EXPECT_FALSE(bar->orientation() == Qt::Horizontal && bar->isVisibleTo(&window)) << "a sideways scroll bar";
  }

  const char* pages[] = {"car", "gas", "advanced"};
  for (int page = 0; page < 3; ++page) {
    frame->PageControl1->SetActivePageIndex(page);
    QApplication::processEvents();
    EXPECT_THAT(layout_test::FitProblems(&window), ::testing::IsEmpty()) << pages[page];
    const std::filesystem::path picture =
        testing_support::OutputDir() / ("main_window_smallest_" + std::string(pages[page]) + "_" +
                                        std::to_string(layout.ppi) + "_" + layout.language + ".png");
    EXPECT_TRUE(window.grab().save(QString::fromStdString(picture.string())));
  }
}

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, MainWindowLayoutTest,
                         ::testing::Values(LayoutCase{96, "English.lng", "en"}, LayoutCase{96, "Polish.lng", "pl"},
                                           LayoutCase{120, "English.lng", "en"}, LayoutCase{120, "Polish.lng", "pl"}),
                         [](const auto& info) {
                           return std::to_string(info.param.ppi) + "ppi_" + std::string(info.param.language);
                         });

}  // namespace
