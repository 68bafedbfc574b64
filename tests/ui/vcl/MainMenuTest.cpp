// The main menu: captions, check items, visibility and enabling, tags,
// separators, and entries made and deleted at run time after fixed ones.
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "support/TestPaths.h"
#include "support/qt/WidgetDriver.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/MainMenu.h"
#include "ui/vcl/Panel.h"

namespace {

using vcl::MenuItem;
using vcl_test::EventRecorder;

// A separator is written as "-" without looking at its action's text, which is empty for this
// menu's separators, so one comparison of lists checks both the kind and the order of the entries.
QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* action : actions) texts << (action->isSeparator() ? QString("-") : action->text());
  return texts;
}

// The menu most tests start from: Port with four entries, and Help. Items made with a parent item
// join it in the order of their constructors, so the indices used in the tests (0 Auto search, 1
// separator, 2 Connect, 3 Disconnect) depend on that order.
class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() : form_(std::make_unique<vcl::Form>()) {
    menu_ = new vcl::MainMenu(form_.get());
    port_ = new MenuItem(menu_->GetItems(), "&Port");
    auto_search_ = new MenuItem(port_, "&Auto search");
    new MenuItem(port_, "-");
    connect_ = new MenuItem(port_, "&Connect");
    new MenuItem(port_, "&Disconnect");
    help_ = new MenuItem(menu_->GetItems(), "&Help");
    // The object names, not the captions, are what the recorder writes: a click on Connect is
    // logged as "click Connect".
    auto_search_->setObjectName("AutoSearch");
    connect_->setObjectName("Connect");
  }

  // Reads Qt's own menu afresh at each call, so the tests compare what the user would see and not
  // only the item's own list.
  QList<QAction*> PortActions() const { return port_->GetAction()->menu()->actions(); }

  std::unique_ptr<vcl::Form> form_;
  // The fixture does not delete these raw pointers. A test that deletes an item itself must not
  // use its pointer, or those of its entries, afterwards.
  vcl::MainMenu* menu_;
  MenuItem* port_;
  MenuItem* auto_search_;
  MenuItem* connect_;
  MenuItem* help_;
  EventRecorder recorder_;
};

TEST_F(MainMenuTest, TheBarAndTheSubmenuHoldTheEntriesInOrder) {
  EXPECT_EQ(Texts(menu_->GetMenuBar()->actions()), (QStringList{"&Port", "&Help"}));
  EXPECT_EQ(Texts(PortActions()), (QStringList{"&Auto search", "-", "&Connect", "&Disconnect"}));
  EXPECT_EQ(port_->Count(), 4);
  EXPECT_TRUE(port_->GetItem(1)->GetAction()->isSeparator());
  EXPECT_EQ(port_->IndexOf(connect_), 2);
  EXPECT_EQ(connect_->GetParentItem(), port_);
}

// Run-time entries are made with the form as their owner and enter the menu through Add or Insert,
// unlike the fixture's items, which are given their parent item at once.
TEST_F(MainMenuTest, EntriesMadeAtRunTimeFollowTheFixedOnesAndGoAgain) {
  for (const char* name : {"COM1 - Serial", "USB0 - Adapter"}) {
    auto* entry = new MenuItem(form_.get());
    entry->SetCaption(name);
    // Count is read before Add, so the tag equals the index the entry is about to get: 4 for the
    // first, 5 for the second.
    entry->SetTag(port_->Count());
    port_->Add(entry);
  }
  EXPECT_EQ(Texts(PortActions()),
            (QStringList{"&Auto search", "-", "&Connect", "&Disconnect", "COM1 - Serial", "USB0 - Adapter"}));
  EXPECT_EQ(port_->GetItem(5)->GetTag(), 5);

  // Deleting the object also takes its entry out of the menu. The USB0 entry moves from index 5 to
  // 4, which is why the next removal, by index, names 4 as well.
  delete port_->GetItem(4);
  EXPECT_EQ(port_->Count(), 5);
  EXPECT_EQ(Texts(PortActions()).last(), "USB0 - Adapter");
  port_->Delete(4);
  EXPECT_EQ(Texts(PortActions()), (QStringList{"&Auto search", "-", "&Connect", "&Disconnect"}));

  auto* inserted = new MenuItem(form_.get());
  inserted->SetCaption("first");
  port_->Insert(0, inserted);
  EXPECT_EQ(Texts(PortActions()).first(), "first");

  // A language menu rebuilt from scratch.
  auto* language = new MenuItem(menu_->GetItems(), "&Language");
  new MenuItem(language, "English");
  new MenuItem(language, "Polski");
  language->Clear();
  EXPECT_EQ(language->Count(), 0);
  EXPECT_TRUE(language->GetAction()->menu()->actions().isEmpty());
}

// The handler stores the mark it finds while the click is running. The values true, then false,
// show that the toggle came first; a toggle after the handler would give false, then true.
TEST_F(MainMenuTest, AnAutoCheckEntryTogglesBeforeItsClickHandlerRuns) {
  struct Handler {
    void OnClick(QObject* sender) { seen.push_back(static_cast<MenuItem*>(sender)->GetChecked()); }
    std::vector<bool> seen;
  } handler;
  auto_search_->SetAutoCheck(true);
  auto_search_->SetOnClick(MakeClosure(&handler, &Handler::OnClick));
  auto_search_->GetAction()->trigger();  // the user's click
  EXPECT_TRUE(auto_search_->GetChecked());
  EXPECT_TRUE(auto_search_->GetAction()->isChecked());
  // A click made by code takes the same path as the user's: it toggles the mark and runs the
  // handler.
  auto_search_->Click();
  EXPECT_FALSE(auto_search_->GetChecked());
  EXPECT_EQ(handler.seen, (std::vector<bool>{true, false}));
}

// Qt toggles a checkable action by itself when it is triggered. The action's mark is therefore
// compared as well as the item's, since the two could drift apart.
TEST_F(MainMenuTest, WithoutAutoCheckOnlyCodeChangesTheMark) {
  connect_->SetChecked(true);
  connect_->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  connect_->GetAction()->trigger();
  EXPECT_TRUE(connect_->GetChecked());
  EXPECT_TRUE(connect_->GetAction()->isChecked());
  connect_->SetChecked(false);
  EXPECT_FALSE(connect_->GetAction()->isChecked());
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"click Connect"});
}

// Disabling Port leaves Connect's own flag true, so GetEnabled does not tell whether the parent
// lets the entry be reached. Once Connect itself is disabled, even a click from code fires no
// event.
TEST_F(MainMenuTest, VisibleAndEnabledAreTheEntrysOwnFlags) {
  connect_->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  port_->SetEnabled(false);
  EXPECT_TRUE(connect_->GetEnabled());
  connect_->SetEnabled(false);
  connect_->Click();
  EXPECT_TRUE(recorder_.events.empty());
  connect_->SetVisible(false);
  EXPECT_FALSE(connect_->GetVisible());
  EXPECT_FALSE(connect_->GetAction()->isVisible());
  EXPECT_TRUE(auto_search_->GetVisible());
}

// The pixels of one row of `area` in `image` that differ from the menu's
// background, as runs [first, last].
std::vector<std::pair<int, int>> MarkedRuns(const QImage& image, const QRect& area, int y, QRgb background) {
  // For marked pixels at x = 3, 4, 5 and 9 the result is [3, 5] and [9, 9]: a pixel extends the
  // last run only if that run ended just before it.
  std::vector<std::pair<int, int>> runs;
  for (int x = area.left(); x <= area.right(); ++x) {
    if (image.pixel(x, y) == background) continue;
    if (!runs.empty() && runs.back().second == x - 1) {
      runs.back().second = x;
    } else {
      runs.push_back({x, x});
    }
  }
  return runs;
}

// A separator is a line across the menu and nothing else: its caption still
// reads "-", but its action carries no text for the style to draw at the
// line's start.
TEST_F(MainMenuTest, ASeparatorIsALineWithoutText) {
  MenuItem* separator = port_->GetItem(1);
  EXPECT_EQ(separator->GetCaption(), "-");
  EXPECT_TRUE(separator->GetAction()->isSeparator());
  EXPECT_TRUE(separator->GetAction()->text().isEmpty());

  // The menu as the user opens it, at 96 and 120 pixels per inch.
  form_->SetClientWidth(300);
  form_->SetClientHeight(200);
  form_->Show();
  QMenu* menu = port_->GetAction()->menu();
  // Taken once, before the loop changes the font, so each pass scales from the same size: 12
  // pixels stay 12 at 96 and become 12 * 120 / 96 = 15 at 120.
  const int design_pixels = QFontInfo(menu->font()).pixelSize();
  for (const int ppi : {96, 120}) {
    SCOPED_TRACE(ppi);
    QFont font = menu->font();
    font.setPixelSize(design_pixels * ppi / 96);
    menu->setFont(font);
    QMenuBar* bar = menu_->GetMenuBar();
    testing_support::MouseClick(bar, bar->actionGeometry(port_->GetAction()).center());
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible());
    const QImage image = menu->grab().toImage();
    image.save(QString::fromStdString(
        (testing_support::OutputDir() / ("vcl_menu_separator_" + std::to_string(ppi) + "ppi.png")).string()));

    // Each row of the separator's band is the background, or the line
    // drawn across most of the menu; a drawn "-" is a short mark at the
    // band's left. The band's outer columns are the menu's outline; its
    // background is the colour of the band's last row, where no line is.
    const QRect band = menu->actionGeometry(separator->GetAction()).adjusted(1, 0, -1, 0);
    const QRgb background = image.pixel(band.center().x(), band.bottom());
    int line_rows = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
      const std::vector<std::pair<int, int>> runs = MarkedRuns(image, band, y, background);
      for (const auto& [first, last] : runs) {
        // Both ends belong to the run, hence the + 1. In a band 200 pixels wide each run needs at
        // least 100.
        EXPECT_GE(last - first + 1, band.width() / 2) << "a short mark at " << first << "," << y;
      }
      if (!runs.empty()) ++line_rows;
    }
    // Without this check an empty band would pass, as the loop above judges only the runs it
    // finds.
    EXPECT_GE(line_rows, 1) << "no line drawn";
    // Closed before the next pass, whose click on the bar has to open the menu again with the
    // larger font.
    menu->close();
    QApplication::processEvents();
  }
}

TEST_F(MainMenuTest, CaptionsKeepTheirAcceleratorMarks) {
  help_->SetCaption("&Pomoc");
  EXPECT_EQ(help_->GetCaption(), "&Pomoc");
  EXPECT_EQ(help_->GetAction()->text(), "&Pomoc");
}

TEST_F(MainMenuTest, TheFormsClientAreaLiesBelowTheMenuBar) {
  form_->SetClientWidth(400);
  form_->SetClientHeight(300);
  // heightForWidth is negative for a widget whose height does not depend on its width; the size
  // hint gives the height then.
  const int bar_height = menu_->GetMenuBar()->heightForWidth(400) >= 0 ? menu_->GetMenuBar()->heightForWidth(400)
                                                                       : menu_->GetMenuBar()->sizeHint().height();
  ASSERT_GT(bar_height, 0);
  // The client height leaves out the bar, so the form is taller by just that much: 300 becomes 325
  // for a bar of 25.
  EXPECT_EQ(form_->height(), 300 + bar_height);
  auto* client = new vcl::Panel(form_.get());
  client->SetAlign(vcl::Align::Client);
  EXPECT_EQ(client->GetBoundsRect(), QRect(0, bar_height, 400, 300));
  form_->Show();
  // Asked again because showing the form lays it out once more, and that must not move the panel.
  EXPECT_EQ(client->GetBoundsRect(), QRect(0, bar_height, 400, 300));
}

TEST_F(MainMenuTest, DeletingAnEntryDeletesItsEntries) {
  // A QPointer becomes null when its object is destroyed, so the entry can still be asked about
  // after its parent is gone.
  QPointer<MenuItem> child(connect_);
  delete port_;
  EXPECT_TRUE(child.isNull());
  EXPECT_EQ(Texts(menu_->GetMenuBar()->actions()), QStringList{"&Help"});
}

}  // namespace
