// Page and tab controls: the veto on changes the user makes (mouse and
// keys), no events for changes made by code, the pages' OnShow and OnHide,
// owner-drawn tabs and the tab height.
#include <QTabBar>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "EventRecorder.h"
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
  void Changing(QObject* sender, bool& allow) {
    EventRecorder::Changing(sender, allow);
    Log("  active " + Name(control->GetActivePage()));
  }
  void Change(QObject* sender) {
    EventRecorder::Change(sender);
    Log("  active " + Name(control->GetActivePage()));
  }
  vcl::PageControl* control = nullptr;
};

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
      EventRecorder* events = &recorder_;
      page->SetOnShow(MakeClosure(events, &EventRecorder::Show));
      page->SetOnHide(MakeClosure(events, &EventRecorder::Hide));
    }
    recorder_.control = pages_;
    pages_->SetOnChanging(MakeClosure(&recorder_, &PageRecorder::Changing));
    pages_->SetOnChange(MakeClosure(&recorder_, &PageRecorder::Change));
  }

  void ClickTab(int index) {
    QTabBar* bar = pages_->GetTabBar();
    MouseClick(bar, bar->tabRect(index).center());
  }

  std::unique_ptr<QWidget> window_;
  vcl::PageControl* pages_;
  PageRecorder recorder_;
};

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

TEST_F(PageControlTest, TheVetoStopsAClickDrivenPageChange) {
  recorder_.allow_changes = false;
  ClickTab(1);
  EXPECT_EQ(pages_->GetActivePageIndex(), 0);
  EXPECT_EQ(pages_->GetTabBar()->currentIndex(), 0);
  EXPECT_TRUE(pages_->GetPage(0)->GetVisible());
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"changing Pages", "  active Parameters"}));
}

TEST_F(PageControlTest, AnAllowedClickShowsTheNewPageHidesTheOldThenChanges) {
  ClickTab(2);
  EXPECT_EQ(pages_->GetActivePageIndex(), 2);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"changing Pages", "  active Parameters", "show Errors",
                                                        "hide Parameters", "change Pages", "  active Errors"}));
  EXPECT_TRUE(pages_->GetPage(2)->GetVisible());
  EXPECT_FALSE(pages_->GetPage(0)->GetVisible());
}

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
  KeyClick(pages_, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pages_->GetActivePageIndex(), 1);
}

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
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"show Calibration"});
}

TEST_F(PageControlTest, ControlsDockInsideTheirPage) {
  vcl::TabSheet* page = pages_->GetPage(1);
  auto* bottom = new vcl::Panel(page);
  bottom->SetBounds(0, 0, 10, 48);
  bottom->SetAlign(vcl::Align::Bottom);
  pages_->SetActivePage(page);
  const QRect area = pages_->AdjustAlignRect(pages_->rect());
  EXPECT_EQ(bottom->GetBoundsRect(), QRect(0, area.height() - 48, area.width(), 48));
}

struct TabDrawer {
  void Draw(QObject* control, vcl::Canvas& canvas, int index, const QRect& rect, bool active) {
    calls.push_back(std::to_string(index) + (active ? " active" : ""));
    // The errors tab of the main window: coloured, caption centred.
    if (index == 2) canvas.SetBrushColor(vcl::clRed);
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
  pages_->GetTabBar()->grab();
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"0", "1 active", "2"}));

  testing_support::RecordingCanvas canvas;
  drawer.calls.clear();
  pages_->DrawTab(canvas, 2, QRect(0, 0, 80, 26), false);
  EXPECT_EQ(canvas.calls,
            (std::vector<std::string>{"Brush 0000FF", "FillRect 0,0 80x26", "TextRect 0,0 80x26 22,6 Errors"}));
}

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
  EXPECT_EQ(inside->GetTop(), 2);
}

}  // namespace
