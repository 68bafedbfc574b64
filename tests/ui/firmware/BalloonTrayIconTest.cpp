// The notification-area icon and its fallback in the status row.
#include <gtest/gtest.h>

#include <string>

#include "support/qt/WidgetDriver.h"
#include "ui/firmware/BalloonTrayIcon.h"
#include "ui/vcl/Panel.h"

namespace firmware_test {
namespace {

// Receiver for the icon's events: TNotifyEvent binds an object to a member function, so a separate
// instance per event keeps the counts apart.
struct Counter {
  void Count(void*) { ++count; }
  int count = 0;
};

TEST(BalloonTrayIconTest, WithoutANotificationAreaTheStatusRowCarriesTheNoticeUntilClicked) {
  vcl::Panel panel;
  panel.SetBounds(0, 0, 300, 20);
  // The callable tells the icon whether a notification area exists; answering false here makes it
  // fall back to the panel.
  TBalloonTrayIcon icon(&panel, [] { return false; });
  ASSERT_TRUE(icon.UsesStatusRow());
  int clicks = 0;
  icon.ShowNotice("Newer version", "Tool 9.2.0.0 is available.", [&clicks] { ++clicks; });
  EXPECT_TRUE(icon.IsShown());
  EXPECT_EQ(panel.GetCaption(), "Newer version: Tool 9.2.0.0 is available.");
  testing_support::MouseClick(&panel);
  EXPECT_EQ(clicks, 1);
  // Shown once: the click takes it away.
  EXPECT_EQ(panel.GetCaption(), "");
  EXPECT_FALSE(icon.IsShown());
  // The notice is already gone, so this second click must not run the callback again.
  testing_support::MouseClick(&panel);
  EXPECT_EQ(clicks, 1);
}

TEST(BalloonTrayIconTest, LongTextsAreCutToTheirFields) {
  TBalloonTrayIcon icon(nullptr, [] { return true; });
  // Over-long texts are cut, not refused: the call still returns true, with 80 characters kept as
  // 63 and 300 as 255.
  EXPECT_TRUE(icon.ShowBalloon(std::string(80, 't'), std::string(300, 'x'), TBalloonTrayIcon::kBalloonInfo));
  EXPECT_EQ(icon.GetShownTitle().size(), 63);
  EXPECT_EQ(icon.GetShownText().size(), 255);
}

TEST(BalloonTrayIconTest, ABalloonClickFiresItsEventAndHidesTheIconOnlyWhenAsked) {
  Counter balloon, left, any;
  TBalloonTrayIcon icon(nullptr, [] { return true; });
  icon.OnBalloonClick = TNotifyEvent(&balloon, &Counter::Count);
  icon.OnLeftButtonDown = TNotifyEvent(&left, &Counter::Count);
  icon.OnIconClick = TNotifyEvent(&any, &Counter::Count);
  icon.ShowBalloon("t", "x", TBalloonTrayIcon::kBalloonInfo);
  // Hiding after a balloon is not yet switched on, so the icon stays and can still take the
  // activation below.
  icon.BalloonClicked();
  EXPECT_EQ(balloon.count, 1);
  EXPECT_TRUE(icon.IsShown());
  // One activation with true raises both OnLeftButtonDown and OnIconClick.
  icon.IconActivated(true);
  EXPECT_EQ(left.count, 1);
  EXPECT_EQ(any.count, 1);
  icon.SetHideAfterBalloon(true);
  icon.BalloonTimedOut();
  EXPECT_FALSE(icon.IsShown());
  // Events fire only while the icon is shown.
  icon.IconActivated(true);
  EXPECT_EQ(any.count, 1);
}

}  // namespace
}  // namespace firmware_test
