// The behaviour every control shares and the simple controls: single
// replaceable handlers, clicks from code, the own Visible and Enabled flags,
// colours, fonts, hints and the cursor.
#include <QApplication>
#include <QHelpEvent>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "support/qt/WidgetDriver.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Screen.h"

namespace {

using testing_support::MouseClick;
using vcl_test::EventRecorder;

// Every test starts from fresh controls and empty recorders. The window stays hidden unless a test
// shows it, so most tests drive controls that Qt itself reports as not visible.
class ControlTest : public ::testing::Test {
 protected:
  ControlTest() : window_(std::make_unique<QWidget>()) {
    host_ = new vcl::Panel(window_.get());
    host_->SetBounds(0, 0, 300, 200);
  }

  // Owns host_ and, through Qt's parent links, the controls the tests create with a bare new under
  // it. No test deletes a control itself.
  std::unique_ptr<QWidget> window_;
  vcl::Panel* host_;
  // Two recorders, so a test can tell which of two handlers ran. An entry is the kind of event
  // followed by the sender's object name, as in "click Panel", which is why tests that compare
  // entries call setObjectName first.
  EventRecorder first_;
  EventRecorder second_;
};

TEST_F(ControlTest, AssigningAHandlerReplacesThePreviousOne) {
  auto* panel = new vcl::Panel(host_);
  panel->setObjectName("Panel");
  panel->SetBounds(10, 10, 50, 50);
  panel->SetOnClick(MakeClosure(&first_, &EventRecorder::Click));
  MouseClick(panel);
  panel->SetOnClick(MakeClosure(&second_, &EventRecorder::Click));
  MouseClick(panel);
  // One entry in each recorder shows replacement: if the second assignment had added a handler
  // instead, first_ would hold the second click too.
  EXPECT_EQ(first_.events, std::vector<std::string>{"click Panel"});
  EXPECT_EQ(second_.events, std::vector<std::string>{"click Panel"});
  EXPECT_TRUE(panel->GetOnClick() == MakeClosure(&second_, &EventRecorder::Click));
}

TEST_F(ControlTest, APanelClicksOnlyWhenPressAndReleaseAreOverIt) {
  auto* panel = new vcl::Panel(host_);
  panel->SetBounds(10, 10, 50, 50);
  panel->SetOnClick(MakeClosure(&first_, &EventRecorder::Click));
  // Positions are relative to the panel, which is 50 wide, so the release at x = 80 falls outside
  // it although the press at x = 5 was inside. The full right-button click afterwards lands inside
  // and must not count either.
  testing_support::MousePress(panel, QPoint(5, 5));
  testing_support::MouseRelease(panel, QPoint(80, 5));
  testing_support::MouseClick(panel, QPoint(5, 5), Qt::RightButton);
  EXPECT_TRUE(first_.events.empty());
}

TEST_F(ControlTest, ACheckBoxStateSetFromCodeClicksOnlyWhenItChanges) {
  auto* box = new vcl::CheckBox(host_);
  box->setObjectName("Box");
  box->SetOnClick(MakeClosure(&first_, &EventRecorder::Click));
  // From unchecked, the first call changes the state and clicks, the second changes nothing and
  // stays silent, and the moves to grayed and then to unchecked click once each: three entries
  // from four calls.
  box->SetChecked(true);
  box->SetChecked(true);
  box->SetState(vcl::CheckState::Grayed);
  box->SetChecked(false);
  EXPECT_EQ(first_.events, (std::vector<std::string>{"click Box", "click Box", "click Box"}));
  EXPECT_EQ(box->GetState(), vcl::CheckState::Unchecked);
}

TEST_F(ControlTest, AUserClickStepsTheCheckBoxAndClicksOnce) {
  auto* box = new vcl::CheckBox(host_);
  box->SetBounds(10, 10, 100, 20);
  box->SetOnClick(MakeClosure(&first_, &EventRecorder::Click));
  // No SetAllowGrayed here, so user clicks alternate between two states. Each step must fire the
  // handler once, although it changes the state and is a click at the same time.
  MouseClick(box, QPoint(5, 10));
  EXPECT_EQ(box->GetState(), vcl::CheckState::Checked);
  MouseClick(box, QPoint(5, 10));
  EXPECT_EQ(box->GetState(), vcl::CheckState::Unchecked);
  EXPECT_EQ(first_.events.size(), 2u);
}

TEST_F(ControlTest, AllowGrayedAddsTheGrayedStepToUserClicksOnly) {
  auto* box = new vcl::CheckBox(host_);
  box->SetBounds(10, 10, 100, 20);
  box->SetAllowGrayed(true);
  MouseClick(box, QPoint(5, 10));
  // The user's cycle runs unchecked, grayed, checked, unchecked, so the grayed step comes before
  // the checked one.
  EXPECT_EQ(box->GetState(), vcl::CheckState::Grayed);
  MouseClick(box, QPoint(5, 10));
  EXPECT_EQ(box->GetState(), vcl::CheckState::Checked);
  MouseClick(box, QPoint(5, 10));
  EXPECT_EQ(box->GetState(), vcl::CheckState::Unchecked);

  // A two-state box set grayed by code goes on to checked, never back to grayed.
  auto* plain = new vcl::CheckBox(host_);
  plain->SetBounds(10, 40, 100, 20);
  // Code may set grayed without AllowGrayed. The clicks then go grayed to checked, to unchecked,
  // to checked; the third click proves that grayed does not come back into the cycle.
  plain->SetState(vcl::CheckState::Grayed);
  MouseClick(plain, QPoint(5, 10));
  EXPECT_EQ(plain->GetState(), vcl::CheckState::Checked);
  MouseClick(plain, QPoint(5, 10));
  MouseClick(plain, QPoint(5, 10));
  EXPECT_EQ(plain->GetState(), vcl::CheckState::Checked);
}

TEST_F(ControlTest, ARadioButtonClicksWhenItBecomesChecked) {
  // The two buttons exclude each other because they share the parent host_; no group object is set
  // up.
  auto* lpg = new vcl::RadioButton(host_);
  auto* cng = new vcl::RadioButton(host_);
  lpg->setObjectName("Lpg");
  cng->setObjectName("Cng");
  lpg->SetBounds(10, 10, 100, 20);
  cng->SetBounds(10, 40, 100, 20);
  lpg->SetOnClick(MakeClosure(&first_, &EventRecorder::Click));
  cng->SetOnClick(MakeClosure(&first_, &EventRecorder::Click));

  // Checking the second button unchecks the first without a click from it. The expected list
  // therefore has one entry per button that became checked: Lpg, Cng, then Lpg again by mouse.
  lpg->SetChecked(true);
  cng->SetChecked(true);
  EXPECT_FALSE(lpg->GetChecked());
  MouseClick(cng, QPoint(5, 10));  // already checked: nothing
  MouseClick(lpg, QPoint(5, 10));
  EXPECT_EQ(first_.events, (std::vector<std::string>{"click Lpg", "click Cng", "click Lpg"}));

  // Code can uncheck the only checked button of the group.
  lpg->SetChecked(false);
  // Qt's auto-exclusive buttons refuse to uncheck the checked one, so SetChecked has to get past
  // that rule. Losing the check is no click, and the count stays at 3.
  EXPECT_FALSE(lpg->GetChecked());
  EXPECT_FALSE(cng->GetChecked());
  EXPECT_EQ(first_.events.size(), 3u);
}

TEST_F(ControlTest, VisibleAndEnabledAreTheControlsOwnFlags) {
  auto* group = new vcl::GroupBox(host_);
  auto* label = new vcl::Label(group);
  // The window was never shown, so Qt's isVisible is false for everything in it. GetVisible must
  // answer from the control's own flag and not from Qt's effective state.
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(label->GetVisible());
  EXPECT_TRUE(label->GetEnabled());

  group->SetEnabled(false);
  group->Hide();
  EXPECT_TRUE(label->GetEnabled());
  EXPECT_TRUE(label->GetVisible());
  EXPECT_FALSE(label->isEnabled());  // what Qt reports: not usable now

  // The label's flags change while its group is disabled and hidden. Qt passes a parent's enabling
  // and showing on to its children, so this checks that bringing the group back does not overwrite
  // what the label was told.
  label->SetEnabled(false);
  label->Hide();
  group->SetEnabled(true);
  group->Show();
  EXPECT_FALSE(label->GetEnabled());
  EXPECT_FALSE(label->GetVisible());
  EXPECT_TRUE(group->GetVisible());
}

TEST_F(ControlTest, ControlsAddedToAShownWindowAreVisible) {
  window_->show();
  // Qt leaves a child hidden when it is added to a window already on screen until show is called
  // on it. The control must do that by itself, since the test makes no such call.
  auto* label = new vcl::Label(host_);
  EXPECT_TRUE(label->GetVisible());
  EXPECT_TRUE(label->isVisible());
}

// A control that acts on every change of Enabled, as the remembering check
// box of the indicators does.
class CountingPanel : public vcl::Panel {
 public:
  using vcl::Panel::Panel;
  // Counts the call, then hands it to the base class; without that second step the flag read by
  // GetEnabled would never change.
  void SetEnabled(bool enabled) override {
    ++calls;
    vcl::Panel::SetEnabled(enabled);
  }
  int calls = 0;
};

TEST_F(ControlTest, EnabledGoesThroughTheOverridableOperation) {
  auto* panel = new CountingPanel(host_);
  // Calls through the base class pointer reach the override only while SetEnabled is virtual;
  // otherwise calls would stay 0.
  vcl::Control* control = panel;
  control->SetEnabled(false);
  control->SetEnabled(true);
  EXPECT_EQ(panel->calls, 2);
  EXPECT_TRUE(panel->GetEnabled());
}

TEST_F(ControlTest, ATagOnEveryComponent) {
  auto* label = new vcl::Label(host_);
  label->SetTag(7);
  EXPECT_EQ(label->GetTag(), 7);
}

TEST_F(ControlTest, AnAutoSizedLabelFitsItsTextAndKeepsItsRightEdgeWhenRightAligned) {
  auto* label = new vcl::Label(host_);
  label->SetAlignment(vcl::TextAlign::Right);
  // The right edge starts at 100 + 80 = 180. When the caption shrinks the label to the width of
  // "12.5", its left edge has to move right so that left plus width is still 180.
  label->SetBounds(100, 10, 80, 20);
  label->SetCaption("12.5");
  const QFontMetrics metrics(label->font());
  EXPECT_EQ(label->GetWidth(), metrics.horizontalAdvance("12.5"));
  EXPECT_EQ(label->GetLeft() + label->GetWidth(), 180);

  auto* fixed = new vcl::Label(host_);
  // With automatic sizing off, a caption wider than 35 pixels leaves the bounds alone.
  fixed->SetAutoSize(false);
  fixed->SetBounds(10, 10, 35, 16);
  fixed->SetCaption("a long caption that does not fit");
  EXPECT_EQ(fixed->GetBoundsRect(), QRect(10, 10, 35, 16));
}

// A colour number and the RGB value it must convert to, and back from.
struct ColorCase {
  vcl::TColor color;
  QColor rgb;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ColorCase.
// Failures then show the number in hexadecimal, where the channels can be read off, instead of raw
// bytes.
void PrintTo(const ColorCase& color_case, std::ostream* os) { *os << std::hex << color_case.color; }

class ColorTest : public ::testing::TestWithParam<ColorCase> {};

// Red sits in the low byte and blue in the high one, so 255, 128, 64 is 0x4080FF. Both directions
// are checked, and cases with unequal channels such as red or navy would reveal a swap that gray
// cannot.
TEST_P(ColorTest, NamedColoursAreBlueGreenRedNumbers) {
  EXPECT_EQ(vcl::ToQColor(GetParam().color), GetParam().rgb);
  EXPECT_EQ(vcl::FromQColor(GetParam().rgb), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(
    Named, ColorTest,
    ::testing::Values(ColorCase{vcl::clRed, QColor(255, 0, 0)}, ColorCase{vcl::clYellow, QColor(255, 255, 0)},
                      ColorCase{vcl::clGreen, QColor(0, 128, 0)}, ColorCase{vcl::clOlive, QColor(128, 128, 0)},
                      ColorCase{vcl::clNavy, QColor(0, 0, 128)}, ColorCase{vcl::clTeal, QColor(0, 128, 128)},
                      ColorCase{vcl::clMaroon, QColor(128, 0, 0)}, ColorCase{vcl::clFuchsia, QColor(255, 0, 255)},
                      ColorCase{vcl::clPurple, QColor(128, 0, 128)}, ColorCase{vcl::clGray, QColor(128, 128, 128)},
                      ColorCase{vcl::clBlue, QColor(0, 0, 255)}, ColorCase{vcl::clBlack, QColor(0, 0, 0)},
                      ColorCase{vcl::clWhite, QColor(255, 255, 255)},
                      // The orange of the reducer temperature.
                      ColorCase{vcl::RGBToColor(255, 128, 64), QColor(255, 128, 64)}));

TEST(SchemeColor, SchemeColoursKeepTheirNumberAndResolveThroughThePalette) {
  EXPECT_EQ(vcl::clBtnFace, static_cast<vcl::TColor>(0x8000000F));
  EXPECT_EQ(vcl::clWindowText, static_cast<vcl::TColor>(0x80000008));
  EXPECT_TRUE(vcl::IsSystemColor(vcl::clBtnFace));
  EXPECT_FALSE(vcl::IsSystemColor(vcl::clWhite));
  // A scheme colour carries no RGB value of its own: the application's palette, in its active
  // group, supplies it. ColorToRGB returns a plain colour unchanged and turns a scheme colour into
  // one that no longer counts as a system colour.
  EXPECT_EQ(vcl::ToQColor(vcl::clBtnFace), QApplication::palette().color(QPalette::Active, QPalette::Button));
  EXPECT_EQ(vcl::ColorToRGB(vcl::clRed), vcl::clRed);
  EXPECT_FALSE(vcl::IsSystemColor(vcl::ColorToRGB(vcl::clWindowText)));
}

TEST_F(ControlTest, ColourAndFontColourReachTheWidget) {
  auto* panel = new vcl::Panel(host_);
  panel->SetColor(vcl::clYellow);
  panel->SetFontColor(vcl::clNavy);
  EXPECT_EQ(panel->GetColor(), vcl::clYellow);
  EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(255, 255, 0));
  // A Qt child widget paints its Window colour only when autoFillBackground is on, so the palette
  // entry alone would not show.
  EXPECT_TRUE(panel->autoFillBackground());
  EXPECT_EQ(panel->GetFontColor(), vcl::clNavy);
  EXPECT_EQ(panel->palette().color(QPalette::WindowText), QColor(0, 0, 128));

  auto* label = new vcl::Label(panel);
  // Transparent is set first on purpose: assigning a colour afterwards must not switch the
  // background fill back on.
  label->SetTransparent(true);
  label->SetColor(vcl::clRed);
  EXPECT_FALSE(label->autoFillBackground());
}

TEST(FontTest, PixelHeightAndPointSizeConvertThroughPixelsPerInch) {
  vcl::Font font = vcl::BoldFont(11, vcl::clNavy);
  const int ppi = vcl::Screen::PixelsPerInch();
  EXPECT_EQ(font.GetHeight(), 11);
  // A point is 1/72 inch. At 96 pixels per inch, 11 pixels are 8.25 points, rounded to 8, and the
  // 10 points set below are 13.33 pixels, rounded to 13.
  EXPECT_EQ(font.GetSize(), static_cast<int>(std::lround(11.0 * 72 / ppi)));
  const QFont qfont = font.ToQFont();
  EXPECT_EQ(qfont.pixelSize(), 11);
  EXPECT_TRUE(qfont.bold());

  // Setting a size makes points the leading unit. QFont returns -1 from pointSize when it was
  // given pixels, so the check on 10 shows that the font really switched.
  font.SetSize(10);
  EXPECT_EQ(font.ToQFont().pointSize(), 10);
  EXPECT_EQ(font.GetHeight(), static_cast<int>(std::lround(10.0 * ppi / 72)));

  font.SetName("Microsoft Sans Serif");
  // The style is replaced as a whole, so the bold that came from BoldFont is gone.
  font.SetStyle({.bold = false, .italic = true, .underline = true});
  const QFont styled = font.ToQFont();
  EXPECT_EQ(styled.family(), "Microsoft Sans Serif");
  EXPECT_TRUE(styled.italic());
  EXPECT_TRUE(styled.underline());
  EXPECT_FALSE(styled.bold());
}

TEST_F(ControlTest, AControlFontReadsBackWithItsColour) {
  auto* label = new vcl::Label(host_);
  vcl::Font font;
  font.SetHeight(13);
  font.SetBold(true);
  // A QFont has no colour, so the control must keep it apart from the Qt font and put it back into
  // what GetFont returns.
  font.SetColor(vcl::clBlue);
  label->SetFont(font);
  const vcl::Font read = label->GetFont();
  EXPECT_EQ(read.GetHeight(), 13);
  EXPECT_TRUE(read.GetStyle().bold);
  EXPECT_EQ(read.GetColor(), vcl::clBlue);
}

TEST(PixelsPerInch, DesignSizesScaleTruncated) {
  EXPECT_EQ(vcl::ScaleForPixelsPerInch(800, 120), 1000);
  // 590 * 120 / 96 is 737.5, and the fraction is dropped; rounding would give 738. At 96 the size
  // is unchanged.
  EXPECT_EQ(vcl::ScaleForPixelsPerInch(590, 120), 737);
  EXPECT_EQ(vcl::ScaleForPixelsPerInch(590, 96), 590);
}

// Sends the event Qt sends when the mouse rests on a widget. Qt offers an ignored tooltip event to
// the parents in turn, so false means that no widget up to the window took it.
bool ToolTipAccepted(QWidget* widget) {
  QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
  event.setAccepted(true);
  QApplication::sendEvent(widget, &event);
  return event.isAccepted();
}

TEST_F(ControlTest, HintsPopUpOnlyWhereShowHintHolds) {
  auto* frame = new vcl::Panel(host_);
  auto* label = new vcl::Label(frame);
  label->SetHint("hint text");
  // The hint text reaches Qt's toolTip at once, even where hints are off. Whether it pops up is
  // decided when the tooltip event arrives.
  EXPECT_EQ(label->toolTip(), "hint text");
  EXPECT_FALSE(label->HintShown());
  EXPECT_FALSE(ToolTipAccepted(label));

  frame->SetShowHint(true);  // a frame that shows hints
  EXPECT_TRUE(label->HintShown());
  // Until here the label followed its frame. Giving it a value of its own ends that, so the
  // frame's true no longer counts.
  label->SetShowHint(false);
  EXPECT_FALSE(label->HintShown());
  EXPECT_FALSE(label->GetParentShowHint());
}

TEST(ScreenCursor, TheHourglassCoversEveryWindowUntilTheDefaultReturns) {
  EXPECT_EQ(vcl::Screen::GetCursor(), vcl::Cursor::Default);
  {
    vcl::HourGlassCursor busy;
    // An assertion, because the next line dereferences the pointer.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    vcl::Screen::SetCursor(vcl::Cursor::HourGlass);  // setting it again stacks nothing
  }
  // Qt keeps override cursors on a stack. Had the repeated SetCursor pushed a second one, the
  // single restore at the end of the scope would leave an hourglass behind and this would not be
  // null.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(vcl::Screen::GetCursor(), vcl::Cursor::Default);
}

TEST_F(ControlTest, MouseDownReportsButtonAndPosition) {
  auto* panel = new vcl::Panel(host_);
  panel->setObjectName("Button");
  panel->SetBounds(10, 10, 40, 40);
  panel->SetOnMouseDown(MakeClosure(&first_, &EventRecorder::MouseDown));
  testing_support::MousePress(panel, QPoint(12, 7));
  // The position is relative to the panel: measured from the host, the same point would be 22,17.
  EXPECT_EQ(first_.events, std::vector<std::string>{"mousedown Button 12,7"});
}

}  // namespace
