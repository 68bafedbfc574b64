// Docking: where the layer puts docked and anchored children. Expected
// rectangles are worked out by hand from the docking rules: top-docked
// controls stack down from the top edge in creation order, then bottom ones
// up from the bottom, then left and right between them, and the client
// control takes the rest.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "ui/vcl/DockLayout.h"
#include "ui/vcl/Panel.h"

namespace {

using vcl::Align;
using vcl::Panel;

// A borderless 400 x 300 container on a plain window that is never shown.
class DockTest : public ::testing::Test {
 protected:
  DockTest() : window_(std::make_unique<QWidget>()) {
    host_ = new Panel(window_.get());
    // Removes the default bevel of this panel only; panels nested in it keep theirs, which insets
    // their own children by one pixel.
    host_->SetBevelOuter(vcl::BevelCut::None);
    host_->SetBounds(0, 0, 400, 300);
  }

  // Creates a child of host_ and docks it, so the order of calls is the stacking order. The size
  // is set before the alignment because docking keeps one dimension and overwrites the other: Top
  // with 10 x 50 becomes 400 x 50. The host owns the panel.
  Panel* Docked(Align align, int width, int height) {
    auto* panel = new Panel(host_);
    panel->SetBounds(0, 0, width, height);
    panel->SetAlign(align);
    return panel;
  }

  std::unique_ptr<QWidget> window_;
  Panel* host_;
};

TEST_F(DockTest, FivePanelsDockedTopBottomLeftRightClient) {
  Panel* top = Docked(Align::Top, 10, 50);
  Panel* bottom = Docked(Align::Bottom, 10, 40);
  Panel* left = Docked(Align::Left, 60, 10);
  Panel* right = Docked(Align::Right, 70, 10);
  Panel* client = Docked(Align::Client, 10, 10);

  EXPECT_EQ(top->GetBoundsRect(), QRect(0, 0, 400, 50));
  EXPECT_EQ(bottom->GetBoundsRect(), QRect(0, 260, 400, 40));
  // Left and right get the height between the top and bottom panels, 300 - 50 - 40 = 210, and the
  // client the remaining width, 400 - 60 - 70 = 270.
  EXPECT_EQ(left->GetBoundsRect(), QRect(0, 50, 60, 210));
  EXPECT_EQ(right->GetBoundsRect(), QRect(330, 50, 70, 210));
  EXPECT_EQ(client->GetBoundsRect(), QRect(60, 50, 270, 210));

  // Growing the host by 100 each way leaves the thickness of the docked edges alone; the client
  // takes up the growth in both directions.
  host_->SetBounds(0, 0, 500, 400);
  EXPECT_EQ(top->GetBoundsRect(), QRect(0, 0, 500, 50));
  EXPECT_EQ(bottom->GetBoundsRect(), QRect(0, 360, 500, 40));
  EXPECT_EQ(left->GetBoundsRect(), QRect(0, 50, 60, 310));
  EXPECT_EQ(right->GetBoundsRect(), QRect(430, 50, 70, 310));
  EXPECT_EQ(client->GetBoundsRect(), QRect(60, 50, 370, 310));
}

TEST_F(DockTest, TheSameRectanglesAfterQtLaysOutAShownWindow) {
  Panel* top = Docked(Align::Top, 10, 50);
  // Created before the left panel on purpose: the client still has to wait until the left panel
  // has taken its strip.
  Panel* client = Docked(Align::Client, 10, 10);
  Panel* left = Docked(Align::Left, 60, 10);
  window_->resize(400, 300);
  window_->show();
  // The host is made smaller than the window, so the expected rectangles show that the docking
  // follows the host and not the window.
  host_->SetBounds(0, 0, 300, 200);
  // Lets Qt deliver the pending show, resize and layout events, which must not move what the
  // docking has placed.
  QApplication::processEvents();
  EXPECT_EQ(top->GetBoundsRect(), QRect(0, 0, 300, 50));
  EXPECT_EQ(left->GetBoundsRect(), QRect(0, 50, 60, 150));
  EXPECT_EQ(client->GetBoundsRect(), QRect(60, 50, 240, 150));
}

TEST_F(DockTest, ControlsDockedTheSameWayStackInCreationOrder) {
  Panel* first_top = Docked(Align::Top, 10, 20);
  Panel* second_top = Docked(Align::Top, 10, 30);
  Panel* first_bottom = Docked(Align::Bottom, 10, 10);
  Panel* second_bottom = Docked(Align::Bottom, 10, 15);
  Panel* first_left = Docked(Align::Left, 25, 10);
  Panel* second_left = Docked(Align::Left, 35, 10);

  EXPECT_EQ(first_top->GetBoundsRect(), QRect(0, 0, 400, 20));
  EXPECT_EQ(second_top->GetBoundsRect(), QRect(0, 20, 400, 30));
  EXPECT_EQ(first_bottom->GetBoundsRect(), QRect(0, 290, 400, 10));
  // The second bottom panel goes above the first, at 290 - 15 = 275. The left panels then share
  // the height from 50 to 275, which is 225.
  EXPECT_EQ(second_bottom->GetBoundsRect(), QRect(0, 275, 400, 15));
  EXPECT_EQ(first_left->GetBoundsRect(), QRect(0, 50, 25, 225));
  EXPECT_EQ(second_left->GetBoundsRect(), QRect(25, 50, 35, 225));
}

TEST_F(DockTest, WritingTopMovesAControlInTheStack) {
  // The stack starts as a at 0, b at 20 and c at 50. A position written later decides the order
  // alone; the docking then packs the controls again, so a asks for 500 and ends at 30 + 40 = 70.
  Panel* a = Docked(Align::Top, 10, 20);
  Panel* b = Docked(Align::Top, 10, 30);
  Panel* c = Docked(Align::Top, 10, 40);

  // A position beyond every other puts it last.
  a->SetTop(500);
  EXPECT_EQ(b->GetBoundsRect(), QRect(0, 0, 400, 30));
  EXPECT_EQ(c->GetBoundsRect(), QRect(0, 30, 400, 40));
  EXPECT_EQ(a->GetBoundsRect(), QRect(0, 70, 400, 20));

  // A position equal to another control's top goes before that control.
  a->SetTop(30);
  // The value 30 equals the top of c, so the order is now b, a, c, and c moves down to 30 + 20 =
  // 50.
  EXPECT_EQ(b->GetTop(), 0);
  EXPECT_EQ(a->GetTop(), 30);
  EXPECT_EQ(c->GetTop(), 50);

  // Writing the height keeps the order.
  b->SetHeight(5);
  EXPECT_EQ(a->GetTop(), 5);
  EXPECT_EQ(c->GetTop(), 25);
}

TEST_F(DockTest, TopOf500PlacesHiddenRowsInTheirStackWhenShown) {
  // The injector stack of the parameter tabs: type, heating (hidden),
  // cut-off (hidden), corrections button; code writes Top 500 of the cut-off
  // row, then of the button, so the button stays last whatever is shown.
  Panel* type = Docked(Align::Top, 10, 20);
  Panel* heating = Docked(Align::Top, 10, 20);
  Panel* cutoff = Docked(Align::Top, 10, 20);
  Panel* button = Docked(Align::Top, 10, 20);
  heating->Hide();
  cutoff->Hide();
  // Both writes happen while heating and cutoff are hidden. Hidden rows take no space, so the
  // button sits directly under the type row at 20 for now.
  cutoff->SetTop(500);
  button->SetTop(500);
  EXPECT_EQ(type->GetTop(), 0);
  EXPECT_EQ(button->GetTop(), 20);

  // The rows are shown in the reverse of their stack order, yet heating lands above cutoff: the
  // place comes from the stack and not from the moment of showing.
  cutoff->Show();
  heating->Show();
  EXPECT_EQ(type->GetTop(), 0);
  EXPECT_EQ(heating->GetTop(), 20);
  EXPECT_EQ(cutoff->GetTop(), 40);
  EXPECT_EQ(button->GetTop(), 60);
}

TEST_F(DockTest, WritingLeftOfARightDockedControl) {
  Panel* outer = Docked(Align::Right, 50, 10);
  Panel* inner = Docked(Align::Right, 30, 10);
  EXPECT_EQ(outer->GetLeft(), 350);
  EXPECT_EQ(inner->GetLeft(), 320);
  // Its right edge now lies beyond the outer one's: it becomes the outer.
  inner->SetLeft(390);
  // With its left at 390 and a width of 30 the right edge is at 420, past the outer one's 400.
  // Packed again from the right, inner gets 400 - 30 = 370 and outer 370 - 50 = 320.
  EXPECT_EQ(inner->GetLeft(), 370);
  EXPECT_EQ(outer->GetLeft(), 320);
}

TEST_F(DockTest, HiddenControlsTakeNoSpace) {
  Panel* top = Docked(Align::Top, 10, 50);
  Panel* client = Docked(Align::Client, 10, 10);
  top->Hide();
  EXPECT_EQ(client->GetBoundsRect(), QRect(0, 0, 400, 300));
  // The height of 50 survives hiding, so the client gives back exactly that strip.
  top->Show();
  EXPECT_EQ(client->GetBoundsRect(), QRect(0, 50, 400, 250));
}

TEST_F(DockTest, ConstraintsHoldAgainstTheDocking) {
  Panel* left = Docked(Align::Left, 100, 10);
  Panel* client = Docked(Align::Client, 10, 10);
  // Docking leaves 300 for the client but the constraint demands 350, so the client reaches 50
  // pixels beyond the right edge of the host instead of shrinking.
  client->SetConstraints({.min_width = 350});
  EXPECT_EQ(client->GetBoundsRect(), QRect(100, 0, 350, 300));

  // Although created last, the top panel is placed before the left one. Its height of 80 is cut to
  // 60, and the left panel then starts at the constrained height, not at the requested one.
  Panel* top = Docked(Align::Top, 10, 80);
  top->SetConstraints({.max_height = 60});
  EXPECT_EQ(top->GetBoundsRect(), QRect(0, 0, 400, 60));
  EXPECT_EQ(left->GetBoundsRect(), QRect(0, 60, 100, 240));
  top->SetHeight(10);
  // A constraint set afterwards acts on the current size at once and raises the height from 10 to
  // 25.
  top->SetConstraints({.min_height = 25});
  EXPECT_EQ(top->GetHeight(), 25);
}

TEST_F(DockTest, BevelsAndBordersShrinkTheDockingArea) {
  host_->SetBevelOuter(vcl::BevelCut::Raised);
  host_->SetBevelInner(vcl::BevelCut::Lowered);
  host_->SetBevelWidth(2);
  host_->SetBorderWidth(3);
  Panel* client = Docked(Align::Client, 10, 10);
  // Outer bevel 2, inner bevel 2 and border 3 make 7 pixels on each side, which leaves 400 - 14 by
  // 300 - 14.
  EXPECT_EQ(client->GetBoundsRect(), QRect(7, 7, 386, 286));
}

struct AnchorCase {
  const char* name;
  // The cases below fill this by position, in the order left, top, right, bottom.
  vcl::Anchors anchors;
  QRect after_growth;  // placed at (300, 200, 50, 20) in 400 x 300, host grown to 500 x 360
};

// GoogleTest finds this function by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const AnchorCase& anchor_case, std::ostream* os) { *os << anchor_case.name; }

class AnchorTest : public DockTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, KeepsTheDistancesToItsAnchors) {
  auto* child = new Panel(host_);
  child->SetAnchors(GetParam().anchors);
  child->SetBounds(300, 200, 50, 20);
  // The host grows by 100 and 60. A right anchor without a left one moves the child by 100, both
  // together widen it from 50 to 150, and the vertical pair works the same way with 60.
  host_->SetBounds(0, 0, 500, 360);
  EXPECT_EQ(child->GetBoundsRect(), GetParam().after_growth);
  host_->SetBounds(0, 0, 400, 300);
  // Shrinking back has to restore the place exactly, also for the case without horizontal anchors.
  // There the centre was rounded to 406, and 406 * 400 / 500 is 324.8, so scaling the rounded
  // place back could miss the original 325.
  EXPECT_EQ(child->GetBoundsRect(), QRect(300, 200, 50, 20));
}

// The last argument turns the case names into parts of the test names, so they must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchorTest,
    ::testing::Values(AnchorCase{"LeftTop", {true, true, false, false}, QRect(300, 200, 50, 20)},
                      AnchorCase{"TopRight", {false, true, true, false}, QRect(400, 200, 50, 20)},
                      AnchorCase{"LeftRight", {true, true, true, false}, QRect(300, 200, 150, 20)},
                      AnchorCase{"AllSides", {true, true, true, true}, QRect(300, 200, 150, 80)},
                      AnchorCase{"LeftBottom", {true, false, false, true}, QRect(300, 260, 50, 20)},
                      // Centre 325 of 400 becomes 406 of 500.
                      AnchorCase{"NoHorizontal", {false, true, false, false}, QRect(381, 200, 50, 20)}),
    [](const ::testing::TestParamInfo<AnchorCase>& info) { return std::string(info.param.name); });

TEST_F(DockTest, AnAnchoredControlPlacedBeforeItsParentHadASizeKeepsItsDesignPlace) {
  auto* container = new Panel(host_);
  container->SetBevelOuter(vcl::BevelCut::None);
  container->SetBounds(0, 0, 0, 0);
  auto* button = new Panel(container);
  button->SetAnchors({.left = false, .top = true, .right = true});
  // The button is placed while its parent has no width, so no meaningful distance to the right
  // edge exists yet. The first real size must keep it at 560; counting the growth from 0 to 600
  // would push it to 1160. From then on the anchor works, and 100 more pixels move it to 660.
  button->SetBounds(560, 2, 30, 30);
  container->SetBounds(0, 0, 600, 100);
  EXPECT_EQ(button->GetLeft(), 560);
  container->SetWidth(700);
  EXPECT_EQ(button->GetLeft(), 660);
}

TEST_F(DockTest, ForeignWidgetsDockToo) {
  auto* label = new QLabel(host_);
  // A plain QLabel has no SetAlign, so it is registered with the host's layout directly. After its
  // own resize the test calls Realign, which applies the height of 25 and stretches the width to
  // 400.
  vcl::DockLayout::Of(host_)->AddWidget(label, Align::Bottom);
  label->resize(10, 25);
  host_->Realign();
  EXPECT_EQ(label->geometry(), QRect(0, 275, 400, 25));
  Panel* client = Docked(Align::Client, 10, 10);
  EXPECT_EQ(client->GetBoundsRect(), QRect(0, 0, 400, 275));
}

TEST_F(DockTest, MovingAControlToAnotherParentDocksItThere) {
  Panel* left = Docked(Align::Left, 100, 10);
  Panel* right = Docked(Align::Client, 10, 10);
  auto* moving = new Panel(left);
  moving->SetAlign(Align::Client);
  // The inner panel's parent is 100 x 300 and keeps its default bevel, which takes one pixel on
  // each side.
  EXPECT_EQ(moving->GetBoundsRect(), QRect(1, 1, 98, 298));
  moving->Hide();
  // Changing the parent must not make a hidden control visible; once shown, it fills the new
  // parent, 300 wide less the bevel.
  moving->SetParent(right);
  EXPECT_FALSE(moving->GetVisible());
  moving->Show();
  EXPECT_EQ(moving->GetParent(), right);
  EXPECT_EQ(moving->GetBoundsRect(), QRect(1, 1, 298, 298));
}

TEST_F(DockTest, ANestedContainerDocksItsChildrenWhenTheDockingResizesIt) {
  Panel* column = Docked(Align::Right, 120, 10);
  column->SetBevelOuter(vcl::BevelCut::None);
  auto* status = new Panel(column);
  status->SetBounds(0, 0, 10, 100);
  status->SetAlign(Align::Bottom);
  EXPECT_EQ(status->GetBoundsRect(), QRect(0, 200, 120, 100));
  // The test resizes the host alone. The docking stretches the column to 500, and that resize in
  // turn has to dock the status panel again, at 500 - 100 = 400.
  host_->SetHeight(500);
  EXPECT_EQ(column->GetBoundsRect(), QRect(280, 0, 120, 500));
  EXPECT_EQ(status->GetBoundsRect(), QRect(0, 400, 120, 100));
}

}  // namespace
