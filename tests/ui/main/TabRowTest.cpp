// The main window's tab row beside the buttons over it: every page tab as
// long as its caption plus the padding, none under the auto-adaptation or
// the information button, in English and Polish, on screens of 96 and 120
// pixels per inch, at the window's smallest size and larger.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTabBar>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "LanguageKeys.h"
#include "app/ApplicationRig.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingCanvas.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/controller/FrameCentralka.h"
#include "ui/controller/FrameStanSamochoduPanel.h"
#include "ui/main/FormMain.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/TabControl.h"

namespace {

using app_test::ApplicationRig;
using main_test::LanguageKeys;

struct TabRowCase {
  int ppi;
  // The room at each end of a caption: 6 pixels at 96 pixels per inch,
  // trunc(6 x 120 / 96) = 7 at 120.
  int padding;
  const char* language_file;
  const char* language;
};

void PrintTo(const TabRowCase& row, std::ostream* out) {
  *out << row.ppi << " ppi, " << row.language;
}

// A page tab in the coordinates of the panel that also holds the buttons.
QRect TabInPanel(const TFormMain& window, int index) {
  return window.PageControl1->TabRect(index).translated(window.PageControl1->pos());
}

class TabRowTest : public ::testing::TestWithParam<TabRowCase> {
 protected:
  void SetUp() override {
    rig_.Start();
    file_ = (testing_support::SourceDir() / "Lang" / GetParam().language_file).string();
    keys_ = std::make_unique<LanguageKeys>(file_);
    window_ = std::make_unique<TFormMain>(*rig_.application, QString(), QString(), GetParam().ppi);
    window_->SetLanguageFileName(file_);
    window_->FrameTabParametry->SetLanguageFileName(file_);
    window_->FrameCentralka->LangTranslator.SetLanguageFileName(file_);
    window_->FrameStanSamochoduPanel->LangTranslator.SetLanguageFileName(file_);
    window_->FrameWykresMap->SetLanguageFileName(file_);
    // The default model is of generation 7: it has the 3-D adaptation
    // switch, so the auto-adaptation button shows.
    const boost::shared_ptr<TAVirtualVexo> model = rig_.application->GetVirtualVexo();
    window_->SetVirtualVexo(model);
    window_->FrameTabParametry->SetVirtualVexo(model);
    window_->FrameCentralka->SetVirtualVexo(model);
    window_->FrameStanSamochoduPanel->SetVirtualVexo(model);
    window_->FrameWykresMap->SetVirtualVexo(model);
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    window_.reset();
    keys_.reset();
  }

  void ResizeTo(QSize size) {
    window_->resize(size);
    QApplication::processEvents();
    ASSERT_EQ(window_->size(), size);
  }
  std::filesystem::path Picture(const std::string& what) const {
    return testing_support::OutputDir() /
           ("main_window_" + what + "_" + std::to_string(GetParam().ppi) + "_" + GetParam().language + ".png");
  }

  ApplicationRig rig_;
  std::string file_;
  std::unique_ptr<LanguageKeys> keys_;
  std::unique_ptr<TFormMain> window_;
};

TEST_P(TabRowTest, EveryPageTabIsWholeAndClearOfTheButtons) {
  const TabRowCase& row = GetParam();
  ASSERT_TRUE(window_->ButtonAutoAdaptacja->GetVisible());
  const QSize smallest = window_->minimumSize();
  for (const QSize size : {smallest, smallest + QSize(200, 100)}) {
    ResizeTo(size);
    SCOPED_TRACE("window " + std::to_string(size.width()) + " x " + std::to_string(size.height()));
    const QFontMetrics metrics(window_->PageControl1->font());
    const QRect info = window_->ButtonInfo->geometry();
    const QRect adaptation = window_->ButtonAutoAdaptacja->geometry();
    ASSERT_EQ(window_->PageControl1->TabCount(), 5);
    for (int i = 0; i < window_->PageControl1->TabCount(); ++i) {
      const QString caption = window_->PageControl1->GetPage(i)->GetCaption();
      SCOPED_TRACE(caption.toStdString());
      const QRect tab = TabInPanel(*window_, i);
      EXPECT_FALSE(tab.intersects(adaptation));
      EXPECT_FALSE(tab.intersects(info));
      // Whole: as long as the caption plus the padding at both ends.
      EXPECT_EQ(tab.width(), metrics.horizontalAdvance(caption) + 2 * row.padding);
    }
    for (const QToolButton* arrow : window_->PageControl1->GetTabBar()->findChildren<QToolButton*>()) {
      EXPECT_FALSE(arrow->isVisibleTo(window_.get())) << "the tab row scrolls";
    }
  }
  ResizeTo(smallest);
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(Picture("tab_row").string())));
  ASSERT_TRUE(window_->SelectPage(window_->PageControl1, window_->TabMapa));
  QApplication::processEvents();
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(Picture("maps").string())));
}

TEST_P(TabRowTest, ALongCaptionIsShortenedBeforeTheButtonsAndTheOthersStayWhole) {
  const TabRowCase& row = GetParam();
  ResizeTo(window_->minimumSize());
  const QString longer = window_->TabRejestrator->GetCaption().repeated(6);
  window_->TabRejestrator->SetCaption(longer);
  QApplication::processEvents();

  const QFontMetrics metrics(window_->PageControl1->font());
  const QRect adaptation = window_->ButtonAutoAdaptacja->geometry();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TabInPanel(*window_, i).width(),
              metrics.horizontalAdvance(window_->PageControl1->GetPage(i)->GetCaption()) + 2 * row.padding);
  }
  const QRect last = TabInPanel(*window_, 4);
  EXPECT_LT(last.width(), metrics.horizontalAdvance(longer) + 2 * row.padding);
  EXPECT_FALSE(last.intersects(adaptation));
  // It takes the row up to the button, less a gap of 2 pixels (trunc(2 x
  // 1.25) = 2 at 120 pixels per inch).
  EXPECT_EQ(last.right(), adaptation.left() - 3);
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(Picture("long_caption").string())));

  // Without the auto-adaptation button the row reaches the information
  // button and no further.
  boost::shared_ptr<TVexo_v2> without(new TVexo_v2(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
  without->Initialize(nullptr);
  window_->SetVirtualVexo(without);
  window_->TabRejestrator->SetCaption(longer);
  QApplication::processEvents();
  ASSERT_FALSE(window_->ButtonAutoAdaptacja->GetVisible());
  const QRect wider = TabInPanel(*window_, 4);
  EXPECT_GT(wider.right(), adaptation.left());
  EXPECT_FALSE(wider.intersects(window_->ButtonInfo->geometry()));
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndLanguages, TabRowTest,
    ::testing::Values(TabRowCase{96, 6, "English.lng", "en"}, TabRowCase{96, 6, "Polish.lng", "pl"},
                      TabRowCase{120, 7, "English.lng", "en"}, TabRowCase{120, 7, "Polish.lng", "pl"}),
    [](const auto& info) { return std::to_string(info.param.ppi) + "ppi_" + std::string(info.param.language); });

// The owner-drawn page tab writes its caption centred, cut with an ellipsis
// when its tab was shortened. The recording canvas measures 6 pixels a
// character and 13 of height.
TEST(PageTabCaptionTest, ACaptionTooLongForItsTabEndsWithAnEllipsis) {
  ApplicationRig rig;
  rig.Start();
  TFormMain window(*rig.application, QString(), QString(), 96);
  window.TabRejestrator->SetCaption("Data recorder");
  const int last = window.PageControl1->IndexOfPage(window.TabRejestrator);

  testing_support::RecordingCanvas whole;
  window.PageControl1DrawTab(window.PageControl1, whole, last, QRect(10, 2, 90, 26), false);
  // 13 characters, 78 pixels: x = 10 + (90 - 78) / 2, y = 2 + (26 - 13) / 2.
  EXPECT_EQ(whole.calls.back(), "TextRect 10,2 90x26 16,8 Data recorder");

  testing_support::RecordingCanvas cut;
  window.PageControl1DrawTab(window.PageControl1, cut, last, QRect(10, 2, 63, 26), false);
  // 63 pixels hold 10 characters: nine of the caption and the ellipsis,
  // 60 pixels, at x = 10 + (63 - 60) / 2.
  EXPECT_EQ(cut.calls.back(), "TextRect 10,2 63x26 11,8 Data reco\xE2\x80\xA6");
}

}  // namespace
