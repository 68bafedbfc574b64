// A small form written against the layer the way the screens are written:
// panels docked top, left, client and bottom, a page control with
// owner-drawn tabs, a main menu and a read-only spin edit. Its geometry
// after a resize is checked against rectangles worked out by hand from the
// docking rules, and a picture of it is written to the test output folder.
#include <QApplication>
#include <QMenuBar>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "support/qt/ScreenChecks.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Gauge.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/MainMenu.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/SpinEdit.h"

namespace {

using vcl::Align;

// The constructor builds the whole form in code, and the controls are public so that the tests can
// read their geometry. It is laid out for a client area of 792 x 546, and the expected rectangles
// in the tests follow from the sizes given here.
class DemoForm : public vcl::Form {
 public:
  DemoForm() {
    setObjectName("FormDemo");
    SetCaption("Demo");
    // The client size leaves out the menu bar. It is set before the menu exists, and the geometry
    // test relies on the client area still being 546 high once the menu has been added above it.
    SetClientWidth(792);
    SetClientHeight(546);
    SetFont(FontOf(11, false));

    MainMenu = new vcl::MainMenu(this);
    MainMenuPort = new vcl::MenuItem(MainMenu->GetItems(), "&Port");
    MainMenuAutoSearch = new vcl::MenuItem(MainMenuPort, "&Auto search");
    MainMenuAutoSearch->SetAutoCheck(true);
    // In VCL menus a caption of a single hyphen makes a separator line.
    new vcl::MenuItem(MainMenuPort, "-");
    new vcl::MenuItem(MainMenuPort, "&Connect");
    MainMenuWindow = new vcl::MenuItem(MainMenu->GetItems(), "&Window");
    new vcl::MenuItem(MainMenuWindow, "&Parameters");

    // The top and bottom panels take the full width, the left column the height between them (546
    // - 40 - 20 = 486), and the client panel what is left (792 - 165 = 627 wide).
    PanelTop = Docked(this, Align::Top, 40);
    PanelTop->SetCaption("Top panel (docked top, 40 high)");
    PanelStatus = Docked(this, Align::Bottom, 20);
    PanelStatus->SetBevelOuter(vcl::BevelCut::Lowered);
    PanelStatus->SetCaption("Connected");
    PanelStatus->SetColor(vcl::clYellow);
    // Despite its name this column is docked to the left edge.
    PanelRight = Docked(this, Align::Left, 165);
    PanelMain = Docked(this, Align::Client, 0);
    // Without a bevel the page control fills the panel from 0,0; the column keeps its bevel, which
    // moves the group box in by one pixel on each side.
    PanelMain->SetBevelOuter(vcl::BevelCut::None);

    Group = new vcl::GroupBox(PanelRight);
    Group->SetCaption("Engine load");
    Group->SetFont(FontOf(11, true, vcl::clNavy));
    // Only the height of 60 matters: docking to the top replaces the position and the width of 10.
    Group->SetBounds(0, 0, 10, 60);
    Group->SetAlign(Align::Top);
    Load = new vcl::Gauge(Group);
    Load->SetBounds(10, 24, 141, 16);
    Load->SetForeColor(vcl::clTeal);
    Load->SetBackColor(vcl::clBtnFace);
    Load->SetBorderStyle(vcl::BorderStyle::None);
    Load->SetProgress(57);

    Pages = new vcl::PageControl(PanelMain);
    Pages->SetAlign(Align::Client);
    Pages->SetFont(FontOf(13, true));
    Pages->SetTabHeight(30);
    // Drawing the tabs in PagesDrawTab takes both this switch and the handler assigned next.
    Pages->SetOwnerDraw(true);
    Pages->SetOnDrawTab(MakeClosure(this, &DemoForm::PagesDrawTab));
    TabParameters = Page("Parameters");
    TabCalibration = Page("Calibration");
    TabErrors = Page("Errors");

    auto* row = new vcl::Panel(TabParameters);
    row->SetBevelOuter(vcl::BevelCut::None);
    row->SetBounds(0, 0, 10, 26);
    row->SetAlign(Align::Top);
    auto* caption = new vcl::Label(row);
    caption->SetBounds(8, 5, 10, 10);
    caption->SetCaption("Reducer temperature");
    caption->SetFont(FontOf(11, true));
    SpinTemperature = new vcl::SpinEdit(row);
    SpinTemperature->SetBounds(180, 2, 70, 22);
    // The limits come before the value, so 35 is already inside 0 to 80 when it is set.
    SpinTemperature->SetMinValue(0);
    SpinTemperature->SetMaxValue(80);
    SpinTemperature->SetValue(35);
    // Turns off typing only; stepping still changes the value, as the spin edit test shows.
    SpinTemperature->SetEditorEnabled(false);
    SpinTemperature->SetFont(FontOf(11, true, vcl::clNavy));
    auto* unit = new vcl::Label(row);
    unit->SetBounds(256, 5, 10, 10);
    unit->SetCaption("[\u00B0C]");

    auto* buttons = new vcl::Panel(TabParameters);
    buttons->SetBounds(0, 0, 10, 48);
    // Docked before the button is placed, so that the button gets its bounds in a panel that
    // already has the page's width and not the initial 10.
    buttons->SetAlign(Align::Bottom);
    ButtonInfo = new vcl::Button(buttons);
    ButtonInfo->SetCaption("Read settings");
    ButtonInfo->SetBounds(8, 10, 120, 28);
    // Anchored to the right and not to the left, the button keeps its width and its distance from
    // the right edge, and so moves by as much as the panel widens.
    ButtonInfo->SetAnchors({.left = false, .top = true, .right = true});

    Pages->SetActivePage(TabParameters);
  }

  // The form deletes none of these itself: the controls belong to their Qt parents and are valid
  // as long as the form is.
  vcl::MainMenu* MainMenu;
  vcl::MenuItem* MainMenuPort;
  vcl::MenuItem* MainMenuAutoSearch;
  vcl::MenuItem* MainMenuWindow;
  vcl::Panel* PanelTop;
  vcl::Panel* PanelStatus;
  vcl::Panel* PanelRight;
  vcl::Panel* PanelMain;
  vcl::GroupBox* Group;
  vcl::Gauge* Load;
  vcl::PageControl* Pages;
  vcl::TabSheet* TabParameters;
  vcl::TabSheet* TabCalibration;
  vcl::TabSheet* TabErrors;
  vcl::SpinEdit* SpinTemperature;
  vcl::Button* ButtonInfo;

 private:
  // BoldFont sets height and colour; its bold is then overwritten, so one helper serves both
  // weights.
  static vcl::Font FontOf(int pixels, bool bold, vcl::TColor color = vcl::clWindowText) {
    vcl::Font font = vcl::BoldFont(pixels, color);
    font.SetBold(bold);
    return font;
  }

  // The size is given for both directions, and docking keeps the one it does not decide: the
  // height at the top and bottom, the width at the left, neither for the client panel.
  vcl::Panel* Docked(QWidget* parent, Align align, int size) {
    auto* panel = new vcl::Panel(parent);
    panel->SetBounds(0, 0, size, size);
    panel->SetAlign(align);
    return panel;
  }

  // Needs Pages to exist already. The order of the calls is the order of the tabs, and so the
  // index that PagesDrawTab receives.
  vcl::TabSheet* Page(const QString& caption) {
    auto* page = new vcl::TabSheet(Pages);
    page->SetCaption(caption);
    return page;
  }

  // The errors tab is red, the others keep the control's colour; the
  // caption is centred.
  void PagesDrawTab(QObject*, vcl::Canvas& canvas, int index, const QRect& rect, bool) {
    // The page is recognised by its pointer, not its caption. For the other tabs the brush is left
    // as the canvas brings it.
    if (Pages->GetPage(index) == TabErrors) canvas.SetBrushColor(vcl::clRed);
    canvas.FillRect(rect);
    const QString caption = Pages->GetPage(index)->GetCaption();
    // Half of the space left over goes before the text: a caption 60 wide in a tab 100 wide starts
    // 20 from its left edge.
    const int x = rect.left() + (rect.width() - canvas.TextWidth(caption)) / 2;
    const int y = rect.top() + (rect.height() - canvas.TextHeight(caption)) / 2;
    canvas.TextRect(rect, x, y, caption);
  }
};

// The form's height includes the menu bar and the client height does not. The bar's height depends
// on style and font, so it is measured, and the tests add it to the top of every panel docked in
// the form.
int MenuHeight(DemoForm& form) {
  return form.height() - form.GetClientHeight();
}

TEST(DemoForm, DockedGeometryFollowsTheDockingRulesBeforeAndAfterAResize) {
  DemoForm form;
  const int menu = MenuHeight(form);
  ASSERT_GT(menu, 0);
  // Client 792 x 546 below the menu: top 40, bottom 20, left 165, the rest
  // for the client panel.
  EXPECT_EQ(form.PanelTop->GetBoundsRect(), QRect(0, menu, 792, 40));
  EXPECT_EQ(form.PanelStatus->GetBoundsRect(), QRect(0, menu + 526, 792, 20));
  EXPECT_EQ(form.PanelRight->GetBoundsRect(), QRect(0, menu + 40, 165, 486));
  EXPECT_EQ(form.PanelMain->GetBoundsRect(), QRect(165, menu + 40, 627, 486));
  EXPECT_EQ(form.Pages->GetBoundsRect(), QRect(0, 0, 627, 486));
  // The group box docked top in the raised column (1-pixel bevel).
  EXPECT_EQ(form.Group->GetBoundsRect(), QRect(1, 1, 163, 60));

  // The window as a 120-pixel-per-inch screen would open it.
  form.SetClientWidth(vcl::ScaleForPixelsPerInch(800, 120));
  // Gives 1000 x 737. Only the window grows: the docked heights of 40 and 20 and the column's 165
  // stay, which leaves 1000 - 165 = 835 by 737 - 60 = 677 for the client panel.
  form.SetClientHeight(vcl::ScaleForPixelsPerInch(590, 120));
  EXPECT_EQ(form.GetClientWidth(), 1000);
  EXPECT_EQ(form.GetClientHeight(), 737);
  EXPECT_EQ(form.PanelTop->GetBoundsRect(), QRect(0, menu, 1000, 40));
  EXPECT_EQ(form.PanelStatus->GetBoundsRect(), QRect(0, menu + 717, 1000, 20));
  EXPECT_EQ(form.PanelRight->GetBoundsRect(), QRect(0, menu + 40, 165, 677));
  EXPECT_EQ(form.PanelMain->GetBoundsRect(), QRect(165, menu + 40, 835, 677));
  EXPECT_EQ(form.Pages->GetBoundsRect(), QRect(0, 0, 835, 677));

  // Inside the active page: the button panel docked to the bottom, and the
  // button anchored to its right edge moved by the page's growth (208).
  const QRect page = form.TabParameters->GetBoundsRect();
  // The active page fills what the page control leaves after its tabs and borders.
  EXPECT_EQ(page, form.Pages->AdjustAlignRect(form.Pages->rect()));
  // The button panel is a local of the constructor, so it is reached through its button.
  auto* buttons = static_cast<vcl::Panel*>(form.ButtonInfo->GetParent());
  EXPECT_EQ(buttons->GetBoundsRect(), QRect(0, page.height() - 48, page.width(), 48));
  EXPECT_EQ(form.ButtonInfo->GetLeft(), 8 + 208);

  // Shown, Qt's own layout passes agree.
  form.show();
  // Lets the layout and resize events that showing the form has queued run, so that the repeated
  // checks see their result.
  QApplication::processEvents();
  EXPECT_EQ(form.PanelMain->GetBoundsRect(), QRect(165, menu + 40, 835, 677));
  EXPECT_EQ(form.ButtonInfo->GetLeft(), 8 + 208);
}

TEST(DemoForm, ItsSpinEditStepsAndItsMenuChecks) {
  DemoForm form;
  // Called directly, the step needs no shown window: 35 becomes 36. The menu item starts unchecked
  // and its automatic check turns it on with one Click.
  form.SpinTemperature->stepBy(1);
  EXPECT_EQ(form.SpinTemperature->GetValue(), 36);
  form.MainMenuAutoSearch->Click();
  EXPECT_TRUE(form.MainMenuAutoSearch->GetChecked());
}

TEST(DemoForm, ItsPictureShowsEveryControlWhole) {
  DemoForm form;
  // Shown first, so that the picture is taken of a form that is laid out and visible.
  form.show();
  const std::filesystem::path file = testing_support::OutputDir() / "vcl_demo_form.png";
  testing_support::SaveCheckedPicture(&form, file);
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
