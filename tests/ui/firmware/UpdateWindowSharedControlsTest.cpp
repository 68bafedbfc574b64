// What the firmware update windows share: the designed places of the
// groups, grids, gauge and buttons for a window that shows a set number of
// package rows and for one whose package group reaches the bottom margin;
// the columns laid out from their shares; the package grid's limit and its
// update button; the installer's clicks and the gauge while an update runs;
// and the window's and buttons' events reaching the window's own controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QString>
#include <initializer_list>
#include <vector>

#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/firmware/FirmwareUpdateForm.h"
#include "ui/firmware/FirmwareUpdateScreen.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Gauge.h"

namespace firmware_shared_test {
namespace {

// A window's controller that counts what reaches it.
class CountingScreen final : public vexo::FirmwareUpdateScreen {
 public:
  explicit CountingScreen(int grid_cols) : vexo::FirmwareUpdateScreen("", grid_cols) {}
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>) override {}
  void Process() override {}
  void FormShow(QObject*) override { ++shows; }
  void FormClose(QObject*, vcl::CloseAction&) override { ++closes; }
  void ButtonUpdateClick(QObject*) override { ++update_clicks; }
  void ButtonLoadClick(QObject*) override { ++load_clicks; }
  using vexo::FirmwareUpdateScreen::LayOutGrids;
  using vexo::FirmwareUpdateScreen::ResetPackageRows;
  using vexo::FirmwareUpdateScreen::SetControlsEnabled;
  using vexo::FirmwareUpdateScreen::ShowProgress;
  void SetPackageText(int col, int row, const QString& text) { packages_[col][row] = text; }

  int shows = 0;
  int closes = 0;
  int update_clicks = 0;
  int load_clicks = 0;
};

// A window built from the shared controls; `package_rows` 0: the package group
// reaches the bottom margin.
class SharedControlsForm final : public vexo::FirmwareUpdateForm {
 public:
  SharedControlsForm(int width, int height, int package_rows) : vexo::FirmwareUpdateForm(nullptr) {
    SetDesignSize(width, height);
    info = BuildInfoGroup("InfoGroup", "1010", false);
    packages = BuildPackageGroup(
        "PackageGroup", package_rows > 0 ? PackageGroupHeightForRows(package_rows) : PackageGroupHeightToBottom(height),
        false);
  }
  TQZVexoGroupBox* info;
  TQZVexoGroupBox* packages;
};

struct LayoutCase {
  const char* name;
  int width;
  int height;
  int package_rows;
  // Expected, by hand from the design's margins: groups 8 in from the sides,
  // grids 10 in and 22 down, rows 18 high with a 1-pixel line plus 3,
  // 8 to the gauge (22 high), 10 to the buttons (140 x 30), 10 below them.
  int package_group_height;
  int package_grid_height;
  int gauge_top;
  int button_top;
  int update_button_left;
};

// The controller's window (640 x 332, six package rows) and the adapter's
// and recorder's (622 x 409, down to the bottom margin).
const LayoutCase kLayoutCases[] = {
    // 22 + 6 * 19 + 3 + 8 + 22 + 10 + 30 + 10 = 219; grid 117; gauge 22 + 117 + 8;
    // buttons 147 + 22 + 10; 10 + (640 - 16 - 20) - 140.
    {"six_rows", 640, 332, 6, 219, 117, 147, 179, 474},
    // 409 - 8 - 87 = 314; buttons 314 - 10 - 30; gauge 274 - 10 - 22;
    // grid 242 - 8 - 22; 10 + (622 - 16 - 20) - 140.
    {"to_bottom", 622, 409, 0, 314, 212, 242, 274, 456},
};

TEST(UpdateWindowSharedControlsTest, ControlsSitWhereDesigned) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    SharedControlsForm form(c.width, c.height, c.package_rows);
    // The data group: 8 in and down, 22 + 41 + 10 high; the package group
    // 6 below it.
    EXPECT_EQ(form.info->GetBoundsRect(), QRect(8, 8, c.width - 16, 73));
    EXPECT_EQ(form.DrawGrid1->GetBoundsRect(), QRect(10, 22, c.width - 36, 41));
    EXPECT_EQ(form.packages->GetBoundsRect(), QRect(8, 87, c.width - 16, c.package_group_height));
    EXPECT_EQ(form.DrawGrid2->GetBoundsRect(), QRect(10, 22, c.width - 36, c.package_grid_height));
    EXPECT_EQ(form.CGauge1->GetBoundsRect(), QRect(10, c.gauge_top, c.width - 36, 22));
    EXPECT_EQ(form.ButtonWczytajAkt->GetBoundsRect(), QRect(10, c.button_top, 140, 30));
    EXPECT_EQ(form.ButtonAktualizuj->GetBoundsRect(), QRect(c.update_button_left, c.button_top, 140, 30));
    EXPECT_EQ(form.DrawGrid2->parentWidget(), form.packages);
    EXPECT_EQ(form.ButtonAktualizuj->parentWidget(), form.packages);
    // No image yet: nothing to update.
    EXPECT_FALSE(form.ButtonAktualizuj->GetEnabled());
    EXPECT_TRUE(form.ButtonWczytajAkt->GetEnabled());
  }
}

class UpdateScreenTest : public testing::Test {
 protected:
  void Attach(CountingScreen& screen) {
    screen.SetForm(&form_);
    screen.SetGrids(form_.DrawGrid1, form_.DrawGrid2);
    screen.SetButtons(form_.ButtonAktualizuj, form_.ButtonWczytajAkt);
    screen.SetGauge(form_.CGauge1);
  }
  SharedControlsForm form_{622, 409, 0};
};

// Column widths at the design size: each share of the 586-pixel grid less 2,
// the last column the rest less 7.
TEST_F(UpdateScreenTest, ColumnsFollowTheirShares) {
  struct Case {
    int cols;
    std::initializer_list<double> shares;
    std::vector<int> widths;
  };
  const Case cases[] = {
      // 0.3 * 586 - 2 = 173.8; 586 - 2 * 173 - 7 = 233.
      {3, {0.3, 0.3}, {173, 173, 233}},
      // 0.25 * 586 - 2 = 144.5, 0.2 * 586 - 2 = 115.2, 0.26 * 586 - 2 = 150.36;
      // 586 - 144 - 115 - 150 - 7 = 170.
      {4, {0.25, 0.2, 0.26}, {144, 115, 150, 170}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cols);
    CountingScreen screen(c.cols);
    Attach(screen);
    screen.LayOutGrids(c.shares);
    for (vcl::DrawGrid* grid : {form_.DrawGrid1, form_.DrawGrid2}) {
      ASSERT_EQ(grid->GetColCount(), c.cols);
      for (int col = 0; col < c.cols; ++col) EXPECT_EQ(grid->GetColWidth(col), c.widths[col]) << col;
      // At the design size the rows keep their design height.
      EXPECT_EQ(grid->GetDefaultRowHeight(), 18);
    }
  }
}

// The grid shows the header and at most 99 images; rows left from a longer
// list are emptied; Update is on only when there is an image.
TEST_F(UpdateScreenTest, PackageRowsAreLimitedAndCleared) {
  CountingScreen screen(3);
  Attach(screen);
  screen.SetPackageText(0, 0, "header");
  screen.SetPackageText(2, 99, "old image");

  EXPECT_EQ(screen.ResetPackageRows(150), 99);
  EXPECT_EQ(form_.DrawGrid2->GetRowCount(), 100);
  EXPECT_TRUE(form_.ButtonAktualizuj->GetEnabled());
  EXPECT_TRUE(screen.GetPackageText(2, 99).isEmpty());
  EXPECT_EQ(screen.GetPackageText(0, 0), "header");

  EXPECT_EQ(screen.ResetPackageRows(3), 3);
  EXPECT_EQ(form_.DrawGrid2->GetRowCount(), 4);
  EXPECT_TRUE(form_.ButtonAktualizuj->GetEnabled());

  // No image: one empty row under the header, and nothing to update.
  EXPECT_EQ(screen.ResetPackageRows(0), 0);
  EXPECT_EQ(form_.DrawGrid2->GetRowCount(), 2);
  EXPECT_FALSE(form_.ButtonAktualizuj->GetEnabled());
}

// While an update runs, the installer's clicks on the buttons and on another
// image reach nothing, and the gauge draws the progress; afterwards the
// same clicks work again.
TEST_F(UpdateScreenTest, DuringAnUpdateClicksReachNothingAndTheGaugeDrawsTheProgress) {
  CountingScreen screen(4);
  Attach(screen);
  screen.ResetPackageRows(3);
  form_.show();
  QApplication::processEvents();
  const auto click_all = [this] {
    testing_support::MouseClick(form_.ButtonAktualizuj);
    testing_support::MouseClick(form_.ButtonWczytajAkt);
    testing_support::MouseClick(form_.DrawGrid2->viewport(), form_.DrawGrid2->CellRect(1, 3).center());
  };

  screen.SetControlsEnabled(false);
  screen.ShowProgress(45);
  click_all();
  EXPECT_EQ(screen.update_clicks, 0);
  EXPECT_EQ(screen.load_clicks, 0);
  EXPECT_EQ(form_.DrawGrid2->GetRow(), 1);
  // Inside its 1-pixel frame the gauge is 622 - 16 - 20 - 2 = 584 pixels
  // wide; 45 per cent of it, 262 pixels, is filled in green, the rest white.
  // Row 2 lies above the percentage written in the middle.
  const QImage gauge = form_.CGauge1->grab().toImage();
  ASSERT_EQ(gauge.width(), 586);
  int green = 0;
  int white = 0;
  for (int x = 1; x <= 584; ++x) {
    const QColor pixel = gauge.pixelColor(x, 2);
    if (pixel == QColor(0, 128, 0)) ++green;
    if (pixel == QColor(255, 255, 255)) ++white;
  }
  EXPECT_EQ(green, 262);
  EXPECT_EQ(white, 584 - 262);
  EXPECT_EQ(gauge.pixelColor(262, 2), QColor(0, 128, 0));
  EXPECT_EQ(gauge.pixelColor(263, 2), QColor(255, 255, 255));

  screen.SetControlsEnabled(true);
  click_all();
  EXPECT_EQ(screen.update_clicks, 1);
  EXPECT_EQ(screen.load_clicks, 1);
  EXPECT_EQ(form_.DrawGrid2->GetRow(), 3);
  form_.hide();
}

// The window's and the buttons' events reach the window's own controller.
TEST_F(UpdateScreenTest, EventsReachTheWindowsController) {
  CountingScreen screen(4);
  Attach(screen);
  form_.show();
  QApplication::processEvents();
  EXPECT_EQ(screen.shows, 1);
  form_.ButtonAktualizuj->SetEnabled(true);
  form_.ButtonAktualizuj->Click();
  form_.ButtonWczytajAkt->Click();
  EXPECT_EQ(screen.update_clicks, 1);
  EXPECT_EQ(screen.load_clicks, 1);
  form_.close();
  QApplication::processEvents();
  EXPECT_EQ(screen.closes, 1);
}

}  // namespace
}  // namespace firmware_shared_test
