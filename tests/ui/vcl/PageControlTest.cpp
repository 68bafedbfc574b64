// Page and tab controls: the veto on changes the user makes (mouse and
// keys), no events for changes made by code, the pages' OnShow and OnHide,
// owner-drawn tabs, the tab height, and the tabs' lengths in their row.
#include <QFontMetrics>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingCanvas.h"
#include "support/qt/WidgetDriver.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/TabControl.h"

namespace {

using testing_support::KeyClick;
using testing_support::MouseClick;
using vcl_test::EventRecorder;

// Records, besides the events, which page was active when each ran.
struct PageRecorder : EventRecorder {
  // Runs while the question is still open, so the page logged here is the old one; Change below
  // logs the new one. The indented second line keeps the page next to its event in the list.
  void Changing(QObject* sender, bool& allow) {
    EventRecorder::Changing(sender, allow);
    Log("  active " + Name(control->GetActivePage()));
  }
  void Change(QObject* sender) {
    EventRecorder::Change(sender);
    Log("  active " + Name(control->GetActivePage()));
  }
  // Has to be set before either handler above is connected, as both use it without a check.
  vcl::PageControl* control = nullptr;
};

// Three pages whose show and hide events, and the control's own change events, all go into one
// recorder, so the tests can compare their order across objects. The expected lists count on the
// recorder being empty when this constructor ends.
class PageControlTest : public ::testing::Test {
 protected:
  PageControlTest() : window_(std::make_unique<QWidget>()) {
    pages_ = new vcl::PageControl(window_.get());
    pages_->setObjectName("Pages");
    pages_->SetBounds(0, 0, 400, 300);
    for (const char* name : {"Parameters", "Calibration", "Errors"}) {
      auto* page = new vcl::TabSheet(pages_);
      page->setObjectName(name);
      page->SetCaption(name);
      // Show and Hide belong to the base class, so the recorder is passed as that base and both
      // arguments of MakeClosure name the same class.
      EventRecorder* events = &recorder_;
      page->SetOnShow(MakeClosure(events, &EventRecorder::Show));
      page->SetOnHide(MakeClosure(events, &EventRecorder::Hide));
    }
    recorder_.control = pages_;
    pages_->SetOnChanging(MakeClosure(&recorder_, &PageRecorder::Changing));
    pages_->SetOnChange(MakeClosure(&recorder_, &PageRecorder::Change));
  }

  // Goes through the mouse, the way that asks for permission first; setting the index from code
  // would not. tabRect and the click both use the bar's own coordinates.
  void ClickTab(int index) {
    QTabBar* bar = pages_->GetTabBar();
    MouseClick(bar, bar->tabRect(index).center());
  }

  std::unique_ptr<QWidget> window_;
  vcl::PageControl* pages_;
  PageRecorder recorder_;
};

// The window is not shown here, so Qt's isVisible would be false for all the pages. GetVisible
// tells the pages apart even so.
TEST_F(PageControlTest, TheFirstPageIsActiveAndFillsTheDisplayArea) {
  EXPECT_EQ(pages_->GetPageCount(), 3);
  EXPECT_EQ(pages_->GetActivePageIndex(), 0);
  EXPECT_TRUE(pages_->GetPage(0)->GetVisible());
  EXPECT_FALSE(pages_->GetPage(1)->GetVisible());
  const QRect area = pages_->AdjustAlignRect(pages_->rect());
  EXPECT_EQ(pages_->GetPage(0)->GetBoundsRect(), area);
  EXPECT_GT(area.top(), pages_->TabRect(0).bottom());
  EXPECT_EQ(pages_->GetPage(2)->GetPageIndex(), 2);
  EXPECT_EQ(pages_->GetTabBar()->tabText(1), "Calibration");
}

// The page and the bar's current tab are both checked: if the bar moved on despite the veto, it
// would mark a page that is not the one displayed.
TEST_F(PageControlTest, TheVetoStopsAClickDrivenPageChange) {
  recorder_.allow_changes = false;
  ClickTab(1);
  EXPECT_EQ(pages_->GetActivePageIndex(), 0);
  EXPECT_EQ(pages_->GetTabBar()->currentIndex(), 0);
  EXPECT_TRUE(pages_->GetPage(0)->GetVisible());
  // The question is the only event: no page is shown or hidden and no change is reported.
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"changing Pages", "  active Parameters"}));
}

// The order is question, new page shown, old page hidden, change reported. A handler of the change
// event can thus rely on the new page being active.
TEST_F(PageControlTest, AnAllowedClickShowsTheNewPageHidesTheOldThenChanges) {
  ClickTab(2);
  EXPECT_EQ(pages_->GetActivePageIndex(), 2);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"changing Pages", "  active Parameters", "show Errors",
                                                        "hide Parameters", "change Pages", "  active Errors"}));
  EXPECT_TRUE(pages_->GetPage(2)->GetVisible());
  EXPECT_FALSE(pages_->GetPage(0)->GetVisible());
}

// Two ways by keyboard are tried: an arrow key sent to the tab bar, and Ctrl+Tab sent to the
// control itself. Each has to ask before it changes the page.
TEST_F(PageControlTest, TheVetoHoldsForKeys) {
  recorder_.allow_changes = false;
  KeyClick(pages_->GetTabBar(), Qt::Key_Right);
  KeyClick(pages_, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages_->GetActivePageIndex(), 0);
  EXPECT_EQ(pages_->GetTabBar()->currentIndex(), 0);

  recorder_.allow_changes = true;
  KeyClick(pages_, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages_->GetActivePageIndex(), 1);
  KeyClick(pages_->GetTabBar(), Qt::Key_Right);
  EXPECT_EQ(pages_->GetActivePageIndex(), 2);
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, so the backward step needs this code.
  // The index goes 0, 1, 2 and back to 1.
  KeyClick(pages_, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pages_->GetActivePageIndex(), 1);
}

// Page 1 is asked for twice, and the second request does nothing because it is already active. The
// four events come from the two real changes, 0 to 1 and 1 to 2.
TEST_F(PageControlTest, ACodeDrivenChangeFiresNoChangeEventsButShowsAndHides) {
  pages_->SetActivePage(pages_->GetPage(1));
  pages_->SetActivePageIndex(1);
  pages_->SetActivePageIndex(2);
  EXPECT_EQ(pages_->GetTabBar()->currentIndex(), 2);
  EXPECT_EQ(recorder_.events,
            (std::vector<std::string>{"show Calibration", "hide Parameters", "show Errors", "hide Calibration"}));
}

TEST_F(PageControlTest, RemovingTheActivePageActivatesTheNextOne) {
  delete pages_->GetPage(0);
  EXPECT_EQ(pages_->GetPageCount(), 2);
  EXPECT_EQ(pages_->GetActivePage()->objectName(), "Calibration");
  EXPECT_EQ(pages_->GetTabBar()->count(), 2);
  // The deleted page reports no hide; its successor, now at index 0, reports its show.
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"show Calibration"});
}

// The panel is docked while its page is still inactive and measured after the page became active.
// Its height of 48 is kept, the width of 10 gives way to the page's, and its top is counted from
// the page's own corner.
TEST_F(PageControlTest, ControlsDockInsideTheirPage) {
  vcl::TabSheet* page = pages_->GetPage(1);
  auto* bottom = new vcl::Panel(page);
  bottom->SetBounds(0, 0, 10, 48);
  bottom->SetAlign(vcl::Align::Bottom);
  pages_->SetActivePage(page);
  const QRect area = pages_->AdjustAlignRect(pages_->rect());
  EXPECT_EQ(bottom->GetBoundsRect(), QRect(0, area.height() - 48, area.width(), 48));
}

// Stands for a program's drawing handler: it fills the tab and centres the caption, and it notes
// which tabs were asked for and which one was active.
struct TabDrawer {
  void Draw(QObject* control, vcl::Canvas& canvas, int index, const QRect& rect, bool active) {
    calls.push_back(std::to_string(index) + (active ? " active" : ""));
    // The errors tab of the main window: coloured, caption centred.
    if (index == 2) canvas.SetBrushColor(vcl::clRed);
    // Only tab 2 sets a colour; the others are filled with the brush the canvas arrives with.
    canvas.FillRect(rect);
    const QString caption = static_cast<vcl::PageControl*>(control)->GetPage(index)->GetCaption();
    const int x = rect.left() + (rect.width() - canvas.TextWidth(caption)) / 2;
    const int y = rect.top() + (rect.height() - canvas.TextHeight(caption)) / 2;
    canvas.TextRect(rect, x, y, caption);
  }
  std::vector<std::string> calls;
};

TEST_F(PageControlTest, OwnerDrawnTabsAreDrawnByTheHandlerWithACanvas) {
  TabDrawer drawer;
  pages_->SetOwnerDraw(true);
  pages_->SetTabHeight(30);
  pages_->SetOnDrawTab(MakeClosure(&drawer, &TabDrawer::Draw));
  EXPECT_EQ(pages_->TabRect(0).height(), 30);
  pages_->SetActivePageIndex(1);
  // grab paints the bar into a picture, which makes the drawing happen without a window on the
  // screen.
  pages_->GetTabBar()->grab();
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"0", "1 active", "2"}));

  testing_support::RecordingCanvas canvas;
  drawer.calls.clear();
  // Called directly with a canvas that records. The text position 22,6 comes from (80 - width) / 2
  // and (26 - height) / 2, rounded down, so the recording canvas measures the caption as 35 or 36
  // wide and 13 or 14 high. The colour reads 0000FF because a TColor holds red in its lowest byte.
  pages_->DrawTab(canvas, 2, QRect(0, 0, 80, 26), false);
  EXPECT_EQ(canvas.calls,
            (std::vector<std::string>{"Brush 0000FF", "FillRect 0,0 80x26", "TextRect 0,0 80x26 22,6 Errors"}));
}

// The handler reads the canvas before anything has set it, so it sees what the control prepared.
// Each tab overwrites both fields, and the last one drawn decides the values compared.
TEST_F(PageControlTest, TheOwnerDrawnTabsCarryTheControlsColourAndFont) {
  struct BrushReader {
    void Draw(QObject*, vcl::Canvas& canvas, int, const QRect&, bool) {
      brush = canvas.GetBrushColor();
      bold = canvas.GetFont().GetStyle().bold;
    }
    vcl::TColor brush = 0;
    bool bold = false;
  } reader;
  pages_->SetFont(vcl::BoldFont(13));
  pages_->SetOwnerDraw(true);
  pages_->SetOnDrawTab(MakeClosure(&reader, &BrushReader::Draw));
  pages_->GetTabBar()->grab();
  EXPECT_EQ(reader.brush, vcl::clBtnFace);
  EXPECT_TRUE(reader.bold);
}

// A tab control has captions but no pages, so the plain recorder is enough here. Its handlers are
// connected after the three tabs are added.
class TabControlTest : public ::testing::Test {
 protected:
  TabControlTest() : window_(std::make_unique<QWidget>()) {
    tabs_ = new vcl::TabControl(window_.get());
    tabs_->setObjectName("Maps");
    tabs_->SetBounds(0, 0, 400, 300);
    for (const char* text : {"Map", "Deviation", "Speed"}) tabs_->AddTab(text);
    tabs_->SetOnChanging(MakeClosure(&recorder_, &EventRecorder::Changing));
    tabs_->SetOnChange(MakeClosure(&recorder_, &EventRecorder::Change));
  }
  std::unique_ptr<QWidget> window_;
  vcl::TabControl* tabs_;
  EventRecorder recorder_;
};

// Clearing the tabs leaves index -1, for no selection. The recorder is checked at the end, so
// adding, clearing and selecting from code are all covered by the one check.
TEST_F(TabControlTest, AnIndexSetFromCodeFiresNothing) {
  EXPECT_EQ(tabs_->GetTabIndex(), 0);
  tabs_->SetTabIndex(2);
  EXPECT_EQ(tabs_->GetTabIndex(), 2);
  tabs_->ClearTabs();
  EXPECT_EQ(tabs_->GetTabIndex(), -1);
  tabs_->AddTab("Map");
  tabs_->AddTab("Temperature");
  tabs_->SetTabIndex(1);
  EXPECT_EQ(tabs_->GetTab(1), "Temperature");
  EXPECT_TRUE(recorder_.events.empty());
}

// During the question GetTabIndex still returns the old index, so a handler can store it, here in
// the tag, for use after the change. The handler leaves its bool alone and the change goes
// through, so permission is the default.
TEST_F(TabControlTest, TheUserChangeAsksFirstAndTheTagKeepsTheOldIndex) {
  struct TagKeeper {
    void Changing(QObject* sender, bool&) {
      auto* tabs = static_cast<vcl::TabControl*>(sender);
      tabs->SetTag(tabs->GetTabIndex());
    }
  } keeper;
  tabs_->SetOnChanging(MakeClosure(&keeper, &TagKeeper::Changing));
  QTabBar* bar = tabs_->GetTabBar();
  MouseClick(bar, bar->tabRect(2).center());
  EXPECT_EQ(tabs_->GetTag(), 0);
  EXPECT_EQ(tabs_->GetTabIndex(), 2);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"change Maps"});

  tabs_->SetOnChanging(MakeClosure(&recorder_, &EventRecorder::Changing));
  recorder_.allow_changes = false;
  MouseClick(bar, bar->tabRect(0).center());
  EXPECT_EQ(tabs_->GetTabIndex(), 2);
}

TEST_F(TabControlTest, TabsOnTheRightLeaveTheAreaToTheLeft) {
  tabs_->SetTabPosition(vcl::TabPosition::Right);
  auto* inside = new vcl::Panel(tabs_);
  inside->SetAlign(vcl::Align::Client);
  const QRect tab = tabs_->TabRect(0);
  EXPECT_GE(tab.left(), 300);
  EXPECT_LT(inside->GetBoundsRect().right(), tab.left());
  // The display area starts 2 pixels inside the control's edge, the same margin the area checks
  // further down count with.
  EXPECT_EQ(inside->GetTop(), 2);
}

// Tabs of the captions of the main window's pages in a bold 13-pixel font,
// measured by hand with the font's metrics.
class TabLengthTest : public ::testing::Test {
 protected:
  // The controls lie at the same place in the same window, so a test that makes several deletes
  // each one before the next.
  vcl::TabControl* MakeTabs(int ppi, vcl::TabPosition position, int width, int height,
                            std::initializer_list<const char*> captions) {
    auto* tabs = new vcl::TabControl(window_.get());
    tabs->SetFont(vcl::BoldFont(13));
    tabs->SetPixelsPerInch(ppi);
    tabs->SetTabPosition(position);
    tabs->SetBounds(0, 0, width, height);
    for (const char* caption : captions) tabs->AddTab(caption);
    return tabs;
  }
  // The length runs along the row of tabs: the width for tabs above or below the area, the height
  // for tabs at its sides.
  static int Length(const vcl::TabControl* tabs, int index) {
    const QRect tab = tabs->TabRect(index);
    const bool across =
        tabs->GetTabPosition() == vcl::TabPosition::Top || tabs->GetTabPosition() == vcl::TabPosition::Bottom;
    return across ? tab.width() : tab.height();
  }
  // QTabBar makes its scroll arrows as QToolButton children. isVisibleTo tells whether an arrow
  // would show if the bar did, so the answer also holds while the window is hidden.
  static bool Scrolls(const vcl::TabControl* tabs) {
    for (const QToolButton* arrow : tabs->GetTabBar()->findChildren<QToolButton*>()) {
      if (arrow->isVisibleTo(tabs->GetTabBar())) return true;
    }
    return false;
  }

  std::unique_ptr<QWidget> window_ = std::make_unique<QWidget>();
};

TEST_F(TabLengthTest, ATabIsItsCaptionPlusAPaddingThatScalesWithThePixelsPerInch) {
  // 6 pixels at each end at 96 pixels per inch; trunc(6 x 120 / 96) = 7 at
  // 120; 6 x 144 / 96 = 9 at 144.
  const struct {
    int ppi;
    int padding;
    vcl::TabPosition position;
  } cases[] = {{96, 6, vcl::TabPosition::Top},
               {120, 7, vcl::TabPosition::Top},
               {144, 9, vcl::TabPosition::Bottom},
               {96, 6, vcl::TabPosition::Right},
               {120, 7, vcl::TabPosition::Left}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ppi) + " ppi, position " + std::to_string(static_cast<int>(c.position)));
    vcl::TabControl* tabs = MakeTabs(c.ppi, c.position, 700, 700, {"Parameters", "Autocalibration", "Data recorder"});
    const QFontMetrics metrics(tabs->font());
    int start = 0;
    for (int i = 0; i < tabs->TabCount(); ++i) {
      // A caption 60 pixels wide gives a tab of 60 + 2 * 7 = 74 at 120 pixels per inch.
      EXPECT_EQ(Length(tabs, i), metrics.horizontalAdvance(tabs->GetTab(i)) + 2 * c.padding) << i;
      // Taken from the bar, whose coordinates start at 0 with the first tab wherever the bar lies
      // in the control.
      const QRect tab = tabs->GetTabBar()->tabRect(i);
      // Compares enumerators by value, so Top and Bottom have to stay before Left and Right in
      // TabPosition. Each tab must start where the one before it ended, without gap or overlap.
      EXPECT_EQ(tabs->GetTabPosition() <= vcl::TabPosition::Bottom ? tab.left() : tab.top(), start) << i;
      start += Length(tabs, i);
    }
    EXPECT_FALSE(Scrolls(tabs));
    delete tabs;
  }
}

// The 500 pixels less the reserve of 200 leave the columns 0 to 299. QRect::right is the last
// column inside the rectangle, hence 299 and not 300.
TEST_F(TabLengthTest, NoTabLiesInTheReservedEndOfTheRow) {
  vcl::TabControl* tabs = MakeTabs(96, vcl::TabPosition::Top, 500, 200, {"Parameters", "Errors", "Maps"});
  const QFontMetrics metrics(tabs->font());
  tabs->SetTabRowEndReserve(200);
  window_->show();
  for (int i = 0; i < tabs->TabCount(); ++i) {
    EXPECT_LT(tabs->TabRect(i).right(), 300);
    // The reserve does not shorten tabs that still fit: each keeps its caption plus 2 * 6 pixels.
    EXPECT_EQ(Length(tabs, i), metrics.horizontalAdvance(tabs->GetTab(i)) + 12);
  }
  EXPECT_LE(tabs->GetTabBar()->geometry().right(), 299);
  // The display area below keeps the whole width.
  EXPECT_EQ(tabs->AdjustAlignRect(tabs->rect()).width(), 500 - 4);

  tabs->SetTabRowEndReserve(0);
  EXPECT_EQ(tabs->GetTabBar()->width(), 500);
}

TEST_F(TabLengthTest, TabsTooLongForTheRowShortenTheLongestAndKeepTheShortOnesWhole) {
  vcl::TabControl* tabs =
      MakeTabs(96, vcl::TabPosition::Top, 400, 200, {"Maps", "Temperature correction", "Gas pressure correction"});
  tabs->SetTabRowEndReserve(40);
  window_->show();
  const QFontMetrics metrics(tabs->font());
  const int maps = metrics.horizontalAdvance("Maps") + 12;
  // Guards the premise of the test: with a font so narrow that all three captions fit into 360
  // pixels, nothing would be shortened and the checks below would mean nothing.
  ASSERT_GT(maps + metrics.horizontalAdvance("Temperature correction") + 12 +
                metrics.horizontalAdvance("Gas pressure correction") + 12,
            360);
  // The short tab stays whole; the two long ones share the rest of the 360
  // pixels, the odd pixel going to the first.
  const int rest = 360 - maps;
  // If the short tab takes 45 pixels, 315 remain: the second tab gets 158 and the third 157, and
  // 45 + 158 + 157 fills the 360 exactly.
  EXPECT_EQ(Length(tabs, 0), maps);
  EXPECT_EQ(Length(tabs, 1), rest / 2 + rest % 2);
  EXPECT_EQ(Length(tabs, 2), rest / 2);
  EXPECT_EQ(tabs->TabRect(2).right(), 359);
  EXPECT_FALSE(Scrolls(tabs));
  EXPECT_TRUE(window_->grab().save(
      QString::fromStdString((testing_support::OutputDir() / "tab_row_shortened_96.png").string())));

  // A wider control gives the tabs their whole lengths back.
  tabs->SetBounds(0, 0, 700, 200);
  // The reserve of 40 still holds, so the whole lengths return only if they fit into 700 - 40 =
  // 660 pixels.
  EXPECT_EQ(Length(tabs, 1), metrics.horizontalAdvance("Temperature correction") + 12);
  EXPECT_EQ(Length(tabs, 2), metrics.horizontalAdvance("Gas pressure correction") + 12);
}

TEST_F(TabLengthTest, ARowTooShortEvenForEllipsesScrolls) {
  vcl::TabControl* tabs = MakeTabs(96, vcl::TabPosition::Top, 60, 100, {"Parameters", "Errors", "Maps"});
  window_->show();
  // Each tab keeps at least the room of an ellipsis and its padding.
  const int ellipsis = QFontMetrics(tabs->font()).horizontalAdvance(QChar(0x2026)) + 12;
  // All tabs shrink to the same smallest length, whatever their captions. Three of these do not
  // fit into 60 pixels (with an ellipsis of 13 they need 75), so the row scrolls.
  for (int i = 0; i < tabs->TabCount(); ++i) EXPECT_EQ(Length(tabs, i), ellipsis);
  EXPECT_TRUE(Scrolls(tabs));
}

// The map tabs beside their area in several rows: 27 pixels a row, 6 pixels
// of padding at each end of a caption.
TEST_F(TabLengthTest, SeveralRowsBreakBeforeATabThatDoesNotFitAndTheSelectedRowTouchesTheArea) {
  // For tabs at the side a row is a column on the screen: the 250 pixels of height limit its
  // length, and the tab height of 27 becomes its width.
  vcl::TabControl* tabs = MakeTabs(96, vcl::TabPosition::Right, 600, 250,
                                   {"Maps", "Deviation", "Temperature correction", "Engine speed correction"});
  tabs->setObjectName("Maps");
  tabs->SetTabHeight(27);
  tabs->SetMultiLine(true);
  EventRecorder recorder;
  tabs->SetOnChange(MakeClosure(&recorder, &EventRecorder::Change));
  window_->resize(620, 270);
  window_->show();
  const QFontMetrics metrics(tabs->font());
  std::vector<int> natural;
  for (int i = 0; i < tabs->TabCount(); ++i) natural.push_back(metrics.horizontalAdvance(tabs->GetTab(i)) + 12);
  // The first two share a row; each correction is too long to share one.
  ASSERT_LE(natural[0] + natural[1], 250);
  // These three conditions force the rows {0, 1}, {2} and {3}; with another font the rectangles
  // below could not hold.
  ASSERT_GT(natural[0] + natural[1] + natural[2], 250);
  ASSERT_GT(natural[2] + natural[3], 250);

  // Three rows, 81 pixels, at the right edge; the area ends before them.
  EXPECT_EQ(tabs->GetTabBar()->geometry(), QRect(600 - 81, 0, 81, 250));
  // The bar starts at column 519, so the last column before it is 518, and the margin of 2 gives
  // 516.
  EXPECT_EQ(tabs->AdjustAlignRect(tabs->rect()).right(), 600 - 81 - 1 - 2);
  // Every row is stretched to the full 250 pixels, the first tab taking the
  // odd pixel of the room left over.
  const int room = 250 - natural[0] - natural[1];
  // With natural lengths of 50 and 81 the room is 119: the first tab becomes 50 + 59 + 1 = 110,
  // the second 81 + 59 = 140, together 250.
  const int first = natural[0] + room / 2 + room % 2;
  const struct {
    int index;
    QRect rect;
  } selected_first[] = {{0, QRect(519, 0, 27, first)},
                        {1, QRect(519, first, 27, 250 - first)},
                        {2, QRect(546, 0, 27, 250)},
                        {3, QRect(573, 0, 27, 250)}};
  // Tab 0 is selected, so its row lies next to the area at x = 519; the other two rows follow
  // outwards at 546 and 573.
  for (const auto& tab : selected_first) EXPECT_EQ(tabs->TabRect(tab.index), tab.rect) << tab.index;
  EXPECT_FALSE(Scrolls(tabs));
  EXPECT_TRUE(
      window_->grab().save(QString::fromStdString((testing_support::OutputDir() / "tab_rows_right_96.png").string())));

  // A click on the last row selects its tab; that row moves next to the area
  // and the rows before it follow outwards in their order.
  QTabBar* bar = tabs->GetTabBar();
  // TabRect counts from the control's corner, the click from the bar's, so the bar's position is
  // taken off.
  MouseClick(bar, tabs->TabRect(3).center() - bar->pos());
  EXPECT_EQ(tabs->GetTabIndex(), 3);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"change Maps"});
  // The row of tab 3 moves from 573 to 519 and pushes the other two outwards by 27 each; their
  // lengths do not change.
  EXPECT_EQ(tabs->TabRect(3), QRect(519, 0, 27, 250));
  EXPECT_EQ(tabs->TabRect(0), QRect(546, 0, 27, first));
  EXPECT_EQ(tabs->TabRect(2), QRect(573, 0, 27, 250));
  EXPECT_TRUE(window_->grab().save(
      QString::fromStdString((testing_support::OutputDir() / "tab_rows_right_last_selected_96.png").string())));

  // A click on the second tab of the row now in the middle selects it.
  MouseClick(bar, tabs->TabRect(1).center() - bar->pos());
  EXPECT_EQ(tabs->GetTabIndex(), 1);
  // Selecting either tab of a row brings the whole row to the area, so tab 1 is back at the place
  // it had at first.
  EXPECT_EQ(tabs->TabRect(1), QRect(519, first, 27, 250 - first));

  // Tall enough for all four in one row: one row of the tabs' own lengths.
  tabs->SetBounds(0, 0, 600, 700);
  // A single row is 27 pixels wide and is not stretched: the tabs keep their natural lengths, one
  // after the other, and the rest of the 700 pixels stays free.
  EXPECT_EQ(tabs->GetTabBar()->geometry(), QRect(600 - 27, 0, 27, 700));
  int start = 0;
  for (int i = 0; i < tabs->TabCount(); ++i) {
    EXPECT_EQ(tabs->TabRect(i), QRect(573, start, 27, natural[static_cast<size_t>(i)])) << i;
    start += natural[static_cast<size_t>(i)];
  }
}

// Tabs above the area in two rows: the selected tab's row is the lower one.
TEST_F(TabLengthTest, RowsAboveTheAreaKeepTheSelectedRowAtTheBottom) {
  vcl::TabControl* tabs =
      MakeTabs(96, vcl::TabPosition::Top, 300, 200, {"Maps", "Deviation", "Temperature correction"});
  tabs->SetTabHeight(27);
  tabs->SetMultiLine(true);
  window_->show();
  const QFontMetrics metrics(tabs->font());
  const int maps = metrics.horizontalAdvance("Maps") + 12;
  const int deviation = metrics.horizontalAdvance("Deviation") + 12;
  ASSERT_GT(maps + deviation + metrics.horizontalAdvance("Temperature correction") + 12, 300);
  const int room = 300 - maps - deviation;
  // Tab 0 is selected and its row is the lower one, at y = 27, although it comes first in order.
  // It shares the room left over with its neighbour and takes the odd pixel.
  EXPECT_EQ(tabs->TabRect(0), QRect(0, 27, maps + room / 2 + room % 2, 27));
  EXPECT_EQ(tabs->TabRect(2), QRect(0, 0, 300, 27));
  // Two rows of 27 pixels and the margin of 2 put the top of the area at 56.
  EXPECT_EQ(tabs->AdjustAlignRect(tabs->rect()).top(), 54 + 2);
  tabs->SetTabIndex(2);
  EXPECT_EQ(tabs->TabRect(2), QRect(0, 27, 300, 27));
  // Selecting the other row swaps the two; the widths stay, as the rows break at the same tab.
  EXPECT_EQ(tabs->TabRect(0), QRect(0, 0, maps + room / 2 + room % 2, 27));
}

}  // namespace
